/*
 * Runs the shared upload dialog, where the user checks the actions to send and picks the
 * connection kind, line speed, port, phone numbers, time offset, zone and SIM voice number. The
 * constructor works on its own copy of the caller's job, or a default one, and fills empty numbers
 * from the location table. The rows of the option list come from the virtual GetOptionRow. Each
 * row's item data holds its index plus one, negated for a locked row, and ReadSelection turns that
 * back into selection_. OnOK runs the checks in order, copies the job back to the caller and
 * closes the dialog only when all of them pass.
 */
#include "transfer/upload_dlg.h"

#include <cstring>
#include <span>

#include "common/control_utils.h"
#include "common/host_context.h"
#include "common/logger_type_lists.h"
#include "common/logger_type_table.h"
#include "common/permission_table.h"
#include "common/port_choice.h"
#include "common/system_settings.h"
#include "common/text_checks.h"
#include "common/time_zone_code.h"
#include "common/word_text.h"
#include "platform/siblings/ftp_site_list_picker.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "resources/sheets_templates.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "transfer/command_folder.h"

namespace {

// Control ids of the dialog template.
constexpr int kOptionGroup = 7015;
constexpr int kOptionList = 7014;
constexpr int kOffsetLabel = 7013;
constexpr int kOffsetList = 7011;
constexpr int kZoneLabel = 7370;
constexpr int kZoneList = 7148;
constexpr int kSimLabel = 7016;
constexpr int kSimEdit = 7017;
constexpr int kAdvanced = 7012;
constexpr int kProduction = 7104;
constexpr int kTypeList = 7137;
constexpr int kBaudList = 7135;
constexpr int kKindList = 7136;
constexpr int kPortList = 7141;
constexpr int kFirstLabel = 7145;
constexpr int kFirstNumber = 7133;
constexpr int kSecondLabel = 7146;
constexpr int kSecondNumber = 7134;
constexpr int kZoneButton = 7138;
constexpr int kLocationButton = 7139;
constexpr int kFtpSite = 7259;
constexpr int kBaudLabel = 7143;
constexpr int kPortLabel = 7147;
// Posted from the list's notifications, so the controls are updated only after the list has taken
// the click.
constexpr std::uint32_t kRefreshOptions = ui::WM_USER + 1;
// The offset combo spans -24 to +24 hours, 49 entries.
constexpr int kMaxHours = 24;
// The settings' default logger time-zone code.
constexpr std::size_t kSettingsTimeZone = 84602;
// Offered-type rows the upload dialog never offers.
constexpr int kNotOffered[] = {27, 28, 29, 31, 32, 39, 43, 48, 54};

// A missing control is skipped.
void Show(ui::Dialog* d, int id, bool shown) {
  if (ui::Window* w = d->GetDlgItem(id)) w->ShowWindow(shown ? ui::SW_SHOW : ui::SW_HIDE);
}
void Enable(ui::Dialog* d, int id, bool enabled) {
  if (ui::Window* w = d->GetDlgItem(id)) w->EnableWindow(enabled);
}
std::string SelectedText(const ui::ComboBox* combo) {
  // Gives an empty string when there is no combo or nothing is selected.
  return combo && combo->GetCurSel() >= 0 ? combo->GetLBText(combo->GetCurSel()) : std::string();
}

}  // namespace

