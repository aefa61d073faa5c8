/*
 * Edits the GPRS part of a settings image through a dialog page. OnInitDialog labels the controls,
 * caps the edit lengths and calls RefreshFromParameters. That call reads the image and the logger
 * session into members, fills the mode and kind combos, and shows or hides the destination, SMS
 * and network controls for the current data kind. Kind choices, typed or picked addresses, server
 * edits and the SMS number go into the image as they happen. The call mode, the battery option
 * byte on the session's third page and the network texts are written only in UpdateParameters.
 * showing_ is raised around every text change made by code so the EN_CHANGE handler ignores it,
 * and each change that affects calls ends in RebuildList.
 */
#include "params/logger_parameters_gprs_settings_dlg.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "common/word_text.h"
#include "params/gprs_call_list.h"
#include "params/model/block426_view.h"
#include "params/model/logger_session.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "resources/sheets426_templates.h"

namespace {

using Image = CommsSettingsImage;
namespace field = gprs::field;

// FillModeCombo indexes this array by the mode value itself, so it needs an entry at every index
// up to gprs::kModeDualAlarm.
constexpr int kModeTexts[] = {1287, 1288, 1289, 1428};
constexpr int kSelectText = 601;
constexpr int kServerSelectText = 1346;
constexpr int kEmailAddressText = 1277;
constexpr int kSmsNumberText = 1350;
constexpr int kBackupSmsText = 1426;
// Formatted with the call count first and the kCallsPerDayNotice limit second.
constexpr int kManyCallsText = 1323;
constexpr int kCallsCaptionText = 1322;
constexpr int kNoCallsText = 1386;
constexpr int kNoChannelText = 1246;

// The network group, hidden while the data go by SMS.
constexpr int kNetworkControls[] = {7195, 7196, 7198, 7199, 7201, 7203, 7205, 7197, 7200, 7202, 7204, 7206};
// The e-mail account group.
constexpr int kEmailControls[] = {7258, 7207, 7208, 7209, 7213};

// Page 3's byte for the option of box 7141.
constexpr std::size_t kBatteryOptionByte = 248;

// Per logger type code, the lowest firmware (major, minor) from which the dual-alarm mode is
// offered; a type not listed never gets it.
struct AlarmFirmware {
  int type, major, minor;
};
// Type 84 needs at least major 3, minor 55; the other six types need major 3, minor 20.
constexpr AlarmFirmware kAlarmFirmware[] = {{12, 3, 20}, {13, 3, 20}, {56, 3, 20}, {60, 3, 20},
                                            {65, 3, 20}, {68, 3, 20}, {84, 3, 55}};

// Runs inside the base-class initialiser, so the templates are registered before the page is built
// from the template id.
int RegisteredTemplate() {
  resources::RegisterSheets426Templates();
  return resources::kGprsSettingsPageTemplate;
}

// Matches by item data, not position, because FillModeCombo can skip modes; the last matching item
// wins, and with no match the combo is left with no selection (-1).
void SelectData(ui::ComboBox* combo, int data) {
  combo->SetCurSel(-1);
  for (int i = 0; i < combo->GetCount(); ++i)
    if (combo->GetItemData(i) == data) combo->SetCurSel(i);
}

}  // namespace

// Stores the pointers as given; the defaulted destructor frees none of them. Filling waits for
// OnInitDialog, since no control exists yet.
CLoggerParametersGPRSSettingsDlg::CLoggerParametersGPRSSettingsDlg(ui::ImageList* hostImages, CommsSettingsImage* image,
                                                                   int gprsLevel, ui::Window* parent,
                                                                   CLoggerSession* session)
    : CLoggerParametersPage(RegisteredTemplate(), parent),
      images_(hostImages),
      image_(image),
      gprsLevel_(gprsLevel),
      session_(session) {}

CLoggerParametersGPRSSettingsDlg::~CLoggerParametersGPRSSettingsDlg() = default;

// Binds the combos and list to their member pointers and moves the e-mail and network texts
// between the edits and members. Every caller of UpdateData raises showing_ around it, so change
// notices it causes are not taken as typing.
void CLoggerParametersGPRSSettingsDlg::DoDataExchange(ui::DataExchange& dx) {
  dx.Control(kModeCombo, modeCombo_);
  dx.Control(kDataKind, dataKinds_);
  dx.Control(kAlarmKind, alarmKinds_);
  dx.Control(kCallList, list_);
  dx.Text(kEmail1, email1_);
  dx.Text(kEmail2, email2_);
  dx.Text(kNetworkName, network_.networkName);
  dx.Text(kGprsUser, network_.gprsUser);
  dx.Text(kGprsPassword, network_.gprsPassword);
  dx.Text(kApn, network_.apn);
  dx.Text(kSmtpServer, network_.smtpServer);
  dx.Text(kEmailUser, network_.emailUser);
  dx.Text(kEmailPassword, network_.emailPassword);
}

