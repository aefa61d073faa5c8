/*
 * Implements the 224-byte block shared by two views. CBlock224Fields holds the common fields and
 * defaults: an interval byte in minutes or seconds, the log mode, firmware, comment, name and a
 * stamp-based timing. CBlock224View keeps the logger id as text and decodes one channel under type
 * 53. CBlock224PairView keeps a numbered id word and decodes two channels under type 49; its
 * writer call covers two consecutive blocks. Each view's WriteDownloadedData builds its own timing
 * and passes it, with the block bytes, to its own writer entry.
 */
#include "params/model/block224_view.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes.h"
#include "store/channel_series_writer.h"

using namespace block224;

std::int32_t CBlock224Fields::GetClockTime() const {
  return GetStamp(kClockStamp);
}

// When kSecondsBit is set, the low seven bits are seconds; otherwise the byte counts minutes. For
// example, a byte of 15 reads as 900 seconds.
std::int32_t CBlock224Fields::GetInterval() const {
  const std::uint8_t b = Block()[kInterval];
  return (b & kSecondsBit) ? (b & 0x7F) : b * 60;
}

// From 60 seconds up, the value is stored as whole minutes with the remainder dropped: 90 stores 1
// and reads back 60. Below 60, it is stored as seconds with the flag: 45 reads back 45.
void CBlock224Fields::SetInterval(std::int32_t seconds) {
  // A byte of 128 minutes or more would read back as seconds.
  const std::int32_t s = std::clamp<std::int32_t>(seconds, 0, kLongestInterval);
  Block()[kInterval] =
      s >= 60 ? static_cast<std::uint8_t>(s / 60) : static_cast<std::uint8_t>(s | kSecondsBit);
}

std::uint8_t CBlock224Fields::GetLogMode() const {
  return Block()[kLogMode];
}

void CBlock224Fields::SetLogMode(std::uint8_t value) {
  Block()[kLogMode] = value;
}

// The high nibble is the major number and the low nibble the minor one, so the default 0x20 gives
// 2 and 0. Either pointer may be null.
std::uint8_t CBlock224Fields::GetFirmwareVersion(int* major, int* minor) const {
  const std::uint8_t version = Block()[kFirmware];
  if (major) *major = version >> 4;
  if (minor) *minor = version & 0x0F;
  return version;
}

std::string CBlock224Fields::GetComment() const {
  return GetText(kComment, kCommentSize);
}

void CBlock224Fields::SetComment(std::string_view text) {
  SetText(kComment, kCommentSize, text);
}

const char* CBlock224Fields::GetName() {
  return CopyName(kName, name_);
}

void CBlock224Fields::SetName(std::string_view text) {
  SetName16(kName, text);
}

// The calibration word 100 reads as 10.0 through GetTotaliserCalibration. An interval byte of 15,
// without the seconds flag, means 15 minutes.
void CBlock224Fields::SetSharedDefaults() {
  std::memset(Block(), 0, kSize);
  SetWord(kTotaliserCalibration, 100);
  Block()[kInterval] = 15;
  SetClockStamp(kClockStamp);
  Block()[kVariantLetter] = 'I';
  Block()[kFirmware] = 0x20;
}

// No interval offset is given (-1), and the start stamp stands in for both start and stop. Every
// interval is then set from the decoded byte.
void CBlock224Fields::GetSharedTiming(DownloadTiming& timing) const {
  timing = StampedTiming(Block(), -1, kStartStamp, kStartStamp, kClockStamp, true, true);
  timing.SetAllIntervals(GetInterval());
}

void CBlock224View::SetDefaults(const char* part1, const char* part2) {
  SetSharedDefaults();
  SetIdTextOrDefault(kIdText, part1, part2);
}

void CBlock224View::GetLoggerId(std::string& part1, std::string& part2) {
  GetIdText(kIdText, part1, part2);
}

