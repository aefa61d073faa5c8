/*
 * Runs a modem signal-quality test as a script of protocol codes that the CCommsBatteryProgressDlg
 * base steps through. AddProtocolSteps fills script_, BeforeStep starts the request for the code
 * at position_, and OnTransactionResult reads the reply or moves position_ back for a retry. For
 * logger types 14 and 15 the script wraps the signal query in attention, terminate, echo-off,
 * operator and registration steps and ends with an escape; otherwise it holds only the query and
 * its repeat. The repeat codes jump back to their query, so the test runs until StopAsked turns
 * true. OnCancel either marks that stop or hands over to the base cancel, and RunProtocolStep
 * closes the dialog.
 */
#include "operations/modem_network_test_dlg.h"

#include <algorithm>
#include <string>

#include "common/connection_job.h"
#include "common/retry_stdio_file.h"
#include "common/word_text.h"
#include "comms/command_files.h"
#include "operations/operation_rows.h"
#include "params/model/logger_session.h"
#include "platform/text.h"
#include "platform/ui/list_view.h"

namespace {

// Text ids passed to WordText for the caption, the list headings, the first row and the status
// lines.
constexpr int kCaption = 1108;
constexpr int kHeadTime = 1073;
constexpr int kHeadSignal = 1114;
constexpr int kHeadErrorRate = 1115;
constexpr int kFirstRowTime = 1117;
constexpr int kFirstRowSignal = 1118;
constexpr int kStatusSignal = 1113;
constexpr int kStatusPassThrough = 1515;
constexpr int kStatusNetwork = 1521;
constexpr int kStatusSwitchBack = 1516;
constexpr int kNotRegistered = 1518;
constexpr int kNoErrorRate = 1118;

// Script codes stored in script_ and dispatched by BeforeStep; kSkipped is what OnCancel writes
// over loop codes, and BeforeStep returns -1 for it.
constexpr std::int32_t kSkipped = 31;
constexpr std::int32_t kSignal = 36;
constexpr std::int32_t kSignalAgain = 37;
constexpr std::int32_t kAttention = 38;
constexpr std::int32_t kTerminate = 39;
constexpr std::int32_t kWaitY = 40;
constexpr std::int32_t kEchoOff = 41;
constexpr std::int32_t kSwitchBack = 42;
constexpr std::int32_t kOperator = 44;
constexpr std::int32_t kRegistration = 45;
constexpr std::int32_t kNetworkAgain = 46;

// The order matters: kTerminate's retry moves back two entries, across kAttention; kSignal follows
// kRegistration, so each signal row uses the latest registered_; kNetworkAgain jumps back to
// kOperator.
constexpr std::int32_t kPassThroughSteps[] = {kAttention, kTerminate, kWaitY, kEchoOff, kOperator,
                                              kRegistration, kSignal, kNetworkAgain, kSwitchBack};
constexpr std::int32_t kPlainSteps[] = {kSignal, kSignalAgain};
// The pass-through codes a Cancel takes out of the loop.
constexpr std::int32_t kLoopCodes[] = {kSignal, kSignalAgain, kWaitY, kEchoOff, kOperator, kRegistration,
                                       kNetworkAgain};
// OnCancel rewrites loop codes only among the first ten script entries.
constexpr int kCancelReach = 10;

// Upper bound on the bytes read from the registration reply file; the string is then shrunk to the
// count actually read.
constexpr std::size_t kRegistrationBytes = 999;

// Only these result codes lead OnTransactionResult to retry; any other nonzero result is left as
// it is.
bool IsTimeOutLike(int result) {
  return result == 2 || result == 3 || result == 16;
}

}  // namespace

// *job is copied into an owned ConnectionJob, so job must be non-null; a null session is skipped.
CModemNetworkTestDlg::CModemNetworkTestDlg(const ConnectionJob* job, CLoggerSession* session, ui::Window* parent)
    : CCommsBatteryProgressDlg(WordText(kCaption).c_str(), job, parent),
      job_(std::make_unique<ConnectionJob>(*job)),
      session_(session) {
  if (session_) session_->SetType(job_->loggerType, 0, 0);
}

CModemNetworkTestDlg::~CModemNetworkTestDlg() = default;

// Types 14 and 15 select the pass-through script and the soft-stop branch of OnCancel.
bool CModemNetworkTestDlg::PassThrough() const {
  return job_->loggerType == 14 || job_->loggerType == 15;
}

