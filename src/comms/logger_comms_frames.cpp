// Byte formats of the logger line: stuffing, checks, Intel HEX lines, SYN
// blocks and frames, SOH frames and the acknowledgements.
#include <cstring>

#include "comms/logger_comms.h"
#include "platform/bytes.h"
#include "platform/text.h"

namespace {

constexpr std::uint8_t kSoh = 0x01;
constexpr std::uint8_t kEot = 0x04;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kSyn = 0x16;
constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kLf = 0x0A;

// Set A holds the bytes that SYN-block stuffing escapes (EOT, CR, DLE, SYN). Set B, used by SYN
// frames, holds SOH, EOT, DLE and SYN.
bool InSetA(std::uint8_t b) { return b == 0x04 || b == 0x0D || b == 0x10 || b == 0x16; }
bool InSetB(std::uint8_t b) { return b == 0x01 || b == 0x04 || b == 0x10 || b == 0x16; }

void Put(std::vector<std::uint8_t>& buffer, std::size_t& position, std::uint8_t b) {
  // Grows the buffer one byte at a time as needed, so callers may write past the size they asked
  // for.
  if (position >= buffer.size()) buffer.resize(position + 1, 0);
  buffer[position++] = b;
}

template <typename InSet>
void PutStuffed(std::vector<std::uint8_t>& buffer, std::size_t& position, std::uint8_t b,
                InSet inSet) {
  // An escaped byte goes out as DLE followed by the byte plus 0x20. Example: SYN 0x16 becomes 0x10
  // 0x36.
  if (inSet(b)) {
    Put(buffer, position, kDle);
    Put(buffer, position, static_cast<std::uint8_t>(b + 0x20));
  } else {
    Put(buffer, position, b);
  }
}

const char kHexDigits[] = "0123456789ABCDEF";

void PutHex(std::string& s, std::uint8_t b) {
  s += kHexDigits[b >> 4];
  s += kHexDigits[b & 0x0F];
}

std::uint16_t ModbusCrc(const std::uint8_t* data, std::size_t length) {
  // CRC-16/MODBUS: start 0xFFFF, reflected polynomial 0xA001, no final XOR.
  std::uint16_t crc = 0xFFFF;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                      : static_cast<std::uint16_t>(crc >> 1);
    }
  }
  return crc;
}

// The pair-sum check over plain bytes.
void PairSum(const std::uint8_t* data, std::size_t length, std::uint8_t& check, std::uint8_t& sum) {
  // s is the running byte sum and t the sum of those sums. check is chosen so that s+t+check is 0
  // mod 256. Example: {1,2} gives s=3, t=4, check=0xF9, sum=4.
  std::uint8_t s = 0;
  std::uint8_t t = 0;
  for (std::size_t i = 0; i < length; ++i) {
    s = static_cast<std::uint8_t>(s + data[i]);
    t = static_cast<std::uint8_t>(t + s);
  }
  check = static_cast<std::uint8_t>(-(s + t));
  sum = t;
}

// What the raw file holds so far, read back for decoding; the file stays
// positioned at its end for what is still to come. False when it is empty.
// Writes go straight to the descriptor, so its length is all there is.
bool ReadBack(CRetryStdioFile& file, std::vector<std::uint8_t>& raw) {
  const std::int64_t length = file.Length();
  if (length <= 0) return false;
  raw.resize(static_cast<std::size_t>(length));
  file.Seek(0);
  // Shrinks the buffer to what Read actually returned, in case it is less than the reported
  // length.
  raw.resize(file.Read(raw.data(), raw.size()));
  file.Seek(0, platform::files::File::Origin::End);
  return true;
}

// An acknowledgement block: SYN, the stuffed body and its check, then EOT CR
// as a write of its own.
template <typename Send>
void SendAckBlock(const std::uint8_t (&body)[6], Send send) {
  std::uint8_t check = 0;
  std::uint8_t sum = 0;
  // Both check bytes are computed over the unstuffed body, and then stuffed like the body itself.
  PairSum(body, sizeof body, check, sum);
  std::vector<std::uint8_t> frame;
  std::size_t p = 0;
  Put(frame, p, kSyn);
  for (std::uint8_t b : body) PutStuffed(frame, p, b, InSetA);
  PutStuffed(frame, p, check, InSetA);
  PutStuffed(frame, p, sum, InSetA);
  send(frame.data(), p);
  const std::uint8_t tail[2] = {kEot, kCr};
  send(tail, sizeof tail);
}

}  // namespace

