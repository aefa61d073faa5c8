/*
 * Reads and writes the fields of the 74-byte parameter block by the byte offsets in block74, for
 * the base layout and the type 4, 57 and 48 variants. Each defaults routine zeroes the whole block
 * first, so any field it does not set reads 0. Every per-channel accessor that checks its index
 * goes through ChannelInRange, so a bad index never reaches a neighbouring field.
 * WriteDownloadedData ties the classes together: it asks the virtual GetDownloadTiming for
 * first-record stamps and the virtual GetSeriesEntry for the writer member to call, so a variant
 * changes both by overriding.
 */
#include "params/model/block74_view.h"

#include <cstring>

#include "platform/bytes.h"
#include "store/channel_series_writer.h"

using namespace block74;

namespace {

// kChannels is 2, so only 0 and 1 pass; negative indexes fail too.
bool ChannelInRange(int channel) { return channel >= 0 && channel < kChannels; }

// The id is written only when both parts are non-null; otherwise the number bits stay 0 from the
// memset.
bool BothParts(const char* part1, const char* part2) { return part1 && part2; }

}  // namespace

// 15 * 60 gives each channel a 900-second interval; calibration X and Y both start at 1, offsets
// and pulse power points at 0.
void CBlock74View::SetChannelDefaults(bool withIntervals) {
  for (int i = 0; i < kChannels; ++i) {
    if (withIntervals) SetChannelInterval(15 * 60, i);
    SetCalibrationX(i, 1);
    SetCalibrationY(i, 1);
    SetChannelOffset(i, 0);
    SetPulsePowerPoints(i, 0);
  }
}

void CBlock74View::SetDefaults(const char* part1, const char* part2) {
  // Zeroing first matters because SetLoggerNumber keeps bit 15 of the word already there, and
  // SetCyclicMemory then changes only that bit, so the number survives.
  std::memset(Block(), 0, kSize);
  if (BothParts(part1, part2)) SetLoggerNumber(part1, part2);
  SetCyclicMemory(1);
  SetChannelDefaults(true);
  SetCurrentStamps(kClockStamp, kStartStamp, kStopStamp);
  SetStopTimeEnabled(0);
  // 0xC0 sets bits 6 and 7, so IsNonPulseChannel reports both channels as pulse channels; bit 1
  // stays clear.
  Block()[kOptionByte] = 0xC0;
}

void CBlock74View::SetLastKnownDefaults(const char* part1, const char* part2) {
  std::memset(Block(), 0, kSize);
  if (BothParts(part1, part2)) SetLoggerNumber(part1, part2);
  SetCyclicMemory(1);
  SetChannelDefaults(true);
  SetCurrentStamps(kClockStamp, kStartStamp, kStopStamp);
  SetStopTimeEnabled(0);
  // The mark byte set to 1 is the only difference from SetDefaults.
  Block()[kLastKnownMark] = 1;
  Block()[kOptionByte] = 0xC0;
}

void CBlock74View::GetLoggerId(std::string& part1, std::string& part2) {
  // The whole word goes to SplitNumber, cyclic bit included.
  Formatter().SplitNumber(bytes::U16(Block() + kNumberWord), part1, part2);
}

std::uint16_t CBlock74View::SetLoggerNumber(const char* part1, const char* part2) {
  // Masked to 15 bits so the number cannot touch the cyclic bit: a parsed 0x8005 is stored as 5.
  // Null parts are parsed as empty strings.
  const std::uint16_t number =
      static_cast<std::uint16_t>(Formatter().ParseNumber(part1 ? part1 : "", part2 ? part2 : "") & 0x7FFF);
  const std::uint16_t word = bytes::U16(Block() + kNumberWord);
  bytes::PutU16(Block() + kNumberWord, static_cast<std::uint16_t>((word & kCyclicBit) | number));
  return number;
}

int CBlock74View::IsCyclicMemory() const {
  return (bytes::U16(Block() + kNumberWord) & kCyclicBit) ? 1 : 0;
}