// The comma expression registers the sheet templates before the base dialog is built from the
// upload template.
CUploadDlg::CUploadDlg(int typeCode, ConnectionJob* job, const char* zoneKey, const char* zoneText,
                       const char* locationKey, const char* locationText, int modeFlag, std::uint8_t timeZoneCode,
                       ui::Window* parent)
    : ui::Dialog((resources::RegisterSheetsTemplates(), resources::kUploadDialogTemplate), parent),
      typeCode_(typeCode),
      callerJob_(job),
      timeZone_(timeZoneCode),
      mode_(modeFlag) {
  if (job) {
    // job_ is the working copy; the caller's job is written back only in OnOK.
    std::memcpy(&job_, job, sizeof job_);
  } else {
    InitDefaultJob(job_, 0);
  }
  jobType_ = job_.loggerType;
  const char* given[] = {zoneKey, zoneText, locationKey, locationText};
  // A null text leaves its slot empty.
  for (std::size_t i = 0; i < texts_.size(); ++i)
    if (given[i]) texts_[i] = given[i];

  const CSystemSettings* settings = GetSystemSettings();
  if (settings) {
    CLocationTable table;
    table.Open(settings->GetDataFolder(), false);
    LocationRecord record;
    // The key is the zone key followed by the location key, with a missing part counting as empty.
    const std::string key = texts_[0].value_or("") + texts_[2].value_or("");
    // Read returns 0 when the record is found.
    if (table.Read(key, record) == 0) {
      const LocationView view(record);
      // Only empty fields are filled, so numbers already in the job win over the location's.
      if (!job_.number[0]) text::CopyText(job_.number, sizeof job_.number, view.DataNumber());
      if (!job_.secondNumber[0]) text::CopyText(job_.secondNumber, sizeof job_.secondNumber, view.SecondNumber());
      if (!job_.smsNumber[0]) text::CopyText(job_.smsNumber, sizeof job_.smsNumber, view.MobileNumber());
    }
    table.Close();
    // Seconds; FillTimeOffsetCombo turns this into whole hours.
    timeOffset_ = static_cast<std::int32_t>(settings->GetDaylightOffset());
    production_ = settings->GetHostFlag();
  }

  MapClicked(kAdvanced, [this] { OnAdvanced(); });
  MapClicked(kFtpSite, [this] { SelectFtpSite(); });
  MapCommand(kBaudList, ui::CBN_SELCHANGE, [this] { OnBaudRateChanged(); });
  MapCommand(kKindList, ui::CBN_SELCHANGE, [this] { OnConnectionKindChanged(); });
  MapCommand(kPortList, ui::CBN_SELCHANGE, [this] { OnPortChanged(); });
  MapCommand(kFirstNumber, ui::EN_KILLFOCUS, [this] { OnNumberKillFocus(kFirstNumber); });
  MapCommand(kSecondNumber, ui::EN_KILLFOCUS, [this] { OnNumberKillFocus(kSecondNumber); });
  // The check box has changed by the time the posted message is handled.
  for (int code : {ui::NM_CLICK, ui::NM_DBLCLK, ui::NM_SETFOCUS})
    MapNotify(kOptionList, code, [this](const ui::Notify&, std::intptr_t&) { PostMessage(kRefreshOptions); });
  MapMessage(kRefreshOptions, [this](std::uintptr_t, std::intptr_t) -> std::intptr_t {
    UpdateTimeControls();
    OnOptionsChanged();
    return 0;
  });
}

// The base dialog returns 0 for every index, so its list has no rows.
int CUploadDlg::GetOptionRow(int, int& text, int& timeRow, int& simRow, int& locked) {
  text = -1;
  timeRow = simRow = locked = 0;
  return 0;
}