void Crc16Printable(const std::uint8_t* data, std::size_t length, char out[2]) {
  const std::uint16_t crc = ModbusCrc(data, length);
  // Keeps 7 bits and moves control codes up by 64, so both characters are printable. Example: 0x0A
  // becomes 'J' (0x4A), and 0x85 becomes 0x05, then 'E'.
  auto printable = [](unsigned v) {
    v &= 0x7F;
    return static_cast<char>(v < 32 ? v + 64 : v);
  };
  out[0] = printable(crc >> 8);
  out[1] = printable(crc);
}

void CLoggerComms::SumCheck(const std::uint8_t* data, std::size_t length, std::uint8_t& check,
                            std::uint8_t& sum, int unstuff) {
  // With unstuff set to 1, each DLE pair is turned back into its byte before summing. A DLE that
  // is the last byte is summed as it stands.
  if (unstuff != 1) {
    PairSum(data, length, check, sum);
    return;
  }
  std::vector<std::uint8_t> plain;
  plain.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    if (data[i] == kDle && i + 1 < length) {
      plain.push_back(static_cast<std::uint8_t>(data[++i] - 0x20));
    } else {
      plain.push_back(data[i]);
    }
  }
  PairSum(plain.data(), plain.size(), check, sum);
}

std::size_t CLoggerComms::BeginFramedBlock(std::vector<std::uint8_t>& buffer, std::size_t size) {
  // Keeps the first 11 bytes for the header, which FinishFramedBlock later writes backwards into
  // that space; the body starts at 11.
  buffer.assign(size < 11 ? 11 : size, 0);
  return 11;
}

void CLoggerComms::AppendStuffed(std::vector<std::uint8_t>& buffer, std::size_t& position,
                                 const std::uint8_t* data, std::size_t length,
                                 std::uint32_t& rawCount) {
  for (std::size_t i = 0; i < length; ++i) PutStuffed(buffer, position, data[i], InSetA);
  // rawCount counts unstuffed bytes, which is what the frame's count field carries.
  rawCount += static_cast<std::uint32_t>(length);
}

void AppendPlain(std::vector<std::uint8_t>& buffer, std::size_t& position,
                 const std::uint8_t* data, std::size_t length, std::uint32_t& rawCount) {
  for (std::size_t i = 0; i < length; ++i) Put(buffer, position, data[i]);
  rawCount += static_cast<std::uint32_t>(length);
}

std::size_t CLoggerComms::FinishFramedBlock(std::vector<std::uint8_t>& buffer, std::size_t end,
                                            std::uint32_t rawCount, std::size_t& start,
                                            std::size_t& length, int longFill) {
  if (end < 11) end = 11;
  // The fill is ten underscores in long mode and one otherwise; they count in rawCount.
  const int fill = longFill ? 10 : 1;
  for (int i = 0; i < fill; ++i) Put(buffer, end, '_');
  rawCount += static_cast<std::uint32_t>(fill);

  std::vector<std::uint8_t> count;
  std::size_t countLength = 0;
  // The count field is rawCount's three low bytes, low byte first, each stuffed.
  for (int i = 0; i < 3; ++i) {
    PutStuffed(count, countLength, static_cast<std::uint8_t>(rawCount >> (8 * i)), InSetA);
  }
  // The header ends at offset 11 whatever the stuffed count takes (at most 6).
  start = 11 - 5 - countLength;
  // The header is SYN, 0x80, three zero bytes, then the count, ending at offset 11. Example:
  // rawCount 300 gives 2C 01 00 unstuffed, so countLength is 3, start is 3, and the header fills
  // 3-10.
  std::size_t p = start;
  buffer[p++] = kSyn;
  buffer[p++] = 0x80;
  buffer[p++] = 0;
  buffer[p++] = 0;
  buffer[p++] = 0;
  for (std::size_t i = 0; i < countLength; ++i) buffer[p++] = count[i];

  std::uint8_t check = 0;
  std::uint8_t sum = 0;
  // The check covers everything after the SYN up to the fill's end, with stuffing undone first.
  SumCheck(buffer.data() + start + 1, end - start - 1, check, sum, 1);
  PutStuffed(buffer, end, check, InSetA);
  PutStuffed(buffer, end, sum, InSetA);
  Put(buffer, end, kEot);
  Put(buffer, end, kCr);
  // The frame runs from start to just past CR; callers send length bytes from start.
  length = end - start;
  return end;
}

