/*
 * Edits a GPRS logger's call schedule inside the communications settings image.
 * CConfigureGPRSCallTimeDialog works on a gprs::CallTime copy of one record, which the combos'
 * selection handlers update. It writes that copy back through gprs::SetCallTime only on OK,
 * storing kCallDisabled as the destination when the box is cleared. The frequency dialogs copy the
 * whole image, and each subclass shows, fills and stores its own fields through SetOwnTexts,
 * FillCombos and StoreFields. The base class copies the image back in one piece on OK. Both kinds
 * of dialog label destinations with DestinationText, which picks e-mail, UDP or FTP fields
 * according to the image's data destination kind.
 */
#include "params/configure_gprs_call_time_dialog.h"

#include <cstring>

#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/gprs_templates.h"

namespace {

using Image = CommsSettingsImage;
namespace field = gprs::field;

// Runs in the base-class initializer, so the GPRS templates are registered before the dialog is
// created from the id.
int Registered(int id) {
  resources::RegisterGprsTemplates();
  return id;
}

// Destination i (0 or 1) of a kind as the lists name it: "[n] address"
// (e-mail, UDP) or "[n] address/folder" (FTP), n two digits wide when asked.
std::string DestinationText(const std::uint8_t* image, int kind, int i, bool twoDigits) {
  // For i 0 the head is "[01] " with twoDigits and "[1] " without.
  std::string head = twoDigits ? text::Format("[%02d] ", i + 1) : text::Format("[%d] ", i + 1);
  const auto textAt = [image](std::size_t offset, std::size_t size) {
    return std::string(text::FieldText(image + offset, size));
  };
  const std::size_t address = i == 0 ? Image::kServer1Address : Image::kServer2Address;
  const std::size_t folder = i == 0 ? Image::kServer1Folder : Image::kServer2Folder;
  // FTP covers the whole range kKindFtp to kKindFtpAlternative inclusive and shows
  // "address/folder". UDP shows the address only, and every other kind shows the e-mail field of
  // the same destination.
  if (kind >= gprs::kKindFtp && kind <= gprs::kKindFtpAlternative)
    return head + textAt(address, field::kServerAddressSize) + "/" + textAt(folder, field::kServerTextSize);
  if (kind == gprs::kKindUdp) return head + textAt(address, field::kServerAddressSize);
  return head + textAt(i == 0 ? Image::kEmail1 : Image::kEmail2, field::kEmailSize);
}

ui::ComboBox* Combo(ui::Dialog& dlg, int id) { return dlg.Item<ui::ComboBox>(id); }

// Every item whose data equals the value is selected in turn, so the last match wins. With no
// match, the current selection is left unchanged.
void SelectData(ui::ComboBox* combo, std::intptr_t data) {
  for (int i = 0; i < combo->GetCount(); ++i)
    if (combo->GetItemData(i) == data) combo->SetCurSel(i);
}

}  // namespace

// --- CConfigureGPRSCallTimeDialog ---------------------------------------------------

CConfigureGPRSCallTimeDialog::CConfigureGPRSCallTimeDialog(CommsSettingsImage* image, int record,
                                                           ui::Window* parent)
    : ui::Dialog(Registered(resources::kGprsCallTimeTemplate), parent), copy_(gprs::GetCallTime(*image, record)),
      image_(image), record_(record) {}

void CConfigureGPRSCallTimeDialog::DoDataExchange(ui::DataExchange& dx) {
  dx.Control(kDestination, destinationCombo_);
  dx.Control(kMinute, minuteCombo_);
  dx.Control(kHour, hourCombo_);
  dx.Check(kEnable, enable_);
}

