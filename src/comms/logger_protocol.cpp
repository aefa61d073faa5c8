/*
 * Builds and starts the byte sequences sent to loggers: modem AT commands, dotted text commands,
 * per-type commands, and escape-framed requests whose reads are split into chunks of up to 500
 * bytes. Each request fills the commandBytes_ and commandSpec_ members and hands StartTransaction
 * a CommsTransaction that points into them, so they must stay untouched until that transaction
 * ends. OnTransactionEnd is where every transaction comes back. While identPending_, baudPending_
 * or chained_ is set, it may start the next identification attempt, the next line rate or the next
 * chunk and return 1. Otherwise it reports through OnTransactionDone. UpdateTimeouts must run
 * again whenever connectionMode_ or identPending_ changes, as the start and end of identification
 * and of the baud search do.
 */
#include "comms/logger_protocol.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "comms/modem_dialogue.h"
#include "common/parameter_image.h"
#include "platform/bytes.h"
#include "platform/text.h"

namespace {

// Bytes that PutEsc escapes inside a frame. A frame opens with four kLf and closes with kCr, so
// neither byte may appear raw in its body.
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kEsc = 0x1B;
// Largest data length asked for in one '"' read request. Longer reads are split into further
// requests of this size, and the last one takes the remainder.
constexpr std::int32_t kChunk = 500;
// The transaction's error when the engine's temporary file cannot be opened.
constexpr std::int16_t kErrorTempFile = 18;

// One identification attempt: the logger type whose H command is sent, and the line rate set
// first. The rate is only used in connection mode 1, the only mode that calls SetLine.
struct Attempt {
  std::uint8_t type;
  std::uint32_t baud;
};

// Identification tables, tried in order. Modes 0 and 17 pick between the first two by the current
// baudRate_. At 9600 only type 56 is tried. Mode 8 uses kMode8, and mode 1 picks one of the probe
// tables by whether the 'A' probe was answered.
constexpr Attempt kNotAt9600[] = {{56, 0}, {1, 0}, {3, 0}};
constexpr Attempt kAt9600[] = {{56, 0}};
constexpr Attempt kMode8[] = {{56, 0}, {1, 0}};
constexpr Attempt kProbeAnswered[] = {{66, 9600}, {14, 9600}, {14, 19200}, {49, 9600}, {53, 9600}};
constexpr Attempt kProbeSilent[] = {{56, 19200}, {14, 19200}, {1, 9600}, {3, 9600},
                                    {1, 19200},  {1, 1200},   {71, 115200}};
// Rates stepped through by BaudSearchStep. Without a probe answer all five are tried. With one,
// only 9600 is tried.
constexpr std::uint32_t kSearchRates[] = {9600, 19200, 1200, 300, 115200};

// Appends one byte and subtracts it from the running check, so the check byte is the negated byte
// sum mod 256. For example, 0x0A goes out as 0x1B 0xF5, while the check still drops by 0x0A.
void PutEsc(std::vector<std::uint8_t>& out, std::uint8_t b, std::uint8_t& check) {
  check = static_cast<std::uint8_t>(check - b);
  if (b == kLf || b == kCr || b == kEsc) {
    out.push_back(kEsc);
    out.push_back(static_cast<std::uint8_t>(~b));
  } else {
    out.push_back(b);
  }
}

}  // namespace

// The base receives 86400 in mode 1 and 3600 otherwise. UpdateTimeouts reads connectionMode_, so
// it is called only after that member is set.
CLoggerProtocol::CLoggerProtocol(int connectionMode)
    : CLoggerComms(connectionMode == 1 ? 86400 : 3600), connectionMode_(connectionMode) {
  UpdateTimeouts();
}

// Timeouts are in seconds. Mode 1 cuts command and upload timeouts to 2 only while identification
// is pending, so each silent attempt fails quickly. Mode 17 raises longTimeout_ to 40 as well.
void CLoggerProtocol::UpdateTimeouts() {
  atTimeout_ = 8;
  longTimeout_ = 10;
  if (connectionMode_ == 8) {
    commandTimeout_ = uploadTimeout_ = 10;
  } else if (connectionMode_ == 17) {
    commandTimeout_ = uploadTimeout_ = longTimeout_ = 40;
  } else if (connectionMode_ == 1 && identPending_) {
    commandTimeout_ = uploadTimeout_ = 2;
  } else {
    commandTimeout_ = uploadTimeout_ = 5;
  }
}