std::size_t BeginPlainBlock(std::vector<std::uint8_t>& buffer, std::size_t size) {
  buffer.assign(size < 1 ? 1 : size, 0);
  // A plain block begins with EOT, and its body starts at offset 1.
  buffer[0] = kEot;
  return 1;
}

std::size_t AppendUnderscoreSum(std::vector<std::uint8_t>& buffer, std::size_t length) {
  std::size_t p = length;
  Put(buffer, p, '_');
  std::uint8_t s = 0;
  // The closing byte makes the sum of every byte from 0 through itself 0 mod 256. Example: {EOT,
  // '_'} sums to 0x63, so 0x9D is appended.
  for (std::size_t i = 0; i < p; ++i) s = static_cast<std::uint8_t>(s + buffer[i]);
  Put(buffer, p, static_cast<std::uint8_t>(-s));
  return p;
}

std::size_t BeginSynFrame(std::vector<std::uint8_t>& buffer) {
  buffer.assign(256, 0);
  // Four SYNs and SOH come first. Offsets 5-6 are kept for the count, and the body starts at 7.
  buffer[0] = buffer[1] = buffer[2] = buffer[3] = kSyn;
  buffer[4] = kSoh;
  return 7;
}

void CLoggerComms::AppendDleSum(std::vector<std::uint8_t>& buffer, const std::uint8_t* data,
                                std::size_t length, std::size_t& position, std::uint16_t& sum) {
  for (std::size_t i = 0; i < length; ++i) {
    PutStuffed(buffer, position, data[i], InSetB);
    // The sum covers the unstuffed bytes.
    sum = static_cast<std::uint16_t>(sum + data[i]);
  }
}

std::size_t CLoggerComms::FinishSynFrame(std::vector<std::uint8_t>& buffer, std::size_t end,
                                         std::uint32_t rawCount, std::uint16_t sum) {
  if (end < 7) end = 7;
  // The count is rawCount+1, low byte then high byte, stuffed with set B. If stuffing takes more
  // than two bytes, the body moves right. Example: 0x0110 stuffs to 10 30 10 21, so the body
  // shifts by 2.
  const std::uint16_t count = static_cast<std::uint16_t>(rawCount + 1);
  std::vector<std::uint8_t> stuffed;
  std::size_t stuffedLength = 0;
  PutStuffed(stuffed, stuffedLength, static_cast<std::uint8_t>(count), InSetB);
  PutStuffed(stuffed, stuffedLength, static_cast<std::uint8_t>(count >> 8), InSetB);
  if (stuffedLength > 2) {
    const std::size_t shift = stuffedLength - 2;
    if (buffer.size() < end + shift) buffer.resize(end + shift, 0);
    std::memmove(buffer.data() + 7 + shift, buffer.data() + 7, end - 7);
    end += shift;
  }
  for (std::size_t i = 0; i < stuffedLength; ++i) buffer[5 + i] = stuffed[i];
  // The sum gains the count bytes and the underscore. EOT is not summed, and the two's complement
  // of the sum follows it, low byte first.
  sum = static_cast<std::uint16_t>(sum + (count & 0xFF) + (count >> 8) + '_');
  Put(buffer, end, '_');
  Put(buffer, end, kEot);
  const std::uint16_t negated = static_cast<std::uint16_t>(-sum);
  PutStuffed(buffer, end, static_cast<std::uint8_t>(negated), InSetB);
  PutStuffed(buffer, end, static_cast<std::uint8_t>(negated >> 8), InSetB);
  return end;
}

std::size_t CLoggerComms::EscStuffByte(std::vector<std::uint8_t>& buffer, std::size_t position,
                                       std::uint8_t byte, std::uint8_t& check) {
  // LF, CR and ESC go out as ESC followed by the byte's complement; CR becomes 1B F2. The check
  // subtracts the unstuffed byte.
  if (byte == kLf || byte == kCr || byte == kEsc) {
    Put(buffer, position, kEsc);
    Put(buffer, position, static_cast<std::uint8_t>(~byte));
  } else {
    Put(buffer, position, byte);
  }
  check = static_cast<std::uint8_t>(check - byte);
  return position;
}