// Read straight from the image, so it reflects a combo choice only after OnKindChosen has written
// the byte.
int CLoggerParametersGPRSSettingsDlg::DataKind() const { return image_->bytes[Image::kDataDestination]; }

void CLoggerParametersGPRSSettingsDlg::Show(int id, bool visible) {
  if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(visible ? ui::SW_SHOW : ui::SW_HIDE);
}

// Restores the earlier showing_ rather than clearing it, so it can be called inside another
// guarded section.
void CLoggerParametersGPRSSettingsDlg::ShowEdit(int id, const std::string& value) {
  const bool was = std::exchange(showing_, true);
  SetDlgItemText(id, value);
  showing_ = was;
}

// showing_ stays raised through the base OnInitDialog, the texts and the limits, so change notices
// during setup are ignored. It drops just before RefreshFromParameters, which guards its own text
// updates.
bool CLoggerParametersGPRSSettingsDlg::OnInitDialog() {
  showing_ = true;
  CLoggerParametersPage::OnInitDialog();
  SetTexts();
  const std::uint8_t offered = image_->bytes[Image::kOfferedDestinations];
  // The e-mail account group shows only for GPRS levels 2 to 5, and only when the offered byte is
  // 0 or has bit 0 set. For example, offered 5 shows it and offered 6 hides it.
  const bool emailAccount = gprsLevel_ >= 2 && gprsLevel_ <= 5 && (offered == 0 || (offered & 1u));
  for (int id : kEmailControls) Show(id, emailAccount);
  if (modeCombo_) modeCombo_->SetImageList(images_);
  // Fixed image fields keep one byte beyond the text, so their edits are limited to size minus
  // one; the e-mail edits use gprs::kEmailLength as is.
  const std::pair<int, int> limits[] = {
      {kEmail1, static_cast<int>(gprs::kEmailLength)}, {kEmail2, static_cast<int>(gprs::kEmailLength)},
      {kSmsNumber, static_cast<int>(field::kSmsNumberSize - 1)}, {kNetworkName, static_cast<int>(field::kNetworkTextSize - 1)},
      {kGprsUser, static_cast<int>(field::kNetworkTextSize - 1)}, {kGprsPassword, static_cast<int>(field::kNetworkTextSize - 1)},
      {kApn, static_cast<int>(field::kNetworkTextSize - 1)}, {kSmtpServer, static_cast<int>(field::kNetworkTextSize - 1)},
      {kEmailUser, static_cast<int>(field::kNetworkTextSize - 1)}, {kEmailPassword, static_cast<int>(field::kNetworkTextSize - 1)}};
  for (const auto& [id, limit] : limits)
    if (auto* edit = Item<ui::Edit>(id)) edit->SetLimitText(limit);
  showing_ = false;
  RefreshFromParameters();

  // Handlers are mapped only after the first refresh, so notices raised while it fills the
  // controls reach no handler.
  MapCommand(kModeCombo, ui::CBN_SELCHANGE, [this] { OnModeChosen(); });
  // Both kind combos share one handler, which writes the chosen item data into that combo's own
  // image byte.
  MapCommand(kDataKind, ui::CBN_SELCHANGE, [this] { OnKindChosen(dataKinds_, Image::kDataDestination); });
  MapCommand(kAlarmKind, ui::CBN_SELCHANGE, [this] { OnKindChosen(alarmKinds_, Image::kAlarmDestination); });
  MapNotify(kCallList, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t&) { OnListDblClk(); });
  MapCommand(kEmail1, ui::EN_CHANGE, [this] { OnEmailEdited(1); });
  MapCommand(kEmail2, ui::EN_CHANGE, [this] { OnEmailEdited(2); });
  MapCommand(kSmsNumber, ui::EN_KILLFOCUS, [this] { OnSmsKillFocus(); });
  MapClicked(kNetworkSelect, [this] { OnNetworkSelect(); });
  MapClicked(kSelect1, [this] { OnDestinationSelect(1); });
  MapClicked(kSelect2, [this] { OnDestinationSelect(2); });
  return true;
}