// --- modem dialogue ----------------------------------------------------------------------------

void CLoggerProtocol::ModemReset() { SendATCommand("ATZ", 3, atTimeout_, 0); }

// The reply to an AT command is awaited for atTimeout_ seconds. The length given is that of the
// literal, 10 characters in either case.
void CLoggerProtocol::ModemSetAutoAnswer(int on) {
  SendATCommand(on ? "ATE0V0S0=1" : "ATE0V0S0=0", 10, atTimeout_, 0);
}

void CLoggerProtocol::ModemSetWaitForCarrier(int seconds) {
  const std::string text = text::Format("ATS0=0S7=%dV0E0Q0X0", seconds);
  SendATCommand(text.c_str(), text.size(), atTimeout_, 0);
}

void CLoggerProtocol::ModemSendAT(const char* command) {
  const std::string text = "AT" + OneCommand(command ? command : "");
  SendATCommand(text.c_str(), text.size(), atTimeout_, 0);
}

void CLoggerProtocol::ModemHangUp() { SendATCommand("ATH0", 4, atTimeout_, 0); }

// The reply is awaited 10 s beyond the caller's wait for a connection. With pause set, 4000 is
// passed in place of 0.
void CLoggerProtocol::ModemDial(const char* number, const char* prefix, int pulse, int prefixWanted,
                                std::int32_t dialTime, std::int32_t waitSeconds, int pause) {
  dialTime_ = static_cast<std::uint32_t>(dialTime);
  const std::string text = std::string(pulse ? "ATDP" : "ATDT") +
                           DialNumber(number ? number : "", prefix ? prefix : "", prefixWanted);
  SendATCommand(text.c_str(), text.size(), waitSeconds + 10, pause ? 4000 : 0);
}

void CLoggerProtocol::SendText(const char* message, std::int32_t seconds) {
  SendTextWithReply(message, message ? std::strlen(message) : 0, seconds, 1);
}

void CLoggerProtocol::SendDle() {
  // A lone 0x10 byte, sent with a 2 s reply time and a last argument of 0 where SendText passes 1.
  static constexpr char kDle[] = {0x10};
  SendTextWithReply(kDle, 1, 2, 0);
}

void CLoggerProtocol::SendClear() { SendTextWithReply("CLR", 3, 8, 1); }

// --- transceiver and GSM logger texts ----------------------------------------------------------

void CLoggerProtocol::StartTextCommand(const std::string& message, std::uint8_t type, std::int32_t timeoutSeconds,
                                       std::int32_t gapMs, std::int32_t gapChangeAfter, std::int32_t laterGapMs,
                                       std::int32_t preDelayMs, std::uint8_t waitChar, std::int32_t progress,
                                       std::int32_t hexAckMode) {
  // The bytes are copied into a member, because the transaction keeps only a pointer into them. An
  // empty message is sent as a null pointer with length 0.
  commandBytes_.assign(message.begin(), message.end());
  commandSpec_ = CommsStepSpec{};
  commandSpec_.transactionType = type;
  commandSpec_.waitCharacter = waitChar;
  CommsTransaction t;
  t.data = commandBytes_.empty() ? nullptr : commandBytes_.data();
  t.length = static_cast<std::int32_t>(commandBytes_.size());
  t.hexAckMode = hexAckMode;
  t.blockAckMode = 1;
  t.stepSpec = &commandSpec_;
  t.firstAddress = 0;
  t.stepTimeoutSeconds = timeoutSeconds;
  t.progressSegments = progress;
  t.byteGapMs = gapMs;
  t.preDelayMs = preDelayMs;
  t.gapChangeAfter = gapChangeAfter;
  t.laterGapMs = laterGapMs;
  StartTransaction(t);
}

// A long wait stretches the timeout from 5 s to 60 s and the pre-delay from 500 ms to 1500 ms.
void CLoggerProtocol::RequestSignalStrength(int longWait) {
  StartTextCommand("...AT+CSQ\r", 17, longWait ? 60 : 5, 50, 1000, 1500, longWait ? 1500 : 500);
}

// The gap comes before the first byte only; the rest follow at once.
void CLoggerProtocol::SendAttention() { StartTextCommand("\x1b\x1b\r\r", 5, 1, 100, 0, 0, 100); }