void CLoggerComms::BuildIntelHexLines(const std::uint8_t* data, std::size_t length, int endLine,
                                      std::uint16_t startAddress, std::uint8_t extraByte) {
  ackBase_ = startAddress;
  // Integer division means this adds ticks only below 946 baud. Example: 300 baud adds 3.
  if (baudRate_ > 0) stepTimeout_ += static_cast<std::int32_t>(946 / baudRate_);
  hexLines_.clear();
  hexLineIndex_ = 0;
  std::uint16_t address = startAddress;
  for (std::size_t done = 0; done < length;) {
    // Each line carries up to 32 data bytes. The address advances by those bytes only, not by the
    // extra byte. Example: 70 bytes from 0x0100 give lines of 32, 32 and 6 at 0x0100, 0x0120 and
    // 0x0140.
    const std::size_t n = std::min<std::size_t>(kMaxHexLineData, length - done);
    const std::uint8_t count = static_cast<std::uint8_t>(n + (extraByte ? 1 : 0));
    std::string line = ":";
    PutHex(line, count);
    PutHex(line, static_cast<std::uint8_t>(address >> 8));
    PutHex(line, static_cast<std::uint8_t>(address));
    PutHex(line, 0);
    std::uint8_t sum = static_cast<std::uint8_t>(count + (address >> 8) + (address & 0xFF));
    if (extraByte) {
      PutHex(line, extraByte);
      sum = static_cast<std::uint8_t>(sum + extraByte);
    }
    for (std::size_t i = 0; i < n; ++i) {
      PutHex(line, data[done + i]);
      sum = static_cast<std::uint8_t>(sum + data[done + i]);
    }
    // The checksum is the two's complement of the sum of the count, address bytes, type 0, the
    // extra byte and the data.
    PutHex(line, static_cast<std::uint8_t>(-sum));
    if (crMode_) line += '\r';
    hexLines_.push_back(std::move(line));
    address = static_cast<std::uint16_t>(address + n);
    done += n;
  }
  if (endLine) hexLines_.push_back(crMode_ ? ":00000001FF\r" : ":00000001FF");
}

CLoggerComms::Parse CLoggerComms::ParseHexLine(const std::uint8_t* p, std::size_t avail,
                                               HexLine& line, std::size_t& used) {
  // Expects p[0] to be ':'. used stays 1 on every early return.
  used = 1;
  if (avail < 3) return Parse::NeedMore;
  const std::uint8_t n = HexPairToByte(static_cast<char>(p[1]), static_cast<char>(p[2]));
  if (avail < 9) return Parse::NeedMore;
  line.address = static_cast<std::uint16_t>(
      (HexPairToByte(static_cast<char>(p[3]), static_cast<char>(p[4])) << 8) |
      HexPairToByte(static_cast<char>(p[5]), static_cast<char>(p[6])));
  // A line too long for its record counts as a failed check.
  if (n > kMaxHexLineData) return Parse::BadCheck;
  // The type comes from the low nibble of the record's second type character; types above 2 are
  // dropped.
  const std::uint8_t type = p[8] & 0x0F;
  if (type > 2) return Parse::Drop;
  std::uint8_t chars[2 * (kMaxHexLineData + 1) + 9];
  // A whole line is ':' plus 8 header characters, 2n data characters and 2 checksum characters.
  std::size_t length = 2 * static_cast<std::size_t>(n) + 11;
  if (type == 1) {
    // The end line counts as complete without its checksum characters.
    std::memcpy(chars, p, 9);
    const bool haveRest = avail >= length;
    if (haveRest) {
      std::memcpy(chars + 9, p + 9, length - 9);
    } else {
      // Missing checksum characters become 'F'. Example: ":00000001" sums 1 plus 0xFF to 0, so it
      // is Complete with used 9.
      for (std::size_t i = 9; i < length; ++i) chars[i] = 'F';
      length = 9;
    }
    used = length;
    // Restored so that the checks below run over the full padded line.
    length = 2 * static_cast<std::size_t>(n) + 11;
  } else {
    if (avail < length) return Parse::NeedMore;
    std::memcpy(chars, p, length);
    used = length;
  }
  line.count = n;
  line.type = type;
  line.address = static_cast<std::uint16_t>(
      (HexPairToByte(static_cast<char>(chars[3]), static_cast<char>(chars[4])) << 8) |
      HexPairToByte(static_cast<char>(chars[5]), static_cast<char>(chars[6])));
  std::uint8_t sum = static_cast<std::uint8_t>(n + (line.address >> 8) + (line.address & 0xFF) + type);
  bool high = false;
  for (std::size_t i = 0; i < length; ++i) high = high || (chars[i] & 0x80);
  // The loop runs to n inclusive, so it also takes in the checksum byte; a valid line sums to
  // zero.
  for (std::size_t i = 0; i <= n; ++i) {
    line.bytes[i] = HexPairToByte(static_cast<char>(chars[9 + 2 * i]), static_cast<char>(chars[10 + 2 * i]));
    sum = static_cast<std::uint8_t>(sum + line.bytes[i]);
  }
  if (sum != 0 || high) {
    used = 1;  // resynchronise on the next ':'
    return Parse::BadCheck;
  }
  return Parse::Complete;
}

