/*
 * Exercises CBlock426View, the one-set, two-channel view over the first 426 bytes of the same
 * parameter layout. Tests lay bytes with Put and build a view over area(). They check getters
 * against the placed bytes and setters against the bytes they leave, using CheckGetters,
 * CheckSetters and Golden images. Further cases pin down rounding and clamping of the calibration
 * words, how the two channels share the min/max word, and how a new calibration kind rewrites the
 * sensor nibble.
 */
#include "params/model/block426_view.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "view_test_support.h"

namespace {

using namespace view_test;

class Block426Test : public ViewTest {
 protected:
  void PlaceBlock() {
    // Byte 0 carries the state bit, and 0x85 at byte 2 is 5 seconds with bit 7 marking the stop
    // disabled.
    Put(0, {0x01});
    Put(2, {0x85, 10, 8, 13, 12, 26});  // stop, disabled
    Put(8, {0, 0, 6, 13, 12, 26});
    Put(20, {5, 2, 1});
    Put(28, {0x80});
    Put(30, {0x90, 0x08});  // flag and code 16; code 8
    Put(38, Text("_abc1xyz"));
    Put(46, kNowStamp);
    // A 7 at byte 54 makes IsVariantSeven true.
    Put(54, {7});
    Put(56, {0x81, 0, 0x02});  // channel 0 enabled mode bits 1; channel 1 bits 2
    Put(75, {0x5A});
    Put(104, Le16(26));
    Put(106, Le16(1500));
    Put(112, Le16(0xFFFE));  // -2
    Put(114, Le16(250));
    Put(120, Text("SIXTEEN CHARS NM"));
    // Min/max windows take three bytes per channel from 194, and GetMinMaxWindow returns them
    // rotated, so 11, 12, 10 read back as 10, 11, 12.
    Put(194, {11, 12, 10, 21, 22, 20});
    Put(270, {0x02});
    Put(282, {0x13, 0x07});  // sensor kinds 3 and 7
    // Firmware digits 0110 make IsFirmwareAtLeast110 true.
    Put(286, {0, 1, 1, 0});
    Put(298, Text("a comment"));
    Put(394, Le32(static_cast<std::uint32_t>(-5)));
    Put(398, Le32(123456));
    // The min/max word holds channel 0's code within bits 0x083C and channel 1's within 0x1780;
    // this value reads as 3 for channel 0 and 4 for channel 1.
    Put(410, Le16(0x0004 | 0x0038 | 0x1000));
  }
};

TEST_F(Block426Test, Getters_ReadTheTablesBytes) {
  PlaceBlock();
  using V = CBlock426View;
  // Only channels 0 and 1 exist here, so channel 2 reads as 0.
  CheckGetters<V>({
      {"state bit", [](V& v) { return v.GetStateBit(); }, 1},
      {"stop", [](V& v) { return v.GetStopTime(); }, kDayStart + 8 * 3600 + 10 * 60 + 5},
      {"stop disabled", [](V& v) { return v.IsStopTimeEnabled(); }, 0},
      {"start", [](V& v) { return v.GetStartTime(); }, kDayStart + 6 * 3600},
      {"interval", [](V& v) { return v.GetInterval(); }, 3725},
      {"cyclic", [](V& v) { return v.IsCyclicMemory(); }, 1},
      {"log flag 0", [](V& v) { return v.GetChannelLogFlag(0); }, 128},
      {"log flag 1", [](V& v) { return v.GetChannelLogFlag(1); }, 0},
      {"log code 0", [](V& v) { return v.GetChannelLogCode(0); }, 16},
      {"log code 1", [](V& v) { return v.GetChannelLogCode(1); }, 8},
      {"variant seven", [](V& v) { return v.IsVariantSeven(); }, 1},
      {"enabled 0", [](V& v) { return v.IsChannelEnabled(0); }, 1},
      {"enabled 1", [](V& v) { return v.IsChannelEnabled(1); }, 0},
      {"record mode of bits 1", [](V& v) { return v.GetChannelRecordMode(0); }, 0},
      {"record mode of bits 10", [](V& v) { return v.GetChannelRecordMode(1); }, 1},
      {"option byte", [](V& v) { return v.GetOptionByte75(); }, 0x5A},
      {"sensor 0", [](V& v) { return v.HasChannelSensor(0); }, 1},
      {"sensor kind 7 is none here", [](V& v) { return v.HasChannelSensor(1); }, 0},
      {"firmware 0110", [](V& v) { return v.IsFirmwareAtLeast110(); }, 1},
      {"min/max 0", [](V& v) { return v.GetMinMaxMode(0); }, 3},
      {"min/max 1", [](V& v) { return v.GetMinMaxMode(1); }, 4},
      {"channel 2 is outside", [](V& v) { return v.IsChannelEnabled(2); }, 0},
  });
  CBlock426View view(area());
  EXPECT_STREQ(view.GetName(), "SIXTEEN CHARS NM");
  EXPECT_EQ(view.GetComment(), "a comment");
  ExpectLoggerId(view, "ABC1", "XYZ");

  std::int32_t value = 0;
  std::uint8_t unit = 9, flag = 9;
  // Channel 0's reading -5 comes from byte 394 with unit and flag 0, and null unit and flag
  // pointers are accepted.
  view.GetMeterReading(0, &value, &unit, &flag);
  EXPECT_EQ(value, -5);
  EXPECT_EQ(unit, 0);
  EXPECT_EQ(flag, 0);
  view.GetMeterReading(1, &value, nullptr, nullptr);
  EXPECT_EQ(value, 123456);

  std::uint8_t a = 0, b = 0, c = 0;
  view.GetMinMaxWindow(0, &a, &b, &c);
  EXPECT_EQ((Bytes{a, b, c}), (Bytes{10, 11, 12}));
  view.GetMinMaxWindow(1, &a, &b, &c);
  EXPECT_EQ((Bytes{a, b, c}), (Bytes{20, 21, 22}));

  double scale = 0, offset = 0;
  // Kind 1 reads tenths (26 and -2 give 2.6 and -0.2) and kind 2 reads thousandths (1500 and 250
  // give 1.5 and 0.25).
  view.GetCalibrationForKind(0, 1, &scale, &offset);
  EXPECT_DOUBLE_EQ(scale, 2.6);
  EXPECT_DOUBLE_EQ(offset, -0.2);
  view.GetCalibrationForKind(1, 2, &scale, &offset);
  EXPECT_DOUBLE_EQ(scale, 1.5);
  EXPECT_DOUBLE_EQ(offset, 0.25);
}

TEST_F(Block426Test, Setters_WriteTheirBytes) {
  using V = CBlock426View;
  // SetStopTime keeps a disabled bit already set and puts the seconds in the low bits, while
  // SetStopTimeEnabled(1) and SetCyclicMemory(0) clear bit 7. SetChannelLogFlag with 1 clears the
  // flag but keeps the code, and SetMinMaxWindow stores its last two values first. Sensor kind 4
  // leaves the nibble 0 here while kind 7 is written.
  CheckSetters<V>({
      {"start", [](V& v) { v.SetStartTime(kNow); }, 8, kNowStamp},
      {"stop keeps a set flag",
       [](V& v) { v.SetStopTime(kNow); },
       2,
       {0x80 | 30, 20, 19, 13, 12, 26, 0x80},
       0x80},
      {"stop enabled", [](V& v) { v.SetStopTimeEnabled(1); }, 2, {0x7F}, 0xFF},
      {"interval", [](V& v) { v.SetInterval(3725); }, 20, {5, 2, 1}},
      {"cyclic off", [](V& v) { v.SetCyclicMemory(0); }, 28, {0x7F}, 0xFF},
      {"log flag", [](V& v) { v.SetChannelLogFlag(1, 128); }, 31, {0x80}},
      {"log flag keeps the code", [](V& v) { v.SetChannelLogFlag(0, 1); }, 30, {0x7F}, 0xFF},
      {"log code 3 stores 0", [](V& v) { v.SetChannelLogCode(0, 3); }, 30, {0xE0}, 0xFF},
      {"log code 16", [](V& v) { v.SetChannelLogCode(1, 16); }, 31, {0x10}},
      {"id", [](V& v) { v.SetLoggerId("ABC1", "XYZ"); }, 38, Text("_ABC1XYZ")},
      {"enable 1", [](V& v) { v.SetChannelEnabled(1, 1); }, 58, {0x80}},
      {"option byte", [](V& v) { v.SetOptionByte75(0x33); }, 75, {0x33}},
      {"sensor kind 7", [](V& v) { v.SetChannelSensorKind(1, 7); }, 283, {0xF7}, 0xFF},
      {"sensor kind 4 leaves 0", [](V& v) { v.SetChannelSensorKind(0, 4); }, 282, {0xF0}, 0xFF},
      {"meter reading", [](V& v) { v.SetMeterReading(1, -2, 7); }, 398, Le32(0xFFFFFFFE)},
      {"name",
       [](V& v) { v.SetName("NAME"); },
       120,
       {'N', 'A', 'M', 'E', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       0xAA},
      {"comment cut at 95", [](V& v) { v.SetComment(std::string(200, 'c')); }, 298,
       [] {
         Bytes b(96, 'c');
         b[95] = 0;
         return b;
       }(),
       0xAA},
      {"window 1", [](V& v) { v.SetMinMaxWindow(1, 1, 2, 3); }, 197, {2, 3, 1}},
      {"window 0", [](V& v) { v.SetMinMaxWindow(0, 1, 2, 3); }, 194, {2, 3, 1}},
      {"calibration kind 1",
       [](V& v) { v.SetCalibrationForKind(0, 1, 2.56, -0.26); },
       104,
       {26, 0, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF}},
      {"calibration kind 2",
       [](V& v) { v.SetCalibrationForKind(1, 2, 1.5, 0.25); },
       106,
       {0xDC, 0x05, 0, 0, 0, 0, 0, 0, 250, 0}},
      {"channel 2 writes nothing",
       [](V& v) {
         v.SetChannelEnabled(2, 1);
         v.SetChannelLogCode(2, 1);
         v.SetChannelSensorKind(2, 1);
         v.SetMeterReading(-1, 5, 0);
         v.SetCalibrationForKind(2, 1, 1, 1);
         v.SetMinMaxMode(2, 7);
         v.SetMinMaxWindow(2, 1, 1, 1);
       },
       0,
       {}},
  });
}

TEST_F(Block426Test, EdgeCases) {
  CBlock426View view(area());
  Put(30, {0x80});
  // Code 3 keeps the flag 0x80 and leaves the code bits 0, and code 16 then adds 0x10.
  view.SetChannelLogCode(0, 3);
  EXPECT_EQ(area()[30], 0x80);
  view.SetChannelLogCode(0, 16);
  EXPECT_EQ(area()[30], 0x90);

  Put(56, {0x02});
  // Low bits 2 give record mode 1.
  EXPECT_EQ(view.GetChannelRecordMode(0), 1);

  view.SetCalibrationForKind(0, 1, 2.56, -0.26);
  EXPECT_EQ(Word(104), 26);
  EXPECT_EQ(Word(112), 0xFFFE);
  // Kind 2 with scale 0.0001 comes to 0 in thousandths and is stored as 1.
  view.SetCalibrationForKind(0, 2, 0.0001, 0);
  EXPECT_EQ(Word(104), 1);
  Put(112, Le16(0xFFFE));
  double offset = 0;
  // A null scale pointer is accepted, and the offset still reads as tenths.
  view.GetCalibrationForKind(0, 1, nullptr, &offset);
  EXPECT_DOUBLE_EQ(offset, -0.2);

  // Digits 0109 fall below 0110.
  Put(286, {0, 1, 0, 9});
  EXPECT_EQ(view.IsFirmwareAtLeast110(), 0);
  Put(286, {0, 1, 1, 0});
  EXPECT_EQ(view.IsFirmwareAtLeast110(), 1);

  Put(282, {0x07});
  // Sensor kind 7 is no sensor in this view.
  EXPECT_EQ(view.HasChannelSensor(0), 0);
}

// Every double gives a defined word: halves and the ends of the range.
TEST_F(Block426Test, CalibrationWords_DefinedForEveryDouble) {
  struct Case {
    const char* name;
    double scale;
    double offset;
    unsigned scaleWord;
    unsigned offsetWord;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Scale words saturate at 0xFFFF and offset words at 0x7FFF or 0x8000, a negative or NaN scale
  // stores 1 and a NaN offset 0, and offsets truncate toward zero (-2.6 to -2).
  const Case cases[] = {
      {"plain", 1.0, 0.0, 10, 0},
      {"negative offset truncates toward zero", 1.0, -0.26, 10, 0xFFFE},
      {"large scale stops at the top", 1e9, 1e9, 0xFFFF, 0x7FFF},
      {"negative scale stops at 0, stored as 1", -5.0, -1e9, 1, 0x8000},
      {"infinities", inf, -inf, 0xFFFF, 0x8000},
      {"not a number", nan, nan, 1, 0},
  };
  for (const Case& c : cases) {
    Fill(0);
    CBlock426View view(area());
    view.SetCalibrationForKind(1, 1, c.scale, c.offset);
    EXPECT_EQ(Word(106), c.scaleWord) << c.name;
    EXPECT_EQ(Word(114), c.offsetWord) << c.name;
  }
}

TEST_F(Block426Test, MinMaxMode_EachChannelKeepsTheOthersBits) {
  struct Case {
    const char* name;
    unsigned before;
    int channel;
    int code;
    unsigned after;
  };
  // Writing a channel keeps only the other channel's bits (0x1780 for channel 1, 0x083C for
  // channel 0), clears the rest and then sets its code; code 8 leaves the cleared word, and
  // channel 2 changes nothing.
  const Case cases[] = {
      {"channel 0 code 7 over all bits", 0xFFFF, 0, 7, 0x1780 | 0x0004 | 0x0038 | 0x0800},
      {"channel 0 code 0", 0xFFFF, 0, 0, 0x1780},
      {"channel 0 code 8 leaves the cleared word", 0xFFFF, 0, 8, 0x1780},
      {"channel 1 code 5", 0xFFFF, 1, 5, 0x083C | 0x0080 | 0x1000},
      {"channel 1 code 2 over nothing", 0x0000, 1, 2, 0x0700},
      {"channel 2 changes nothing", 0xFFFF, 2, 7, 0xFFFF},
  };
  for (const Case& c : cases) {
    Put(410, Le16(c.before));
    CBlock426View view(area());
    view.SetMinMaxMode(c.channel, c.code);
    EXPECT_EQ(Word(410), c.after) << c.name;
    if (c.channel < 2 && c.code < 8) {
      EXPECT_EQ(view.GetMinMaxMode(c.channel), c.code) << c.name;
    }
  }
  // Bit 1 of the code needs all three bits.
  Put(410, Le16(0x0018));
  EXPECT_EQ(CBlock426View(area()).GetMinMaxMode(0), 0);
}

TEST_F(Block426Test, Defaults_MatchTheTable) {
  for (bool withId : {true, false}) {
    Fill(0xAA);
    CBlock426View view(area());
    // Defaults cover 426 bytes and leave byte 426 as 0xAA.
    view.SetDefaults(withId ? "ABC1" : nullptr, withId ? "XYZ" : nullptr);
    Golden g(426);
    g.Put(38, withId ? Text("_ABC1XYZ") : Text("_0000000"));
    g.Put(28, {0x80});
    g.Put(20, {0, 15, 0});
    g.Put(72, {1, 0, 1, 0});
    for (int i = 0; i < 2; ++i) {
      g.Put(282 + i, {1});
      g.Put(56 + 2 * i, {3});
      g.Put(104 + 2 * i, Le16(10));
    }
    g.Put(46, kNowStamp);
    g.Put(8, kDayEndStamp);
    g.Put(2, kDayEndStamp);
    g.bytes[2] |= 0x80;
    g.Put(274, Text("        "));
    ExpectBlock(0, g, withId ? "with id" : "without id");
    EXPECT_EQ(area()[426], 0xAA);
  }
}

TEST_F(Block426Test, DownloadTiming_FromTheFamilyFields) {
  PlaceBlock();
  DownloadTiming timing;
  CBlock426View(area()).GetDownloadTiming(timing);
  // The single interval lands in intervals[1], and clockValid follows bit 1 of byte 270 (0x02
  // true, 0xFD false).
  EXPECT_EQ(Bytes(timing.intervals[1], timing.intervals[1] + 3), (Bytes{5, 2, 1}));
  EXPECT_EQ(timing.start, TimeStamp::FromBytes(area() + 8));
  ASSERT_TRUE(timing.stop && timing.clock);
  EXPECT_EQ(*timing.stop, TimeStamp::FromBytes(area() + 2));
  EXPECT_EQ(*timing.clock, TimeStamp::FromBytes(area() + 46));
  EXPECT_TRUE(timing.wrapped && timing.clockValid);
  Put(270, {0xFD});
  CBlock426View(area()).GetDownloadTiming(timing);
  EXPECT_FALSE(timing.clockValid);
}

// The calibration kind is the channel's input class (sensor nibble 1: pulse
// input, class 1; nibble 6: class 0); a new kind changes the sensor kind.
TEST_F(Block426Test, ChannelCalibration_KindIsTheInputClass) {
  struct GetCase {
    const char* name;
    std::uint8_t sensor;
    int kind;
    int result;
    double scale;
    double offset;
  };
  // GetChannelCalibration returns 0 for a pulse input (nibble 1, kind 1, tenths) and -1 for
  // nibbles 6 and 2 (kind 0, thousandths).
  const GetCase gets[] = {
      {"pulse input, tenths", 0x31, 1, 0, 2.6, -0.2},
      {"sensor 6, thousandths", 0x36, 0, -1, 0.026, -0.002},
      {"sensor 2, thousandths", 0x02, 0, -1, 0.026, -0.002},
  };
  for (const GetCase& c : gets) {
    Fill(0);
    Put(104, Le16(26));
    Put(112, Le16(0xFFFE));
    Put(282, {c.sensor});
    int kind = -5;
    double scale = 0, offset = 0;
    EXPECT_EQ(CBlock426View(area()).GetChannelCalibration(0, &kind, &scale, &offset), c.result) << c.name;
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_DOUBLE_EQ(scale, c.scale) << c.name;
    EXPECT_DOUBLE_EQ(offset, c.offset) << c.name;
  }

  struct SetCase {
    const char* name;
    std::uint8_t sensor;
    int kind;
    double scale;
    double offset;
    std::uint8_t sensorAfter;
    unsigned scaleWord;
    unsigned offsetWord;
  };
  // Kind 2 on a pulse input writes nibble 6, kind 1 on nibble 6 writes nibble 1 and tenths 15 and
  // 5, and the same kind keeps the sensor byte.
  const SetCase sets[] = {
      {"same kind 1 keeps the sensor", 0x31, 1, 2.56, -0.26, 0x31, 26, 0xFFFE},
      {"kind 2 on a pulse input becomes sensor 6", 0x31, 2, 0.0001, 0, 0x36, 1, 0},
      {"kind 1 on sensor 6 becomes sensor 1", 0x36, 1, 1.5, 0.5, 0x31, 15, 5},
      {"same kind 0 keeps sensor 2", 0x02, 0, 1.5, 0.25, 0x02, 1500, 250},
  };
  for (const SetCase& c : sets) {
    Fill(0);
    Put(282, {c.sensor});
    CBlock426View view(area());
    view.SetChannelCalibration(0, c.kind, c.scale, c.offset);
    EXPECT_EQ(area()[282], c.sensorAfter) << c.name;
    EXPECT_EQ(Word(104), c.scaleWord) << c.name;
    EXPECT_EQ(Word(112), c.offsetWord) << c.name;
  }

  Fill(0x5A);
  // Channel 2 leaves every byte of the 0x5A fill.
  CBlock426View(area()).SetChannelCalibration(2, 1, 2.0, 1.0);
  EXPECT_TRUE(OnlyChanged(0, 0, 0x5A));
}

}  // namespace
