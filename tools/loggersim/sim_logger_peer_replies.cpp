// What the simulated logger sends in reply (Intel HEX lines, SYN blocks,
// SOH frames) and what it takes in uploads, with the faults it can inject.
#include <algorithm>
#include <fstream>

#include "loggersim/sim_logger_peer.h"
#include "platform/text.h"

namespace loggersim {

namespace {

using wire::Bytes;

// The wait before the first unit of a reply and before the ready letter or refusal that opens an
// upload.
constexpr std::int64_t kAnswerDelayMs = 20;
// A unit after an acknowledgement goes at once: the line, not the logger,
// sets the pace.
constexpr std::int64_t kNextUnitDelayMs = 1;
// A unit refused this often is given up.
constexpr int kMaxSends = 5;
// Data bytes per Intel HEX line of a reply. For example, 70 bytes of memory go out as lines of 32,
// 32 and 6 bytes.
constexpr std::size_t kHexLineData = 32;
// The stray byte sent ahead of the unit chosen by garbageUnit.
constexpr std::uint8_t kGarbage = 0xA5;

// Takes up to count bytes off the front. A count larger than the buffer empties it instead of
// running past the end.
void Erase(Bytes& b, std::size_t count) {
  b.erase(b.begin(), b.begin() + static_cast<long>(std::min(count, b.size())));
}

Bytes TextBytes(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

}  // namespace

// --- faults ---------------------------------------------------------------------------------------

bool SimLoggerPeer::Hits(int faultUnit, int unit) const {
  // Fault numbers count from 1, so 0 turns a fault off. With once set, only a sending where sends_
  // is at most 1 is hit. For example, with badCheckUnit 3 and once, unit 3 first goes with a bad
  // check and its resend (sends_ 2) goes clean.
  return faultUnit > 0 && unit == faultUnit && (!options_.faults.once || sends_ <= 1);
}

bool SimLoggerPeer::Silenced(int unit) {
  // Latching: once a unit numbered above silentAfter comes up, silenced_ stays true for every
  // later unit, reply and upload. With silentAfter 2, units 1 and 2 go and unit 3 silences the
  // logger.
  if (options_.faults.silentAfter >= 0 && unit > options_.faults.silentAfter) silenced_ = true;
  return silenced_;
}

bool SimLoggerPeer::SendReady(char ready, platform::serial::PeerOutput& out) {
  // Silent after no unit at all: not even the upload is answered.
  if (options_.faults.silentAfter == 0) silenced_ = true;
  if (silenced_) {
    mode_ = Mode::Idle;
    return false;
  }
  // Only the letters 'U' and 'W' can be refused. The refusal letter goes in their place, and the
  // Idle mode means no data is taken afterwards.
  if ((ready == 'U' || ready == 'W') && options_.faults.refusal.Refuses(options_.faults.readyRefusal)) {
    mode_ = Mode::Idle;
    out.SendText(std::string(1, options_.faults.readyRefusal), kAnswerDelayMs);
    return false;
  }
  out.SendText(std::string(1, ready), kAnswerDelayMs);
  return true;
}

void SimLoggerPeer::SendUnit(platform::serial::PeerOutput& out, int unit, const Bytes& bytes,
                             std::int64_t delayMs) {
  // Silence is checked first, so a silenced unit sends nothing, not even the stray byte.
  if (Silenced(unit)) return;
  if (Hits(options_.faults.garbageUnit, unit)) {
    const std::uint8_t stray = kGarbage;
    out.Send(std::span<const std::uint8_t>(&stray, 1), delayMs);
    // The stray byte carries the delay, and the unit follows it at once.
    delayMs = 0;
  }
  out.Send(std::span<const std::uint8_t>(bytes.data(), bytes.size()), delayMs);
}

// --- Intel HEX replies ------------------------------------------------------------------------------

void SimLoggerPeer::StartHexReply(const Bytes& head, std::uint32_t memoryAddress, const Bytes& memory,
                                  platform::serial::PeerOutput& out) {
  // Units are rebuilt for each reply. Nothing from an earlier reply survives.
  lines_.clear();
  // Each line's address keeps only the low 16 bits of address + offset. For example, 0x10010 is
  // sent as 0x0010.
  auto cut = [&](const Bytes& data, std::uint32_t address) {
    for (std::size_t at = 0; at < data.size(); at += kHexLineData) {
      const std::size_t n = std::min(kHexLineData, data.size() - at);
      lines_.push_back(
          {static_cast<std::uint16_t>(address + at), false,
           Bytes(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n))});
    }
  };
  // The head goes from address 0, then the memory from its own address, then one end record.
  cut(head, 0);
  cut(memory, memoryAddress);
  lines_.push_back({0, true, {}});
  // Stays false until an 'A' acknowledgement line is accepted in HearLineAnswer.
  renumberLines_ = false;
  // lineAcks 1 forces waiting for acknowledgements and 0 forces none. A negative value leaves the
  // choice to the type below.
  bool answered = options_.lineAcks == 1;
  if (options_.lineAcks < 0) {
    // Types 144-146 and the 40 and 50 families (on a direct line) send
    // their lines without waiting.
    const int c = options_.typeCode;
    answered = !(c >= 144 && c <= 146) && family_ != Family::FiftyWord && family_ != Family::FortyWord;
  }
  SendUnits(true, answered, out);
}

void SimLoggerPeer::SendUnits(bool lines, bool answered, platform::serial::PeerOutput& out) {
  unit_ = 0;
  sends_ = 0;
  answered_ = answered;
  // Answered: only the first unit goes now. HearLineAnswer or HearBlockAnswer sends the rest as
  // acknowledgements arrive.
  if (answered) {
    mode_ = lines ? Mode::SendingLines : Mode::SendingBlocks;
    SendCurrent(lines, out, kAnswerDelayMs);
    return;
  }
  // Unanswered: Idle is set first so bytes heard meanwhile are read as commands. All units go in
  // one loop, the first after kAnswerDelayMs and the rest with no added delay. sends_ is reset for
  // each unit so once-faults still hit every one.
  mode_ = Mode::Idle;
  for (const std::size_t count = lines ? lines_.size() : blocks_.size(); unit_ < count; ++unit_) {
    sends_ = 0;
    SendCurrent(lines, out, unit_ == 0 ? kAnswerDelayMs : 0);
  }
}

void SimLoggerPeer::SendCurrent(bool lines, platform::serial::PeerOutput& out, std::int64_t delayMs) {
  if (lines) {
    SendLine(out, delayMs);
  } else {
    SendBlock(out, delayMs);
  }
}

void SimLoggerPeer::SendLine(platform::serial::PeerOutput& out, std::int64_t delayMs) {
  // Counts the sendings of this unit. Hits reads it for the once option, and ResendUnit compares
  // it with kMaxSends.
  ++sends_;
  const int unit = static_cast<int>(unit_) + 1;
  const Line& line = lines_[unit_];
  const bool badCheck = Hits(options_.faults.badCheckUnit, unit);
  std::string text;
  if (line.end) {
    // A bad check on the end line sends a fixed end record with a wrong check byte.
    text = badCheck ? ":00000001FE" : wire::HexEndLine();
  } else {
    // A wrong address differs in its low byte too, which no tolerance forgives.
    const std::uint16_t address = Hits(options_.faults.wrongNumberUnit, unit)
                                      ? static_cast<std::uint16_t>(line.address ^ 0x0155)
                                      : line.address;
    // The last argument, 1, makes HexLine send a wrong check.
    text = wire::HexLine(address, line.data.data(), line.data.size(), badCheck ? 1 : 0);
  }
  SendUnit(out, unit, TextBytes(text + "\r\n"), delayMs);
  // In answered mode the exchange ends as soon as the end line goes. Unanswered sending is already
  // Idle.
  if (line.end && answered_) mode_ = Mode::Idle;  // what answers the end line does not matter
}

bool SimLoggerPeer::HearLineAnswer(platform::serial::PeerOutput& out) {
  const std::uint8_t c = heard_[0];
  // One-byte answers are handled first: ACK moves on, NAK resends, and 't' cancels the reply.
  if (c == wire::kAck || c == wire::kNak || c == 't') {
    Erase(heard_, 1);
    if (c == 't') {
      mode_ = Mode::Idle;  // cancelled: the engine answers 't'
    } else if (c == wire::kAck) {
      NextUnit(true, out);
    } else {
      ResendUnit(true, out);
    }
    return true;
  }
  // An acknowledgement line: 'A' and the address of the line's last byte.
  wire::HexRecord record;
  wire::Parse r = wire::Parse::NeedMore;
  // False means a byte that is no line: the mode is already Idle and the byte stays in heard_ for
  // command scanning.
  if (!TakeHexLine(record, r)) return true;
  // The line is incomplete. Returning false waits for more bytes.
  if (r == wire::Parse::NeedMore) return false;
  // A malformed line, or any record other than an 'A' line with at least three data bytes, counts
  // as a refusal.
  if (r == wire::Parse::Bad || record.count < 3 || record.data[0] != 'A') {
    ResendUnit(true, out);
    return true;
  }
  const Line& line = lines_[unit_];
  // The acknowledged address is little-endian in data bytes 1 and 2.
  const auto value = static_cast<std::uint16_t>(record.data[1] | (record.data[2] << 8));
  // For example, a line at 0x0040 with 32 bytes must be acknowledged with 0x005F.
  const auto last = static_cast<std::uint16_t>(line.address + line.data.size() - 1);
  // The end line carries no data, so any 'A' line answering it leads to a resend.
  if (line.end || value != last) {
    ResendUnit(true, out);
    return true;
  }
  // That engine takes the next line at the acknowledged address.
  renumberLines_ = true;
  // The next data line takes the acknowledged address itself. After 0x005F is acknowledged, the
  // next line goes out at 0x005F, not 0x0060, and its own acknowledgement must then be 0x007E.
  if (unit_ + 1 < lines_.size() && !lines_[unit_ + 1].end) lines_[unit_ + 1].address = value;
  NextUnit(true, out);
  return true;
}

bool SimLoggerPeer::TakeHexLine(wire::HexRecord& record, wire::Parse& result) {
  while (!heard_.empty() && (heard_[0] == wire::kCr || heard_[0] == wire::kLf)) Erase(heard_, 1);
  result = wire::Parse::NeedMore;
  if (heard_.empty()) return true;
  if (heard_[0] != ':') {
    mode_ = Mode::Idle;  // no line and no answer: a new command
    return false;
  }
  std::size_t used = 0;
  result = wire::ParseHexLine(heard_.data(), heard_.size(), record, used);
  // On NeedMore nothing is taken, so the partial line is parsed again from its ':' once more bytes
  // come. Good and bad lines both take off the bytes they used.
  if (result != wire::Parse::NeedMore) Erase(heard_, used);
  return true;
}

// --- SYN block replies -------------------------------------------------------------------------------

void SimLoggerPeer::StartBlockReply(std::uint32_t firstNumber, const Bytes& data, bool answered,
                                    platform::serial::PeerOutput& out) {
  // Any blockType other than the two long types gives short data blocks.
  const std::uint8_t type =
      options_.blockType == wire::kLongBlock || options_.blockType == wire::kVeryLongBlock
          ? static_cast<std::uint8_t>(options_.blockType)
          : wire::kDataBlock;
  const std::size_t limit = type == wire::kDataBlock ? 255 : wire::kMaxBlockPayload;
  // The size is clamped to between 1 and the limit. For example, blockSize 0 with type 0 gives
  // 128, and blockSize 300 with type 0 gives 255.
  const std::size_t size =
      std::clamp<std::size_t>(options_.blockSize > 0 ? static_cast<std::size_t>(options_.blockSize)
                                                     : (type == wire::kDataBlock ? 128 : limit),
                              1, limit);
  blocks_.clear();
  // A block's number is firstNumber plus its byte offset, kept to 24 bits. With firstNumber 0x1000
  // and size 128, the blocks are numbered 0x1000, 0x1080 and so on.
  for (std::size_t at = 0; at < data.size(); at += size) {
    const std::size_t n = std::min(size, data.size() - at);
    blocks_.push_back(
        {type, static_cast<std::uint32_t>((firstNumber + at) & 0xFFFFFF),
         Bytes(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n))});
  }
  // The end block has no payload and is numbered one past the last data byte. Empty data yields
  // only this block.
  blocks_.push_back(
      {wire::kEndBlock, static_cast<std::uint32_t>((firstNumber + data.size()) & 0xFFFFFF), {}});
  SendUnits(false, answered, out);
}