void CLoggerComms::WriteHexRecord(const HexLine& line) {
  // Bytes past the line's data stay from earlier lines, as readers expect.
  std::uint8_t* r = record_.data();
  r[HexRecord::kCount] = line.count;
  bytes::PutU16(r + HexRecord::kAddress, line.address);
  bytes::PutU16(r + HexRecord::kType, line.type);
  // Copies count+1 bytes, the data and the checksum, at offset 6.
  std::memcpy(r + HexRecord::kData, line.bytes, line.count + 1u);
  r[HexRecord::kCheck] = 0;
  WriteDecoded(record_.data(), kHexRecordSize);
}

CLoggerComms::Sequence CLoggerComms::CheckHexSequence(const HexLine& line) {
  // The first line of a series and every end line are accepted whatever their address.
  if (series_.first || line.type == 1) return Sequence::Accept;
  const std::uint32_t expected = series_.nextAddress & 0xFFFF;
  // A line is accepted at the expected next address, at firstAddress_, or once the expected total
  // has already arrived.
  if (line.address == expected || line.address == firstAddress_ ||
      (spec_.expectedTotal > 0 && series_.bytesAccepted == static_cast<std::uint32_t>(spec_.expectedTotal))) {
    return Sequence::Accept;
  }
  if (static_cast<std::int32_t>(line.address) == series_.previousAddress) return Sequence::Repeat;
  // A jump keeps the expected low byte but changes the high byte. One is allowed, and another only
  // after more than 9 lines. Example: expecting 0x1240, a line at 0x1340 is accepted.
  if ((line.address & 0xFF) == (expected & 0xFF) &&
      (!series_.jumpUsed || series_.linesSinceJump > 9)) {
    series_.jumpUsed = true;
    series_.linesSinceJump = -1;  // this line does not count towards the next jump
    return Sequence::Accept;
  }
  return Sequence::OutOfOrder;
}

void CLoggerComms::AcceptHexLine(const HexLine& line, bool liveMode2) {
  WriteHexRecord(line);
  series_.first = false;
  // In live mode 2 the next expected address is one below the line's end.
  series_.nextAddress = static_cast<std::uint32_t>(line.address) + line.count - (liveMode2 ? 1u : 0u);
  series_.previousAddress = line.address;
  ++series_.accepted;
  ++series_.linesSinceJump;
  series_.bytesAccepted += line.count;
}

void CLoggerComms::DecodeIntelHexFile() {
  // Each call reads the raw file from its start and restarts the series.
  if (!rawFile_.IsOpen() || !decodedFile_.IsOpen()) return;
  std::vector<std::uint8_t> raw;
  if (!ReadBack(rawFile_, raw)) return;
  ResetSeries();
  std::size_t i = 0;
  while (i < raw.size()) {
    if (raw[i] != ':') {
      ++i;
      continue;
    }
    HexLine line;
    std::size_t used = 1;
    const Parse r = ParseHexLine(raw.data() + i, raw.size() - i, line, used);
    // An incomplete line at the end stops decoding, so the whole raw file is read again on the
    // next call.
    if (r == Parse::NeedMore) break;
    i += used;
    if (r == Parse::BadCheck) {
      // Codes: 2 for a failed check, 1 for a repeat, 4 for out of order. The latest problem
      // overwrites any earlier code.
      errorCode_ = 2;
      continue;
    }
    if (r != Parse::Complete) continue;
    switch (CheckHexSequence(line)) {
      case Sequence::Accept:
        AcceptHexLine(line, false);
        // A type 2 line restarts the series, so the next line is accepted at any address.
        if (line.type == 2) series_.first = true;
        break;
      case Sequence::Repeat:
        errorCode_ = 1;
        break;
      case Sequence::OutOfOrder:
        errorCode_ = 4;
        break;
    }
  }
}

