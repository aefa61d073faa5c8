// Modem dialogue: AT commands, the escape, replies to file, clear replies,
// the quiet reset and the send/expect script runner.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "comms/logger_comms.h"
#include "comms/modem_dialogue.h"
#include "platform/clock.h"

namespace {

// Step code 20 is a pause. StartStepList keeps a delay only for this code, and OnTick waits the
// delay out before it runs the step that follows.
constexpr std::uint8_t kDelayStep = 20;
constexpr std::uint8_t kCr = 0x0D;

// Bytes 32 to 127 and a fixed set of control bytes count as reply text. WaitScriptReply skips any
// other byte without breaking a match in progress.
bool IsScriptCharacter(std::uint8_t b) {
  if (b >= 32 && b <= 127) return true;
  switch (b) {
    case 0x02: case 0x03: case 0x04: case 0x06: case 0x0D: case 0x15: case 0x1B: case 0x1E:
      return true;
    default:
      return false;
  }
}

}  // namespace

void CLoggerComms::SetSendText(const char* text, std::size_t length, bool addCr) {
  // Longer texts than the buffer are cut; no caller sends one.
  const std::size_t room = kSendTextSize - (addCr ? 1 : 0);
  // The room keeps one byte for the CR when addCr is set. A 10-byte text with addCr is sent as 11
  // bytes.
  const std::size_t n = std::min(length, room);
  if (n > 0) std::memcpy(sendText_.data(), text, n);
  sendLength_ = n;
  if (addCr) sendText_[sendLength_++] = kCr;
  // SendText starts from sentCount_, so resetting it makes the next send step begin at the first
  // byte.
  sentCount_ = 0;
}

void CLoggerComms::StartStepList(std::initializer_list<std::pair<std::uint8_t, std::int32_t>> steps) {
  // Raising generation_ lets a tick that is still inside an owner's callback see that a new list
  // has replaced its own.
  ++generation_;
  const std::size_t length = sendLength_;
  // ClearSteps zeroes sendLength_, so the length that SetSendText just set is saved and put back
  // around it.
  ClearSteps();
  sendLength_ = length;
  int n = 0;
  for (const auto& [code, delayMs] : steps) {
    // Steps past kSteps are dropped. Only a pause step keeps its delay, and every other step gets
    // 0.
    if (n >= kSteps) break;
    steps_[n] = code;
    stepDelays_[n] = code == kDelayStep ? delayMs : 0;
    ++n;
  }
  tickCounter_ = 0;
  retries_ = 0;
  timeoutExtended_ = false;
  ResetSeries();
  receiveFill_ = 0;
  ended_ = 0;
  stepIndex_ = -1;
  // NextStep calls StartDelay when the first step is a pause, and that replaces this deadline.
  delayDeadlineMs_ = platform::clock::Get().TickMs() + 60000;
  ResumeTimer();
  // currentStep_ must be set before NextStep: an all-end list makes NextStep return at once, and a
  // first pause makes it drain input first.
  currentStep_ = steps_[0];
  NextStep();
}

void CLoggerComms::SendATCommand(const char* text, std::size_t length, std::int32_t timeoutSeconds,
                                 std::int32_t postDelayMs) {
  emptyWrites_ = 0;
  progressOn_ = true;
  ProgressReset(static_cast<std::int32_t>(length));
  // Timeouts are kept in ticks. For example, 10 s with a 100 ms tick gives 100 ticks.
  stepTimeout_ = timeoutSeconds * 1000 / tickLengthMs_;
  savedTimeout_ = stepTimeout_;
  CloseTempFiles();
  modemRetry_ = 0;
  errorCode_ = 0;
  spec_ = CommsStepSpec{};
  spec_.transactionType = 3;
  byteGapMs_ = 10;
  // The gap is 10 ms a byte until byte 1000 has gone, then 1500 ms.
  gapChangeAfter_ = 1000;
  laterGapMs_ = 1500;
  replyPosition_ = -1;
  replyCode_ = -1;
  // The CR after the last numeric reply was drained unread: each command's
  // reply starts a word.
  replyWordStart_ = true;
  reply_.clear();
  SetSendText(text, length, true);
  if (postDelayMs > 0) {
    // The list is a 0 ms pause (input is drained when it ends), the send, step 6
    // (ParseModemReply), and then the optional pause after the reply.
    StartStepList({{kDelayStep, 0}, {0, 0}, {6, 0}, {kDelayStep, postDelayMs}});
  } else {
    StartStepList({{kDelayStep, 0}, {0, 0}, {6, 0}});
  }
}

