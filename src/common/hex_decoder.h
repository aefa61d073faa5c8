#pragma once

#include <cstdint>

// Turns pairs of hexadecimal characters into bytes through two tables built
// once for the process; characters that are not hex digits count as 0.
class CHexDecoder {
 public:
  CHexDecoder();
  virtual ~CHexDecoder() = default;

  static std::uint8_t HexPairToByte(char high, char low);
};
