#pragma once

#include <cstdint>

#include "common/time_stamp.h"

// Conversions between 6-byte stamps and seconds in the suite's convention (a
// stamp is read as if it were universal time). No state: a base of
// CLoggerUtility, and callable on its own.
class StampConversions {
 public:
  // Seconds of the stamp's time of day (also returned) and the seconds of
  // 00:00 of its date.
  static std::int64_t SplitStamp(const TimeStamp& stamp, std::int64_t* secondsOfDay,
                                 std::int64_t* dayStart);
  static std::int64_t StampToSeconds(const TimeStamp& stamp);
  // Negative seconds count as 0.
  static void SecondsToStamp(std::int64_t seconds, TimeStamp& out);
  // The local time now; dayEnd gets the same day at 23:45:00, and copy (only
  // when dayEnd is given too) a second copy of it.
  static void GetCurrentStamp(TimeStamp& out, TimeStamp* dayEnd, TimeStamp* copy);

  // The last point of the start's interval grid that lies n intervals before
  // the end (or the stop stamp). The interval is {second, minute, hour}. A
  // zero interval or a zero size x width cannot place a point: the out stamp
  // is then the start stamp, as when no end is computed.
  static void ComputeIntervalEnd(const std::uint8_t interval[3], const TimeStamp& start,
                                 const TimeStamp* end, const TimeStamp* stop, bool enabled,
                                 bool useStop, std::int32_t backOff, std::int32_t units,
                                 std::int32_t first, std::int32_t last, std::int32_t offset,
                                 std::int32_t size, std::int32_t width, TimeStamp& out,
                                 bool requireEnabled, bool force);
};
