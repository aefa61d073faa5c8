/*
 * Checks the 74-byte block views, CBlock74View and its type 4, 48 and 57 variants, over
 * ParameterImage::blockArea. A manual clock is held at kNow in a zero-offset zone, so stamps are
 * predictable. Each test either writes through a view and compares raw bytes, or plants bytes and
 * checks the getters. Views keep no copy, so two views over one block see each other's writes.
 * Defaults are compared with 74 bytes rebuilt from a table, through views from MakeBlock74View,
 * whose type-to-kind mapping is checked last.
 */
#include "params/model/block74_view.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/parameter_image.h"
#include "params/model/parameter_view_factory.h"
#include "platform/clock.h"

namespace {

namespace pc = platform::clock;

// 13 December 2026 19:20:30, read as the loggers' wall-clock time.
constexpr std::int64_t kNow = 1797189630;
// Second, minute, hour, day, month, two-digit year.
const std::vector<std::uint8_t> kNowStamp = {30, 20, 19, 13, 12, 26};
// 23:45:00 of the same day, which the defaults put in the start and stop stamps.
const std::vector<std::uint8_t> kDayEndStamp = {0, 45, 23, 13, 12, 26};

class Block74Test : public ::testing::Test {
 protected:
  // Holds the manual clock at kNow and a zero-offset zone while the fixture lives, and clears the
  // image, so every block starts as zeros.
  Block74Test()
      : clock_(std::make_unique<pc::ManualClock>(kNow)), zone_(pc::TimeZone::Fixed(0)) {
    image_.Clear();
  }

  std::uint8_t* block() { return image_.blockArea; }
  std::vector<std::uint8_t> Bytes(int offset, int count) const {
    return {image_.blockArea + offset, image_.blockArea + offset + count};
  }
  // Little-endian word, low byte first.
  std::uint16_t Word(int offset) const {
    return static_cast<std::uint16_t>(image_.blockArea[offset] | image_.blockArea[offset + 1] << 8);
  }
  void SetWord(int offset, std::uint16_t w) {
    image_.blockArea[offset] = static_cast<std::uint8_t>(w);
    image_.blockArea[offset + 1] = static_cast<std::uint8_t>(w >> 8);
  }