void SimLoggerPeer::SendBlock(platform::serial::PeerOutput& out, std::int64_t delayMs) {
  ++sends_;
  const int unit = static_cast<int>(unit_) + 1;
  const Block& b = blocks_[unit_];
  const std::uint32_t number =
      Hits(options_.faults.wrongNumberUnit, unit) ? (b.number + 0x10101) & 0xFFFFFF : b.number;
  // The number as actually sent, even a wrong one, is what HearBlockAnswer checks the
  // acknowledgement against.
  sentNumber_ = number;
  SendUnit(out, unit,
           wire::SynBlock(b.type, number, b.payload.data(), b.payload.size(),
                          Hits(options_.faults.badCheckUnit, unit)),
           delayMs);
}

bool SimLoggerPeer::TakeSynFrame(Bytes& plain, bool& whole) {
  whole = false;
  while (!heard_.empty() && heard_[0] != wire::kSyn) {
    // A '.' before any SYN returns to Idle and stays in heard_, so it is read as a command.
    if (heard_[0] == '.') {
      mode_ = Mode::Idle;  // no frame: a new command
      return false;
    }
    Erase(heard_, 1);
  }
  const auto eot = std::find(heard_.begin(), heard_.end(), wire::kEot);
  // No EOT yet: whole stays false and every byte is kept for the next try.
  if (eot == heard_.end()) return true;
  // The SYN and EOT are left out before unstuffing.
  plain = wire::UnstuffA(Bytes(heard_.begin() + 1, eot));
  // Takes the frame through its EOT. The CR that follows is passed over later as a non-SYN byte.
  Erase(heard_, static_cast<std::size_t>(eot - heard_.begin()) + 1);
  whole = true;
  return true;
}