// Returns 0 when position_ lies outside the script, and BeforeStep answers 0 with 0.
std::int32_t CModemNetworkTestDlg::Code() const {
  return position_ >= 0 && position_ < kScriptLength ? script_[static_cast<std::size_t>(position_)] : 0;
}

// Turns true after a pass-through Cancel (stop_), after a plain Cancel (cancelAsked_), or when the
// engine's cancel flag is set.
bool CModemNetworkTestDlg::StopAsked() const {
  return stop_ != 0 || cancelAsked_ || (commsWindow() && commsWindow()->cancelFlag());
}

void CModemNetworkTestDlg::PrepareControls() {
  auto* list = Item<ui::ListView>(kList);
  if (!list) return;
  // Splits the client width into twelfths: a width of 240 gives w = 20 and columns of 80, 80 and
  // 72 pixels.
  const double w = list->GetClientRect().Width() / 12;
  list->InsertColumn(0, WordText(kHeadTime), ui::LVCFMT_LEFT, static_cast<int>(4 * w));
  list->InsertColumn(1, WordText(kHeadSignal), ui::LVCFMT_LEFT, static_cast<int>(4 * w));
  list->InsertColumn(2, WordText(kHeadErrorRate), ui::LVCFMT_LEFT, static_cast<int>(3.6 * w));
  list->InsertItem(0, WordText(kFirstRowTime));
  list->SetItemText(0, 1, WordText(kFirstRowSignal));
}

// Writes nine codes for pass-through types or two otherwise, starting at index, and returns the
// index after the last one. Resetting firstQuery_ makes the first RequestSignalStrength of a run
// get 1.
int CModemNetworkTestDlg::AddProtocolSteps(int index) {
  if (PassThrough())
    for (std::int32_t c : kPassThroughSteps) script_[static_cast<std::size_t>(index++)] = c;
  else
    for (std::int32_t c : kPlainSteps) script_[static_cast<std::size_t>(index++)] = c;
  firstQuery_ = 1;
  return index;
}

// The loop goes back onto the query itself and starts it here: the base runs
// the code at the position BeforeStep leaves, so a position before the query
// would run that earlier step again (a dial, a wake-up) or leave the script.
int CModemNetworkTestDlg::RepeatFrom(std::int32_t query) {
  // The search runs backward from the current entry, so the nearest earlier query wins; if none
  // exists, -1 comes back and position_ is unchanged.
  std::int32_t at = position_;
  while (at >= 0 && script_[static_cast<std::size_t>(at)] != query) --at;
  if (at < 0) return -1;
  position_ = at;
  return BeforeStep();
}

int CModemNetworkTestDlg::BeforeStep() {
  CLoggerProtocol* engine = commsWindow();
  // Returns 0 once a request is sent, and -1 for skipped entries, for a repeat after a stop has
  // been asked, and when RepeatFrom finds no query.
  switch (Code()) {
    case kSkipped:
      return -1;
    case kSignal:
      SetStatusText(WordText(kStatusSignal));
      // The flag is 1 only on the first query after AddProtocolSteps or after the second signal
      // retry; every later query gets 0.
      engine->RequestSignalStrength(firstQuery_);
      firstQuery_ = 0;
      return 0;
    case kSignalAgain:
      // Checking the stop before jumping back is what ends the loop; without a stop it returns to
      // kSignal on every turn.
      if (StopAsked()) return -1;
      return RepeatFrom(kSignal);
    case kAttention:
      SetStatusText(WordText(kStatusPassThrough));
      engine->SendAttention();
      return 0;
    case kTerminate:
      SetStatusText(WordText(kStatusPassThrough));
      engine->SendTerminate();
      return 0;
    case kWaitY:
      SetStatusText(WordText(kStatusPassThrough));
      engine->WaitForY();
      return 0;
    case kEchoOff:
      SetStatusText(WordText(kStatusPassThrough));
      engine->SendATE0();
      return 0;
    case kOperator: {
      SetStatusText(WordText(kStatusNetwork));
      static constexpr char kCops[] = "AT+COPS?";
      // The length passed excludes the terminating NUL, and the engine's own AT timeout is used.
      engine->SendATCommand(kCops, sizeof kCops - 1, engine->atTimeout(), 0);
      return 0;
    }
    case kRegistration: {
      SetStatusText(WordText(kStatusNetwork));
      static constexpr char kCreg[] = "AT+CREG?";
      engine->SendModemQuery(kCreg, sizeof kCreg - 1, engine->atTimeout(), 0);
      return 0;
    }
    case kNetworkAgain:
      if (StopAsked()) return -1;
      return RepeatFrom(kOperator);
    case kSwitchBack:
      SetStatusText(WordText(kStatusSwitchBack));
      engine->SendEscape();
      return 0;
    default:
      return 0;
  }
}