void CLoggerParametersGPRSSettingsDlg::SetTexts() {
  const std::pair<int, int> texts[] = {{kModeLabel, 1276}, {kNetworkGroup, 1278}, {7196, 1279}, {kNetworkSelect, 601},
                                       {7199, 1280},       {7207, 1280},          {7201, 1281}, {7209, 1281},
                                       {7203, 1282},       {7205, 1283},          {kEmailGroup, 1286},
                                       {kDataLabel, 1344}, {kAlarmLabel, 1345},   {kSmsLabel, 1426}};
  // Some ids share a text number, such as 7199 with 7207 and 7201 with 7209.
  for (const auto& [id, number] : texts) SetDlgItemText(id, WordText(number));
  SetDlgItemText(kBatteryOption, WordText(1512) + " " + WordText(1513));
}

// Does nothing before the window exists or without an image. The order matters: LoadFromImage sets
// mode_ and the allowed flags that FillModeCombo reads.
void CLoggerParametersGPRSSettingsDlg::RefreshFromParameters() {
  if (!IsWindow() || !image_) return;
  LoadFromImage();
  FillKindCombos();
  FillModeCombo();
  ShowDestinations();
}

void CLoggerParametersGPRSSettingsDlg::LoadFromImage() {
  // The call mode can also draw on the session's first page; with no session or no page, null is
  // passed.
  const CLoggerSession::Page* page1 = session_ ? session_->GetPage(0) : nullptr;
  mode_ = gprs::LoadCallMode(*image_, page1 ? page1->data() : nullptr);

  // These defaults hold without a valid session: no dual-alarm mode, but dual mode and the second
  // destination are allowed.
  alarmModeAllowed_ = false;
  dualModeAllowed_ = true;
  secondDestination_ = true;
  if (session_ && session_->IsValid()) {
    const int type = session_->GetTypeCode();
    // The logger type is looked up by AlarmFirmware::type; the firmware digits are read at
    // block426::kFirmwareDigits within the session's block area.
    const auto* rule = std::ranges::find(kAlarmFirmware, type, &AlarmFirmware::type);
    if (rule != std::end(kAlarmFirmware))
      alarmModeAllowed_ =
          gprs::FirmwareAtLeast(session_->BlockArea() + block426::kFirmwareDigits, rule->major, rule->minor);
    // Types 14 and 15 lose dual mode and the second destination whatever their firmware.
    if (type == 14 || type == 15) dualModeAllowed_ = secondDestination_ = false;
  }

  // The box is cleared first, so a byte other than 1 leaves it unchecked; with no third page it is
  // hidden as well.
  CheckDlgButton(kBatteryOption, ui::BST_UNCHECKED);
  const CLoggerSession::Page* page3 = session_ ? session_->GetPage(2) : nullptr;
  if (!page3)
    Show(kBatteryOption, false);
  else if ((*page3)[kBatteryOptionByte] == 1)
    CheckDlgButton(kBatteryOption, ui::BST_CHECKED);

  // Fills network_, which ShowDestinations later pushes into the edits through UpdateData(false).
  LoadNetworkTexts(*image_, network_);
}

void CLoggerParametersGPRSSettingsDlg::FillModeCombo() {
  if (!modeCombo_) return;
  modeCombo_->ResetContent();
  // Modes are added in numeric order, each carrying its mode as item data. Dual is skipped unless
  // dualModeAllowed_, and dual-alarm unless alarmModeAllowed_; if mode_ was skipped, SelectData
  // leaves the combo blank.
  for (int mode = gprs::kModeCallTimes; mode <= gprs::kModeDualAlarm; ++mode) {
    if (mode == gprs::kModeDual && !dualModeAllowed_) continue;
    if (mode == gprs::kModeDualAlarm && !alarmModeAllowed_) continue;
    modeCombo_->InsertItem(-1, WordText(kModeTexts[mode]), -1, -1, mode);
  }
  SelectData(modeCombo_, mode_);
}

void CLoggerParametersGPRSSettingsDlg::FillKindCombos() {
  const std::uint8_t offered = image_->bytes[Image::kOfferedDestinations];
  if (dataKinds_) {
    dataKinds_->ResetContent();
    for (const gprs::KindItem& item : gprs::DataKindItems(offered, gprsLevel_))
      dataKinds_->InsertItem(-1, WordText(item.text), -1, -1, item.kind);
    // Selection is by the stored kind value, so a stored kind absent from the list leaves the
    // combo blank.
    SelectData(dataKinds_, DataKind());
  }
  // The alarm combo and its label are hidden as a pair, but the combo is still filled and selected
  // from the image.
  const bool hidden = gprs::AlarmKindHidden(offered, gprsLevel_);
  Show(kAlarmKind, !hidden);
  Show(kAlarmLabel, !hidden);
  if (alarmKinds_) {
    alarmKinds_->ResetContent();
    for (const gprs::KindItem& item : gprs::AlarmKindItems(offered, gprsLevel_))
      alarmKinds_->InsertItem(-1, WordText(item.text), -1, -1, item.kind);
    SelectData(alarmKinds_, image_->bytes[Image::kAlarmDestination]);
  }
}

