/*
 * Runs the checks an installer makes after an upload: zeroing pressure channels, reading current
 * values and running the GPRS test. Each check goes through a replaceable service set that
 * defaults to the real modal dialogs. InitPage decides, from the logger type, the channel records
 * and the data destination, which checks apply; checks that do not apply are counted as done. Zero
 * flags, currentValuesDone_ and gprsTestDone_ record the results, shown as icons. ConfirmLeave
 * warns about any check not done. The GPRS test first writes the install log from those results
 * and passes its path to the test program.
 */
#include "wizards/finished_upload_tests_wizard_page.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "common/connection_job.h"
#include "common/system_settings.h"
#include "common/version.h"
#include "common/word_text.h"
#include "comms_dialogs/usb_tranceiver_comms_dialog.h"
#include "operations/chirp_calibration_dlg.h"
#include "operations/chirp_list_instant_values_dlg.h"
#include "operations/instant_values_dlg.h"
#include "operations/zero_transducer_dlg.h"
#include "params/model/block426_ext_view.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "resources/gprs_templates.h"
#include "store/channel_record.h"
#include "store/channel_settings_set.h"
#include "wizards/finished_upload_tests.h"
#include "params/gprs_settings.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

// Word-table text ids for the status lines, the button labels, the names of checks left undone and
// the leave prompt.
constexpr int kFirstStatusText = 1070;
constexpr int kSecondStatusText = 1071;
constexpr int kZeroLabelText = 1450;
constexpr int kCurrentValuesText = 1446;
constexpr int kGprsTestText = 1404;
constexpr int kZeroingText = 1445;
constexpr int kNotDoneText = 1449;
constexpr int kLeaveCaptionText = 1447;
// Only enabled channels whose record has this transducer kind get an enabled zero button.
constexpr int kPressureKind = 2;
// Radio loggers reach their checks through the transceiver.
constexpr int kRadioType = 73;
// Action codes put in the job: a radio logger is read first with kReadAction, then the code of the
// check is set.
constexpr std::uint32_t kReadAction = 0;
constexpr std::uint32_t kCurrentValuesAction = 6;
constexpr std::uint32_t kZeroAction = 7;
// The logger id of the channel-listing types: seven characters of the main block.
constexpr std::size_t kIdOffset = 39;
constexpr std::size_t kIdLength = 7;
// The computer's name as the log takes it.
constexpr std::size_t kComputerNameLength = 15;

int RegisteredTemplate() {
  resources::RegisterGprsTemplates();
  return resources::kFinishedUploadTestsPageTemplate;
}

template <std::size_t N>
bool IsIn(int type, const int (&types)[N]) {
  return std::ranges::find(types, type) != std::end(types);
}

// Types that may zero channels. A type missing from kCurrentValuesTypes loses zeroing again in
// InitPage.
constexpr int kZeroingTypes[] = {12, 13, 14, 15, 56, 60, 65, 66, 67, 68, 69, 72, 73};
// Types that may run the GPRS test, and then only with a data destination that uses servers.
constexpr int kGprsTestTypes[] = {12, 13, 14, 15, 56, 60, 63, 65, 67, 68, 69, 72, 79, 81, 82, 83, 84};
// Types that have a current-values check.
constexpr int kCurrentValuesTypes[] = {11, 12, 13, 14, 15, 56, 60, 63, 65, 66, 67, 68, 69, 72, 73, 79, 81, 82, 83, 84};

// A function-local static built from the defaults on first use. SetFinishedUploadTestServices
// replaces it for every page from then on.
FinishedUploadTestServices& Services() {
  static FinishedUploadTestServices services = DefaultFinishedUploadTestServices();
  return services;
}

// Ignores a null control, so missing items in the template do no harm.
void Show(ui::Window* w, bool show) {
  if (w) w->ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
}

}  // namespace

// --- base page ----------------------------------------------------------------------------

CFinishedUploadWizardPage::CFinishedUploadWizardPage(CWizardFrameDlg* wizard)
    : ui::Dialog(RegisteredTemplate(), wizard), wizard_(wizard) {}

CFinishedUploadWizardPage::~CFinishedUploadWizardPage() = default;

