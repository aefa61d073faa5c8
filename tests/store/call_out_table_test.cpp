/*
 * Checks BuildCallOutTable, which turns the dial numbers and call times of a comms settings image
 * into four 32-byte AT dial strings and a 96-byte entry table. It returns true and fills both
 * buffers for call-out types. For other types, or a null image, it returns false and leaves every
 * byte of both buffers alone.
 */
#include "store/call_out_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The call-out table from a settings image whose bytes the test places.

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills the whole image with 0x41 so any byte the table takes from an unset field is recognisable.
// It then zeroes and fills the four 29-byte number fields at 59, 88, 117 and 146. A 29-character
// number fills its field with no terminator.
CommsSettingsImage ImageWithNumbers(const std::string numbers[4]) {
  CommsSettingsImage image;
  std::memset(image.bytes, 0x41, sizeof image.bytes);
  for (std::size_t i = 0; i < 4; ++i) {
    std::uint8_t* field = image.bytes + 59 + 29 * i;
    std::memset(field, 0, 29);
    std::memcpy(field, numbers[i].data(), std::min<std::size_t>(numbers[i].size(), 29));
  }
  return image;
}

TEST(CallOutTable, DialStringsAndEntries) {
  const std::string numbers[4] = {"0123456789012345678901234567", "", "12345678901234567890123456789",
                                  "+44 (0)1"};
  CommsSettingsImage image = ImageWithNumbers(numbers);
  // Three bytes per call {minute, hour, destination}; each becomes a 4-byte entry {destination +
  // 1, 0, minute, hour}, so {59, 23, 3} gives {4, 0, 59, 23}.
  const Bytes calls = {0, 1, 4, 59, 23, 3, 30, 12, 255};
  std::memcpy(image.bytes + 175, calls.data(), calls.size());
  std::array<std::uint8_t, 96> entries{};
  std::array<std::uint8_t, 128> dial{};
  // Type 12 is one of the call-out types, as the second test confirms.
  ASSERT_TRUE(BuildCallOutTable(&image, 12, entries, dial));

  // A 28-character number fills the string with its CR; a 29-character
  // field without a terminator gives its first 28.
  const std::string expected[4] = {"ATD0123456789012345678901234567\r", "ATD\r",
                                   "ATD1234567890123456789012345678\r", "ATD+44 (0)1\r"};
  for (std::size_t i = 0; i < 4; ++i) {
    Bytes want(32, 0);
    std::memcpy(want.data(), expected[i].data(), expected[i].size());
    // Each dial string occupies its own 32-byte slot, zero-padded after the CR.
    EXPECT_EQ(Bytes(dial.begin() + 32 * i, dial.begin() + 32 * (i + 1)), want) << i;
  }
  // {destination + 1, minute, hour}; destination byte 255 is -1.
  EXPECT_EQ(Bytes(entries.begin(), entries.begin() + 12), Bytes({5, 0, 0, 1, 4, 0, 59, 23, 0, 0, 30, 12}));
  // Every other entry from the filler bytes 0x41.
  EXPECT_EQ(Bytes(entries.begin() + 12, entries.begin() + 16), Bytes({0x42, 0, 0x41, 0x41}));
}

TEST(CallOutTable, OtherTypesAndNoImage_WriteNothing) {
  const std::string numbers[4] = {"1", "2", "3", "4"};
  const CommsSettingsImage image = ImageWithNumbers(numbers);
  std::array<std::uint8_t, 96> entries;
  std::array<std::uint8_t, 128> dial;
  for (int type : {0, 1, 11, 14, 15, 53, 61, 66, 71, 81, 255, -1}) {
    // Refilled on every pass so a failing call that wrote anything would break the all_of checks
    // below.
    entries.fill(0xEE);
    dial.fill(0xEE);
    EXPECT_FALSE(BuildCallOutTable(&image, type, entries, dial)) << type;
    EXPECT_TRUE(std::all_of(entries.begin(), entries.end(), [](std::uint8_t b) { return b == 0xEE; }))
        << type;
    EXPECT_TRUE(std::all_of(dial.begin(), dial.end(), [](std::uint8_t b) { return b == 0xEE; })) << type;
  }
  EXPECT_FALSE(BuildCallOutTable(nullptr, 12, entries, dial));
  // Each of these types must both count as a call-out type and build successfully from the same
  // image.
  for (int type : {10, 12, 13, 50, 51, 52, 60, 62, 63, 65, 67, 68, 69, 72, 82, 83, 84}) {
    EXPECT_TRUE(IsCallOutType(type)) << type;
    EXPECT_TRUE(BuildCallOutTable(&image, type, entries, dial)) << type;
  }
}

}  // namespace
