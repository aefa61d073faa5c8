/*
 * Reads and writes the fields of the type 71 block through the base view's stamp, bit and text
 * helpers, at the offsets in block224_71. The stop stamp shares its first byte with the stop-off
 * flag, so the stop getters mask bit 7 and the stop setter keeps it. SetDefaults clears the block
 * and the bytes behind it up to the extension, then fills in the id text, cyclic memory, sample
 * rate, stamps and model code. WriteDownloadedData hands a stripped copy of the series to a writer
 * it builds itself.
 */
#include "params/model/block224_view71.h"

#include <cstring>

#include "common/stamp_conversions.h"
#include "common/time_stamp.h"
#include "store/channel_series_writer.h"

using namespace block224_71;

void CBlock224View71::GetLoggerId(std::string& part1, std::string& part2) {
  GetIdText(kIdText, part1, part2);
}

void CBlock224View71::SetLoggerId(const char* part1, const char* part2) {
  SetIdText(kIdText, part1, part2);
}

std::int32_t CBlock224View71::GetClockTime() const {
  return GetStamp(kClockStamp);
}

std::int32_t CBlock224View71::GetStartTime() const {
  return GetStamp(kStartStamp);
}

void CBlock224View71::SetStartTime(std::int32_t seconds) {
  SetStamp(kStartStamp, seconds);
}

std::int32_t CBlock224View71::GetStopTime() const {
  TimeStamp stamp = TimeStamp::FromBytes(Block() + kStopStamp);
  // The stop-off flag sits in the stamp's seconds field, so it is masked out before conversion and
  // a disabled stop adds nothing to the seconds.
  stamp.second = static_cast<std::uint8_t>(stamp.second & ~kNoStopTime);
  return static_cast<std::int32_t>(StampConversions::StampToSeconds(stamp));
}

void CBlock224View71::SetStopTime(std::int32_t seconds) {
  SetStampKeepingFlag(kStopStamp, seconds);
}

void CBlock224View71::SetStopTimeEnabled(int flag) {
  // A set bit 7 means no stop time, so a flag of 0 sets the bit and any other value clears it.
  SetBit(kStopStamp, 7, flag == 0);
}

int CBlock224View71::IsStopTimeEnabled() {
  if (Block()[kStopStamp] & kNoStopTime) return 0;
  // A stop equal to the start still counts as enabled.
  if (GetStopTime() >= GetStartTime()) return 1;
  // This write to the block is why the check is not const.
  SetStopTimeEnabled(0);
  return 0;
}

int CBlock224View71::GetSampleRate() const {
  return Block()[kSampleRate];
}

void CBlock224View71::SetSampleRate(int value) {
  Block()[kSampleRate] = static_cast<std::uint8_t>(value);
}

int CBlock224View71::GetDataTolerance() const {
  return Block()[kDataTolerance];
}

void CBlock224View71::SetDataTolerance(int value) {
  Block()[kDataTolerance] = static_cast<std::uint8_t>(value);
}

int CBlock224View71::IsCyclicMemory() const {
  return (Block()[kMemoryByte] & kCyclicBit) ? 1 : 0;
}

void CBlock224View71::SetCyclicMemory(int flag) {
  SetBit(kMemoryByte, 7, flag != 0);
}

void CBlock224View71::SetDefaults(const char* part1, const char* part2) {
  // kClearedByDefaults is 426, so this clears 202 bytes past the 224-byte block; the block must
  // lie in an area at least that long.
  std::memset(Block(), 0, kClearedByDefaults);
  SetIdTextOrDefault(kIdText, part1, part2);
  SetCyclicMemory(1);
  SetSampleRate(20);
  SetCurrentStamps(kClockStamp, kStartStamp, kStopStamp);
  SetStopTimeEnabled(0);
  // All eight model-code bytes are blanked first, so the last four stay blank once the first four
  // are copied in.
  SetBlanks(kModelCode, kModelCodeSize);
  // Name, text and serial are already clear.
  std::memcpy(Block() + kModelCode, "71L3", 4);
}

bool CBlock224View71::WriteDownloadedData(const DownloadedSeries& series, int /*c*/, int /*d*/) const {
  // The writer is built here in mode 0; no caller's writer is taken.
  const CChannelSeriesWriter writer(0, "Min", "Max", "Avg", "SD");
  // The copy drops the first-record stamps and both gap arrays, and the caller's series is left
  // untouched.
  DownloadedSeries plain = series;
  plain.firstStamps = {};
  plain.valuesBeforeGap = nullptr;
  plain.gapValues = nullptr;
  return writer.WriteType71Series(plain);
}
