// Transactions: step lists, the tick, and the handler of every step.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "comms/logger_comms.h"
#include "platform/bytes.h"
#include "platform/clock.h"

namespace {

constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;
constexpr std::uint8_t kSyn = 0x16;
constexpr std::uint8_t kSoh = 0x01;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kEsc = 0x1B;
// Step code 4 marks the end of a list. ClearSteps fills unused slots with it.
constexpr std::uint8_t kEnd = 4;
constexpr std::uint8_t kDelay = 20;

std::int64_t NowMs() { return platform::clock::Get().TickMs(); }

// Holds a transaction type's fixed step codes. kStepLists is indexed by type, so type 15 has no
// steps and runs only the pause StartTransaction puts in front.
struct StepList {
  std::uint8_t steps[4];
  std::uint8_t count;
};

// Step lists by transaction type; type 4's final wait is added when needed,
// and the 200 ms pause of types 14 and 16 is the listed delay.
constexpr StepList kStepLists[25] = {
    {{0, 3}, 2},          {{0, 2, 1}, 3},       {{0, 2, 1, 3}, 4},   {{0, 6}, 2},
    {{0, 2, 8}, 3},       {{0}, 1},             {{1, 12}, 2},        {{1, 3}, 2},
    {{1, 12}, 2},         {{0, 13}, 2},         {{0, 16}, 2},        {{0, 17}, 2},
    {{0, 18}, 2},         {{0, 2}, 2},          {{0, 19, 20, 8}, 4}, {{}, 0},
    {{0, 19, 20, 22}, 4}, {{0, 24}, 2},         {{25}, 1},           {{0, 25}, 2},
    {{0, 27, 18}, 3},     {{16}, 1},            {{28}, 1},           {{0, 29}, 2},
    {{2}, 1},
};

// These types turn spec_.data into Intel HEX lines for step 1.
bool UsesHexLines(int type) { return type == 1 || type == 2 || (type >= 6 && type <= 8); }
// These types copy spec_.data into block_, which steps 8 and 22 send in pieces of 20 bytes.
bool UsesBlock(int type) { return type == 4 || type == 14 || type == 16; }
// These types need both the decoded and the raw temp files open before their steps run.
bool OpensBothFiles(int type) {
  switch (type) {
    case 0: case 2: case 6: case 7: case 8: case 11: case 12: case 20: case 23:
      return true;
    default:
      return false;
  }
}
// These types open only the decoded file, with its text flag set.
bool OpensTextFile(int type) { return type == 10 || type == 17 || type == 21; }

// Modem reply words; their index is the reply code.
constexpr const char* kReplyWords[5] = {"OK", "CONNECT", "RING", "NO CARRIER", "ERROR"};
// Requiring CR LF on both sides means a word inside other text, such as an echo, does not count as
// a reply.
constexpr const char* kFramedReplyWords[5] = {"\r\nOK\r\n", "\r\nCONNECT\r\n", "\r\nRING\r\n",
                                              "\r\nNO CARRIER\r\n", "\r\nERROR\r\n"};

// A Intel HEX reply line whose first data byte is one of these letters is the device's final
// reply. It is written out, and the reply step ends.
bool IsFinalReplyLetter(std::uint8_t c) {
  return std::string_view("HJLMhjlm").find(static_cast<char>(c)) != std::string_view::npos;
}

// What a modem's reply code asks of the step: 0 to go on, else the error to
// end with; -1 for a code that asks for nothing.
int ModemReplyError(int code) {
  // Numeric codes 5 and above 8 ask for nothing. ParseModemReply then leaves the step to time out.
  switch (code) {
    case 0: case 1: return 0;
    case 2: return 12;
    case 3: case 6: case 7: case 8: return 10;
    case 4: return 11;
    default: return -1;
  }
}

// Where the first `mark` stands in what was received; all of it is noise when none came.
std::size_t MarkOffset(const std::uint8_t* received, std::size_t fill, std::uint8_t mark) {
  // For example, "ab:cd" with mark ':' gives 2, and Consume(2) drops "ab".
  const void* at = std::memchr(received, mark, fill);
  return at ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(at) - received) : fill;
}

}  // namespace

// --- starting, moving on and ending ---------------------------------------------