std::size_t CLoggerComms::BuildSohFrame(const std::uint8_t* text, std::size_t length) {
  // The frame is length+13 bytes with CR, so length must be 1-115. Example: length 20 gives code
  // 32, so byte 1 is 0x60 and byte 2 is 0x70.
  const std::size_t code = length + 12;
  if (code < 13 || code > 127) return 0;
  std::uint8_t* f = sendText_.data();
  f[0] = kSoh;
  f[1] = static_cast<std::uint8_t>(0x40 + (code & 0x3F));
  f[2] = static_cast<std::uint8_t>(0x70 + ((code >> 6) & 1));
  f[3] = '!';
  std::memcpy(f + 4, "AAAA", 4);
  char crc[2];
  // The header CRC covers SOH through "AAAA", the first 8 bytes.
  Crc16Printable(f, 8, crc);
  f[8] = static_cast<std::uint8_t>(crc[0]);
  f[9] = static_cast<std::uint8_t>(crc[1]);
  std::memcpy(f + 10, text, length);
  Crc16Printable(text, length, crc);
  f[10 + length] = static_cast<std::uint8_t>(crc[0]);
  f[11 + length] = static_cast<std::uint8_t>(crc[1]);
  f[12 + length] = kCr;
  return length + 13;
}

namespace {

// Frame length without its CR from the length code of bytes 1 and 2.
std::size_t SohFrameLength(std::uint8_t b1, std::uint8_t b2) {
  const unsigned code = (b1 & 0x3Fu) | ((b2 & 0x01u) << 6);
  // Codes below 13 stand for 128 shifted left by the code.
  if (code >= 13) return code;
  return std::size_t{128} << code;
}

}  // namespace

void CLoggerComms::DecodeSohFile() {
  if (!rawFile_.IsOpen() || !decodedFile_.IsOpen()) return;
  std::vector<std::uint8_t> raw;
  if (!ReadBack(rawFile_, raw)) return;
  std::size_t i = 0;
  while (i + 3 <= raw.size()) {
    if (raw[i] != kSoh) {
      ++i;
      continue;
    }
    const std::size_t frame = SohFrameLength(raw[i + 1], raw[i + 2]);
    // Frames shorter than 13, holding over 128 data bytes, or running past the read data are
    // skipped one byte at a time.
    if (frame < 13 || frame - 12 > 128 || i + frame > raw.size()) {
      ++i;
      continue;
    }
    const std::size_t n = frame - 12;
    const std::uint8_t* f = raw.data() + i;
    char head[2];
    char body[2];
    Crc16Printable(f, 8, head);
    Crc16Printable(f + 10, n, body);
    if (f[8] != static_cast<std::uint8_t>(head[0]) || f[9] != static_cast<std::uint8_t>(head[1])) {
      ++i;  // a stray SOH, not a frame
      continue;
    }
    if (f[10 + n] != static_cast<std::uint8_t>(body[0]) || f[11 + n] != static_cast<std::uint8_t>(body[1])) {
      // A frame whose data fail their check is lost: the read is not whole.
      errorCode_ = 2;
      // A frame whose header checks out is skipped whole even when its data fail.
      i += frame;
      continue;
    }
    // The record holds frame byte 2 as its flags, then the data count and the data, zero-padded to
    // 130 bytes.
    std::uint8_t record[kSohRecordSize] = {};
    record[SohRecord::kFlags] = f[2];
    record[SohRecord::kCount] = static_cast<std::uint8_t>(n);
    std::memcpy(record + SohRecord::kData, f + 10, n);
    WriteDecoded(record, sizeof record);
    i += frame;
  }
}