void CLoggerComms::SendEscapeSequence(int quick) {
  progressOn_ = true;
  ProgressReset(3);
  errorCode_ = 0;
  emptyWrites_ = 0;
  spec_ = CommsStepSpec{};
  spec_.transactionType = 5;
  // With quick equal to 1 there is no gap between bytes. Otherwise there is 400 ms a byte, which
  // never changes because the later gap is the same.
  byteGapMs_ = quick == 1 ? 0 : 400;
  gapChangeAfter_ = 0;
  laterGapMs_ = byteGapMs_;
  SetSendText("+++", 3, false);
  // The 1500 ms pauses before and after surround the three plus signs with quiet time.
  StartStepList({{kDelayStep, 1500}, {0, 0}, {kDelayStep, 1500}});
}

void CLoggerComms::SendModemQuery(const char* text, std::size_t length, std::int32_t timeoutSeconds,
                                  std::int32_t preDelayMs) {
  emptyWrites_ = 0;
  errorCode_ = 0;
  stepTimeout_ = timeoutSeconds * 1000 / tickLengthMs_;
  savedTimeout_ = stepTimeout_;
  modemRetry_ = 0;
  replyPosition_ = -1;
  replyCode_ = -1;
  reply_.clear();
  spec_ = CommsStepSpec{};
  spec_.transactionType = 23;
  byteGapMs_ = 10;
  gapChangeAfter_ = 1000;
  laterGapMs_ = 1500;
  CloseTempFiles();
  // Step 23 writes the reply into the decoded file, so the query is only sent once that file is
  // open.
  if (!OpenTempFile(decodedFile_, decodedPath_, false)) {
    // Nothing is listed: the end at the next tick reports the file.
    ClearSteps();
    errorCode_ = 18;
    // ended_ is 0 while currentStep_ is the end code, so the next tick finishes the transaction
    // and reports error 18.
    ended_ = 0;
    ResumeTimer();
    return;
  }
  SetSendText(text, length, true);
  // A negative pre-delay is clamped to a 0 ms pause. Step 23 is ParseModemReplyTable.
  StartStepList({{kDelayStep, std::max(preDelayMs, 0)}, {0, 0}, {23, 0}});
}

void CLoggerComms::SendRegistrationQuery() {
  static constexpr char kText[] = "AT+CREG?";
  // sizeof counts the terminating NUL, so 1 is taken off.
  SendModemQuery(kText, sizeof kText - 1, kAtTimeoutSeconds, 0);
}

void CLoggerComms::SendTextWithReply(const char* text, std::size_t length, std::int32_t timeoutSeconds,
                                     int crFlag) {
  emptyWrites_ = 0;
  errorCode_ = 0;
  stepTimeout_ = timeoutSeconds * 1000 / tickLengthMs_;
  savedTimeout_ = stepTimeout_;
  replyPosition_ = -1;
  replyCode_ = -1;
  reply_.clear();
  spec_ = CommsStepSpec{};
  spec_.transactionType = 9;
  byteGapMs_ = 10;
  gapChangeAfter_ = 1000;
  laterGapMs_ = 1500;
  CloseTempFiles();
  SetSendText(text, length, crFlag != 0);
  // After a 750 ms pause the text is sent, and step 13 (ParseClearReply) waits for a reply line. A
  // nonzero crFlag adds a CR.
  StartStepList({{kDelayStep, 750}, {0, 0}, {13, 0}});
}

void CLoggerComms::SendATE0() { SendATCommand("ATE0", 4, kAtTimeoutSeconds, 0); }

void CLoggerComms::SendOperatorQuery() { SendATCommand("AT+COPS?", 8, kAtTimeoutSeconds, 0); }

void CLoggerComms::ResetModemQuietly() {
  static constexpr std::uint8_t kReset[] = {'A', 'T', 'Z', kCr};
  // The reset bytes are written one at a time, 10 ms apart, outside the step engine.
  for (std::size_t i = 0; i < sizeof kReset; ++i) {
    if (i > 0) Wait(0, 10);
    WritePort(&kReset[i], 1, 0);
  }
  Wait(1, 0);
  // Whatever the modem answered is drained, so no later step reads it as its own reply.
  DrainInput();
}

