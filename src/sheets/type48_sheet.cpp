/*
 * Builds the type-48 sheet from the single-group tables: a general page, one record-setup editor
 * and, with the status flag, a status page, all over a CBlock74View48. It also fills the editor's
 * two combo boxes, sample rates 1, 5, 10 and 20 and tolerances 0.1 to 4.9. Each item carries its
 * numeric value as item data, so the chosen value can be read back without parsing text. Saving
 * reuses the commit order, and the logger id is stamped through SetLoggerNumber.
 */
#include "sheets/type48_sheet.h"

#include <array>
#include <cstddef>
#include <memory>
#include <span>

#include "platform/text.h"
#include "platform/ui/controls.h"
#include "resources/editors_templates.h"
#include "sheets/single_group_rows.h"
#include "sheets/upload_pass.h"
#include "transfer/command_word_upload_dlg.h"
#include "transfer/command_word_upload_session_dlg.h"

namespace sheets {

namespace {
namespace g = single_group;
constexpr RecordRow kRecords[] = {{48, block74::kSize, 0}};
// A stored rate outside this list leaves the combo with no selection.
constexpr int kSampleRates[] = {1, 5, 10, 20};
// Tolerances in tenths, 0.1 to 4.9.
constexpr auto kToleranceTenths = [] {
  // Index i holds i + 1 tenths, so index 0 holds 1 (0.1) and index 48 holds 49 (4.9).
  std::array<int, 49> tenths{};
  for (std::size_t i = 0; i < tenths.size(); ++i) tenths[i] = static_cast<int>(i) + 1;
  return tenths;
}();

// Each item carries its value; the one equal to the stored value is selected,
// none when the value is not offered.
template <class TextOf>
void FillNumberList(ui::ComboBox* combo, std::span<const int> values, int stored, TextOf textOf) {
  // A null combo is skipped without error.
  if (!combo) return;
  combo->ResetContent();
  // The selection is cleared first, so a stored value that matches no item leaves nothing
  // selected.
  combo->SetCurSel(-1);
  for (int value : values) {
    // The value is attached at the index AddString returned, which keeps each text paired with its
    // value.
    const int at = combo->AddString(textOf(value));
    combo->SetItemData(at, value);
    if (value == stored) combo->SetCurSel(at);
  }
}
}  // namespace

void CType48RecordSetupDlg::FillSampleRateCombo(ui::ComboBox* combo) {
  // Rates are shown as plain integers, for example 20 as "20".
  FillNumberList(combo, kSampleRates, GetSampleRate(), [](int rate) { return text::Format("%d", rate); });
}

void CType48RecordSetupDlg::FillDataToleranceCombo(ui::ComboBox* combo) {
  FillNumberList(combo, kToleranceTenths, GetDataTolerance(), [](int tenths) {
    // Tenths are scaled by 0.1f and shown with one decimal, so 25 shows as "2.5"; the one-decimal
    // format hides the float rounding.
    return text::Format("%.1f", static_cast<double>(static_cast<float>(tenths) * 0.1f));
  });
}

const SheetRecipe& CType48ParametersSheetDlg::Recipe() {
  // No list-group tables and no settings copy, unlike types 1 and 3.
  static const SheetRecipe recipe{
      .pages = g::kPages<resources::kRecordSetupPageTemplate>,
      .commitOrder = g::kCommit,
      .saveOrder = g::kCommit,
      .refresh = g::kRefresh<CLoggerParametersRecordSetupDlg>,
      .records = kRecords,
      .title = {TitleForm::NibbleByte, block74::kFirmware},
      .upload = RunFamilyUploadPass<CType48UploadDlg, UploadChoice57, CType48UploadSessionDlg>,
  };
  return recipe;
}

CType48ParametersSheetDlg::CType48ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag,
                                                     int clockErrorFlag, ui::Window* parent,
                                                     CLoggerSession& session)
    : CTypeSheet(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()) {}

void CType48ParametersSheetDlg::CreateView() {
  view_ = MakeView<CBlock74View48>();
}

void CType48ParametersSheetDlg::ReadLoggerId(std::string& zoneId, std::string& locationId) {
  view_->GetLoggerId(zoneId, locationId);
}

void CType48ParametersSheetDlg::StampLoggerId(const char* zoneId, const char* locationId) {
  // The stamp goes through SetLoggerNumber, while the read uses GetLoggerId.
  view_->SetLoggerNumber(zoneId, locationId);
}

void CType48ParametersSheetDlg::CreatePages(const std::string& zoneId, const std::string& locationId) {
  const std::uint8_t type = GetTypeCode();
  SetPage(g::kGeneral, std::make_unique<CType48GeneralDlg>(view_, type, zoneId.c_str(), locationId.c_str(),
                                                           GetClockErrorFlag(), GetHostImageList(), nullptr));
  SetPage(g::kEditor, std::make_unique<CType48RecordSetupDlg>(view_, GetHostImageList(), type));
  if (GetStatusFlag()) SetPage(g::kStatus, std::make_unique<CType48StatusDlg>(view_, type));
}

}  // namespace sheets