void CLoggerComms::StartTransaction(const CommsTransaction& t) {
  ++generation_;
  // A progressSegments of -1 turns the progress bar off for this transaction.
  progressOn_ = t.progressSegments != -1;
  if (progressOn_) ProgressReset(t.progressSegments);
  byteGapMs_ = t.byteGapMs;
  gapChangeAfter_ = t.gapChangeAfter;
  laterGapMs_ = t.laterGapMs;
  emptyWrites_ = 0;
  tickCounter_ = 0;
  timeoutExtended_ = false;
  retries_ = 0;
  stepTimeout_ = t.stepTimeoutSeconds * 1000 / tickLengthMs_;
  savedTimeout_ = stepTimeout_;
  // This is saved before it is replaced, so type 4 can add wait-for-ACK step 9 when the previous
  // transaction answered blocks.
  const std::int32_t previousBlockAck = blockAckMode_;

  ClearSteps();
  ResetSeries();
  receiveFill_ = 0;
  spec_ = t.stepSpec ? *t.stepSpec : CommsStepSpec{};
  const int type = spec_.transactionType;
  // Types 21, 22 and 24 keep input that is already waiting. Every other type starts from an empty
  // port.
  if (type != 21 && type != 22 && type != 24) DrainInput();

  errorCode_ = 0;
  ClearHexLines();
  ResetLineState();
  if (port_) port_->ClearErrors();
  firstAddress_ = static_cast<std::uint16_t>(t.firstAddress);
  chained_ = t.chainedRequest;
  // A reply code left from an earlier command must not answer this one.
  replyPosition_ = -1;
  replyCode_ = -1;
  replyWordStart_ = true;
  reply_.clear();
  modemRetry_ = 0;
  hexAcksSent_ = 0;
  csqSeen_ = false;
  escapeReplyLength_ = 0;

  bool opened = true;
  // With keepFiles, files that are still open stay in use, and closed ones are reopened to append.
  const bool keep = t.keepFiles == 1;
  if (!keep) CloseTempFiles();
  // A continuation whose files were closed in between appends to them.
  if (OpensBothFiles(type)) {
    if (!keep || !decodedFile_.IsOpen()) opened = OpenTempFile(decodedFile_, decodedPath_, false, keep);
    if (opened && (!keep || !rawFile_.IsOpen())) opened = OpenTempFile(rawFile_, rawPath_, false, keep);
  } else if (OpensTextFile(type) && (!keep || !decodedFile_.IsOpen())) {
    opened = OpenTempFile(decodedFile_, decodedPath_, true, keep);
  }
  block_.clear();
  blockSent_ = 0;

  // Types above 24 have no entry in kStepLists. They are refused before the table is indexed and
  // end with error 3.
  bool refused = type > 24;
  if (!opened) {
    errorCode_ = 18;
  } else if (!refused) {
    int n = 0;
    // A pre-delay becomes a pause in slot 0, ahead of the type's listed steps.
    if (t.preDelayMs > 0) {
      steps_[n] = kDelay;
      stepDelays_[n++] = t.preDelayMs;
    }
    const StepList& list = kStepLists[type];
    for (int i = 0; i < list.count; ++i) {
      steps_[n] = list.steps[i];
      if (list.steps[i] == kDelay) stepDelays_[n] = 200;
      ++n;
    }
    // For example, type 4 after a transaction with blockAckMode 1 becomes steps 0, 2, 8, 9.
    if (type == 4 && previousBlockAck == 1) steps_[n++] = 9;

    if (UsesHexLines(type)) {
      // A null or negative-length data gives no bytes to BuildIntelHexLines.
      BuildIntelHexLines(spec_.data, spec_.data ? static_cast<std::size_t>(std::max(0, spec_.dataLength)) : 0,
                         spec_.endLine, spec_.startAddress, spec_.extraByte);
    } else if (UsesBlock(type) && spec_.data && spec_.dataLength > 0) {
      block_.assign(spec_.data, spec_.data + spec_.dataLength);
    }
    sendLength_ = 0;
    sentCount_ = 0;
    // Only lists that begin with send step 0 load the send buffer. Other lists leave sendLength_
    // at 0.
    if (list.count > 0 && list.steps[0] == 0) {
      const std::size_t length = t.data ? static_cast<std::size_t>(std::max(0, t.length)) : 0;
      if (type == 11) {
        // Type 11 sends the text up to its first NUL inside a frame from BuildSohFrame. A result
        // of 0 refuses the transaction.
        const std::size_t textLength = length > 0 ? strnlen(reinterpret_cast<const char*>(t.data), length) : 0;
        sendLength_ = BuildSohFrame(t.data, textLength);
        refused = sendLength_ == 0;
      } else {
        // In CR mode "AT" becomes "AT\r" (3 bytes), while "AT\r" stays 3 bytes. Empty data is sent
        // as a lone CR.
        const bool addCr = crMode_ && (length == 0 || t.data[length - 1] != kCr);
        // Unlike SetSendText, a text too long for the buffer is refused here, not cut.
        if (length + (addCr ? 1 : 0) > kSendTextSize) {
          refused = true;
        } else {
          if (length > 0) std::memcpy(sendText_.data(), t.data, length);
          sendLength_ = length;
          if (addCr) sendText_[sendLength_++] = kCr;
        }
      }
    }
  }
  if (refused && opened) {
    // Data that does not fit the send buffer or a frame is not sent at all.
    ClearSteps();
    errorCode_ = 3;
  }
  spec_.transactionType = static_cast<std::uint8_t>(type);
  blockAckMode_ = t.blockAckMode;
  hexAckMode_ = t.hexAckMode;

  ended_ = 0;
  stepIndex_ = -1;
  delayDeadlineMs_ = NowMs() + 60000;
  ResumeTimer();
  // These are the same start steps as RestartSteps: stepIndex_ -1 makes NextStep move to slot 0.
  currentStep_ = steps_[0];
  NextStep();
}

void CLoggerComms::WaitTransaction(std::int32_t ms) {
  static const CommsStepSpec kWaitOnly{15, 0, nullptr, 0, 0, 0, 0, 0};
  CommsTransaction t;
  t.stepSpec = &kWaitOnly;
  // Type 15 has no listed steps, so the pause is the whole transaction. Raising 0 to 1 ms keeps
  // the pause, since only a positive pre-delay is listed.
  t.preDelayMs = std::max(ms, 1);
  t.stepTimeoutSeconds = 5;
  t.progressSegments = 1;
  t.gapChangeAfter = 1000;
  t.laterGapMs = 1500;
  // Keeping files and ack modes lets a wait fall between two parts of one exchange without ending
  // it.
  t.keepFiles = 1;
  t.hexAckMode = hexAckMode_;
  t.blockAckMode = blockAckMode_;
  StartTransaction(t);
}

void CLoggerComms::ClearSteps() {
  // Unused slots must hold the end code: NextStep reads slots ahead and turns the first end code
  // into the end of the list.
  std::fill(std::begin(steps_), std::end(steps_), kEnd);
  std::fill(std::begin(stepDelays_), std::end(stepDelays_), 0);
  currentStep_ = kEnd;
  // ended_ 1 makes OnTick return 0 until a start sets it back to 0.
  ended_ = 1;
  stepIndex_ = -1;
  sendLength_ = 0;
  chained_ = 0;
}

void CLoggerComms::ClearHexLines() {
  hexLines_.clear();
  hexLineIndex_ = 0;
  // The error is also cleared here, so StartTransaction calls this only after the file errors it
  // may report.
  errorCode_ = 0;
}

void CLoggerComms::StartDelay(std::int32_t ms) {
  delayDeadlineMs_ = NowMs() + ms;
  // During a pause the timer runs every 50 ms so the deadline is met closely. OnTick puts back
  // tickLengthMs_ when the pause ends.
  SetTimerInterval(50);
}

void CLoggerComms::NextStep() {
  // stepStartMs_ is the start of the step that is about to run. The framed-block steps measure
  // their own four-time-out limit from it.
  stepStartMs_ = NowMs();
  if (currentStep_ == kEnd) return;
  // This tests the step being left: the end of a pause drains stale input and clears the error
  // before the next step.
  if (currentStep_ == kDelay) {
    ResetSeries();
    DrainInput();
    errorCode_ = 0;
  }
  tickCounter_ = 0;
  retries_ = 0;
  series_.accepted = 0;
  series_.bytesAccepted = 0;
  hexAcksSent_ = 0;
  lastEstimateSecond_ = -1;
  estimateStartMs_ = -1;
  const int next = stepIndex_ + 1;
  // A pause does not go through RunStep. StartDelay sets its deadline, and OnTick moves past it.
  if (next < kSteps && steps_[next] == kDelay) StartDelay(stepDelays_[next]);
  stepIndex_ = static_cast<std::int8_t>(next);
  // Past the last slot the list ends. For example, stepIndex_ -1 moves to slot 0.
  currentStep_ = next < kSteps ? steps_[next] : kEnd;
  if (currentStep_ != kDelay) RunStep();
}

// Runs the same list again from slot 0 with the text already loaded. A caller that wants the text
// resent also resets sentCount_.
void CLoggerComms::RestartSteps() {
  ended_ = 0;
  stepIndex_ = -1;
  delayDeadlineMs_ = NowMs() + 60000;
  ResumeTimer();
  currentStep_ = steps_[0];
  NextStep();
}

void CLoggerComms::EndTransaction() {
  ended_ = 1;
  PauseTimer();
  CloseTempFiles();
  block_.clear();
  blockSent_ = 0;
  ResetLineState();
}

void CLoggerComms::ResetTransaction() {
  ++generation_;
  ended_ = 0;
  EndTransaction();
  // The tick counter is left past the step time-out. OnTick then finds ended_ set and returns 0
  // without calling OnTransactionEnd.
  tickCounter_ = stepTimeout_ + 1;
  errorCode_ = 0;
  std::fill(std::begin(steps_), std::end(steps_), kEnd);
  stepIndex_ = 0;
  currentStep_ = kEnd;
}