void CBlock74View::SetCyclicMemory(int flag) {
  std::uint16_t word = bytes::U16(Block() + kNumberWord);
  word = flag ? static_cast<std::uint16_t>(word | kCyclicBit)
              : static_cast<std::uint16_t>(word & ~kCyclicBit);
  bytes::PutU16(Block() + kNumberWord, word);
}

// Channel fields exist for channels 0 and 1 only; an index outside that
// range reads as 0 and writes nothing rather than reach another field.
int CBlock74View::IsChannelEnabled(int channel) const {
  if (!ChannelInRange(channel)) return 0;
  // Only bit 0 counts; the byte's other bits are ignored here and kept by the setter.
  return Block()[kChannelBytes + channel] & 0x01;
}

void CBlock74View::SetChannelEnabled(int channel, int flag) {
  if (!ChannelInRange(channel)) return;
  std::uint8_t& b = Block()[kChannelBytes + channel];
  b = flag ? static_cast<std::uint8_t>(b | 0x01) : static_cast<std::uint8_t>(b & ~0x01);
}

std::int32_t CBlock74View::GetChannelInterval(int channel) const {
  if (!ChannelInRange(channel)) return 0;
  // Each interval takes 3 bytes {second, minute, hour}, so channel 1's starts at byte 13.
  return GetInterval3(kIntervals + 3 * channel);
}

void CBlock74View::SetChannelInterval(std::int32_t seconds, int channel) {
  if (!ChannelInRange(channel)) return;
  SetInterval3(kIntervals + 3 * channel, seconds);
}

std::uint16_t CBlock74View::GetCalibrationX(int channel) const {
  if (!ChannelInRange(channel)) return 0;
  // X and Y interleave at a stride of 4: channel 0 uses bytes 16 and 18, channel 1 uses 20 and 22.
  return bytes::U16(Block() + kCalibrationX + 4 * channel);
}

void CBlock74View::SetCalibrationX(int channel, std::uint16_t value) {
  if (!ChannelInRange(channel)) return;
  bytes::PutU16(Block() + kCalibrationX + 4 * channel, value);
}

std::uint16_t CBlock74View::GetCalibrationY(int channel) const {
  if (!ChannelInRange(channel)) return 0;
  return bytes::U16(Block() + kCalibrationY + 4 * channel);
}

void CBlock74View::SetCalibrationY(int channel, std::uint16_t value) {
  if (!ChannelInRange(channel)) return;
  bytes::PutU16(Block() + kCalibrationY + 4 * channel, value);
}

std::int16_t CBlock74View::GetChannelOffset(int channel) const {
  if (!ChannelInRange(channel)) return 0;
  return bytes::I16(Block() + kOffsets + 2 * channel);
}

void CBlock74View::SetChannelOffset(int channel, std::int16_t value) {
  if (!ChannelInRange(channel)) return;
  bytes::PutI16(Block() + kOffsets + 2 * channel, value);
}

std::uint8_t CBlock74View::GetPulsePowerPoints(int channel) const {
  if (!ChannelInRange(channel)) return 0;
  return Block()[kPulsePowerPoints + channel];
}

void CBlock74View::SetPulsePowerPoints(int channel, std::uint8_t value) {
  if (!ChannelInRange(channel)) return;
  Block()[kPulsePowerPoints + channel] = value;
}

int CBlock74View::IsNonPulseChannel(int channel) const {
  // No range check: every index except 0 maps to bit 7. A set bit marks a pulse channel, so after
  // the defaults (0xC0) both channels return 0.
  const std::uint8_t bit = channel == 0 ? 0x40 : 0x80;
  return (Block()[kOptionByte] & bit) ? 0 : 1;
}

// The base layout has no channel state; the pointer is left untouched.
int CBlock74View::GetChannelState(std::uint8_t* /*channel*/) const { return 0; }

std::int32_t CBlock74View::GetClockTime() const { return GetStamp(kClockStamp); }

std::int32_t CBlock74View::GetStartTime() const { return GetStamp(kStartStamp); }

void CBlock74View::SetStartTime(std::int32_t seconds) { SetStamp(kStartStamp, seconds); }

std::int32_t CBlock74View::GetStopTime() const { return GetStamp(kStopStamp); }

