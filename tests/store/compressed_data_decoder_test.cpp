/*
 * Checks CCompressedDataDecoder, which turns a compressed stream into 16-bit values in two stages:
 * PutByte takes bit-coded bytes and passes the decoded characters on, and PutChar takes those
 * characters, applies escapes, changes and repeat counts, and hands each value to the virtual
 * OnValue. Both calls return how many bytes of values they produced, two per value. The tests feed
 * hand-written characters, their bit code, and random series coded by the outside encoder in
 * compressed_test_support, then read hex numbers from text files through DecodeTextFile.
 */
#include "store/compressed_data_decoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "compressed_test_support.h"
#include "support/temp_folder.h"

namespace {

using compressed_test::Bytes;
using compressed_test::Values;

// The decoder with its values collected.
class Collector : public CCompressedDataDecoder {
 public:
  // Collects each value instead of the base behaviour, which prints it signed to standard output.
  void OnValue(std::uint16_t value) override { values.push_back(value); }
  int PutChars(const Bytes& chars) {
    int produced = 0;
    for (std::uint8_t c : chars) produced += PutChar(c);
    return produced;
  }
  int PutBytes(const Bytes& bytes) {
    int produced = 0;
    for (std::uint8_t b : bytes) produced += PutByte(b);
    return produced;
  }
  Values values;
};

// Each value is from + step * i truncated to 16 bits.
Values Ramp(std::uint16_t from, int step, int n) {
  Values v;
  for (int i = 0; i < n; ++i) v.push_back(static_cast<std::uint16_t>(from + step * i));
  return v;
}

struct CharCase {
  const char* name;
  Bytes chars;
  Values values;
};

// The characters after the run-length stage, fed to PutChar and, bit-coded by
// the outside encoder, to PutByte.
const CharCase kCharCases[] = {
    {"EscapeThenChange", {0x60, 0x34, 0x12, 0x01}, {0x1234, 0x1235}},
    {"ShiftedForty_Plus48", {0x60, 0x00, 0x10, 0x30, 0x40}, {0x1000, 0x1030}},
    {"ShiftedSeventy_Plus96_NoEscape", {0x60, 0x00, 0x10, 0x30, 0x70}, {0x1000, 0x1060}},
    {"ThreeFivesAndCountTwo_FiveFives", {0x60, 0x00, 0x00, 0x05, 0x05, 0x05, 0x02}, {0, 5, 10, 15, 20, 25}},
    {"CountEightyOneTwo_258Repeats",
     {0x60, 0x00, 0x00, 0x05, 0x05, 0x05, 0x81, 0x02},
     Ramp(0, 5, 1 + 3 + 258)},
    {"StreamMayBeginWithChanges", {0x01, 0xFF, 0xFF}, {1, 0, 0xFFFF}},
    {"EscapeBytesCarriedShifted", {0x60, 0x30, 0x40, 0x30, 0x70}, {0x6030}},
    {"TwoZerosAtTheStart_ThirdIsACount", {0x00, 0x00, 0x03, 0x01}, {0, 0, 0, 0, 0, 1}},
    {"Character81_FromTheExtensionCode", {0x60, 0x00, 0x01, 0x81}, {0x0100, 0x0081}},
    {"RunThenSameCharacter_StartsAfresh", {0x02, 0x02, 0x02, 0x00, 0x02, 0x02}, {2, 4, 6, 8, 10}},
};

// Example trace: "EscapeThenChange" reads 0x60 as an escape, takes 0x34 0x12 low byte first as
// 0x1234, then 0x01 adds one for 0x1235; "ThreeFivesAndCountTwo" gives 5, 10, 15 from three 0x05
// changes and two more from the count of 2.
class DecoderRows : public ::testing::TestWithParam<CharCase> {};

TEST_P(DecoderRows, PutChar_GivesTheValues) {
  const CharCase& c = GetParam();
  Collector d;
  const int produced = d.PutChars(c.chars);
  EXPECT_EQ(d.values, c.values);
  // Two bytes per value decoded, summed over every character.
  EXPECT_EQ(produced, 2 * static_cast<int>(c.values.size()));
}

TEST_P(DecoderRows, PutByte_OnTheBitCode_GivesTheValues) {
  const CharCase& c = GetParam();
  TempFolder dir;
  // The outside encoder runs in the temporary folder to bit-code the same characters.
  const Bytes coded = compressed_test::BitCode(c.chars, dir.path());
  Collector d;
  d.PutBytes(coded);
  EXPECT_EQ(d.values, c.values);
}

INSTANTIATE_TEST_SUITE_P(CompressedDataDecoder, DecoderRows, ::testing::ValuesIn(kCharCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CompressedDataDecoder, BitCode_HandWrittenCodesOfThePart) {
  // 00 is 0000, 01 0001, FF 0010 and the escape 1001000: "` 01 00" gives 1,
  // then 00 +0 and FF -1; one bit of padding is no code.
  // 1001000 0001 0000 0000 0010 0 = 90 20 04
  Collector d;
  d.PutBytes({0x90, 0x20, 0x04});
  EXPECT_EQ(d.values, (Values{0x0001, 0x0001, 0x0000}));
}

TEST(CompressedDataDecoder, StopCode_ResetsAndDropsTheRestOfItsByte) {
  // "` 34 12", the stop code and the bits 00010 (a code of 01) in its byte;
  // the next byte holds two codes of 01 for a fresh stream.
  // 1001000 110010100 10100010 11111111111 00010 | 0001 0001
  Collector d;
  // The first three bytes hold the escape and 0x1234, one value and so two bytes; the stop code
  // spans the next bytes.
  EXPECT_EQ(d.PutBytes({0x91, 0x94, 0xA2}), 2);
  EXPECT_EQ(d.PutByte(0xFF), 0);
  // The stop code's byte produces nothing, and the 01 code left in it is dropped.
  EXPECT_EQ(d.PutByte(0xE2), 0);
  // A fresh stream starts again from zero: two codes of 01 give 1 and 2, four bytes.
  EXPECT_EQ(d.PutByte(0x11), 4);
  EXPECT_EQ(d.values, (Values{0x1234, 1, 2}));
}

TEST(CompressedDataDecoder, Reset_ClearsEveryStage) {
  Collector d;
  d.PutChars({0x60, 0x34});  // an escape half read
  d.PutByte(0xFF);           // and a code half read
  d.Reset();
  d.PutChars({0x05});
  // A lone 0x05 gives 5, so neither the half-read escape nor the half-read bit code survived
  // Reset.
  EXPECT_EQ(d.values, (Values{5}));
}

struct RoundTrip {
  const char* name;
  std::uint32_t seed;
  std::size_t count;
  const char* counts;
};

class DecoderRoundTrips : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(DecoderRoundTrips, RandomSeries_ComesBackWhole) {
  const RoundTrip& r = GetParam();
  TempFolder dir;
  const Values series = compressed_test::RandomSeries(r.seed, r.count);
  // The series is coded in bit mode with the given kind of repeat counts.
  const Bytes coded = compressed_test::Encode(series, "bit", r.counts, dir.path());
  ASSERT_FALSE(coded.empty());
  Collector d;
  d.Reset();
  const int produced = d.PutBytes(coded);
  EXPECT_EQ(d.values, series);
  // The stop code at the end gives 0 for its byte.
  EXPECT_LE(produced, 2 * static_cast<int>(series.size()));
}

INSTANTIATE_TEST_SUITE_P(CompressedDataDecoder, DecoderRoundTrips,
                         ::testing::Values(RoundTrip{"TwoByteCounts", 7, 30000, "object"},
                                           RoundTrip{"ShortCounts", 11, 20000, "short"},
                                           RoundTrip{"Tiny", 3, 3, "object"},
                                           RoundTrip{"One", 5, 1, "object"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CompressedDataDecoder, DecodeTextFile_FeedsEachNumberOnce) {
  TempFolder dir;
  const std::string path = dir / "numbers.txt";
  // One line of three hex numbers; DecodeTextFile returns 1 when it read the file.
  std::ofstream(path) << "60 1A 2B\n";
  Collector fromFile;
  EXPECT_EQ(fromFile.DecodeTextFile(path.c_str()), 1);
  Collector direct;
  direct.PutBytes({0x60, 0x1A, 0x2B});
  EXPECT_EQ(fromFile.values, direct.values);
  EXPECT_FALSE(direct.values.empty());
}

TEST(CompressedDataDecoder, DecodeTextFile_FileLongerThanAnyDataText_IsRefusedAsUnopened) {
  TempFolder dir;
  const std::string path = dir / "numbers.txt";
  std::ofstream(path) << "60 1A 2B\n";
  // A sparse 64 GiB file, which DecodeTextFile refuses with 0 before feeding anything.
  ASSERT_EQ(::truncate(path.c_str(), std::int64_t{64} << 30), 0);
  Collector d;
  EXPECT_EQ(d.DecodeTextFile(path.c_str()), 0);
  EXPECT_TRUE(d.values.empty());
}

TEST(CompressedDataDecoder, DecodeTextFile_StopsAtTheFirstTextThatIsNoNumber) {
  TempFolder dir;
  const std::string path = dir / "numbers.txt";
  // "0x" prefixes and long numbers read as %x does; the low byte is fed.
  std::ofstream(path) << "0x91\t94 1a2 1F\nFE zz 01 01\n";
  Collector fromFile;
  ASSERT_EQ(fromFile.DecodeTextFile(path.c_str()), 1);
  Collector direct;
  // "1a2" is fed as its low byte A2, and "zz" ends the reading, so the two 01 bytes after it never
  // arrive.
  direct.PutBytes({0x91, 0x94, 0xA2, 0x1F, 0xFE});
  EXPECT_EQ(fromFile.values, direct.values);
  EXPECT_EQ(fromFile.values, (Values{0x1234, 0x1235}));
}

TEST(CompressedDataDecoder, DecodeTextFile_ResetsFirst) {
  TempFolder dir;
  const std::string path = dir / "numbers.txt";
  std::ofstream(path) << "91 94 A2 1F FE\n";
  Collector d;
  d.PutChars({0x60, 0x55});  // a stream left half way
  // The half-read escape from before is gone, so only the file's two values appear.
  ASSERT_EQ(d.DecodeTextFile(path.c_str()), 1);
  EXPECT_EQ(d.values, (Values{0x1234, 0x1235}));
}

TEST(CompressedDataDecoder, DecodeTextFile_WithoutAFile) {
  Collector d;
  ::testing::internal::CaptureStderr();
  // With no path the decoder prints this message to standard error and returns 0; a missing file
  // also returns 0.
  EXPECT_EQ(d.DecodeTextFile(nullptr), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "No input file specified!\n");
  TempFolder dir;
  EXPECT_EQ(d.DecodeTextFile((dir / "missing.txt").c_str()), 0);
  EXPECT_TRUE(d.values.empty());
}

TEST(CompressedDataDecoder, BaseSink_PrintsSignedValues) {
  CCompressedDataDecoder d;
  ::testing::internal::CaptureStdout();
  for (std::uint8_t c : {0x60, 0x34, 0x12, 0x60, 0xFF, 0xFF}) d.PutChar(c);
  // Values print as signed 16-bit: 0x1234 as 4660 and 0xFFFF as -1.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "4660\n-1\n");
}

}  // namespace