// --- the tick ------------------------------------------------------------------------

int CLoggerComms::OnTick() {
  if (ended_) return 0;
  if (currentStep_ == kDelay) {
    if (NowMs() >= delayDeadlineMs_) {
      SetTimerInterval(tickLengthMs_);
      NextStep();
    }
  } else {
    // RunStep can call an owner's callback, which may start another transaction. The generation
    // shows whether that happened.
    const std::uint32_t generation = generation_;
    RunStep();
    // An owner's callback started another transaction: its first tick is
    // still to come.
    if (generation != generation_) return ended_ ? 0 : 1;
    // The tick is counted after the step runs. A step that heard data has reset tickCounter_ to 0,
    // so it ends this tick at 1.
    ++tickCounter_;
    ++connectionTicks_;
    TimeEstimate();
    // A step ends at its own time-out or when the whole connection reaches connectionLimit_,
    // whichever comes first. A limit of 0 means no connection limit.
    if (tickCounter_ >= stepTimeout_ || (connectionLimit_ > 0 && connectionTicks_ >= connectionLimit_)) {
      HandleStepTimeout();
    }
  }
  if (ended_) return 0;  // ended from inside a step (an owner's callback)
  if (currentStep_ != kEnd) return 1;
  // A cancel that reaches the end of the list reports error 5, whatever error the step left.
  if (cancel_) errorCode_ = 5;
  if (ContinueScript()) return 1;
  // The owner's end handler supplies the return value once the list and any script are done.
  return OnTransactionEnd();
}

void CLoggerComms::HandleStepTimeout() {
  // This is tested again here because the tick may have reached only the connection limit.
  const bool limitReached = connectionLimit_ > 0 && connectionTicks_ >= connectionLimit_;
  switch (currentStep_) {
    case 10:
      ResetTransaction();
      return;
    case 6:
    case 7:
      // A modem reply step that times out reruns the whole list once, resending the command. There
      // is no rerun after error 10 or at the connection limit.
      if (!modemRetry_ && errorCode_ != 10 && !limitReached) {
        tickCounter_ = 0;
        sentCount_ = 0;
        modemRetry_ = 1;
        RestartSteps();
        return;
      }
      if (errorCode_ == 0) {
        errorCode_ = 16;
        // modemFailures_ counts commands that got no reply. ParseModemReply sets it back to 0 on
        // any reply.
        ++modemFailures_;
      }
      currentStep_ = kEnd;
      return;
    case 3:
      // In hexAckMode_ 2, silence in a HEX receive is answered with the expected address up to 4
      // times before the step fails.
      if (hexAckMode_ == 2 && retries_ < 4 && errorCode_ != 15 && !limitReached) {
        ++retries_;
        tickCounter_ = 0;
        SendHexAck(static_cast<std::uint16_t>(series_.nextAddress));
        return;
      }
      break;
    case 16:
    case 28:
      // A stream that runs until it is quiet ends as it would at its own
      // time-out, at the connection limit too.
      NextStep();
      return;
    default:
      break;
  }
  // A step that already has an error keeps it. Steps 13 and 14 end with their current error, which
  // may be 0.
  if (errorCode_ == 0 && currentStep_ != 13 && currentStep_ != 14) errorCode_ = limitReached ? 17 : 3;
  currentStep_ = kEnd;
}

void CLoggerComms::TimeEstimate() {
  // estimateStartMs_ is reset by each NextStep, so the time taken is measured within the current
  // step.
  if (estimateStartMs_ < 0) estimateStartMs_ = NowMs();
  const std::int64_t second = NowMs() / 1000;
  if (second == lastEstimateSecond_) return;
  lastEstimateSecond_ = second;
  // The estimate runs at most once a wall-clock second, and only on a tick where the step just
  // heard or sent something (tickCounter_ back to 1).
  if (tickCounter_ > 1 || cancel_ || !progressOn_) return;
  const std::int32_t done = GetProgressPosition();
  const std::int32_t total = GetProgressCount();
  const std::int32_t sent = static_cast<std::int32_t>(sendLength_);
  if (done - sent <= 15) return;
  const std::int64_t elapsed = (NowMs() - estimateStartMs_) / 1000;
  // The remaining time is the bytes left times seconds taken over the bytes beyond the send. For
  // example, total 1000, done 215, sent 15, 20 s gives 785 × 20 / 200 = 78 s.
  OnTimeRemaining(static_cast<std::int32_t>((total - done) * elapsed / (done - sent)));
}

// --- running a step -----------------------------------------------------------------

void CLoggerComms::RunStep() {
  lineHeard_ = false;
  // A cancel ends any step unless hexAckMode_ is 1. The line step 25 first sends escapes.
  if (cancel_ && hexAckMode_ != 1) {
    if (currentStep_ == 25) SendEscapes();
    DrainInput();
    EndStepAtNextTick();
    currentStep_ = kEnd;
    return;
  }
  // listedNext is the step listed after this one, and it decides whether stale input is drained
  // before a send.
  const int listedNext = stepIndex_ + 1 < kSteps ? steps_[stepIndex_ + 1] : kEnd;
  switch (currentStep_) {
    case 0:
    case 21:
      // When two bytes or fewer are left, no drain happens here, because SendText drains just
      // before the last two bytes go out.
      if (sendLength_ - sentCount_ > 2) DrainInput();
      SendStep();
      return;
    case 1: {
      // Input is kept when this is the last line, it is 11 bytes long, and reply-line step 12
      // comes next. In every other case it is drained before the line goes out.
      const bool finalEndLine = listedNext == 12 && hexLineIndex_ + 1 == hexLines_.size() &&
                                hexLines_.back().size() == 11;
      if (!finalEndLine) DrainInput();
      SendStep();
      return;
    }
    case 22:
      if (block_.size() - blockSent_ > 20) DrainInput();
      SendStep();
      return;
    case 7:
    case 8:
    case 14:
      // When step 2 (waiting for a character) follows, input is not drained, so an early answer is
      // not lost.
      if (listedNext != 2) DrainInput();
      SendStep();
      return;
    case 2: case 19: WaitCharacterStep(); return;
    case 3: ReceiveHexStep(); return;
    case 5: LineAckStep(); return;
    case 6: ParseModemReply(); return;
    case 9: WaitAckStep(); return;
    case 10: ReadPort(); return;
    case 11:
    case 12:
      // On the tick before the time-out, after a line-send step, step 12 rewrites the current
      // line. Both steps restart their count, up to 4 times. For example, with stepTimeout_ 50
      // this happens at tick 49.
      if (tickCounter_ >= stepTimeout_ - 1 && stepIndex_ >= 0 && steps_[stepIndex_] == 1 && retries_ < 4) {
        ++retries_;
        tickCounter_ = 0;
        if (currentStep_ == 12 && hexLineIndex_ < hexLines_.size()) {
          const auto& line = hexLines_[hexLineIndex_];
          WritePort(reinterpret_cast<const std::uint8_t*>(line.data()), line.size(), 1);
        }
      }
      if (currentStep_ == 11) HexAckLineStep();
      else ReplyLineStep();
      return;
    case 13: ParseClearReply(); return;
    case 15: WaitScriptReply(); return;
    case 16: TextStreamStep(); return;
    case 17: SohFramesStep(); return;
    case 18: FramedBlocksStep(); return;
    case 23: ParseModemReplyTable(); return;
    case 24: SignalQualityStep(); return;
    case 25: LinesStep(); return;
    case 27: HeaderReplyStep(); return;
    case 28: RawReceiveStep(); return;
    case 29: EscapeReplyStep(); return;
    default:
      return;  // 4 (end), 20 (the tick runs delays)
  }
}

