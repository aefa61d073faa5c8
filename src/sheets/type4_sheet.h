#pragma once

#include <cstdint>
#include <string>

#include "sheets/block74_pages.h"
#include "sheets/type_sheet.h"

// The sheet of the single-channel types 4, 5 and 6 (record 1, as types 1 and
// 2): every per-channel value is channel 0's, the sample rate comes from a
// fixed list and there is no stop time.
namespace sheets {

class CType4GeneralDlg : public CBlock74GeneralPage<true> {
 public:
  using CBlock74GeneralPage::CBlock74GeneralPage;
};

class CType4RecordDlg : public CBlock74RecordPage<ChannelMap::Channel0> {
 public:
  CType4RecordDlg(CBlock74View* view, ui::ImageList* hostImages, std::uint8_t typeCode)
      : CBlock74RecordPage(view, hostImages, typeCode, 0, 1, 0, 1, 0, 1) {}
  void FillSampleRateCombo(ui::ComboBox* combo) override {
    FillFixedRateList(combo, IsNonPulseChannel(0), GetChannelInterval(0));
  }
};

class CType4StatusDlg : public CBlock74StatusPage<Status74::Type1> {
 public:
  using CBlock74StatusPage::CBlock74StatusPage;
};

class CType4ParametersSheetDlg
    : public CSingleGroupSheet<CBlock74View4, CType4GeneralDlg, CType4RecordDlg, CType4StatusDlg> {
 public:
  CType4ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                           int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  static const SheetRecipe& Recipe();
};

}  // namespace sheets
