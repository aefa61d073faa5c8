/*
 * Declares the type 57 pages over CBlock74View57. The record page sends intervals and the data
 * tolerance to the type 57 view instead of making the per-channel block74 calls, and it drops
 * pulse-power points.
 */
#pragma once

#include <cstdint>
#include <string>

#include "sheets/block74_pages.h"
#include "sheets/type_sheet.h"

// The sheet of type 57: one logging interval for the whole logger, a fixed
// list of sample rates and a four-way data tolerance (record 57).
namespace sheets {

class CType57GeneralDlg : public CBlock74GeneralPage<true> {
 public:
  using CBlock74GeneralPage::CBlock74GeneralPage;
};

class CType57RecordDlg : public CBlock74RecordPage<ChannelMap::AsGiven> {
 public:
  CType57RecordDlg(CBlock74View57* view, ui::ImageList* hostImages, std::uint8_t typeCode)
      : CBlock74RecordPage(view, hostImages, typeCode, 1, 0, 0, 1, 1, 2), view57_(view) {}

  int GetChannelInterval(int ch) override { return view57_->GetInterval(ch); }
  // The channel is ignored; SetInterval takes only the seconds.
  void SetChannelInterval(int, int seconds) override { view57_->SetInterval(seconds); }
  // Not kept by this logger.
  int GetPulsePowerPoints(int) override { return 0; }
  // Writes nothing, so values from the hidden pulse-power edit are lost.
  void SetPulsePowerPoints(int, int) override {}
  void FillSampleRateCombo(ui::ComboBox* combo) override;
  void FillDataToleranceCombo(ui::ComboBox* combo) override;
  void SetDataTolerance(int value) override { view57_->SetDataTolerance(value); }
  // A new virtual rather than an override; FillDataToleranceCombo calls it to choose the selected
  // entry.
  virtual int GetDataTolerance() { return view57_->GetDataTolerance(); }

 private:
  // The view that is also given to the base page, kept under its type 57 type for the interval and
  // tolerance calls.
  CBlock74View57* view57_;
};

class CType57StatusDlg : public CBlock74StatusPage<Status74::Type57> {
 public:
  using CBlock74StatusPage::CBlock74StatusPage;
};

class CType57ParametersSheetDlg
    : public CSingleGroupSheet<CBlock74View57, CType57GeneralDlg, CType57RecordDlg, CType57StatusDlg> {
 public:
  CType57ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                           int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  static const SheetRecipe& Recipe();
};

}  // namespace sheets