void CLoggerComms::SendStep() {
  switch (currentStep_) {
    // Steps 7 and 14 have no text of their own to send. They go straight to their reply parsers.
    case 0: case 21: SendText(); return;
    case 1: SendHexLineStep(); return;
    case 8: case 22: SendBlockPieces(); return;
    case 7: ParseModemReply(); return;
    case 14: ParseClearReply(); return;
    default: return;
  }
}

// --- send steps -------------------------------------------------------------------------

void CLoggerComms::SendText() {
  // The loop gives up after 10 s in which the port took no byte. Each write that takes bytes moves
  // the deadline.
  std::int64_t deadline = NowMs() + 10000;
  while (sentCount_ < sendLength_) {
    if (byteGapMs_ > 0) Wait(0, byteGapMs_);
    // The gap changes once sentCount_ reaches gapChangeAfter_. For example, it is 10 ms up to byte
    // 1000 and 1500 ms after.
    if (static_cast<std::int64_t>(sentCount_) == gapChangeAfter_) byteGapMs_ = laterGapMs_;
    const std::size_t remaining = sendLength_ - sentCount_;
    const bool crPair = crMode_ && sendText_[sendLength_ - 1] == kCr;
    // In CR mode, when the text ends in CR, the last two bytes go out in one write.
    std::size_t n = crPair && remaining == 2 ? 2 : 1;
    if (byteGapMs_ == 0) {
      // Bytes without a gap between them go in one write, up to where a gap
      // starts again and up to the discard before the last two.
      std::size_t end = remaining > 2 ? sendLength_ - 2 : sendLength_;
      if (laterGapMs_ > 0 && gapChangeAfter_ > static_cast<std::int64_t>(sentCount_)) {
        end = std::min(end, static_cast<std::size_t>(gapChangeAfter_) + 1);
      }
      // For example, a 100-byte text with no gap is sent as one 98-byte write and then the last
      // two bytes.
      n = std::max<std::size_t>(end - sentCount_, 1);
    }
    // Input is drained just before the last two bytes, so what arrives after them is read as the
    // reply.
    if (remaining == 2) DrainInput();
    const std::size_t written = WritePort(sendText_.data() + sentCount_, n, 0);
    if (written > 0) {
      // The bar moves once a byte, once for the closing CR pair.
      const bool pairDone = crPair && sentCount_ + written == sendLength_ && written >= 2;
      for (std::size_t i = pairDone ? 1 : 0; i < written; ++i) ProgressStep(1);
      sentCount_ += written;
      tickCounter_ = 0;
      deadline = NowMs() + 10000;
    }
    if (errorCode_ == 15) return;  // the port takes nothing; the tick ends the step
    // When the gap is at least a tick long, one write goes out per tick and the rest is left for
    // later ticks.
    if (byteGapMs_ >= tickLengthMs_) break;
    if (NowMs() >= deadline) break;
  }
  if (sentCount_ >= sendLength_) NextStep();
}

void CLoggerComms::SendHexLineStep() {
  // Running out of lines ends the step. This is also how an empty line list passes straight
  // through.
  if (hexLineIndex_ >= hexLines_.size()) {
    NextStep();
    return;
  }
  const auto& line = hexLines_[hexLineIndex_];
  // A write of 0 bytes leaves the line for the next tick.
  if (WritePort(reinterpret_cast<const std::uint8_t*>(line.data()), line.size(), 1) == 0) return;
  if (blockAckMode_ == 0) {
    if (++hexLineIndex_ >= hexLines_.size()) NextStep();
  } else {
    // With acknowledgements on, the code switches to an answer step while stepIndex_ stays on the
    // send. Step 1 then comes back for the next line, and NextStep still goes to the listed step
    // after.
    currentStep_ = blockAckMode_ == 2 ? 11 : 5;
  }
}

void CLoggerComms::SendBlockPieces() {
  if (blockSent_ < block_.size()) {
    // At most 20 bytes are written a call. Whatever the port does not take is sent on later ticks.
    const std::size_t n = std::min<std::size_t>(20, block_.size() - blockSent_);
    blockSent_ += WritePort(block_.data() + blockSent_, n, 1);
  }
  if (blockSent_ < block_.size()) return;
  if (currentStep_ == 22) {
    // Step 22 waits for an ACK in step 9, which is not in the list. NextStep from step 9 still
    // goes to the next listed step.
    currentStep_ = 9;
  } else {
    NextStep();
  }
}

// --- waiting for characters and acknowledgements -------------------------------------------

void CLoggerComms::WaitCharacterStep() {
  for (;;) {
    receiveFill_ = 0;
    const std::size_t n = ReadChunk();
    if (n == 0) return;
    // Any read without the wait character sets error 9. If the character never comes, the step
    // ends with that error at its time-out.
    if (std::memchr(receive_.data(), spec_.waitCharacter, n)) {
      receiveFill_ = 0;
      ProgressStep(4);
      errorCode_ = 0;
      NextStep();
      return;
    }
    errorCode_ = 9;
  }
}

void CLoggerComms::LineAckStep() {
  // When a HEX reply step follows, bytes are read one at a time. The first ACK or NAK stops the
  // read, and later bytes stay in the port for step 3.
  const bool hexReplyNext = stepIndex_ + 1 < kSteps && steps_[stepIndex_ + 1] == 3;
  int answer = -1;
  if (hexReplyNext) {
    // What follows the answer belongs to the reply step.
    std::uint8_t b = 0;
    while (answer < 0 && ReadPortBytes(&b, 1, 0, 0) == 1) {
      ReceivedSomething();
      if (b == kAck || b == kNak) answer = b;
    }
  } else {
    // What follows the last answer (a reply line) stays for the next step.
    for (;;) {
      const std::size_t before = receiveFill_;
      const std::size_t n = ReadChunk();
      if (n == 0) break;
      std::size_t last = 0;
      for (std::size_t i = before; i < before + n; ++i) {
        if (receive_[i] == kAck || receive_[i] == kNak) {
          answer = receive_[i];
          last = i + 1;
        }
      }
      // Bytes up to the last answer are consumed. A reply line after it stays in the buffer.
      if (last > 0) Consume(last);
      if (receiveFill_ >= kReceiveBufferSize) receiveFill_ = 0;
    }
  }
  if (answer == kAck) {
    retries_ = 0;
    if (++hexLineIndex_ >= hexLines_.size()) {
      NextStep();
      return;
    }
    currentStep_ = 1;
    RunStep();
  } else if (answer == kNak && retries_ < 4) {
    ++retries_;
    currentStep_ = 1;
    RunStep();
  }
}