bool CUploadDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetWindowText(WordText(797));
  const std::pair<int, int> texts[] = {
      {ui::IDOK, 0},     {ui::IDCANCEL, 1},   {kOptionGroup, 798}, {kOffsetLabel, 827}, {kZoneLabel, 784},
      {kSimLabel, 1194}, {7140, 1026},        {7142, 1029},        {kBaudLabel, 1030},  {7144, 1031},
      {kFirstLabel, 1032}, {kSecondLabel, 1033}, {kPortLabel, 1273}, {kZoneButton, 1027},
      {kLocationButton, 1028}, {kFtpSite, 1331}};
  for (const auto& [id, number] : texts) SetDlgItemText(id, WordText(number));

  Enable(this, kZoneButton, false);
  Enable(this, kLocationButton, false);
  Enable(this, kTypeList, false);
  const CSystemSettings* settings = GetSystemSettings();
  // Without free-form ids, the location button and controls 7131 and 7132 are hidden, and the zone
  // button takes text 1028.
  if (!settings || !settings->IsFreeFormId()) {
    Show(this, kLocationButton, false);
    Show(this, 7131, false);
    Show(this, 7132, false);
    SetDlgItemText(kZoneButton, WordText(1028));
  }
  ShowLocationTexts();

  std::uint8_t offers[settings_pos::kOfferedTypesSize] = {};
  if (settings) std::memcpy(offers, settings->Bytes() + settings_pos::kOfferedTypes, sizeof offers);
  // These rows are cleared after the copy, so the settings cannot offer them.
  for (int row : kNotOffered) offers[row] = 0;
  FillLoggerTypeComboEx(Item<ui::ComboBox>(kTypeList), nullptr, jobType_, offers, true, false, false, false, true,
                        false, false);
  FillBaudRateComboEx(Item<ui::ComboBox>(kBaudList), nullptr, job_.baudIndex, jobType_, job_.connectionKind,
                      job_.subMode);
  // Sets the four flags that UpdateConnectionControls and OnNumberKillFocus read later.
  FillConnectionKindCombo(Item<ui::ComboBox>(kKindList), 0, jobType_, job_.connectionKind, job_.subMode, true,
                          true, true, &smsNumberInUse_, &secondNumberInUse_, &kind6Offered_, &kind7Offered_);
  if (auto* edit = Item<ui::Edit>(kFirstNumber)) edit->SetLimitText(static_cast<int>(kNumberLength));
  if (auto* edit = Item<ui::Edit>(kSecondNumber)) edit->SetLimitText(static_cast<int>(kNumberLength));
  if (auto* edit = Item<ui::Edit>(kSimEdit)) edit->SetLimitText(static_cast<int>(kNumberLength));
  SetDlgItemText(kSimEdit, simText_);
  UpdateConnectionControls(job_.connectionKind, job_.subMode, job_.connectionKind);

  // The check box is hidden without the host flag, but its check still follows production_.
  if (!settings || settings->GetHostFlag() == 0) Show(this, kProduction, false);
  CheckDlgButton(kProduction, production_ ? 1 : 0);
  UpdateAdvancedButton();
  SetupOptionList();
  FillOptionList();
  FillTimeOffsetCombo(timeOffset_);
  FillUtcOffsetCombo(Item<ui::ComboBox>(kZoneList), timeZone_);
  UpdateTimeControls();
  return true;
}

void CUploadDlg::ShowLocationTexts() {
  const auto text = [this](std::size_t i) { return texts_[i].value_or(""); };
  const CSystemSettings* settings = GetSystemSettings();
  if (settings && settings->IsFreeFormId()) {
    SetDlgItemText(7130, text(0));
    SetDlgItemText(7129, text(1));
    SetDlgItemText(7132, text(2));
    SetDlgItemText(7131, text(3));
  } else {
    SetDlgItemText(7130, text(0) + text(2));
    SetDlgItemText(7129, text(3));
  }
}

void CUploadDlg::UpdateAdvancedButton() {
  // Shown only when mode_ is nonzero and the connection is not text messages (kind 3).
  const bool shown = mode_ != 0 && job_.connectionKind != 3;
  Show(this, kAdvanced, shown);
  if (shown) SetDlgItemText(kAdvanced, WordText(advanced_ ? 885 : 886));
}

void CUploadDlg::OnAdvanced() {
  // Toggles between 0 and 1, then asks the rows again.
  advanced_ = advanced_ ? 0 : 1;
  UpdateAdvancedButton();
  FillOptionList();
}

void CUploadDlg::SetupOptionList() {
  auto* list = Item<ui::ListView>(kOptionList);
  if (!list) return;
  list->DeleteAllItems();
  while (list->GetColumnCount() > 0) list->DeleteColumn(0);
  // One column at 11/12 of the client width.
  list->InsertColumn(0, WordText(119), ui::LVCFMT_LEFT, list->GetClientRect().Width() * 11 / 12);
}

