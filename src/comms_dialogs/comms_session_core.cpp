/*
 * Runs a logger connection session as a fixed array of step codes. The constructor copies the
 * job's values. StartSession opens the port through the derived dialog's engine, BuildScript fills
 * the array for the connection kind around the derived steps, and RunScript walks it. A step that
 * starts an engine transaction stops the walk, and OnStepDone resumes it when the engine reports.
 * A step that starts nothing lets the walk go on. The first nonzero engine result is kept in
 * result_, and the next RunScript has AbortCheck rewrite the script to a short hang-up or clear
 * tail. Settings are read from the shared settings block at fixed offsets, giving zero or empty
 * text when no settings are loaded.
 */
#include "comms_dialogs/comms_session_core.h"

#include <algorithm>
#include <cstring>

#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "comms/logger_protocol.h"
#include "platform/bytes.h"
#include "platform/text.h"

namespace {

// Positions of the modem and pager values in the settings block.
constexpr std::size_t kAtCarrierWait = 1692;
constexpr std::size_t kAtWakeReplyWait = 1696;
constexpr std::size_t kAtRingFirstDelay = 1700;
constexpr std::size_t kAtSecondCarrierWait = 1704;
constexpr std::size_t kAtPagerServiceNumber = 21532;
constexpr std::size_t kAtPagerServiceNumberSize = 31;
constexpr std::size_t kAtPagerBaudIndex = 21614;
constexpr std::size_t kAtPagerFramingCode = 21615;
constexpr std::size_t kAtPagerModemTexts = 21616;
constexpr std::size_t kAtPagerModemTextSize = 39;
constexpr std::size_t kAtPagerCarrierWait = 24112;
constexpr std::size_t kAtPagerToLoggerDelay = 24116;
// The 32 per-port pager modem texts, 39 bytes each, must end before the pager carrier wait value;
// PortSlot keeps every index inside those 32 slots.
static_assert(kAtPagerModemTexts + 32 * kAtPagerModemTextSize <= kAtPagerCarrierWait);

constexpr int kStatusReset = 466;
constexpr int kStatusSetUp = 467;
constexpr int kStatusDial = 468;
constexpr int kStatusRingFirst = 469;
constexpr int kStatusRingDelay = 470;
constexpr int kStatusPagerCall = 471;
constexpr int kStatusPaging = 472;
constexpr int kStatusPagerWait = 473;

// Null when no settings are loaded; the three Setting helpers below then return 0 or empty text
// instead of reading.
const std::uint8_t* SettingsBytes() {
  const CSystemSettings* settings = GetSystemSettings();
  return settings ? settings->Bytes() : nullptr;
}

std::int32_t SettingInt(std::size_t at) {
  const std::uint8_t* b = SettingsBytes();
  return b ? bytes::I32(b + at) : 0;
}

std::uint8_t SettingByte(std::size_t at) {
  const std::uint8_t* b = SettingsBytes();
  return b ? b[at] : 0;
}

std::string SettingText(std::size_t at, std::size_t size) {
  const std::uint8_t* b = SettingsBytes();
  return b ? std::string(text::FieldText(b + at, size)) : std::string();
}

// Any index outside 0..31 falls back to slot 0, so a negative or too large port index never reads
// past the per-port records.
int PortSlot(int portIndex) {
  return portIndex >= 0 && portIndex < 32 ? portIndex : 0;
}

// The port's record starts at kPortModem plus one record size per slot; byte is the offset inside
// that record.
std::uint8_t ModemRecordByte(int portIndex, std::size_t byte) {
  return SettingByte(settings_pos::kPortModem + settings_pos::kPortModemSize * PortSlot(portIndex) + byte);
}

// Keeps at most kTextSize - 1 characters; a 1200-character number keeps its first 1000.
std::string Bounded(std::string_view s) {
  return std::string(s.substr(0, CommsSessionCore::kTextSize - 1));
}

// Logger types for which the dial step asks the engine to pause after connecting; type 84 counts
// only when the dialog was built with pause84.
bool PausesAfterConnect(int type, bool with84) {
  static constexpr int kTypes[] = {10, 12, 13, 50, 51, 60, 62, 65, 67, 68, 69, 72, 82};
  if (with84 && type == 84) return true;
  return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

std::int32_t NowSeconds() {
  return static_cast<std::int32_t>(CSystemSettings::GetNowStamp(nullptr, 0));
}

}  // namespace

// The script starts as all kFinish, so a run before BuildScript ends at once. The numbers and
// sub-mode are copied only for kinds 0, 2 and 5; other kinds leave them empty and 0. With no job,
// portIndex_ stays 0 and the pager values come from slot 0.
CommsSessionCore::CommsSessionCore(const ConnectionJob* job, bool pause84)
    : received_(kReceivedSize, 0), pause84_(pause84) {
  script_.fill(kFinish);
  if (job) {
    portIndex_ = static_cast<std::int8_t>(job->portIndex);
    baudRate_ = static_cast<std::int32_t>(job->baudRate);
    lineFlag_ = job->lineFlag;
    connectionKind_ = job->connectionKind;
    modemInitText_ = Bounded(text::FieldText(job->modemInitText, sizeof job->modemInitText));
    pulseDialling_ = job->pulseDialling;
    loggerType_ = job->loggerType;
    if (connectionKind_ == 0 || connectionKind_ == 2 || connectionKind_ == 5) {
      number_ = Bounded(text::FieldText(job->number, sizeof job->number));
      subMode_ = job->subMode;
      secondNumber_ = Bounded(text::FieldText(job->secondNumber, sizeof job->secondNumber));
    }
  }
  pagerBaudRate_ = BaudIndexToRate(SettingByte(kAtPagerBaudIndex));
  pagerModemText_ =
      SettingText(kAtPagerModemTexts + kAtPagerModemTextSize * PortSlot(portIndex_), kAtPagerModemTextSize);
  pagerFramingCode_ = SettingByte(kAtPagerFramingCode);
  // Framing codes above 5 are taken as 0.
  if (pagerFramingCode_ > 5) pagerFramingCode_ = 0;
}

CommsSessionCore::~CommsSessionCore() = default;

// Kind 5 runs in mode 17, which RunOwnStep uses to choose the second carrier wait. Any kind not
// listed, including unknown ones, runs in mode 1.
int CommsSessionCore::EngineModeForKind(int connectionKind) {
  switch (connectionKind) {
    case 0:
      return 0;
    case 2:
      return 8;
    case 5:
      return 17;
    default:
      return 1;
  }
}

// An index outside the script is returned unchanged. Any earlier pager script is freed before a
// new one is built from the second number. If the build fails, no kPage step is written and the
// index does not move.
int CommsSessionCore::AddPagerStep(int index) {
  if (index < 0 || index >= kScriptLength) return index;
  FreeScript(pagerScript_);
  pagerScript_ = BuildPagerScript(secondNumber_, nullptr);
  if (!pagerScript_) return index;
  script_[static_cast<std::size_t>(index)] = kPage;
  return index + 1;
}

// Kind 0 with sub-mode 0 gives: escape, reset, auto-answer off, wait for carrier, init, dial, the
// derived steps, then escape, hang up, auto-answer off. Sub-mode 1 puts a ring-first call before
// this, and sub-mode 2 puts a pager call before it. Kind 5 gets only the common modem steps, and
// kind 2 wraps the derived steps in line switches. put drops codes past the end of the array.
void CommsSessionCore::BuildScript() {
  int n = 0;
  auto put = [&](std::initializer_list<std::int32_t> codes) {
    for (std::int32_t c : codes)
      if (n < kScriptLength) script_[static_cast<std::size_t>(n++)] = c;
  };
  const bool modem = connectionKind_ == 0 || connectionKind_ == 5;
  if (connectionKind_ == 0 && subMode_ == 1) {
    put({kEscape, kModemReset, kAutoAnswerOff, kFirstCarrierWait, kModemInit, kRingFirst, kEscape, kHangUp,
         kAutoAnswerOff, kRingFirstDelay});
  } else if (connectionKind_ == 0 && subMode_ == 2) {
    put({kEscape, kModemReset, kAutoAnswerOff, kFirstCarrierWait, kPagerModemInit, kPagerCall});
    n = AddPagerStep(n);
    put({kEscape, kHangUp, kAutoAnswerOff, kPagerToLogger});
  }
  if (modem) {
    put({kEscape, kModemReset, kAutoAnswerOff, kWaitForCarrier, kModemInit, kDial});
  } else if (connectionKind_ == 2) {
    put({kLine7E1, kWakeUp, kLine8N1});
  }
  n = AddProtocolSteps(n);
  // A negative return from AddProtocolSteps puts the tail at the start of the array.
  if (n < 0) n = 0;
  if (modem) {
    put({kEscape, kHangUp, kAutoAnswerOff});
  } else if (connectionKind_ == 2) {
    put({kLine7E1, kDle, kClear, kLine8N1});
  }
  // Slots left over from an earlier, longer build are reset, so the run ends at the first kFinish
  // after the tail.
  for (int i = n; i < kScriptLength; ++i) script_[static_cast<std::size_t>(i)] = kFinish;
}

// The session counts as started even when the port then fails to open. A missing engine counts as
// open error -1.
int CommsSessionCore::StartSession() {
  sessionStarted_ = 1;
  CLoggerProtocol* engine = SessionEngine();
  const int code =
      engine ? engine->OpenPort(portIndex_, static_cast<std::uint32_t>(baudRate_), lineFlag_) : -1;
  if (code != 0) {
    ShowOpenError(code);
    EndOnOpenFailure();
    return -1;
  }
  BuildScript();
  // RunScript advances before reading, so -1 makes slot 0 the first step.
  position_ = -1;
  return RunScript();
}

// For modem kinds, any positive code other than kFinish anywhere in the array, run or not,
// replaces the script with escape, hang up and modem reset. If no such code is present, the script
// runs on. A failure during a hang-up step is dropped. For kind 2, any code outside the line steps
// 20..24 gives the line-switch, DLE and clear tail. Other kinds finish at the next step. Position
// -1 restarts the walk at slot 0.
void CommsSessionCore::AbortCheck() {
  auto holds = [this](auto pred) { return std::any_of(script_.begin(), script_.end(), pred); };
  if (connectionKind_ == 0 || connectionKind_ == 5) {
    const std::int32_t c =
        position_ >= 0 && position_ < kScriptLength ? script_[static_cast<std::size_t>(position_)] : kFinish;
    if (c == kRingFirst) {
      // The call that only rings is expected to fail.
      result_ = 0;
      return;
    }
    if (holds([](std::int32_t s) { return s > 0 && s != kFinish; })) {
      if (c == kHangUp) result_ = 0;
      script_.fill(kFinish);
      script_[0] = kEscape;
      script_[1] = kHangUp;
      script_[2] = kModemReset;
      position_ = -1;
    }
  } else if (connectionKind_ == 2) {
    if (holds([](std::int32_t s) { return s != kFinish && (s < kLine7E1 || s > kClear); })) {
      script_.fill(kFinish);
      script_[0] = kLine7E1;
      script_[1] = kDle;
      script_[2] = kClear;
      position_ = -1;
    }
  } else {
    script_.fill(kFinish);
    position_ = -1;
  }
}

// Example: a delay of 30 s with a carrier wait of 60 s, dialled 20 s ago, gives 10000 ms. Dialled
// 70 s ago, it gives 30 - 70 - 10 = -50 s, so -50000 ms. The result is clamped to 32 bits and can
// be negative.
std::int32_t CommsSessionCore::WaitAfterDial(std::int32_t delaySeconds,
                                             std::int32_t carrierWaitSeconds) const {
  const CLoggerProtocol* engine = const_cast<CommsSessionCore*>(this)->SessionEngine();
  const std::int64_t since = static_cast<std::int64_t>(NowSeconds()) - (engine ? engine->dialTime() : 0);
  std::int64_t wait = delaySeconds - since;
  if (since > carrierWaitSeconds) wait -= since - carrierWaitSeconds;
  const std::int64_t ms = wait * 1000;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, INT32_MIN, INT32_MAX));
}

