/*
 * A wizard page for choosing where a GPRS logger sends its data and alarms, and for editing those
 * destinations in a comms-settings image. The kind combos are filled from the image's
 * offered-destinations byte and the capability value, with each item's data holding its kind.
 * Choosing a kind writes its byte into the image and redraws the destination controls. Email
 * fields are stored into the image as they are typed, and the SMS number when its edit loses
 * focus. Server kinds are edited through a separate dialog. The showing_ flag keeps EN_CHANGE
 * notifications from text the page sets itself from being stored back. Every change rewrites this
 * step's summary lines.
 */
#include "wizards/gprs_email_address_wizard_page.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/gprs_templates.h"
#include "params/gprs_call_list.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

using Image = CommsSettingsImage;
namespace field = gprs::field;

constexpr int kDataLabelText = 1344;
constexpr int kAlarmLabelText = 1345;
constexpr int kKeepText = 1443;
constexpr int kNewText = 1444;
constexpr int kEmailAddressText = 1277;
constexpr int kSmsNumberText = 1350;
constexpr int kBackupSmsText = 1426;

// Called from the constructor's base initializer, so the templates exist before ui::Dialog uses
// the id.
int RegisteredTemplate() {
  resources::RegisterGprsTemplates();
  return resources::kGprsDestinationPageTemplate;
}

using gprs::EmailOffset;
using gprs::IsFtpKind;

// Each item carries its kind as item data, so selection finds a kind regardless of its position in
// the list.
void AddKind(ui::ComboBox* combo, int text, int kind) { combo->InsertItem(-1, WordText(text), -1, -1, kind); }

// When the kind is not in the list nothing stays selected; with duplicate kinds the last match
// wins.
void SelectKind(ui::ComboBox* combo, int kind) {
  combo->SetCurSel(-1);
  for (int i = 0; i < combo->GetCount(); ++i)
    if (combo->GetItemData(i) == kind) combo->SetCurSel(i);
}

}  // namespace

CGPRSEmailAddressWizardPage::CGPRSEmailAddressWizardPage(CWizardFrameDlg* wizard, int step,
                                                         CommsSettingsImage* image, int capability)
    : ui::Dialog(RegisteredTemplate(), wizard), wizard_(wizard), step_(step), image_(image),
      capability_(capability) {}

CGPRSEmailAddressWizardPage::~CGPRSEmailAddressWizardPage() = default;

void CGPRSEmailAddressWizardPage::DoDataExchange(ui::DataExchange& dx) {
  dx.Text(kField1, field1_);
  dx.Text(kField2, field2_);
  dx.Control(kDataKind, dataKinds_);
  dx.Control(kAlarmKind, alarmKinds_);
}

int CGPRSEmailAddressWizardPage::DataKind() const { return image_->bytes[Image::kDataDestination]; }

bool CGPRSEmailAddressWizardPage::OnInitDialog() {
  // Set during the initial fills so that EN_CHANGE from setting texts is ignored. It is cleared
  // before ShowDestination, which guards its own field writes through ShowField.
  showing_ = true;
  ui::Dialog::OnInitDialog();
  SetDlgItemText(kDataLabel, WordText(kDataLabelText));
  SetDlgItemText(kAlarmLabel, WordText(kAlarmLabelText));
  SetDlgItemText(kKeepServers, WordText(kKeepText));
  SetDlgItemText(kNewServers, WordText(kNewText));
  if (auto* sms = Item<ui::Edit>(kSmsNumber)) sms->SetLimitText(static_cast<int>(field::kSmsNumberSize - 1));
  FillDataKinds();
  FillAlarmKinds();
  showing_ = false;
  ShowDestination();
  // The page starts with the current servers kept, so all destination controls are hidden even
  // though ShowDestination has just shown some of them.
  CheckDlgButton(kKeepServers, ui::BST_CHECKED);
  CheckDlgButton(kNewServers, ui::BST_UNCHECKED);
  ShowServerControls(false);

  MapClicked(kKeepServers, [this] { ShowServerControls(false); });
  MapClicked(kNewServers, [this] {
    ShowServerControls(true);
    // ShowServerControls shows every control, so ShowDestination runs again to hide the ones the
    // current kind does not use.
    ShowDestination();
  });
  MapCommand(kDataKind, ui::CBN_SELCHANGE, [this] { OnKindChosen(dataKinds_, Image::kDataDestination); });
  MapCommand(kAlarmKind, ui::CBN_SELCHANGE, [this] { OnKindChosen(alarmKinds_, Image::kAlarmDestination); });
  MapCommand(kField1, ui::EN_CHANGE, [this] { OnFieldEdited(1); });
  MapCommand(kField2, ui::EN_CHANGE, [this] { OnFieldEdited(2); });
  MapCommand(kSmsNumber, ui::EN_KILLFOCUS, [this] { OnSmsKillFocus(); });
  MapClicked(kSelect1, [this] { OnSelect(1); });
  MapClicked(kSelect2, [this] { OnSelect(2); });
  return true;
}