void CLoggerComms::WaitAckStep() {
  for (;;) {
    receiveFill_ = 0;
    const std::size_t n = ReadChunk();
    if (n == 0) return;
    for (std::size_t i = 0; i < n; ++i) {
      if (receive_[i] == kAck) {
        receiveFill_ = 0;
        errorCode_ = 0;
        NextStep();
        return;
      }
      // A NAK is noted as error 13, but the step keeps waiting for an ACK until it times out.
      if (receive_[i] == kNak) errorCode_ = 13;
    }
  }
}

// --- Intel HEX replies ------------------------------------------------------------------------

// Reads what has arrived and hands every whole Intel HEX line, with its
// parse result, to onLine; onLine returns false when the step is over.
template <typename OnLine>
void CLoggerComms::ReadHexLines(OnLine onLine) {
  // Leftover bytes are parsed even when the read finds nothing new. The loop stops only after a
  // read of 0 bytes.
  for (;;) {
    const std::size_t n = ReadChunk();
    for (;;) {
      Consume(MarkOffset(receive_.data(), receiveFill_, ':'));
      if (receiveFill_ == 0) break;
      HexLine line;
      std::size_t used = 1;
      const Parse r = ParseHexLine(receive_.data(), receiveFill_, line, used);
      // A line not yet complete stays in the buffer for the next read or tick. A full buffer with
      // no whole line is dropped.
      if (r == Parse::NeedMore) break;
      Consume(used);
      if (!onLine(r, line)) return;
    }
    if (receiveFill_ >= kReceiveBufferSize) receiveFill_ = 0;
    if (n == 0) return;
  }
}

void CLoggerComms::ReceiveHexStep() {
  // Mode 0 sends no answers: everything goes to the raw file until ":00" is seen, and the file is
  // then decoded.
  if (hexAckMode_ == 0) {
    for (;;) {
      receiveFill_ = 0;
      const std::size_t n = ReadChunk();
      if (n == 0) return;
      std::size_t endAt = n;
      bool endLine = false;
      for (std::size_t i = 0; i < n && !endLine; ++i) {
        const std::uint8_t b = receive_[i];
        if (b == ':') {
          ProgressStep(4);
          series_.framePosition = 1;
        } else if (b == '0' && (series_.framePosition == 1 || series_.framePosition == 2)) {
          if (++series_.framePosition == 3) {
            endAt = i + 1;
            endLine = true;
          }
        } else {
          series_.framePosition = 0;
        }
      }
      WriteRaw(receive_.data(), endAt);
      receiveFill_ = 0;
      if (endLine) {
        // ":00" starts the end line; its rest is taken as read.
        static const char kRest[] = "000001FF";
        WriteRaw(reinterpret_cast<const std::uint8_t*>(kRest), 8);
        DecodeIntelHexFile();
        NextStep();
        return;
      }
    }
  }

  ReadHexLines([&](Parse r, const HexLine& line) {
    if (r == Parse::BadCheck) {
      errorCode_ = 2;
      // Mode 1 answers a bad line with the NAK bytes. Mode 2 answers with the bad line's address.
      if (hexAckMode_ == 1) WritePort(nak_, nakLength_, 0);
      else SendHexAck(line.address);
    } else if (r == Parse::Complete) {
      // An answer goes only after the last whole line now buffered, so a burst of lines gets one
      // answer.
      const bool more = std::memchr(receive_.data(), ':', receiveFill_) != nullptr;
      if (line.type == 2) {
        if (hexAckMode_ == 1) WritePort(ack_, ackLength_, 0);
        series_.first = true;
      } else {
        switch (CheckHexSequence(line)) {
          case Sequence::Repeat:
            errorCode_ = 1;
            if (hexAckMode_ == 1) WritePort(ack_, ackLength_, 0);
            else SendHexAck(static_cast<std::uint16_t>(series_.nextAddress));
            break;
          case Sequence::OutOfOrder:
            errorCode_ = 4;
            if (hexAckMode_ == 1) WritePort(nak_, nakLength_, 0);
            else SendHexAck(static_cast<std::uint16_t>(series_.nextAddress));
            break;
          case Sequence::Accept:
            AcceptHexLine(line, hexAckMode_ == 2);
            ProgressStep(4);
            if (!more) {
              if (hexAckMode_ == 1) {
                WritePort(ack_, ackLength_, 0);
              } else {
                // Mode 2 answers with the last address the line filled. For example, address
                // 0x0100 with 16 bytes gives 0x010F.
                SendHexAck(static_cast<std::uint16_t>(line.address + line.count - 1));
                hexAcksSent_ = 0;  // only answers without progress are limited
              }
            }
            if (line.type == 1) {
              // The end line clears a repeat error (1), because a repeated line is no failure once
              // the series ends.
              if (errorCode_ == 1) errorCode_ = 0;
              receiveFill_ = 0;
              NextStep();
              return false;
            }
            errorCode_ = 0;
            break;
        }
      }
    }
    return true;
  });
}

void CLoggerComms::HexAckLineStep() {
  ReadHexLines([&](Parse r, const HexLine& line) {
    if (r == Parse::BadCheck) errorCode_ = 2;
    // Device answers come as lines of type 0 at address 0, and the first data byte names the
    // answer.
    if (r == Parse::Complete && line.count > 0 && line.address == 0 && line.type == 0) {
      const std::uint8_t letter = line.bytes[0];
      if (letter == 'A' && line.count >= 3 && hexLineIndex_ < hexLines_.size()) {
        // The value is little-endian in data bytes 1 and 2.
        const std::uint16_t value = static_cast<std::uint16_t>(line.bytes[1] | (line.bytes[2] << 8));
        std::size_t sent = hexLines_[hexLineIndex_].size();
        if (sent > 0 && hexLines_[hexLineIndex_].back() == '\r') --sent;
        // The expected value moves on by half the sent line's length less 13, CR left out. For
        // example, a 43-character line moves it on by 15.
        const std::uint16_t expected = static_cast<std::uint16_t>(ackBase_ + (sent - 13) / 2);
        if (value == expected) {
          ackBase_ = value;
          retries_ = 0;
          if (++hexLineIndex_ >= hexLines_.size()) {
            NextStep();
            return false;
          }
        } else if (retries_ < 4) {
          ++retries_;
        } else {
          return false;
        }
        currentStep_ = 1;
        RunStep();
        return false;
      }
      if (IsFinalReplyLetter(letter)) {
        WriteHexRecord(line);
        // The reply arrived while lines were still going out: the listed
        // reply step has nothing left to wait for.
        if (stepIndex_ + 1 < kSteps && steps_[stepIndex_ + 1] == 12) ++stepIndex_;
      }
    }
    return true;
  });
}

void CLoggerComms::ReplyLineStep() {
  ReadHexLines([&](Parse r, const HexLine& line) {
    if (r == Parse::BadCheck) errorCode_ = 2;
    // Only a complete line that starts with a final letter ends the step. Other lines are read and
    // dropped.
    if (r == Parse::Complete && line.count > 0 && IsFinalReplyLetter(line.bytes[0])) {
      WriteHexRecord(line);
      receiveFill_ = 0;
      errorCode_ = 0;
      NextStep();
      return false;
    }
    return true;
  });
}