  pc::ScopedClock clock_;
  pc::ScopedZone zone_;
  ParameterImage image_;
};

// Every accessor writes its field at its offset and reads back what it wrote.
TEST_F(Block74Test, Accessors_RoundTripAtTheirOffsets) {
  struct Case {
    const char* name;
    std::function<void(CBlock74View&)> set;
    std::function<long long(CBlock74View&)> get;
    long long expected;
    int offset;
    std::vector<std::uint8_t> bytes;
  };
  // Intervals take three bytes of seconds, minutes and hours: 3725 is {5, 2, 1} and 86399 is {59,
  // 59, 23}. Calibration and offset words are little-endian, and offsets are signed, so -2 is
  // 0xFFFE.
  const Case cases[] = {
      {"cyclic", [](CBlock74View& v) { v.SetCyclicMemory(1); },
       [](CBlock74View& v) { return v.IsCyclicMemory(); }, 1, 0, {0x00, 0x80}},
      {"enabled 0", [](CBlock74View& v) { v.SetChannelEnabled(0, 1); },
       [](CBlock74View& v) { return v.IsChannelEnabled(0); }, 1, 2, {0x01}},
      {"enabled 1", [](CBlock74View& v) { v.SetChannelEnabled(1, 1); },
       [](CBlock74View& v) { return v.IsChannelEnabled(1); }, 1, 3, {0x01}},
      {"interval 0", [](CBlock74View& v) { v.SetChannelInterval(3725, 0); },
       [](CBlock74View& v) { return v.GetChannelInterval(0); }, 3725, 10, {5, 2, 1}},
      {"interval 1", [](CBlock74View& v) { v.SetChannelInterval(86399, 1); },
       [](CBlock74View& v) { return v.GetChannelInterval(1); }, 86399, 13, {59, 59, 23}},
      {"calibration X 0", [](CBlock74View& v) { v.SetCalibrationX(0, 0x1234); },
       [](CBlock74View& v) { return v.GetCalibrationX(0); }, 0x1234, 16, {0x34, 0x12}},
      {"calibration X 1", [](CBlock74View& v) { v.SetCalibrationX(1, 0xFFFE); },
       [](CBlock74View& v) { return v.GetCalibrationX(1); }, 0xFFFE, 20, {0xFE, 0xFF}},
      {"calibration Y 0", [](CBlock74View& v) { v.SetCalibrationY(0, 0xBEEF); },
       [](CBlock74View& v) { return v.GetCalibrationY(0); }, 0xBEEF, 18, {0xEF, 0xBE}},
      {"calibration Y 1", [](CBlock74View& v) { v.SetCalibrationY(1, 7); },
       [](CBlock74View& v) { return v.GetCalibrationY(1); }, 7, 22, {0x07, 0x00}},
      {"offset 0", [](CBlock74View& v) { v.SetChannelOffset(0, -2); },
       [](CBlock74View& v) { return v.GetChannelOffset(0); }, -2, 24, {0xFE, 0xFF}},
      {"offset 1", [](CBlock74View& v) { v.SetChannelOffset(1, 300); },
       [](CBlock74View& v) { return v.GetChannelOffset(1); }, 300, 26, {0x2C, 0x01}},
      {"pulse power 0", [](CBlock74View& v) { v.SetPulsePowerPoints(0, 7); },
       [](CBlock74View& v) { return v.GetPulsePowerPoints(0); }, 7, 36, {7}},
      {"pulse power 1", [](CBlock74View& v) { v.SetPulsePowerPoints(1, 200); },
       [](CBlock74View& v) { return v.GetPulsePowerPoints(1); }, 200, 37, {200}},
      {"start", [](CBlock74View& v) { v.SetStartTime(static_cast<std::int32_t>(kNow)); },
       [](CBlock74View& v) { return v.GetStartTime(); }, kNow, 38, kNowStamp},
      {"stop", [](CBlock74View& v) { v.SetStopTime(static_cast<std::int32_t>(kNow)); },
       [](CBlock74View& v) { return v.GetStopTime(); }, kNow, 52, kNowStamp},
      {"stop disabled", [](CBlock74View& v) { v.SetStopTimeEnabled(0); },
       [](CBlock74View& v) { return v.IsStopTimeEnabled(); }, 0, 52, {0x80}},
  };
  // Clearing per case means any nonzero byte outside the field is a stray write.
  for (const Case& c : cases) {
    image_.Clear();
    CBlock74View view(block());
    c.set(view);
    EXPECT_EQ(c.get(view), c.expected) << c.name;
    EXPECT_EQ(Bytes(c.offset, static_cast<int>(c.bytes.size())), c.bytes) << c.name;
    // Nothing else of the block changed.
    int changed = 0;
    for (int i = 0; i < block74::kSize; ++i) {
      if (i >= c.offset && i < c.offset + static_cast<int>(c.bytes.size())) continue;
      changed += image_.blockArea[i] != 0;
    }
    EXPECT_EQ(changed, 0) << c.name;
  }
}

TEST_F(Block74Test, SetLoggerNumber_KeepsCyclicBit) {
  struct Case {
    std::uint16_t before;
    std::uint16_t after;
  };
  // "__12" and "_34" give 1234 (0x04D2) in the low 15 bits of word 0, and bit 15, the cyclic flag,
  // is kept whether set or clear.
  for (const Case& c : {Case{0x8005, 0x84D2}, Case{0x0005, 0x04D2}}) {
    SetWord(0, c.before);
    CBlock74View view(block());
    EXPECT_EQ(view.SetLoggerNumber("__12", "_34"), 1234);
    EXPECT_EQ(Word(0), c.after);
  }
}

TEST_F(Block74Test, SetCyclicMemory_KeepsLoggerNumber) {
  CBlock74View view(block());
  SetWord(0, 0x84D2);
  view.SetCyclicMemory(0);
  EXPECT_EQ(Word(0), 0x04D2);
  view.SetCyclicMemory(1);
  EXPECT_EQ(Word(0), 0x84D2);
}

TEST_F(Block74Test, GetLoggerId_SplitsTheNumberWord) {
  SetWord(0, 0x84D2);
  CBlock74View view(block());
  std::string part1, part2;
  // 0x84D2 without bit 15 is 1234, split as "__12" and "_34".
  view.GetLoggerId(part1, part2);
  EXPECT_EQ(part1, "__12");
  EXPECT_EQ(part2, "_34");
}

TEST_F(Block74Test, SetStopTime_OnDisabledStop_StaysDisabled) {
  CBlock74View view(block());
  view.SetStopTimeEnabled(0);
  view.SetStopTime(static_cast<std::int32_t>(kNow));
  EXPECT_EQ(view.IsStopTimeEnabled(), 0);
  // Byte 52 holds the stop stamp's seconds with bit 7 as the disabled flag, so it holds 0x80|30
  // while the time still reads kNow; enabling clears only bit 7.
  EXPECT_EQ(image_.blockArea[52], 0x80 | 30);
  EXPECT_EQ(view.GetStopTime(), kNow);
  view.SetStopTimeEnabled(1);
  EXPECT_EQ(image_.blockArea[52], 30);
  EXPECT_EQ(view.GetStopTime(), kNow);
}

TEST_F(Block74Test, StopStamp_FlagBitDoesNotChangeTheTime) {
  CBlock74View view(block());
  const std::uint8_t stamp[6] = {0, 20, 19, 13, 12, 26};
  std::memcpy(block() + 52, stamp, 6);
  const std::int32_t plain = view.GetStopTime();
  block()[52] = 0x80;
  EXPECT_EQ(view.GetStopTime(), plain);
  // The planted stamp has 0 seconds where kNow has 30.
  EXPECT_EQ(plain, kNow - 30);
}

TEST_F(Block74Test, FirmwareVersion_SplitsNibbles) {
  image_.blockArea[73] = 0x2A;
  CBlock74View view(block());
  int major = 0, minor = 0;
  // The high nibble is the major number and the low nibble the minor; the raw byte is returned.
  EXPECT_EQ(view.GetFirmwareVersion(&major, &minor), 0x2A);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 10);
}

