/*
 * Checks CBlock384View against a hand-built 384-byte block whose sixteen channels form two groups
 * of eight, described by bytes 257 to 259 for channels 0 to 7 and 289 to 291 for channels 8 to 15.
 * Getters read bytes placed by PlaceBlock, setters are compared byte by byte, and ValidateStopTime
 * is traced against the start time. The defaults are matched against a golden image, and byte 197
 * decides whether the download timing carries a stop time or four counters.
 */
#include "params/model/block384_view.h"

#include <gtest/gtest.h>

#include <string>

#include "view_test_support.h"

namespace {

using namespace view_test;

class Block384Test : public ViewTest {
 protected:
  void PlaceBlock() {
    // Bit 7 of byte 2 works the other way round here: clear means the stop time is enabled. The
    // low 7 bits are the seconds, 5.
    Put(2, {0x05, 10, 8, 13, 12, 26});  // stop, enabled (bit 7 clear)
    Put(8, {0, 0, 6, 13, 12, 26});      // start
    // Seconds, minutes, hours: 5 + 2 * 60 + 3600 = 3725.
    Put(14, {5, 2, 1});
    // These 32-bit little-endian values become counters B, C and D when byte 197 has bit 7 clear.
    Put(22, Le32(100));
    Put(26, Le32(900));
    Put(30, Le32(7));
    Put(34, {0x80});
    // Only the low 15 bits become counter A, so 0x8003 gives 3.
    Put(36, Le16(0x8003));
    Put(38, kNowStamp);
    Put(44, Text("_abc1xyz"));
    Put(52, Text("SIXTEEN CHARS NM"));
    Put(68, Text("a comment"));
    // Bit 1 of byte 196 is reported as clockValid.
    Put(196, {0x02});
    // With bit 7 set, the download timing keeps the stop time and leaves the counters at 0.
    Put(197, {0x80});
    Put(257, {8});
    Put(258, {0x81});  // channels 0 and 7
    Put(259, {0x08});  // channel 3 in mode 0
    Put(289, {8});
    Put(290, {0x02});  // channel 9
    Put(291, {0x80});  // channel 15 in mode 0
  }
};

TEST_F(Block384Test, Getters_ReadTheTablesBytes) {
  PlaceBlock();
  using V = CBlock384View;
  // In each group, channel i uses bit i modulo 8, so channel 9 is bit 1 of byte 290; a set mode
  // bit means mode 0 and a clear one means mode 1.
  CheckGetters<V>({
      {"stop", [](V& v) { return v.GetStopTime(); }, kDayStart + 8 * 3600 + 10 * 60 + 5},
      {"stop enabled", [](V& v) { return v.IsStopTimeEnabled(); }, 1},
      {"start", [](V& v) { return v.GetStartTime(); }, kDayStart + 6 * 3600},
      {"clock", [](V& v) { return v.GetClockTime(); }, kNow},
      {"interval", [](V& v) { return v.GetInterval(); }, 3725},
      {"cyclic", [](V& v) { return v.IsCyclicMemory(); }, 1},
      {"logged 0", [](V& v) { return v.IsChannelLogged(0); }, 1},
      {"logged 1", [](V& v) { return v.IsChannelLogged(1); }, 0},
      {"logged 7", [](V& v) { return v.IsChannelLogged(7); }, 1},
      {"logged 8", [](V& v) { return v.IsChannelLogged(8); }, 0},
      {"logged 9 is bit 1 of 290", [](V& v) { return v.IsChannelLogged(9); }, 1},
      {"logged 16 is outside", [](V& v) { return v.IsChannelLogged(16); }, 0},
      {"mode 3", [](V& v) { return v.GetChannelLogMode(3); }, 0},
      {"mode 2", [](V& v) { return v.GetChannelLogMode(2); }, 1},
      {"mode 15", [](V& v) { return v.GetChannelLogMode(15); }, 0},
      {"mode 14", [](V& v) { return v.GetChannelLogMode(14); }, 1},
      {"mode -1 is outside", [](V& v) { return v.GetChannelLogMode(-1); }, 0},
      {"configured 15", [](V& v) { return v.IsChannelConfigured(15); }, 1},
      {"configured 16", [](V& v) { return v.IsChannelConfigured(16); }, 0},
  });
  CBlock384View view(area());
  EXPECT_STREQ(view.GetName(), "SIXTEEN CHARS NM");
  EXPECT_EQ(view.GetComment(), "a comment");
  ExpectLoggerId(view, "ABC1", "XYZ");
}

TEST_F(Block384Test, Setters_WriteTheirBytes) {
  using V = CBlock384View;
  // The expected comment is 127 'c' bytes followed by a terminator at offset 195.
  Bytes longComment(128, 'c');
  longComment[127] = 0;
  // Enabling the stop time clears bit 7 and disabling it sets bit 7. Unlike in the 184-byte block,
  // SetCyclicMemory(0) clears only bit 7.
  CheckSetters<V>({
      {"start", [](V& v) { v.SetStartTime(kNow); }, 8, kNowStamp},
      {"stop", [](V& v) { v.SetStopTime(kNow); }, 2, kNowStamp},
      {"stop disabled", [](V& v) { v.SetStopTimeEnabled(0); }, 2, {0x80}},
      {"stop enabled", [](V& v) { v.SetStopTimeEnabled(1); }, 2, {0x7F}, 0xFF},
      {"interval", [](V& v) { v.SetInterval(3725); }, 14, {5, 2, 1}},
      {"cyclic", [](V& v) { v.SetCyclicMemory(1); }, 34, {0x80}},
      {"not cyclic keeps the other bits", [](V& v) { v.SetCyclicMemory(0); }, 34, {0x7F}, 0xFF},
      {"id", [](V& v) { v.SetLoggerId("ABC1", "XYZ"); }, 44, Text("_ABC1XYZ")},
      {"log 2", [](V& v) { v.SetChannelLogged(2, 1); }, 258, {0x04}},
      {"log 9", [](V& v) { v.SetChannelLogged(9, 1); }, 290, {0x02}},
      {"unlog 15", [](V& v) { v.SetChannelLogged(15, 0); }, 290, {0x7F}, 0xFF},
      {"mode 1 clears", [](V& v) { v.SetChannelLogMode(3, 1); }, 259, {0xF7}, 0xFF},
      {"mode 0 sets", [](V& v) { v.SetChannelLogMode(12, 0); }, 291, {0x10}},
      {"name", [](V& v) { v.SetName("0123456789ABCDEFGH"); }, 52, Text("0123456789ABCDEF")},
      {"comment cut at 127", [](V& v) { v.SetComment(std::string(200, 'c')); }, 68, longComment, 0xAA},
      {"channel 16 writes nothing",
       [](V& v) {
         // Neither index is a channel, so no byte may change.
         v.SetChannelLogged(16, 1);
         v.SetChannelLogMode(-1, 0);
       },
       0,
       {}},
  });
}

TEST_F(Block384Test, EdgeCases) {
  CBlock384View view(area());
  Put(290, {0x02});
  EXPECT_EQ(view.IsChannelLogged(9), 1);

  Put(259, {0xFF});
  // Mode 1 clears bit 3 of byte 259 and leaves the other bits set.
  view.SetChannelLogMode(3, 1);
  EXPECT_EQ(area()[259], 0xF7);
  EXPECT_EQ(view.GetChannelLogMode(3), 1);

  Put(257, {8});
  Put(289, {8});
  EXPECT_EQ(view.IsChannelConfigured(15), 1);
  // With byte 289 at 0, channel 15 no longer counts as configured.
  Put(289, {0});
  EXPECT_EQ(view.IsChannelConfigured(15), 0);
}

TEST_F(Block384Test, ValidateStopTime) {
  struct Case {
    const char* name;
    bool enabled;
    std::int64_t stopOffset;  // from the start
    int result;
    bool enabledAfter;
  };
  // An enabled stop time before the start makes ValidateStopTime return 0 and clear the flag. A
  // disabled stop time also returns 0, and one at or after the start returns 1. Whenever the flag
  // does not change, the block must stay byte for byte the same.
  const Case cases[] = {
      {"one second before the start", true, -1, 0, false},
      {"disabled", false, -1, 0, false},
      {"at the start", true, 0, 1, true},
      {"after the start", true, 3600, 1, true},
  };
  for (const Case& c : cases) {
    Fill(0);
    CBlock384View view(area());
    view.SetStartTime(kNow);
    view.SetStopTime(kNow + c.stopOffset);
    // The flag is set after the stop stamp because both use byte 2.
    view.SetStopTimeEnabled(c.enabled);
    const Bytes before = Get(0, 384);
    EXPECT_EQ(view.ValidateStopTime(), c.result) << c.name;
    EXPECT_EQ(view.IsStopTimeEnabled() != 0, c.enabledAfter) << c.name;
    if (c.enabled == c.enabledAfter) {
      EXPECT_EQ(Get(0, 384), before) << c.name;
    }
  }
}

TEST_F(Block384Test, Defaults_MatchTheTable) {
  struct Case {
    const char* name;
    const char* part1;
    const char* part2;
    bool lastKnown;
    Bytes id;
  };
  // A space in a part becomes '_'; with "AB" and "" the id falls back to "_0000000".
  const Case cases[] = {
      {"with id", "ABC1", "XYZ", false, Text("_ABC1XYZ")},
      {"without id", nullptr, nullptr, false, Text("_0000000")},
      {"last known", "AB 1", "XYZ", true, Text("_AB_1XYZ")},
      {"last known short parts", "AB", "", true, Text("_0000000")},
  };
  for (const Case& c : cases) {
    Fill(0xAA);
    CBlock384View view(area());
    // Expected defaults: the id at 44, cyclic memory on, a 15-minute interval, the clock at
    // kNowStamp, start and stop at kDayEndStamp with bit 7 set so the stop time is disabled, and
    // eight spaces at 200.
    Golden g(384);
    g.Put(44, c.id);
    g.Put(34, {0x80});
    g.Put(14, {0, 15, 0});
    g.Put(38, kNowStamp);
    g.Put(8, kDayEndStamp);
    g.Put(2, kDayEndStamp);
    g.bytes[2] |= 0x80;
    g.Put(200, Text("        "));
    if (c.lastKnown) {
      view.SetLastKnownDefaults(c.part1, c.part2);
    } else {
      view.SetDefaults(c.part1, c.part2);
      // Only SetDefaults writes 8 into the four group count bytes.
      for (int count : {257, 289, 321, 353}) g.Put(count, {8});
    }
    ExpectBlock(0, g, c.name);
    // Byte 384 lies past the block and must keep its fill.
    EXPECT_EQ(area()[384], 0xAA) << c.name;
  }
}

TEST_F(Block384Test, DownloadTiming_StopOrCountersByByte197) {
  PlaceBlock();
  CBlock384View view(area());
  DownloadTiming timing;
  view.GetDownloadTiming(timing);
  // The interval fills slot 9 of the timing table.
  EXPECT_EQ(Bytes(timing.intervals[9], timing.intervals[9] + 3), (Bytes{5, 2, 1}));
  EXPECT_EQ(timing.start, TimeStamp::FromBytes(area() + 8));
  ASSERT_TRUE(timing.stop && timing.clock);
  EXPECT_EQ(*timing.stop, TimeStamp::FromBytes(area() + 2));
  EXPECT_EQ(*timing.clock, TimeStamp::FromBytes(area() + 38));
  EXPECT_TRUE(timing.wrapped && timing.clockValid);
  EXPECT_EQ(timing.counterA, 0);

  // Clearing bit 7 of byte 197 drops the stop time and brings in the counters, while clearing bit
  // 1 of byte 196 and bit 7 of byte 34 turns clockValid and wrapped off.
  Put(197, {0x7F});
  Put(196, {0xFD});
  Put(34, {0x7F});
  view.GetDownloadTiming(timing);
  EXPECT_FALSE(timing.stop.has_value());
  ASSERT_TRUE(timing.clock.has_value());
  EXPECT_EQ(timing.counterA, 3);  // bit 15 of the word is not part of it
  EXPECT_EQ(timing.counterB, 100);
  EXPECT_EQ(timing.counterC, 900);
  EXPECT_EQ(timing.counterD, 7);
  EXPECT_FALSE(timing.wrapped || timing.clockValid);
}

}  // namespace
