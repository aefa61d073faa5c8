#include "loggersim/logger_wire.h"

namespace loggersim::wire {

namespace {

std::string Hex2(unsigned v) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[(v >> 4) & 15], digits[v & 15]};
}

}  // namespace

std::string HexLine(std::uint16_t address, const std::uint8_t* data, std::size_t count) {
  std::string line = ":" + Hex2(static_cast<unsigned>(count)) + Hex2(address >> 8) + Hex2(address & 0xFF) + "00";
  unsigned sum = static_cast<unsigned>(count) + (address >> 8) + (address & 0xFF);
  for (std::size_t i = 0; i < count; ++i) {
    line += Hex2(data[i]);
    sum += data[i];
  }
  return line + Hex2((0x100 - (sum & 0xFF)) & 0xFF);
}

void PairSum(const Bytes& plain, std::uint8_t& first, std::uint8_t& second) {
  unsigned s = 0;
  unsigned t = 0;
  for (std::uint8_t b : plain) {
    s = (s + b) & 0xFF;
    t = (t + s) & 0xFF;
  }
  first = static_cast<std::uint8_t>((0x100 - ((s + t) & 0xFF)) & 0xFF);
  second = static_cast<std::uint8_t>(t);
}

void StuffA(Bytes& out, std::uint8_t b) {
  if (b == kEot || b == kCr || b == kDle || b == kSyn) {
    out.push_back(kDle);
    out.push_back(static_cast<std::uint8_t>(b + 0x20));
  } else {
    out.push_back(b);
  }
}

Bytes SynBlock(std::uint8_t type, std::uint32_t number, const std::uint8_t* payload, std::size_t count) {
  Bytes plain = {type, static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                 static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(count)};
  plain.insert(plain.end(), payload, payload + count);
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  PairSum(plain, a, b);
  plain.push_back(a);
  plain.push_back(b);
  Bytes out = {kSyn};
  for (std::uint8_t v : plain) StuffA(out, v);
  return out;
}

Bytes UnstuffA(const Bytes& stuffed) {
  Bytes plain;
  for (std::size_t i = 0; i < stuffed.size(); ++i) {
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
  plain.push_back(static_cast<std::uint8_t>((0x100 - (sum & 0xFF) + (badCheck ? 1 : 0)) & 0xFF));
  Bytes out = {kLf};
  for (std::uint8_t b : plain) {
    if (b == kLf || b == kCr || b == kEsc) {
      out.push_back(kEsc);
      out.push_back(static_cast<std::uint8_t>(~b));
    } else {
      out.push_back(b);
    }
  }
  out.push_back(kCr);
  return out;
}

}  // namespace loggersim::wire