void CLoggerComms::SendSReceiveLines() {
  static const CommsStepSpec kSpec{19, 0, nullptr, 0, 0, 0, 0, 0};
  static constexpr std::uint8_t kText[] = {'S'};
  CommsTransaction t;
  t.data = kText;
  t.length = 1;
  t.hexAckMode = 0;
  t.blockAckMode = 1;
  t.stepSpec = &kSpec;
  t.stepTimeoutSeconds = 5;
  t.progressSegments = 0;
  t.byteGapMs = 50;
  t.preDelayMs = 1500;
  t.gapChangeAfter = 1000;
  t.laterGapMs = 1500;
  // Type 19 lists a send and then step 25 (LinesStep). The 1500 ms pre-delay puts a pause first.
  StartTransaction(t);
}

// --- the send/expect script ------------------------------------------------------------

void CLoggerComms::RunScriptNode(ScriptNode* node) {
  // retries is lowered on every run, including the first. ContinueScript repeats a node only while
  // it stays above 0.
  if (node == nullptr) return;
  scriptNode_ = node;
  --node->retries;
  progressOn_ = true;
  // The progress count is the send length plus the expected text length, when there is one.
  ProgressReset(static_cast<std::int32_t>(node->sendText.size() + (node->hasExpected ? node->expected.size() : 0)));
  emptyWrites_ = 0;
  // This wait blocks for 750 ms before the node's text is set up and sent.
  Wait(0, 750);
  stepTimeout_ = node->timeoutSeconds * 1000 / tickLengthMs_;
  savedTimeout_ = stepTimeout_;
  ResetSeries();
  DrainInput();
  errorCode_ = 0;
  CloseTempFiles();
  hexAckMode_ = 0;
  blockAckMode_ = 0;
  replyPosition_ = -1;
  replyCode_ = -1;
  reply_.clear();
  spec_ = CommsStepSpec{};
  spec_.transactionType = 5;
  // The byte gap of the previous transaction stays.
  SetSendText(node->sendText.data(), node->sendText.size(), false);
  if (node->hasExpected) {
    // Step 21 sends like step 0. Step 15 (WaitScriptReply) is added only when the node expects a
    // reply.
    StartStepList({{21, 0}, {15, 0}});
  } else {
    StartStepList({{21, 0}});
  }
}

void CLoggerComms::WaitScriptReply() {
  if (scriptNode_ == nullptr) return;
  const std::string& expected = scriptNode_->expected;
  // Matching starts only at a byte equal to the first expected character. An empty expected text
  // never starts a match, so that step ends at its time-out with error 3.
  for (;;) {
    receiveFill_ = 0;
    const std::size_t n = ReadChunk();
    if (n == 0) return;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t b = receive_[i];
      if (replyPosition_ < 0) {
        if (expected.empty() || b != static_cast<std::uint8_t>(expected[0])) continue;
        replyPosition_ = 0;
        reply_.clear();
      }
      // Bytes that are not reply text, and bytes past the reply limit, are skipped. A match
      // already started carries on.
      if (!IsScriptCharacter(b) || reply_.size() >= kReplyTextSize - 1) continue;
      reply_ += static_cast<char>(b);
      replyPosition_ = static_cast<std::int32_t>(reply_.size());
      ProgressStep(4);
      // The whole collected reply is searched. For expected "ok", the bytes "xo", "ok" match from
      // the 'o' onward.
      if (reply_.find(expected) != std::string::npos) {
        receiveFill_ = 0;
        DrainInput();
        errorCode_ = 0;
        NextStep();
        return;
      }
    }
  }
}

bool CLoggerComms::ContinueScript() {
  // Only a list that starts with step 21, which is a script list, continues here. Any other list
  // goes to OnTransactionEnd.
  if (steps_[0] != 21 || scriptNode_ == nullptr) return false;
  ScriptNode* node = scriptNode_;
  // A time-out (error 3) or error 16 reruns the same node while it has retries left.
  if ((errorCode_ == 3 || errorCode_ == 16) && node->retries > 0) {
    RunScriptNode(node);
    return true;
  }
  // Success moves on to the next node. Otherwise the script is dropped, and OnTick reports the end
  // with the current error.
  if (errorCode_ == 0 && node->next) {
    RunScriptNode(node->next.get());
    return true;
  }
  scriptNode_ = nullptr;
  return false;
}