// Any line other than 0 or 1 is ignored.
void CFinishedUploadWizardPage::SetStatusLine(int line, std::string_view text) {
  if (line == 0) SetDlgItemText(kStatusLine0, text);
  if (line == 1) SetDlgItemText(kStatusLine1, text);
}

void CFinishedUploadWizardPage::InitPage() {
  SetStatusLine(0, {});
  SetStatusLine(1, {});
}

// The handlers are mapped before InitPage. All three result icons start hidden and only appear
// once a check has run.
bool CFinishedUploadWizardPage::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  MapClicked(CFinishedUploadTestsWizardPage::kZeroButtons[0], [this] { ZeroChannel1(); });
  MapClicked(CFinishedUploadTestsWizardPage::kZeroButtons[1], [this] { ZeroChannel2(); });
  MapClicked(CFinishedUploadTestsWizardPage::kZeroButtons[2], [this] { ZeroChannel3(); });
  MapClicked(CFinishedUploadTestsWizardPage::kZeroButtons[3], [this] { ZeroChannel4(); });
  MapClicked(CFinishedUploadTestsWizardPage::kCurrentValues, [this] { ShowCurrentValues(); });
  MapClicked(CFinishedUploadTestsWizardPage::kGprsTest, [this] { StartGprsTest(); });
  InitPage();
  for (int id : {CFinishedUploadTestsWizardPage::kZeroIcon, CFinishedUploadTestsWizardPage::kCurrentValuesIcon,
                 CFinishedUploadTestsWizardPage::kGprsTestIcon})
    Show(GetDlgItem(id), false);
  return true;
}

// --- services ------------------------------------------------------------------------------

FinishedUploadTestServices DefaultFinishedUploadTestServices() {
  FinishedUploadTestServices s;
  // Counts as zeroed only when the dialog reports stored() == 1.
  s.zeroTransducer = [](ConnectionJob& job, CLoggerSession& session, int channel, ui::Window* parent) {
    CZeroTransducerDlg dialog(&job, &session, channel, parent);
    dialog.DoModal();
    return dialog.stored() == 1 ? 1 : 0;
  };
  s.instantValues = [](ConnectionJob& job, CLoggerSession& session, ui::Window* parent) {
    CInstantValuesDlg dialog(&job, &session, parent);
    dialog.DoModal();
    CurrentValuesResult result;
    // Records each channel's latest value and whether one was available. A missing battery voltage
    // is stored as 0, which the log prints as N/A.
    for (int c = 0; c < CInstantValuesDlg::kChannels; ++c) {
      CurrentValue& v = result.channels[static_cast<std::size_t>(c)];
      v.hasValue = dialog.GetLatestValue(c, v.value);
    }
    if (!dialog.GetBatteryVoltage(result.batteryTenths)) result.batteryTenths = 0;
    return result;
  };
  s.radioRead = [](ConnectionJob& job, CLoggerSession& session, std::vector<std::uint8_t>& setup,
                   std::vector<std::uint8_t>& status, ui::Window* parent) {
    // Returns false unless the transceiver dialog ends with OK. Otherwise it copies the fixed-size
    // setup and status blocks for the later radio check.
    CUSBTranceiverCommsDialog dialog(&job, &session, 1, parent);
    if (dialog.DoModal() != ui::IDOK) return false;
    setup.assign(dialog.GetSetupBlock(), dialog.GetSetupBlock() + CUSBTranceiverCommsDialog::kSetupSize);
    status.assign(dialog.GetStatusBlock(), dialog.GetStatusBlock() + CUSBTranceiverCommsDialog::kStatusSize);
    return true;
  };
  s.radioZero = [](ConnectionJob& job, CLoggerSession& session, int channel, ui::Window* parent) {
    CChirpZeroTransducerDlg dialog(&job, &session, channel, parent);
    dialog.DoModal();
  };
  s.radioInstantValues = [](ConnectionJob& job, const std::vector<std::uint8_t>& setup,
                            const std::vector<std::uint8_t>& status, CLoggerSession& session, ui::Window* parent) {
    CChirpListInstantValuesDlg dialog(&job, setup.data(), status.data(), &session, parent);
    dialog.DoModal();
  };
  s.runGprsTest = [](const std::vector<std::string>& argv, ui::Window* parent) {
    return finished_upload_tests::StartGprsTest(argv, parent);
  };
  return s;
}