TEST_F(Block74Test, ChannelOutsideTheBlock_ReadsZeroAndWritesNothing) {
  CBlock74View view(block());
  for (int channel : {-1, 2, 16}) {
    EXPECT_EQ(view.IsValidChannel(channel), 0);
    view.SetCalibrationX(channel, 0x1111);
    view.SetChannelInterval(60, channel);
    view.SetChannelEnabled(channel, 1);
    view.SetChannelOffset(channel, -1);
    view.SetPulsePowerPoints(channel, 9);
    EXPECT_EQ(view.GetCalibrationX(channel), 0);
  }
  EXPECT_EQ(view.IsValidChannel(0), 1);
  EXPECT_EQ(view.IsValidChannel(1), 1);
  // None of -1, 2 or 16 is valid, so the whole block area stays zero.
  for (std::size_t i = 0; i < kBlockAreaSize; ++i) ASSERT_EQ(image_.blockArea[i], 0) << i;
}

TEST_F(Block74Test, IsNonPulseChannel_ReadsOptionBits) {
  CBlock74View view(block());
  // Bit 6 of byte 71 marks channel 1 as non-pulse, and bit 7 marks channel 0.
  image_.blockArea[71] = 0x40;
  EXPECT_EQ(view.IsNonPulseChannel(0), 0);
  EXPECT_EQ(view.IsNonPulseChannel(1), 1);
  image_.blockArea[71] = 0x80;
  EXPECT_EQ(view.IsNonPulseChannel(0), 1);
  EXPECT_EQ(view.IsNonPulseChannel(1), 0);
  CBlock74View48 view48(block());
  EXPECT_EQ(view48.IsNonPulseChannel(1), 1);  // type 48 only knows bit 6
}

TEST_F(Block74Test, TwoViewsOverOneBlock_SeeEachOthersWrites) {
  CBlock74View first(block());
  auto second = std::make_unique<CBlock74View>(block());
  first.SetCalibrationX(1, 99);
  EXPECT_EQ(second->GetCalibrationX(1), 99);
  second->SetChannelInterval(120, 0);
  EXPECT_EQ(first.GetChannelInterval(0), 120);
  const std::vector<std::uint8_t> before = Bytes(0, block74::kSize);
  // Destroying a view leaves the block's bytes as they were, since the view does not own them.
  second.reset();
  EXPECT_EQ(Bytes(0, block74::kSize), before);
}

TEST_F(Block74Test, Type57_OneIntervalAndTolerance) {
  CBlock74View57 view(block());
  // Type 57 keeps one interval at offset 10, so bytes 13-15 stay zero and both channels read 3725.
  view.SetInterval(3725);
  EXPECT_EQ(Bytes(10, 6), (std::vector<std::uint8_t>{5, 2, 1, 0, 0, 0}));
  EXPECT_EQ(view.GetInterval(0), 3725);
  EXPECT_EQ(view.GetInterval(1), 3725);
  // The tolerance is the low 3 bits of byte 37: 13 keeps 5 (binary 101), and bits 3-7 of 0xF8
  // stay, giving 0xFD.
  image_.blockArea[37] = 0xF8;
  view.SetDataTolerance(13);
  EXPECT_EQ(image_.blockArea[37], 0xFD);
  EXPECT_EQ(view.GetDataTolerance(), 5);
  EXPECT_EQ(CBlock74View57::AlwaysAccept(7), 1);
}

