/*
 * Tests platform::clock on three fronts. The first is a process-wide clock: it is real by default,
 * and Install or the ScopedClock guard can swap in a ManualClock that moves only when told. The
 * second is Gregorian day arithmetic extended to negative years (DaysFromCivil/CivilFromDays,
 * BreakDown/Compose). The third is TimeZone, either a fixed offset or a parsed POSIX TZ rule,
 * installed through ScopedZone for ToLocal, FromLocal and LocalNowAsUtc. Guards nest like a stack,
 * and each one restores what it replaced when it ends, so no test may leave a clock or zone
 * installed.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "support/test_names.h"

namespace {

namespace clk = platform::clock;
using clk::CivilTime;
using clk::TimeZone;

// Fills only the date and time fields; weekday, yearDay and isDst keep whatever CivilTime starts
// them at.
CivilTime Civil(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  CivilTime t;
  t.year = y;
  t.month = mo;
  t.day = d;
  t.hour = h;
  t.minute = mi;
  t.second = s;
  return t;
}

// --- the process-wide clock ---------------------------------------------------------

TEST(Clock, ProcessClockIsRealUnlessATestInstallsOne) {
  // Holds only if no earlier test left a clock installed.
  EXPECT_FALSE(clk::Get().IsManual());
  EXPECT_EQ(clk::Manual(), nullptr);
  // time() reads a coarse clock that may trail by a tick: allow one second.
  const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
  const std::int64_t now = clk::NowUtc();
  EXPECT_GE(now, before - 1);
  EXPECT_LE(now, static_cast<std::int64_t>(std::time(nullptr)) + 1);
}

TEST(Clock, RealClock_TickCountNeverGoesBackAndSleepWaitsAtLeastItsTime) {
  // Sleep(0) and Sleep(-5) must return without the tick count going back.
  clk::RealClock real;
  const std::int64_t t0 = real.TickMs();
  real.Sleep(15);
  const std::int64_t t1 = real.TickMs();
  EXPECT_GE(t1 - t0, 15);
  real.Sleep(0);
  real.Sleep(-5);
  EXPECT_GE(real.TickMs(), t1);
}

TEST(Clock, ScopedManualClock_DrivesTheShorthandsAndIsRemovedAfterwards) {
  {
    // The arguments are UTC seconds and the starting tick in milliseconds.
    clk::ScopedClock scoped(std::make_unique<clk::ManualClock>(1700000000, 5000));
    clk::ManualClock* manual = clk::Manual();
    ASSERT_NE(manual, nullptr);
    EXPECT_TRUE(clk::Get().IsManual());
    EXPECT_EQ(clk::TickMs(), 5000);
    EXPECT_EQ(clk::NowUtc(), 1700000000);
    // A sleep returns at once and moves the clock by exactly its time.
    clk::Sleep(60000);
    EXPECT_EQ(clk::TickMs(), 65000);
    EXPECT_EQ(clk::NowUtc(), 1700000060);
    {
      // The nested guard hides the outer manual clock. When it ends, the outer one is back with
      // its own state, so the tick is still 65000.
      clk::ScopedClock nested(std::make_unique<clk::ManualClock>(10, 0));
      EXPECT_EQ(clk::NowUtc(), 10);
    }
    EXPECT_EQ(clk::Manual(), manual);
    EXPECT_EQ(clk::TickMs(), 65000);
  }
  EXPECT_EQ(clk::Manual(), nullptr);
  EXPECT_FALSE(clk::Get().IsManual());
}

TEST(Clock, InstallingNothing_PutsARealClockBack) {
  // Install returns the clock it replaced, and the test puts that clock back at the end.
  auto previous = clk::Install(std::make_unique<clk::ManualClock>());
  EXPECT_NE(clk::Manual(), nullptr);
  // Installing null puts a real clock in place and hands back the manual one.
  auto manual = clk::Install(nullptr);
  EXPECT_TRUE(manual->IsManual());
  EXPECT_EQ(clk::Manual(), nullptr);
  EXPECT_FALSE(clk::Get().IsManual());
  clk::Install(std::move(previous));
}

TEST(ManualClock, MovesOnlyForwardAndOnlyWhenTold) {
  // Advance counts milliseconds, and NowUtc grows by whole seconds. After 999 ms the time is still
  // 1000, and 1 ms more gives 1001. A negative Advance and an AdvanceTo an earlier tick are
  // ignored, so the tick stays 1200. AdvanceTo(4200) then adds 3000 ms, taking UTC from 1001 to
  // 1004.
  clk::ManualClock c(1000, 200);
  EXPECT_EQ(c.TickMs(), 200);
  c.Advance(999);
  EXPECT_EQ(c.NowUtc(), 1000);  // whole seconds only
  c.Advance(1);
  EXPECT_EQ(c.NowUtc(), 1001);
  c.Advance(-500);
  EXPECT_EQ(c.TickMs(), 1200);
  c.AdvanceTo(1100);
  EXPECT_EQ(c.TickMs(), 1200);
  c.AdvanceTo(4200);
  EXPECT_EQ(c.TickMs(), 4200);
  EXPECT_EQ(c.NowUtc(), 1004);
}

TEST(ManualClock, SetUtcMovesNowButNotTheTickCount) {
  // SetUtc keeps the 500 ms already past the last whole second (tick 2500). Another 500 ms
  // therefore completes a second and gives 50001.
  clk::ManualClock c(1000, 0);
  c.Advance(2500);
  c.SetUtc(50000);
  EXPECT_EQ(c.NowUtc(), 50000);
  EXPECT_EQ(c.TickMs(), 2500);
  c.Advance(500);
  EXPECT_EQ(c.NowUtc(), 50001);
}

// --- civil days ------------------------------------------------------------------------

TEST(CivilDays, KnownDates) {
  // Day 0 is 1970-01-01, with negative numbers before it. 2000-02-29 and 1900-03-01 check the leap
  // rules, and year -1 and 9999 check the far ends.
  struct Case {
    int y, m, d;
    std::int64_t days;
  } cases[] = {
      {1970, 1, 1, 0},      {1969, 12, 31, -1},    {2000, 1, 1, 10957}, {2000, 2, 29, 11016},
      {2000, 3, 1, 11017},  {2038, 1, 19, 24855},  {1900, 3, 1, -25508}, {1600, 1, 1, -135140},
      {-1, 12, 31, -719529}, {9999, 12, 31, 2932896},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clk::DaysFromCivil(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
    int y = 0, m = 0, d = 0;
    clk::CivilFromDays(c.days, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
}

TEST(CivilDays, LeapYearsFollowTheGregorianRule) {
  // A month's length is the gap between its first day and the first day of the next month. For
  // February, m + 1 stays in range.
  auto length = [](int y, int m) { return clk::DaysFromCivil(y, m + 1, 1) - clk::DaysFromCivil(y, m, 1); };
  EXPECT_EQ(length(2000, 2), 29);
  EXPECT_EQ(length(1900, 2), 28);
  EXPECT_EQ(length(2024, 2), 29);
  EXPECT_EQ(length(2023, 2), 28);
  EXPECT_EQ(length(2100, 2), 28);
  EXPECT_EQ(length(2400, 2), 29);
}

TEST(CivilDays, RoundTripDayByDayOverTenThousandYears) {
  // Each day after the previous one: the next day of the month, or the first
  // of the next month, or New Year.
  int py = 0, pm = 0, pd = 0;
  const std::int64_t first = clk::DaysFromCivil(-3000, 1, 1);
  const std::int64_t last = clk::DaysFromCivil(7000, 12, 31);
  clk::CivilFromDays(first - 1, py, pm, pd);
  EXPECT_EQ(py, -3001);
  EXPECT_EQ(pm, 12);
  EXPECT_EQ(pd, 31);
  for (std::int64_t z = first; z <= last; ++z) {
    int y = 0, m = 0, d = 0;
    clk::CivilFromDays(z, y, m, d);
    ASSERT_EQ(clk::DaysFromCivil(y, m, d), z);
    // A new month may start only after day 28 or later, and a new year only after 31 December. A
    // skipped or repeated day fails the check.
    const bool next = (y == py && m == pm && d == pd + 1) || (y == py && m == pm + 1 && d == 1 && pd >= 28) ||
                      (y == py + 1 && m == 1 && d == 1 && pm == 12 && pd == 31);
    ASSERT_TRUE(next) << y << "-" << m << "-" << d << " after " << py << "-" << pm << "-" << pd;
    py = y;
    pm = m;
    pd = d;
  }
}

// weekday counts from Sunday as 0, so Thursday 1970-01-01 is 4. yearDay counts from 0, so 29
// February is 59.
struct BreakCase {
  std::int64_t seconds;
  int y, mo, d, h, mi, s, weekday, yearDay;
};

class BreakDownCases : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakDownCases, BreaksDownAndComposesBack) {
  const BreakCase& c = GetParam();
  const CivilTime t = clk::BreakDown(c.seconds);
  EXPECT_EQ(t.year, c.y);
  EXPECT_EQ(t.month, c.mo);
  EXPECT_EQ(t.day, c.d);
  EXPECT_EQ(t.hour, c.h);
  EXPECT_EQ(t.minute, c.mi);
  EXPECT_EQ(t.second, c.s);
  EXPECT_EQ(t.weekday, c.weekday);
  EXPECT_EQ(t.yearDay, c.yearDay);
  EXPECT_EQ(clk::Compose(t), c.seconds);
}

// -1 and -86401 check that negative instants round down to the earlier day. 2147483647 and
// 4294967295 check the limits of signed and unsigned 32-bit seconds.
INSTANTIATE_TEST_SUITE_P(Instants, BreakDownCases,
                         ::testing::Values(BreakCase{0, 1970, 1, 1, 0, 0, 0, 4, 0},
                                           BreakCase{-1, 1969, 12, 31, 23, 59, 59, 3, 364},
                                           BreakCase{951782400, 2000, 2, 29, 0, 0, 0, 2, 59},
                                           BreakCase{2147483647, 2038, 1, 19, 3, 14, 7, 2, 18},
                                           BreakCase{4294967295, 2106, 2, 7, 6, 28, 15, 0, 37},
                                           BreakCase{-86401, 1969, 12, 30, 23, 59, 59, 2, 363}),
                         [](const auto& i) { return test_names::Join("at", i.param.seconds); });

// --- time zones --------------------------------------------------------------------------

TEST(TimeZone, FixedOffsetAppliesAllYear) {
  const TimeZone z = TimeZone::Fixed(3600);
  EXPECT_FALSE(z.HasDst());
  EXPECT_FALSE(z.IsSystem());
  for (std::int64_t utc : {0LL, 1719828000LL, 1705316400LL}) {
    bool dst = true;
    EXPECT_EQ(z.OffsetAt(utc, &dst), 3600);
    EXPECT_FALSE(dst);
  }
  // ToUtc subtracts the offset: noon on 1 July 2024 read as UTC would be 1719835200, and at +1
  // hour it is one hour earlier.
  EXPECT_EQ(z.ToUtc(Civil(2024, 7, 1, 12)), 1719835200 - 3600);
}

struct OffsetCase {
  const char* rule;
  std::int64_t utc;
  int offset;
  bool dst;
};

class PosixOffsets : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(PosixOffsets, OffsetEitherSideOfTheChanges) {
  const OffsetCase& c = GetParam();
  const auto z = TimeZone::Posix(c.rule);
  ASSERT_TRUE(z.has_value()) << c.rule;
  // dst starts opposite to the expected value, which proves OffsetAt writes it.
  bool dst = !c.dst;
  EXPECT_EQ(z->OffsetAt(c.utc, &dst), c.offset) << c.rule << " at " << c.utc;
  EXPECT_EQ(dst, c.dst) << c.rule << " at " << c.utc;
}

// In a POSIX rule the offset is hours west of UTC, so -1 means one hour east. Mm.w.d picks weekday
// d of week w of month m, with week 5 meaning the last. An optional /h sets the local hour of the
// change.
constexpr const char* kCet = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kUs = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* kSydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";

test_names::Spelled RuleLabel(const char* rule) {
  const std::string_view r(rule);
  if (r == kCet) return {"CET"};
  if (r == kUs) return {"US"};
  if (r == kSydney) return {"Sydney"};
  return {r};
}

// OffsetAt returns seconds east of UTC, the opposite sign to the rule text. Each pair of cases
// sits one second either side of a change.
INSTANTIATE_TEST_SUITE_P(
    Rules, PosixOffsets,
    ::testing::Values(
        // Central Europe, 2024: summer time from 31 March 01:00 UTC to 27 October 01:00 UTC.
        OffsetCase{kCet, 1705316400, 3600, false}, OffsetCase{kCet, 1711846800 - 1, 3600, false},
        OffsetCase{kCet, 1711846800, 7200, true}, OffsetCase{kCet, 1719828000, 7200, true},
        OffsetCase{kCet, 1729990800 - 1, 7200, true}, OffsetCase{kCet, 1729990800, 3600, false},
        // Eastern US, 2024: from 10 March 07:00 UTC to 3 November 06:00 UTC.
        OffsetCase{kUs, 1710054000 - 1, -18000, false}, OffsetCase{kUs, 1710054000, -14400, true},
        OffsetCase{kUs, 1730613600 - 1, -14400, true}, OffsetCase{kUs, 1730613600, -18000, false},
        // Without rules, the same US dates apply.
        OffsetCase{"EST5EDT", 1710054000 - 1, -18000, false}, OffsetCase{"EST5EDT", 1710054000, -14400, true},
        // Southern hemisphere: summer time spans New Year (6 April and 5 October 2024, 16:00 UTC).
        OffsetCase{kSydney, 1705316400, 39600, true}, OffsetCase{kSydney, 1712419200 - 1, 39600, true},
        OffsetCase{kSydney, 1712419200, 36000, false}, OffsetCase{kSydney, 1728144000 - 1, 36000, false},
        OffsetCase{kSydney, 1728144000, 39600, true},
        // Julian day forms: J60 is 1 March in every year; 59 (counted from 0) is 29 February in a leap year.
        OffsetCase{"AAA0BBB,J60,J300", 1709258400 - 1, 0, false},
        OffsetCase{"AAA0BBB,J60,J300", 1709258400, 3600, true},
        OffsetCase{"AAA0BBB,J60,J300", 1677636000, 3600, true},
        OffsetCase{"AAA0BBB,59,300", 1709172000, 3600, true},
        OffsetCase{"AAA0BBB,59,300", 1709172000 - 1, 0, false},
        OffsetCase{"AAA0BBB,59,300", 1677636000 - 1, 0, false},
        // An explicit summer offset and a quoted name.
        OffsetCase{"NZST-12NZDT-13,M9.5.0,M4.1.0/3", 1705316400, 46800, true},
        OffsetCase{"<+03>-3", 1719828000, 10800, false}, OffsetCase{"UTC0", 1719828000, 0, false}),
    [](const auto& i) { return test_names::Join(RuleLabel(i.param.rule), "at", i.param.utc); });

struct ToUtcCase {
  const char* what;
  const char* rule;
  CivilTime local;
  std::int64_t utc;
};

class PosixToUtc : public ::testing::TestWithParam<ToUtcCase> {};

TEST_P(PosixToUtc, WallTimeToUtc_StandardReadingWinsInGapsAndOverlaps) {
  const ToUtcCase& c = GetParam();
  const auto z = TimeZone::Posix(c.rule);
  ASSERT_TRUE(z.has_value());
  EXPECT_EQ(z->ToUtc(c.local), c.utc) << c.what;
}

// A gap time does not exist and is read with the standard offset. For example, CET 02:30 on 31
// March becomes 01:30 UTC (1711848600), half an hour after the change at 1711846800. An overlap
// time is also read as standard time, so 02:30 on 27 October becomes 01:30 UTC (1729992600).
INSTANTIATE_TEST_SUITE_P(
    Rules, PosixToUtc,
    ::testing::Values(ToUtcCase{"CET winter", kCet, Civil(2024, 1, 15, 12), 1705316400},
                      ToUtcCase{"CET summer", kCet, Civil(2024, 7, 1, 12), 1719828000},
                      ToUtcCase{"CET before the gap", kCet, Civil(2024, 3, 31, 1, 59, 59), 1711846800 - 1},
                      ToUtcCase{"CET in the gap", kCet, Civil(2024, 3, 31, 2, 30), 1711848600},
                      ToUtcCase{"CET after the gap", kCet, Civil(2024, 3, 31, 3, 0), 1711846800},
                      ToUtcCase{"CET summer hour before the overlap", kCet, Civil(2024, 10, 27, 1, 30),
                                1729989000 - 3600},
                      ToUtcCase{"CET in the overlap", kCet, Civil(2024, 10, 27, 2, 30), 1729992600},
                      ToUtcCase{"CET after the overlap", kCet, Civil(2024, 10, 27, 3, 0), 1729990800 + 3600},
                      ToUtcCase{"US in the gap", kUs, Civil(2024, 3, 10, 2, 30), 1710055800},
                      ToUtcCase{"US after the gap", kUs, Civil(2024, 3, 10, 3, 0), 1710054000},
                      ToUtcCase{"US in the overlap", kUs, Civil(2024, 11, 3, 1, 30), 1730615400},
                      ToUtcCase{"US summer", kUs, Civil(2024, 7, 1, 6), 1719828000}),
    test_names::ByWhat());

TEST(TimeZone, RoundTripThroughLocalTimeOutsideGaps) {
  for (const char* rule : {kCet, kUs, kSydney}) {
    const auto z = TimeZone::Posix(rule);
    ASSERT_TRUE(z.has_value());
    // Steps through 366 days in half-hour steps in each zone. Each local time is made as UTC plus
    // that moment's offset and then converted back.
    for (std::int64_t utc = 1704067200; utc < 1704067200 + 366 * 86400; utc += 1800) {
      const CivilTime local = clk::BreakDown(utc + z->OffsetAt(utc));
      const std::int64_t back = z->ToUtc(local);
      // In an overlap the standard reading wins, an hour after the summer one.
      if (back != utc) {
        EXPECT_EQ(back, utc + 3600) << rule << " " << utc;
      }
    }
  }
}

TEST(TimeZone, MalformedRulesAreRefused) {
  // Each rule breaks one requirement. The cases cover an empty text, a missing offset, a name
  // under three letters, a single change rule, month 13 or 0, week 6 or 0, weekday 7, text after
  // the hour, a 25-hour offset, J0 or J366, an unknown N form, an unclosed quoted name, and 60
  // minutes.
  for (const char* rule : {"", "CET", "C-1", "CET-1CEST,M3.5.0", "CET-1CEST,M13.5.0,M10.5.0",
                           "CET-1CEST,M3.6.0,M10.5.0", "CET-1CEST,M3.5.7,M10.5.0", "CET-1CEST,M0.5.0,M10.5.0",
                           "CET-1CEST,M3.0.0,M10.5.0", "CET-1CEST,M3.5.0,M10.5.0/3x", "CET-25", "AAA0BBB,J0,J300",
                           "AAA0BBB,J366,J300", "AAA0BBB,N366,N300", "<+03-3", "CET-1:60"})
    EXPECT_FALSE(TimeZone::Posix(rule).has_value()) << rule;
}

TEST(TimeZone, ScopedZone_DrivesLocalConversionsAndIsRestored) {
  // Recorded so the test can check that the earlier zone comes back, whatever it was.
  const bool wasSystem = clk::Zone().IsSystem();
  {
    clk::ScopedZone zone(*TimeZone::Posix(kCet));
    EXPECT_TRUE(clk::Zone().HasDst());
    const CivilTime summer = clk::ToLocal(1719828000);
    EXPECT_EQ(summer.hour, 12);
    EXPECT_TRUE(summer.isDst);
    const CivilTime winter = clk::ToLocal(1705316400);
    EXPECT_EQ(winter.hour, 12);
    EXPECT_FALSE(winter.isDst);
    EXPECT_EQ(clk::FromLocal(Civil(2024, 7, 1, 12)), 1719828000);
    EXPECT_EQ(clk::UtcOffsetSeconds(1719828000), 7200);

    clk::ScopedClock clock(std::make_unique<clk::ManualClock>(1719828000));
    // LocalNowAsUtc gives the local wall time of now counted as if it were UTC: 10:00 UTC in CET
    // summer reads as 12:00, which is 7200 seconds more.
    EXPECT_EQ(clk::LocalNowAsUtc(), 1719828000 + 7200);
    {
      // The inner fixed zone overrides CET until its scope ends, after which the 7200-second
      // offset applies again.
      clk::ScopedZone inner(TimeZone::Fixed(-3 * 3600));
      EXPECT_EQ(clk::LocalNowAsUtc(), 1719828000 - 3 * 3600);
    }
    EXPECT_EQ(clk::UtcOffsetSeconds(1719828000), 7200);
  }
  EXPECT_EQ(clk::Zone().IsSystem(), wasSystem);
}

}  // namespace