bool CConfigureGPRSCallTimeDialog::OnInitDialog() {
  SetWindowText(text::Format("%s %02d", WordText(606).c_str(), record_ + 1));
  SetDlgItemText(7215, WordText(605));
  SetDlgItemText(kEnable, WordText(603));
  SetDlgItemText(7115, WordText(604));
  SetDlgItemText(ui::IDOK, WordText(0));
  SetDlgItemText(ui::IDCANCEL, WordText(1));
  // The byte is read as signed, so for example 0xFF counts as -1. Any value outside 0 to 3 becomes
  // destination 1, which keeps the destination combo on a valid item.
  const auto signedDestination = static_cast<std::int8_t>(copy_.destination);
  if (signedDestination < 0 || signedDestination >= 4) copy_.destination = gprs::kToDestination1;
  // The check box always starts ticked, whatever the stored destination was, so OK writes the call
  // as enabled unless the user clears it.
  enable_ = 1;
  // The combos are filled only after the base OnInitDialog, whose data exchange binds the combo
  // pointers through the Control calls in DoDataExchange.
  const bool result = ui::Dialog::OnInitDialog();
  EnableCombos();
  FillHourCombo();
  FillMinuteCombo();
  // The kind is read from the live image, not from the copy; it only chooses the label and the
  // destination texts.
  const int kind = image_->bytes[Image::kDataDestination];
  // An SMS logger gets no destination choice, so the combo is hidden, the label is blanked, and
  // the destination keeps the value checked above.
  if (kind == gprs::kKindSms) {
    destinationCombo_->ShowWindow(ui::SW_HIDE);
    SetDlgItemText(kDestinationLabel, "");
  } else {
    if (kind >= gprs::kKindFtp && kind <= gprs::kKindFtpAlternative)
      SetDlgItemText(kDestinationLabel, "FTP:");
    else if (kind == gprs::kKindUdp)
      SetDlgItemText(kDestinationLabel, "UDP:");
    else
      SetDlgItemText(kDestinationLabel, WordText(1084));
    FillDestinations(kind);
  }
  MapCommand(kHour, ui::CBN_SELCHANGE, [this] {
    // The item data equals the hour, so the copy takes the value directly. Without a selection
    // (-1), the copy keeps its old hour.
    if (const int s = hourCombo_->GetCurSel(); s >= 0) copy_.hour = static_cast<std::uint8_t>(hourCombo_->GetItemData(s));
  });
  MapCommand(kMinute, ui::CBN_SELCHANGE, [this] {
    if (const int s = minuteCombo_->GetCurSel(); s >= 0)
      copy_.minute = static_cast<std::uint8_t>(minuteCombo_->GetItemData(s));
  });
  MapCommand(kDestination, ui::CBN_SELCHANGE, [this] {
    if (const int s = destinationCombo_->GetCurSel(); s >= 0)
      copy_.destination = static_cast<std::uint8_t>(destinationCombo_->GetItemData(s));
  });
  MapClicked(kEnable, [this] { OnEnable(); });
  return result;
}

void CConfigureGPRSCallTimeDialog::FillHourCombo() {
  hourCombo_->ResetContent();
  for (int h = 0; h < 24; ++h) hourCombo_->InsertItem(-1, text::Format("%02d", h), -1, -1, h);
  SelectData(hourCombo_, copy_.hour);
}

void CConfigureGPRSCallTimeDialog::FillMinuteCombo() {
  minuteCombo_->ResetContent();
  for (int m = 0; m < 60; ++m) minuteCombo_->InsertItem(-1, text::Format("%02d", m), -1, -1, m);
  SelectData(minuteCombo_, copy_.minute);
}

void CConfigureGPRSCallTimeDialog::FillDestinations(int kind) {
  destinationCombo_->ResetContent();
  // Only destinations 1 and 2 are offered here, so any larger value falls back to destination 1.
  if (copy_.destination > gprs::kToDestination2) copy_.destination = gprs::kToDestination1;
  for (int i = 0; i < 2; ++i) destinationCombo_->InsertItem(-1, DestinationText(image_->bytes, kind, i, true), -1, -1, i);
  // Item 0 is selected first, so a destination with no matching item still shows destination 1.
  destinationCombo_->SetCurSel(0);
  SelectData(destinationCombo_, copy_.destination);
}

void CConfigureGPRSCallTimeDialog::EnableCombos() {
  for (ui::ComboBox* c : {destinationCombo_, minuteCombo_, hourCombo_})
    if (c) c->EnableWindow(enable_ != 0);
}

// Reads the check box into enable_ and greys or ungreys the combos. copy_ is untouched, so the
// chosen values survive toggling the box.
void CConfigureGPRSCallTimeDialog::OnEnable() {
  UpdateData(true);
  EnableCombos();
}