bool SimLoggerPeer::HearBlockAnswer(platform::serial::PeerOutput& out) {
  // SYN, then stuffed 03, number, 01, answer, pair sum; EOT CR follow.
  Bytes plain;
  bool whole = false;
  if (!TakeSynFrame(plain, whole)) return true;
  if (!whole) return false;
  // Expects 8 plain bytes: 03, a three-byte number, 01, the answer byte and a two-byte pair sum.
  if (plain.size() != 8 || plain[0] != 0x03 || plain[4] != 0x01) {
    // Malformed acknowledgements only record a problem. The mode and the unit in flight stay as
    // they were.
    problem_ = "not an acknowledgement frame";
    return true;
  }
  if (!wire::PairSumOk(plain)) {
    problem_ = "acknowledgement with a bad pair sum";
    return true;
  }
  // A little-endian 24-bit number.
  const std::uint32_t number = plain[1] | (plain[2] << 8) | (plain[3] << 16);
  if (plain[5] == wire::kNak) {
    ResendUnit(false, out);
    return true;
  }
  if (plain[5] != wire::kAck) {
    problem_ = "unknown answer in an acknowledgement frame";
    return true;
  }
  const Block& b = blocks_[unit_];
  // The acknowledgement must name the byte after the block. A block sent as 0x1000 with 128 bytes
  // needs 0x1080; the empty end block needs its own number.
  const std::uint32_t next = (sentNumber_ + b.payload.size()) & 0xFFFFFF;
  if (number != next) {
    problem_ = "acknowledged number " + std::to_string(number) + ", expected " + std::to_string(next);
    return true;
  }
  NextUnit(false, out);
  return true;
}

