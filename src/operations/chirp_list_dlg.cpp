/*
 * Lists the radio loggers heard through the transceiver and lets the user pick one. OnInitDialog
 * sets up five columns, loads the stored locations and starts a listening session whose script is
 * an optional version request, the relay command and a raw listen. Each status report then updates
 * the rows showing the same last eight radio-id digits, or adds a row named after a matching
 * stored location. A timer drops rows not heard lately and restarts listening when the link has
 * gone silent with an empty list. The transceiver's firmware reply and the picked logger's
 * firmware both go through CheckFirmware, which compares the running version with update files and
 * may run the loader.
 */
#include "operations/chirp_list_dlg.h"

#include <string_view>

#include "common/connection_job.h"
#include "common/system_settings.h"
#include "common/upd_file_header.h"
#include "common/word_text.h"
#include "comms_dialogs/firmware_check.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "resources/radio_templates.h"

namespace {

namespace files = platform::files;

constexpr char kRadioIdTemplate[] = "582030000000000";
constexpr std::size_t kShownDigits = 8;
constexpr int kDigitCount = 15;

constexpr int kHeadKey = 457;
constexpr int kHeadName = 220;
constexpr int kHeadRadioId = 1214;
constexpr int kHeadSignal = 1114;
constexpr char kHeadFirmware[] = "FW";

constexpr int kTextCancel = 519;
constexpr int kTextOk = 0;
constexpr int kTextCurrentVersion = 1500;
constexpr int kTextNewVersion = 1501;
constexpr int kTextUpdateLine1 = 1497;
constexpr int kTextUpdateLine2 = 1498;
constexpr int kTextUpdateLine3 = 1393;
constexpr int kTextUpdateAsk = 1499;
constexpr int kTextUpdateSure = 1484;
constexpr int kTextNoFiles1 = 1399;
constexpr int kTextNoFiles2 = 1400;
constexpr int kTextOlderLine2 = 1402;
constexpr int kCaptionLoader = 1394;

// Compared major first, then minor, through the defaulted comparison, so v2.00 is above v1.99.
struct Version {
  int major = 0;
  int minor = 0;
  auto operator<=>(const Version&) const = default;
};

// One line of the update question: the text, then for example "v03.07" for major 3, minor 7.
std::string VersionLine(int textNumber, Version v) {
  return text::Format("%s v%02d.%02d", WordText(textNumber).c_str(), v.major, v.minor);
}

}  // namespace

// What differs between the transceiver's firmware and a logger's.
struct CChirpListDlg::FirmwareTarget {
  // An update file fits the target only when both its device code and its variant equal these.
  std::uint8_t deviceCode;
  std::uint8_t deviceVariant;
  int caption;
  int forcedLastLine;
  int olderText;
  int olderCaption;  // 0: no caption
  // Only a logger target gets the -S serial argument on the loader call.
  bool logger;
};

namespace {
constexpr int kCaptionLoggerFirmware = 1390;
const std::uint8_t kLoggerDevice = 15;
}  // namespace

CChirpListDlg::CChirpListDlg(const ConnectionJob* job, CLoggerSession* session, ui::Window* parent)
    : CChirpSessionDlg(resources::ChirpListTemplate(), job, parent), session_(session) {}

// Writes the decimal serial over the template's last digits. For example, serial 1234567 has 7
// digits, which replace the last 7 of the 15, giving 582030001234567.
std::string CChirpListDlg::RadioId(std::uint32_t serial) {
  std::string id = kRadioIdTemplate;
  const std::string digits = text::Format("%lu", static_cast<unsigned long>(serial));
  if (digits.size() >= id.size()) return digits.substr(digits.size() - id.size());
  id.replace(id.size() - digits.size(), digits.size(), digits);
  return id;
}