// --- modem and text replies ------------------------------------------------------------------------

void CLoggerComms::ParseModemReply() {
  for (;;) {
    receiveFill_ = 0;
    const std::size_t n = ReadChunk(1);
    if (n == 0) break;
    // Once a reply code is found, the rest of the chunk is not looked at.
    for (std::size_t i = 0; i < n && replyCode_ < 0; ++i) {
      const std::uint8_t b = receive_[i];
      if (b == kCr) {
        replyPosition_ = -1;
        replyWordStart_ = true;
        reply_.clear();
        continue;
      }
      if (b == kLf) continue;
      // A digit counts only where a word starts: the echo of "ATD0" is no reply.
      const bool wordStart = replyWordStart_;
      replyWordStart_ = false;
      // For example, "0\r" gives code 0 (OK), while the '0' of an echoed "ATD0" is inside a word
      // and is ignored.
      if (replyPosition_ < 0 && wordStart && b >= '0' && b <= '8') {
        replyCode_ = b - '0';
        continue;
      }
      if (replyPosition_ < 0) {
        // Collection starts at a letter that begins one of the reply words and keeps only capitals
        // and spaces.
        bool starts = false;
        for (const char* w : kReplyWords) starts = starts || b == static_cast<std::uint8_t>(w[0]);
        if (!starts) continue;
        replyPosition_ = 0;
        reply_.clear();
      }
      // The space is kept too, or "NO CARRIER" could never be found.
      if (((b >= 'A' && b <= 'Z') || b == ' ') && reply_.size() < kReplyTextSize - 1) {
        reply_ += static_cast<char>(b);
        replyPosition_ = static_cast<std::int32_t>(reply_.size());
        for (int w = 0; w < 5; ++w) {
          // The table is searched after each byte. For example, "NO CARRIER" gives code 3.
          if (reply_.find(kReplyWords[w]) != std::string::npos) replyCode_ = w;
        }
      }
    }
  }
  receiveFill_ = 0;
  int code = replyCode_;
  if (code < 0) {
    // When nothing has been recognised, the step keeps waiting, except under a cancel, which ends
    // it on the next tick.
    if (cancel_) EndStepAtNextTick();
    return;
  }
  const std::string_view sent(reinterpret_cast<const char*>(sendText_.data()), sendLength_);
  // For a command containing "H0", any code above 0 counts as success. For example, "ATH0"
  // answered with NO CARRIER still moves on.
  if (sent.find("H0") != std::string_view::npos && code > 0) code = 0;
  modemFailures_ = 0;
  const int error = ModemReplyError(code);
  if (error < 0) return;  // a code that asks for nothing: the step runs out of time
  if (error == 0) {
    DrainInput();
    errorCode_ = 0;
    NextStep();
    return;
  }
  errorCode_ = static_cast<std::int16_t>(error);
  EndStepAtNextTick();
}

void CLoggerComms::ParseClearReply() {
  for (;;) {
    receiveFill_ = 0;
    const std::size_t n = ReadChunk();
    if (n == 0) return;
    for (std::size_t i = 0; i < n; ++i) {
      // The top bit is cleared, and CR or LF closes a line. Text beyond the reply limit is
      // dropped.
      const char c = static_cast<char>(receive_[i] & 0x7F);
      if (c != '\r' && c != '\n') {
        if (reply_.size() < kReplyTextSize - 1) reply_ += c;
        continue;
      }
      if (reply_.empty()) continue;
      const std::string line = reply_;
      reply_.clear();
      // The order of these tests matters: "ERR" fails before anything else, and "CLR CONF"
      // succeeds before the "CLR " number test.
      if (line.find("ERR") != std::string::npos) {
        errorCode_ = 14;
      } else if (line.find("COM") != std::string::npos || line.find("CLR CONF") != std::string::npos) {
        receiveFill_ = 0;
        DrainInput();
        errorCode_ = 0;
        NextStep();
        return;
      } else if (const auto at = line.find("CLR "); at != std::string::npos) {
        errorCode_ = 14;
        std::size_t p = at + 4;
        int value = 0;
        int digits = 0;
        while (p < line.size() && line[p] >= '0' && line[p] <= '9' && digits < 4) {
          value = value * 10 + (line[p++] - '0');
          ++digits;
        }
        // For example, "CLR 12" ends with error 1012, while "CLR 300", or "CLR " with no digits,
        // ends with 14.
        if (digits > 0 && value <= 255) errorCode_ = static_cast<std::int16_t>(1000 + value);
      } else if (line.find("CLR") != std::string::npos || line.find('*') != std::string::npos) {
        receiveFill_ = 0;
        errorCode_ = 0;
        NextStep();
        return;
      } else {
        // Lines that match none of these are ignored, and the step keeps reading.
        continue;
      }
      EndStepAtNextTick();
      return;
    }
  }
}

void CLoggerComms::TextStreamStep() {
  for (;;) {
    receiveFill_ = 0;
    const std::size_t n = ReadChunk();
    if (n == 0) return;
    // Each chunk is cut at its first NUL before it is written and passed on.
    const std::string chunk(reinterpret_cast<const char*>(receive_.data()),
                            strnlen(reinterpret_cast<const char*>(receive_.data()), n));
    WriteDecoded(chunk.data(), chunk.size());
    const std::uint32_t generation = generation_;
    OnTextReceived(chunk.c_str());
    // The stream stops when the callback started another transaction or moved the step. Otherwise
    // it runs until its time-out moves it on without an error.
    if (generation != generation_ || currentStep_ != 16) return;
  }
}

void CLoggerComms::ParseModemReplyTable() {
  for (;;) {
    // The buffer keeps growing across reads, so a reply word split between chunks is still found.
    const std::size_t before = receiveFill_;
    const std::size_t n = ReadChunk();
    if (n == 0) return;
    WriteDecoded(receive_.data() + before, n, true);
    const std::string_view seen(reinterpret_cast<const char*>(receive_.data()), receiveFill_);
    int code = -1;
    for (int w = 0; w < 5; ++w) {
      // When several words are present, the one later in the table wins.
      if (seen.find(kFramedReplyWords[w]) != std::string_view::npos) code = w;
    }
    if (code >= 0) {
      receiveFill_ = 0;
      replyCode_ = code;
      const int error = ModemReplyError(code);
      if (error == 0) {
        DrainInput();
        errorCode_ = 0;
        NextStep();
        return;
      }
      errorCode_ = static_cast<std::int16_t>(error);
      EndStepAtNextTick();
      return;
    }
    if (receiveFill_ > 1000) {
      // Above 1000 bytes only the last 100 are kept. That is enough to hold any reply word that
      // has started but not finished.
      std::memmove(receive_.data(), receive_.data() + receiveFill_ - 100, 100);
      receiveFill_ = 100;
    }
    // This blocks for 100 ms between reads within one tick.
    Wait(0, 100);
  }
}