void CUploadDlg::FillOptionList() {
  auto* list = Item<ui::ListView>(kOptionList);
  if (!list) return;
  list->DeleteAllItems();
  list->SetExtendedStyle(list->GetExtendedStyle() | ui::LVS_EX_FULLROWSELECT | ui::LVS_EX_CHECKBOXES |
                         ui::LVS_EX_SUBITEMIMAGES);
  timeRow_ = simRow_ = -1;
  int position = 0;
  for (int index = 0;; ++index) {
    int text = -1, timeRow = 0, simRow = 0, locked = 0;
    // Rows are asked until GetOptionRow returns anything but 1. A row with text below 0 is
    // skipped, but the index still advances, so item data keeps the row's own index. For example,
    // if rows 0, 1 and 3 are shown and row 2 is not, the items get data 1, 2 and 4.
    if (GetOptionRow(index, text, timeRow, simRow, locked) != 1) break;
    if (text < 0) continue;
    const int at = list->InsertItem(position, WordText(text));
    // A negative value marks a locked row, which ReadSelection forces on.
    list->SetItemData(at, locked ? -(index + 1) : index + 1);
    // When several rows claim the time or SIM role, the last one wins.
    if (timeRow) timeRow_ = at;
    if (simRow) simRow_ = at;
    ++position;
  }
  // The old selection no longer matches the new rows.
  selection_.fill(0);
  Show(this, kOffsetLabel, timeRow_ >= 0);
  Show(this, kOffsetList, timeRow_ >= 0);
  // The zone controls also need a time-zone code other than kNoTimeZone.
  Show(this, kZoneLabel, timeRow_ >= 0 && timeZone_ != kNoTimeZone);
  Show(this, kZoneList, timeRow_ >= 0 && timeZone_ != kNoTimeZone);
  Show(this, kSimLabel, simRow_ >= 0);
  Show(this, kSimEdit, simRow_ >= 0);
}

bool CUploadDlg::RowChecked(int position) const {
  const auto* list = Item<ui::ListView>(kOptionList);
  return list && position >= 0 && list->GetCheck(position);
}

void CUploadDlg::UpdateTimeControls() {
  // The time and SIM controls are enabled only while their row is checked.
  const bool time = timeRow_ >= 0 && RowChecked(timeRow_);
  for (int id : {kOffsetLabel, kOffsetList, kZoneLabel, kZoneList}) Enable(this, id, time);
  const bool sim = simRow_ >= 0 && RowChecked(simRow_);
  for (int id : {kSimLabel, kSimEdit}) Enable(this, id, sim);
}

void CUploadDlg::FillTimeOffsetCombo(std::int64_t seconds) {
  ComboRef combo(this, kOffsetList);
  combo.Reset();
  // Integer division truncates toward zero; for example, -5400 s gives -1. An offset beyond 24
  // hours leaves no entry selected.
  const std::int64_t hours = seconds / 3600;
  for (int h = -kMaxHours; h <= kMaxHours; ++h) {
    std::string label;
    if (h == 0) {
      label = WordText(490);
    } else if (h == 1) {
      label = text::FormatChecked(WordText(491), 1);
    } else if (h == -1) {
      label = text::FormatChecked(WordText(492), 1);
    } else if (h > 1) {
      label = text::FormatChecked(WordText(493), h);
    } else {
      label = text::FormatChecked(WordText(494), -h);
    }
    // Each entry's item data is its hour, which OnOK reads back.
    combo.AddItem(label, h, h == hours);
  }
}

