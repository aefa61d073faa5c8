/*
 * Holds the connection a download or upload wizard builds up in its own fields, read from the job
 * at the start and written back before the link runs. The shared pages are created into owned
 * slots, and each creator also hands back the template, header and option text the frame shows for
 * that step; DisposeSharedPages releases every slot. StepAfterConnection reads the connection page
 * and picks the next step. RunCableLink and RunRadioLink then run caller-supplied link functions
 * over the job and session and copy what the logger reports back into both.
 */
#include "wizards/logger_wizard_dlg.h"

#include <algorithm>
#include <span>
#include <utility>

#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "params/model/logger_session.h"
#include "platform/text.h"
#include "resources/wizard_templates.h"
#include "wizards/calibration_value_wizard_page.h"
#include "wizards/channel_config_wizard_page.h"
#include "wizards/connection_type_wizard_page.h"
#include "wizards/logger_identity_wizard_page.h"
#include "wizards/message_wizard_page.h"
#include "wizards/tel_number_wizard_page.h"

namespace {

constexpr int kNextText = 636;
constexpr int kPreviousText = 637;
constexpr int kCancelText = 1;
constexpr int kCloseText = 638;
constexpr int kRadioKind = 7;
// The opening steps both wizards number alike.
constexpr int kTypeStep = 0;
constexpr int kNumberStep = 2;
constexpr int kConnectStep = 4;
constexpr std::size_t kNumberWidth = 30;
// Byte 54 of the block tells the type-11 build of a 426-byte logger.
constexpr std::size_t kModelByte = 54;
constexpr std::uint8_t kType11Model = 7;

// Returns the first n characters, and a shorter string comes back whole, so a 35-character number
// cut to 30 keeps its first 30.
std::string Cut(const std::string& s, std::size_t n) {
  return s.substr(0, std::min(s.size(), n));
}

// A control the dialog lacks is skipped; otherwise the label is set on every call, which is how
// Cancel turns into Close and back as the step changes.
void EnableButton(ui::Dialog& dialog, int id, bool enable, int textNumber) {
  if (ui::Window* b = dialog.GetDlgItem(id)) {
    b->EnableWindow(enable);
    b->SetWindowText(WordText(textNumber));
  }
}

// Keeps a page of a channel's steps and gives its template, its header
// (headerText with the channel's number) and its option text.
template <class Page>
ui::Dialog* KeepChannelPage(std::unique_ptr<Page>& kept, std::unique_ptr<Page> page, int headerText, int channel,
                            int optionText, int& templateId, std::string& header, std::string& option) {
  // Assigning replaces, and so destroys, whatever page the slot held; a null page leaves the slot
  // empty and returns null with templateId, header and option untouched.
  kept = std::move(page);
  if (!kept) return nullptr;
  templateId = kept->GetTemplateId();
  // Channels count from zero here but show from one, so channel 0 gives the header number 1.
  header = text::FormatChecked(WordText(headerText), channel + 1);
  option = WordText(optionText);
  return kept.get();
}

}  // namespace

// The link step goes to the frame in both places; only a nonzero startAtConnect passes it as the
// second one, and zero passes -1.
CLoggerWizardDlg::CLoggerWizardDlg(std::string title, int finishedStep, ConnectionJob* job, ui::ImageList* images,
                                   COfficeNameTable* officeNames, int startAtConnect, CLoggerSession* session,
                                   ui::Window* parent)
    : CWizardFrameDlg(std::move(title), WordText(1036), WordText(1037), kConnectStep,
                      startAtConnect ? kConnectStep : -1, parent),
      job_(job),
      hostImages_(images),
      officeNames_(officeNames),
      session_(session),
      finishedStep_(finishedStep) {}

CLoggerWizardDlg::~CLoggerWizardDlg() = default;

bool CLoggerWizardDlg::ReadJobConnection() {
  if (!job_) return false;
  kind_ = job_->connectionKind;
  baudIndex_ = job_->baudIndex;
  type_ = job_->loggerType;
  subMode_ = job_->subMode;
  // Both numbers come from fixed-width job fields through FieldText, so each ends where its
  // field's text ends.
  firstNumber_ = std::string(text::FieldText(job_->number));
  secondNumber_ = std::string(text::FieldText(job_->secondNumber));
  return true;
}

