/*
 * Encodes and checks the logger-side wire formats: Intel HEX lines, SYN blocks with a pair sum and
 * DLE stuffing, escape-framed replies, and SOH frames with printable CRCs. SynBlock and EscReply
 * first put together the plain bytes with their check and then escape them, so the check covers
 * unescaped bytes. ParseHexLine, UnstuffA and PairSumOk go the other way. The bad-check flags
 * change only a check value, so the rest of the unit keeps its form and length.
 */
#include "loggersim/logger_wire.h"

namespace loggersim::wire {

namespace {

std::string Hex2(unsigned v) {
  static const char digits[] = "0123456789ABCDEF";
  // The digits are upper case, and only the low eight bits of v are used.
  return {digits[(v >> 4) & 15], digits[v & 15]};
}

int HexDigit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Two hex characters as a byte; -1 when they are not hex digits.
int HexByte(const std::uint8_t* p) {
  const int hi = HexDigit(p[0]);
  const int lo = HexDigit(p[1]);
  // If either digit fails, the byte is -1, so "1G" gives -1 rather than a partial value.
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

void Stuff(Bytes& out, std::uint8_t b, bool escaped) {
  if (escaped) {
    out.push_back(kDle);
    // An escaped byte goes as DLE and then byte + 0x20, so 0x16 becomes 0x10 0x36; UnstuffA takes
    // the 0x20 back off.
    out.push_back(static_cast<std::uint8_t>(b + 0x20));
  } else {
    out.push_back(b);
  }
}

}  // namespace

std::string HexLine(std::uint16_t address, const std::uint8_t* data, std::size_t count, int checkDelta) {
  // The record type is fixed at "00", which is why it adds nothing to the sum below.
  std::string line = ":" + Hex2(static_cast<unsigned>(count)) + Hex2(address >> 8) + Hex2(address & 0xFF) + "00";
  unsigned sum = static_cast<unsigned>(count) + (address >> 8) + (address & 0xFF);
  for (std::size_t i = 0; i < count; ++i) {
    line += Hex2(data[i]);
    sum += data[i];
  }
  // The check makes the header and data bytes sum to 0 mod 256: address 0x1234 with one byte 0xAB
  // sums to 0xF2, so the check is 0x0E and the line is ":01123400AB0E"; checkDelta is added after,
  // so any delta that is not a multiple of 256 spoils it.
  return line + Hex2((0x100 - (sum & 0xFF) + static_cast<unsigned>(checkDelta)) & 0xFF);
}

std::string HexAckLine(std::uint16_t value, int checkDelta) {
  const std::uint8_t data[3] = {'A', static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  return HexLine(0, data, sizeof data, checkDelta);
}

Parse ParseHexLine(const std::uint8_t* text, std::size_t avail, HexRecord& record, std::size_t& used) {
  // used stays 1 for NeedMore and for any Bad found before the whole line is read, so a caller
  // that skips used characters moves past the ':' alone.
  used = 1;
  if (avail < 9) return Parse::NeedMore;
  const int count = HexByte(text + 1);
  const int high = HexByte(text + 3);
  const int low = HexByte(text + 5);
  const int type = HexByte(text + 7);
  if (count < 0 || high < 0 || low < 0 || type < 0) return Parse::Bad;
  // The length is ':' plus eight header characters, two per data byte and two for the checksum, so
  // count 3 needs 17.
  const std::size_t chars = 11 + 2 * static_cast<std::size_t>(count);
  if (avail < chars) return Parse::NeedMore;
  unsigned sum = static_cast<unsigned>(count + high + low + type);
  record.data.clear();
  // The loop runs one step past the data to add the checksum byte into sum without storing it.
  for (int i = 0; i <= count; ++i) {
    const int b = HexByte(text + 9 + 2 * i);
    if (b < 0) return Parse::Bad;
    if (i < count) record.data.push_back(static_cast<std::uint8_t>(b));
    sum += static_cast<unsigned>(b);
  }
  // From here on, used covers the whole line even when the checksum then fails.
  used = chars;
  record.count = static_cast<std::uint8_t>(count);
  record.address = static_cast<std::uint16_t>(high << 8 | low);
  record.type = static_cast<std::uint8_t>(type);
  record.chars = chars;
  // All bytes, the checksum included, must sum to 0 mod 256.
  return (sum & 0xFF) == 0 ? Parse::Good : Parse::Bad;
}

void PairSum(const Bytes& plain, std::uint8_t& first, std::uint8_t& second) {
  unsigned s = 0;
  unsigned t = 0;
  for (std::uint8_t b : plain) {
    s = (s + b) & 0xFF;
    t = (t + s) & 0xFF;
  }
  // For plain {1, 2}, s goes 1 then 3 and t goes 1 then 4, so first is 0x100 - 7 = 0xF9 and second
  // is 4.
  first = static_cast<std::uint8_t>((0x100 - ((s + t) & 0xFF)) & 0xFF);
  second = static_cast<std::uint8_t>(t);
}

bool PairSumOk(const Bytes& plainWithSum) {
  if (plainWithSum.size() < 2) return false;
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  // The last two bytes are the sums that were sent; they are recomputed over everything before
  // them and compared.
  PairSum(Bytes(plainWithSum.begin(), plainWithSum.end() - 2), a, b);
  return a == plainWithSum[plainWithSum.size() - 2] && b == plainWithSum.back();
}

void StuffA(Bytes& out, std::uint8_t b) {
  Stuff(out, b, b == kEot || b == kCr || b == kDle || b == kSyn);
}

void StuffB(Bytes& out, std::uint8_t b) {
  Stuff(out, b, b == kSoh || b == kEot || b == kDle || b == kSyn);
}

Bytes SynBlock(std::uint8_t type, std::uint32_t number, const std::uint8_t* payload, std::size_t count,
               bool badSum) {
  Bytes plain = {type, static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                 static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(count)};
  // Type 64 carries two count bytes and type 128 three, low byte first; any other type carries
  // one. Count 300 as type 64 gives 0x2C 0x01.
  const int countBytes = type == kLongBlock ? 2 : type == kVeryLongBlock ? 3 : 1;
  for (int i = 1; i < countBytes; ++i) plain.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
  plain.reserve(plain.size() + count + 2);  // the payload and the pair sum
  if (count > 0) plain.insert(plain.end(), payload, payload + count);
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  PairSum(plain, a, b);
  // badSum raises only the first sum byte by one, so the block fails PairSumOk while its length
  // stays the same.
  plain.push_back(static_cast<std::uint8_t>(a + (badSum ? 1 : 0)));
  plain.push_back(b);
  // The leading SYN is pushed unstuffed; only the bytes after it pass through StuffA.
  Bytes out = {kSyn};
  out.reserve(plain.size() + plain.size() / 32 + 2);
  for (std::uint8_t v : plain) StuffA(out, v);
  return out;
}

Bytes UnstuffA(const Bytes& stuffed) {
  Bytes plain;
  plain.reserve(stuffed.size());
  for (std::size_t i = 0; i < stuffed.size(); ++i) {
    // A DLE in the last place has nothing after it to undo and is kept as it is.
    if (stuffed[i] == kDle && i + 1 < stuffed.size()) {
      plain.push_back(static_cast<std::uint8_t>(stuffed[++i] - 0x20));
    } else {
      plain.push_back(stuffed[i]);
    }
  }
  return plain;
}

Bytes EscReply(std::uint8_t command, const Bytes& data, bool badCheck) {
  Bytes plain = {static_cast<std::uint8_t>(command + 0x80)};
  plain.insert(plain.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (std::uint8_t b : plain) sum += b;
  // The check is taken over the command byte and the data before escaping, so that all of them
  // plus the check sum to 0 mod 256; badCheck adds one to it.
  plain.push_back(static_cast<std::uint8_t>((0x100 - (sum & 0xFF) + (badCheck ? 1 : 0)) & 0xFF));
  Bytes out = {kLf};
  for (std::uint8_t b : plain) {
    if (b == kLf || b == kCr || b == kEsc) {
      out.push_back(kEsc);
      // The escape sends the inverted byte, so LF 0x0A goes as 0x1B 0xF5.
      out.push_back(static_cast<std::uint8_t>(~b));
    } else {
      out.push_back(b);
    }
  }
  out.push_back(kCr);
  return out;
}

void PrintableCrc(const std::uint8_t* data, std::size_t length, std::uint8_t out[2]) {
  unsigned crc = 0xFFFF;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    // Each data byte is folded in low bit first: shift right, and XOR with 0xA001 whenever the bit
    // shifted out was 1.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  auto printable = [](unsigned v) { return static_cast<std::uint8_t>(v < 32 ? v + 64 : v); };
  // Each character keeps seven bits of one CRC byte, with bits 15 and 7 dropped; a value under 32
  // is moved up by 64, so 5 goes as 'E'.
  out[0] = printable((crc >> 8) & 0x7F);
  out[1] = printable(crc & 0x7F);
}

Bytes SohFrame(const std::uint8_t* data, std::size_t count, bool last, bool badCrc) {
  // The code equals the frame length without CR: eight head bytes, two head CRC characters, the
  // data and two data CRC characters, so 115 data bytes give 127.
  const std::size_t code = count + 12;
  // The low six bits of the code go into the first code byte over 0x40 and its seventh bit into
  // bit 0 of the second; 127 gives 0x7F and 0x51, or 0x71 for the last frame.
  Bytes f = {kSoh,
             static_cast<std::uint8_t>(0x40 + (code & 0x3F)),
             static_cast<std::uint8_t>(0x50 | (last ? 0x20 : 0) | ((code >> 6) & 1)),
             '!',
             'A',
             'A',
             'A',
             'A'};
  std::uint8_t crc[2];
  // The head CRC covers the eight bytes from SOH through the last 'A'.
  PrintableCrc(f.data(), 8, crc);
  f.insert(f.end(), crc, crc + 2);
  if (count > 0) f.insert(f.end(), data, data + count);
  PrintableCrc(data, count, crc);
  // Switching between 'A' and 'B' makes the second character differ from the right one whatever
  // its value was.
  if (badCrc) crc[1] = static_cast<std::uint8_t>(crc[1] == 'A' ? 'B' : 'A');
  f.insert(f.end(), crc, crc + 2);
  f.push_back(kCr);
  return f;
}

std::size_t SohFrameLength(std::uint8_t codeLow, std::uint8_t codeHigh) {
  const unsigned code = (codeLow & 0x3Fu) | ((codeHigh & 0x01u) << 6);
  // A code of 13 or more is the length itself; a smaller code gives 128 shifted left by the code,
  // so 1 gives 256 and 2 gives 512.
  return code >= 13 ? code : std::size_t{128} << code;
}

}  // namespace loggersim::wire