// The reply must contain 't'. The 200 ms gap is given a change-over count of 3, where
// SendAttention gives 0.
void CLoggerProtocol::SendTerminate() { StartTextCommand("...TERM", 13, 2, 200, 3, 0, 200, 't'); }

void CLoggerProtocol::SendEscape() { StartTextCommand("\x1b", 13, 2, 100, 1, 0, 100, 't'); }

void CLoggerProtocol::RequestSignalText() { StartTextCommand("...SIGSTRENGTH\r", 10, 5, 50, 1000, 1500, 1500); }

// Only the low 12 bits are kept and printed as three hex digits. For example, 0x1234 becomes
// "...234PDAE0\r".
void CLoggerProtocol::ReadRegister(int address) {
  StartTextCommand(text::Format("...%03XPDAE0\r", address & 0xFFF), 10, 5, 50, 1000, 1500, 1500);
}

// The address is sent as four hex digits and the value as its low byte in two. For example, (0x12,
// 0x1FF) becomes "...0012FFPDAEW\r".
void CLoggerProtocol::WriteRegister(int address, int value) {
  StartTextCommand(text::Format("...%04X%02XPDAEW\r", address & 0xFFFF, value & 0xFF), 10, 5, 50, 1000, 1500, 1500);
}

// Only the last three hex digits are used, behind two dots rather than three. For example, 0x1ABC
// gives "ABC" and -1 gives "FFF", because the value is cast to unsigned first.
void CLoggerProtocol::SendPfCommand(int value) {
  const std::string digits = text::Format("%03X", static_cast<unsigned>(value));
  const std::string last = digits.substr(digits.size() - 3);
  StartTextCommand(text::Format("..%c%c%cPDAPF\r", last[0], last[1], last[2]), 10, 5, 50, 1000, 1500, 1500);
}

// Channels are counted from 0 here but from 1 on the wire, so channel 0 sends "...1cal".
void CLoggerProtocol::SendCalibrate(int channel) {
  StartTextCommand(text::Format("...%dcal", channel + 1), 5, 5, 50, 1000, 1500, 1500);
}

void CLoggerProtocol::SendZero(int channel) {
  StartTextCommand(text::Format("...%dzero", channel + 1), 5, 5, 50, 1000, 1500, 1500);
}

void CLoggerProtocol::SendCalibrationCheck(int channel) {
  StartTextCommand(text::Format("...%dcheck", channel + 1), 5, 5, 50, 1000, 1500, 1500);
}

// The result is awaited for up to 360 s. GetNetworkTestResult then asks for it with the usual 5 s.
void CLoggerProtocol::StartNetworkTest() { StartTextCommand("...NETTEST0", 10, 360, 50, 1000, 1500, 1500); }

void CLoggerProtocol::GetNetworkTestResult() { StartTextCommand("...NETTESTD", 10, 5, 50, 1000, 1500, 1500); }

void CLoggerProtocol::ReceiveLines() { StartTextCommand("", 18, 5, 0, 1000, 1500, 1500); }

void CLoggerProtocol::WaitForChar(char character, std::int32_t seconds) {
  StartTextCommand("", 24, seconds, 0, 1000, 1500, 1500, static_cast<std::uint8_t>(character));
}

void CLoggerProtocol::WaitForY() { WaitForChar('y', 80); }

void CLoggerProtocol::WaitForE() { WaitForChar('e', 4); }

// No pre-delay and no wait character are used. A progress value of -1 is passed, as SendEscRequest
// does for later chunks.
void CLoggerProtocol::ReceiveRaw(std::int32_t seconds) {
  // Without an end the wait is as long as the step time-out can count.
  const std::int32_t timeout = seconds < 0 ? INT32_MAX / 1000 : seconds;
  StartTextCommand("", 22, timeout, 0, 1000, 1500, 0, 0, -1);
}

// --- commands by logger type -------------------------------------------------------------------