void CBlock74View::SetStopTime(std::int32_t seconds) {
  // The stop stamp's first byte also carries the no-stop flag in bit 7, which IsStopTimeEnabled
  // reads.
  SetStampKeepingFlag(kStopStamp, seconds);
}

int CBlock74View::IsStopTimeEnabled() const { return (Block()[kStopStamp] & kNoStopTime) ? 0 : 1; }

void CBlock74View::SetStopTimeEnabled(int flag) {
  std::uint8_t& b = Block()[kStopStamp];
  // The flag is stored inverted: enabling clears bit 7 and disabling sets it.
  b = flag ? static_cast<std::uint8_t>(b & ~kNoStopTime) : static_cast<std::uint8_t>(b | kNoStopTime);
}

std::uint8_t CBlock74View::GetFirmwareVersion(int* major, int* minor) const {
  // The byte holds two nibbles: 0x23 gives major 2, minor 3. Either pointer may be null.
  const std::uint8_t version = Block()[kFirmware];
  if (major) *major = version >> 4;
  if (minor) *minor = version & 0x0F;
  return version;
}

int CBlock74View::IsValidChannel(int channel) const { return ChannelInRange(channel) ? 1 : 0; }

bool CBlock74View::GetDownloadTiming(DownloadTiming& timing) const {
  // Option bit 1 is passed as the clock-valid flag, and the raw 3-byte intervals of each channel
  // are copied afterwards.
  timing = StampedTiming(Block(), -1, kStartStamp, kStopStamp, kClockStamp, IsCyclicMemory() != 0,
                         (Block()[kOptionByte] & 0x02) != 0);
  for (int i = 0; i < kChannels; ++i) std::memcpy(timing.intervals[i], Block() + kIntervals + 3 * i, 3);
  return true;
}

void CBlock74View4::SetDefaultsForMode(const char* part1, const char* part2, int mode) {
  SetDefaults(part1, part2);
  std::uint8_t& option = Block()[kOptionByte];
  // On the default 0xC0, mode 0 or 2 keeps only bit 6 (0x40, channel 0 pulse); any other mode
  // flips bit 6 off (0x80, channel 1 pulse).
  if (mode == 0 || mode == 2) {
    option &= 0x40;
  } else {
    option ^= 0x40;
  }
}

void CBlock74View57::SetDefaults(const char* part1, const char* part2) {
  std::memset(Block(), 0, kSize);
  if (BothParts(part1, part2)) SetLoggerNumber(part1, part2);
  SetCyclicMemory(1);
  // Pulse power points are not set here: byte 37, channel 1's pulse byte in the base layout, holds
  // type 57's tolerance.
  SetInterval(15 * 60);
  for (int i = 0; i < kChannels; ++i) {
    SetCalibrationX(i, 1);
    SetCalibrationY(i, 1);
    SetChannelOffset(i, 0);
  }
  SetCurrentStamps(kClockStamp, kStartStamp, kStopStamp);
  SetStopTimeEnabled(0);
  Block()[kOptionByte] = 0xC0;
}

std::int32_t CBlock74View57::GetInterval(int /*channel*/) const { return GetInterval3(kIntervals); }

void CBlock74View57::SetInterval(std::int32_t seconds) { SetInterval3(kIntervals, seconds); }

int CBlock74View57::GetDataTolerance() const { return Block()[kTolerance57] & 0x07; }

void CBlock74View57::SetDataTolerance(int value) {
  std::uint8_t& b = Block()[kTolerance57];
  // Only bits 0-2 are replaced: a value of 9 stores 1 and leaves bits 3-7 as they were.
  b = static_cast<std::uint8_t>((b & ~0x07) | (value & 0x07));
}

int CBlock74View57::AlwaysAccept(int /*channel*/) { return 1; }

bool CBlock74View57::GetDownloadTiming(DownloadTiming& timing) const {
  CBlock74View::GetDownloadTiming(timing);
  timing.SetAllIntervals(Block() + kIntervals);
  return true;
}

