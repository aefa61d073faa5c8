/*
 * Reads a radio logger through a USB transceiver by running a fixed script of step codes.
 * AddProtocolSteps fills the script. RunScript moves position_ on, and StartStep sends each block
 * or data request and then moves to the listening step that follows. The one-second timer runs
 * CheckProgress, which takes the finished block into identity_, setup_, status_ or data_ through
 * TakeBlock and advances, or re-asks for missing parts once the link's timeout has passed. An
 * engine error empties the script, so the next RunScript ends through AbortEnding. For a radio
 * logger, the status step also fills the session's parameter block from the three blocks.
 */
#include "comms_dialogs/usb_tranceiver_comms_dialog.h"

#include <span>

#include "common/connection_job.h"
#include "common/control_utils.h"
#include "common/word_text.h"
#include "comms/comms_error_texts.h"
#include "comms/segmented_progress_ctrl.h"
#include "comms_dialogs/comms_dialog_parts.h"
#include "params/model/block426_view.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "resources/comms_templates.h"

namespace {
constexpr int kTextCaption = 1479;
constexpr int kTextAbort = 519;
constexpr int kTextReading = 803;
constexpr int kTextReadingBlock = 479;
constexpr int kTextReadingData = 481;
constexpr int kTextNoResponse = 566;
constexpr int kTextCancelled = 568;
constexpr int kTextEmptySetup = 1488;

constexpr int kErrorTimeOut = 3;
constexpr int kErrorCancelled = 5;

}  // namespace

// The three blocks: the step that asks for each, where it lies in the
// logger's memory, and the digit the step line shows.
struct CUSBTranceiverCommsDialog::BlockStep {
  // Code that FindBlockStep matches on.
  std::int32_t code;
  // Digit appended to the reading text shown for the step.
  char digit;
  // Offset in the logger's memory from which TakeBlock copies the block.
  std::int32_t start;
  // Link request called with the radio address to start the read.
  void (CUSBTranceiverLink::*request)(std::uint32_t);
};

// Linear search of the three block steps. kWake, kListen, kData and any other code give null.
const CUSBTranceiverCommsDialog::BlockStep* CUSBTranceiverCommsDialog::FindBlockStep(std::int32_t code) {
  static constexpr BlockStep kSteps[] = {
      {kIdentity, '1', 4, &CUSBTranceiverLink::RequestIdentityBlock},
      {kSetup, '2', 0, &CUSBTranceiverLink::RequestSetupBlock},
      {kStatus, '3', 256, &CUSBTranceiverLink::RequestStatusBlock},
  };
  for (const BlockStep& step : kSteps)
    if (step.code == code) return &step;
  return nullptr;
}

// Every code other than kIdentity and kSetup maps to status_; the callers pass only block codes.
std::span<std::uint8_t> CUSBTranceiverCommsDialog::BlockBuffer(std::int32_t code) {
  switch (code) {
    case kIdentity:
      return identity_;
    case kSetup:
      return setup_;
    default:
      return status_;
  }
}

// --- the link window ------------------------------------------------------------------------

int CUSBTranceiverDialogLinkWnd::OnBlockData(std::uint32_t, std::int32_t, std::int32_t) {
  // Any arriving data resets the idle clock, so the timeout in CheckProgress counts from the last
  // data rather than from the request.
  if (owner_) owner_->NoteActivity();
  return 0;
}

int CUSBTranceiverDialogLinkWnd::OnWriteAck(std::uint32_t address, std::uint8_t byte) {
  return owner_ ? owner_->OnWriteAck(address, byte) : 0;
}

// --- the dialog -------------------------------------------------------------------------------

CUSBTranceiverCommsDialog::CUSBTranceiverCommsDialog(const ConnectionJob* job, CLoggerSession* session,
                                                     int mode, ui::Window* parent)
    : ui::Dialog(resources::USBTranceiverTemplate(), parent), job_(job), session_(session), mode_(mode) {
  // Without a job, the port, baud rate, kind and address keep their member defaults.
  if (job_) {
    portIndex_ = static_cast<int>(job_->portIndex);
    baudRate_ = job_->baudRate;
    connectionKind_ = job_->connectionKind;
    radioAddress_ = job_->radioLogger;
  }
  // Positions that AddProtocolSteps never writes read as the end of the script.
  script_.fill(kFinish);
}

CUSBTranceiverCommsDialog::~CUSBTranceiverCommsDialog() {
  // The link is detached and its transaction ended before it is freed. The progress control goes
  // last because the link was given its raw pointer.
  if (link_) {
    link_->Detach();
    link_->EndRunningTransaction();
    link_.reset();
  }
  progress_.reset();
}

std::int64_t CUSBTranceiverCommsDialog::Now() const {
  return platform::clock::NowUtc();
}

void CUSBTranceiverCommsDialog::NoteActivity() {
  lastActivity_ = Now();
}