void SimLoggerPeer::NextUnit(bool lines, platform::serial::PeerOutput& out) {
  const std::size_t count = lines ? lines_.size() : blocks_.size();
  // Past the last unit the reply is over and the logger is idle.
  if (unit_ + 1 >= count) {
    mode_ = Mode::Idle;
    return;
  }
  ++unit_;
  sends_ = 0;
  SendCurrent(lines, out, kNextUnitDelayMs);
}

void SimLoggerPeer::ResendUnit(bool lines, platform::serial::PeerOutput& out) {
  // A unit is given up after kMaxSends sendings, so the fifth refusal of the same unit ends the
  // reply.
  if (sends_ >= kMaxSends) {
    mode_ = Mode::Idle;  // given up; the engine's time-out ends it
    return;
  }
  // Counts resends across the whole run; this counter is never reset.
  ++resends_;
  SendCurrent(lines, out, kNextUnitDelayMs);
}

// --- SOH frames --------------------------------------------------------------------------------------

void SimLoggerPeer::StartSohReply(const Bytes& data, platform::serial::PeerOutput& out) {
  // SOH frames are never waited on, so the logger stays Idle while they go out.
  mode_ = Mode::Idle;
  int unit = 0;
  std::size_t at = 0;
  // The loop runs at least once, so empty data still sends one frame, marked last, with no bytes.
  do {
    const std::size_t n = std::min(wire::kMaxSohData, data.size() - at);
    ++unit;
    // Every frame counts as a first sending, so once-faults hit each frame.
    sends_ = 1;
    const bool last = at + n >= data.size();
    SendUnit(out, unit, wire::SohFrame(data.data() + at, n, last, Hits(options_.faults.badCheckUnit, unit)),
             unit == 1 ? kAnswerDelayMs : 0);
    at += n;
  } while (at < data.size());
}