void CLoggerParametersGPRSSettingsDlg::ShowDestinations() {
  const int kind = DataKind();
  // Kind 0 hides both destination rows and their select buttons.
  for (int id : {kSelect1, kSelect2, kEmail1, kEmail2, kDestinationLabel1, kDestinationLabel2}) Show(id, kind != 0);
  const auto enable = [this](int id, bool on) {
    if (ui::Window* w = GetDlgItem(id)) w->EnableWindow(on);
  };
  // For server kinds, each slot shows a server text built from the image with its edit disabled,
  // so changes go only through the select buttons. Labels read like "[1] UDP:".
  if (gprs::UsesServers(kind)) {
    // Every server kind other than kKindUdp is labelled FTP.
    const char* name = kind == gprs::kKindUdp ? "UDP" : "FTP";
    for (int slot = 1; slot <= 2; ++slot) {
      SetDlgItemText(slot == 1 ? kSelect1 : kSelect2, WordText(kServerSelectText));
      SetDlgItemText(slot == 1 ? kDestinationLabel1 : kDestinationLabel2, text::Format("[%d] %s:", slot, name));
      (slot == 1 ? email1_ : email2_) = gprs::ServerText(*image_, kind, slot);
      enable(slot == 1 ? kEmail1 : kEmail2, false);
    }
  } else if (kind != gprs::kKindSms) {
    for (int slot = 1; slot <= 2; ++slot) {
      SetDlgItemText(slot == 1 ? kSelect1 : kSelect2, WordText(kSelectText));
      SetDlgItemText(slot == 1 ? kDestinationLabel1 : kDestinationLabel2,
                     text::FormatChecked(WordText(kEmailAddressText), slot));
      (slot == 1 ? email1_ : email2_) = gprs::GetText(*image_, gprs::EmailOffset(slot), field::kEmailSize);
      enable(slot == 1 ? kEmail1 : kEmail2, true);
    }
  }

  const bool sms = kind == gprs::kKindSms;
  // The range is by value, so it depends on the order of the kind constants; kKindUdp itself
  // counts as a backup kind.
  const bool backup = kind >= gprs::kKindFtpSmsBackup && kind <= gprs::kKindUdp;
  SetDlgItemText(kSmsLabel, WordText(sms ? kSmsNumberText : kBackupSmsText));
  Show(kSmsLabel, sms || backup);
  Show(kSmsNumber, sms || backup);
  // The SMS number is loaded even when its edit is hidden.
  ShowEdit(kSmsNumber, gprs::GetText(*image_, field::kSmsNumber, field::kSmsNumberSize));
  // Only plain SMS hides the network group.
  for (int id : kNetworkControls) Show(id, !sms);

  // Pushes email1_, email2_ and network_ into the edits under guard; the list is rebuilt last,
  // from the image as just shown.
  const bool was = std::exchange(showing_, true);
  UpdateData(false);
  showing_ = was;
  RebuildList();
}

void CLoggerParametersGPRSSettingsDlg::RebuildList() {
  // Every change to the mode, addresses, servers or rows ends here; secondDestination_ is passed
  // through as set by LoadFromImage.
  gprs::FillCallList(list_, *image_, mode_, secondDestination_, images_, gprs::CallListPage::kSheet);
}

// Changes only mode_ and the list; the image gets the mode in UpdateParameters.
void CLoggerParametersGPRSSettingsDlg::OnModeChosen() {
  const int item = modeCombo_ ? modeCombo_->GetCurSel() : -1;
  if (item < 0) return;
  mode_ = static_cast<int>(modeCombo_->GetItemData(item));
  RebuildList();
}

// The edits are read into members first because ShowDestinations writes the members back into the
// edits, which would otherwise drop typed network texts.
void CLoggerParametersGPRSSettingsDlg::OnKindChosen(ui::ComboBox* combo, std::size_t offset) {
  const int item = combo ? combo->GetCurSel() : -1;
  if (item < 0) return;
  const bool was = std::exchange(showing_, true);
  UpdateData(true);
  showing_ = was;
  image_->bytes[offset] = static_cast<std::uint8_t>(combo->GetItemData(item));
  ShowDestinations();
}