int CModemNetworkTestDlg::OnTransactionResult() {
  const std::int32_t code = Code();
  CLoggerProtocol* engine = commsWindow();
  // A successful reply is read according to the current code. A signal log that fails to parse
  // adds no row and leaves retries_ as it was.
  if (result_ == 0) {
    if (code == kSignal && engine) {
      int quality = 0, errorRate = 0;
      if (ReadSignalQualityLog(engine->CloseDecodedFile(), &quality, &errorRate)) {
        retries_ = 0;
        AddSignalRow(quality, errorRate);
      }
    } else if (code == kRegistration && engine) {
      std::string reply;
      const std::string path = engine->CloseDecodedFile();
      CRetryStdioFile file;
      // If the file cannot be opened the reply stays empty and registered_ becomes 0.
      if (file.Open(path, platform::files::File::kRead)) {
        reply.resize(kRegistrationBytes);
        reply.resize(file.Read(reply.data(), reply.size()));
        file.Close();
      }
      // registered_ is 1 when either substring appears anywhere in the reply, and AddSignalRow
      // then prints numbers instead of the not-registered texts.
      registered_ = reply.find("0,1") != std::string::npos || reply.find("0,5") != std::string::npos ? 1 : 0;
      retries_ = 0;
    } else if (code == kTerminate || code == kEchoOff || code == kSwitchBack || code == kOperator) {
      retries_ = 0;
    }
    return 0;
  }
  if (!IsTimeOutLike(result_)) return 0;
  // retry gives up once retries_ reaches limit and leaves result_ nonzero; otherwise it clears
  // result_ and moves position_ back by back entries. All codes share retries_, and each success
  // resets it.
  auto retry = [&](int limit, int back) {
    if (retries_ >= limit) return false;
    ++retries_;
    result_ = 0;
    position_ -= back;
    return true;
  };
  switch (code) {
    case kSignal:
      // The first timeout takes retries_ to 1. The second takes it to 2 and also sets firstQuery_,
      // so the next request passes 1. A third finds 2 and gives up.
      if (retry(2, 1) && retries_ == 2) firstQuery_ = 1;
      break;
    case kTerminate:
      retry(8, 2);  // the attention bytes go again first
      break;
    case kEchoOff:
      retry(2, 1);
      break;
    case kOperator:
    case kRegistration:
      retry(8, 1);
      break;
    default:
      break;
  }
  return 0;
}

void CModemNetworkTestDlg::AddSignalRow(int quality, int errorRate) {
  auto* list = Item<ui::ListView>(kList);
  if (!list) return;
  InsertTimeRow(*list);
  // registered_ starts at 1, so plain scripts, which never query registration, print the numbers.
  if (registered_) {
    list->SetItemText(0, 1, text::Format("%02d", quality));
    list->SetItemText(0, 2, text::Format("%02d", errorRate));
  } else {
    list->SetItemText(0, 1, WordText(kNotRegistered));
    list->SetItemText(0, 2, WordText(kNoErrorRate));
  }
}

void CModemNetworkTestDlg::OnCancel() {
  const std::int32_t code = Code();
  const bool inLoop = std::find(std::begin(kLoopCodes), std::end(kLoopCodes), code) != std::end(kLoopCodes);
  // Only a pass-through run whose session has started and which sits at a loop code is stopped
  // softly; anything else cancels through the base.
  if (PassThrough() && sessionStarted_ && inLoop) {
    // The logger must be switched back: the loop ends at its next turn and
    // the session ends normally.
    stop_ = 1;
    // kAttention, kTerminate and kSwitchBack are not loop codes and stay in place, so the
    // switch-back escape still runs.
    for (int i = 0; i < kCancelReach && i < kScriptLength; ++i)
      if (std::find(std::begin(kLoopCodes), std::end(kLoopCodes), script_[static_cast<std::size_t>(i)]) !=
          std::end(kLoopCodes))
        script_[static_cast<std::size_t>(i)] = kSkipped;
    return;
  }
  cancelAsked_ = true;
  CCommsBatteryProgressDlg::OnCancel();
}

int CModemNetworkTestDlg::RunProtocolStep() {
  // Any result left nonzero, such as a retry given up, closes the dialog with IDCANCEL.
  EndDialog(result_ != 0 ? ui::IDCANCEL : ui::IDOK);
  return 0;
}