void CConfigureGPRSCallTimeDialog::OnOK() {
  // If the data exchange fails, the dialog stays open and nothing is written.
  if (!UpdateData(true)) return;
  // The change is made on a local copy, so clearing the box replaces only the written destination;
  // the hour and minute are written as chosen.
  gprs::CallTime written = copy_;
  if (enable_ == 0) written.destination = gprs::kCallDisabled;
  gprs::SetCallTime(*image_, record_, written);
  EndDialog(ui::IDOK);
}

// --- the call frequency dialogs -----------------------------------------------------

CGPRSFrequencyUpdateDlg::CGPRSFrequencyUpdateDlg(int templateId, int row, CommsSettingsImage* image,
                                                 ui::Window* parent)
    : ui::Dialog(Registered(templateId), parent), row_(row), image_(image),
      copy_(std::make_unique<std::array<std::uint8_t, Image::kSize>>()) {
  // The dialog works on a full copy of the image, so Cancel discards every change, including the
  // fix-ups made while filling the combos.
  std::memcpy(copy_->data(), image->bytes, Image::kSize);
}

CGPRSFrequencyUpdateDlg::~CGPRSFrequencyUpdateDlg() = default;

void CGPRSFrequencyUpdateDlg::DoDataExchange(ui::DataExchange& dx) { dx.Check(kEnable, enable_); }

bool CGPRSFrequencyUpdateDlg::OnInitDialog() {
  SetWindowText(WordText(1291));
  SetDlgItemText(kEnable, WordText(1072));
  SetDlgItemText(ui::IDOK, WordText(0));
  SetDlgItemText(ui::IDCANCEL, WordText(1));
  const int kind = copy()[Image::kDataDestination];
  // Row 1 shows destination 2; any other row shows destination 1. The labels use single-digit
  // "[n]" numbering.
  SetDlgItemText(kDestinationLabel, DestinationText(copy().data(), kind, row_ == 1 ? 1 : 0, false));
  SetOwnTexts();
  FillCombos();
  return ui::Dialog::OnInitDialog();
}

void CGPRSFrequencyUpdateDlg::FillFrequencyCombo(int id, int p) {
  ui::ComboBox* combo = Combo(*this, id);
  // p picks the byte: 0 is kFrequency1 and 1 is the byte after it. The reference writes to the
  // copy, so a fixed-up code is the one later stored.
  std::uint8_t& code = copy()[Image::kFrequency1 + static_cast<std::size_t>(p)];
  combo->ResetContent();
  bool matched = false;
  for (std::size_t i = 0; i < gprs::kFrequencies.size(); ++i) {
    const gprs::Frequency& f = gprs::kFrequencies[i];
    // A code none of the others matched becomes twelve hours, the last one.
    if (i + 1 == gprs::kFrequencies.size() && !matched) code = gprs::kTwelveHours;
    const int item = combo->InsertItem(-1, gprs::FrequencyText(f), -1, -1, f.code);
    if (f.code == code) {
      combo->SetCurSel(item);
      matched = true;
    }
  }
}

void CGPRSFrequencyUpdateDlg::FillHourCombo(int id, int p) {
  ui::ComboBox* combo = Combo(*this, id);
  std::uint8_t& hour = copy()[Image::kWindowStartHour + static_cast<std::size_t>(p)];
  // Bytes above 23 are clamped so that one item is always selected; for example 0xFF shows
  // "23:00".
  if (hour > 23) hour = 23;
  combo->ResetContent();
  for (int h = 0; h < 24; ++h) {
    const int item = combo->InsertItem(-1, text::Format("%02d:00", h), -1, -1, h);
    if (h == hour) combo->SetCurSel(item);
  }
}

void CGPRSFrequencyUpdateDlg::StoreSelection(int id, std::size_t offset) {
  ui::ComboBox* combo = Combo(*this, id);
  if (const int s = combo->GetCurSel(); s >= 0) copy()[offset] = static_cast<std::uint8_t>(combo->GetItemData(s));
}