void SetFinishedUploadTestServices(FinishedUploadTestServices services) { Services() = std::move(services); }

// --- tests page ----------------------------------------------------------------------------

CFinishedUploadTestsWizardPage::CFinishedUploadTestsWizardPage(ConnectionJob* job, CLoggerSession* session,
                                                               std::string loggerNumber, CWizardFrameDlg* wizard)
    : CFinishedUploadWizardPage(wizard), job_(job), session_(session), loggerNumber_(std::move(loggerNumber)) {}

CFinishedUploadTestsWizardPage::~CFinishedUploadTestsWizardPage() = default;

// Resets the check state: every zero flag starts at 1 (nothing to zero), and current values and
// the GPRS test start as not done.
void CFinishedUploadTestsWizardPage::InitPage() {
  zeroFlags_.fill(1);
  currentValuesDone_ = 0;
  gprsTestDone_ = 0;
  SetStatusLine(0, WordText(kFirstStatusText));
  SetStatusLine(1, WordText(kSecondStatusText));
  SetDlgItemText(kZeroLabel, WordText(kZeroLabelText));
  // Every zero button starts hidden and disabled and labelled with its plain channel number.
  for (int c = 0; c < kZeroChannels; ++c) {
    const int id = kZeroButtons[static_cast<std::size_t>(c)];
    SetDlgItemText(id, std::to_string(c + 1));
    if (ui::Window* w = GetDlgItem(id)) {
      w->EnableWindow(false);
      w->ShowWindow(ui::SW_HIDE);
    }
  }
  SetDlgItemText(kCurrentValues, WordText(kCurrentValuesText));
  SetDlgItemText(kGprsTest, WordText(kGprsTestText));
  Show(GetDlgItem(kZeroLabel), false);

  const int type = session_->GetTypeCode();
  if (IsIn(type, kZeroingTypes)) {
    CBlock426ExtView view(session_->GetWorkingImage().blockArea);
    CChannelSettingsSet& channels = session_->GetChannelSettings();
    // Clamped to 0..kChannels so the checks below cannot index past the channel arrays.
    const int count = std::min(std::max(job_->channelCount, 0), kChannels);
    const auto enabled = [&view](int c) { return view.IsChannelEnabled(0, c) != 0; };
    const auto pressure = [&channels](int c) {
      const std::uint8_t* record = channels.records[c];
      return record && record[channel_record::kTransducerKind] == kPressureKind;
    };
    bool any = false;
    // Zeroing is offered only if at least one enabled channel within count has a pressure record.
    // A channel beyond the zero buttons can set any, but it gets no button and its flag stays 1.
    for (int c = 0; c < count; ++c) any = any || (enabled(c) && pressure(c));
    if (any) {
      for (int c = 0; c < std::min(count, kZeroChannels); ++c) {
        // An enabled non-pressure channel shows a disabled button with its plain number. A
        // pressure channel shows an enabled ">n<" button and gets flag 0, so AllZeroed is false
        // until it is zeroed.
        if (!enabled(c)) continue;
        ui::Window* button = GetDlgItem(kZeroButtons[static_cast<std::size_t>(c)]);
        Show(button, true);
        if (!pressure(c)) continue;
        SetDlgItemText(kZeroButtons[static_cast<std::size_t>(c)], text::Format(">%d<", c + 1));
        if (button) button->EnableWindow(true);
        zeroFlags_[static_cast<std::size_t>(c)] = 0;
        Show(GetDlgItem(kZeroLabel), true);
      }
    }
  }
  const int kind = session_->GetCommsSettings().bytes[CommsSettingsImage::kDataDestination];
  // The test is hidden and counted as done when the type is not listed or the destination kind
  // does not use servers.
  if (!IsIn(type, kGprsTestTypes) || !gprs::UsesServers(kind)) {
    Show(GetDlgItem(kGprsTest), false);
    gprsTestDone_ = 1;
  }
  // Types without a current-values check count it as done and also lose any zeroing set up above.
  if (!IsIn(type, kCurrentValuesTypes)) {
    currentValuesDone_ = 1;
    Show(GetDlgItem(kCurrentValues), false);
    ClearZeroing();
  }
}

