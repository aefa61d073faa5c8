#include "common/stamp_conversions.h"

#include <gtest/gtest.h>

#include "common/system_settings.h"
#include "common_test_util.h"
#include "platform/clock.h"

using common_test::Wall;

namespace {

class Stamps : public ::testing::TestWithParam<common_test::ZoneCase> {
 protected:
  Stamps() : zone_(common_test::ZoneOf(GetParam())), clock_(std::make_unique<platform::clock::ManualClock>(0)) {}
  platform::clock::ScopedZone zone_;
  platform::clock::ScopedClock clock_;
};

TEST_P(Stamps, StampToSeconds_IgnoresTheFlagBitAndCompletesTheYear) {
  struct Case {
    TimeStamp stamp;
    std::int64_t seconds;
  };
  const Case cases[] = {
      {{5, 4, 3, 7, 3, 26}, Wall(2026, 3, 7, 3, 4, 5)},
      {{0x85, 4, 3, 7, 3, 26}, Wall(2026, 3, 7, 3, 4, 5)},
      {{0x80, 0, 0, 1, 1, 0}, Wall(2000, 1, 1)},
      {{59, 59, 23, 31, 12, 99}, Wall(1999, 12, 31, 23, 59, 59)},
      {{0, 0, 12, 1, 1, 70}, Wall(1970, 1, 2, 12)},  // the first of 1970 counts as the second
      {{0, 0, 0, 19, 1, 38}, Wall(2038, 1, 19)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StampConversions::StampToSeconds(c.stamp), c.seconds);
    std::int64_t sod = -1, start = -1;
    EXPECT_EQ(StampConversions::SplitStamp(c.stamp, &sod, &start), sod);
    EXPECT_EQ(start + sod, c.seconds);
    EXPECT_EQ(start % 86400, 0);
  }
}

TEST_P(Stamps, SecondsToStamp_RoundTripsAndClampsNegatives) {
  TimeStamp s;
  StampConversions::SecondsToStamp(-10, s);
  EXPECT_EQ(s, (TimeStamp{0, 0, 0, 1, 1, 70}));
  StampConversions::SecondsToStamp(Wall(2026, 3, 7, 13, 4, 5), s);
  EXPECT_EQ(s, (TimeStamp{5, 4, 13, 7, 3, 26}));
  EXPECT_EQ(StampConversions::StampToSeconds(s), Wall(2026, 3, 7, 13, 4, 5));
  StampConversions::SecondsToStamp(Wall(2049, 12, 31, 23, 59, 59), s);
  EXPECT_EQ(StampConversions::StampToSeconds(s), Wall(2049, 12, 31, 23, 59, 59));
}

TEST_P(Stamps, GetCurrentStamp_LocalNowAndTheDaysEnd) {
  common_test::SetLocalNow(*platform::clock::Manual(), 2026, 3, 7, 9, 8, 7);
  TimeStamp now, end, copy;
  StampConversions::GetCurrentStamp(now, &end, &copy);
  EXPECT_EQ(now, (TimeStamp{7, 8, 9, 7, 3, 26}));
  EXPECT_EQ(end, (TimeStamp{0, 45, 23, 7, 3, 26}));
  EXPECT_EQ(copy, end);
  TimeStamp untouched{1, 1, 1, 1, 1, 1};
  StampConversions::GetCurrentStamp(now, nullptr, &untouched);
  EXPECT_EQ(untouched, (TimeStamp{1, 1, 1, 1, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Zones, Stamps, ::testing::ValuesIn(common_test::kZones), common_test::ZoneName);

struct IntervalCase {
  const char* name;
  std::uint8_t interval[3];  // second, minute, hour
  bool withEnd, withStop, enabled, useStop;
  std::int32_t n, u, f, l, o, z, w;
  bool requireEnabled, force;
  std::int64_t expected;  // seconds of the out stamp
};

const TimeStamp kStart{0, 0, 0, 1, 3, 26};       // 2026-03-01 00:00:00
const TimeStamp kEnd{30, 7, 10, 2, 3, 26};       // 2026-03-02 10:07:30
const TimeStamp kStop{0, 20, 6, 2, 3, 26};       // 2026-03-02 06:20:00

TEST(ComputeIntervalEnd, GridPointBeforeTheEnd) {
  const std::int64_t s = Wall(2026, 3, 1);
  const IntervalCase cases[] = {
      // The end stamp rounded down to the 15-minute grid of the start.
      {"end", {0, 15, 0}, true, false, true, false, 0, 0, 0, 0, 0, 1, 1, false, false, Wall(2026, 3, 2, 10)},
      // Two intervals backed off.
      {"backoff", {0, 15, 0}, true, false, true, false, 2, 0, 0, 0, 0, 1, 1, false, false, Wall(2026, 3, 2, 9, 30)},
      // The stop stamp instead of the end.
      {"stop", {0, 15, 0}, true, true, true, true, 0, 0, 0, 0, 0, 1, 1, false, false, Wall(2026, 3, 2, 6, 15)},
      // No end: counted from the units: ((l - f + 1) * u + o - f) / (z * w) intervals.
      // ((9 - 0 + 1) * 4 + 2 - 0) / (2 * 3) = 7 intervals of an hour.
      {"units", {0, 0, 1}, false, false, true, false, 0, 4, 0, 9, 2, 2, 3, false, false, s + 7 * 3600},
      // Units count as 0 when not enabled: nothing computed.
      {"disabled", {0, 0, 1}, false, false, false, false, 0, 4, 0, 9, 2, 2, 3, false, false, s},
      // Required but not enabled, with an end: nothing computed.
      {"required", {0, 15, 0}, true, false, false, false, 0, 0, 0, 0, 0, 1, 1, true, false, s},
      // Forced: computed even so (units 0: no intervals).
      {"forced", {0, 0, 1}, false, false, false, false, 0, 4, 0, 9, 2, 2, 3, true, true, s},
      // Zero divisors keep the start stamp.
      {"zero interval", {0, 0, 0}, true, false, true, false, 0, 0, 0, 0, 0, 1, 1, false, false, s},
      {"zero size", {0, 0, 1}, false, false, true, false, 0, 4, 0, 9, 2, 0, 3, false, false, s},
      {"zero width", {0, 0, 1}, false, false, true, false, 0, 4, 0, 9, 2, 2, 0, false, false, s},
      {"zero forced", {0, 0, 0}, false, false, false, false, 0, 0, 0, 0, 0, 0, 0, false, true, s},
      // A size of 0 does not matter when the end is given.
      {"end zero size", {0, 0, 1}, true, false, true, false, 0, 0, 0, 0, 0, 0, 0, false, false, Wall(2026, 3, 2, 10)},
      // Backing off past the start: -5.9 intervals truncate toward zero to -5.
      {"past start", {0, 0, 1}, true, false, true, false, 40, 0, 0, 0, 0, 1, 1, false, false, s - 5 * 3600},
  };
  for (const IntervalCase& c : cases) {
    TimeStamp out{};
    StampConversions::ComputeIntervalEnd(c.interval, kStart, c.withEnd ? &kEnd : nullptr,
                                         c.withStop ? &kStop : nullptr, c.enabled, c.useStop, c.n,
                                         c.u, c.f, c.l, c.o, c.z, c.w, out, c.requireEnabled, c.force);
    EXPECT_EQ(StampConversions::StampToSeconds(out), c.expected) << c.name;
  }
}

}  // namespace