bool CommsSessionCore::RunOwnStep(std::int32_t code, std::int32_t& value) {
  CLoggerProtocol& e = *SessionEngine();
  const std::string prefix =
      SettingText(settings_pos::kOutsideLinePrefix, settings_pos::kOutsideLinePrefixSize);
  const int prefixWanted = ModemRecordByte(portIndex_, settings_pos::kModemOutsideLine) != 0;
  const bool mode17 = e.connectionMode() == 17;
  // Kind 5 sessions (engine mode 17) wait for the carrier with the second carrier wait value.
  const std::int32_t carrierWait = SettingInt(mode17 ? kAtSecondCarrierWait : kAtCarrierWait);
  switch (code) {
    case kModemReset:
      ShowStatus(WordText(kStatusReset));
      e.ModemReset();
      return false;
    case kAutoAnswerOff:
      e.ModemSetAutoAnswer(0);
      return false;
    case kWaitForCarrier:
      ShowStatus(WordText(kStatusSetUp));
      e.ModemSetWaitForCarrier(carrierWait);
      return false;
    case kModemInit:
      ShowStatus(WordText(kStatusSetUp));
      e.ModemSendAT(modemInitText_.c_str());
      return false;
    case kNoOperation:
      // Nothing to wait for: a step that started nothing must not stall the script.
      return true;
    case kEscape:
      e.SendEscapeSequence(ModemRecordByte(portIndex_, settings_pos::kModemEscapeFlag));
      return false;
    case kHangUp:
      e.ModemHangUp();
      return false;
    case kRingFirst:
      ShowStatus(WordText(kStatusRingFirst) + " : " + secondNumber_);
      e.ModemDial(secondNumber_.c_str(), prefix.c_str(), pulseDialling_, prefixWanted, NowSeconds(),
                  SettingInt(kAtCarrierWait), 0);
      return false;
    case kFirstCarrierWait:
      ShowStatus(WordText(kStatusSetUp));
      e.ModemSetWaitForCarrier(SettingInt(kAtCarrierWait));
      return false;
    case kRingFirstDelay:
      ShowStatus(WordText(kStatusRingDelay));
      e.WaitTransaction(WaitAfterDial(SettingInt(kAtRingFirstDelay), SettingInt(kAtCarrierWait)));
      return false;
    case kPagerCall: {
      const std::string service = SettingText(kAtPagerServiceNumber, kAtPagerServiceNumberSize);
      ShowStatus(WordText(kStatusPagerCall) + " : " + service);
      // The line is switched to the pager's baud rate and framing before the service number is
      // dialled.
      SetLineAndCaption(static_cast<std::uint32_t>(pagerBaudRate_), 0, pagerFramingCode_, 0);
      e.ModemDial(service.c_str(), prefix.c_str(), pulseDialling_, prefixWanted, NowSeconds(),
                  SettingInt(kAtPagerCarrierWait), 0);
      return false;
    }
    case kPagerModemInit:
      ShowStatus(WordText(kStatusSetUp));
      e.ModemSendAT(pagerModemText_.c_str());
      return false;
    case kPagerToLogger:
      ShowStatus(WordText(kStatusPagerWait));
      // The line returns to the job's baud rate; the pulse flag is set only for type 55.
      SetLineAndCaption(static_cast<std::uint32_t>(baudRate_), lineFlag_, 0, loggerType_ == 55 ? 1 : 0);
      e.WaitTransaction(WaitAfterDial(SettingInt(kAtPagerToLoggerDelay), SettingInt(kAtPagerCarrierWait)));
      return false;
    case kDial: {
      ShowStatus(WordText(kStatusDial) + " : " + number_);
      // The ring-first and pager sub-modes always pause after connecting, and so do the listed
      // types.
      const int pause = subMode_ == 1 || subMode_ == 2 || PausesAfterConnect(loggerType_, pause84_) ? 1 : 0;
      e.ModemDial(number_.c_str(), prefix.c_str(), pulseDialling_, prefixWanted, NowSeconds(), carrierWait,
                  pause);
      return false;
    }
    case kFinish:
      // With a failure held, the derived finish-aborted path runs instead of the last protocol
      // step; either return value becomes RunScript's result.
      value = result_ != 0 ? RunFinishAborted() : RunProtocolStep();
      return false;
    case kLine7E1:
      SetLineAndCaption(static_cast<std::uint32_t>(baudRate_), 1, 1, 0);
      return true;
    case kWakeUp:
      ShowStatus(WordText(kStatusDial) + " : " + number_);
      e.SendText(number_.c_str(), SettingInt(kAtWakeReplyWait));
      return false;
    case kLine8N1:
      SetLineAndCaption(static_cast<std::uint32_t>(baudRate_), 1, 0, 0);
      return true;
    case kDle:
      e.SendDle();
      return false;
    case kClear:
      e.SendClear();
      return false;
    case kPage:
      ShowStatus(WordText(kStatusPaging));
      e.RunScriptNode(pagerScript_.get());
      return false;
    default:
      return false;
  }
}

