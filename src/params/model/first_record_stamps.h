#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "common/time_stamp.h"

inline constexpr int kDownloadChannels = 16;

// What a parameter block tells about a finished recording: the interval of
// each channel, the start, where it ended (a stop stamp, or the memory
// counters of the layouts without one), the logger clock at the read and
// whether the memory wrapped. Each view fills it from its own fields.
struct DownloadTiming {
  std::uint8_t intervals[kDownloadChannels][3] = {};  // {second, minute, hour}
  TimeStamp start;
  std::optional<TimeStamp> stop;
  std::optional<TimeStamp> clock;
  // Counters A-D of the layouts that keep no stop stamp.
  std::int32_t counterA = 0;
  std::int32_t counterB = 0;
  std::int32_t counterC = 0;
  std::int32_t counterD = 0;
  bool wrapped = false;     // cyclic memory
  bool clockValid = false;  // the clock stamp may stand for the end

  void SetAllIntervals(const std::uint8_t interval[3]);
  void SetAllIntervals(std::int32_t seconds);
};

// The timing of a block that keeps one interval {second, minute, hour}, a
// start, a stop and a clock stamp at the given offsets; an offset of -1
// leaves the field out.
DownloadTiming StampedTiming(const std::uint8_t* block, int interval, int start, int stop, int clock,
                             bool wrapped, bool clockValid);

using FirstRecordStamps = std::array<std::optional<TimeStamp>, kDownloadChannels>;

// The stamp of the first record of every channel whose flag is 1 (the
// others stay empty): the end, or the clock when it is valid, moved back by
// the channel's value count of intervals and aligned to the start's interval
// grid. Without a wrap (when c asks for one) or without an end, the first
// record is the start; d forces the computation. A zero interval, or no
// channel to share the counted memory, gives the start too.
FirstRecordStamps ComputeFirstRecordStamps(const DownloadTiming& timing,
                                           std::span<const std::int32_t, kDownloadChannels> counts,
                                           std::span<const std::int32_t, kDownloadChannels> flags, int c,
                                           int d);

struct DownloadedSeries;

// Hands one stored download to a family entry of the series writer: the
// first-record stamps worked out from the timing (none without a timing)
// go into the series with the block, and a failed write is logged to
// "FileErrors.txt", since several callers ignore the result.
bool WriteWithFirstRecordStamps(DownloadedSeries series, std::span<const std::uint8_t> block,
                                const DownloadTiming* timing, int c, int d,
                                const std::function<bool(const DownloadedSeries&)>& entry);
