#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The logger's side of the wire formats, written from the formats alone.
namespace loggersim::wire {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kSoh = 0x01;
constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEtx = 0x03;
constexpr std::uint8_t kEot = 0x04;
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kNak = 0x15;
constexpr std::uint8_t kSyn = 0x16;
constexpr std::uint8_t kEsc = 0x1B;

// Block types of a SYN block.
constexpr std::uint8_t kDataBlock = 0;
constexpr std::uint8_t kEndBlock = 1;
constexpr std::uint8_t kLongBlock = 64;       // two count bytes
constexpr std::uint8_t kVeryLongBlock = 128;  // three count bytes
constexpr std::size_t kMaxBlockPayload = 8192;

// Intel HEX data line (no line end) and the end line; checkDelta spoils the
// checksum.
std::string HexLine(std::uint16_t address, const std::uint8_t* data, std::size_t count, int checkDelta = 0);
inline std::string HexEndLine() { return ":00000001FF"; }
// An acknowledgement line: count 3, address 0, type 0, 'A', the value low
// byte first.
std::string HexAckLine(std::uint16_t value, int checkDelta = 0);

// One Intel HEX line as heard.
struct HexRecord {
  std::uint8_t count = 0;
  std::uint16_t address = 0;
  std::uint8_t type = 0;
  Bytes data;
  // Characters of the line from ':' to its checksum.
  std::size_t chars = 0;
};
enum class Parse { NeedMore, Bad, Good };
// Parses the line that starts at text[0] == ':'; used is what it took.
Parse ParseHexLine(const std::uint8_t* text, std::size_t avail, HexRecord& record, std::size_t& used);

// Pair sum: s the running 8-bit sum, t the sum of the running sums.
void PairSum(const Bytes& plain, std::uint8_t& first, std::uint8_t& second);
bool PairSumOk(const Bytes& plainWithSum);
// DLE set A: 0x04, 0x0D, 0x10 and 0x16 go as DLE, byte + 0x20.
void StuffA(Bytes& out, std::uint8_t b);
// DLE set B: 0x01, 0x04, 0x10 and 0x16.
void StuffB(Bytes& out, std::uint8_t b);
// A SYN block: SYN, then stuffed type, 24-bit number, the count (one byte,
// two for type 64, three for type 128), payload and pair sum.
Bytes SynBlock(std::uint8_t type, std::uint32_t number, const std::uint8_t* payload, std::size_t count,
               bool badSum = false);
// Undoes DLE (either set) over stuffed bytes.
Bytes UnstuffA(const Bytes& stuffed);

// Escape-framed reply: LF, command + 0x80, data, check (0 minus the sum of
// the command byte and data), CR; ESC, inverted byte for LF, CR and ESC.
Bytes EscReply(std::uint8_t command, const Bytes& data, bool badCheck = false);

// CRC-16 (reflected 0xA001, from 0xFFFF) as two printable characters.
void PrintableCrc(const std::uint8_t* data, std::size_t length, std::uint8_t out[2]);
// An SOH frame of a logger: SOH, the length code in two bytes (the last
// frame marked by 0x20 in the second), '!', "AAAA", the head's CRC, the
// data (at most 115 bytes), the data's CRC and CR.
Bytes SohFrame(const std::uint8_t* data, std::size_t count, bool last, bool badCrc = false);
constexpr std::size_t kMaxSohData = 115;
// Frame length without CR from the code bytes; 0 when the head is no frame.
std::size_t SohFrameLength(std::uint8_t codeLow, std::uint8_t codeHigh);

}  // namespace loggersim::wire