bool CChirpListDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // Action codes 1 and 6 pick their own caption and share another info text; any other code, or no
  // job, keeps the default pair.
  const std::uint32_t action = job_ ? job_->actionCode : 0;
  int caption = 1479;
  int info = 1480;
  if (action == 1 || action == 6) {
    caption = action == 1 ? 1087 : 1109;
    info = 1509;
  }
  SetWindowText(WordText(caption));
  SetDlgItemText(kInfo, WordText(info));
  SetDlgItemText(ui::IDCANCEL, WordText(kTextCancel));
  SetDlgItemText(ui::IDOK, WordText(kTextOk));
  CreateLink();
  if (auto* list = Item<ui::ListView>(kList)) {
    list->SetExtendedStyle(list->GetExtendedStyle() | ui::LVS_EX_FULLROWSELECT);
    // Column widths are counted in twelfths of the list's width: key 2, name 4, radio id 3.5,
    // signal and firmware 1.4 each.
    const int w = list->GetClientRect().Width() / 12;
    list->InsertColumn(0, WordText(kHeadKey), ui::LVCFMT_LEFT, 2 * w);
    list->InsertColumn(1, WordText(kHeadName), ui::LVCFMT_LEFT, 4 * w);
    list->InsertColumn(2, WordText(kHeadRadioId), ui::LVCFMT_LEFT, static_cast<int>(3.5 * w));
    list->InsertColumn(3, WordText(kHeadSignal), ui::LVCFMT_LEFT, static_cast<int>(1.4 * w));
    list->InsertColumn(4, kHeadFirmware, ui::LVCFMT_LEFT, static_cast<int>(1.4 * w));
  }
  if (const CSystemSettings* settings = GetSystemSettings()) {
    bool damaged = false;
    locations_ = ListLocations(settings->GetDataFolder(), CurrentStoreEnvironment(), &damaged);
    // Loggers heard would show without their locations, as if none were stored.
    if (damaged) ShowUnreadableLocations(this, settings->GetDataFolder());
  }
  // OK stays disabled until a click selects a row; a double-click takes the row at once through
  // OnOkClicked.
  if (ui::Window* ok = GetDlgItem(ui::IDOK)) ok->EnableWindow(false);
  MapNotify(kList, ui::NM_CLICK, [this](const ui::Notify&, std::intptr_t&) { UpdateOkButton(); });
  MapNotify(kList, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t&) { OnOkClicked(); });
  // The timer drives both row ageing and the silence restart; the first session also asks the
  // transceiver for its firmware.
  SetTimer(kTimerId, kTimerMs);
  StartListening(true);
  return true;
}

void CChirpListDlg::StartListening(bool withVersionRequest) {
  withVersion_ = withVersionRequest;
  StartSession();
}

// Writes step codes from index on, dropping any past the script's end, and returns the next free
// index. From 0 this gives 3 with the version request (kVersion, kRelay, kListen) and 2 without
// it.
int CChirpListDlg::AddProtocolSteps(int index, int withVersionRequest) {
  auto put = [&](std::int32_t code) {
    if (index >= 0 && index < kScriptLength) script_[static_cast<std::size_t>(index++)] = code;
  };
  if (withVersionRequest == 1) put(kVersion);
  put(kRelay);
  put(kListen);
  return index;
}

// The version and relay commands run the script on at once. The listen step only starts a raw
// receive, so the script waits there while reports arrive through OnReport.
int CChirpListDlg::BeforeStep() {
  switch (CurrentCode()) {
    case kVersion:
      link_->SendCommandB();
      RunScript();
      break;
    case kRelay:
      link_->SendCommandR();
      RunScript();
      break;
    case kListen:
      link_->ReceiveRaw(-1);
      break;
    default:
      break;
  }
  return 0;
}

int CChirpListDlg::OnReport(const RadioStatusReport& report) {
  OnChirpReport(report);
  return 0;
}

// Returns 1 whatever the check gives.
int CChirpListDlg::OnTransceiverFirmware(int major, int minor) {
  CheckTransceiverFirmware(major, minor);
  return 1;
}

void CChirpListDlg::OnChirpReport(const RadioStatusReport& report) {
  auto* list = Item<ui::ListView>(kList);
  if (!list) return;
  const std::string id = RadioId(report.radioSerial);
  // Rows are matched by the last eight digits alone, so every row showing the same eight digits is
  // refreshed.
  const std::string shown = id.substr(id.size() - kShownDigits);
  const std::string signal = text::Format("%d%%", report.signalPercent);
  const std::string firmware =
      report.firmwarePresent ? text::Format("%02d.%02d", report.firmwareMajor, report.firmwareMinor) : std::string();
  // Each row's item data holds the time it was last heard; OnTimer reads it to age rows out.
  const auto now = static_cast<std::intptr_t>(platform::clock::NowUtc());
  bool matched = false;
  for (int i = 0; i < list->GetItemCount(); ++i) {
    if (list->GetItemText(i, 2) != shown) continue;
    list->SetItemData(i, now);
    list->SetItemText(i, 3, signal);
    list->SetItemText(i, 4, firmware);
    matched = true;
  }
  if (matched) return;
  std::string key;
  std::string name;
  // A new row takes the key and name of the first stored location that MatchNumberTails accepts
  // for the id against its data and mobile numbers. With no match, both cells stay empty.
  for (const LocationListEntry& location : locations_) {
    bool flags[4] = {};
    if (!MatchNumberTails(kDigitCount, id, id, location.dataNumber, location.mobileNumber, flags)) continue;
    key = location.key;
    name = location.name;
    break;
  }
  const int row = list->InsertItem(list->GetItemCount(), key);
  list->SetItemText(row, 1, name);
  list->SetItemText(row, 2, shown);
  list->SetItemText(row, 3, signal);
  list->SetItemText(row, 4, firmware);
  list->SetItemData(row, now);
}

