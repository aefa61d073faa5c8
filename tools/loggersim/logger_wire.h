#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The logger's side of the wire formats, written from the formats alone.
namespace loggersim::wire {

using Bytes = std::vector<std::uint8_t>;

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

// Intel HEX data line (no line end) and the end line.
std::string HexLine(std::uint16_t address, const std::uint8_t* data, std::size_t count);
inline std::string HexEndLine() { return ":00000001FF"; }

// Pair sum: s the running 8-bit sum, t the sum of the running sums.
void PairSum(const Bytes& plain, std::uint8_t& first, std::uint8_t& second);
// DLE set A: 0x04, 0x0D, 0x10 and 0x16 go as DLE, byte + 0x20.
void StuffA(Bytes& out, std::uint8_t b);
// A SYN block: SYN, then stuffed type, 24-bit number, one count byte,
// payload and pair sum.
Bytes SynBlock(std::uint8_t type, std::uint32_t number, const std::uint8_t* payload, std::size_t count);
// Undoes DLE set A over a frame's bytes after SYN up to (not including) EOT.
Bytes UnstuffA(const Bytes& stuffed);

// Escape-framed reply: LF, command + 0x80, data, check (0 minus the sum of
// the command byte and data), CR; ESC, inverted byte for LF, CR and ESC.
Bytes EscReply(std::uint8_t command, const Bytes& data, bool badCheck = false);

}  // namespace loggersim::wire