void CLoggerComms::SignalQualityStep() {
  for (;;) {
    const std::size_t before = receiveFill_;
    const std::size_t n = ReadChunk();
    if (n == 0) break;
    WriteDecoded(receive_.data() + before, n, true);
    const std::string_view seen(reinterpret_cast<const char*>(receive_.data()), receiveFill_);
    if (seen.find("CSQ:") != std::string_view::npos) csqSeen_ = true;
    // Text with no "CSQ:" in it is dropped every 12288 bytes.
    if (receiveFill_ > 12288) receiveFill_ = 0;
  }
  // The step ends only after "CSQ:" has appeared. csqSeen_ carries that across ticks until the
  // next StartTransaction.
  if (!csqSeen_) return;
  // After the marker, a 500 ms wait lets the rest of the answer arrive, and all of it is copied to
  // the file.
  Wait(0, 500);
  for (;;) {
    receiveFill_ = 0;
    const std::size_t n = ReadChunk();
    if (n == 0) break;
    WriteDecoded(receive_.data(), n, true);
  }
  receiveFill_ = 0;
  errorCode_ = 0;
  NextStep();
}

void CLoggerComms::LinesStep() {
  for (;;) {
    if (receiveFill_ >= kReceiveBufferSize - 1) receiveFill_ = 0;
    const std::size_t before = receiveFill_;
    // One byte is kept free so the buffer can be closed with a NUL for the callback.
    const std::size_t room = std::min(kMaxRead, kReceiveBufferSize - 1 - receiveFill_);
    const std::size_t n = ReadPortBytes(receive_.data() + receiveFill_, room, 0, 0);
    if (n == 0) return;
    receiveFill_ += n;
    ReceivedSomething();
    const std::uint32_t generation = generation_;
    for (std::size_t i = before; i < before + n; ++i) {
      if (receive_[i] != kCr) continue;
      // The callback gets everything buffered, including text after this CR. If it does not return
      // 1, the text stays and is handed over again at the next CR.
      receive_[receiveFill_] = 0;
      const int consumed = OnLineReceived(reinterpret_cast<const char*>(receive_.data()));
      if (generation != generation_) return;
      if (consumed == 1) {
        receiveFill_ = 0;
        break;
      }
    }
    if (receiveFill_ > 12288) receiveFill_ = 0;
    if (ended_ || currentStep_ != 25) return;  // the owner moved the engine on
  }
}

void CLoggerComms::RawReceiveStep() {
  for (;;) {
    receiveFill_ = 0;
    const std::size_t n = ReadChunk();
    if (n == 0) return;
    const std::uint32_t generation = generation_;
    // Each chunk goes to the owner as it is. The step never ends by itself, only at its time-out
    // or by the owner's action.
    OnBytesReceived(receive_.data(), static_cast<std::int32_t>(n));
    if (generation != generation_ || ended_ || currentStep_ != 28) return;
  }
}

// --- framed replies ------------------------------------------------------------------------------

void CLoggerComms::SohFramesStep() {
  for (;;) {
    const std::size_t before = receiveFill_;
    const std::size_t n = ReadChunk();
    if (n == 0) break;
    // Every byte read is kept in the raw file. The frames are only checked here.
    WriteRaw(receive_.data() + before, n);
    for (;;) {
      Consume(MarkOffset(receive_.data(), receiveFill_, kSoh));
      if (receiveFill_ < 3) break;
      // The length code combines the low six bits of byte 1 with bit 0 of byte 2.
      const unsigned code = (receive_[1] & 0x3Fu) | ((receive_[2] & 0x01u) << 6);
      // Codes below 13 mean 128 shifted left by the code, and larger codes are the length itself.
      // For example, code 0 gives 128 and code 40 gives 40.
      const std::size_t frame = code >= 13 ? code : std::size_t{128} << code;
      if (receiveFill_ < 10) break;
      // A stray SOH must not swallow the frames after it: the head carries
      // its own CRC, so a false start is known before its length is trusted.
      char head[2];
      Crc16Printable(receive_.data(), 8, head);
      // Only lengths 13 to 140 pass. A code of 1 (256 bytes) is therefore taken as a false start,
      // like a bad head CRC, and only its SOH is dropped.
      if (frame < 13 || frame > 140 || receive_[8] != static_cast<std::uint8_t>(head[0]) ||
          receive_[9] != static_cast<std::uint8_t>(head[1])) {
        Consume(1);
        continue;
      }
      if (receiveFill_ < frame) break;
      ProgressStep(4);
      // Bit 0x20 of byte 2 marks the last frame. After it the raw file is decoded, and the step
      // ends.
      const bool last = (receive_[2] & 0x20) != 0;
      Consume(frame);
      if (last) {
        receiveFill_ = 0;
        DecodeSohFile();
        NextStep();
        return;
      }
    }
    // A buffer that fills to 16384 bytes without a whole frame is thrown away.
    if (receiveFill_ >= 16384) receiveFill_ = 0;
  }
}

bool CLoggerComms::AcceptBlock(const SynBlock& block) {
  const bool answer = blockAckMode_ == 1;
  // refuse sets the error and, when blocks are answered, answers up to 4 times. A duplicate gets
  // an ACK past itself, and anything else gets a NAK with the number the series expects.
  auto refuse = [&](std::uint8_t a, std::int16_t error) {
    errorCode_ = error;
    if (answer && retries_ < 4) {
      ++retries_;
      SendBlockAck(a, a == kAck ? block.number + block.count : series_.nextAddress);
    }
    // Under a cancel, a third refusal ends the step on the next tick.
    if (cancel_ && retries_ >= 3) EndStepAtNextTick();
  };
  if (!block.sumOk) {
    refuse(kNak, 2);
    return false;
  }
  std::uint32_t number = block.number;
  if (block.type == 0 || block.type == 64 || block.type == 128) {
    const std::uint32_t expected = series_.nextAddress;
    // A data block is accepted in any of these cases: it has the expected number, it is one of the
    // first two in a series, the expected number is 12, all expected bytes are already in, or it
    // has firstAddress_.
    const bool inSequence =
        number == expected || series_.blocksInSeries < 2 || expected == 12 ||
        (spec_.expectedTotal > 0 && series_.bytesAccepted == static_cast<std::uint32_t>(spec_.expectedTotal)) ||
        number == firstAddress_;
    if (!inSequence) {
      if (static_cast<std::int32_t>(number) == series_.lastBlockNumber) {
        refuse(kAck, 1);
      } else {
        refuse(kNak, 4);
      }
      return false;
    }
    // The record is written with the number the series expected, not the number the block carries.
    number = expected;  // the record keeps the number the series expected
  }
  // The first block accepted after a header puts the extended time-out back to its saved value.
  if (timeoutExtended_) {
    stepTimeout_ = savedTimeout_;
    timeoutExtended_ = false;
  }
  retries_ = 0;
  if (answer) SendBlockAck(kAck, block.number + block.count);
  // An end block keeps an error other than 0 or 1 that it found already. Any other accepted block
  // clears the error.
  if (!(block.type == 1 && errorCode_ != 1 && errorCode_ != 0)) errorCode_ = 0;
  series_.lastBlockNumber = static_cast<std::int32_t>(block.number);
  // For example, block 100 with 32 bytes makes the next expected number 132, and that is also the
  // number the ACK carries.
  series_.nextAddress = block.number + block.count;
  series_.bytesAccepted += block.count;
  ++series_.accepted;
  ++series_.blocksInSeries;
  // A type 5 block starts a new series, so the two blocks after it pass the sequence test.
  if (block.type == 5) series_.blocksInSeries = 0;
  const std::size_t size = block.type == 64 || block.type == 128 ? kLongBlockRecordSize
                                                                  : kShortBlockRecordSize;
  std::uint8_t* r = record_.data();
  r[BlockRecord::kType] = block.type;
  bytes::PutU32(r + BlockRecord::kNumber, number);
  bytes::PutU32(r + BlockRecord::kCount, block.count);
  if (!block.payload.empty()) {
    // The payload is cut to fit the record size that its type selects.
    std::memcpy(r + BlockRecord::kPayload, block.payload.data(),
                std::min(block.payload.size(), size - BlockRecord::kPayload));
  }
  WriteDecoded(record_.data(), size);
  ProgressStep(4);
  return true;
}

