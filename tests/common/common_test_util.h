#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace common_test {

using ::ScopedCurrentFolder;
using ::TempFolder;

inline std::string Fixture(const std::string& name) {
  // Appended in steps: GCC 12 at -O1 misreads the chained '+' as an overrun.
  std::string path = BRELVINOR_SOURCE_DIR;
  return path.append("/tests/fixtures/common/").append(name);
}

// Zones the date tests run under: one east and one west of UTC, with summer time.
struct ZoneCase {
  const char* name;
  const char* rule;
};
inline constexpr ZoneCase kZones[] = {
    {"Berlin", "CET-1CEST,M3.5.0,M10.5.0/3"},
    {"NewYork", "EST5EDT,M3.2.0,M11.1.0"},
    {"Auckland", "NZST-12NZDT,M9.5.0,M4.1.0/3"},
    {"Honolulu", "HST10"},
};

inline void PrintTo(const ZoneCase& z, std::ostream* os) { *os << z.name; }

inline platform::clock::TimeZone ZoneOf(const ZoneCase& z) {
  auto zone = platform::clock::TimeZone::Posix(z.rule);
  EXPECT_TRUE(zone.has_value()) << z.rule;
  return zone.value_or(platform::clock::TimeZone::Fixed(0));
}

inline std::string ZoneName(const ::testing::TestParamInfo<ZoneCase>& info) { return info.param.name; }

// Seconds of a date and time in the suite's convention, by civil arithmetic.
inline std::int64_t Wall(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return platform::clock::DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
}

// Puts the manual clock at the UTC instant whose local time (in the zone in
// force) is the given wall-clock time.
inline void SetLocalNow(platform::clock::ManualClock& clock, int y, int mo, int d, int h, int mi, int s) {
  platform::clock::CivilTime t;
  t.year = y;
  t.month = mo;
  t.day = d;
  t.hour = h;
  t.minute = mi;
  t.second = s;
  clock.SetUtc(platform::clock::FromLocal(t));
}

}  // namespace common_test
