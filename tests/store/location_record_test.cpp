/*
 * Checks the fixed byte layout of a location record. InitLocationRecord writes the defaults at
 * their offsets. CompleteLocationRecord repairs fields, taking the scale from the environment and
 * the baud index from a callback. The channel transducer helpers copy part of a 296-byte block
 * into and out of a per-channel slot.
 */
#include "store/location_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "store/store_fixture.h"
#include "store/store_test_support.h"
#include "support/test_names.h"

namespace fx = store_fixture;

namespace {

using store_test::TestEnvironment;

std::vector<std::uint8_t> Bytes(const LocationRecord& r) {
  return {r.bytes.begin(), r.bytes.end()};
}

// Reads text up to its terminating zero, which the checked fields provide within the record.
std::string TextAt(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(&b[at]));
}

TEST(LocationRecord, InitLocationRecord_SetsEveryDefault) {
  // The clock starts at 1700000000. Dividing by 86400 rounds down to 19675 days, and day 19676
  // starts at 1700006400, the value expected at offset 112.
  platform::clock::ScopedClock clock(std::make_unique<platform::clock::ManualClock>(1700000000));
  LocationRecord r;
  // Filling with 0xEE first makes every expected zero a value that InitLocationRecord wrote.
  r.bytes.fill(0xEE);
  InitLocationRecord(r, TestEnvironment());
  const auto b = Bytes(r);
  EXPECT_EQ(b[0], 7);
  EXPECT_EQ(TextAt(b, 1), "       ");
  EXPECT_EQ(b[9], 0);
  EXPECT_EQ(b[60], 2);
  EXPECT_EQ(b[61], 1);
  EXPECT_EQ(fx::I32At(b, 62), 1);
  EXPECT_EQ(fx::I32At(b, 66), 1);
  EXPECT_EQ(fx::F32At(b, 70), 0.0f);
  EXPECT_EQ(fx::F32At(b, 74), 1.0f);
  EXPECT_EQ(b[110], 0);
  EXPECT_EQ(fx::I32At(b, 112), 1700006400);  // midnight at the start of the next day
  EXPECT_EQ(fx::I32At(b, 116), 86400);
  // Sixteen 90-byte channel blocks start at 348, so channel 1 begins at 438. Names sit in 32-byte
  // fields from 1788.
  for (int k = 0; k < 16; ++k) {
    const std::size_t c = 348 + 90 * static_cast<std::size_t>(k);
    EXPECT_EQ(b[300 + static_cast<std::size_t>(k)], 1);
    EXPECT_EQ(b[c], 1);
    EXPECT_EQ(fx::F32At(b, c + 2), 1.0f);
    EXPECT_EQ(fx::I32At(b, c + 6), 0);
    EXPECT_EQ(b[c + 10], k == 0 ? 2 : 0);
    EXPECT_EQ(fx::F32At(b, c + 12), k == 0 ? 0.1f : 1.0f);
    EXPECT_EQ(fx::I32At(b, c + 62), 1);
    const std::size_t t = 1788 + 32 * static_cast<std::size_t>(k);
    EXPECT_EQ(TextAt(b, t), k == 0 ? "Flow" : "Level");
    EXPECT_EQ(fx::I16At(b, t + 30), k == 0 ? 1 : 2);
    EXPECT_EQ(fx::F32At(b, 2300 + 38 * static_cast<std::size_t>(k) + 30), 1.0f);
  }
  EXPECT_EQ(TextAt(b, 5584), "SETTINGS-TEXT");
  EXPECT_EQ(fx::I32At(b, 5856), 7200);
  EXPECT_EQ(fx::I32At(b, 5860), 10800);
  EXPECT_EQ(fx::I16At(b, 11578), 1);
  EXPECT_EQ(fx::I16At(b, 11580), 1);
  EXPECT_EQ(b[12322], 'A');
  EXPECT_EQ(b[12323], 'B');
  EXPECT_EQ(fx::I32At(b, 12332), 86400);
  EXPECT_EQ(fx::I32At(b, 12404), 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[12457]), 3), "000");
  EXPECT_EQ(fx::F32At(b, 12460), 100.0f);
  EXPECT_EQ(b[12470], '0');
  EXPECT_EQ(b[12471], '1');
  EXPECT_EQ(b[12322 - 1], 0);  // unlisted bytes stay zero
}

struct ScaleCase {
  float stored;
  float units;
  float expect;
};

class CompleteScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CompleteScale, ScaleNotAboveZeroTakesTheSettingsUnitsScale) {
  StoreEnvironment env = TestEnvironment();
  env.unitsScale = GetParam().units;
  LocationRecord r;
  InitLocationRecord(r, env);
  LocationView(r).SetScale(GetParam().stored);
  CompleteLocationRecord(r, env);
  EXPECT_EQ(LocationView(r).Scale(), GetParam().expect);
}

