/*
 * Reads and writes the fields of the 184-byte block of a seven-channel logger through the base
 * view's byte, word, bit and stamp helpers, at the offsets in block184. Every per-channel accessor
 * first checks ChannelInRange, so an index outside 0-6 reads 0 and writes nothing. SetDefaults and
 * SetLastKnownDefaults both clear the whole block before filling it, so any field they skip stays
 * 0. For a download, GetDownloadTiming builds the timing from the block's stamps, interval, cyclic
 * bit and clock-valid bit, and WriteDownloadedData passes that timing, with the whole block, to
 * the family's 184-byte writer entry.
 */
#include "params/model/block184_view.h"

#include <cstring>

#include "platform/bytes.h"
#include "store/channel_series_writer.h"
#include "store/location_folders.h"

using namespace block184;

namespace {

bool ChannelInRange(int channel) {
  return channel >= 0 && channel < kChannels;
}

}  // namespace

// Sets the interval to 15 * 60 = 900 seconds. The channel byte replaces each channel's whole byte,
// so 1 enables a channel as a pulse channel (bit 4 clear), and 0 also clears the enabled bit.
// Calibration X and Y become 1 and the offset 0.
void CBlock184View::SetChannelDefaults(std::uint8_t channelByte, std::uint8_t pulsePowerPoints) {
  SetInterval(15 * 60);
  for (int i = 0; i < kChannels; ++i) {
    Block()[kChannelBytes + i] = channelByte;
    SetCalibrationX(i, 1);
    SetCalibrationY(i, 1);
    SetChannelOffset(i, 0);
    SetPulsePowerPoints(i, pulsePowerPoints);
  }
}

// Both parts are joined into the block's 8-character stored form, which is copied with no
// terminator. When either part is null, eight '0' characters are stored instead.
void CBlock184View::SetStoredId(const char* part1, const char* part2) {
  if (part1 && part2) {
    char id[8];
    Formatter().JoinStored(id, part1, part2);
    std::memcpy(Block() + kStoredId, id, sizeof id);
  } else {
    std::memcpy(Block() + kStoredId, "00000000", 8);
  }
}

// SetLoggerId runs before SetCyclicMemory(1): it zeroes the cyclic byte while bit 7 is clear,
// which would drop the bit if the order were swapped. The option byte 0xC0 leaves bit 1 clear, so
// GetDownloadTiming treats the clock as not valid.
void CBlock184View::SetDefaults(const char* part1, const char* part2) {
  std::memset(Block(), 0, kSize);
  if (part1 && part2) {
    SetLoggerId(part1, part2);
  } else {
    SetStoredId(nullptr, nullptr);
  }
  SetCyclicMemory(1);
  SetChannelDefaults(0, 0);
  SetCurrentStamps(kClockStamp, kStartStamp, kStopStamp);
  SetStopTimeEnabled(0);
  Block()[kOptionByte] = 0xC0;
}

// Unlike SetDefaults, this writes the cyclic bit directly, and null parts store the all-'0' id.
// The channel byte 1 enables every channel as a pulse channel, with 1 pulse power point each.
void CBlock184View::SetLastKnownDefaults(const char* part1, const char* part2) {
  std::memset(Block(), 0, kSize);
  SetStoredId(part1, part2);
  Block()[kCyclicByte] = kCyclicBit;
  SetChannelDefaults(1, 1);
  SetCurrentStamps(kClockStamp, kStartStamp, kStopStamp);
  SetStopTimeEnabled(1);
}

// MatchStoredId receives a check that accepts a zone and location pair only when EnsureLocation
// returns 0 for it.
void CBlock184View::GetLoggerId(std::string& part1, std::string& part2) {
  Formatter().MatchStoredId(reinterpret_cast<char*>(Block() + kStoredId), part1, part2,
                            [](const std::string& zone, const std::string& location) {
                              return EnsureLocation(zone, location, nullptr, nullptr) == 0;
                            });
}

// Null parts become empty strings, so the stored id always goes through the join and never takes
// the all-'0' branch. When the cyclic bit is clear, any other bits in that byte are also cleared.
void CBlock184View::SetLoggerId(const char* part1, const char* part2) {
  SetStoredId(part1 ? part1 : "", part2 ? part2 : "");
  if (!(Block()[kCyclicByte] & kCyclicBit)) Block()[kCyclicByte] = 0;
}

int CBlock184View::IsCyclicMemory() const {
  return (Block()[kCyclicByte] & kCyclicBit) ? 1 : 0;
}

void CBlock184View::SetCyclicMemory(int flag) {
  Block()[kCyclicByte] = flag ? static_cast<std::uint8_t>(Block()[kCyclicByte] | kCyclicBit) : 0;
}

std::int32_t CBlock184View::GetStartTime() const {
  return GetStamp(kStartStamp);
}