void CChirpListDlg::OnTimer(std::uintptr_t id) {
  if (id != kTimerId) {
    CChirpSessionDlg::OnTimer(id);
    return;
  }
  auto* list = Item<ui::ListView>(kList);
  if (!list) return;
  // A row last heard at or before now minus kRowLifeSeconds is deleted. Walking from the end keeps
  // the indexes of rows not yet visited valid after each delete.
  const std::int64_t limit = platform::clock::NowUtc() - kRowLifeSeconds;
  bool removed = false;
  for (int i = list->GetItemCount() - 1; i >= 0; --i) {
    if (list->GetItemData(i) > limit) continue;
    list->DeleteItem(i);
    removed = true;
  }
  if (removed) UpdateOkButton();
  // The port is closed and listening restarts with a version request only when nothing was heard
  // within the silence time, no row is left and no error is pending.
  if (link_ && !link_->HeardWithin(kSilenceSeconds) && list->GetItemCount() == 0 && firstError_ == 0) {
    link_->ResetTransaction();
    link_->ClosePort();
    StartListening(true);
  }
}

void CChirpListDlg::UpdateOkButton() {
  const auto* list = Item<ui::ListView>(kList);
  if (ui::Window* ok = GetDlgItem(ui::IDOK)) ok->EnableWindow(list && list->GetFirstSelected() >= 0);
}

void CChirpListDlg::OnOK() {
  OnOkClicked();
}

void CChirpListDlg::OnOkClicked() {
  const auto* list = Item<ui::ListView>(kList);
  const int row = list ? list->GetFirstSelected() : -1;
  if (row < 0) return;
  const std::string shown = list->GetItemText(row, 2);
  if (shown.size() != kShownDigits) return;
  // All eight digits: a radio address of 10,000,000 or more has them all.
  long long serial = 0;
  // The serial is read back from the shown digits, so it equals the logger's serial only for
  // serials below 100,000,000.
  if (!text::ParseInt(shown, serial) || serial < 0) return;
  selectedSerial_ = static_cast<std::uint32_t>(serial);
  selectedMajor_ = 0;
  selectedMinor_ = 0;
  // Firmware is shown as "MM.mm" and split at the dot. An empty cell, from a report without
  // firmware, skips the logger check and leaves the version at 0.0.
  const std::string firmware = list->GetItemText(row, 4);
  const std::size_t dot = firmware.find('.');
  if (dot != std::string::npos) {
    long long major = 0;
    long long minor = 0;
    if (text::ParseInt(firmware.substr(0, dot), major) && text::ParseInt(firmware.substr(dot + 1), minor)) {
      selectedMajor_ = static_cast<int>(major);
      selectedMinor_ = static_cast<int>(minor);
      // The check may run the loader or post a close, but the dialog still ends with OK below.
      CheckLoggerFirmware(selectedMajor_, selectedMinor_, selectedSerial_);
    }
  }
  // Marks the session stopped and closes the port before the dialog ends with OK.
  running_ = false;
  if (link_) {
    link_->ResetTransaction();
    link_->ClosePort();
  }
  EndDialog(ui::IDOK);
}

void CChirpListDlg::OnCancel() {
  CancelSession();
}

int CChirpListDlg::CheckLoggerFirmware(int major, int minor, std::uint32_t serial) {
  // The logger target: update files of device code 15, variant 2, with no caption on the
  // older-files message and a serial argument for the loader.
  static const FirmwareTarget kLogger{kLoggerDevice, 2, kCaptionLoggerFirmware, 1398, 1401, 0, true};
  return CheckFirmware(kLogger, major, minor, serial);
}

int CChirpListDlg::CheckTransceiverFirmware(int major, int minor) {
  // The transceiver target: device 14, variant 1, with a caption on the older-files message and no
  // serial argument.
  static const FirmwareTarget kTransceiver{14, 1, 1476, 1485, 1486, kCaptionLoader, false};
  return CheckFirmware(kTransceiver, major, minor, 0);
}

