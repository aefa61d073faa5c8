/*
 * Turns a parameter block's timing into the stamp of the first stored record of each channel and
 * hands those stamps, with the block, to a writer callback. Callers fill a DownloadTiming, often
 * through StampedTiming. WriteWithFirstRecordStamps copies the series' value counts and enable
 * flags, and ComputeFirstRecordStamps asks StampConversions for the stamp of each channel that
 * took part.
 */
#include "params/model/first_record_stamps.h"

#include <cstring>

#include "common/record_file.h"
#include "common/retry_stdio_file.h"
#include "common/stamp_conversions.h"
#include "store/channel_series_writer.h"

void DownloadTiming::SetAllIntervals(const std::uint8_t interval[3]) {
  for (auto& entry : intervals) std::memcpy(entry, interval, 3);
}

void DownloadTiming::SetAllIntervals(std::int32_t seconds) {
  const std::int32_t s = seconds < 0 ? 0 : seconds;
  // Negative seconds count as 0. For example, 3725 seconds becomes {5, 2, 1}, and hours above 255
  // wrap within their byte.
  const std::uint8_t interval[3] = {static_cast<std::uint8_t>(s % 60),
                                    static_cast<std::uint8_t>((s % 3600) / 60),
                                    static_cast<std::uint8_t>(s / 3600)};
  SetAllIntervals(interval);
}

DownloadTiming StampedTiming(const std::uint8_t* block, int interval, int start, int stop, int clock,
                             bool wrapped, bool clockValid) {
  DownloadTiming timing;
  // With an offset of -1 every interval stays zero, just as a -1 stop or clock offset leaves that
  // stamp empty.
  if (interval >= 0) timing.SetAllIntervals(block + interval);
  timing.start = TimeStamp::FromBytes(block + start);
  if (stop >= 0) timing.stop = TimeStamp::FromBytes(block + stop);
  if (clock >= 0) timing.clock = TimeStamp::FromBytes(block + clock);
  timing.wrapped = wrapped;
  timing.clockValid = clockValid;
  return timing;
}

FirstRecordStamps ComputeFirstRecordStamps(const DownloadTiming& timing,
                                           std::span<const std::int32_t, kDownloadChannels> counts,
                                           std::span<const std::int32_t, kDownloadChannels> flags, int c,
                                           int d) {
  int taking = 0;
  // Only a flag of exactly 1 counts. The number of such channels is passed on as how many channels
  // share the counted memory.
  for (std::int32_t flag : flags) taking += flag == 1;
  FirstRecordStamps stamps;
  for (int i = 0; i < kDownloadChannels; ++i) {
    if (flags[i] != 1) continue;
    TimeStamp out;
    // Two memory cells for every value of every channel that took part.
    StampConversions::ComputeIntervalEnd(
        timing.intervals[i], timing.start, timing.stop ? &*timing.stop : nullptr,
        timing.clock ? &*timing.clock : nullptr, timing.wrapped, timing.clockValid, counts[i],
        timing.counterA, timing.counterB, timing.counterC, timing.counterD, 2, taking, out, c != 0, d != 0);
    stamps[i] = out;
  }
  return stamps;
}

bool WriteWithFirstRecordStamps(DownloadedSeries series, std::span<const std::uint8_t> block,
                                const DownloadTiming* timing, int c, int d,
                                const std::function<bool(const DownloadedSeries&)>& entry) {
  series.block = block;
  // Cleared first, so channels without a stamp, and every channel when no timing or arrays are
  // given, reach the entry as null.
  series.firstStamps.fill(nullptr);
  FirstRecordStamps stamps;
  if (timing && series.valueCounts && series.enabled) {
    std::array<std::int32_t, kDownloadChannels> counts{};
    std::array<std::int32_t, kDownloadChannels> flags{};
    for (int i = 0; i < kDownloadChannels; ++i) {
      counts[i] = series.valueCounts[i];
      flags[i] = series.enabled[i];
    }
    stamps = ComputeFirstRecordStamps(*timing, counts, flags, c, d);
    for (int i = 0; i < kDownloadChannels; ++i)
      if (stamps[i]) series.firstStamps[static_cast<std::size_t>(i)] = &*stamps[i];
  }
  // A failed write is logged against the series' header-file pattern, and false is still returned.
  if (entry(series)) return true;
  LogFileError(SeriesNumberHeadersPattern(series.folder, series.letter, series.seriesNumber), 1,
               CRetryStdioFile::kCauseGeneric);
  return false;
}