void CGPRSEmailAddressWizardPage::FillDataKinds() {
  if (!dataKinds_) return;
  dataKinds_->ResetContent();
  for (const gprs::KindItem& item : gprs::DataKindItems(image_->bytes[Image::kOfferedDestinations], capability_))
    AddKind(dataKinds_, item.text, item.kind);
  SelectKind(dataKinds_, DataKind());
}

void CGPRSEmailAddressWizardPage::FillAlarmKinds() {
  if (!alarmKinds_) return;
  alarmKinds_->ResetContent();
  const std::uint8_t offered = image_->bytes[Image::kOfferedDestinations];
  // When hidden, the alarm combo is still filled and its selection still set from the image.
  if (gprs::AlarmKindHidden(offered, capability_))
    for (int id : {kAlarmKind, kAlarmLabel})
      if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(ui::SW_HIDE);
  for (const gprs::KindItem& item : gprs::AlarmKindItems(offered, capability_)) AddKind(alarmKinds_, item.text, item.kind);
  SelectKind(alarmKinds_, image_->bytes[Image::kAlarmDestination]);
}

void CGPRSEmailAddressWizardPage::ShowServerControls(bool show) {
  for (int id : {kField1, kField2, kDataKind, kAlarmKind, kSmsLabel, kSmsNumber, kSelect1, kSelect2, kDataLabel,
                 kAlarmLabel})
    if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
}

void CGPRSEmailAddressWizardPage::ShowField(int id, const std::string& text) {
  // The earlier value is restored rather than cleared, so a call made while showing_ is already
  // set leaves it set.
  const bool was = std::exchange(showing_, true);
  SetDlgItemText(id, text);
  showing_ = was;
}

void CGPRSEmailAddressWizardPage::ShowDestination() {
  const int kind = DataKind();
  const auto show = [this](int id, bool visible) {
    if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(visible ? ui::SW_SHOW : ui::SW_HIDE);
  };
  const auto enable = [this](int id, bool enabled) {
    if (ui::Window* w = GetDlgItem(id)) w->EnableWindow(enabled);
  };
  const bool sms = kind == gprs::kKindSms;
  for (int id : {kSelect1, kSelect2, kField1, kField2}) show(id, !sms);
  // Server kinds show read-only fields with the server text and buttons labelled like "[1] FTP:
  // ...". Email kinds get editable fields. The SMS kind hides the buttons and fields.
  if (IsFtpKind(kind) || kind == gprs::kKindUdp) {
    const char* name = kind == gprs::kKindUdp ? "UDP" : "FTP";
    for (int n = 1; n <= 2; ++n) {
      SetDlgItemText(n == 1 ? kSelect1 : kSelect2, text::Format("[%d] %s: ...", n, name));
      ShowField(n == 1 ? kField1 : kField2, gprs::ServerText(*image_, kind, n));
      enable(n == 1 ? kField1 : kField2, false);
    }
  } else if (!sms) {
    for (int n = 1; n <= 2; ++n) {
      SetDlgItemText(n == 1 ? kSelect1 : kSelect2, text::FormatChecked(WordText(kEmailAddressText), n) + " ...");
      ShowField(n == 1 ? kField1 : kField2, gprs::GetText(*image_, EmailOffset(n), field::kEmailSize));
      enable(n == 1 ? kField1 : kField2, true);
    }
  }
  SetDlgItemText(kSmsNumber, gprs::GetText(*image_, field::kSmsNumber, field::kSmsNumberSize));
  // The backup range depends on the numeric order of the kind values from kKindFtpSmsBackup to
  // kKindUdp. Those kinds show the SMS edit under the backup label.
  const bool backup = kind >= gprs::kKindFtpSmsBackup && kind <= gprs::kKindUdp;
  if (sms || backup) SetDlgItemText(kSmsLabel, WordText(sms ? kSmsNumberText : kBackupSmsText));
  show(kSmsLabel, sms || backup);
  show(kSmsNumber, sms || backup);
  // Pulls the texts just shown into field1_ and field2_, so later edits compare against what is on
  // screen.
  UpdateData(true);
  WriteSummary();
}

