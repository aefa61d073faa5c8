/*
 * Decodes hex digit pairs through lookup tables instead of branching on each character. The tables
 * are a function-local static, built on first use.
 */
#include "common/hex_decoder.h"

#include <array>

namespace {

struct NibbleTables {
  std::array<std::uint8_t, 256> low{};
  std::array<std::uint8_t, 256> high{};
  NibbleTables() {
    for (int c = 0; c < 256; ++c) {
      int v = 0;
      if (c >= '0' && c <= '9') v = c - '0';
      else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
      low[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(v);
      // The high table holds the digit already shifted, so one OR makes the byte: 'A','7' gives
      // 160 | 7 = 167, and 'G','1' gives 0 | 1 = 1.
      high[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(v * 16);
    }
  }
};

const NibbleTables& Tables() {
  static const NibbleTables tables;
  return tables;
}

}  // namespace

CHexDecoder::CHexDecoder() { Tables(); }

std::uint8_t CHexDecoder::HexPairToByte(char high, char low) {
  const auto& t = Tables();
  return static_cast<std::uint8_t>(t.high[static_cast<unsigned char>(high)] |
                                   t.low[static_cast<unsigned char>(low)]);
}