// --- uploads -----------------------------------------------------------------------------------------

void SimLoggerPeer::StartLineUpload(char command, char readyChar, platform::serial::PeerOutput& out) {
  uploadCommand_ = command;
  uploadSelector_ = 0;
  received_ = 0;
  unitTries_ = 0;
  haveAckBase_ = false;
  rangeAsked_ = false;
  // Closes the pieces of any earlier upload so this upload's lines start a new write.
  writes_.EndPieces();
  mode_ = Mode::ReceivingLines;
  // SendReady sets Idle itself when the logger is silent or refuses. That mode change is what
  // carries the outcome here.
  SendReady(readyChar, out);
}

bool SimLoggerPeer::HearUploadLine(platform::serial::PeerOutput& out) {
  wire::HexRecord record;
  wire::Parse r = wire::Parse::NeedMore;
  if (!TakeHexLine(record, r)) return true;
  if (r == wire::Parse::NeedMore) return false;
  // A line sent again after a refusal is the same unit.
  const int unit = received_ + 1;
  // sends_ follows the tries of this line, so a once-fault spares its resend.
  sends_ = ++unitTries_;
  // A silenced line is taken off what was heard, but it is neither answered nor counted.
  if (Silenced(unit)) return true;
  // The first line's address becomes the base for 'A' acknowledgements.
  if (!haveAckBase_) {
    ackBase_ = record.address;
    haveAckBase_ = true;
  }
  // A bad line or a NAK fault is refused. received_ does not advance.
  if (r == wire::Parse::Bad || Hits(options_.faults.nakUnit, unit)) {
    AnswerUpload(false, out, record);
    return true;
  }
  ++received_;
  unitTries_ = 0;
  // The end record closes the upload. A range asked for earlier (twenty family) is sent only after
  // it.
  if (record.type == 1) {
    AnswerUpload(true, out, record);
    mode_ = Mode::Idle;
    if (rangeAsked_) StartHexReply({}, rangeAddress_, Sized(ReadMemory(rangeAddress_, rangeLength_)), out);
    return true;
  }
  // On 'w', a four-byte line at address 0 asks for a range instead of writing.
  if (uploadCommand_ == 'w' && record.count == 4 && record.address == 0) {
    // A range read: the start and the length, or (twenty family) a 32-bit
    // start, which reads to the end of the memory.
    const Bytes& d = record.data;
    if (family_ == Family::TwentyWord) {
      // A 32-bit little-endian start, read to the end of the image. With base 0x1000, 0x800 bytes
      // of memory and start 0x1200, the length is 0x600; a start past the end gives 0.
      rangeAddress_ = d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<std::uint32_t>(d[3]) << 24);
      const std::uint64_t end = static_cast<std::uint64_t>(options_.baseAddress) + options_.memory.size();
      rangeLength_ = rangeAddress_ < end ? static_cast<std::size_t>(end - rangeAddress_) : 0;
    } else {
      // Other families: a 16-bit start, then a 16-bit length, both little-endian.
      rangeAddress_ = static_cast<std::uint32_t>(d[0] | (d[1] << 8));
      rangeLength_ = static_cast<std::size_t>(d[2] | (d[3] << 8));
    }
    rangeAsked_ = true;
    ++readsSeen_;
    AnswerUpload(true, out, record);
    // The twenty family ends its lines with the end line; the others do not.
    if (family_ != Family::TwentyWord) {
      rangeAsked_ = false;
      StartHexReply({}, rangeAddress_, Sized(ReadMemory(rangeAddress_, rangeLength_)), out);
    }
    return true;
  }
  // 'Z' carries records, which go to the log only.
  if (uploadCommand_ != 'Z') Store(record.address, record.data);
  // While lines are being received, Log joins consecutive lines into one write.
  Log(uploadCommand_, 0, record.address, record.data);
  AnswerUpload(true, out, record);
  return true;
}