CLoggerComms::Parse CLoggerComms::ParseSynBlock(const std::uint8_t* p, std::size_t avail,
                                                SynBlock& block, std::size_t& used) {
  // p[0] is the SYN. Plain bytes are collected with DLE undone: type, 3 number bytes, a count of 1
  // byte (types 0, 1, 5), 2 bytes (64) or 3 bytes (128), the payload, and 2 check bytes. Example:
  // type 0 with count 3 needs 10.
  used = 1;
  std::size_t i = 1;
  std::vector<std::uint8_t> plain;
  std::size_t need = 5;  // type and number; the count width follows from the type
  bool sized = false;
  while (plain.size() < need) {
    if (i >= avail) return Parse::NeedMore;
    std::uint8_t b = p[i];
    if (b == kSyn) {
      // Decoding can resume at that SYN.
      used = i;  // a new frame began before this one was complete
      return Parse::BadCheck;
    }
    if (b == kDle) {
      if (i + 1 >= avail) return Parse::NeedMore;
      b = static_cast<std::uint8_t>(p[i + 1] - 0x20);
      i += 2;
    } else {
      ++i;
    }
    plain.push_back(b);
    if (plain.size() == 1) {
      const std::uint8_t type = plain[0];
      if (type != 0 && type != 1 && type != 5 && type != 64 && type != 128) return Parse::Drop;
      const std::size_t width = type == 64 ? 2 : type == 128 ? 3 : 1;
      need = 4 + width;
    } else if (!sized && plain.size() == need) {
      const std::size_t width = need - 4;
      std::uint32_t count = 0;
      for (std::size_t k = 0; k < width; ++k) count |= static_cast<std::uint32_t>(plain[4 + k]) << (8 * k);
      // A count above 8192 cannot fit a long record, so it fails the check.
      if (count > kMaxBlockPayload) return Parse::BadCheck;
      block.count = count;
      need += count + 2;
      sized = true;
    }
  }
  block.type = plain[0];
  // The block number is 24-bit little-endian.
  block.number = plain[1] | (plain[2] << 8) | (static_cast<std::uint32_t>(plain[3]) << 16);
  const std::size_t head = plain.size() - block.count - 2;
  block.payload.assign(plain.begin() + static_cast<std::ptrdiff_t>(head),
                       plain.begin() + static_cast<std::ptrdiff_t>(head + block.count));
  std::uint8_t check = 0;
  std::uint8_t sum = 0;
  PairSum(plain.data(), plain.size() - 2, check, sum);
  // A bad check still returns Complete; the caller decides from sumOk.
  block.sumOk = plain[plain.size() - 2] == check && plain[plain.size() - 1] == sum;
  used = i;
  return Parse::Complete;
}

void CLoggerComms::SendBlockAck(std::uint8_t answer, std::uint32_t blockNumber) {
  // While cancelling, every block answer becomes 0x15.
  if (cancel_) answer = 0x15;
  std::uint8_t body[6] = {0x03, static_cast<std::uint8_t>(blockNumber),
                          static_cast<std::uint8_t>(blockNumber >> 8),
                          static_cast<std::uint8_t>(blockNumber >> 16), 0x01, answer};
  SendAckBlock(body, [this](const std::uint8_t* data, std::size_t length) {
    // Input is drained before each of the two writes.
    DrainInput();
    WritePort(data, length, 0);
  });
}

void CLoggerComms::SendHeaderAck(std::uint8_t answer) {
  // No header acknowledgement goes out while cancelling.
  if (cancel_) return;
  std::uint8_t body[6] = {0x04, 0, 0, 0, 0x01, answer};
  SendAckBlock(body, [this](const std::uint8_t* data, std::size_t length) {
    DrainInput();
    WritePort(data, length, 0);
  });
}

void CLoggerComms::SendHexAck(std::uint16_t address) {
  // At most four are sent until hexAcksSent_ is reset.
  if (cancel_ || hexAcksSent_ >= 4) return;
  ++hexAcksSent_;
  const std::uint8_t lo = static_cast<std::uint8_t>(address);
  const std::uint8_t hi = static_cast<std::uint8_t>(address >> 8);
  // The address's low byte comes before its high byte. Example: 0x0120 gives ":030000004120019B",
  // whose checksum skips the zero address field.
  std::string line = ":03000000";
  PutHex(line, 0x41);
  PutHex(line, lo);
  PutHex(line, hi);
  PutHex(line, static_cast<std::uint8_t>(-(0x03 + 0x41 + lo + hi)));
  if (crMode_) line += '\r';
  DrainInput();
  WritePort(reinterpret_cast<const std::uint8_t*>(line.data()), line.size(), 0);
}