void CGPRSEmailAddressWizardPage::WriteSummary() {
  if (!wizard_) return;
  const int kind = DataKind();
  wizard_->TrimSummary(step_);
  // The data line uses the combo's own text and is left empty when nothing is selected.
  const int item = dataKinds_ ? dataKinds_->GetCurSel() : -1;
  wizard_->AddSummaryLine(step_, WordText(kDataLabelText), item >= 0 ? dataKinds_->GetLBText(item) : std::string(),
                          kSummaryImage);
  const auto line = [this](const std::string& label, const std::string& value) {
    wizard_->AddSummaryLine(step_, label, value, kSummaryImage);
  };
  if (kind == gprs::kKindSms) {
    line(WordText(kSmsNumberText), gprs::GetText(*image_, field::kSmsNumber, field::kSmsNumberSize));
  } else if (IsFtpKind(kind) || kind == gprs::kKindUdp) {
    const char* name = kind == gprs::kKindUdp ? "UDP" : "FTP";
    for (int n = 1; n <= 2; ++n)
      line(text::Format("[%d] %s:", n, name), gprs::GetText(*image_, gprs::ServerAddressOffset(n), field::kServerAddressSize));
  } else {
    for (int n = 1; n <= 2; ++n)
      line(text::FormatChecked(WordText(kEmailAddressText), n),
           gprs::GetText(*image_, EmailOffset(n), field::kEmailSize));
  }
}

void CGPRSEmailAddressWizardPage::OnKindChosen(ui::ComboBox* combo, std::size_t offset) {
  UpdateData(true);
  const int item = combo ? combo->GetCurSel() : -1;
  if (item < 0) return;
  // Both combos share this handler; the offset decides whether the data or the alarm kind byte is
  // written.
  image_->bytes[offset] = static_cast<std::uint8_t>(combo->GetItemData(item));
  ShowDestination();
}

void CGPRSEmailAddressWizardPage::OnFieldEdited(int n) {
  // Skips changes caused by ShowField, so a displayed value is never stored back over itself.
  if (showing_) return;
  UpdateData(true);
  const std::string& typed = n == 1 ? field1_ : field2_;
  const std::string stored = gprs::StoreEmail(*image_, n, typed);
  // StoreEmail returns what it kept. When its length differs from the typed text, both the field
  // and its member are set to the stored value so the screen matches the image.
  if (stored.size() != typed.size()) {
    ShowField(n == 1 ? kField1 : kField2, stored);
    (n == 1 ? field1_ : field2_) = stored;
  }
  WriteSummary();
}

void CGPRSEmailAddressWizardPage::OnSmsKillFocus() {
  // The number is stored whatever the kind, but the summary shows it only for the SMS kind.
  gprs::StoreSmsNumber(*image_, GetDlgItemText(kSmsNumber));
  if (DataKind() == gprs::kKindSms) WriteSummary();
}

void CGPRSEmailAddressWizardPage::OnSelect(int n) {
  const int kind = DataKind();
  const int id = n == 1 ? kField1 : kField2;
  if (IsFtpKind(kind) || kind == gprs::kKindUdp) {
    // When the server dialog returns false, the field and the summary are left unchanged.
    if (!gprs::EditServer(*image_, kind, n, this)) return;
    UpdateData(true);
    ShowField(id, gprs::ServerText(*image_, kind, n));
    WriteSummary();
    return;
  }
  std::string address;
  if (!gprs::PickPhoneBookText(address)) return;
  ShowField(id, address);
  // ShowField suppresses the EN_CHANGE handling, so the picked address is stored here explicitly.
  OnFieldEdited(n);
}