int CLoggerProtocol::SendCommandH(int typeCode, const ParameterImage* image, int mode1Flag, std::int32_t preDelayMs,
                                  std::uint8_t byteArg) {
  // The H command form is chosen by logger type. Types 14 and 15 instead send a bare escape frame
  // with command ' ': four LFs, 0x20, check 0xE0 and CR. An unknown type sends nothing and returns
  // -1.
  switch (typeCode) {
    case 1: case 2: case 51: case 52: SendCommand10('H', '0', nullptr, 0, 1, image); break;
    case 3: case 50: SendCommand20('H', '0', nullptr, 0, image); break;
    case 4: case 5: case 6: SendCommand10('H', '0', nullptr, 0, 5, image); break;
    case 10: case 61: case 62: SendBinaryCommandD('H', nullptr, 0, 0, 0, 0, image, 1); break;
    case 11: case 66: SendBinaryCommand('H', nullptr, 0, 0, 0, 0, image, 120); break;
    case 12: case 13: case 56: case 60: case 65: case 67: case 68: case 69: case 72: case 84:
      // Any non-zero byteArg is passed as 1.
      SendBinaryCommand('H', nullptr, 0, byteArg != 0 ? 1 : 0, 0, 0, image, 50);
      break;
    case 14: case 15: StartMemoryRead(' ', nullptr, 0, 0, 0, 1500); break;
    case 48: SendCommand10('H', '0', nullptr, 0, 48, image); break;
    case 49: SendCommand50('h', nullptr, 0, image, preDelayMs); break;
    case 53: SendCommand40('h', nullptr, 0, image, preDelayMs); break;
    case 57: SendCommandPlain10('H', '0', nullptr, 0, 0, image); break;
    case 58: SendBinaryCommandC('H', nullptr, 0, 0, 0, 0, image, mode1Flag ? 0 : 1); break;
    case 63: SendBinaryCommand('H', nullptr, 0, 0, 0, 0, image, 50); break;
    case 71: SendBinaryCommand71('H', nullptr, 0, 0, 0, image, 50); break;
    // The last argument is 1 only for type 83. Type 79 below always passes 1.
    case 75: case 77: case 83: SendBinaryCommandB('h', nullptr, 0, 0, 0, 0, image, typeCode == 83 ? 1 : 0); break;
    case 79: SendBinaryCommandB('h', nullptr, 0, 0, 0, 0, image, 1); break;
    case 81: case 82: SendBinaryCommand81('h', nullptr, 0, 0, 0, 0, image, 1); break;
    case 144: case 145: case 146: SendCommand10('H', '0', nullptr, 0, typeCode, image); break;
    default: return -1;
  }
  // During identification every attempt restarts the progress bar.
  if (identPending_) {
    progressOn_ = true;
    ProgressReset(1);
  }
  return 0;
}

int CLoggerProtocol::SendCommandQ(int typeCode, std::uint8_t byteArg) {
  // Types 49, 53, 55 and 58 send nothing and return 255. Every other unlisted type falls to the
  // text form with its own code, so this never returns -1.
  switch (typeCode) {
    case 3: case 50: SendCommand20('Q', '0', nullptr, 0, nullptr); break;
    case 10: case 61: case 62: SendBinaryCommandD('Q', nullptr, 0, 0, 0, 0, nullptr, 1); break;
    case 11: case 66: SendBinaryCommand('Q', nullptr, 0, 0, 0, 0, nullptr, 120); break;
    case 12: case 13: case 56: case 60: case 65: case 67: case 68: case 69: case 72:
      SendBinaryCommand('Q', nullptr, 0, byteArg, 0, 0, nullptr, 50);
      break;
    case 71: SendBinaryCommand71('Q', nullptr, 0, 0, 0, nullptr, 50); break;
    case 81: case 82: case 84: SendBinaryCommand81('Q', nullptr, 0, byteArg, 0, 0, nullptr, 1); break;
    case 49: case 53: case 55: case 58: return 255;
    default: SendCommand10('Q', '0', nullptr, 0, typeCode, nullptr); break;
  }
  return 0;
}

int CLoggerProtocol::SendCommandI(int typeCode, const ParameterImage* image) {
  switch (typeCode) {
    case 12: case 13: case 56: case 60: case 63: case 65: case 67: case 68: case 69: case 72: case 81: case 82:
    case 84:
      SendBinaryCommand('I', nullptr, 0, 0, 0, 0, image, 50);
      return 0;
    default:
      return -1;
  }
}

// Types 75 and 77 take the upper-case 'H' here, with the flag inverted, where SendCommandH sends
// 'h'.
int CLoggerProtocol::SendCommandHFrame(int typeCode, const ParameterImage* image, int flag) {
  if (typeCode == 75 || typeCode == 77) {
    SendBinaryCommandB('H', nullptr, 0, 0, 0, 0, image, flag ? 0 : 1);
    return 0;
  }
  if (typeCode == 84) {
    SendBinaryCommand('H', nullptr, 0, 0, 0, 0, image, 50);
    return 0;
  }
  return -1;
}