void CBlock74View48::SetDefaults(const char* part1, const char* part2) {
  std::memset(Block(), 0, kSize);
  if (BothParts(part1, part2)) SetLoggerNumber(part1, part2);
  // A period of 200 ms reads back as a rate of 5 per second. Only channel 0's calibration is set.
  bytes::PutU16(Block() + kSamplePeriod48, 200);
  Block()[kSampleFlag48] = 0x80;
  Block()[kTolerance48] = 10;
  SetCalibrationX(0, 1);
  SetCalibrationY(0, 1);
  SetCurrentStamps(kClockStamp, kStartStamp, kStopStamp);
  SetStopTimeEnabled(0);
  Block()[kOptionByte] = 0xC0;
}

std::uint16_t CBlock74View48::SetLoggerNumber(const char* part1, const char* part2) {
  // Unlike the base class there is no 15-bit mask: the number fills the whole word and this layout
  // has no cyclic bit.
  const std::uint16_t number = static_cast<std::uint16_t>(Formatter().ParseNumber(part1 ? part1 : "", part2 ? part2 : ""));
  bytes::PutU16(Block() + kNumberWord, number);
  return number;
}

int CBlock74View48::GetSampleRate() const {
  std::uint16_t period = bytes::U16(Block() + kSamplePeriod48);
  // Any other period, 0 included, reads as 200, which keeps the division from using 0 or an
  // unknown value.
  if (period != 50 && period != 100 && period != 200 && period != 1000) period = 200;
  return 1000 / period;
}

void CBlock74View48::SetSampleRate(int rate) {
  // The rate sizes a divisor; a rate of 0 or less would leave no period.
  if (rate <= 0 || rate > 1000) return;
  // Integer division means only rates 1, 5, 10 and 20 read back unchanged; a rate of 3 stores 333
  // and 1000 stores 1, and both read back as 5.
  bytes::PutU16(Block() + kSamplePeriod48, static_cast<std::uint16_t>(1000 / rate));
  Block()[kSampleFlag48] = 0x80;
}

int CBlock74View48::GetDataTolerance() const { return Block()[kTolerance48]; }

void CBlock74View48::SetDataTolerance(int value) {
  Block()[kTolerance48] = static_cast<std::uint8_t>(value);
}

int CBlock74View48::IsNonPulseChannel(int /*channel*/) const {
  // One channel: only bit 6 is consulted, whatever the index.
  return (Block()[kOptionByte] & 0x40) ? 0 : 1;
}

bool CBlock74View48::GetDownloadTiming(DownloadTiming& timing) const {
  // Returning false makes WriteDownloadedData pass no stamps.
  timing = DownloadTiming{};
  return false;
}

int CBlock74View48::GetChannelState(std::uint8_t* channel) const {
  const std::uint8_t b = Block()[kChannelBytes];
  // Bit 0 reports channel 0 when a pointer is given; the result is 1 only when bits 0 and 1 are
  // both set.
  if ((b & 0x01) && channel) *channel = 0;
  return (b & 0x03) == 0x03 ? 1 : 0;
}

CBlock74View::SeriesEntry CBlock74View::GetSeriesEntry() const {
  // Each layout returns its own writer member; WriteDownloadedData calls through this pointer.
  return &CChannelSeriesWriter::Write74ByteSeries;
}

CBlock74View::SeriesEntry CBlock74View57::GetSeriesEntry() const {
  return &CChannelSeriesWriter::WriteType57Series;
}

CBlock74View::SeriesEntry CBlock74View48::GetSeriesEntry() const {
  return &CChannelSeriesWriter::WriteType48Series;
}

bool CBlock74View::WriteDownloadedData(const CChannelSeriesWriter& writer, const DownloadedSeries& series,
                                       int c, int d) const {
  DownloadTiming timing;
  // The stamps are passed only when the layout worked them out; the whole 74-byte block goes along
  // in either case.
  const bool stamped = GetDownloadTiming(timing);
  const SeriesEntry entry = GetSeriesEntry();
  return WriteWithFirstRecordStamps(series, {Block(), kSize}, stamped ? &timing : nullptr, c, d,
                                    [&](const DownloadedSeries& s) { return (writer.*entry)(s); });
}