void CFinishedUploadTestsWizardPage::ClearZeroing() {
  zeroFlags_.fill(1);
  SetDlgItemText(kZeroLabel, "");
  for (int id : kZeroButtons)
    if (ui::Window* w = GetDlgItem(id)) {
      w->EnableWindow(false);
      w->ShowWindow(ui::SW_HIDE);
    }
}

// Every flag must be exactly 1; a failed zero stores 0.
bool CFinishedUploadTestsWizardPage::AllZeroed() const {
  for (int flag : zeroFlags_)
    if (flag != 1) return false;
  return true;
}

void CFinishedUploadTestsWizardPage::ShowIcon(int id, int icon) {
  // Does nothing when the item is not a static control.
  if (auto* s = Item<ui::Static>(id)) {
    s->SetIcon(icon);
    s->ShowWindow(ui::SW_SHOW);
  }
}

bool CFinishedUploadTestsWizardPage::ReadRadioLogger(std::uint32_t nextAction, std::vector<std::uint8_t>& setup,
                                                     std::vector<std::uint8_t>& status) {
  FinishedUploadTestServices& services = Services();
  job_->actionCode = kReadAction;
  // A missing service or a cancelled read returns false, with the action code left at kReadAction.
  if (!services.radioRead || !services.radioRead(*job_, *session_, setup, status, this)) return false;
  // The check works on the parameters just read.
  session_->SetWorkingImage(session_->Image());
  // The working image is replaced by the image just read before the check's action code is set.
  job_->actionCode = nextAction;
  return true;
}

void CFinishedUploadTestsWizardPage::ZeroChannel(int c) {
  FinishedUploadTestServices& services = Services();
  int result = 0;
  // For the radio type, the result is 1 once the read succeeded and radioZero ran. Other types
  // take the result of zeroTransducer, and a missing service leaves 0.
  if (session_->GetTypeCode() == kRadioType) {
    std::vector<std::uint8_t> setup, status;
    if (ReadRadioLogger(kZeroAction, setup, status)) {
      if (services.radioZero) {
        services.radioZero(*job_, *session_, c, this);
        result = 1;
      }
    }
  } else if (services.zeroTransducer) {
    result = services.zeroTransducer(*job_, *session_, c, this);
  }
  // Failure shows the failure icon and success hides it. The success icon appears only once every
  // flag is 1. On success the button goes back from ">n<" to the plain number.
  if (result == 1)
    Show(GetDlgItem(kZeroIcon), false);
  else
    ShowIcon(kZeroIcon, kFailureIcon);
  zeroFlags_[static_cast<std::size_t>(c)] = result;
  if (AllZeroed()) ShowIcon(kZeroIcon, kSuccessIcon);
  if (result == 1) SetDlgItemText(kZeroButtons[static_cast<std::size_t>(c)], std::to_string(c + 1));
}

void CFinishedUploadTestsWizardPage::ShowCurrentValues() {
  FinishedUploadTestServices& services = Services();
  // Reset on every press, so a failed rerun undoes an earlier success.
  currentValuesDone_ = 0;
  if (session_->GetTypeCode() == kRadioType) {
    std::vector<std::uint8_t> setup, status;
    if (ReadRadioLogger(kCurrentValuesAction, setup, status)) {
      // Radio loggers count as done once the dialog ran; values_ and battery_ stay as they were.
      if (services.radioInstantValues) {
        services.radioInstantValues(*job_, setup, status, *session_, this);
        currentValuesDone_ = 1;
      }
    }
  } else if (services.instantValues) {
    const CurrentValuesResult result = services.instantValues(*job_, *session_, this);
    values_ = result.channels;
    // Done when at least one channel returned a value.
    for (const CurrentValue& v : values_)
      if (v.hasValue) currentValuesDone_ = 1;
    battery_ = result.batteryTenths;
  }
  ShowIcon(kCurrentValuesIcon, currentValuesDone_ == 1 ? kSuccessIcon : kFailureIcon);
}

std::string CFinishedUploadTestsWizardPage::LoggerId() {
  const int type = session_->GetTypeCode();
  // Channel-listing types take the seven characters at kIdOffset of the main block as the id.
  if (finished_upload_tests::ListsChannels(type))
    return std::string(text::FieldText(session_->GetWorkingImage().blockArea + kIdOffset, kIdLength));
  // The other types name their log by the logger's own id.
  std::string part1, part2;
  session_->GetLoggerId(part1, part2);
  return part1 + part2;
}