int CLoggerProtocol::SendCommandT(int typeCode, const ParameterImage* image) {
  if (typeCode != 84) return -1;
  SendBinaryCommand81('h', nullptr, 0, 0, 0, 0, image, 1);
  return 0;
}

// --- identification ------------------------------------------------------------------------------

void CLoggerProtocol::StartIdentification() {
  // identAttempt_ starts at -1 because IdentifyStep post-increments it. In mode 1 the first step
  // is therefore the auto-baud probe, and the tables start at index 0 on the step after it.
  identPending_ = 1;
  identAttempt_ = -1;
  probeAnswered_ = 0;
  UpdateTimeouts();
  IdentifyStep(0);
}

void CLoggerProtocol::StartBaudSearch() {
  // probeAnswered_ is kept from the last identification and decides how many rates are tried.
  // Clearing identPending_ before UpdateTimeouts gives mode 1 its 5 s timeouts.
  baudPending_ = 1;
  baudAttempt_ = -1;
  identPending_ = 0;
  UpdateTimeouts();
  BaudSearchStep();
}

bool CLoggerProtocol::IdentifyStep(int slowStart) {
  // identAttempt_ is incremented before the cancel check, so a cancelled step still uses up its
  // count.
  const std::int32_t counter = identAttempt_++;
  if (cancel_) {
    identPending_ = 0;
    return false;
  }
  if (connectionMode_ == 1 && counter == -1) {
    ProbeAutoBaud();
    return true;
  }
  const Attempt* row = nullptr;
  std::size_t count = 0;
  // For modes 0, 8 and 17, the first call has counter -1 and so uses index 0. Mode 1 spends that
  // call on the probe, so its table index is the counter itself.
  std::int32_t index = counter + 1;
  switch (connectionMode_) {
    case 0:
    case 17:
      if (baudRate_ == 9600) {
        row = kAt9600;
        count = std::size(kAt9600);
      } else {
        row = kNotAt9600;
        count = std::size(kNotAt9600);
      }
      break;
    case 8:
      row = kMode8;
      count = std::size(kMode8);
      break;
    case 1:
      index = counter;  // the probe took the first step
      if (probeAnswered_) {
        row = kProbeAnswered;
        count = std::size(kProbeAnswered);
      } else {
        row = kProbeSilent;
        count = std::size(kProbeSilent);
      }
      break;
    default:
      break;
  }
  // Past the last row, or in a mode without a table, identification ends with type 255 and returns
  // false.
  if (row == nullptr || index < 0 || static_cast<std::size_t>(index) >= count) {
    identPending_ = 0;
    identifiedType_ = 255;
    return false;
  }
  const Attempt& a = row[index];
  identifiedType_ = a.type;
  std::int32_t preDelay = 0;
  if (connectionMode_ == 1) {
    SetLine(a.baud, crMode_, 0, 0);
    // Type 49 is sent after a 16.5 s pre-delay when slowStart is set.
    if (a.type == 49 && slowStart) preDelay = 16500;
  }
  ParameterImage scratch{};
  SendCommandH(a.type, &scratch, connectionMode_ == 1 ? 1 : 0, preDelay, 0);
  return true;
}

bool CLoggerProtocol::BaudSearchStep() {
  // The first call has attempt -1 and uses kSearchRates[0]. Without a probe answer, attempts -1 to
  // 3 cover all five rates, and attempt 4 ends the search. With one, attempt 0 already ends it.
  const std::int32_t attempt = baudAttempt_++;
  const std::int32_t last = probeAnswered_ ? -1 : 3;
  if (cancel_ || attempt > last) {
    baudPending_ = 0;
    UpdateTimeouts();
    return false;
  }
  // Outside mode 1 the line rate is not changed, so each step resends the dot at the same rate.
  if (connectionMode_ == 1) SetLine(kSearchRates[attempt + 1], crMode_, 0, 0);
  ProbeDot();
  return true;
}

