/*
 * Edits an 8-byte time and pressure entry through the caller's pointer, which must stay valid
 * while the dialog is open. The pressure lives in pressure_ and in its text pressureText_, which
 * is exchanged with the edit. ConvertPressure accepts a parsed value from 0 up to but not
 * including 6553. Otherwise it keeps the previous value, and in both cases it rewrites the text
 * with one decimal. OnOK writes the hour, the minute, the day code and the pressure into the
 * entry, then closes the dialog.
 */
#include "params/editors/prv_edit_time_pressure_dlg.h"

#include "common/control_utils.h"
#include "common/text_checks.h"
#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "params/editors/prv_time_list_common.h"
#include "params/model/prv_control_view.h"
#include "platform/text.h"
#include "platform/ui/data_exchange.h"
#include "resources/prv_editors_templates.h"

namespace {
using prv_times::kDayList;
using prv_times::kTimePicker;
constexpr int kPressureEdit = 7110;
// The exclusive upper bound of an accepted pressure, and the limit handed to the parser.
constexpr float kPressureLimit = 6553.0f;
// The time sits at byte 6 for the minute and byte 7 for the hour.
constexpr int kMinuteByte = 6;
constexpr int kHourByte = 7;
}  // namespace

CEditPRVTimePressureDlg::CEditPRVTimePressureDlg(std::uint8_t* entry, ui::Window* parent)
    : ui::Dialog((resources::RegisterPRVEditorTemplates(), resources::kTimePressureDialogTemplate), parent),
      pressure_(static_cast<float>(GetTimeEntryPressure(entry))),
      entry_(entry),
      pressureText_(text::Format("%.1f", static_cast<double>(pressure_))) {
  MapCommand(kDayList, ui::CBN_SELCHANGE, [this] { ApplyDayRule(); });
  MapCommand(kPressureEdit, ui::EN_KILLFOCUS, [this] { ConvertPressure(); });
}

void CEditPRVTimePressureDlg::DoDataExchange(ui::DataExchange& dx) {
  dx.Text(kPressureEdit, pressureText_);
}

bool CEditPRVTimePressureDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  prv_times::ShowEntry(this, entry_, entry_[kHourByte], entry_[kMinuteByte]);
  editor_page::SetLabels(*this, {{7107, 925}});
  // Enables the time and pressure controls to match the day shown.
  ApplyDayRule();
  return true;
}

void CEditPRVTimePressureDlg::ApplyDayRule() {
  editor_page::EnableControls(*this, {7064, 7107, kTimePicker, kPressureEdit},
                              prv_times::EntryDayChosen(this));
}

void CEditPRVTimePressureDlg::ConvertPressure() {
  UpdateData(true);
  std::string typed = pressureText_;
  const float x = static_cast<float>(ParseDecimalFloat(typed, kPressureLimit));
  // For example, with 12.5 held, typing 7000 or a negative number leaves 12.5, and the edit shows
  // "12.5".
  if (x >= 0.0f && x < kPressureLimit) pressure_ = x;
  pressureText_ = text::Format("%.1f", static_cast<double>(pressure_));
  SetDlgItemText(kPressureEdit, pressureText_);
}

void CEditPRVTimePressureDlg::OnOK() {
  // Enter leaves the focus in the edit, so its entry has not been converted yet.
  if (ui::Window::GetFocus() == GetDlgItem(kPressureEdit)) ConvertPressure();
  prv_times::ReadEntryTime(this, entry_[kHourByte], entry_[kMinuteByte]);
  prv_times::StoreEntryDay(this, entry_);
  SetTimeEntryPressure(entry_, pressure_);
  EndDialog(ui::IDOK);
}