void CLoggerWizardDlg::SetButtons(int step) {
  // On the finished step Next and Previous are off and Cancel reads Close; on the type step only
  // Previous is off.
  const bool finished = step == finishedStep_;
  EnableButton(*this, kNext, !finished, kNextText);
  EnableButton(*this, kPrevious, step != kTypeStep && !finished, kPreviousText);
  EnableButton(*this, kCancel, true, finished ? kCloseText : kCancelText);
}

void CLoggerWizardDlg::DisposeSharedPages() {
  DisposePage(identityPage_);
  DisposePage(connectionPage_);
  DisposePage(connectPage_);
  DisposePage(numberPage_);
  // All sixteen slots of both arrays are released, whether filled or not.
  for (auto& page : channelPages_) DisposePage(page);
  for (auto& page : calibrationPages_) DisposePage(page);
}

ui::Dialog* CLoggerWizardDlg::CreateConnectionPage(int step, int& templateId, std::string& header,
                                                   std::string& option) {
  // The page starts from the wizard's current type, kind and sub-mode, so building it again shows
  // the latest choice.
  connectionPage_ = std::make_unique<CConnectionTypeWizardPage>(this, step, type_, kind_, subMode_, 0, 0, -1, this);
  templateId = resources::kConnectionTypePageTemplate;
  header = WordText(478);
  option = WordText(1040);
  return connectionPage_.get();
}

ui::Dialog* CLoggerWizardDlg::CreateConnectPage(int step, int headerText, int& templateId, std::string& header,
                                                std::string& option) {
  connectPage_ = std::make_unique<CConnectWizardPage>(this, step);
  templateId = resources::kMessagePageTemplate;
  header = WordText(headerText);
  option = WordText(1043);
  return connectPage_.get();
}

ui::Dialog* CLoggerWizardDlg::CreateIdentityPage(int step, int& templateId, std::string& header,
                                                 std::string& option) {
  // An ID string is empty when there is no session or when the session returns null for that
  // index.
  auto idText = [this](int index) -> std::string {
    const char* s = session_ ? session_->GetIdString(index) : nullptr;
    return s ? s : "";
  };
  identityPage_ =
      std::make_unique<CLoggerIdentityWizardPage>(this, step, hostImages_, idText(0), idText(2), type_, this);
  templateId = resources::kLoggerIdentityPageTemplate;
  header = WordText(1188);
  const CSystemSettings* s = GetSystemSettings();
  // Without system settings the option falls to the second of the two texts.
  option = WordText(s && s->IsFreeFormId() ? 1189 : 1190);
  return identityPage_.get();
}

int CLoggerWizardDlg::StepAfterConnection() {
  // Without a connection page, the kind read from the job decides the step.
  if (connectionPage_) {
    kind_ = static_cast<std::uint8_t>(connectionPage_->GetConnectionKind());
    subMode_ = static_cast<std::uint8_t>(connectionPage_->GetSubMode());
    baudIndex_ = static_cast<std::uint8_t>(connectionPage_->GetBaudIndex());
  }
  // Kinds 1, 4 and 7 skip the number step and go straight to link step 4; any other kind goes to
  // step 2.
  return kind_ == 1 || kind_ == 4 || kind_ == kRadioKind ? kConnectStep : kNumberStep;
}

ui::Dialog* CLoggerWizardDlg::ShowChannelPage(int channel, std::unique_ptr<CChannelConfigWizardPage> page,
                                              int optionText, int& templateId, std::string& header,
                                              std::string& option) {
  // The channel indexes a sixteen-slot array unchecked, so it must lie in 0-15.
  return KeepChannelPage(channelPages_[static_cast<std::size_t>(channel)], std::move(page), 1059, channel,
                         optionText, templateId, header, option);
}

ui::Dialog* CLoggerWizardDlg::ShowCalibrationPage(int channel, std::unique_ptr<CCalibrationValueWizardPage> page,
                                                  int optionText, int& templateId, std::string& header,
                                                  std::string& option) {
  return KeepChannelPage(calibrationPages_[static_cast<std::size_t>(channel)], std::move(page), 1200, channel,
                         optionText, templateId, header, option);
}