// Reads b[0], b[1], b[54], b[55] and b[274], so b needs at least 275 bytes. For example, b[0]=9,
// b[1]=5, b[274]='0' and b[55]=0x03 give 12. An unknown first byte keeps the type tried.
int CLoggerProtocol::DetermineLoggerType(const std::uint8_t* b) {
  switch (b[0]) {
    case 1: case 2: case 3: return b[274] == '3' ? 65 : 56;
    case 4: return 67;
    case 5: case 6: case 7: case 8: case 10: return (b[54] & 0x0F) == 7 ? 11 : 66;
    case 9:
      if (b[1] == 23) return 84;
      if (b[274] == '1' || b[274] == '2') return 56;
      if (b[55] & 0x02) return 12;
      return 65;
    case 12: return (b[55] & 0x06) ? 13 : 68;
    case 13: return 72;
    default: return identifiedType_;
  }
}

void CLoggerProtocol::ProbeAutoBaud() {
  // The probe always starts at 9600 with 1 as the second SetLine argument, regardless of crMode_.
  // It succeeds when an 'A' comes back within 1 s.
  SetLine(9600, 1, 0, 0);
  Wait(0, 250);
  StartTextCommand("AAAAAAAA", 13, 1, 0, 1000, 1500, 1500, 'A', 0, 1);
}

// A single dot that must be answered with 'Z' within 3 s.
void CLoggerProtocol::ProbeDot() { StartTextCommand(".", 13, 3, 250, 1000, 1500, 1500, 'Z'); }

// Examines a successful answer; true when the identification goes on.
bool CLoggerProtocol::ExamineIdentification() {
  const int tried = identifiedType_;
  // Only a type 1 attempt at 1200 or 19200 in mode 1 is refined. A readable 74-byte record with
  // 4096 at offset 64 becomes type 4 when bit 0x40 of byte 71 is set, and type 5 otherwise.
  if (tried == 1 && connectionMode_ == 1 && (baudRate_ == 1200 || baudRate_ == 19200)) {
    std::uint8_t answer[74];
    if (ReadDecodedRecords(answer, sizeof answer, 1) == 0 && bytes::U16(answer + 64) == 4096) {
      identifiedType_ = (answer[71] & 0x40) ? 4 : 5;
    }
    return false;
  }
  if (tried == 14) {
    std::uint8_t head[2] = {};
    // Head 0x8A 05 gives type 14 and 0x8A 06 gives type 15. Any other head keeps 14.
    if (ReadDecodedHead(head, sizeof head) == 0 && head[0] == 0x8A) {
      if (head[1] == 5) identifiedType_ = 14;
      if (head[1] == 6) identifiedType_ = 15;
    }
    return false;
  }
  // Types 66 and 11 arrive here as 56, because OnTransactionEnd maps them before this is called.
  if (tried == 56) {
    // A logger may send more than the block (the header's extension, say):
    // the rest is not looked at.
    std::uint8_t block[426] = {};
    if (ReadDecodedBlocks(block, 426, 0, {}, 1) != 0) {
      std::uint8_t shorter[384] = {};
      // If neither block size can be read, the next attempt is tried. From a 384-byte block, a
      // first byte of 9 gives 10, and otherwise byte 200 being '3' gives 62, else 61.
      if (ReadDecodedBlocks(shorter, 384, 0, decodedPath_, 1) != 0) return true;
      identifiedType_ = shorter[0] == 9 ? 10 : (shorter[200] == '3' ? 62 : 61);
      return false;
    }
    // After a probe answer, a first byte of 0 to 3 is not taken as identified, and the next table
    // row is tried.
    if (probeAnswered_ && block[0] <= 3) return true;
    identifiedType_ = static_cast<std::uint8_t>(DetermineLoggerType(block));
  }
  return false;
}

// --- chunked escape-framed requests -------------------------------------------------------------

int CLoggerProtocol::StartMemoryRead(char command, const std::uint8_t* data, std::int32_t length,
                                     std::uint32_t address, std::int32_t size, std::int32_t preDelayMs) {
  requestCommand_ = command;
  requestAddress_ = address;
  requestRemaining_ = size;
  // The data is copied, so the caller's buffer may go once this returns. A null pointer or a
  // non-positive length gives empty data.
  requestData_.assign(data, data + (data && length > 0 ? length : 0));
  requestChunk_ = 0;
  requestCount_ = 0;
  return SendEscRequest(preDelayMs);
}