void SimLoggerPeer::AnswerUpload(bool good, platform::serial::PeerOutput& out,
                                 const wire::HexRecord& record) {
  if (!options_.ackLines) {
    out.SendText(std::string(1, static_cast<char>(good ? wire::kAck : wire::kNak)), kNextUnitDelayMs);
    return;
  }
  // The value acknowledged is the base plus the line's count less one;
  // a refused line gets the base again.
  std::uint16_t value = ackBase_;
  if (good) {
    value = static_cast<std::uint16_t>(ackBase_ + (static_cast<int>(record.chars) - 13) / 2);
    ackBase_ = value;
  }
  out.SendText(wire::HexAckLine(value) + "\r\n", kNextUnitDelayMs);
}

void SimLoggerPeer::StartBlockUpload(char command, std::uint8_t selector, bool answered,
                                     platform::serial::PeerOutput& out) {
  uploadCommand_ = command;
  uploadSelector_ = selector;
  uploadAnswered_ = answered;
  // Each upload command takes one block; HearUploadBlock returns to Idle once a whole frame
  // arrives.
  received_ = 0;
  mode_ = Mode::ReceivingBlock;
  SendReady('W', out);
}

void SimLoggerPeer::ApplyChannelModes(const Bytes& records) {
  // Record lengths by code, the code byte included; the walk stops at the
  // padding or at a code it does not know.
  auto length = [](std::uint8_t code) -> std::size_t {
    switch (code) {
      case 0x0B: case 0x1C: case 0x6C: return 1;
      case 0x23: return 2;
      case 0x40: return 3;
      case 0x1F: case 0x42: case 0x44: return 4;
      case 0x41: case 0x4A: case 0x6F: return 5;
      case 0x49: case 0x83: return 6;
      case 0x01: case 0x10: case 0x11: return 7;
      case 0x12: return 9;
      case 0x64: return 10;
      case 0x91: return 11;
      case 0x43: return 14;
      case 0x09: return 17;
      case 0x6A: return 22;
      case 0x0D: return 129;
      default: return 0;
    }
  };
  constexpr std::size_t kPreamble = 12;
  constexpr std::size_t kChannelBytes = 56;
  // Walks the records by length, stopping at a code it does not know or at a record that would run
  // past the end.
  for (std::size_t i = 0; i < records.size();) {
    const std::size_t n = length(records[i]);
    if (n == 0 || i + n > records.size()) return;
    const std::uint8_t channel = records[i + 1];
    if (records[i] == 0x41 && channel >= 1 && channel <= 4) {
      // Skips the 12-byte preamble and the 56 channel bytes. Channel 3, for example, lands on byte
      // 72.
      const std::size_t at = kPreamble + kChannelBytes + 2u * (channel - 1u);
      // Only the low two bits change. A header byte 0xF6 with a record byte 0x01 becomes 0xF5.
      if (at < options_.header.size())
        options_.header[at] = static_cast<std::uint8_t>((options_.header[at] & ~0x03) | (records[i + 2] & 0x03));
    }
    i += n;
  }
}

