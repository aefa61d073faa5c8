/*
 * Builds a logger command frame around a command body. The body gets a block header and a two-byte
 * check. Every control byte the frame uses as a marker is escaped, and the SYN lead and EOT CR
 * tail stay unescaped.
 */
#include "comms/command_words.h"

#include <cstring>

namespace {

constexpr std::uint8_t kSyn = 0x16;
constexpr std::uint8_t kEot = 0x04;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kDle = 0x10;

// The four marker bytes go out as DLE followed by the byte plus 0x20, so 0x10 becomes 0x10 0x30.
void PutStuffed(std::vector<std::uint8_t>& out, std::uint8_t b) {
  if (b == 0x04 || b == 0x0D || b == 0x10 || b == 0x16) {
    out.push_back(kDle);
    out.push_back(static_cast<std::uint8_t>(b + 0x20));
  } else {
    out.push_back(b);
  }
}

}  // namespace

std::vector<std::uint8_t> BuildCommandFrame(std::span<const std::uint8_t> body) {
  static constexpr char kLead[] = "....ZAVBSC";
  std::vector<std::uint8_t> out(kLead, kLead + std::strlen(kLead));
  out.push_back(kSyn);
  std::vector<std::uint8_t> plain = {0x02, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(body.size())};
  plain.insert(plain.end(), body.begin(), body.end());
  std::uint8_t s = 0;
  std::uint8_t t = 0;
  for (std::uint8_t b : plain) {
    s = static_cast<std::uint8_t>(s + b);
    t = static_cast<std::uint8_t>(t + s);
  }
  // The check bytes are s running the byte sum and t the sum of sums. For body {0x41}, s is 0x44
  // and t is 0x4F, so 0x6D and 0x4F are appended.
  plain.push_back(static_cast<std::uint8_t>(0 - (s + t)));
  plain.push_back(t);
  for (std::uint8_t b : plain) PutStuffed(out, b);
  out.push_back(kEot);
  out.push_back(kCr);
  return out;
}