// For example, 1662 bytes are read as chunks of 500, 500, 500 and 162 at 0x43F000, 0x43F1F4,
// 0x43F3E8 and 0x43F5DC.
int CLoggerProtocol::ReadMemoryBlock1(int typeCode) { return ReadMemory(typeCode, 0x43F000, 1662, 1500); }
int CLoggerProtocol::ReadMemoryBlock2(int typeCode) { return ReadMemory(typeCode, 0x43F800, 2048, 1500); }
int CLoggerProtocol::ReadMemoryBlock3(int typeCode, std::int32_t preDelayMs) {
  return ReadMemory(typeCode, 0x60000000, 234, preDelayMs);
}
int CLoggerProtocol::ReadMemoryBlock4(int typeCode) { return ReadMemory(typeCode, 0x60000800, 80, 1500); }

int CLoggerProtocol::ReadMemory(int typeCode, std::uint32_t address, std::int32_t size, std::int32_t preDelay) {
  // Only types 14 and 15 read. Other types send nothing, and 0 is returned either way.
  if (typeCode == 14 || typeCode == 15) StartMemoryRead('"', nullptr, 0, address, size, preDelay);
  return 0;
}

int CLoggerProtocol::SendEscRequest(std::int32_t preDelayMs) {
  std::vector<std::uint8_t> fields;
  std::int32_t timeout = commandTimeout_;
  if (requestCommand_ == '"') {
    // A later call first moves past the chunk just read, and only the first request waits the
    // caller's pre-delay. A return of 0 means nothing is left to send.
    if (requestChunk_ > 0) {
      requestAddress_ += static_cast<std::uint32_t>(requestChunk_);
      requestRemaining_ -= requestChunk_;
      preDelayMs = 0;
    }
    if (requestRemaining_ <= 0) return 0;
    requestChunk_ = std::min(requestRemaining_, kChunk);
    // Address and length go out little-endian. 0x43F000 with a chunk of 500 gives 00 F0 43 00 F4
    // 01.
    for (int i = 0; i < 4; ++i) fields.push_back(static_cast<std::uint8_t>(requestAddress_ >> (8 * i)));
    fields.push_back(static_cast<std::uint8_t>(requestChunk_));
    fields.push_back(static_cast<std::uint8_t>(requestChunk_ >> 8));
  } else {
    // Commands other than '"' make one request only. '#' adds an address and doubles the timeout.
    // '#' and '.' add a 16-bit length and the data. Other commands send the command byte alone.
    if (requestCount_ > 0) return 0;
    const auto n = static_cast<std::uint16_t>(requestData_.size());
    if (requestCommand_ == '#') {
      for (int i = 0; i < 4; ++i) fields.push_back(static_cast<std::uint8_t>(requestAddress_ >> (8 * i)));
      timeout *= 2;
    }
    if (requestCommand_ == '#' || requestCommand_ == '.') {
      fields.push_back(static_cast<std::uint8_t>(n));
      fields.push_back(static_cast<std::uint8_t>(n >> 8));
      fields.insert(fields.end(), requestData_.begin(), requestData_.begin() + n);
    }
  }

  // The first chunk of the 0x43F000 read adds 0x22 and the six bytes above, none of them escaped.
  // Its check is 0xB6, for 13 bytes in all.
  commandBytes_ = {kLf, kLf, kLf, kLf};
  std::uint8_t check = 0;
  PutEsc(commandBytes_, static_cast<std::uint8_t>(requestCommand_), check);
  for (std::uint8_t b : fields) PutEsc(commandBytes_, b, check);
  std::uint8_t unused = 0;
  PutEsc(commandBytes_, check, unused);
  commandBytes_.push_back(kCr);

  commandSpec_ = CommsStepSpec{};
  commandSpec_.transactionType = 23;
  commandSpec_.extraByte = static_cast<std::uint8_t>(requestCommand_);
  // requestCount_ is read before the increment below, so only the first request sets the progress
  // size, the 50 ms byte gap, and a fresh file.
  const bool first = requestCount_ == 0;
  CommsTransaction t;
  t.data = commandBytes_.data();
  t.length = static_cast<std::int32_t>(commandBytes_.size());
  t.hexAckMode = 1;
  t.blockAckMode = 1;
  t.stepSpec = &commandSpec_;
  t.stepTimeoutSeconds = timeout;
  t.progressSegments = -1;
  if (first) {
    // The bar counts the first frame's bytes plus one per later chunk. For 1662 bytes,
    // (1662-1)/500 = 3, so a 13-byte frame gives 16.
    const std::int32_t further = requestCommand_ == '"' ? (requestRemaining_ - 1) / kChunk : 0;
    t.progressSegments = static_cast<std::int32_t>(commandBytes_.size()) + std::max(further, 0);
  }
  t.byteGapMs = first ? 50 : 0;
  t.preDelayMs = preDelayMs;
  t.gapChangeAfter = 4;
  t.laterGapMs = 0;
  t.chainedRequest = 1;
  t.keepFiles = first ? 0 : 1;
  ++requestCount_;
  StartTransaction(t);
  // A value of -1 makes later requests keep the bar running where the first left it.
  if (!first) progressOn_ = true;  // the first request's bar goes on
  return 1;
}

