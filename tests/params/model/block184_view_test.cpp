/*
 * Checks CBlock184View against a hand-built 184-byte block. Getters read bytes placed by
 * PlaceBlock, setters must write exactly the expected bytes, and both default routines are
 * compared with a golden image. The view works on the test area in place, so bytes put after it is
 * constructed are still seen. Channels run from 0 to 6; index 7 or a negative index reads 0 and
 * writes nothing.
 */
#include "params/model/block184_view.h"

#include <gtest/gtest.h>

#include <string>

#include "view_test_support.h"

namespace {

using namespace view_test;

class Block184Test : public ViewTest {
 protected:
  // The block of the table, placed by hand.
  void PlaceBlock() {
    // Byte 0 holds the stop seconds in its low 7 bits and the enable flag in bit 7, followed by
    // minutes and hours: 0x85, 10, 8 is 8:10:05 with the flag set.
    Put(0, {0x85, 10, 8, 13, 12, 26});  // stop, enabled
    Put(6, {0, 0, 6, 13, 12, 26});      // start
    Put(12, {0x80});
    Put(14, Text("_abc1xyz"));
    // Channel i has byte 22 + i, with the enable flag in bit 0 and the non-pulse flag in bit 4, so
    // 0x10 reads as disabled but non-pulse.
    Put(22, {0x01, 0x10, 0x11, 0x00, 0x00, 0x00, 0x01});
    // Seconds, minutes, hours: 5 + 2 * 60 + 1 * 3600 = 3725.
    Put(37, {5, 2, 1});
    // Channel i has four bytes at 40 + 4 * i, little-endian X then Y.
    Put(40, {0x34, 0x12, 0x02, 0x01});  // X, Y of channel 0
    Put(64, {0xFE, 0xFF, 0x07, 0x00});  // X, Y of channel 6
    // Offsets are signed little-endian words at 68 + 2 * i: 0xFFFE reads as -2, and channel 6 at
    // 80 reads as 300.
    Put(68, {0xFE, 0xFF});
    Put(80, {0x2C, 0x01});
    Put(82, {7});
    Put(88, {200});
    Put(89, kNowStamp);
    Put(96, Text("SITE NAME 16CHRS"));
    Put(138, Text("1.23"));
    Put(154, {0xEE, 0xEE});  // the counters behind the description
    // Bit 7 is the status flag and the low bits are the status value, 5.
    Put(179, {0x85});
    // Bit 1 of this byte is what the download timing reports as clockValid.
    Put(180, {0xC2});
  }
};

TEST_F(Block184Test, Getters_ReadTheTablesBytes) {
  PlaceBlock();
  using V = CBlock184View;
  CheckGetters<V>({
      {"stop enabled", [](V& v) { return v.IsStopTimeEnabled(); }, 1},
      {"stop time ignores the flag", [](V& v) { return v.GetStopTime(); },
       kDayStart + 8 * 3600 + 10 * 60 + 5},
      {"start", [](V& v) { return v.GetStartTime(); }, kDayStart + 6 * 3600},
      {"clock", [](V& v) { return v.GetClockTime(); }, kNow},
      {"cyclic", [](V& v) { return v.IsCyclicMemory(); }, 1},
      {"interval", [](V& v) { return v.GetInterval(); }, 3725},
      {"enabled 0", [](V& v) { return v.IsChannelEnabled(0); }, 1},
      {"enabled 1", [](V& v) { return v.IsChannelEnabled(1); }, 0},
      {"enabled 2", [](V& v) { return v.IsChannelEnabled(2); }, 1},
      {"enabled 6", [](V& v) { return v.IsChannelEnabled(6); }, 1},
      {"non-pulse 0", [](V& v) { return v.IsNonPulseChannel(0); }, 0},
      {"non-pulse 1", [](V& v) { return v.IsNonPulseChannel(1); }, 1},
      {"non-pulse 2", [](V& v) { return v.IsNonPulseChannel(2); }, 1},
      {"X 0", [](V& v) { return v.GetCalibrationX(0); }, 0x1234},
      {"Y 0", [](V& v) { return v.GetCalibrationY(0); }, 0x0102},
      {"X 6", [](V& v) { return v.GetCalibrationX(6); }, 0xFFFE},
      {"Y 6", [](V& v) { return v.GetCalibrationY(6); }, 7},
      {"offset 0", [](V& v) { return v.GetChannelOffset(0); }, -2},
      {"offset 6", [](V& v) { return v.GetChannelOffset(6); }, 300},
      {"pulse power 0", [](V& v) { return v.GetPulsePowerPoints(0); }, 7},
      {"pulse power 6", [](V& v) { return v.GetPulsePowerPoints(6); }, 200},
      {"status flag", [](V& v) { return v.IsStatusFlagSet(); }, 1},
      {"status value", [](V& v) { return v.GetStatusValue(); }, 5},
      {"valid 6", [](V& v) { return v.IsValidChannel(6); }, 1},
      {"valid 7", [](V& v) { return v.IsValidChannel(7); }, 0},
      {"valid -1", [](V& v) { return v.IsValidChannel(-1); }, 0},
      {"X 7 is outside", [](V& v) { return v.GetCalibrationX(7); }, 0},
      {"enabled 7 is outside", [](V& v) { return v.IsChannelEnabled(7); }, 0},
  });
  CBlock184View view(area());
  EXPECT_STREQ(view.GetName(), "SITE NAME 16CHRS");
  EXPECT_EQ(view.GetDescription(), "1.23");
}

TEST_F(Block184Test, GetLoggerId_NormalisesTheStoredIdInTheBlock) {
  PlaceBlock();
  Put(14, Text("_z9.1abc"));
  CBlock184View view(area());
  std::string part1, part2;
  // GetLoggerId upper-cases the text, turns '.' into '_', splits it after the leading '_' into
  // four and three characters, and writes the normalised text back to bytes 14 to 21.
  view.GetLoggerId(part1, part2);
  EXPECT_EQ(part1, "Z9_1");
  EXPECT_EQ(part2, "ABC");
  EXPECT_EQ(Get(14, 8), Text("_Z9_1ABC"));
}

// A name and a description that fill their fields read back bounded by them.
TEST_F(Block184Test, Texts_AreBoundedByTheirFields) {
  // With no terminator anywhere, both texts must stop at their 16-byte fields.
  Fill('x');
  CBlock184View view(area());
  EXPECT_EQ(std::string(view.GetName()), std::string(16, 'x'));
  EXPECT_EQ(view.GetDescription(), std::string(16, 'x'));
}

TEST_F(Block184Test, Setters_WriteTheirBytes) {
  using V = CBlock184View;
  // A fifth value is the fill the area starts from, which makes cleared bits visible: disabling
  // channel 3 turns 0xFF into 0xFE.
  CheckSetters<V>({
      {"start", [](V& v) { v.SetStartTime(kNow); }, 6, kNowStamp},
      {"stop keeps a clear flag", [](V& v) { v.SetStopTime(kNow); }, 0, kNowStamp},
      {"stop enabled", [](V& v) { v.SetStopTimeEnabled(1); }, 0, {0x80}},
      {"stop disabled", [](V& v) { v.SetStopTimeEnabled(0); }, 0, {0x7F}, 0xFF},
      {"cyclic on", [](V& v) { v.SetCyclicMemory(1); }, 12, {0x80}},
      {"cyclic off clears the byte", [](V& v) { v.SetCyclicMemory(0); }, 12, {0x00}, 0xFF},
      {"interval", [](V& v) { v.SetInterval(3725); }, 37, {5, 2, 1}},
      {"enable 3", [](V& v) { v.SetChannelEnabled(3, 1); }, 25, {0x01}},
      {"disable 3", [](V& v) { v.SetChannelEnabled(3, 0); }, 25, {0xFE}, 0xFF},
      {"X 0", [](V& v) { v.SetCalibrationX(0, 0x1234); }, 40, {0x34, 0x12}},
      {"Y 0", [](V& v) { v.SetCalibrationY(0, 0xBEEF); }, 42, {0xEF, 0xBE}},
      {"X 6", [](V& v) { v.SetCalibrationX(6, 0x0102); }, 64, {0x02, 0x01}},
      {"Y 6", [](V& v) { v.SetCalibrationY(6, 7); }, 66, {0x07, 0x00}},
      {"offset 0", [](V& v) { v.SetChannelOffset(0, -2); }, 68, {0xFE, 0xFF}},
      {"offset 6", [](V& v) { v.SetChannelOffset(6, 300); }, 80, {0x2C, 0x01}},
      {"pulse power 0", [](V& v) { v.SetPulsePowerPoints(0, 9); }, 82, {9}},
      {"pulse power 6", [](V& v) { v.SetPulsePowerPoints(6, 200); }, 88, {200}},
      {"short name is zero-padded",
       [](V& v) { v.SetName("ABC"); },
       96,
       {'A', 'B', 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       0xAA},
      {"long name is cut at 16", [](V& v) { v.SetName("0123456789ABCDEFGH"); }, 96, Text("0123456789ABCDEF"),
       0xAA},
      {"id into a block memory byte",
       [](V& v) { v.SetLoggerId("ABC1", "XYZ"); },
       12,
       {0x00, 0x05, '_', 'A', 'B', 'C', '1', 'X', 'Y', 'Z'},
       0x05},
      {"channel 7 writes nothing",
       [](V& v) {
         // None of these indices is a channel, so no byte may change.
         v.SetCalibrationX(7, 1);
         v.SetChannelEnabled(7, 1);
         v.SetPulsePowerPoints(-1, 1);
       },
       0,
       {}},
  });
}

// The edge cases of the layout: the inverted stop flag and the cyclic byte
// cleared whole.
TEST_F(Block184Test, EdgeCases) {
  CBlock184View view(area());
  // Turning cyclic memory off zeroes the whole byte, bit 0 included, not just bit 7.
  Put(12, {0x81});
  view.SetCyclicMemory(0);
  EXPECT_EQ(area()[12], 0x00);

  // SetLoggerId also rewrites byte 12: 0x05 becomes 0, while 0x85 stays as it is.
  Put(12, {0x05});
  view.SetLoggerId("ABC1", "XYZ");
  EXPECT_EQ(area()[12], 0x00);
  Put(12, {0x85});
  view.SetLoggerId("ABC1", "XYZ");
  EXPECT_EQ(area()[12], 0x85);

  EXPECT_EQ(view.IsValidChannel(7), 0);

  // SetStopTime keeps an enabled flag: the seconds of kNow, 30, fill the low 7 bits under bit 7.
  view.SetStopTimeEnabled(1);
  view.SetStopTime(kNow);
  EXPECT_EQ(area()[0], 0x80 | 30);
  EXPECT_EQ(view.IsStopTimeEnabled(), 1);
  EXPECT_EQ(view.GetStopTime(), kNow);
}

// Expected image after either default routine: cyclic memory on, a 15-minute interval, X and Y of
// 1 for all seven channels, the clock at kNowStamp, and start and stop at kDayEndStamp. Last-known
// defaults also enable each channel, set its pulse power to 1 and set the stop flag; plain
// defaults write 0xC0 to byte 180 instead.
Golden ExpectedDefaults(const Bytes& id, bool lastKnown) {
  Golden g(184);
  g.Put(14, id);
  g.Put(12, {0x80});
  g.Put(37, {0, 15, 0});
  for (int i = 0; i < 7; ++i) {
    g.Put(40 + 4 * i, {1, 0, 1, 0});
    if (lastKnown) {
      g.Put(22 + i, {1});
      g.Put(82 + i, {1});
    }
  }
  g.Put(89, kNowStamp);
  g.Put(6, kDayEndStamp);
  g.Put(0, kDayEndStamp);
  if (lastKnown) {
    // The flag is OR-ed in after the stop stamp is put, since putting the stamp would overwrite
    // bit 7.
    g.bytes[0] |= 0x80;
  } else {
    g.Put(180, {0xC0});
  }
  return g;
}

TEST_F(Block184Test, Defaults_MatchTheTable) {
  struct Case {
    const char* name;
    const char* part1;
    const char* part2;
    bool lastKnown;
    Bytes id;
  };
  // Unless both parts are given, the id is eight '0' characters with no leading '_'.
  const Case cases[] = {
      {"with id", "ABC1", "XYZ", false, Text("_ABC1XYZ")},
      {"without id", nullptr, nullptr, false, Text("00000000")},
      {"one part only", "ABC1", nullptr, false, Text("00000000")},
      {"last known", "ABC1", "XYZ", true, Text("_ABC1XYZ")},
  };
  for (const Case& c : cases) {
    Fill(0xAA);
    CBlock184View view(area());
    if (c.lastKnown) {
      view.SetLastKnownDefaults(c.part1, c.part2);
    } else {
      view.SetDefaults(c.part1, c.part2);
    }
    ExpectBlock(0, ExpectedDefaults(c.id, c.lastKnown), c.name);
    // The first byte past the block must keep its fill.
    EXPECT_EQ(area()[184], 0xAA) << c.name;
  }
}

TEST_F(Block184Test, DownloadTiming_FromTheFamilyFields) {
  PlaceBlock();
  CBlock184View view(area());
  DownloadTiming timing;
  view.GetDownloadTiming(timing);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(Bytes(timing.intervals[i], timing.intervals[i] + 3), (Bytes{5, 2, 1})) << i;
  EXPECT_EQ(timing.start, TimeStamp::FromBytes(area() + 6));
  ASSERT_TRUE(timing.stop.has_value());
  EXPECT_EQ(*timing.stop, TimeStamp::FromBytes(area() + 0));
  ASSERT_TRUE(timing.clock.has_value());
  EXPECT_EQ(*timing.clock, TimeStamp::FromBytes(area() + 89));
  // wrapped follows bit 7 of byte 12; the 0x7F and 0xFD put below clear exactly the bits behind
  // wrapped and clockValid.
  EXPECT_TRUE(timing.wrapped);
  EXPECT_TRUE(timing.clockValid);  // bit 1 of 0xC2
  Put(12, {0x7F});
  Put(180, {0xFD});
  view.GetDownloadTiming(timing);
  EXPECT_FALSE(timing.wrapped);
  EXPECT_FALSE(timing.clockValid);
}

}  // namespace