std::vector<std::string> CFinishedUploadTestsWizardPage::InstallLogLines() {
  finished_upload_tests::InstallLogFacts facts;
  facts.loggerType = session_->GetTypeCode();
  facts.channelCount = job_->channelCount;
  if (finished_upload_tests::ListsChannels(facts.loggerType)) {
    CBlock426ExtView view(session_->GetWorkingImage().blockArea);
    CChannelSettingsSet& channels = session_->GetChannelSettings();
    // All kChannels entries are filled, but only channels below the job's channel count can be
    // enabled.
    for (int c = 0; c < kChannels; ++c) {
      finished_upload_tests::ChannelFacts& f = facts.channels[static_cast<std::size_t>(c)];
      f.enabled = c < job_->channelCount && view.IsChannelEnabled(0, c) != 0;
      if (const std::uint8_t* record = channels.records[c]) {
        f.kind = record[channel_record::kTransducerKind];
        f.setting = bytes::F32(record + channel_record::kScale);
      }
      f.hasValue = values_[static_cast<std::size_t>(c)].hasValue;
      f.value = values_[static_cast<std::size_t>(c)].value;
    }
  }
  facts.zeroed = AllZeroed();
  facts.currentValuesDone = currentValuesDone_ == 1;
  const CommsSettingsImage& image = session_->GetCommsSettings();
  facts.dataDestinationKind = image.bytes[CommsSettingsImage::kDataDestination];
  facts.smsNumber = gprs::GetText(image, gprs::field::kSmsNumber, gprs::field::kSmsNumberSize);
  facts.batteryTenths = battery_;
  std::string name;
  // If the name cannot be read, it stays empty and the log leaves out the computer-name line.
  if (platform::system::ComputerName(name)) facts.computerName = name.substr(0, kComputerNameLength);
  facts.versionText = GetVersionText();
  return finished_upload_tests::InstallLogLines(facts);
}

void CFinishedUploadTestsWizardPage::StartGprsTest() {
  const CSystemSettings* settings = GetSystemSettings();
  // The log is written first so its path can go to the test. If writing fails, the path is cleared
  // and the test gets an empty log argument.
  logPath_ = finished_upload_tests::InstallLogPath(settings ? settings->GetDataFolder() : std::string(), LoggerId());
  if (!finished_upload_tests::WriteInstallLog(logPath_, InstallLogLines())) logPath_.clear();
  const std::vector<std::string> argv = finished_upload_tests::GprsTestArguments(
      finished_upload_tests::GprsTestProgramPath(), *job_, session_->GetCommsSettings(), loggerNumber_, logPath_);
  FinishedUploadTestServices& services = Services();
  // Without a service the result is 0 and the failure icon is shown.
  const int result = services.runGprsTest ? services.runGprsTest(argv, this) : 0;
  ShowIcon(kGprsTestIcon, result == 1 ? kSuccessIcon : kFailureIcon);
  gprsTestDone_ = result;
}

int CFinishedUploadTestsWizardPage::ConfirmLeave() {
  // Returns 1 at once when all three checks are done.
  if (AllZeroed() && currentValuesDone_ == 1 && gprsTestDone_ == 1) return 1;
  std::vector<std::string> missing;
  if (!AllZeroed()) missing.push_back(WordText(kZeroingText));
  if (currentValuesDone_ != 1) missing.push_back(WordText(kCurrentValuesText));
  if (gprsTestDone_ != 1) missing.push_back(WordText(kGprsTestText));
  std::string message;
  // Joins the missing checks with ", " and strips "..." from their texts. With zeroing and the
  // GPRS test missing, the message is "<zeroing>, <GPRS test> <not done>". OK gives 1 and Cancel
  // gives 0.
  for (const std::string& m : missing) message += (message.empty() ? "" : ", ") + m;
  message = text::ReplaceAll(message, "...", "") + " " + WordText(kNotDoneText);
  return ui::MessageBox(this, message, WordText(kLeaveCaptionText), ui::MB_OKCANCEL | ui::MB_ICONWARNING) == ui::IDOK
             ? 1
             : 0;
}