// Each reply of a read fills one block of the decoded file: its head and its
// chunk. A reply that cannot fit a block, or a short block with another to
// follow it, would shift every later byte of the file.
bool CLoggerProtocol::MemoryReplyFits() const {
  if (requestCommand_ != '"') return true;
  // The length is the one recorded for the reply just received. requestRemaining_ still includes
  // that chunk here, because SendEscRequest deducts it only when the next one starts.
  const std::size_t n = escapeReplyLength_;
  if (n < kDataHeadSize || n > kDataBlockSize) return false;
  const bool more = requestRemaining_ > requestChunk_;
  return !more || n == kDataBlockSize;
}

// --- end of a transaction -------------------------------------------------------------------------

int CLoggerProtocol::OnTransactionEnd() {
  if (identPending_) {
    // Types 66 and 11 are recorded as 56 before the answer is examined or an error is handled.
    if (identifiedType_ == 66 || identifiedType_ == 11) identifiedType_ = 56;
    bool goOn = false;
    int slowStart = 0;
    if (errorCode_ == 0) {
      // In mode 1, identAttempt_ is 0 right after the probe step, so a success here only marks the
      // probe answered and moves to the tables.
      if (connectionMode_ == 1 && identAttempt_ == 0) {
        probeAnswered_ = 1;
        goOn = true;
      } else {
        ProgressStep(4);
        identPending_ = 0;
        goOn = ExamineIdentification();
      }
    } else if (errorCode_ == kErrorTempFile) {
      // No line rate opens a file the engine could not open: the attempts
      // end here, as they end after the last one.
      identifiedType_ = 255;
    } else {
      goOn = true;
      // slowStart is set only in mode 1 after a probe answer, when the failed attempt was type 56
      // and series_.accepted is above 0.
      if (connectionMode_ == 1 && probeAnswered_ && identifiedType_ == 56 && series_.accepted > 0) slowStart = 1;
    }
    if (goOn) {
      // The flag is set again because the examination cleared it. The cancel flag is read before
      // EndTransaction, so the next step is skipped only if this transaction was cancelled.
      identPending_ = 1;
      const bool cancelled = cancel_ != 0;
      EndTransaction();
      if (!cancelled && IdentifyStep(slowStart)) return 1;
      // Reached with identPending_ still set only when cancellation skipped IdentifyStep, and that
      // case is then marked unidentified as well.
      if (identPending_ && identifiedType_ != 255) identifiedType_ = 255;
      // No attempt is left: the end is reported as that of a running
      // transaction, or an owner that ignores repeated reports never hears it.
      ended_ = 0;
    }
    identPending_ = 0;
    // Clearing identPending_ first restores mode 1's 5 s timeouts for later commands.
    UpdateTimeouts();
    return OnTransactionDone();
  }
  if (baudPending_) {
    // The first rate that gets an answer ends the search. A failure moves on to the next rate
    // until BaudSearchStep runs out.
    if (errorCode_ == 0) {
      baudPending_ = 0;
      UpdateTimeouts();
      return OnTransactionDone();
    }
    const bool cancelled = cancel_ != 0;
    EndTransaction();
    if (!cancelled && BaudSearchStep()) return 1;
    ended_ = 0;
    baudPending_ = 0;
    UpdateTimeouts();
    return OnTransactionDone();
  }
  if (chained_) {
    // A reply that would misplace the decoded file is turned into error 2, and the remaining
    // chunks are not requested.
    if (errorCode_ == 0 && !MemoryReplyFits()) errorCode_ = 2;
    if (errorCode_ != 0) return OnTransactionDone();
    // A 1 means the next chunk is on its way. When none is left, the timer is paused and pending
    // messages are handled before the read is reported done.
    if (SendEscRequest(0)) return 1;
    PauseTimer();
    if (pumpMessages) pumpMessages();
    return OnTransactionDone();
  }
  return OnTransactionDone();
}
