/*
 * Exercises CBlock426ExtView, which reads and writes a parameter area with two record sets, four
 * channels and a totaliser extension starting at byte 426. Each test lays bytes into the fixture's
 * area() with Put and builds a view over that buffer. It then checks getters against the placed
 * bytes, or setters against the bytes they leave, through the table helpers CheckGetters and
 * CheckSetters or a Golden image. Byte 426 acts as the extension's flag: it switches totals on and
 * off and moves calibration reads from the 16-bit words at 104 and 112 to the floats at 503 and
 * 519. The view reads area() on each call, so tests change bytes after building a view and see the
 * new values.
 */
#include "params/model/block426_ext_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "view_test_support.h"

namespace {

using namespace view_test;

class Block426ExtTest : public ViewTest {
 protected:
  // Set 0 and set 1 get different starts, intervals, cyclic flags and logging bytes, so every
  // two-set getter shows that it reads its own set; the remaining bytes feed the channel, meter
  // and extension getters.
  void PlaceBlock() {
    // A stamp's first byte holds the seconds in its low bits and the disabled flag in bit 7,
    // followed by minutes, hours and three date bytes, so 0x05, 10, 8 reads back as 08:10:05 with
    // the stop enabled.
    Put(2, {0x05, 10, 8, 13, 12, 26});  // stop, enabled
    Put(8, {0, 0, 6, 13, 12, 26});      // start of set 0
    Put(14, {0, 30, 7, 13, 12, 26});    // start of set 1
    // Intervals are seconds, minutes, hours: {5, 2, 1} gives 1*3600 + 2*60 + 5 = 3725 for set 0,
    // and {0, 30, 0} at 24 gives 1800 for set 1.
    Put(20, {5, 2, 1});
    Put(24, {0, 30, 0});
    // Byte 28 is set 0's cyclic flag and byte 29 set 1's; 0x80 reads as cyclic.
    Put(28, {0x80, 0x00});
    // One logging byte per channel, set 0 at 30-33 and set 1 at 34-37: bit 7 is the log flag, read
    // as 128, and the low bits are the code, so 0x84 gives flag 128 and code 4.
    Put(30, {0x84, 0, 0, 0x02});  // set 0 logging bytes
    Put(34, {0, 0x81, 0, 0});     // set 1 logging bytes
    Put(38, Text("_abc1xyz"));
    Put(46, kNowStamp);
    Put(54, {0x10});
    // Channel i owns byte 56 + 2*i: bit 7 enables it in set 0, bit 6 in set 1, 0x20 marks
    // averaging and 0x10 discarding, and the low two bits give the record mode (1 reads as 0, 2 or
    // 3 as 1, 0 as 2).
    Put(56, {0x81, 0, 0x42, 0, 0x23, 0, 0x10, 0});  // channel bytes 0-3
    // Calibration words sit at 104 + 2*i for the scale and 112 + 2*i for the offset, so channel 0
    // holds scale 26 and offset 0xFFFE, which is -2.
    Put(104, Le16(26));
    Put(112, Le16(0xFFFE));
    Put(120, Text("SIXTEEN CHARS NM"));
    Put(160, Le16(2));
    Put(162, Le16(9));
    Put(164, Le16(1));
    Put(204, Le16(5));
    Put(270, {0x08});
    // The low nibble of 282 + i is channel i's sensor kind; kinds 1 and 7 count as a sensor here
    // while 4 does not, and channel 2's 0x25 reads as kind 5.
    Put(282, {0x01, 0x07, 0x25, 0x04});
    // Bytes 286-289 are the firmware digits that GetCommsCapability weighs together with byte 55.
    Put(286, {0, 2, 3, 4});
    Put(298, Text("a comment"));
    // Meter readings are 32-bit values at 394 + 4*i, so channel 3's -7 sits at 406 and its unit at
    // 412 + 3.
    Put(394, Le32(1000));
    Put(406, Le32(static_cast<std::uint32_t>(-7)));
    Put(412, {3, 4, 5, 6});
    // Extension at 426.
    Put(426, {0x01});
    // Each channel's totaliser entry takes 19 bytes from 427 + 19*i: a float base at +0, a 64-bit
    // count at +8, a decimals byte at +16 and a unit at +18.
    Put(427, F32(10.5f));   // entry 0: base
    Put(435, I64(123456));  // count
    // The decimals byte stores 252 plus the decimals, so 254 reads as 2 and 252 as 0.
    Put(443, {254});        // decimals 2
    Put(445, {0});          // unit 0 reads 153
    Put(446, F32(0.0f));    // entry 1
    Put(454, I64(-5));
    Put(462, {252});  // decimals 0
    Put(464, {7});
    // Float scales sit at 503 + 4*i and float offsets at 519 + 4*i.
    Put(503, F32(1.0f));  // float scales of channels 0, 1
    Put(507, F32(1.0f));
    Put(519, F32(-0.5f));  // float offset of channel 0
  }
};

TEST_F(Block426ExtTest, Getters_ReadTheTablesBytes) {
  PlaceBlock();
  using V = CBlock426ExtView;
  // Set 2 and channel 4 lie outside the tables, and their getters read as 0.
  CheckGetters<V>({
      {"stop", [](V& v) { return v.GetStopTime(); }, kDayStart + 8 * 3600 + 10 * 60 + 5},
      {"stop enabled", [](V& v) { return v.IsStopTimeEnabled(); }, 1},
      {"clock", [](V& v) { return v.GetClockTime(); }, kNow},
      {"start 0", [](V& v) { return v.GetStartTime(0); }, kDayStart + 6 * 3600},
      {"start 1", [](V& v) { return v.GetStartTime(1); }, kDayStart + 7 * 3600 + 30 * 60},
      {"start of set 2 is outside", [](V& v) { return v.GetStartTime(2); }, 0},
      {"interval 0", [](V& v) { return v.GetInterval(0); }, 3725},
      {"interval 1", [](V& v) { return v.GetInterval(1); }, 1800},
      {"cyclic 0", [](V& v) { return v.IsCyclicMemory(0); }, 1},
      {"cyclic 1", [](V& v) { return v.IsCyclicMemory(1); }, 0},
      {"enabled 0 in set 0", [](V& v) { return v.IsChannelEnabled(0, 0); }, 1},
      {"enabled 0 in set 1", [](V& v) { return v.IsChannelEnabled(1, 0); }, 0},
      {"enabled 1 in set 1", [](V& v) { return v.IsChannelEnabled(1, 1); }, 1},
      {"enabled 4 is outside", [](V& v) { return v.IsChannelEnabled(0, 4); }, 0},
      {"log flag 0 set 0", [](V& v) { return v.GetChannelLogFlag(0, 0); }, 128},
      {"log code 0 set 0", [](V& v) { return v.GetChannelLogCode(0, 0); }, 4},
      {"log code 3 set 0", [](V& v) { return v.GetChannelLogCode(0, 3); }, 2},
      {"log flag 1 set 1", [](V& v) { return v.GetChannelLogFlag(1, 1); }, 128},
      {"log code 1 set 1", [](V& v) { return v.GetChannelLogCode(1, 1); }, 1},
      {"averaged 2", [](V& v) { return v.IsChannelAveraged(2); }, 1},
      {"averaged 0", [](V& v) { return v.IsChannelAveraged(0); }, 0},
      {"discarded 3", [](V& v) { return v.IsChannelDiscarded(3); }, 1},
      {"record mode 0", [](V& v) { return v.GetChannelRecordMode(0); }, 0},
      {"record mode 1", [](V& v) { return v.GetChannelRecordMode(1); }, 1},
      {"record mode 2", [](V& v) { return v.GetChannelRecordMode(2); }, 1},
      {"record mode 3", [](V& v) { return v.GetChannelRecordMode(3); }, 2},
      {"sensor kind 2", [](V& v) { return v.GetChannelSensorKind(2); }, 5},
      {"sensor 1 of kind 7", [](V& v) { return v.HasChannelSensor(1); }, 1},
      {"sensor 3 of kind 4", [](V& v) { return v.HasChannelSensor(3); }, 0},
      {"sensor 4 is outside", [](V& v) { return v.HasChannelSensor(4); }, 0},
      {"totalisers", [](V& v) { return v.HasTotalisers(); }, 1},
      {"comms capability of 12 at 0234", [](V& v) { return v.GetCommsCapability(12); }, 0},
  });
  CBlock426ExtView view(area());
  EXPECT_STREQ(view.GetName(), "SIXTEEN CHARS NM");
  EXPECT_EQ(view.GetComment(12), "a comment");
  // Extension() points straight into the area at offset 426.
  EXPECT_EQ(view.Extension(), area() + 426);
  ExpectLoggerId(view, "ABC1", "XYZ");

  std::int32_t value = 0;
  std::uint8_t flag = 9, unit = 9;
  // With 0x10 in byte 54, channel 3's reading comes back as -7 with flag 1 and unit 6 from byte
  // 415.
  view.GetMeterReading(12, 3, &value, &flag, &unit);
  EXPECT_EQ(value, -7);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(unit, 6);

  float scale = 0, offset = 0;
  view.GetChannelFloatCalibration(0, &scale, &offset);
  EXPECT_FLOAT_EQ(scale, 1.0f);
  EXPECT_FLOAT_EQ(offset, -0.5f);
}

TEST_F(Block426ExtTest, ChannelTotal) {
  PlaceBlock();
  CBlock426ExtView view(area());
  std::uint8_t unit = 0;
  double total = 0;
  int decimals = 0;
  // The total is base + scale * count / 10^decimals: 10.5 + 123456 / 100 = 1245.06, and the stored
  // unit 0 comes back as 153.
  EXPECT_EQ(view.GetChannelTotal(12, 0, &unit, &total, &decimals), 1);
  EXPECT_NEAR(total, 1245.06, 1e-9);
  EXPECT_EQ(decimals, 2);
  EXPECT_EQ(unit, 153);  // 0 is reported as 153

  // A negative count wraps into the range below 1e15, so base 0 with count -5 gives 1e15 - 5, and
  // a count of 1e15 + 5 gives 5.
  EXPECT_EQ(view.GetChannelTotal(12, 1, &unit, &total, &decimals), 1);
  EXPECT_DOUBLE_EQ(total, 1e15 - 5);
  EXPECT_EQ(unit, 7);

  // Above 1e15 the total wraps down.
  Put(454, I64(1000000000000005LL));
  view.GetChannelTotal(12, 1, &unit, &total, &decimals);
  EXPECT_DOUBLE_EQ(total, 5);

  // A type without meters takes scale 1.
  Put(503, F32(2.0f));
  // With scale 2.0 only the count part doubles: 10.5 + 2 * 1234.56 = 2479.62, while type 56
  // ignores the float and stays at 1245.06.
  view.GetChannelTotal(12, 0, &unit, &total, &decimals);
  EXPECT_NEAR(total, 2479.62, 1e-6);
  view.GetChannelTotal(56, 0, &unit, &total, &decimals);
  EXPECT_NEAR(total, 1245.06, 1e-9);

  // Clearing the extension flag makes the call return 0 and report unit 255; channel 4 returns 0
  // even with the flag set.
  Put(426, {0x00});
  EXPECT_EQ(view.GetChannelTotal(12, 0, &unit, &total, &decimals), 0);
  EXPECT_EQ(unit, 255);
  Put(426, {0x01});
  EXPECT_EQ(view.GetChannelTotal(12, 4, &unit, &total, &decimals), 0);
}

// The optional last value in each entry is the byte the area starts filled with, which is how
// clears such as 0xFF to 0x7F are checked; an entry with offset 0 and no bytes expects the area
// unchanged.
TEST_F(Block426ExtTest, Setters_WriteTheirBytes) {
  using V = CBlock426ExtView;
  static const std::uint8_t codes[4] = {9, 8, 7, 6};
  // Log codes land in the low five bits, but values such as 5 store 0 there and keep bits 5-7;
  // sensor kind 7 likewise leaves the nibble 0 while kind 6 is written.
  CheckSetters<V>({
      {"start 1", [](V& v) { v.SetStartTime(1, kNow); }, 14, kNowStamp},
      {"start 0", [](V& v) { v.SetStartTime(0, kNow); }, 8, kNowStamp},
      {"interval 1", [](V& v) { v.SetInterval(3725, 1); }, 24, {5, 2, 1}},
      {"cyclic 1", [](V& v) { v.SetCyclicMemory(1, 1); }, 29, {0x80}},
      {"enable 2 in set 1", [](V& v) { v.SetChannelEnabled(1, 2, 1); }, 60, {0x40}},
      {"disable 2 in set 0", [](V& v) { v.SetChannelEnabled(0, 2, 0); }, 60, {0x7F}, 0xFF},
      {"log flag 3 set 1", [](V& v) { v.SetChannelLogFlag(1, 3, 128); }, 37, {0x80}},
      {"log code 3 set 1 of 5", [](V& v) { v.SetChannelLogCode(1, 3, 5); }, 37, {0xE0}, 0xFF},
      {"log code 2 set 0", [](V& v) { v.SetChannelLogCode(0, 2, 8); }, 32, {0x08}},
      {"averaged", [](V& v) { v.SetChannelAveraged(3, 1); }, 62, {0x20}},
      {"discarded 1", [](V& v) { v.SetChannelDiscarded(1, 1); }, 58, {0x10}},
      {"discarded 2 clears", [](V& v) { v.SetChannelDiscarded(1, 2); }, 58, {0xEF}, 0xFF},
      {"record mode 0", [](V& v) { v.SetChannelRecordMode(0, 0); }, 56, {0x01}},
      {"record mode 1", [](V& v) { v.SetChannelRecordMode(3, 1); }, 62, {0x03}},
      {"record mode 5", [](V& v) { v.SetChannelRecordMode(3, 5); }, 62, {0xFC}, 0xFF},
      {"sensor kind 7 leaves 0", [](V& v) { v.SetChannelSensorKind(3, 7); }, 285, {0xF0}, 0xFF},
      {"sensor kind 6", [](V& v) { v.SetChannelSensorKind(3, 6); }, 285, {0x06}},
      {"short comment type", [](V& v) { v.SetComment(12, std::string(200, 'c')); }, 298,
       [] {
         // For type 12 a 200-character comment is cut to 95 characters plus a terminating zero, 96
         // bytes from 298.
         Bytes b(96, 'c');
         b[95] = 0;
         return b;
       }(),
       0xAA},
      {"long comment type", [](V& v) { v.SetComment(60, std::string(127, 'c')); }, 298,
       [] {
         // Type 60 takes 127 characters plus the zero, filling 298 through 425 right up to the
         // extension.
         Bytes b(128, 'c');
         b[127] = 0;
         return b;
       }(),
       0xAA},
      {"meter reading and unit", [](V& v) { v.SetMeterReading(84, 1, -2, 5); }, 398,
       [] {
         // Type 84 writes channel 1's 32-bit reading at 398 and its unit 5 at 412 + 1 = 413, with
         // zeros expected in the eleven bytes between.
         Bytes b = Le32(0xFFFFFFFE);
         b.resize(15, 0);
         b.push_back(5);
         return b;
       }()},
      {"meter reading of type 11 writes nothing", [](V& v) { v.SetMeterReading(11, 1, -2, 5); }, 0, {}},
      {"meter units with the flag", [](V& v) { v.SetMeterUnitCodes(12, codes); }, 412, {9, 8, 7, 6}, 0x10},
      {"totaliser", [](V& v) { v.SetChannelTotaliser(1, 99, 10.5f, 3); }, 446,
       [] {
         // Bytes 4-7 and 17 belong to the extended read and stay.
         Bytes b = F32(10.5f);
         // The base float is written, the count at bytes 8-15 is zeroed, decimals 3 become 255 and
         // unit 99 goes to byte 18, while the 0xAA fill survives in bytes 4-7 and 17.
         b.resize(19, 0);
         for (int i : {4, 5, 6, 7, 17}) b[static_cast<std::size_t>(i)] = 0xAA;
         b[16] = 255;
         b[18] = 99;
         return b;
       }(),
       0xAA},
      {"float calibration", [](V& v) { v.SetChannelFloatCalibration(3, 2.0f, -1.0f); }, 515,
       [] {
         // Channel 3's float scale lands at 503 + 12 = 515 and its offset 16 bytes later, at 531.
         Bytes b = F32(2.0f);
         b.resize(16, 0);
         Bytes o = F32(-1.0f);
         b.insert(b.end(), o.begin(), o.end());
         return b;
       }()},
      {"channel 4 writes nothing",
       [](V& v) {
         // Each call names channel 4, channel -1 or set 2, none of which may change a byte.
         v.SetChannelEnabled(0, 4, 1);
         v.SetChannelLogCode(1, -1, 1);
         v.SetChannelAveraged(4, 1);
         v.SetChannelSensorKind(4, 1);
         v.SetMeterReading(12, 4, 1, 1);
         v.SetChannelTotaliser(4, 1, 1.0f, 1);
         v.SetChannelFloatCalibration(4, 1.0f, 1.0f);
         v.SetCalibrationForKind(12, 4, 1, 1.0, 1.0);
         v.SetStartTime(2, 1000);
         v.SetInterval(60, 2);
       },
       0,
       {}},
  });
  // The unit codes need bit 4 of byte 54.
  Fill(0);
  // With byte 54 at zero, SetMeterUnitCodes leaves the whole area as it was.
  CBlock426ExtView(area()).SetMeterUnitCodes(12, codes);
  EXPECT_TRUE(OnlyChanged(0, 0, 0));
}

TEST_F(Block426ExtTest, Calibration_ByKindAndTotalisers) {
  struct Case {
    const char* name;
    int type;
    int kind;
    bool totalisers;
    double scale;
    double offset;
    unsigned scaleWord;
    unsigned offsetWord;
    bool floats;  // the extension floats take scale and offset
  };
  // Kind 1 uses tenths, rounding the scale (2.56 to 26), cutting the offset toward zero (-2.6 to
  // -2) and storing a zero scale as 1. Kind 3 uses thousandths (1.5 to 1500) and leaves a scale
  // that comes to 0 at 0. With totalisers, kind 1 also writes the floats; kind 2 and type 56 write
  // nothing.
  const Case cases[] = {
      {"kind 1", 12, 1, false, 2.56, -0.26, 26, 0xFFFE, false},
      {"kind 1 zero scale stored as 1", 12, 1, false, 0.0, 0, 1, 0, false},
      {"kind 3 zero scale stays 0", 65, 3, false, 0.0001, 0.5, 0, 500, false},
      {"kind 3 thousandths", 72, 3, false, 1.5, -0.25, 1500, 0xFF07, false},  // -249.5 toward zero
      {"kind 1 with totalisers", 84, 1, true, 2.0, 0.5, 20, 5, true},
      {"kind 2 writes nothing", 12, 2, true, 2.0, 0.5, 0, 0, false},
      {"type 56 writes nothing", 56, 1, true, 2.0, 0.5, 0, 0, false},
  };
  for (const Case& c : cases) {
    Fill(0);
    Put(426, {static_cast<std::uint8_t>(c.totalisers ? 1 : 0)});
    CBlock426ExtView view(area());
    // Channel 2's words are at 104 + 4 = 108 and 112 + 4 = 116, and its floats at 511 and 527.
    view.SetCalibrationForKind(c.type, 2, c.kind, c.scale, c.offset);
    EXPECT_EQ(Word(108), c.scaleWord) << c.name;
    EXPECT_EQ(Word(116), c.offsetWord) << c.name;
    float fs = 0, fo = 0;
    view.GetChannelFloatCalibration(2, &fs, &fo);
    EXPECT_EQ(fs, c.floats ? static_cast<float>(c.scale) : 0.0f) << c.name;
    EXPECT_EQ(fo, c.floats ? static_cast<float>(c.offset) : 0.0f) << c.name;
  }

  // Reading: the floats for kind 2 or with totalisers, else the words.
  Fill(0);
  Put(104, Le16(26));
  Put(112, Le16(0xFFFE));
  Put(503, F32(4.0f));
  Put(519, F32(-1.0f));
  CBlock426ExtView view(area());
  double scale = 0, offset = 0;
  // Kind 1 reads the words as tenths (26 gives 2.6, -2 gives -0.2), kind 3 as thousandths (0.026),
  // and kind 2 reads the floats.
  view.GetCalibrationForKind(12, 0, 1, &scale, &offset);
  EXPECT_DOUBLE_EQ(scale, 2.6);
  EXPECT_DOUBLE_EQ(offset, -0.2);
  view.GetCalibrationForKind(12, 0, 3, &scale, &offset);
  EXPECT_DOUBLE_EQ(scale, 0.026);
  view.GetCalibrationForKind(12, 0, 2, &scale, &offset);
  EXPECT_DOUBLE_EQ(scale, 4.0);
  EXPECT_DOUBLE_EQ(offset, -1.0);
  // Setting the flag moves kind 1 onto the floats too, while type 60 reads the neutral 1.0 and
  // 0.0.
  Put(426, {0x01});
  view.GetCalibrationForKind(12, 0, 1, &scale, &offset);
  EXPECT_DOUBLE_EQ(scale, 4.0);
  view.GetCalibrationForKind(60, 0, 1, &scale, &offset);
  EXPECT_DOUBLE_EQ(scale, 1.0);
  EXPECT_DOUBLE_EQ(offset, 0.0);
}

TEST_F(Block426ExtTest, CommsCapability) {
  struct Case {
    int type;
    std::uint8_t bits;
    Bytes digits;
    int level;
  };
  // For type 12, byte 55 at 0x02 gives level 1 and 0x04 gives 2; at 0x12 the level rises with the
  // digits: 0232 gives 3, 0233 to 0235 give 4 and 0236 gives 5. Types 14 and 15 reach 5 whatever
  // the digits, 84 gives 4, 65 gives 3, and 60 and 11 give 0.
  const Case cases[] = {
      {12, 0x02, {0, 2, 4, 0}, 1}, {12, 0x04, {0, 2, 4, 0}, 2}, {12, 0x00, {0, 2, 4, 0}, 0},
      {12, 0x12, {0, 2, 3, 2}, 3}, {12, 0x12, {0, 2, 3, 3}, 4}, {12, 0x12, {0, 2, 3, 5}, 4},
      {12, 0x12, {0, 2, 3, 6}, 5}, {14, 0x12, {0, 0, 0, 0}, 5}, {15, 0x14, {0, 0, 0, 0}, 5},
      {13, 0x12, {0, 2, 2, 1}, 3}, {68, 0x12, {0, 2, 2, 2}, 4}, {13, 0x12, {0, 2, 2, 9}, 5},
      {84, 0x12, {0, 0, 0, 0}, 4}, {65, 0x12, {0, 9, 9, 9}, 3}, {60, 0x12, {0, 2, 4, 0}, 0},
      {11, 0x16, {0, 2, 4, 0}, 0},
  };
  for (const Case& c : cases) {
    Put(55, {c.bits});
    Put(286, c.digits);
    EXPECT_EQ(CBlock426ExtView(area()).GetCommsCapability(c.type), c.level)
        << c.type << " bits " << int(c.bits) << " firmware " << int(c.digits[1]) << int(c.digits[2])
        << int(c.digits[3]);
  }
}

TEST_F(Block426ExtTest, SetCommsCapability) {
  struct Case {
    const char* name;
    int type;
    int flag;
    std::uint8_t bitsAfter;
    Bytes digitsAfter;
  };
  // From 0x03 and digits 1234, switching on types 12, 65 or 68 sets bit 4 of byte 55 and rewrites
  // the digits (0233, or 0222 for 68), type 84 keeps the digits, and type 60 or switching off only
  // clears bit 1.
  const Case cases[] = {
      {"12 on", 12, 1, 0x12 | 0x01, {0, 2, 3, 3}},
      {"65 on", 65, 1, 0x12 | 0x01, {0, 2, 3, 3}},
      {"68 on", 68, 1, 0x12 | 0x01, {0, 2, 2, 2}},
      {"84 on keeps the digits", 84, 1, 0x12 | 0x01, {1, 2, 3, 4}},
      {"60 on clears bit 1 only", 60, 1, 0x01, {1, 2, 3, 4}},
      {"12 off clears bit 1", 12, 0, 0x01, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    Put(55, {0x03});
    Put(286, {1, 2, 3, 4});
    CBlock426ExtView view(area());
    view.SetCommsCapability(c.type, c.flag);
    EXPECT_EQ(area()[55], c.bitsAfter) << c.name;
    EXPECT_EQ(Get(286, 4), c.digitsAfter) << c.name;
  }
  Fill(0);
  CBlock426ExtView view(area());
  // Switching on from an all-zero area leaves bytes that GetCommsCapability reports as level 4 for
  // the same type.
  view.SetCommsCapability(12, 1);
  EXPECT_EQ(view.GetCommsCapability(12), 4);
}

TEST_F(Block426ExtTest, EdgeCases) {
  CBlock426ExtView view(area());
  Put(58, {0xFF});
  // The value 2 clears the discard bit 0x10 of channel 1's byte instead of setting it.
  view.SetChannelDiscarded(1, 2);
  EXPECT_EQ(area()[58], 0xEF);

  Fill(0xAA);
  // Over a 0xAA fill the 127 characters are followed by a zero at byte 425.
  view.SetComment(60, std::string(127, 'c'));
  EXPECT_EQ(Get(298, 127), Bytes(127, 'c'));
  EXPECT_EQ(area()[425], 0);

  std::int32_t value = 9;
  std::uint8_t flag = 9, unit = 9;
  // Type 11 reports reading 0, flag 0 and unit 3 regardless of the area's bytes.
  view.GetMeterReading(11, 0, &value, &flag, &unit);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(unit, 3);

  Put(282, {0x07});
  EXPECT_EQ(view.HasChannelSensor(0), 1);
}

// Both kinds of defaults: clock now, both starts and the disabled stop at
// the day's 23:45, the model code blank.
void PutStampsAndBlanks(Golden& g) {
  g.Put(46, kNowStamp);
  g.Put(8, kDayEndStamp);
  g.Put(14, kDayEndStamp);
  g.Put(2, kDayEndStamp);
  // Bit 7 of byte 2 marks the stop as disabled.
  g.bytes[2] |= 0x80;
  g.Put(274, Text("        "));
}

Golden ExpectedDefaults(const Bytes& id) {
  // Defaults span 536 bytes: 15-minute intervals, cyclic flags set, words of 1 at 72, 74, 88 and
  // 90 plus 4*i, sensor kind 1, channel byte 3, scale 10 (1.0 in tenths), unit code 3, and
  // extension entries with decimals 3 (255) and unit 99.
  Golden g(536);
  g.Put(38, id);
  g.Put(28, {0x80, 0x80});
  g.Put(20, {0, 15, 0});
  g.Put(24, {0, 15, 0});
  for (int i = 0; i < 4; ++i) {
    for (int w : {72, 74, 88, 90}) g.Put(w + 4 * i, Le16(1));
    g.Put(282 + i, {1});
    g.Put(56 + 2 * i, {3});
    g.Put(104 + 2 * i, Le16(10));
    g.Put(412 + i, {3});
    g.Put(426 + 1 + 19 * i + 16, {255});
    g.Put(426 + 1 + 19 * i + 18, {99});
  }
  g.Put(426, {1});
  PutStampsAndBlanks(g);
  return g;
}

TEST_F(Block426ExtTest, Defaults_MatchTheTable) {
  Fill(0xAA);
  // Byte 536 keeps its 0xAA fill, and a null id is written as _0000000.
  CBlock426ExtView(area()).SetDefaults("ABC1", "XYZ");
  ExpectBlock(0, ExpectedDefaults(Text("_ABC1XYZ")), "with id");
  EXPECT_EQ(area()[536], 0xAA);
  Fill(0xAA);
  CBlock426ExtView(area()).SetDefaults(nullptr, nullptr);
  ExpectBlock(0, ExpectedDefaults(Text("_0000000")), "without id");
}

TEST_F(Block426ExtTest, LastKnownDefaults_LeaveTheExtension) {
  // SetLastKnownDefaults writes only the first 426 bytes: the id's space becomes an underscore,
  // the intervals carry 15 at bytes 21 and 25, only type 63 sets the channel bytes to 1, and the
  // 110 extension bytes keep their 0xAA fill.
  for (int type : {12, 63}) {
    Fill(0xAA);
    CBlock426ExtView(area()).SetLastKnownDefaults("AB 1", "XYZ", type);
    Golden g(426);
    g.Put(38, Text("_AB_1XYZ"));
    g.Put(21, {15});
    g.Put(25, {15});
    g.Put(28, {0x80, 0x80});
    for (int i = 0; i < 4; ++i) {
      for (int w : {72, 74, 88, 90}) g.Put(w + 4 * i, Le16(1));
      g.Put(282 + i, {1});
      if (type == 63) g.Put(56 + 2 * i, {1});
    }
    PutStampsAndBlanks(g);
    ExpectBlock(0, g, type == 63 ? "63" : "12");
    EXPECT_EQ(Get(426, 110), Bytes(110, 0xAA)) << type;
  }
}

TEST_F(Block426ExtTest, DownloadTiming_ByRecordSet) {
  PlaceBlock();
  CBlock426ExtView view(area());
  DownloadTiming timing;
  // Set 0's interval lands in intervals[3] and set 1's in intervals[0]. Set 0 reports the enabled
  // stop and its cyclic flag as wrapped, while set 1 gets no stop. Clock validity comes from bit 1
  // of byte 270 for set 0 and bit 3 for set 1.
  view.GetDownloadTiming(0, timing);
  EXPECT_EQ(Bytes(timing.intervals[3], timing.intervals[3] + 3), (Bytes{5, 2, 1}));
  EXPECT_EQ(timing.start, TimeStamp::FromBytes(area() + 8));
  ASSERT_TRUE(timing.stop && timing.clock);
  EXPECT_EQ(*timing.stop, TimeStamp::FromBytes(area() + 2));
  EXPECT_EQ(*timing.clock, TimeStamp::FromBytes(area() + 46));
  EXPECT_TRUE(timing.wrapped);
  EXPECT_FALSE(timing.clockValid);  // bit 1 of 0x08

  view.GetDownloadTiming(1, timing);
  EXPECT_EQ(Bytes(timing.intervals[0], timing.intervals[0] + 3), (Bytes{0, 30, 0}));
  EXPECT_EQ(timing.start, TimeStamp::FromBytes(area() + 14));
  EXPECT_FALSE(timing.stop.has_value());
  ASSERT_TRUE(timing.clock.has_value());
  EXPECT_EQ(timing.counterA, 5);
  EXPECT_EQ(timing.counterB, 2);
  EXPECT_EQ(timing.counterC, 9);
  EXPECT_EQ(timing.counterD, 1);
  EXPECT_FALSE(timing.wrapped);
  EXPECT_TRUE(timing.clockValid);  // bit 3 of 0x08
}

// The input class lives in the sensor nibble and, for level inputs, in the
// level byte behind the extension; the calibration kind is that class.
TEST_F(Block426ExtTest, InputClassAndChannelCalibration) {
  Fill(0);
  // Sensor nibbles 1, 6, 5 and 5, with bit 3 set in byte 535, give classes 1, 0, 2 and 3: nibble 5
  // is class 3 when the channel's bit in 535 is set and class 2 otherwise.
  Put(282, {0x11, 0x26, 0x05, 0x35});
  Put(426, {0x01});
  Put(535, {0x08});
  CBlock426ExtView view(area());
  const int classes[4] = {1, 0, 2, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(view.GetChannelInputClass(12, i), classes[i]) << i;

  // Class 1 on channel 1 rewrites its nibble 6 to 1, class 3 on channel 0 writes nibble 5 and sets
  // bit 0 of 535, and class 2 on channel 3 keeps nibble 5 and clears bit 3.
  view.SetChannelKindCode(1, 12, 1);
  EXPECT_EQ(area()[283], 0x21);
  view.SetChannelKindCode(3, 12, 0);
  EXPECT_EQ(area()[282], 0x15);
  EXPECT_EQ(area()[535], 0x09);
  view.SetChannelKindCode(2, 12, 3);
  EXPECT_EQ(area()[285], 0x35);
  EXPECT_EQ(area()[535], 0x01);

  // Reading: with totalisers every kind takes the floats.
  Fill(0);
  Put(104, Le16(26));
  Put(112, Le16(0xFFFE));
  Put(282, {0x01});
  Put(503, F32(4.0f));
  Put(519, F32(-1.0f));
  int kind = -1;
  double scale = 0, offset = 0;
  // Without the flag, kind 1 reads the words as tenths; once byte 426 is set the floats win, and
  // type 56 reports kind 1 with 1.0 and 0.0.
  view.GetChannelCalibration(65, 0, &kind, &scale, &offset);
  EXPECT_EQ(kind, 1);
  EXPECT_DOUBLE_EQ(scale, 2.6);
  EXPECT_DOUBLE_EQ(offset, -0.2);
  Put(426, {0x01});
  view.GetChannelCalibration(65, 0, &kind, &scale, &offset);
  EXPECT_DOUBLE_EQ(scale, 4.0);
  EXPECT_DOUBLE_EQ(offset, -1.0);
  Put(282, {0x06});
  view.GetChannelCalibration(56, 0, &kind, &scale, &offset);
  EXPECT_EQ(kind, 1);
  EXPECT_DOUBLE_EQ(scale, 1.0);
  EXPECT_DOUBLE_EQ(offset, 0.0);

  // Writing: a new kind changes the class first; kind 2 writes nothing more.
  Fill(0);
  Put(282, {0x01});
  // Kind 2 turns nibble 1 into 5 and writes no words.
  view.SetChannelCalibration(12, 0, 2, 3.0, 1.0);
  EXPECT_EQ(area()[282], 0x05);
  EXPECT_EQ(Word(104), 0u);
  // Without the extension's flag a level input counts as class 0 already.
  view.SetChannelCalibration(12, 0, 0, 1.5, -0.25);
  EXPECT_EQ(area()[282], 0x05);
  EXPECT_EQ(Word(104), 1500u);
  EXPECT_EQ(Word(112), 0xFF07u);
  // Kind 1 returns the nibble to 1 and stores 2.56 as 26 tenths.
  view.SetChannelCalibration(12, 0, 1, 2.56, 0.0);
  EXPECT_EQ(area()[282], 0x01);
  EXPECT_EQ(Word(104), 26u);
  Fill(0x5A);
  // Type 60 and channel 4 leave every byte of the 0x5A fill.
  view.SetChannelCalibration(60, 0, 1, 2.0, 1.0);
  view.SetChannelCalibration(12, 4, 1, 2.0, 1.0);
  EXPECT_TRUE(OnlyChanged(0, 0, 0x5A));
}

}  // namespace