// Ignores changes made by code. Otherwise StoreEmail writes the typed text into the image and
// returns what was kept; if 10 characters are typed and 8 kept, the edit is reset to those 8.
void CLoggerParametersGPRSSettingsDlg::OnEmailEdited(int slot) {
  if (showing_) return;
  const int id = slot == 1 ? kEmail1 : kEmail2;
  const std::string typed = GetDlgItemText(id);
  const std::string stored = gprs::StoreEmail(*image_, slot, typed);
  (slot == 1 ? email1_ : email2_) = stored;
  if (stored.size() < typed.size()) ShowEdit(id, stored);
  RebuildList();
}

// The SMS number reaches the image when its edit loses focus, not on each keystroke.
void CLoggerParametersGPRSSettingsDlg::OnSmsKillFocus() { gprs::StoreSmsNumber(*image_, GetDlgItemText(kSmsNumber)); }

// Each row carries its row number as item data; the list is rebuilt only if the row editor returns
// IDOK.
void CLoggerParametersGPRSSettingsDlg::OnListDblClk() {
  const int item = list_ ? list_->GetFirstSelected() : -1;
  if (item < 0) return;
  const int row = static_cast<int>(list_->GetItemData(item));
  if (gprs::EditCallRow(*image_, mode_, row, this) == ui::IDOK) RebuildList();
}

// Typed network texts are read into network_ first so the selection dialog starts from them. When
// it returns false, nothing is written back, and the image gets network_ only in UpdateParameters.
void CLoggerParametersGPRSSettingsDlg::OnNetworkSelect() {
  const bool was = std::exchange(showing_, true);
  UpdateData(true);
  showing_ = was;
  if (!SelectGprsNetwork(gprsLevel_, network_, this)) return;
  showing_ = true;
  UpdateData(false);
  showing_ = was;
}

// For server kinds the server editor changes the image and the slot shows its new text. Otherwise
// the picked phone-book text goes into the edit, and OnEmailEdited stores it as if typed; this
// works because ShowEdit has already restored showing_.
void CLoggerParametersGPRSSettingsDlg::OnDestinationSelect(int slot) {
  const int kind = DataKind();
  const int id = slot == 1 ? kEmail1 : kEmail2;
  if (gprs::UsesServers(kind)) {
    if (!gprs::EditServer(*image_, kind, slot, this)) return;
    (slot == 1 ? email1_ : email2_) = gprs::ServerText(*image_, kind, slot);
    ShowEdit(id, gprs::ServerText(*image_, kind, slot));
    RebuildList();
    return;
  }
  std::string address;
  if (!gprs::PickPhoneBookText(address)) return;
  ShowEdit(id, address);
  OnEmailEdited(slot);
}

// Calls a day are multiplied by the channel count: 4 calls on 3 channels gives 12 and no notice,
// while 5 on 3 gives 15 and the many-calls box. Zero calls warns, adding the no-channel text when
// the count is 0 or less.
void CLoggerParametersGPRSSettingsDlg::ShowCallNotice() {
  const int channels = GetCallChannelCount();
  const int calls = gprs::CountCallsPerDay(*image_, mode_) * channels;
  if (calls > kCallsPerDayNotice) {
    ui::MessageBox(this, text::FormatChecked(WordText(kManyCallsText), calls, kCallsPerDayNotice),
                   WordText(kCallsCaptionText), ui::MB_OK);
  } else if (calls == 0) {
    std::string message = WordText(kNoCallsText);
    if (channels <= 0) message += "\n\n" + WordText(kNoChannelText);
    ui::MessageBox(this, message, WordText(kCallsCaptionText), ui::MB_OK | ui::MB_ICONWARNING);
  }
}

// A check pass, a closed window or a missing image accepts without touching anything. Otherwise
// the edits are read, the notice is shown and the remaining values are written.
int CLoggerParametersGPRSSettingsDlg::UpdateParameters(int checkOnly) {
  if (checkOnly || !IsWindow() || !image_) return 1;
  const bool was = std::exchange(showing_, true);
  UpdateData(true);
  showing_ = was;
  ShowCallNotice();
  if (CLoggerSession::Page* page3 = session_ ? session_->GetPage(2) : nullptr)
    (*page3)[kBatteryOptionByte] = IsDlgButtonChecked(kBatteryOption) == ui::BST_CHECKED ? 1 : 255;
  gprs::StoreCallMode(*image_, mode_);
  // Records in the image whether dual-alarm was allowed for this logger.
  image_->bytes[Image::kDualAlarmOffered] = alarmModeAllowed_ ? 1 : 0;
  StoreNetworkTexts(network_, *image_);
  return 1;
}
