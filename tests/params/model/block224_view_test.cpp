/*
 * Checks the two views of a 224-byte block. CBlock224View keeps its id as text at 74, while
 * CBlock224PairView keeps it as a 16-bit number at 18 and also reads the variant letter, the
 * sub-type and the counters. Both views share the interval byte at 20, the name at 38 and the
 * 128-byte comment at 96, so one area can be read through either. The tests trace the one-byte
 * seconds-or-minutes interval, check the setters byte by byte, compare the defaults with a golden
 * image and check the download timing each view reports.
 */
#include "params/model/block224_view.h"

#include <gtest/gtest.h>

#include <string>

#include "view_test_support.h"

namespace {

using namespace view_test;

class Block224Test : public ViewTest {
 protected:
  void PlaceBlock() {
    Put(6, {0, 0, 6, 13, 12, 26});  // start
    Put(12, kNowStamp);             // clock
    // 0x84D2 is bit 15 plus 1234 in the low 15 bits; the pair view reads it back as the parts
    // "__12" and "_34".
    Put(18, Le16(0x84D2));          // type 49: number 1234
    // With bit 7 clear the value counts minutes, so 0x05 reads as 300 seconds.
    Put(20, {0x05});                // 5 minutes
    Put(21, {3});
    // The totaliser calibration is stored in tenths, so 125 reads as 12.5.
    Put(36, Le16(125));
    Put(38, Text("SIXTEEN CHARS NM"));
    // Variant 'S' makes the pair view's download timing drop the stop and clock times and fill the
    // counters.
    Put(56, {'S'});
    Put(58, {2});
    Put(64, Le16(10));
    Put(66, Le16(20));
    Put(68, Le16(4));
    // The words at 64, 66 and 68 become counters B, C and D, and the low 7 bits of byte 70 become
    // counter A.
    Put(70, {0x83});
    // The high nibble is the major version and the low nibble the minor one: 0x21 is 2.1.
    Put(73, {0x21});
    Put(74, Text("_abc1xyz"));
    Put(96, Text("a comment"));
  }
};

TEST_F(Block224Test, Getters_ReadTheTablesBytes) {
  PlaceBlock();
  using V = CBlock224View;
  using P = CBlock224PairView;
  CheckGetters<V>({
      {"clock", [](V& v) { return v.GetClockTime(); }, kNow},
      {"interval in minutes", [](V& v) { return v.GetInterval(); }, 300},
      {"log mode", [](V& v) { return v.GetLogMode(); }, 3},
      {"firmware", [](V& v) { return v.GetFirmwareVersion(nullptr, nullptr); }, 0x21},
      {"totaliser calibration", [](V& v) { return v.GetTotaliserCalibration(); }, 12.5},
  });
  CheckGetters<P>({
      {"pair interval", [](P& v) { return v.GetInterval(); }, 300},
      {"variant", [](P& v) { return v.GetVariantLetter(); }, 'S'},
      {"sub-type", [](P& v) { return v.GetLoggerSubType(); }, 2},
      {"pair log mode", [](P& v) { return v.GetLogMode(); }, 3},
  });
  CBlock224View view(area());
  int major = 0, minor = 0;
  // With null pointers GetFirmwareVersion only returns the raw byte; with pointers it also splits
  // the byte into the two nibbles.
  view.GetFirmwareVersion(&major, &minor);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 1);
  EXPECT_STREQ(view.GetName(), "SIXTEEN CHARS NM");
  EXPECT_EQ(view.GetComment(), "a comment");
  ExpectLoggerId(view, "ABC1", "XYZ");

  CBlock224PairView pair(area());
  EXPECT_STREQ(pair.GetName(), "SIXTEEN CHARS NM");
  // The same bytes give the pair view its id from the number at 18, not from the text at 74.
  ExpectLoggerId(pair, "__12", "_34");
  // Behind points at the first byte after the block.
  EXPECT_EQ(pair.Behind(), area() + 224);
}