void CLoggerComms::FramedBlocksStep() {
  // The guard makes a nested call return at once while blocks are being read.
  if (handlerGuard_) return;
  handlerGuard_ = 1;
  const bool oneAtATime = blockAckMode_ == 1;
  // Up to 10000 blocks are taken per call. With answers on, only one is taken, so each block gets
  // its answer before the next is read.
  for (int taken = 0; taken < 10000;) {
    const std::size_t n = ReadChunk();
    bool tookOne = false;
    while (receiveFill_ > 0) {
      Consume(MarkOffset(receive_.data(), receiveFill_, kSyn));
      if (receiveFill_ == 0) break;
      SynBlock block;
      std::size_t used = 1;
      const Parse r = ParseSynBlock(receive_.data(), receiveFill_, block, used);
      if (r == Parse::NeedMore) {
        if (receiveFill_ >= kReceiveBufferSize) receiveFill_ = 0;
        break;
      }
      Consume(used);
      // A block with a bad check still goes to AcceptBlock, which NAKs it. Other parse results are
      // skipped.
      if (r == Parse::BadCheck) block.sumOk = false;
      else if (r != Parse::Complete) continue;
      stepStartMs_ = NowMs();
      ++taken;
      tookOne = true;
      if (AcceptBlock(block) && block.type == 1) {
        receiveFill_ = 0;
        handlerGuard_ = 0;
        NextStep();
        return;
      }
      if (oneAtATime) break;
    }
    if (n == 0 || (oneAtATime && tookOne)) break;
  }
  handlerGuard_ = 0;
  // With no block for four step time-outs, the step ends. For example, 50 ticks of 100 ms gives 20
  // s.
  if (NowMs() - stepStartMs_ >= 4LL * stepTimeout_ * tickLengthMs_) EndStepAtNextTick();
}

void CLoggerComms::HeaderReplyStep() {
  for (;;) {
    const std::size_t n = ReadChunk();
    while (receiveFill_ > 0) {
      Consume(MarkOffset(receive_.data(), receiveFill_, kSyn));
      if (receiveFill_ == 0) break;
      SynBlock block;
      std::size_t used = 1;
      const Parse r = ParseSynBlock(receive_.data(), receiveFill_, block, used);
      if (r == Parse::NeedMore) break;
      Consume(used);
      if (r == Parse::BadCheck) block.sumOk = false;
      else if (r != Parse::Complete) continue;
      if (!block.sumOk) {
        errorCode_ = 2;
        if (blockAckMode_ == 1) SendBlockAck(kNak, 0);
        continue;
      }
      // The first good block is answered with 'D', and the data steps follow it.
      SendHeaderAck('D');
      savedTimeout_ = stepTimeout_;
      if (block.payload.size() >= 5) {
        // Payload byte 4 adds that many seconds to the step time-out. For example, 30 with a 100
        // ms tick adds 300 ticks, until AcceptBlock restores the saved value.
        stepTimeout_ += block.payload[4] * 1000 / tickLengthMs_;
        timeoutExtended_ = true;
      }
      // The series starts empty, so the first blocks after the header pass the sequence test.
      series_ = SeriesState{};
      receiveFill_ = 0;
      errorCode_ = 0;
      NextStep();
      return;
    }
    if (n == 0) return;
  }
}

void CLoggerComms::EscapeReplyStep() {
  if (handlerGuard_) return;
  handlerGuard_ = 1;
  // A reply starts with LF and then the command byte (extraByte plus 0x80), and it runs to the
  // next CR.
  const std::uint8_t command = static_cast<std::uint8_t>(spec_.extraByte + 0x80);
  for (;;) {
    const std::size_t n = ReadChunk();
    for (;;) {
      Consume(MarkOffset(receive_.data(), receiveFill_, kLf));
      if (receiveFill_ < 2) break;
      if (receive_[1] != command) {
        Consume(1);
        continue;
      }
      if (series_.framePosition == 0) {
        // Recognised once; a reply that never ends still runs out of time.
        series_.framePosition = 1;
        tickCounter_ = 0;
        stepStartMs_ = NowMs();
      }
      const void* cr = std::memchr(receive_.data() + 2, kCr, receiveFill_ - 2);
      if (!cr) {
        if (receiveFill_ >= kReceiveBufferSize) receiveFill_ = 0;
        break;
      }
      const std::size_t end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(cr) - receive_.data());
      std::vector<std::uint8_t> plain;
      plain.push_back(command);
      for (std::size_t i = 2; i < end; ++i) {
        // ESC means that the byte after it is inverted. For example, ESC then 0xF2 gives 0x0D. An
        // ESC just before the CR is kept as it is.
        if (receive_[i] == kEsc && i + 1 < end) {
          plain.push_back(static_cast<std::uint8_t>(~receive_[++i]));
        } else {
          plain.push_back(receive_[i]);
        }
      }
      Consume(end + 1);
      series_.framePosition = 0;
      std::uint8_t sum = 0;
      for (std::uint8_t b : plain) sum = static_cast<std::uint8_t>(sum + b);
      // The command byte, body and final sum byte must add to 0 mod 256. For example, 0x81, 0x10,
      // 0x6F gives 0x100, so one byte (0x10) is written.
      if (plain.size() < 2 || sum != 0) {
        errorCode_ = 2;
        continue;
      }
      escapeReplyLength_ = plain.size() - 2;
      WriteDecoded(plain.data() + 1, escapeReplyLength_);
      errorCode_ = 0;
      receiveFill_ = 0;
      handlerGuard_ = 0;
      NextStep();
      return;
    }
    if (n == 0) break;
  }
  handlerGuard_ = 0;
  // Without a complete reply, the step ends four step time-outs after the step started or the
  // reply was first recognised.
  if (NowMs() - stepStartMs_ >= 4LL * stepTimeout_ * tickLengthMs_) EndStepAtNextTick();
}