TEST_F(Block74Test, Type48_SampleRateAndNumber) {
  CBlock74View48 view(block());
  struct Case {
    int rate;
    std::uint16_t period;
  };
  // Rate r stores a period of 1000/r ms in the word at 10 and sets bit 7 of byte 12: 20 gives 50,
  // and 1 gives 1000.
  for (const Case& c : {Case{20, 50}, Case{10, 100}, Case{5, 200}, Case{1, 1000}}) {
    image_.blockArea[12] = 0;
    view.SetSampleRate(c.rate);
    EXPECT_EQ(Word(10), c.period) << c.rate;
    EXPECT_EQ(image_.blockArea[12], 0x80);
    EXPECT_EQ(view.GetSampleRate(), c.rate);
  }
  // An unknown period counts as 200 ms; a rate of 0 divides nothing.
  for (std::uint16_t period : {0, 333, 0xFFFF}) {
    SetWord(10, period);
    EXPECT_EQ(view.GetSampleRate(), 5) << period;
  }
  // Rates 0 and -4 are ignored, so the word keeps 100.
  SetWord(10, 100);
  view.SetSampleRate(0);
  view.SetSampleRate(-4);
  EXPECT_EQ(Word(10), 100);

  // Type 48 keeps the tolerance as a whole byte at 36 instead of bits of 37.
  view.SetDataTolerance(42);
  EXPECT_EQ(image_.blockArea[36], 42);
  EXPECT_EQ(view.GetDataTolerance(), 42);

  // Type 48 does not keep bit 15: 0x8005 becomes 0x04D2.
  SetWord(0, 0x8005);
  EXPECT_EQ(view.SetLoggerNumber("__12", "_34"), 1234);
  EXPECT_EQ(Word(0), 0x04D2);
}

TEST_F(Block74Test, Type48_ChannelState) {
  CBlock74View48 view48(block());
  CBlock74View view(block());
  struct Case {
    std::uint8_t byte2;
    int state;
    std::uint8_t channelAfter;
  };
  // Byte 2 of 0x03 gives state 1 and 0x01 gives state 0, both writing 0 to the channel; 0x02 and
  // 0x00 leave the channel at 5. The plain view gives 0 and leaves the channel in every case.
  const Case cases[] = {{0x03, 1, 0}, {0x01, 0, 0}, {0x02, 0, 5}, {0x00, 0, 5}};
  for (const Case& c : cases) {
    image_.blockArea[2] = c.byte2;
    std::uint8_t channel = 5;
    EXPECT_EQ(view48.GetChannelState(&channel), c.state) << int(c.byte2);
    EXPECT_EQ(channel, c.channelAfter) << int(c.byte2);
    std::uint8_t untouched = 5;
    EXPECT_EQ(view.GetChannelState(&untouched), 0);
    EXPECT_EQ(untouched, 5);
  }
}

// The defaults of each view, built here byte by byte from the block's table.
struct DefaultsCase {
  const char* name;
  int type;
  int mode;  // -1: SetDefaults, else SetDefaultsForMode
  bool withParts;
  bool lastKnown;
};

// Ids "__00" and "_17" give logger number 17, and no ids give 0.
std::array<std::uint8_t, 74> ExpectedDefaults(const DefaultsCase& c) {
  std::array<std::uint8_t, 74> b{};
  auto put = [&b](int offset, std::vector<std::uint8_t> v) {
    for (std::size_t i = 0; i < v.size(); ++i) b[static_cast<std::size_t>(offset) + i] = v[i];
  };
  const std::uint8_t number = c.withParts ? 17 : 0;
  put(4, kNowStamp);
  put(38, kDayEndStamp);
  put(52, kDayEndStamp);
  // Bit 7 of the stop stamp's first byte marks the stop as disabled.
  b[52] |= 0x80;
  // Both non-pulse bits are set unless a mode below chooses one.
  b[71] = 0xC0;
  // Type 48 has no cyclic bit, a 200 ms period word flagged at byte 12, tolerance 10 at 36, and
  // calibration words 1 and 1 for channel 0 only.
  if (c.type == 48) {
    put(0, {number, 0x00});
    put(10, {200, 0, 0x80});
    b[36] = 10;
    put(16, {1, 0, 1, 0});
    return b;
  }
  // Other types set the cyclic bit, 900-second intervals (one only for type 57), and calibration
  // words 1 and 1 for both channels.
  put(0, {number, 0x80});
  put(10, {0, 15, 0});
  if (c.type != 57) put(13, {0, 15, 0});
  put(16, {1, 0, 1, 0, 1, 0, 1, 0});
  // The last-known defaults differ only in byte 58 being 1.
  if (c.lastKnown) b[58] = 1;
  // Modes 0 and 2 mark channel 1 as non-pulse, and modes 1 and 3 mark channel 0.
  if (c.mode == 0 || c.mode == 2) b[71] = 0x40;
  if (c.mode == 1 || c.mode == 3) b[71] = 0x80;
  return b;
}