bool CUSBTranceiverCommsDialog::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetWindowText(WordText(kTextCaption));
  SetDlgItemText(ui::IDCANCEL, WordText(kTextAbort));
  // The progress control is created before the link window, which keeps a pointer to it.
  progress_ = comms_dialog::ReplaceProgressPlaceholder(*this, kProgressPlaceholder);
  link_ = std::make_unique<CUSBTranceiverDialogLinkWnd>(this, portIndex_, progress_.get(), 1);
  link_->CreateHidden(this);
  // The timer drives CheckProgress; listening steps advance only from it.
  SetTimer(kTimerId, 1000);
  StartSession();
  return true;
}

int CUSBTranceiverCommsDialog::StartSession() {
  running_ = true;
  failed_ = false;
  // The transceiver frames its own bytes: no CR mode.
  const int r = link_->OpenPort(portIndex_, baudRate_, 0);
  if (r != 0) {
    running_ = false;
    ShowPortOpenError(this, r, portIndex_);
    EndDialog(ui::IDCANCEL);
    return r;
  }
  const int next = AddProtocolSteps(0);
  // Clears every slot after the new steps. position_ -1 makes the first RunScript start at 0.
  for (int i = std::max(next, 0); i < kScriptLength; ++i) script_[static_cast<std::size_t>(i)] = kFinish;
  position_ = -1;
  RunScript();
  return 0;
}

std::int32_t CUSBTranceiverCommsDialog::CodeAt(std::int32_t position) const {
  if (position < 0 || position >= kScriptLength) return kFinish;
  return script_[static_cast<std::size_t>(position)];
}

// After an error, the script is emptied and position_ reset, so the step reads kFinish and
// AbortEnding runs. Below kScriptLength the position advances; past the end, CodeAt gives kFinish.
void CUSBTranceiverCommsDialog::RunScript() {
  if (!Running()) return;
  if (errorCode_ != 0) {
    position_ = -1;
    script_.fill(kFinish);
  }
  if (position_ < kScriptLength) ++position_;
  if (CodeAt(position_) == kFinish) {
    if (errorCode_ != 0) {
      AbortEnding();
    } else {
      Finish();
    }
    return;
  }
  StartStep();
}

int CUSBTranceiverCommsDialog::AddProtocolSteps(int index) {
  SetWindowText(WordText(kTextReading));
  // Each block read is followed by a listening step. Action code 1 adds a data read, giving 9
  // codes instead of 7.
  std::vector<std::int32_t> codes{kWake, kIdentity, kListen, kSetup, kListen, kStatus, kListen};
  if (job_ && job_->actionCode == 1) codes.insert(codes.end(), {kData, kListen});
  for (std::int32_t code : codes)
    if (index >= 0 && index < kScriptLength) script_[static_cast<std::size_t>(index++)] = code;
  return index;
}

void CUSBTranceiverCommsDialog::ShowAddress() {
  // The address is padded to seven digits: 4521 shows as "0004521:".
  SetDlgItemText(kStatusLabel, text::Format("%07d:", static_cast<int>(radioAddress_)));
}

void CUSBTranceiverCommsDialog::StartStep() {
  lastActivity_ = Now();
  retries_ = 0;
  const std::int32_t code = CodeAt(position_);
  if (code >= kSetup && code <= kData) {
    ShowAddress();
    SetDlgItemText(kDetail1, "");
    SetDlgItemText(kDetail2, "");
  }
  if (const BlockStep* block = FindBlockStep(code)) {
    SetDlgItemText(kStepText, WordText(kTextReadingBlock) + " " + block->digit);
    (link_.get()->*block->request)(radioAddress_);
    RunScript();
    return;
  }
  switch (code) {
    case kWake:
      link_->SendCommandR();
      break;
    case kData:
      SetDlgItemText(kStepText, WordText(kTextReadingData));
      // The size comes from the setup and status blocks, which the script reads before kData. A
      // size of 0 fails the read.
      dataSize_ = DataSizeToRead(setup_.data(), status_.data());
      if (dataSize_ == 0) {
        Fail();
        return;
      }
      link_->RequestDataBlock(radioAddress_, 0, static_cast<std::int32_t>(dataSize_));
      break;
    case kListen:
      link_->ReceiveRaw(-1);
      return;
    // Any other code starts nothing and does not advance the script.
    default:
      return;
  }
  RunScript();
}

void CUSBTranceiverCommsDialog::OnTimer(std::uintptr_t id) {
  if (id == kTimerId) {
    CheckProgress();
    return;
  }
  ui::Dialog::OnTimer(id);
}

void CUSBTranceiverCommsDialog::CheckProgress() {
  if (!Running() || !link_ || EndOnEngineError()) return;
  // The step before the current listening step is the block being waited for, so position 0 has
  // none.
  if (position_ > 0 && link_->IsComplete(radioAddress_)) {
    if (!TakeBlock(CodeAt(position_ - 1))) return;
    RunScript();
    return;
  }
  bool askNow = false;
  // A refilled gap lets the next gap be asked for at once, without waiting for the timeout, and
  // starts a fresh retry count.
  if (gapPending_ && link_->IsGapRefilled(radioAddress_)) {
    gapPending_ = false;
    retries_ = 0;
    askNow = true;
  }
  if (!askNow) {
    if (Now() - lastActivity_ <= link_->GetTimeout()) return;
    // retries_ starts at 0 in each step, so four re-asks are sent and the fifth timeout fails the
    // read.
    if (retries_ > 3) {
      link_->RequestCancel();
      Fail();
      return;
    }
  }
  // Each ask, successful or not, counts as a retry and restarts the idle clock.
  gapPending_ = link_->RequestFirstGap(radioAddress_);
  if (gapPending_) ShowAddress();
  ++retries_;
  lastActivity_ = Now();
}