// The one-byte interval: bit 7 set counts seconds, clear counts minutes.
TEST_F(Block224Test, Interval_OneByteForm) {
  struct Case {
    int seconds;
    std::uint8_t stored;
    int readBack;
  };
  // Up to 59 seconds are stored as 0x80 plus the seconds (45 gives 0xAD). From 60 seconds on, the
  // value is stored as whole minutes with the remainder dropped (90 gives 1, read back as 60).
  // Negative values become 0x80, and anything above 127 minutes is capped at 127, which reads back
  // as 7620.
  const Case cases[] = {
      {45, 0xAD, 45}, {90, 1, 60},   {60, 1, 60},       {59, 0xBB, 59},    {7200, 120, 7200},
      {0, 0x80, 0},   {-5, 0x80, 0}, {7620, 127, 7620}, {7680, 127, 7620}, {100000, 127, 7620},
  };
  for (const Case& c : cases) {
    Fill(0);
    CBlock224PairView pair(area());
    pair.SetInterval(c.seconds);
    EXPECT_EQ(area()[20], c.stored) << c.seconds;
    EXPECT_EQ(pair.GetInterval(), c.readBack) << c.seconds;
    // SetInterval may change byte 20 only.
    EXPECT_TRUE(OnlyChanged(20, 1, 0)) << c.seconds;
  }
  CBlock224View view(area());
  // The single view decodes the byte the same way: 0x85 is 5 seconds and 0x05 is five minutes.
  Put(20, {0x85});
  EXPECT_EQ(view.GetInterval(), 5);
  Put(20, {0x05});
  EXPECT_EQ(view.GetInterval(), 300);
}