TEST_F(Block74Test, Defaults_MatchTheTable) {
  const DefaultsCase cases[] = {
      {"type 1", 1, -1, true, false},       {"type 1 no id", 1, -1, false, false},
      {"type 144", 144, -1, true, false},   {"type 51", 51, -1, true, false},
      {"type 4 mode 0", 4, 0, true, false}, {"type 5 mode 1", 5, 1, true, false},
      {"type 6 mode 2", 6, 2, true, false}, {"type 4 mode 3", 4, 3, false, false},
      {"type 57", 57, -1, true, false},     {"type 57 no id", 57, -1, false, false},
      {"type 48", 48, -1, true, false},     {"type 48 no id", 48, -1, false, false},
      {"last known", 1, -1, true, true},
  };
  for (const DefaultsCase& c : cases) {
    // Old contents everywhere: defaults clear the 74 bytes and nothing beyond.
    std::memset(image_.blockArea, 0xAA, kBlockAreaSize);
    std::unique_ptr<CBlock74View> view = MakeBlock74View(c.type, block());
    ASSERT_NE(view, nullptr) << c.name;
    const char* part1 = c.withParts ? "__00" : nullptr;
    const char* part2 = c.withParts ? "_17" : nullptr;
    if (c.lastKnown) {
      view->SetLastKnownDefaults(part1, part2);
    } else if (c.mode >= 0) {
      // SetDefaultsForMode belongs to CBlock74View4, reached from the factory's pointer by
      // dynamic_cast.
      auto* view4 = dynamic_cast<CBlock74View4*>(view.get());
      ASSERT_NE(view4, nullptr) << c.name;
      view4->SetDefaultsForMode(part1, part2, c.mode);
    } else {
      view->SetDefaults(part1, part2);
    }
    const std::array<std::uint8_t, 74> expected = ExpectedDefaults(c);
    for (int i = 0; i < block74::kSize; ++i) {
      EXPECT_EQ(image_.blockArea[i], expected[static_cast<std::size_t>(i)])
          << c.name << " byte " << i;
    }
    // Byte 74 lies just past the block and must keep its fill.
    EXPECT_EQ(image_.blockArea[74], 0xAA) << c.name;
  }
}

TEST_F(Block74Test, SetDefaultsForMode_ChoosesThePulseChannel) {
  CBlock74View4 view(block());
  view.SetDefaultsForMode("__00", "_17", 0);
  EXPECT_EQ(view.IsNonPulseChannel(1), 1);
  EXPECT_EQ(view.IsNonPulseChannel(0), 0);
  view.SetDefaultsForMode("__00", "_17", 1);
  EXPECT_EQ(view.IsNonPulseChannel(1), 0);
  EXPECT_EQ(view.IsNonPulseChannel(0), 1);
}

TEST_F(Block74Test, Factory_BuildsTheTypesView) {
  struct Case {
    int type;
    ParameterViewKind kind;
  };
  const Case cases[] = {
      {1, ParameterViewKind::Block74},       {146, ParameterViewKind::Block74},
      {5, ParameterViewKind::Block74Type4},  {48, ParameterViewKind::Block74Type48},
      {57, ParameterViewKind::Block74Type57}, {50, ParameterViewKind::Block184},
      {49, ParameterViewKind::Block224Pair}, {53, ParameterViewKind::Block224},
      {62, ParameterViewKind::Block384},     {73, ParameterViewKind::Block426},
      {63, ParameterViewKind::Block426Ext},  {84, ParameterViewKind::Block426ExtPrv},
      {79, ParameterViewKind::Block512},     {71, ParameterViewKind::Block224Type71},
      {255, ParameterViewKind::None},        {0, ParameterViewKind::None},
  };
  // Unmapped types such as 255 and 0 give None.
  for (const Case& c : cases) EXPECT_EQ(ViewKindForType(c.type), c.kind) << c.type;
  EXPECT_NE(dynamic_cast<CBlock74View48*>(MakeBlock74View(48, block()).get()), nullptr);
  EXPECT_NE(dynamic_cast<CBlock74View57*>(MakeBlock74View(57, block()).get()), nullptr);
  EXPECT_NE(dynamic_cast<CBlock74View4*>(MakeBlock74View(6, block()).get()), nullptr);
  // Type 53 maps to Block224, so MakeBlock74View builds no view for it.
  EXPECT_EQ(MakeBlock74View(53, block()), nullptr);
}

}  // namespace
