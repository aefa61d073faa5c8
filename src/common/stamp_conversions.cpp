/*
 * Converts between six-byte time stamps and seconds, and snaps times onto an interval grid.
 * StampToSeconds adds a stamp's day start to its time of day. SecondsToStamp breaks seconds back
 * into a stamp and keeps only two year digits. GetCurrentStamp and ComputeIntervalEnd are built
 * from these two directions.
 */
#include "common/stamp_conversions.h"

#include "common/date_utils.h"
#include "common/system_settings.h"
#include "platform/clock.h"

namespace {
constexpr std::int64_t kDay = 86400;

// Rounds down even for negative seconds, where C++ division truncates toward zero: for s = -1, q
// is 0 and 0 > -1, so the result is -86400 rather than 0.
std::int64_t FloorToDay(std::int64_t s) {
  const std::int64_t q = s / kDay;
  return (q * kDay > s ? q - 1 : q) * kDay;
}
}  // namespace

std::int64_t StampConversions::SplitStamp(const TimeStamp& stamp, std::int64_t* secondsOfDay,
                                          std::int64_t* dayStart) {
  const std::int64_t start = FloorToDay(DayStart(stamp.year, stamp.month, stamp.day));
  const std::int64_t sod = TimeToSeconds(stamp.hour, stamp.minute, stamp.second & 0x7F);
  if (secondsOfDay) *secondsOfDay = sod;
  if (dayStart) *dayStart = start;
  return sod;
}

std::int64_t StampConversions::StampToSeconds(const TimeStamp& stamp) {
  std::int64_t sod = 0, start = 0;
  SplitStamp(stamp, &sod, &start);
  return start + sod;
}

void StampConversions::SecondsToStamp(std::int64_t seconds, TimeStamp& out) {
  if (seconds < 0) seconds = 0;
  const platform::clock::CivilTime t = platform::clock::BreakDown(seconds);
  out.second = static_cast<std::uint8_t>(t.second);
  out.minute = static_cast<std::uint8_t>(t.minute);
  out.hour = static_cast<std::uint8_t>(t.hour);
  out.day = static_cast<std::uint8_t>(t.day);
  out.month = static_cast<std::uint8_t>(t.month);
  out.year = static_cast<std::uint8_t>(t.year % 100);
}

void StampConversions::GetCurrentStamp(TimeStamp& out, TimeStamp* dayEnd, TimeStamp* copy) {
  // Reads local time with no offset; dayEnd and copy are both derived from this same reading.
  const std::int64_t now = CSystemSettings::GetNowStamp(nullptr, 0);
  SecondsToStamp(now, out);
  if (dayEnd) {
    TimeStamp e = out;
    e.hour = 23;
    e.minute = 45;
    e.second = 0;
    *dayEnd = e;
    if (copy) *copy = e;
  }
}

void StampConversions::ComputeIntervalEnd(const std::uint8_t interval[3], const TimeStamp& start,
                                          const TimeStamp* end, const TimeStamp* stop, bool enabled,
                                          bool useStop, std::int32_t backOff, std::int32_t units,
                                          std::int32_t first, std::int32_t last,
                                          std::int32_t offset, std::int32_t size,
                                          std::int32_t width, TimeStamp& out, bool requireEnabled,
                                          bool force) {
  if (!enabled) units = 0;
  const bool compute = ((!requireEnabled || enabled) && (end != nullptr || units != 0)) || force;
  const std::int64_t step = TimeToSeconds(interval[2], interval[1], interval[0]);
  const std::int64_t cells = static_cast<std::int64_t>(size) * width;
  // Returning here keeps the divisions below away from a zero step, and cells is only divided by
  // when no end stamp is given.
  if (!compute || step == 0 || (end == nullptr && cells == 0)) {
    out = start;
    return;
  }
  const std::int64_t s = StampToSeconds(start);
  std::int64_t e;
  if (end) {
    e = StampToSeconds(*end);
  } else {
    // For first 0, last 9, units 2, offset 0, size 4 and width 5, count and cells are both 20, so
    // e lies one step past start.
    const std::int64_t count =
        (static_cast<std::int64_t>(last) - first + 1) * units + offset - first;
    e = s + step * (count / cells);
  }
  const std::int64_t x = (useStop && stop) ? StampToSeconds(*stop) : e;
  // Snaps to whole steps from start, backOff steps early: start 10:00:00, end 10:47:00, step 900
  // and backOff 0 give 2820/900 = 3, so 10:45:00; backOff 1 gives 1920/900 = 2, so 10:30:00.
  SecondsToStamp(s + step * ((x - step * backOff - s) / step), out);
}