// The walk stops when a step started a transaction, since BeforeStep did not return -1 and the
// step returned false. It also stops at kFinish and when the position leaves the array. A
// BeforeStep return of -1 zeroes value and lets the walk go on whatever the step returns.
int CommsSessionCore::RunScript() {
  if (result_ != 0) AbortCheck();
  std::int32_t value = 0;
  for (;;) {
    ++position_;
    if (position_ < 0 || position_ >= kScriptLength) break;
    const bool noTransaction = BeforeStep() == -1;
    if (noTransaction) value = 0;
    // BeforeStep may have moved the position; there may be no code left there.
    if (position_ < 0 || position_ >= kScriptLength) {
      if (noTransaction) continue;
      break;
    }
    const std::int32_t code = script_[static_cast<std::size_t>(position_)];
    const bool goOn = RunOwnStep(code, value);
    if (code == kFinish) break;
    if (!noTransaction && !goOn) break;
  }
  return value;
}

// Only the first failure is kept, because the engine result is read only while result_ is 0. The
// received bytes are copied up to the smaller of both buffer sizes. The derived hook sees the
// result before the script resumes.
int CommsSessionCore::OnStepDone() {
  CLoggerProtocol* engine = SessionEngine();
  if (result_ == 0 && engine) {
    const std::uint8_t* buffer = nullptr;
    const int r = engine->GetResult(&buffer);
    if (r != 0) {
      result_ = r;
      if (buffer)
        std::memcpy(received_.data(), buffer, std::min(kReceivedSize, CLoggerComms::kReceiveBufferSize));
    }
  }
  OnTransactionResult();
  return RunScript();
}