bool CUSBTranceiverCommsDialog::EndOnEngineError() {
  // The listening step never times out by itself, so an engine that ended
  // it with an error is heard of here.
  if (errorCode_ == 0 && link_->ended() && link_->errorCode() != 0) errorCode_ = link_->errorCode();
  // A timeout error fails with the no-response box. Any other error goes through RunScript to
  // AbortEnding.
  if (errorCode_ == kErrorTimeOut) {
    Fail();
    return true;
  }
  if (errorCode_ != 0) {
    RunScript();
    return true;
  }
  return false;
}

// Block codes copy exactly their buffer's size from the step's start offset, and data copies
// dataSize_ bytes from 0. The link's blocks are cleared after either outcome.
bool CUSBTranceiverCommsDialog::TakeBlock(std::int32_t code) {
  bool ok = true;
  if (const BlockStep* block = FindBlockStep(code)) {
    const std::span<std::uint8_t> into = BlockBuffer(code);
    ok =
        link_->CopyBlock(radioAddress_, block->start, into.data(), static_cast<std::int32_t>(into.size()), 0);
  } else if (code == kData) {
    data_.assign(dataSize_, 0);
    ok = link_->CopyBlock(radioAddress_, 0, data_.data(), static_cast<std::int32_t>(dataSize_), 0);
    // A cyclic memory that has wrapped starts after the page being written.
    if (ok && setup_[7] == 0 && setup_[49] != 0) ok = PutInTimeOrder(data_, bytes::U32(&status_[12]));
    if (ok) ConvertCurveChannels(setup_.data(), data_);
  } else {
    return false;
  }
  link_->ClearBlocks();
  if (!ok) {
    data_.clear();
    Fail();
    return false;
  }
  // Taking the status block also builds the parameter block; a refusal cancels the read.
  if (code == kStatus && !FillParameterBlock()) {
    OnCancel();
    return false;
  }
  return true;
}

bool CUSBTranceiverCommsDialog::FillParameterBlock() {
  // Non-radio types and a missing job accept any setup.
  if (!job_ || job_->loggerType != kRadioType) return true;
  // An empty setup would leave the session's block made of nothing; the
  // session keeps what it had.
  if (setup_[28] == 0) {
    // The timer is stopped before the modal box so that no tick checks progress while it is open.
    KillTimer(kTimerId);
    ShowErrorBox(this, WordText(kTextEmptySetup));
    return false;
  }
  if (!session_) return true;
  // The ids are read back from the freshly filled block area, so this fill must come first.
  FillRadioBlock(setup_.data(), status_.data(), identity_.data(), session_->BlockArea());
  std::string part1;
  std::string part2;
  CBlock426View(session_->BlockArea()).GetLoggerId(part1, part2);
  session_->SetIdStrings(part1.c_str(), nullptr, part2.c_str(), nullptr);
  session_->SetType(job_->loggerType, 1, 0);
  return true;
}

int CUSBTranceiverCommsDialog::OnWriteAck(std::uint32_t address, std::uint8_t) {
  // Acks for another address, or after the read has ended, are ignored.
  if (address != radioAddress_ || !Running()) return 0;
  SetDlgItemText(kDetail1, "");
  RunScript();
  return 0;
}

int CUSBTranceiverCommsDialog::Finish() {
  running_ = false;
  EndDialog(ui::IDOK);
  return 0;
}

void CUSBTranceiverCommsDialog::Fail() {
  // Only the first failure shows the message; later calls return at once.
  if (failed_) return;
  failed_ = true;
  ShowErrorBox(this, WordText(kTextNoResponse));
  OnCancel();
}

void CUSBTranceiverCommsDialog::OnCancel() {
  // Closes at once when nothing is running, there is no link, or the link's cancel returns 1.
  // Otherwise the dialog stays open, and an error the engine then ends with is picked up by
  // EndOnEngineError.
  if (!running_ || !link_ || link_->RequestCancel() == 1) {
    running_ = false;
    EndDialog(ui::IDCANCEL);
  }
}

void CUSBTranceiverCommsDialog::AbortEnding() {
  running_ = false;
  if (errorCode_ == kErrorCancelled) {
    const std::int32_t code = CodeAt(position_);
    if (code != kFinish && code != kListen) ShowErrorBox(this, WordText(kTextCancelled));
  } else {
    // Any error other than a cancel is shown through ShowCommsError.
    ShowCommsError(this, errorCode_);
  }
  if (link_) link_->ClosePort();
  // The port is closed in either case; EndDialog is skipped once the window is gone.
  if (IsWindow()) EndDialog(ui::IDCANCEL);
}