void CUploadDlg::UpdateConnectionControls(int kind, int subMode, int previousKind) {
  UpdateData(true);
  SetDlgItemText(kFirstLabel, WordText(1214));
  SetDlgItemText(kFirstNumber, text::FieldText(job_.number));
  Show(this, kFtpSite, false);
  for (int id : {kPortList, kBaudList, kBaudLabel, kPortLabel}) Enable(this, id, true);

  bool secondShown = true;
  // A text-message number in use takes precedence over the second number.
  if (smsNumberInUse_) {
    SetDlgItemText(kFirstLabel, WordText(1215));
    SetDlgItemText(kSecondLabel, WordText(1216));
    SetDlgItemText(kSecondNumber, text::FieldText(job_.smsNumber));
  } else if (secondNumberInUse_) {
    SetDlgItemText(kSecondLabel, WordText(477));
    SetDlgItemText(kSecondNumber, text::FieldText(job_.secondNumber));
  } else {
    SetDlgItemText(kSecondLabel, "");
    SetDlgItemText(kSecondNumber, "");
    secondShown = false;
  }
  Show(this, kSecondLabel, secondShown);
  Show(this, kSecondNumber, secondShown);

  bool firstLabel = false, firstField = false, second = false, line = true;
  // Kinds 0 and 5 enable the first number, and the second only with sub-mode 1 or 2. Kind 2
  // enables only the first. Kind 3 enables only the second and disables the line controls. Any
  // other kind leaves both numbers disabled.
  switch (kind) {
    case 0:
    case 5:
      firstLabel = firstField = true;
      second = subMode == 1 || subMode == 2;
      break;
    case 2:
      firstLabel = firstField = true;
      break;
    case 3:
      second = true;
      line = false;
      break;
    // The first field stays disabled and shows the command-folder port as "[row+1] text" when one
    // is found. Otherwise it shows the web address, or the FTP host when that is empty, and the
    // site button appears.
    case 6: {
      firstLabel = true;
      second = true;
      line = false;
      SetDlgItemText(kSecondLabel, WordText(1216));
      SetDlgItemText(kSecondNumber, text::FieldText(job_.smsNumber));
      SetDlgItemText(kFirstLabel, WordText(1332));
      std::string path;
      const int row = FindCommandFolderPort(path);
      if (row >= 0) {
        SetDlgItemText(kFirstNumber, text::Format("[%d] %s", row + 1, CommandFolderText(path).c_str()));
      } else {
        const std::string web(text::FieldText(job_.webAddress));
        SetDlgItemText(kFirstNumber, web.empty() ? std::string(text::FieldText(job_.ftpHost)) : web);
        Show(this, kFtpSite, true);
      }
      break;
    }
    default:
      break;
  }
  Enable(this, kFirstLabel, firstLabel);
  Enable(this, kFirstNumber, firstField);
  Enable(this, kSecondLabel, second);
  Enable(this, kSecondNumber, second);
  for (int id : {kPortList, kBaudList, kBaudLabel, kPortLabel}) Enable(this, id, line);

  // The baud combo is refilled for the new kind, and the index it returns becomes the job's.
  job_.baudIndex = static_cast<std::uint8_t>(
      FillBaudRateCombo(Item<ui::ComboBox>(kBaudList), 255, jobType_, job_.connectionKind, job_.subMode));
  CSystemSettings* settings = GetSystemSettings();
  if (settings) {
    const std::span<const std::uint8_t> block(settings->Bytes(), settings_pos::kBlockSize);
    // The port becomes the one last used for this kind, as kept in the settings block.
    job_.portIndex = GetLastPortForConnectionKind(block, job_.connectionKind);
  }
  job_.kind4Flag = job_.connectionKind == 4 ? 1 : 0;
  FillPortComboEx(Item<ui::ComboBox>(kPortList), nullptr, static_cast<int>(job_.portIndex), settings);

  // The list is rebuilt only when the change enters or leaves kind 3, since the advanced button
  // depends on it.
  if ((kind == 3) != (previousKind == 3)) {
    UpdateAdvancedButton();
    FillOptionList();
    UpdateTimeControls();
  }
}

void CUploadDlg::OnConnectionKindChanged() {
  const std::intptr_t method = ComboRef(this, kKindList).GetSelectedData();
  // Negative data means nothing is selected; the job is left as it is.
  if (method < 0) return;
  const int previous = job_.connectionKind;
  int kind = 0;
  int subMode = 0;
  SplitConnectionMethod(static_cast<int>(method), kind, subMode);
  job_.connectionKind = static_cast<std::uint8_t>(kind);
  job_.subMode = static_cast<std::uint8_t>(subMode);
  UpdateConnectionControls(kind, subMode, previous);
}

void CUploadDlg::OnBaudRateChanged() {
  const std::intptr_t baud = ComboRef(this, kBaudList).GetSelectedData();
  if (baud >= 0) job_.baudIndex = static_cast<std::uint8_t>(baud);
}

void CUploadDlg::OnPortChanged() {
  const std::intptr_t port = ComboRef(this, kPortList).GetSelectedData();
  if (port >= 0) job_.portIndex = static_cast<std::uint32_t>(port);
}

void CUploadDlg::OnNumberKillFocus(int id) {
  std::string typed = GetDlgItemText(id);
  if (IsValidPhoneNumber(typed)) {
    // A valid number goes to the first number, or to the text-message number when that is in use,
    // and otherwise to the second number. An invalid one leaves the job unchanged and shows an
    // error.
    char* field = id == kFirstNumber ? job_.number : smsNumberInUse_ ? job_.smsNumber : job_.secondNumber;
    text::CopyText(field, kNumberLength + 1, typed);
  } else {
    ShowErrorBox(this, WordText(578), typed);
  }
  SetDlgItemText(id, typed);
}

