/*
 * Edits one dial-out call time on a three-byte copy of its entry, laid out as {minute, hour,
 * number index}. The constructor copies the entry out of the image. The combos' selection-change
 * handlers write the chosen hour, minute and number index into that copy. The enable box only
 * greys or ungreys the combos. The image is never written here; the caller reads GetEntry and
 * IsEnabled after OK.
 */
#include "params/call_time_dlg.h"

#include <cstring>

#include "common/comms_settings_image.h"
#include "common/word_text.h"
#include "params/dial_out_schedule.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/list_templates.h"

namespace {

// Called inside the base-class initializer, so the list templates are registered before the dialog
// is built from the template id.
int Registered(int id) {
  resources::RegisterListTemplates();
  return id;
}

}  // namespace

CCallTimeDlg::CCallTimeDlg(const CommsSettingsImage* image, int index, int numberCount, ui::Window* parent)
    : ui::Dialog(Registered(resources::kCallTimeDialogTemplate), parent), image_(image), index_(index),
      numberCount_(numberCount) {
  std::memcpy(copy_.data(), dial_out::CallTime(*image, index), copy_.size());
}

void CCallTimeDlg::DoDataExchange(ui::DataExchange& dx) {
  dx.Control(kHour, hour_);
  dx.Control(kMinute, minute_);
  dx.Control(kNumber, number_);
  dx.Check(kEnable, enabled_);
}

bool CCallTimeDlg::OnInitDialog() {
  SetWindowText(text::Format("%s %02d", WordText(606).c_str(), index_ + 1));
  SetDlgItemText(kGroup, WordText(605));
  SetDlgItemText(kEnable, WordText(603));
  SetDlgItemText(kTimeLabel, WordText(604));
  SetDlgItemText(kNumberLabel, WordText(617));
  SetDlgItemText(ui::IDOK, WordText(0));
  SetDlgItemText(ui::IDCANCEL, WordText(1));
  hour_ = Item<ui::ComboBox>(kHour);
  minute_ = Item<ui::ComboBox>(kMinute);
  number_ = Item<ui::ComboBox>(kNumber);
  enabled_ = dial_out::CallTimeEnabled(copy_.data()) ? 1 : 0;
  // A disabled entry holds a number byte outside 0 to 3 (read as a signed byte), so it is reset to
  // number 1 before the number combo uses it as a selection.
  if (!enabled_) copy_[2] = 0;
  FillCombos();
  MapCommand(kHour, ui::CBN_SELCHANGE, [this] { dial_out::TakeChoice(hour_, copy_[1]); });
  MapCommand(kMinute, ui::CBN_SELCHANGE, [this] { dial_out::TakeChoice(minute_, copy_[0]); });
  MapCommand(kNumber, ui::CBN_SELCHANGE, [this] { dial_out::TakeChoice(number_, copy_[2]); });
  MapClicked(kEnable, [this] {
    UpdateData(true);
    EnableCombos();
  });
  const bool result = ui::Dialog::OnInitDialog();
  EnableCombos();
  return result;
}

void CCallTimeDlg::FillCombos() {
  dial_out::FillTimeCombo(hour_, 24, copy_[1]);
  dial_out::FillTimeCombo(minute_, 60, copy_[0]);
  // Without a number combo, the hour and minute combos are still filled and the number byte is
  // left as it is.
  if (!number_) return;
  number_->ResetContent();
  for (int i = 0; i < numberCount_; ++i)
    number_->InsertItem(-1, dial_out::NumberLabel(*image_, i), dial_out::kNumberImage, dial_out::kNumberImage, i);
  number_->SetCurSel(0);
  if (copy_[2] < numberCount_)
    number_->SetCurSel(copy_[2]);
  else
    copy_[2] = 0;  // the number shown is the one kept
}

void CCallTimeDlg::EnableCombos() {
  for (ui::ComboBox* c : {hour_, minute_, number_})
    if (c) c->EnableWindow(enabled_ != 0);
}