void CGPRSFrequencyUpdateDlg::OnOK() {
  if (!UpdateData(true)) return;
  StoreFields();
  const int r = row_ == 1 ? 1 : 0;
  // Byte 2 of call-time record r receives r when the box is ticked, or kCallDisabled when it is
  // cleared. The box starts ticked because enable_ starts at 1.
  copy()[gprs::CallTimeOffset(r) + 2] = enable_ != 0 ? static_cast<std::uint8_t>(r) : gprs::kCallDisabled;
  // The whole copy goes back at once, including the frequency and hour bytes corrected while the
  // combos were filled.
  std::memcpy(image_->bytes, copy().data(), Image::kSize);
  EndDialog(ui::IDOK);
}

CGPRSSingleFrequencyUpdateDlg::CGPRSSingleFrequencyUpdateDlg(int row, CommsSettingsImage* image, ui::Window* parent)
    : CGPRSFrequencyUpdateDlg(resources::kGprsSingleFrequencyTemplate, row, image, parent) {}

void CGPRSSingleFrequencyUpdateDlg::SetOwnTexts() {
  SetDlgItemText(7191, WordText(1292));
  SetDlgItemText(7193, WordText(1293));
}

void CGPRSSingleFrequencyUpdateDlg::FillCombos() {
  FillFrequencyCombo(kFrequency1, 0);
  FillHourCombo(kStartHour, 0);
}

void CGPRSSingleFrequencyUpdateDlg::StoreFields() {
  StoreSelection(kFrequency1, Image::kFrequency1);
  // The single dialog has no second frequency or end hour, so both are marked unused in the copy.
  copy()[Image::kFrequency2] = gprs::kFrequencyUnused;
  StoreSelection(kStartHour, Image::kWindowStartHour);
  copy()[Image::kWindowEndHour] = gprs::kHourUnused;
}

CGPRSDualFrequencyUpdateDlg::CGPRSDualFrequencyUpdateDlg(int row, CommsSettingsImage* image, ui::Window* parent)
    : CGPRSFrequencyUpdateDlg(resources::kGprsDualFrequencyTemplate, row, image, parent) {}

void CGPRSDualFrequencyUpdateDlg::SetOwnTexts() {
  SetDlgItemText(7191, text::FormatChecked(WordText(1294), 1));
  SetDlgItemText(7192, text::FormatChecked(WordText(1294), 2));
  SetDlgItemText(7193, text::Format("%s:", WordText(1306).c_str()));
  SetDlgItemText(7194, text::Format("%s:", WordText(1307).c_str()));
}

void CGPRSDualFrequencyUpdateDlg::FillCombos() {
  FillFrequencyCombo(kFrequency1, 0);
  FillFrequencyCombo(kFrequency2, 1);
  FillHourCombo(kStartHour, 0);
  FillHourCombo(kEndHour, 1);
}

void CGPRSDualFrequencyUpdateDlg::StoreFields() {
  StoreSelection(kFrequency1, Image::kFrequency1);
  StoreSelection(kFrequency2, Image::kFrequency2);
  StoreSelection(kStartHour, Image::kWindowStartHour);
  StoreSelection(kEndHour, Image::kWindowEndHour);
}

CGPRSDualAlarmFrequencyUpdateDlg::CGPRSDualAlarmFrequencyUpdateDlg(int row, CommsSettingsImage* image,
                                                                   ui::Window* parent)
    : CGPRSFrequencyUpdateDlg(resources::kGprsDualAlarmFrequencyTemplate, row, image, parent) {}

void CGPRSDualAlarmFrequencyUpdateDlg::SetOwnTexts() {
  SetDlgItemText(7191, WordText(1429));
  SetDlgItemText(7192, WordText(1430));
}

void CGPRSDualAlarmFrequencyUpdateDlg::FillCombos() {
  FillFrequencyCombo(kFrequency1, 0);
  FillFrequencyCombo(kFrequency2, 1);
}

// The alarm variant stores only the two frequencies; the window hours are written back as they
// were loaded.
void CGPRSDualAlarmFrequencyUpdateDlg::StoreFields() {
  StoreSelection(kFrequency1, Image::kFrequency1);
  StoreSelection(kFrequency2, Image::kFrequency2);
}
