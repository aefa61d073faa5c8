/*
 * Tests the channel queries of CChannelSeriesWriter and the free functions beside it, each of
 * which reads a settings block by logger type code. Block builds a zeroed area and applies Pokes
 * in order. U16At and F32At turn values into little-endian byte pokes and Join concatenates them,
 * so every case lists only the bytes it sets. All queries go through one const writer, kWriter, so
 * they must work on a const object.
 */
#include "store/channel_series_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "common/page_test_support.h"
#include "store/location_record.h"
#include "store/store_fixture.h"

// The channel questions, one table per question: a type code and a block
// whose bytes the test places by hand, and the answer the layout gives.

namespace fx = store_fixture;

namespace {

// The default block size, larger than every offset the cases poke.
constexpr std::size_t kArea = 7924;

struct Poke {
  std::size_t at;
  std::uint8_t value;
};
using Pokes = std::vector<Poke>;

std::vector<std::uint8_t> Block(const Pokes& pokes, std::size_t size = kArea) {
  std::vector<std::uint8_t> b(size, 0);
  // at() throws for a poke past the block, so a case with a wrong offset fails loudly instead of
  // writing out of bounds.
  for (const Poke& p : pokes) b.at(p.at) = p.value;
  return b;
}

Pokes U16At(std::size_t at, std::uint16_t v) {
  return {{at, static_cast<std::uint8_t>(v)}, {at + 1, static_cast<std::uint8_t>(v >> 8)}};
}

// Encodes the float into a scratch buffer with fx::PutF32, then splits its four bytes into pokes.
Pokes F32At(std::size_t at, float f) {
  std::vector<std::uint8_t> b(4);
  fx::PutF32(b, 0, f);
  return {{at, b[0]}, {at + 1, b[1]}, {at + 2, b[2]}, {at + 3, b[3]}};
}

// Block applies pokes in order, so a later poke at the same offset wins.
Pokes Join(std::initializer_list<Pokes> parts) {
  Pokes out;
  for (const Pokes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const CChannelSeriesWriter kWriter;

// --- channel counts -------------------------------------------------------------------

TEST(ChannelSeriesWriter, GetChannelCountForType) {
  struct Case {
    int type, channels;
  };
  // Types 0, 255, -1 and 300 show that any type not listed falls back to 16 channels.
  const Case cases[] = {
      {63, 2},  // counted as itself, while every other question treats 63 as 56
      {56, 4},  {1, 2},   {2, 2},   {11, 2}, {49, 2},   {51, 2},  {52, 2},   {66, 2},
      {73, 2},  {3, 7},   {50, 7},  {12, 4}, {15, 4},   {60, 4},  {65, 4},   {67, 4},
      {69, 4},  {72, 4},  {79, 4},  {81, 4}, {84, 4},   {53, 1},  {4, 16},   {10, 16},
      {59, 16}, {64, 16}, {71, 16}, {0, 16}, {255, 16}, {-1, 16}, {300, 16},
  };
  for (const Case& c : cases) EXPECT_EQ(GetChannelCountForType(c.type), c.channels) << c.type;
}

// Three counts live under different names and stay apart; this pins them side by side.
TEST(ChannelSeriesWriter, ThreeChannelCountsStayApart) {
  struct Case {
    int type;
    int jobCount, writerCount, rowCount;
  };
  // Type 11 is where the row count leaves the other two (2, 2, 1), and type 67 is where the job
  // count (2) leaves the writer's (4).
  const Case cases[] = {
      {11, 2, 2, 1},    {79, 4, 4, 2}, {83, 4, 4, 2}, {67, 2, 4, 2}, {63, 2, 2, 2},
      {10, 16, 16, 16}, {12, 4, 4, 4}, {53, 1, 1, 1}, {3, 7, 7, 7},  {1, 2, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(TypeChannelCount(c.type), c.jobCount);
    EXPECT_EQ(GetChannelCountForType(c.type), c.writerCount);
    EXPECT_EQ(FindLoggerType(c.type).channels, c.rowCount);
  }
}

TEST(ChannelSeriesWriter, GetChannelSlot) {
  struct Case {
    int type, channel, slot;
  };
  // Channels past a type's limit give slot 0, as with type 12 channel 8 and type 1 channel 16. The
  // type-59 rows fit slot (channel − 8) / 4 for channels 8 to 39: 12 gives 1, 39 gives 7, and 40
  // is out of range.
  const Case cases[] = {
      {56, 5, 1},  {56, 3, 3}, {63, 7, 3},  {84, 4, 0},  {12, 8, 0},  // past the limit of 4
      {59, 7, 7},  {59, 8, 0}, {59, 12, 1}, {59, 39, 7}, {59, 40, 0},
      {1, 15, 15}, {1, 16, 0}, {10, 9, 9},  {1, -1, 0},  {14, 6, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetChannelSlot(c.type, c.channel), c.slot) << c.type << "/" << c.channel;
}

// --- recorded channels ------------------------------------------------------------------

TEST(ChannelSeriesWriter, GetEnabledChannels) {
  struct Case {
    const char* name;
    int type;
    Pokes pokes;
    int recordSet;
    const char* flags;  // one character per channel asked for
  };
  // The case names give the byte and bit each type reads. The flags string holds one '0' or '1'
  // per channel, so its length is the channel count passed in.
  const Case cases[] = {
      {"type 4 without channel bits still records channel 1", 4, {}, 0, "1000"},
      {"426+110 byte 56 bits 7 and 5: channels 1 and 5", 56, {{56, 0xA0}}, 0, "10001000"},
      {"type 63 answers as 56", 63, {{56, 0xA0}}, 0, "10001000"},
      {"426+110 record set 1: bit 6", 56, {{56, 0xA0}, {58, 0x40}}, 1, "01000000"},
      {"426 type 11, channel 2 statistics of slot 2", 11, {{58, 0x20}}, 0, "00000100"},
      {"14 ignores the record set", 14, {{58, 0x80}}, 1, "0100"},
      {"184: eighth flag byte is not a channel", 3, {{23, 1}, {28, 1}, {29, 1}}, 0, "01000010"},
      {"384: bit j mod 8 of the table's byte", 10, {{258, 0x08}, {290, 0x01}}, 0, "0001000010000000"},
      {"type 9 and 53 channel 1 only", 53, {{2, 3}}, 0, "10"},
      {"type 71 channel 1 only", 71, {}, 0, "100"},
      {"48 bit 0 of byte 2", 48, {{2, 1}}, 0, "10"},
      {"48 without it", 48, {}, 0, "00"},
      {"49 'R' records two", 49, {{56, 'R'}}, 0, "110"},
      {"49 'S' records one", 49, {{56, 'S'}}, 0, "100"},
      {"55 and 64 two", 64, {}, 0, "110"},
      {"58 bit 7 of 257 + 18j", 58, {{257 + 36, 0x80}, {257 + 18 * 8, 0x80}}, 0, "001000000"},
      {"59 statistics need their bit and their channel", 59, Join({{{289, 0x51}}, U16At(289 + 84, 0x0020)}),
       0, "100000001010000000"},
      {"59 record set 1", 59, {{1889 + 84, 1}, {289, 1}}, 1, "0100000000"},
      {"75 bit 7 of the second block's byte 46 + 2j", 75, {{512 + 48, 0x80}}, 0, "010"},
      {"other types: bit 0 of bytes 2 and 3", 1, {{3, 1}, {4, 1}}, 0, "0100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto b = Block(c.pokes);
    const int n = static_cast<int>(std::strlen(c.flags));
    // Filled with 9, so any entry the call leaves unwritten shows as '9' and fails the compare.
    // The returned count must also equal the number of ones.
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(n), 9);
    const int count = kWriter.GetEnabledChannels(c.type, b, flags.data(), n, c.recordSet);
    std::string got;
    int ones = 0;
    for (std::uint8_t f : flags) {
      got += static_cast<char>('0' + f);
      ones += f;
    }
    EXPECT_EQ(got, c.flags);
    EXPECT_EQ(count, ones);
  }
}

TEST(ChannelSeriesWriter, Queries_ReadNothingPastTheSpan) {
  // A 74-byte buffer handed in for a type whose layout reaches byte 2490.
  std::vector<std::uint8_t> small(74, 0xFF);
  std::uint8_t flags[40];
  // Record set 1 of type 59 lies far past 74 bytes, so no channel is reported. The other queries
  // answer as if the missing bytes were zero, and an empty span gives no channels.
  EXPECT_EQ(kWriter.GetEnabledChannels(59, small, flags, 40, 1), 0);
  EXPECT_EQ(kWriter.GetChannelInputClass(11, small, 0, 0, nullptr), 1);  // byte 282 reads 0
  EXPECT_EQ(kWriter.GetLoggingState(small, 59, 1), 0);
  const ChannelScale s = GetChannelScale(59, small, 3, {}, 1);
  EXPECT_EQ(s.scale, 0.0f);
  EXPECT_EQ(kWriter.GetEnabledChannels(1, {}, flags, 2, 0), 0);
}

// --- input classes ----------------------------------------------------------------------

TEST(ChannelSeriesWriter, GetChannelInputClass) {
  struct Case {
    const char* name;
    int type;
    Pokes pokes;
    int channel, recordSet, inputClass;
  };
  // Classes 2 and 3 need bit 0 of byte 426, and class 3 also needs the channel's bit in byte 535,
  // as the first three rows show.
  const Case cases[] = {
      {"426: f 5 without bit 0 of 426 gives 0", 11, {{282, 5}, {535, 1}}, 0, 0, 0},
      {"426: f 5 with it gives 2", 11, {{282, 5}, {426, 1}}, 0, 0, 2},
      {"426: f 5 with the channel's bit of 535 gives 3", 12, {{283, 0x0D}, {426, 1}, {535, 2}}, 1, 0, 3},
      {"426+110 statistics channel: slot's kind, own level bit",
       56,
       {{283, 5}, {426, 1}, {535, 0x20}},
       5,
       0,
       3},
      {"426: f 2, 3, 6 give 0", 66, {{282, 2}, {283, 3}, {284, 6}}, 2, 0, 0},
      {"426: any other f gives 1", 73, {{282, 7}}, 0, 0, 1},
      {"63 as 56", 63, {{282, 6}}, 0, 0, 0},
      {"184: bit 4 of 22 + c", 3, {{23, 0x10}}, 1, 0, 1},
      {"184: clear", 50, {{23, 0x01}}, 1, 0, 0},
      {"7, 9, 58, 71 are 0", 58, {}, 0, 0, 0},
      {"8, 53, 75, 77 are 1", 77, {{71, 0xFF}}, 1, 0, 1},
      {"384: first table holds channels 1-2 as kind 1",
       61,
       {{256, 1}, {257, 2}, {289, 3}, {320, 1}, {321, 1}},
       1,
       0,
       1},
      {"384: second table kind 0", 61, {{256, 1}, {257, 2}, {289, 3}, {320, 1}, {321, 1}}, 4, 0, 0},
      {"384: third table kind 1", 61, {{256, 1}, {257, 2}, {289, 3}, {320, 1}, {321, 1}}, 5, 0, 1},
      {"384: no table holds it", 61, {{256, 1}, {257, 2}, {289, 3}, {320, 1}, {321, 1}}, 6, 0, 0},
      {"48: bit 6 of 71 set", 48, {{71, 0x40}}, 0, 0, 0},
      {"48: clear", 48, {{71, 0x80}}, 0, 0, 1},
      {"49 channel 1: byte 88 is 34", 49, {{88, 34}}, 0, 0, 1},
      {"49 channel 2: byte 87 is 34", 49, {{87, 34}}, 1, 0, 1},
      {"49 channel 2 does not read byte 88", 49, {{88, 34}}, 1, 0, 0},
      {"55 channel 1", 55, {}, 0, 0, 1},
      {"64 channel 2", 64, {}, 1, 0, 0},
      {"57 channel 1: bit 6 of 71", 57, {{71, 0x40}}, 0, 0, 0},
      {"other channel 2: bit 7 of 71 clear", 1, {{71, 0x40}}, 1, 0, 1},
      {"other channel 2: bit 7 set", 2, {{71, 0x80}}, 1, 0, 0},
      {"59: f 5 gives 0", 59, {{256 + 84, 5}}, 1, 0, 0},
      {"59: f 1 gives 1", 59, {{256 + 84, 1}}, 1, 0, 1},
      {"59 record set 1", 59, {{256 + 84, 1}, {1856 + 84, 6}}, 1, 1, 0},
      {"59 statistics channel takes its slot", 59, {{256 + 84, 3}}, 12, 0, 0},
      {"81: f 5 gives 0", 81, {{282, 5}}, 0, 0, 0},
      {"84: f 7 gives 1", 84, {{282, 7}}, 0, 0, 1},
      {"96 without a location record", 96, {}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No location record is passed, so type 96 falls back to class 1.
    EXPECT_EQ(kWriter.GetChannelInputClass(c.type, Block(c.pokes), c.channel, c.recordSet, nullptr),
              c.inputClass);
  }
}

// For these types, byte 10 of a channel's entry in the location record decides the class: 1 gives
// class 1 and 3 gives class 0.
TEST(ChannelSeriesWriter, GetChannelInputClass_FromTheLocationRecord) {
  LocationRecord location{};
  LocationView(location).Channel(0).data()[10] = 1;
  LocationView(location).Channel(1).data()[10] = 3;
  const auto b = Block({});
  for (int type : {96, 97, 99, 112, 113, 128}) {
    EXPECT_EQ(kWriter.GetChannelInputClass(type, b, 0, 0, &location), 1) << type;
    EXPECT_EQ(kWriter.GetChannelInputClass(type, b, 1, 0, &location), 0) << type;
  }
}

TEST(ChannelSeriesWriter, SetChannelInputClass) {
  struct Case {
    const char* name;
    int type, inputClass, channel;
    Pokes pokes;
    std::uint8_t kindByte;  // 282 + slot afterwards
    std::uint8_t levels;    // 535 afterwards
    int readBack;           // the class the block then gives
  };
  // Class 1 writes 1 into the low three bits, so 0xF6 becomes 0xF1. Classes 2 and 3 write 5 (0x08
  // becomes 0x0D). With bit 0 of 426 set, class 2 clears the channel's bit of 535 (0xFF becomes
  // 0xFD for channel 1) and class 3 sets it. Any other class writes 6.
  const Case cases[] = {
      {"class 1 keeps bits 3-7", 11, 1, 0, {{282, 0xF6}}, 0xF1, 0, 1},
      {"class 2 clears the level bit", 12, 2, 1, {{283, 0x08}, {426, 1}, {535, 0xFF}}, 0x0D, 0xFD, 2},
      {"class 3 sets it", 12, 3, 1, {{426, 1}}, 0x05, 0x02, 3},
      {"without bit 0 of 426 the level bits stay", 12, 3, 1, {{535, 0x10}}, 0x05, 0x10, 0},
      {"any other class: 6", 73, 0, 0, {{282, 0x01}}, 0x06, 0, 0},
      {"statistics channel writes its slot", 56, 1, 6, {{284, 0x06}}, 0x01, 0, 1},
      {"81: class 1", 81, 1, 0, {{282, 0x16}}, 0x11, 0, 1},
      {"84: class 3 gives 6, no level bit", 84, 3, 0, {{282, 0x11}, {426, 1}}, 0x16, 0, 0},
      {"other types: nothing", 1, 1, 0, {{282, 0x06}}, 0x06, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = Block(c.pokes);
    kWriter.SetChannelInputClass(c.inputClass, c.type, b, c.channel);
    // The slot comes from GetChannelSlot, so statistics channel 6 of type 56 is checked at byte
    // 284, slot 2.
    EXPECT_EQ(b[282 + static_cast<std::size_t>(GetChannelSlot(c.type, c.channel))], c.kindByte);
    EXPECT_EQ(b[535], c.levels);
    // The type-1 row writes nothing, so it has no class to read back.
    if (c.type != 1) {
      EXPECT_EQ(kWriter.GetChannelInputClass(c.type, b, c.channel, 0, nullptr), c.readBack);
    }
  }
  // Too short to hold byte 282 or 535, so the call must leave all 200 bytes zero.
  std::vector<std::uint8_t> shortBlock(200, 0);
  kWriter.SetChannelInputClass(1, 11, shortBlock, 0);
  EXPECT_EQ(shortBlock, std::vector<std::uint8_t>(200, 0));
}

TEST(ChannelSeriesWriter, GetChannelBlockIndex) {
  struct Case {
    int type, channel;
    Pokes pokes;
    int index;
  };
  // For example, 0x05 has high nibble 0 and gives -1, and 0xF0 gives 14.
  const Case cases[] = {
      // The high nibble of the channel's kind byte (282 + slot), minus 1.
      {63, 0, {{282, 0x30}}, 2},  // 63 is on the list
      {12, 5, {{283, 0x2F}}, 1}, {84, 0, {{282, 0x05}}, -1}, {65, 3, {{285, 0xF0}}, 14},
      // The model byte a type-12 block starts with is not the channel's entry.
      {12, 0, {{0, 0x19}, {282, 0x16}}, 0},
      {13, 2, {{284, 0x30}}, 2}, {1, 9, {{9, 0x30}}, 9},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kWriter.GetChannelBlockIndex(c.type, Block(c.pokes), c.channel), c.index)
        << c.type << "/" << c.channel;
}

TEST(ChannelSeriesWriter, GetLoggingState) {
  struct Case {
    const char* name;
    int type;
    Pokes pokes;
    int recordSet, state;
  };
  const Case cases[] = {
      {"184 bits 0-1 of 180", 3, {{180, 0xFD}}, 0, 1},
      {"7, 8, 9, 55, 64 always 2", 55, {}, 0, 2},
      {"384 bits 0-1 of 196", 58, {{196, 0x04}}, 0, 0},
      {"426 set 0", 11, {{270, 0x0E}}, 0, 2},
      {"426 set 1: bits 2-3", 56, {{270, 0x07}}, 1, 1},
      {"14 and 15: the whole byte", 14, {{270, 0x04}}, 0, 2},
      {"14 and 15: 1", 15, {{270, 0x01}}, 1, 1},
      {"59 set 0", 59, {{208, 0x01}}, 0, 1},
      {"59 set 1", 59, {{208, 0x01}, {1808, 0x02}}, 1, 2},
      {"71: 2", 71, {{27, 2}}, 0, 2},
      {"71: 3 gives 0", 71, {{27, 3}}, 0, 0},
      {"75 bits 0-1 of 100", 77, {{100, 0x03}}, 0, 2},
      {"other: bits 0-1 of 71", 1, {{71, 0xC0}}, 0, 0},
  };
  // The texts array is indexed by state, so state 0 must give word 322, state 1 word 323 and state
  // 2 word 173.
  page_test::ScopedWords words;
  words.Set(322, "Waiting");
  words.Set(323, "Stopped");
  words.Set(173, "Recording");
  const char* texts[] = {"Waiting", "Stopped", "Recording"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto b = Block(c.pokes);
    EXPECT_EQ(kWriter.GetLoggingState(b, c.type, c.recordSet), c.state);
    EXPECT_EQ(kWriter.GetLoggingStateText(b, c.type, c.recordSet), texts[c.state]);
  }
}

// --- scales -----------------------------------------------------------------------------

TEST(ChannelSeriesWriter, GetChannelScale) {
  struct Case {
    const char* name;
    int type;
    Pokes pokes;
    int channel, recordSet;
    std::uint16_t numerator, denominator;
    std::int16_t offset;
  };
  // Kind 5 with bit 0 of 426 is the class 2/3 setup; adding the channel's bit of 535 makes class
  // 3.
  const Pokes level = {{282, 5}, {426, 1}};
  // A type 55 diameter of 4.4 saturates the numerator at 65535 while 4.5 gives 62876, and a NaN or
  // infinite diameter gives 0. The class-3 row takes the pair 4 / 1 from offsets 72 and 74, where
  // a class-0 channel gets 1 / 1.
  const Case cases[] = {
      {"55 channel 1, diameter 100", 55, F32At(21, 100.0f), 0, 0, 127, 1, 0},
      {"55 diameter 0 saturates", 55, F32At(21, 0.0f), 0, 0, 65535, 1, 0},
      {"55 diameter 4.4 saturates", 55, F32At(21, 4.4f), 0, 0, 65535, 1, 0},
      {"55 diameter 4.5", 55, F32At(21, 4.5f), 0, 0, 62876, 1, 0},
      {"55 diameter NaN gives 0", 55, F32At(21, std::numeric_limits<float>::quiet_NaN()), 0, 0, 0, 1, 0},
      {"55 infinite diameter gives 0", 55, F32At(21, std::numeric_limits<float>::infinity()), 0, 0, 0, 1, 0},
      {"55 channel 2", 55, U16At(27, 0xFFF6), 1, 0, 10000, 102, -10},
      {"64 channel 1: diameter at 28", 64, F32At(28, 100.0f), 0, 0, 127, 1, 0},
      {"64 channel 2: offset at 40", 64, U16At(40, 7), 1, 0, 10000, 102, 7},
      {"184 pairs and offsets", 50, Join({U16At(44, 30), U16At(46, 4), U16At(70, 0xFFFE)}), 1, 0, 30, 4, -2},
      {"7 and 9", 9, Join({U16At(34, 5), U16At(36, 6)}), 0, 0, 5, 6, 0},
      {"8", 8, {}, 0, 0, 900, 1, 0},
      {"384 class 1: the interval", 10, {{14, 30}, {15, 2}, {16, 1}, {256, 1}, {257, 4}}, 0, 0, 3750, 1, 0},
      {"384 class 0: 1", 10, {{14, 30}, {256, 0}, {257, 4}}, 0, 0, 1, 1, 0},
      {"384 interval past 16 bits", 62, {{16, 20}, {256, 1}, {257, 4}}, 0, 0, 65535, 1, 0},
      {"426 variant 7, class 0", 11, Join({{{54, 7}, {282, 2}}, U16At(72, 9)}), 0, 0, 1, 1, 0},
      {"426 variant 7, class 1", 11, Join({{{54, 7}, {282, 1}}, U16At(72, 9), U16At(74, 2)}), 0, 0, 9, 2, 0},
      {"426 other variant", 66, Join({U16At(76, 8), U16At(78, 3)}), 1, 0, 8, 3, 0},
      {"426 class 3 is not class 0", 11, Join({{{54, 7}, {535, 1}}, level, U16At(72, 4), U16At(74, 1)}), 0, 0,
       4, 1, 0},
      {"426+110 channel", 12, Join({U16At(76, 11), U16At(78, 5), U16At(92, 99)}), 1, 0, 11, 5, 0},
      {"426+110 statistics channel", 12, Join({U16At(76, 11), U16At(92, 99), U16At(94, 3)}), 5, 0, 99, 3, 0},
      {"426+110 record set 1", 56, Join({U16At(88, 12), U16At(90, 4)}), 0, 1, 12, 4, 0},
      {"14: statistics channel keeps 72", 14, Join({U16At(76, 11), U16At(78, 5)}), 5, 0, 11, 5, 0},
      {"48", 48, Join({U16At(16, 3), U16At(18, 7)}), 0, 0, 3, 7, 0},
      {"49 minutes", 49, {{20, 15}}, 0, 0, 900, 1, 0},
      {"49 seconds", 49, {{20, 0x85}}, 1, 0, 5, 1, 0},
      {"53 burst", 53, Join({{{56, 'I'}, {21, 1}}, U16At(31, 40), U16At(33, 8)}), 0, 0, 40, 8, 0},
      {"53 without burst", 53, {{56, 'I'}, {20, 0x8A}}, 0, 0, 10, 1, 0},
      {"58", 58, Join({U16At(258 + 36, 6), U16At(260 + 36, 2)}), 2, 0, 6, 2, 0},
      {"71", 71, {}, 0, 0, 1, 1, 0},
      {"96", 96, Join({U16At(20, 50), U16At(18, 10), U16At(22, 0xFFFF)}), 3, 0, 50, 10, -1},
      {"113", 113, Join({U16At(22, 50), U16At(20, 10), {{24, 200}}}), 0, 0, 50, 10, 200},
      {"other: pairs 4 bytes apart, offsets 2", 1, Join({U16At(20, 1000), U16At(22, 0), U16At(26, 0xFF9C)}),
       1, 0, 1000, 0, -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChannelScale s = GetChannelScale(c.type, Block(c.pokes), c.channel, {}, c.recordSet);
    EXPECT_EQ(s.numerator, c.numerator);
    EXPECT_EQ(s.denominator, c.denominator);
    EXPECT_EQ(s.offset, c.offset);
    // With denominator 0 the scale is the numerator alone, so the last row's 1000 / 0 gives 1000.
    // floatOffset is the integer offset as a float.
    const float expected = c.denominator ? static_cast<float>(c.numerator) / c.denominator : c.numerator;
    EXPECT_FLOAT_EQ(s.scale, expected);
    EXPECT_EQ(s.floatOffset, static_cast<float>(c.offset));
  }
}

TEST(ChannelSeriesWriter, GetChannelScale_Type49WithItsSecondBlock) {
  // The second block holds the pairs 300 / 7 at offsets 16 and 18 and 400 / 9 at 20 and 22.
  std::vector<std::uint8_t> extra(224, 0);
  fx::PutI16(extra, 16, 300);
  fx::PutI16(extra, 18, 7);
  fx::PutI16(extra, 20, 400);
  fx::PutI16(extra, 22, 9);
  struct Case {
    const char* name;
    Pokes pokes;
    int channel;
    bool withExtra;
    std::uint16_t numerator, denominator;
  };
  // Rows that take no pair fall back to byte 20 in minutes: 2 gives 120, 3 gives 180 and 1 gives
  // 60, just as the "49 minutes" row turns 15 into 900.
  const Case cases[] = {
      {"'I' with byte 21", {{56, 'I'}, {21, 1}, {20, 2}}, 1, true, 300, 7},
      {"'I' without byte 21", {{56, 'I'}, {20, 2}}, 0, true, 120, 1},
      {"'R' channel 1", {{56, 'R'}, {20, 2}}, 0, true, 300, 7},
      {"'S' channel 1", {{56, 'S'}}, 0, true, 300, 7},
      {"'R' channel 2 with sensor 18", {{56, 'R'}, {87, 18}}, 1, true, 400, 9},
      {"'R' channel 2 other sensor", {{56, 'R'}, {87, 34}, {20, 1}}, 1, true, 60, 1},
      {"no second block", {{56, 'R'}, {20, 3}}, 0, false, 180, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChannelScale s =
        GetChannelScale(49, Block(c.pokes), c.channel, c.withExtra ? BlockSpan(extra) : BlockSpan(), 0);
    EXPECT_EQ(s.numerator, c.numerator);
    EXPECT_EQ(s.denominator, c.denominator);
  }
}

TEST(ChannelSeriesWriter, GetChannelScale_Type59GivesFloats) {
  // Type 59 floats sit 84 bytes further into the block, and the integer pair stays 0 / 0. Record
  // set 1 reads 1892 + 84 and, with no offset poked there, gives offset 0.
  const auto b = Block(Join({F32At(292 + 84, 2.5f), F32At(300 + 84, -1.25f), F32At(1892 + 84, 7.0f)}));
  ChannelScale s = GetChannelScale(59, b, 12, {}, 0);  // statistics channel of slot 1
  EXPECT_EQ(s.numerator, 0);
  EXPECT_EQ(s.denominator, 0);
  EXPECT_EQ(s.scale, 2.5f);
  EXPECT_EQ(s.floatOffset, -1.25f);
  s = GetChannelScale(59, b, 1, {}, 1);
  EXPECT_EQ(s.scale, 7.0f);
  EXPECT_EQ(s.floatOffset, 0.0f);
}

TEST(ChannelSeriesWriter, SetUnitBySensorCode) {
  page_test::ScopedWords words;
  words.Set(60, "Pressure");
  words.Set(61, "Flow");
  words.Set(62, "Level");
  words.Set(75, "Temperature");
  struct Case {
    std::uint8_t code;
    bool changes;
    float factor;
    const char* name;
    std::uint16_t unitKind;
  };
  const Case cases[] = {
      {65, true, 10.2f, "Pressure", 1},       {20, false, 0, "", 0},
      {0, true, 1.0f, "Pressure", 1},         {64, true, 1.0f, "Pressure", 1},
      {255, true, 1.0f, "Pressure", 1},       {16, true, 0.001f, "Level", 3},
      {18, true, 1.0f, "Level", 3},           {19, true, 1.0f, "Temperature", 16},
      {254, true, 1.0f, "Flow", 2},           {33, true, 0.000278f, "Flow", 2},
      {34, true, 11.5741f, "Flow", 2},        {36, true, 0.001262803f, "Flow", 2},
      {48, true, 4091.481f, "Flow", 2},       {51, true, 900000000.0f, "Flow", 2},
      {66, true, 0.70326555f, "Pressure", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    // Both buffers start as 0x5A, so any byte the call touches outside the expected fields shows.
    // Code 20 must change nothing.
    std::vector<std::uint8_t> record(90, 0x5A), entry(32, 0x5A);
    const auto before = record;
    const auto entryBefore = entry;
    SetUnitBySensorCode(ChannelRecordSpan(record.data(), 90), ChannelTypeEntrySpan(entry.data(), 32),
                        Block({{24, c.code}}));
    if (!c.changes) {
      EXPECT_EQ(record, before);
      EXPECT_EQ(entry, entryBefore);
      continue;
    }
    // The expected record has the factor float at 12, a zero 32-bit word at 16 and byte 20
    // cleared. The entry holds the unit name from its start, with the rest of its name field
    // cleared, and the unit kind as a 16-bit value at 30.
    auto expected = before;
    fx::PutF32(expected, 12, c.factor);
    fx::PutI32(expected, 16, 0);
    expected[20] = 0;
    EXPECT_EQ(record, expected);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.data())), c.name);
    EXPECT_EQ(entry[29], 0);  // the rest of the name field is cleared
    EXPECT_EQ(fx::I16At(entry, 30), static_cast<std::int16_t>(c.unitKind));
  }
}

TEST(ChannelSeriesWriter, AppendStatisticsSuffix) {
  struct Case {
    const char* name;
    int type;
    Pokes pokes;
    int channel;
    const char* text;
    const char* result;
  };
  const std::string text39(39, 'x');
  // The 39 characters are cut to 30 so that " [ Max 2 ]" fits: 30 + 10 = 40 characters, and the
  // terminator fills all 41 bytes. For type 56, bit 4 of byte 56 picks maximum over minimum.
  const Case cases[] = {
      {"channel 5 of a 426+110 block: minimum of channel 1", 56, {{56, 0xA0}}, 4, "Inlet", "Inlet [ Min 1 ]"},
      {"bit 4 set: maximum", 56, {{56, 0xB0}}, 4, "Inlet", "Inlet [ Max 1 ]"},
      {"39 characters keep 30",
       12,
       {{58, 0x10}},
       5,
       text39.c_str(),
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx [ Max 2 ]"},
      {"63 as 56", 63, {}, 7, "", " [ Min 4 ]"},
      {"59 channel 9: maximum of channel 1", 59, {}, 9, "P", "P [ Max 1 ]"},
      {"59 channel 14: average of channel 2", 59, {}, 14, "P", "P [ Avg 2 ]"},
      {"59 channel 39: deviation of channel 8", 59, {}, 39, "P", "P [ SD 8 ]"},
      {"real channels get nothing", 56, {{56, 0xB0}}, 3, "Inlet", "Inlet"},
      {"59 real channel", 59, {}, 7, "P", "P"},
      {"other types get nothing", 1, {}, 5, "Inlet", "Inlet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char text[41];
    // Bytes past the terminator are 0x7E, so the suffix must write its own terminator.
    std::memset(text, 0x7E, sizeof text);
    std::memcpy(text, c.text, std::strlen(c.text) + 1);
    kWriter.AppendStatisticsSuffix(c.type, text, c.channel, Block(c.pokes));
    EXPECT_STREQ(text, c.result);
  }
}

// Names passed to the constructor replace the default statistic names. Channel 10 of type 59 gets
// the same statistic as channel 14 above, written "Avg" by the default writer and "Mean" here.
TEST(ChannelSeriesWriter, AppendStatisticsSuffix_UsesTheWritersNames) {
  const CChannelSeriesWriter writer(0, "Lo", "Hi", "Mean", "Dev");
  char text[41] = "Flow";
  writer.AppendStatisticsSuffix(59, text, 10, Block({}));
  EXPECT_STREQ(text, "Flow [ Mean 1 ]");
}

}  // namespace
