/*
 * Checks that CHexDecoder::HexPairToByte combines a high and a low hex digit of either case into
 * one byte, with any other character counting as zero.
 */
#include "common/hex_decoder.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  char high;
  char low;
  std::uint8_t byte;
};

TEST(HexDecoder, HexPairToByte_MapsDigitsOfEitherCase_OthersCountAsZero) {
  const Case cases[] = {
      {'a', '5', 0xA5}, {'G', '1', 0x01}, {'F', 'f', 0xFF}, {'0', '0', 0x00},
      {'9', 'A', 0x9A}, {'1', 'z', 0x10}, {'\x80', '\xff', 0x00}, {' ', '7', 0x07},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CHexDecoder::HexPairToByte(c.high, c.low), c.byte) << c.high << c.low;
  }
}

}  // namespace