// Zero, a negative value and NaN, which is not above zero, are each replaced by unitsScale, while
// 12.5 is kept.
INSTANTIATE_TEST_SUITE_P(Cases, CompleteScale,
                         ::testing::Values(ScaleCase{0.0f, 100.0f, 100.0f}, ScaleCase{0.0f, 4.0f, 4.0f},
                                           ScaleCase{-3.0f, 4.0f, 4.0f}, ScaleCase{NAN, 4.0f, 4.0f},
                                           ScaleCase{12.5f, 4.0f, 12.5f}),
                         [](const auto& i) {
                           return test_names::Join(i.param.stored, "units", i.param.units);
                         });

TEST(LocationRecord, Complete_FixesTextsLimitsExportCharsAndBaud) {
  StoreEnvironment env = TestEnvironment();
  std::vector<int> seen;
  // The callback sees bytes 60, 0, 61 and 109, here 4, 49, 0 and 1, and its result 9 is written
  // back to byte 60.
  env.pickBaudIndex = [&](std::uint8_t baud, std::uint8_t type, std::uint8_t kind, std::uint8_t sub) {
    seen = {baud, type, kind, sub};
    return static_cast<std::uint8_t>(9);
  };
  LocationRecord r;
  InitLocationRecord(r, env);
  auto& b = r.bytes;
  b[0] = 49;
  b[60] = 4;
  b[61] = 0;
  b[109] = 1;
  // The text fields are filled with no terminator. Completing must put a zero in each last byte
  // and keep the byte before it.
  for (std::size_t k = 0; k < 16; ++k) std::memset(&b[10340 + 41 * k], 'x', 41);
  // Both 16-bit fields, set to -32768 and 0, must come back as their default 1.
  b[11578] = 0;
  b[11579] = 0x80;  // -32768
  b[11580] = 0;
  b[11581] = 0;
  b[12470] = 0;
  b[12471] = 0;
  CompleteLocationRecord(r, env);
  EXPECT_EQ(seen, (std::vector<int>{4, 49, 0, 1}));
  EXPECT_EQ(b[60], 9);
  for (std::size_t k = 0; k < 16; ++k) {
    EXPECT_EQ(b[10340 + 41 * k + 40], 0);
    EXPECT_EQ(b[10340 + 41 * k + 39], 'x');
  }
  const std::vector<std::uint8_t> v(b.begin(), b.end());
  EXPECT_EQ(fx::I16At(v, 11578), 1);
  EXPECT_EQ(fx::I16At(v, 11580), 1);
  EXPECT_EQ(b[12470], '0');
  EXPECT_EQ(b[12471], '1');
}

TEST(LocationRecord, Complete_NormalisesOnlyTheFirstChannelRecord) {
  StoreEnvironment env = TestEnvironment();
  LocationRecord r;
  InitLocationRecord(r, env);
  LocationView v(r);
  // The first two channels get the same values, so a change seen only in channel 0 shows that
  // later channels are left alone.
  for (int k = 0; k < 2; ++k) {
    auto c = v.Channel(k);
    c[10] = 0;
    c[60] = 9;
    c[62] = 7;  // mode not 1
    c[71] = 3;
  }
  CompleteLocationRecord(r, env);
  EXPECT_EQ(v.Channel(0)[60], 0);
  EXPECT_EQ(v.Channel(0)[62], 1);
  EXPECT_EQ(v.Channel(0)[71], 0);
  EXPECT_EQ(v.Channel(1)[60], 9);
  EXPECT_EQ(v.Channel(1)[62], 7);
}

TEST(LocationRecord, ChannelTransducer_CarriesOnlyTheStoredRanges) {
  LocationRecord r;
  InitLocationRecord(r, TestEnvironment());
  // Each byte holds its index plus one cut to eight bits. Channel 3's slot starts at 5604 + 888 =
  // 6492.
  std::array<std::uint8_t, 296> block;
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i + 1);
  StoreChannelTransducer(block, 3, r);
  const std::size_t slot = 5604 + 296 * 3;
  EXPECT_EQ(r.bytes[slot], 1);
  EXPECT_EQ(r.bytes[slot + 79], 80);
  EXPECT_EQ(r.bytes[slot + 80], 0);  // slot bytes 80-275 hold the location's own fields
  EXPECT_EQ(r.bytes[slot + 275], 0);
  EXPECT_EQ(r.bytes[slot + 276], static_cast<std::uint8_t>(277));
  EXPECT_EQ(r.bytes[slot + 295], static_cast<std::uint8_t>(296));

  // A byte in the middle range is changed before loading, yet the load still gives zero there.
  // Only bytes 0-79 and 276-295 travel in either direction.
  r.bytes[slot + 100] = 0x55;
  std::array<std::uint8_t, 296> out;
  out.fill(0xEE);
  LoadChannelTransducer(out, 3, r);
  for (std::size_t i = 0; i < 296; ++i) {
    const bool stored = i < 80 || i >= 276;
    EXPECT_EQ(out[i], stored ? block[i] : 0) << i;
  }
  const auto before = r.bytes;
  // Channels outside 0 to 15 are ignored and leave the record unchanged.
  StoreChannelTransducer(block, 16, r);
  StoreChannelTransducer(block, -1, r);
  EXPECT_EQ(r.bytes, before);
}

}  // namespace