TEST_F(Block224Test, Setters_WriteTheirBytes) {
  using V = CBlock224View;
  using P = CBlock224PairView;
  CheckSetters<V>({
      {"log mode", [](V& v) { v.SetLogMode(4); }, 21, {4}},
      {"id text", [](V& v) { v.SetLoggerId("ABC1", "XYZ"); }, 74, Text("_ABC1XYZ")},
      {"name",
       [](V& v) { v.SetName("NAME"); },
       38,
       {'N', 'A', 'M', 'E', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       0xAA},
      {"name of 16", [](V& v) { v.SetName("0123456789ABCDEFGH"); }, 38, Text("0123456789ABCDEF"), 0xAA},
      {"short comment", [](V& v) { v.SetComment("hi"); }, 96,
       [] {
         // The whole 128-byte field must be zero past the text, not just terminated.
         Bytes b(128, 0);
         b[0] = 'h';
         b[1] = 'i';
         return b;
       }(),
       0xAA},
      {"interval", [](V& v) { v.SetInterval(45); }, 20, {0xAD}},
  });
  // Number 0 still keeps bit 15. The calibration is rounded to tenths: 12.46 gives 124.6, stored
  // as 125.
  CheckSetters<P>({
      {"number", [](P& v) { v.SetLoggerNumber("__12", "_34"); }, 18, Le16(0x84D2)},
      {"number 0 keeps bit 15", [](P& v) { v.SetLoggerNumber("____", "___"); }, 18, Le16(0x8000)},
      {"totaliser calibration", [](P& v) { v.SetTotaliserCalibration(12.46); }, 36, Le16(125)},
      {"sub-type", [](P& v) { v.SetLoggerSubType(2); }, 58, {2}},
      {"pair comment", [](P& v) { v.SetComment("hi"); }, 96,
       [] {
         Bytes b(128, 0);
         b[0] = 'h';
         b[1] = 'i';
         return b;
       }(),
       0xAA},
  });
}

// Both types' comments stop at 127 characters and are terminated at 223;
// a longer text never reaches past the block.
TEST_F(Block224Test, SetComment_LongTextIsCutAt127) {
  const std::string longText(300, 'c');
  for (int type : {53, 49}) {
    Fill(0xAA);
    if (type == 53) {
      CBlock224View(area()).SetComment(longText);
    } else {
      CBlock224PairView(area()).SetComment(longText);
    }
    EXPECT_EQ(Get(96, 127), Bytes(127, 'c')) << type;
    EXPECT_EQ(area()[223], 0) << type;
    EXPECT_TRUE(OnlyChanged(96, 128, 0xAA)) << type;
    // Reading through the single view shows that the pair view's writes land in the shared field.
    EXPECT_EQ(CBlock224View(area()).GetComment(), std::string(127, 'c')) << type;
  }
  // A comment field without terminator still reads within its 127 bytes.
  Fill('z');
  EXPECT_EQ(CBlock224View(area()).GetComment(), std::string(127, 'z'));
  // The name is likewise bounded by its 16 bytes.
  EXPECT_EQ(std::string(CBlock224View(area()).GetName()), std::string(16, 'z'));
}

TEST_F(Block224Test, Defaults_MatchTheTable) {
  struct Case {
    const char* name;
    int type;
    const char* part1;
    const char* part2;
  };
  const Case cases[] = {
      {"53 with id", 53, "ABC1", "XYZ"},
      {"53 without id", 53, nullptr, nullptr},
      {"49 with number", 49, "__12", "_34"},
      {"49 without number", 49, nullptr, "_34"},
  };
  for (const Case& c : cases) {
    Fill(0xAA);
    // Both views share these defaults: calibration 100 (10.0), a 15-minute interval, the clock at
    // kNowStamp, variant 'I' and firmware byte 0x20.
    Golden g(224);
    g.Put(36, Le16(100));
    g.Put(20, {15});
    g.Put(12, kNowStamp);
    g.Put(56, {'I'});
    g.Put(73, {0x20});
    if (c.type == 53) {
      CBlock224View(area()).SetDefaults(c.part1, c.part2);
      // Without a first part, the single view writes "_0000000" as its id.
      g.Put(74, c.part1 ? Text("_ABC1XYZ") : Text("_0000000"));
    } else {
      CBlock224PairView(area()).SetDefaults(c.part1, c.part2);
      // The pair view writes its number only when part1 is given; a lone part2 leaves the number
      // out.
      if (c.part1) g.Put(18, Le16(0x84D2));
    }
    ExpectBlock(0, g, c.name);
    // Byte 224 lies past the block and must keep its fill.
    EXPECT_EQ(area()[224], 0xAA) << c.name;
  }
}

TEST_F(Block224Test, DownloadTiming_StartIsTheEndAndVariantSCounts) {
  PlaceBlock();
  const Bytes fiveMinutes = {0, 5, 0};
  DownloadTiming timing;
  // The single view's five-minute interval lands in slot 15 as 0, 5, 0, and its stop time is the
  // start stamp at 6 again.
  CBlock224View(area()).GetDownloadTiming(timing);
  EXPECT_EQ(Bytes(timing.intervals[15], timing.intervals[15] + 3), fiveMinutes);
  EXPECT_EQ(timing.start, TimeStamp::FromBytes(area() + 6));
  ASSERT_TRUE(timing.stop && timing.clock);
  EXPECT_EQ(*timing.stop, TimeStamp::FromBytes(area() + 6));
  EXPECT_EQ(*timing.clock, TimeStamp::FromBytes(area() + 12));
  EXPECT_TRUE(timing.wrapped && timing.clockValid);

  CBlock224PairView pair(area());
  pair.GetDownloadTiming(timing);  // variant 'S'
  EXPECT_FALSE(timing.stop.has_value());
  EXPECT_FALSE(timing.clock.has_value());
  EXPECT_EQ(timing.counterA, 3);  // bits 0-6 of 0x83
  EXPECT_EQ(timing.counterB, 10);
  EXPECT_EQ(timing.counterC, 20);
  EXPECT_EQ(timing.counterD, 4);
  EXPECT_TRUE(timing.wrapped && timing.clockValid);
  // Variant 'I' brings the stop time back and leaves counter A at 0.
  Put(56, {'I'});
  pair.GetDownloadTiming(timing);
  EXPECT_TRUE(timing.stop.has_value());
  EXPECT_EQ(timing.counterA, 0);
}

// Type 53 records channel 0 only; type 49 its second channel in variant 'R'.
TEST_F(Block224Test, IsChannelLogged_AsTheSeriesWriterCounts) {
  struct Case {
    const char* name;
    std::uint8_t variant;
    int channel;
    int single;  // CBlock224View
    int pair;    // CBlock224PairView
  };
  // Only in variant 'R' does the pair view also log channel 1; channel 2 and negative channels
  // never read as logged.
  const Case cases[] = {
      {"channel 0", 'I', 0, 1, 1},
      {"channel 1, variant I", 'I', 1, 0, 0},
      {"channel 1, variant R", 'R', 1, 0, 1},
      {"channel 2, variant R", 'R', 2, 0, 0},
      {"negative channel", 'R', -1, 0, 0},
  };
  for (const Case& c : cases) {
    Fill(0);
    Put(56, {c.variant});
    EXPECT_EQ(CBlock224View(area()).IsChannelLogged(c.channel), c.single) << c.name;
    EXPECT_EQ(CBlock224PairView(area()).IsChannelLogged(c.channel), c.pair) << c.name;
  }
}

}  // namespace
