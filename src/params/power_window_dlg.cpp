/*
 * Edits the six bytes of one dial-out power window on a copy taken at construction. Byte 0 is the
 * enable flag, driven by the check box; each combo writes its own byte as soon as its selection
 * changes. GetEntry exposes the copy for the caller.
 */
#include "params/power_window_dlg.h"

#include <cstring>

#include "common/comms_settings_image.h"
#include "common/word_text.h"
#include "params/dial_out_schedule.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/list_templates.h"

namespace {

// Registers the list templates before the Dialog base receives the template id.
int Registered(int id) {
  resources::RegisterListTemplates();
  return id;
}

// Combo ids in the order of combos_, with the copy byte each one sets and
// its item count.
struct ComboRow {
  int id;
  int byte;
  int count;
};
// Bytes 2-5 hold start minute, start hour, end minute and end hour; hours offer 24 items, minutes
// 60.
constexpr ComboRow kCombos[] = {
    {CPowerWindowDlg::kStartHour, 3, 24},
    {CPowerWindowDlg::kStartMinute, 2, 60},
    {CPowerWindowDlg::kEndHour, 5, 24},
    {CPowerWindowDlg::kEndMinute, 4, 60},
};

}  // namespace

CPowerWindowDlg::CPowerWindowDlg(const CommsSettingsImage* image, int index, ui::Window* parent)
    : ui::Dialog(Registered(resources::kPowerWindowDialogTemplate), parent), index_(index) {
  // The copy is the size of one window, so the image is only read.
  std::memcpy(copy_.data(), dial_out::Window(*image, index), copy_.size());
}

void CPowerWindowDlg::DoDataExchange(ui::DataExchange& dx) {
  dx.Check(kEnable, enabled_);
}

bool CPowerWindowDlg::OnInitDialog() {
  SetWindowText(text::Format("%s %02d", WordText(516).c_str(), index_ + 1));
  SetDlgItemText(kGroup, WordText(508));
  SetDlgItemText(kEnable, WordText(509));
  SetDlgItemText(kStartLabel, WordText(510));
  SetDlgItemText(kEndLabel, WordText(511));
  SetDlgItemText(ui::IDOK, WordText(0));
  SetDlgItemText(ui::IDCANCEL, WordText(1));
  for (std::size_t i = 0; i < combos_.size(); ++i) {
    const ComboRow& row = kCombos[i];
    combos_[i] = Item<ui::ComboBox>(row.id);
    dial_out::FillTimeCombo(combos_[i], row.count, copy_[static_cast<std::size_t>(row.byte)]);
    MapCommand(row.id, ui::CBN_SELCHANGE,
               [this, i] { dial_out::TakeChoice(combos_[i], copy_[static_cast<std::size_t>(kCombos[i].byte)]); });
  }
  // Taken from byte 0 before the base initialisation; OnEnable runs after it, once the combos
  // exist.
  enabled_ = copy_[0] != 0 ? 1 : 0;
  MapClicked(kEnable, [this] { OnEnable(); });
  const bool result = ui::Dialog::OnInitDialog();
  OnEnable();
  return result;
}

void CPowerWindowDlg::OnEnable() {
  // Reads the check box into enabled_, then greys or enables every combo and stores 0 or 1 in byte
  // 0; disabled combos keep their bytes.
  UpdateData(true);
  for (ui::ComboBox* c : combos_)
    if (c) c->EnableWindow(enabled_ != 0);
  copy_[0] = enabled_ ? 1 : 0;
}
