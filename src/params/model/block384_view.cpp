/*
 * Maps the 384-byte block of the sixteen-channel types onto the offsets in block384, and borrows
 * the stamp operations of the 426-byte view because the stop and start stamps lie at the same
 * offsets. Per-channel flags are bits in two-byte tables, with channels 0-7 in the first entry and
 * 8-15 in the second. GetDownloadTiming builds stamped or counter-based timing depending on byte
 * 197. WriteDownloadedData passes that timing and all 384 bytes to the first-record stamp helper,
 * which then calls the writer's 384-byte entry.
 */
#include "params/model/block384_view.h"

#include <cstring>

#include "platform/bytes.h"
#include "store/channel_series_writer.h"

using namespace block384;

namespace {

// Guards every lookup into the two-entry bit tables; channel 16 would index past their end.
bool TableChannel(int channel) {
  return channel >= 0 && channel < kChannels;
}

}  // namespace

void CBlock384View::SetDefaults(const char* part1, const char* part2) {
  std::memset(Block(), 0, kSize);
  SetIdTextOrDefault(kIdText, part1, part2);
  SetCyclicMemory(1);
  SetInterval(15 * 60);
  SetCurrentStamps(kClockStamp, kStartStamp, kStopStamp);
  SetStopTimeEnabled(0);
  SetBlanks(kModelCode, 8);
  // Each of the four logging tables starts with eight channels; the last-known defaults leave
  // these counts at zero.
  for (int count : kTableCounts) Block()[count] = 8;
}

void CBlock384View::SetLastKnownDefaults(const char* part1, const char* part2) {
  std::memset(Block(), 0, kSize);
  SetLastKnownIdText(kIdText, part1, part2);
  // Sets bit 7 directly, which matches SetCyclicMemory(1) on a cleared byte.
  Block()[kCyclicByte] = 0x80;
  SetInterval(15 * 60);
  SetCurrentStamps(kClockStamp, kStartStamp, kStopStamp);
  SetStopTimeEnabled(0);
  SetBlanks(kModelCode, 8);
}

void CBlock384View::GetLoggerId(std::string& part1, std::string& part2) {
  GetIdText(kIdText, part1, part2);
}

void CBlock384View::SetLoggerId(const char* part1, const char* part2) {
  SetIdText(kIdText, part1, part2);
}

std::int32_t CBlock384View::GetClockTime() const {
  return GetStamp(kClockStamp);
}

std::int32_t CBlock384View::GetInterval() const {
  return GetInterval3(kInterval);
}

void CBlock384View::SetInterval(std::int32_t seconds) {
  SetInterval3(kInterval, seconds);
}

int CBlock384View::IsCyclicMemory() const {
  return Bit(kCyclicByte, 7) ? 1 : 0;
}

void CBlock384View::SetCyclicMemory(int flag) {
  SetBit(kCyclicByte, 7, flag != 0);
}

int CBlock384View::IsChannelLogged(int channel) const {
  // Example: channel 9 reads bit 1 of byte 290.
  return TableChannel(channel) && Bit(kEnableBits[channel / 8], channel % 8) ? 1 : 0;
}

void CBlock384View::SetChannelLogged(int channel, int flag) {
  if (TableChannel(channel)) SetBit(kEnableBits[channel / 8], channel % 8, flag != 0);
}

int CBlock384View::GetChannelLogMode(int channel) const {
  // Inverted: a clear bit reports 1, a set bit reports 0, and an out-of-range channel also reports
  // 0.
  return TableChannel(channel) && !Bit(kModeBits[channel / 8], channel % 8) ? 1 : 0;
}

void CBlock384View::SetChannelLogMode(int channel, int mode) {
  // Mode 1 clears the bit and any other mode sets it, so only mode 1 reads back as itself.
  if (TableChannel(channel)) SetBit(kModeBits[channel / 8], channel % 8, mode != 1);
}

int CBlock384View::IsChannelConfigured(int channel) const {
  // Only the first two table counts are summed; with the default 8 and 8, channels 0-15 count as
  // configured.
  return channel >= 0 && channel < Block()[kTableCounts[0]] + Block()[kTableCounts[1]] ? 1 : 0;
}

const char* CBlock384View::GetName() {
  return CopyName(kName, name_);
}

void CBlock384View::SetName(std::string_view text) {
  SetName16(kName, text);
}

std::string CBlock384View::GetComment() const {
  return GetText(kComment, kCommentSize);
}

void CBlock384View::SetComment(std::string_view text) {
  SetText(kComment, kCommentSize, text);
}

void CBlock384View::GetDownloadTiming(DownloadTiming& timing) const {
  // With bit 7 set the stop stamp ends the recording; otherwise -1 passes no stop, and the
  // counters below describe the end instead.
  const bool stamped = Bit(kTimingByte, 7);
  timing = StampedTiming(Block(), kInterval, kStartStamp, stamped ? kStopStamp : -1, kClockStamp,
                         IsCyclicMemory() != 0, Bit(kClockFlagByte, 1));
  if (stamped) return;
  // Bit 15 of the counter-A word is dropped; B, C and D are read as 32-bit values.
  timing.counterA = Word(kCounterA) & 0x7FFF;
  timing.counterB = bytes::I32(Block() + kCounterB);
  timing.counterC = bytes::I32(Block() + kCounterC);
  timing.counterD = bytes::I32(Block() + kCounterD);
}

bool CBlock384View::WriteDownloadedData(const CChannelSeriesWriter& writer, const DownloadedSeries& series,
                                        int c, int d) const {
  DownloadTiming timing;
  GetDownloadTiming(timing);
  // The lambda lets the shared helper call this family's writer entry with the series it has
  // prepared.
  return WriteWithFirstRecordStamps(series, {Block(), block384::kSize}, &timing, c, d,
                                    [&](const DownloadedSeries& s) { return writer.Write384ByteSeries(s); });
}
