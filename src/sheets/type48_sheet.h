/*
 * Declares the type-48 pages and sheet. The record-setup editor forwards every time, rate,
 * tolerance and option getter and setter to a CBlock74View48, while the general and status pages
 * reuse the shared 74-byte templates. The sheet builds the view in CreateView and has no slot enum
 * of its own; its source file uses the single_group slot names.
 */
#pragma once

#include <cstdint>
#include <string>

#include "params/editors/logger_parameters_record_setup_dlg.h"
#include "sheets/block74_pages.h"
#include "sheets/type_sheet.h"

// The sheet of type 48 (record 48): a single-channel logger set up by start
// and stop times, one of four sample rates and a data tolerance in tenths;
// it has no memory-mode choice.
namespace sheets {

class CType48GeneralDlg : public CBlock74GeneralPage<true> {
 public:
  using CBlock74GeneralPage::CBlock74GeneralPage;
};

class CType48RecordSetupDlg : public CLoggerParametersRecordSetupDlg {
 public:
  CType48RecordSetupDlg(CBlock74View48* view, ui::ImageList* hostImages, std::uint8_t typeCode)
      : CLoggerParametersRecordSetupDlg(hostImages, typeCode, 0, nullptr), view_(view) {}

  // Times are plain ints, in seconds as the setter names them, with no conversion.
  int GetStartTime() override { return view_->GetStartTime(); }
  int GetStopTime() override { return view_->GetStopTime(); }
  int IsStopTimeEnabled() override { return view_->IsStopTimeEnabled(); }
  void SetStartTime(int seconds) override { view_->SetStartTime(seconds); }
  void SetStopTime(int seconds) override { view_->SetStopTime(seconds); }
  void SetStopTimeEnabled(int on) override { view_->SetStopTimeEnabled(on); }
  int GetSampleRate() override { return view_->GetSampleRate(); }
  void SetSampleRate(int rate) override { view_->SetSampleRate(rate); }
  // The tolerance is kept in tenths, so 25 stands for the 2.5 the combo shows.
  int GetDataTolerance() override { return view_->GetDataTolerance(); }
  void SetDataTolerance(int value) override { view_->SetDataTolerance(value); }
  // Set only when channel 0 reports exactly 1; any other value counts as unset.
  bool IsRecordOptionSet() override { return view_->IsNonPulseChannel(0) == 1; }
  void FillSampleRateCombo(ui::ComboBox* combo) override;
  void FillDataToleranceCombo(ui::ComboBox* combo) override;

 private:
  CBlock74View48* view_;
};

class CType48StatusDlg : public CBlock74StatusPage<Status74::Type48> {
 public:
  using CBlock74StatusPage::CBlock74StatusPage;
};

class CType48ParametersSheetDlg : public CTypeSheet {
 public:
  CType48ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages,
                            int statusFlag, int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  static const SheetRecipe& Recipe();

 protected:
  void CreateView() override;
  void CreatePages(const std::string& zoneId, const std::string& locationId) override;
  void ReadLoggerId(std::string& zoneId, std::string& locationId) override;
  void StampLoggerId(const char* zoneId, const char* locationId) override;

 private:
  // Assigned in CreateView and given to each page in CreatePages.
  CBlock74View48* view_ = nullptr;
};

}  // namespace sheets