void CBlock224View::SetLoggerId(const char* part1, const char* part2) {
  SetIdText(kIdText, part1, part2);
}

double CBlock224View::GetTotaliserCalibration() const {
  return Word(kTotaliserCalibration) * 0.1;
}

void CBlock224View::GetDownloadTiming(DownloadTiming& timing) const {
  GetSharedTiming(timing);
}

void CBlock224PairView::SetDefaults(const char* part1, const char* part2) {
  SetSharedDefaults();
  if (part1 && part2) SetLoggerNumber(part1, part2);
}

void CBlock224PairView::GetLoggerId(std::string& part1, std::string& part2) {
  Formatter().SplitNumber(Word(kNumberWord), part1, part2);
}

// The stored word carries 0x8000 on top of the parsed number, and the return value omits it.
// GetLoggerId hands the whole word, flag included, to SplitNumber.
std::uint16_t CBlock224PairView::SetLoggerNumber(const char* part1, const char* part2) {
  const std::uint16_t number = Formatter().ParseNumber(part1 ? part1 : "", part2 ? part2 : "");
  SetWord(kNumberWord, static_cast<std::uint16_t>(number | 0x8000));
  return number;
}

// Passes the factor 10, the inverse of the 0.1 the getter applies.
void CBlock224PairView::SetTotaliserCalibration(double value) {
  SetWord(kTotaliserCalibration, block_words::RoundedUnsigned(value, 10));
}

std::uint8_t CBlock224PairView::GetVariantLetter() const {
  return Block()[kVariantLetter];
}

std::uint8_t CBlock224PairView::GetLoggerSubType() const {
  return Block()[kSubType];
}

void CBlock224PairView::SetLoggerSubType(std::uint8_t value) {
  Block()[kSubType] = value;
}

// Only variant 'S' drops the stop and clock times and takes counter A from the low seven bits of
// its byte, and the three counter words.
void CBlock224PairView::GetDownloadTiming(DownloadTiming& timing) const {
  GetSharedTiming(timing);
  if (GetVariantLetter() != 'S') return;
  timing.stop.reset();
  timing.clock.reset();
  timing.counterA = Block()[kCounterA] & 0x7F;
  timing.counterB = Word(kCounterB);
  timing.counterC = Word(kCounterC);
  timing.counterD = Word(kCounterD);
}

namespace {

// The writer's recorded flag of a channel among the first count channels.
int LoggedAmong(int type, const std::uint8_t* block, int channel, int count) {
  // Two flags are enough for the largest count used, which is two channels.
  if (channel < 0 || channel >= count) return 0;
  std::uint8_t flags[2] = {};
  CChannelSeriesWriter().GetEnabledChannels(type, {block, kSize}, flags, count, 0);
  return flags[channel];
}

}  // namespace

int CBlock224View::IsChannelLogged(int channel) const {
  return LoggedAmong(53, Block(), channel, 1);
}

int CBlock224PairView::IsChannelLogged(int channel) const {
  return LoggedAmong(49, Block(), channel, 2);
}

bool CBlock224View::WriteDownloadedData(const CChannelSeriesWriter& writer, const DownloadedSeries& series,
                                        int c, int d) const {
  DownloadTiming timing;
  GetDownloadTiming(timing);
  return WriteWithFirstRecordStamps(series, {Block(), kSize}, &timing, c, d,
                                    [&](const DownloadedSeries& s) { return writer.WriteType53Series(s); });
}

bool CBlock224PairView::WriteDownloadedData(const CChannelSeriesWriter& writer,
                                            const DownloadedSeries& series, int c, int d) const {
  DownloadTiming timing;
  GetDownloadTiming(timing);
  // The writer takes the logger's second block from behind this one.
  return WriteWithFirstRecordStamps(series, {Block(), 2 * kSize}, &timing, c, d,
                                    [&](const DownloadedSeries& s) { return writer.WriteType49Series(s); });
}