bool SimLoggerPeer::HearUploadBlock(platform::serial::PeerOutput& out) {
  // SYN 0x80, number 0, a three-byte count, the payload, the pair sum, EOT CR.
  Bytes plain;
  bool whole = false;
  if (!TakeSynFrame(plain, whole)) return true;
  if (!whole) return false;
  // One frame ends the exchange whatever its content.
  mode_ = Mode::Idle;
  ++received_;
  sends_ = 1;
  // A silenced block is neither answered, logged nor stored.
  if (Silenced(received_)) return true;
  // The count is read little-endian from bytes 4 to 6. A frame too short to hold it counts 0 and
  // then fails the size check.
  const std::size_t count = plain.size() >= 7 ? (plain[4] | (plain[5] << 8) | (plain[6] << 16)) : 0;
  // A good frame has exactly 7 head bytes, the count's payload and a 2-byte sum, with the
  // very-long type and number 0.
  const bool good = plain.size() == 7 + count + 2 && plain[0] == wire::kVeryLongBlock && plain[1] == 0 &&
                    plain[2] == 0 && plain[3] == 0 && wire::PairSumOk(plain);
  if (good && !Hits(options_.faults.nakUnit, received_)) {
    const Bytes payload(plain.begin() + 7, plain.end() - 2);
    // Types 11 and 66 keep another block layout.
    if (uploadCommand_ == 'W' && uploadSelector_ == 0 && family_ == Family::Frame && options_.typeCode != 11 &&
        options_.typeCode != 66)
      ApplyChannelModes(payload);
    Log(uploadCommand_, uploadSelector_, 0, payload);
    // Called for every 'W' block. StoreByteWrites ignores payloads that are not byte-write items.
    if (uploadCommand_ == 'W') StoreByteWrites(payload);
    // Unanswered uploads get nothing back, whether the block is good or bad.
    if (uploadAnswered_) out.SendText(std::string(1, static_cast<char>(wire::kAck)), kNextUnitDelayMs);
  } else if (uploadAnswered_) {
    out.SendText(std::string(1, static_cast<char>(wire::kNak)), kNextUnitDelayMs);
  }
  return true;
}

bool SimLoggerPeer::HearSynFrame(platform::serial::PeerOutput& out) {
  // SYN x4, SOH, a 16-bit count, the payload with its '_', EOT and the
  // negated 16-bit sum, all after SOH stuffed with DLE set B.
  static const std::string_view kLead("\x16\x16\x16\x16\x01", 5);
  const std::string_view seen(reinterpret_cast<const char*>(heard_.data()), heard_.size());
  const std::size_t lead = seen.find(kLead);
  if (lead == std::string_view::npos) {
    // With no lead found, a '.' at the front ends the exchange and stays for command scanning.
    // Otherwise the logger waits for more bytes.
    if (heard_[0] == '.') {
      mode_ = Mode::Idle;
      return true;
    }
    return false;
  }
  Bytes plain;
  std::size_t i = lead + kLead.size();
  // First the two count bytes are needed. Once they are known, the total is count + 4, so a count
  // of 5 needs 9 plain bytes.
  std::size_t need = 2;
  bool sized = false;
  bool eotSeen = false;
  while (plain.size() < need) {
    // An incomplete frame erases nothing and is parsed again from its lead later.
    if (i >= heard_.size()) return false;
    std::uint8_t b = heard_[i++];
    // Once the count and payload are in, the next raw byte must be the EOT, which is read before
    // any unstuffing.
    if (sized && !eotSeen && plain.size() == need - 2) {
      // The EOT stands unstuffed between the payload and the sum.
      if (b != wire::kEot) {
        problem_ = "SYN frame without EOT after its payload";
        return true;
      }
      eotSeen = true;
      continue;
    }
    if (b == wire::kDle) {
      if (i >= heard_.size()) return false;
      // After DLE, the following byte less 0x20 is the plain byte.
      b = static_cast<std::uint8_t>(heard_[i++] - 0x20);
    }
    plain.push_back(b);
    if (!sized && plain.size() == 2) {
      need = 2 + static_cast<std::size_t>(plain[0] | (plain[1] << 8)) + 2;
      sized = true;
    }
  }
  // Takes everything up to the end of the sum, including any bytes before the lead.
  Erase(heard_, i);
  mode_ = Mode::Idle;
  ++received_;
  sends_ = 1;
  if (Silenced(received_)) return true;
  unsigned sum = 0;
  // The count and payload bytes must sum, with the given sum, to 0 modulo 0x10000. For example,
  // bytes summing to 0x0123 need a given sum of 0xFEDD.
  for (std::size_t k = 0; k + 2 < plain.size(); ++k) sum += plain[k];
  const unsigned given = plain[plain.size() - 2] | (plain[plain.size() - 1] << 8);
  const bool good = ((sum + given) & 0xFFFF) == 0 && plain.size() >= 5 && plain[plain.size() - 3] == '_';
  if (good && !Hits(options_.faults.nakUnit, received_)) {
    // The logged bytes leave out the count, the trailing '_' and the sum.
    Log('W', 0, 0, Bytes(plain.begin() + 2, plain.end() - 3));
    out.SendText(std::string(1, static_cast<char>(wire::kAck)), kNextUnitDelayMs);
  } else {
    out.SendText(std::string(1, static_cast<char>(wire::kNak)), kNextUnitDelayMs);
  }
  return true;
}

