/*
 * Fills the two combos of the type 57 record page and builds its recipe, which matches type 4's
 * single-group tables apart from record 57 and the type 57 upload dialogs.
 */
#include "sheets/type57_sheet.h"

#include <memory>

#include "common/word_text.h"
#include "platform/ui/controls.h"
#include "sheets/single_group_rows.h"
#include "sheets/upload_pass.h"
#include "transfer/command_word_upload_dlg.h"
#include "transfer/command_word_upload_session_dlg.h"

namespace sheets {

namespace {
namespace g = single_group;
constexpr int kPulsePowerLabel = 7076;
constexpr int kPulsePowerEdit = 7080;
constexpr int kToleranceLabel = 7085;
constexpr RecordRow kRecords[] = {{57, block74::kSize, 0}};
}  // namespace

void CType57RecordDlg::FillSampleRateCombo(ui::ComboBox* combo) {
  FillFixedRateList(combo, IsNonPulseChannel(0), GetChannelInterval(0));
  // The pulse-power label and edit are hidden because this logger keeps no pulse-power points, and
  // the setter for them discards values.
  for (int id : {kPulsePowerLabel, kPulsePowerEdit})
    if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(ui::SW_HIDE);
}

void CType57RecordDlg::FillDataToleranceCombo(ui::ComboBox* combo) {
  SetDlgItemText(kToleranceLabel, WordText(195));
  // The label text is set even when there is no combo to fill.
  if (!combo) return;
  combo->ResetContent();
  combo->SetCurSel(-1);
  const int tolerance = GetDataTolerance();
  // Item data is the index 0-3, with texts 196-199; a tolerance of 2 selects the third entry, and
  // one outside 0-3 leaves nothing selected.
  for (int i = 0; i < 4; ++i) {
    const int at = combo->AddString(WordText(196 + i));
    combo->SetItemData(at, i);
    if (i == tolerance) combo->SetCurSel(at);
  }
}

const SheetRecipe& CType57ParametersSheetDlg::Recipe() {
  // Built once on the first call; commit and save use the same single-group order.
  static const SheetRecipe recipe{
      .pages = g::kPages<resources::kRecordPageTemplate>,
      .commitOrder = g::kCommit,
      .saveOrder = g::kCommit,
      .refresh = g::kRefresh<CLoggerParametersRecordDlg>,
      .records = kRecords,
      .title = {TitleForm::NibbleByte, block74::kFirmware},
      .upload = RunFamilyUploadPass<CType57UploadDlg, UploadChoice57, CType57UploadSessionDlg>,
  };
  return recipe;
}

CType57ParametersSheetDlg::CType57ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                     ui::Window* parent, CLoggerSession& session)
    : CSingleGroupSheet(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()) {}

}  // namespace sheets