void CLoggerWizardDlg::ReadNumberPage() {
  // Without a number page, both numbers keep their current values.
  if (!numberPage_) return;
  firstNumber_ = numberPage_->GetTelNumber();
  secondNumber_ = numberPage_->GetPagerNumber();
}

void CLoggerWizardDlg::WriteJobConnection(int portKind, bool withRate) {
  if (!job_) return;
  ConnectionJob& job = *job_;
  job.connectionKind = kind_;
  job.baudIndex = baudIndex_;
  job.loggerType = type_;
  // The channel count is derived from the type, so it follows any type change made in the wizard.
  job.channelCount = TypeChannelCount(type_);
  // Each number is cut to 30 characters before it is copied into the job's field.
  text::CopyText(job.number, Cut(firstNumber_, kNumberWidth));
  text::CopyText(job.secondNumber, Cut(secondNumber_, kNumberWidth));
  job.subMode = subMode_;
  if (withRate) job.baudRate = static_cast<std::uint32_t>(BaudIndexToRate(baudIndex_));
  const CSystemSettings* settings = GetSystemSettings();
  int port = 0;
  // Without settings, port 0 is used and the job's dialling and modem-init fields keep what they
  // held.
  if (settings) {
    port = GetLastPortForConnectionKind(std::span<const std::uint8_t>(settings->Bytes(), settings_pos::kBlockSize),
                                        portKind);
    // Each port has a modem record of kPortModemSize bytes: the first byte is the pulse-dialling
    // flag and the rest is the init text.
    const std::uint8_t* modem = settings->Bytes() + settings_pos::kPortModem + settings_pos::kPortModemSize * port;
    job.pulseDialling = modem[0];
    text::CopyText(job.modemInitText,
                   text::FieldText(reinterpret_cast<const char*>(modem + 1), settings_pos::kPortModemSize - 1));
  }
  job.portIndex = static_cast<std::uint32_t>(port);
  job.operationFlag = 0;
}

bool CLoggerWizardDlg::RunRadioLink(const ChirpListRunner& chirpList, const LoggerLinkRunner& transceiver,
                                    DownloadLinkOutcome& outcome) {
  if (!job_ || !session_) return false;
  std::uint32_t chosen = 0;
  // An empty runner, or a list closed without OK, ends the link with the job's radio logger
  // untouched.
  if (!chirpList || !chirpList(*job_, *session_, chosen)) return false;
  // The chosen logger is stored in the job before the transceiver runs, so the transceiver
  // receives it with the job.
  job_->radioLogger = chosen;
  if (!transceiver) return false;
  outcome = transceiver(*job_, *session_);
  if (!outcome.ok) return false;
  // Only on success does the session's image become its working image.
  session_->SetWorkingImage(session_->Image());
  return true;
}

bool CLoggerWizardDlg::RunCableLink(const LoggerLinkRunner& link, DownloadLinkOutcome& outcome) {
  if (!job_ || !session_) return false;
  ConnectionJob& job = *job_;
  // A type that the download itself sets is cleared to unknown in both the wizard and the job, so
  // the link starts without it.
  if (IsTypeSetByDownload(type_)) {
    type_ = kUnknownLoggerType;
    job.loggerType = kUnknownLoggerType;
  }
  if (!link) return false;
  outcome = link(job, *session_);
  if (!outcome.ok) return false;
  // After a good link the session's type code replaces the wizard's, and the job's type and
  // channel count follow it.
  type_ = static_cast<std::uint8_t>(session_->GetTypeCode());
  job.loggerType = type_;
  job.channelCount = TypeChannelCount(type_);
  // A zero line speed leaves the job's rate and baud index as they were.
  if (outcome.lineSpeed) {
    job.baudRate = outcome.lineSpeed;
    job.baudIndex = static_cast<std::uint8_t>(BaudRateToIndex(outcome.lineSpeed));
  }
  if (type_ == 11 || type_ == 66) {
    // Whichever of the two the session reported, a block whose model byte is 7 makes the type 11,
    // and any other value makes it 66.
    type_ = session_->Image().BlockArea()[kModelByte] == kType11Model ? 11 : 66;
    session_->SetType(type_, 1, 0);
  }
  return true;
}