// --- state ---------------------------------------------------------------------------------------------

void SimLoggerPeer::Store(std::uint32_t address, const Bytes& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint64_t at = static_cast<std::uint64_t>(address) + i;
    // The parameter block from 0 comes first, so where it overlaps the memory image it takes the
    // byte. For example, with a 426-byte block and base 0x1000, address 10 lands in the block,
    // 0x1004 in memory[4], and 500 nowhere.
    if (at < options_.header.size()) {
      options_.header[at] = bytes[i];
    } else if (at >= options_.baseAddress && at - options_.baseAddress < options_.memory.size()) {
      options_.memory[at - options_.baseAddress] = bytes[i];
    }
  }
}

void SimLoggerPeer::Log(char command, std::uint8_t selector, std::uint32_t address, Bytes bytes) {
  // The lines of one upload that follow each other make one write.
  if (mode_ == Mode::ReceivingLines) {
    writes_.AddPiece(command, selector, address, std::move(bytes));
  } else {
    writes_.Add(command, selector, address, std::move(bytes));
  }
}

bool SimLoggerPeer::Save(const std::string& path, std::string& error) const {
  auto put = [&](const std::string& name, const std::string& text) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!f) error = "cannot write " + name;
    return static_cast<bool>(f);
  };
  // Files are written in this order. The && stops at the first failure, leaving later files
  // unwritten and error naming the one that failed.
  return put(path, std::string(options_.memory.begin(), options_.memory.end())) &&
         put(path + ".params", std::string(options_.header.begin(), options_.header.end())) &&
         put(path + ".writes", writes_.Text()) && put(path + ".pages", PagesText(options_.pages)) &&
         put(path + ".frames", frameFlags_.Text()) && put(path + ".reads", frameReads_.Text()) &&
         put(path + ".modem", options_.modem.Text());
}

void SimLoggerPeer::StoreByteWrites(const Bytes& payload) {
  // A payload whose first item is not {0x83, 'E'} is ignored entirely.
  if (payload.size() < 6 || payload[0] != 0x83 || payload[1] != 'E') return;
  // Takes 6-byte items up to the first one of another form. A trailing partial item is skipped.
  for (std::size_t i = 0; i + 6 <= payload.size(); i += 6) {
    if (payload[i] != 0x83 || payload[i + 1] != 'E') return;
    // The page address is little-endian in item bytes 2 and 3, and the value is byte 5. Byte 4 is
    // not read.
    options_.pages.Put(static_cast<std::uint32_t>(payload[i + 2] | (payload[i + 3] << 8)), payload[i + 5]);
  }
}

}  // namespace loggersim
