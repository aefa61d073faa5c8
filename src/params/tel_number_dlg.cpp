/*
 * A dialog that edits one number. The constructor cuts the given number to
 * dial_out::kNumberLength, and DoDataExchange moves it between number_ and the edit under the same
 * limit. OnInitDialog sets the texts and sends the edit's focus loss to Validate and the select
 * button to OnSelect. Validate and OnSelect both read the edit into number_ first and write
 * number_ back after, so the edit shows whatever IsValidPhoneNumber or the phone book left there.
 */
#include "params/tel_number_dlg.h"

#include <utility>

#include "common/control_utils.h"
#include "common/host_context.h"
#include "common/permission_table.h"
#include "common/text_checks.h"
#include "common/word_text.h"
#include "params/dial_out_schedule.h"
#include "platform/siblings/phone_book_picker.h"
#include "platform/text.h"
#include "platform/ui/data_exchange.h"
#include "resources/list_templates.h"
#include "store/phone_book.h"

namespace {
int Registered() {
  resources::RegisterListTemplates();
  return resources::kTelNumberDialogTemplate;
}
}  // namespace

CTelNumberDlg::CTelNumberDlg(int index, std::string number, ui::Window* parent)
    : ui::Dialog(Registered(), parent), number_(std::move(number)), index_(index) {
  if (number_.size() > static_cast<std::size_t>(dial_out::kNumberLength)) number_.resize(dial_out::kNumberLength);
}

void CTelNumberDlg::DoDataExchange(ui::DataExchange& dx) {
  dx.Text(kNumberEdit, number_, dial_out::kNumberLength);
}

bool CTelNumberDlg::OnInitDialog() {
  // The title shows index_ one-based in two digits, so index 0 gives a title ending in 01.
  SetWindowText(text::Format("%s %02d", WordText(615).c_str(), index_ + 1));
  SetDlgItemText(kGroup, WordText(505));
  SetDlgItemText(kLabel, WordText(476));
  SetDlgItemText(kSelect, WordText(601));
  SetDlgItemText(ui::IDOK, WordText(0));
  SetDlgItemText(ui::IDCANCEL, WordText(1));
  MapCommand(kNumberEdit, ui::EN_KILLFOCUS, [this] { Validate(); });
  MapClicked(kSelect, [this] { OnSelect(); });
  return ui::Dialog::OnInitDialog();
}

bool CTelNumberDlg::Validate() {
  UpdateData(true);
  if (number_.empty()) return true;
  std::string copy = number_;
  // The check runs on a copy that IsValidPhoneNumber may change, and that copy goes back into the
  // edit whether or not it passed.
  const bool valid = IsValidPhoneNumber(copy);
  if (!valid) ShowErrorBox(this, WordText(578), copy);
  number_ = copy;
  UpdateData(false);
  return valid;
}

void CTelNumberDlg::OnOK() {
  if (Validate()) EndDialog(ui::IDOK);
}

void CTelNumberDlg::OnSelect() {
  UpdateData(true);
  const int chosen = OrlavineDLLDisplayPhonebook(GetHostContext(), GetCallPermissions(), 1, 0);
  // A negative result means nothing was chosen, and the edit keeps its text.
  if (chosen < 0) return;
  CPhoneBook book;
  number_ = book.Number(chosen).substr(0, dial_out::kNumberLength);
  UpdateData(false);
}