// The site list lives with the wizards' settings, above this dialog; until
// it can be read here, a chosen site changes nothing.
void CUploadDlg::SelectFtpSite() {
  const int chosen = OrlavineDLLDisplayFTPList(GetHostContext(), GetCallPermissions());
  if (chosen < 0) return;
}

void CUploadDlg::ReadSelection() {
  auto* list = Item<ui::ListView>(kOptionList);
  if (!list) return;
  // Locked rows are checked before reading, so their actions are always selected.
  for (int i = 0; i < list->GetItemCount(); ++i)
    if (list->GetItemData(i) < 0) list->SetCheck(i, true);
  selection_.fill(0);
  for (int i = 0; i < list->GetItemCount(); ++i) {
    const std::intptr_t data = list->GetItemData(i);
    // Item data maps back to the row index; indexes outside selection_ are ignored.
    const std::intptr_t index = (data < 0 ? -data : data) - 1;
    if (index >= 0 && index < kSelectionSize) selection_[static_cast<std::size_t>(index)] = list->GetCheck(i) ? 1 : 0;
  }
  production_ = IsDlgButtonChecked(kProduction) ? 1 : 0;
}

void CUploadDlg::OnOK() {
  UpdateData(true);
  CSystemSettings* settings = GetSystemSettings();
  // Without settings, or when the position is outside the block, the compared zone is kNoTimeZone.
  const std::uint8_t settingsZone = settings && kSettingsTimeZone < settings_pos::kBlockSize
                                        ? DefaultTimeZoneCode(settings->Bytes()[kSettingsTimeZone])
                                        : kNoTimeZone;
  // A chosen zone that differs from the settings' zone needs confirmation; Cancel leaves the
  // dialog open.
  if (timeZone_ != kNoTimeZone && timeZone_ != settingsZone) {
    const std::string question = WordText(1526) + "\n\n" + WordText(1527) + "  " + FormatUtcOffset(timeZone_) +
                                 "\n\n" + WordText(1528) + "  " + FormatUtcOffset(settingsZone) + "\n\n" +
                                 WordText(1529) + "\n\n" + WordText(1514);
    if (ui::MessageBox(this, question, WordText(1525), ui::MB_OKCANCEL | ui::MB_ICONWARNING) != ui::IDOK) return;
  }
  ReadSelection();
  bool any = false;
  for (std::int32_t chosen : selection_) any = any || chosen != 0;
  // At least one action must be checked.
  if (!any) {
    ShowErrorBox(this, WordText(1096));
    return;
  }
  // A refused port check keeps the dialog open.
  if (!ConfirmPortForConnectionKind(this, job_, SelectedText(Item<ui::ComboBox>(kKindList)),
                                    SelectedText(Item<ui::ComboBox>(kPortList))))
    return;
  TakePortModemRecord(job_);
  // The line speed picked here is the one the session opens the port at.
  job_.baudRate = static_cast<std::uint32_t>(BaudIndexToRate(job_.baudIndex));
  // The caller's job is written here, before the SIM check below, which can still keep the dialog
  // open.
  if (callerJob_) std::memcpy(callerJob_, &job_, sizeof job_);
  // No offset chosen gives no hours rather than the list's error value.
  const ui::ComboBox* offsets = Item<ui::ComboBox>(kOffsetList);
  timeOffset_ = offsets && offsets->GetCurSel() >= 0
                    ? static_cast<std::int32_t>(offsets->GetItemData(offsets->GetCurSel()))
                    : 0;
  // The zone changes only when an entry is selected.
  if (const std::intptr_t zone = ComboRef(this, kZoneList).GetSelectedData(); zone >= 0)
    timeZone_ = static_cast<std::uint8_t>(zone);
  // A checked SIM row needs a number. An empty or invalid number keeps the dialog open, though
  // simVoiceNumber_ has already taken the typed text.
  if (simRow_ >= 0 && RowChecked(simRow_)) {
    std::string typed = GetDlgItemText(kSimEdit);
    if (typed.empty()) {
      ShowErrorBox(this, WordText(578), typed);
      return;
    }
    const bool valid = IsValidPhoneNumber(typed);
    SetDlgItemText(kSimEdit, typed);
    simVoiceNumber_ = typed;
    if (!valid) {
      ShowErrorBox(this, WordText(578), typed);
      return;
    }
  }
  EndDialog(ui::IDOK);
}