// Returns 0 when the update folder is missing, no file fits the target, every fitting file is
// older than the running version, or the loader fails or exits nonzero. Returns 1 when the version
// is current, the user declines or cancels, or the loader exits with 0.
int CChirpListDlg::CheckFirmware(const FirmwareTarget& target, int major, int minor, std::uint32_t serial) {
  if (!files::IsDirectory(kUpdateFolder)) return 0;
  const Version current{major, minor};
  Version forced;
  Version best = current;
  std::string bestPath;
  bool accepted = false;
  bool upToDate = false;
  for (const std::string& name : FindUpdateFiles()) {
    const std::string path = files::JoinPath(kUpdateFolder, name);
    UpdFileHeader header;
    // Files whose header read does not return 1 are skipped.
    if (header.ReadFromFile(path) != 1) continue;
    if (header.deviceCode != target.deviceCode || header.deviceVariant != target.deviceVariant) continue;
    const Version version{header.versionMajor, header.versionMinor};
    accepted = true;
    // A file with "forceupdate" in its name, in any case, raises the forced version; running below
    // it makes the update mandatory.
    if (text::ToLower(name).find("forceupdate") != std::string::npos && version > forced) forced = version;
    // best starts at the running version, so only a strictly newer file gives a path. For example,
    // running 2.05 with files 2.05 and 2.07 picks 2.07.
    if (version > best) {
      best = version;
      bestPath = path;
    }
    // Any fitting file at or above the running version marks the logger or transceiver as up to
    // date.
    if (version >= current) upToDate = true;
  }
  const std::string caption = WordText(target.caption);
  // With nothing newer, the user is told when no file fits at all or when all are older; otherwise
  // there is nothing to offer.
  if (bestPath.empty()) {
    if (!accepted) {
      ui::MessageBox(this, WordText(kTextNoFiles1) + "\n\n" + WordText(kTextNoFiles2), WordText(kCaptionLoader),
                     ui::MB_OK | ui::MB_ICONINFORMATION);
      return 0;
    }
    if (!upToDate) {
      ui::MessageBox(this, WordText(target.olderText) + "\n\n" + WordText(kTextOlderLine2),
                     target.olderCaption ? WordText(target.olderCaption) : std::string(),
                     ui::MB_OK | ui::MB_ICONINFORMATION);
      return 0;
    }
    return 1;
  }
  const bool mustUpdate = current < forced;
  const std::string question = VersionLine(kTextCurrentVersion, current) + "\n" +
                               VersionLine(kTextNewVersion, best) + "\n\n" + WordText(kTextUpdateLine1) + "\n" +
                               WordText(kTextUpdateLine2) + "\n\n" + WordText(kTextUpdateLine3) + "\n\n" +
                               WordText(mustUpdate ? target.forcedLastLine : kTextUpdateAsk);
  int answer = ui::MessageBox(this, question, caption,
                              mustUpdate ? ui::MB_OKCANCEL | ui::MB_ICONWARNING : ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
  // A forced update offers only OK or Cancel, and any answer but OK becomes Cancel, which closes
  // the dialog.
  if (mustUpdate && answer != ui::IDOK) answer = ui::IDCANCEL;
  // No skips the update and keeps the session. Yes, or OK, asks once more before the loader runs.
  if (answer == ui::IDNO) return 1;
  if (answer == ui::IDYES || answer == ui::IDOK)
    answer = ui::MessageBox(this, WordText(kTextUpdateSure), caption, ui::MB_OKCANCEL | ui::MB_ICONWARNING);
  // Cancel at either question posts a close to this dialog and returns 1.
  if (answer != ui::IDOK) {
    PostMessage(ui::WM_CLOSE);
    return 1;
  }
  // The link's port is closed first, since the loader is given that same port.
  if (link_) {
    link_->ResetTransaction();
    link_->ClosePort();
  }
  // The loader's port is counted from 1; the path is one argument.
  std::vector<std::string> argv = RecoveryArguments(portIndex_ + 1, bestPath);
  // For a logger, "-S" with the serial goes just before the last argument, the path, for example
  // -S1234567.
  if (target.logger) argv.insert(argv.end() - 1, text::Format("-S%u", serial));
  int exitCode = -1;
  int result = 0;
  // The result is 1 only when the loader starts and exits with 0. Either way, listening then
  // restarts without the version request.
  if (StartLoader(argv, exitCode, this)) result = exitCode == 0 ? 1 : 0;
  StartListening(false);
  return result;
}

// Runs the list modally; the chosen serial is written only on OK.
bool RunChirpListDialog(ConnectionJob& job, CLoggerSession& session, std::uint32_t& chosenLogger) {
  CChirpListDlg dialog(&job, &session, nullptr);
  if (dialog.DoModal() != ui::IDOK) return false;
  chosenLogger = dialog.selectedSerial();
  return true;
}