void CBlock184View::SetStartTime(std::int32_t seconds) {
  SetStamp(kStartStamp, seconds);
}

std::int32_t CBlock184View::GetStopTime() const {
  return GetStamp(kStopStamp);
}

// Keeps bit 7 of the stop stamp's first byte, the stop-time-enabled flag, which a plain SetStamp
// as used for the start time would not.
void CBlock184View::SetStopTime(std::int32_t seconds) {
  SetStampKeepingFlag(kStopStamp, seconds);
}

int CBlock184View::IsStopTimeEnabled() const {
  return (Block()[kStopStamp] & kStopEnabled) ? 1 : 0;
}

void CBlock184View::SetStopTimeEnabled(int flag) {
  SetBit(kStopStamp, 7, flag != 0);
}

std::int32_t CBlock184View::GetClockTime() const {
  return GetStamp(kClockStamp);
}

std::int32_t CBlock184View::GetInterval() const {
  return GetInterval3(kInterval);
}

void CBlock184View::SetInterval(std::int32_t seconds) {
  SetInterval3(kInterval, seconds);
}

// The && is evaluated first, so Bit is never read for an index outside 0-6, and the ?: then turns
// the whole test into 1 or 0.
int CBlock184View::IsChannelEnabled(int channel) const {
  return ChannelInRange(channel) && Bit(kChannelBytes + channel, 0) ? 1 : 0;
}

void CBlock184View::SetChannelEnabled(int channel, int flag) {
  if (ChannelInRange(channel)) SetBit(kChannelBytes + channel, 0, flag != 0);
}

// X and Y words are interleaved four bytes apart: channel 2 has X at 48 and Y at 50.
std::uint16_t CBlock184View::GetCalibrationX(int channel) const {
  return ChannelInRange(channel) ? Word(kCalibrationX + 4 * channel) : 0;
}

void CBlock184View::SetCalibrationX(int channel, std::uint16_t value) {
  if (ChannelInRange(channel)) SetWord(kCalibrationX + 4 * channel, value);
}

std::uint16_t CBlock184View::GetCalibrationY(int channel) const {
  return ChannelInRange(channel) ? Word(kCalibrationY + 4 * channel) : 0;
}

void CBlock184View::SetCalibrationY(int channel, std::uint16_t value) {
  if (ChannelInRange(channel)) SetWord(kCalibrationY + 4 * channel, value);
}

std::int16_t CBlock184View::GetChannelOffset(int channel) const {
  return ChannelInRange(channel) ? bytes::I16(Block() + kOffsets + 2 * channel) : 0;
}

void CBlock184View::SetChannelOffset(int channel, std::int16_t value) {
  if (ChannelInRange(channel)) bytes::PutI16(Block() + kOffsets + 2 * channel, value);
}

std::uint8_t CBlock184View::GetPulsePowerPoints(int channel) const {
  return ChannelInRange(channel) ? Block()[kPulsePowerPoints + channel] : 0;
}

void CBlock184View::SetPulsePowerPoints(int channel, std::uint8_t value) {
  if (ChannelInRange(channel)) Block()[kPulsePowerPoints + channel] = value;
}

int CBlock184View::IsNonPulseChannel(int channel) const {
  return ChannelInRange(channel) && Bit(kChannelBytes + channel, 4) ? 1 : 0;
}

int CBlock184View::IsValidChannel(int channel) const {
  return ChannelInRange(channel) ? 1 : 0;
}

// CopyName fills the member buffer name_, which is why this getter is not const.
const char* CBlock184View::GetName() {
  return CopyName(kName, name_);
}

void CBlock184View::SetName(std::string_view text) {
  SetName16(kName, text);
}

std::string CBlock184View::GetDescription() const {
  return GetText(kDescription, kDescriptionSize + 1);
}

int CBlock184View::IsStatusFlagSet() const {
  return Bit(kStatusByte, 7) ? 1 : 0;
}

// For a status byte of 0x85, the flag is set and the value is 5.
int CBlock184View::GetStatusValue() const {
  return Block()[kStatusByte] & 0x7F;
}

void CBlock184View::GetDownloadTiming(DownloadTiming& timing) const {
  timing = StampedTiming(Block(), kInterval, kStartStamp, kStopStamp, kClockStamp, IsCyclicMemory() != 0,
                         Bit(kOptionByte, 1));
}

// The timing is rebuilt from the block on each call, and the captured writer is used only inside
// the callback passed to WriteWithFirstRecordStamps.
bool CBlock184View::WriteDownloadedData(const CChannelSeriesWriter& writer, const DownloadedSeries& series,
                                        int c, int d) const {
  DownloadTiming timing;
  GetDownloadTiming(timing);
  return WriteWithFirstRecordStamps(series, {Block(), kSize}, &timing, c, d,
                                    [&](const DownloadedSeries& s) { return writer.Write184ByteSeries(s); });
}
