#pragma once

#include <cstdint>
#include <string>

#include "params/model/first_record_stamps.h"
#include "params/model/param_block_view.h"

class CChannelSeriesWriter;
struct DownloadedSeries;

// The block of the seven-channel types 3 and 50, at offset 0 of the block
// area. Unlike the other layouts its stop flag means "stop time enabled".
namespace block184 {
inline constexpr int kSize = 184;
inline constexpr int kStopStamp = 0;  // bit 7 of the first byte set: stop time enabled
inline constexpr int kStartStamp = 6;
inline constexpr int kCyclicByte = 12;        // bit 7 cyclic memory
inline constexpr int kStoredId = 14;          // 8 characters in the settings' stored form
inline constexpr int kChannelBytes = 22;      // + i: bit 0 enabled, bit 4 non-pulse channel
inline constexpr int kInterval = 37;          // {second, minute, hour}
inline constexpr int kCalibrationX = 40;      // + 4i, unsigned word
inline constexpr int kCalibrationY = 42;      // + 4i, unsigned word
inline constexpr int kOffsets = 68;           // + 2i, signed word
inline constexpr int kPulsePowerPoints = 82;  // + i
inline constexpr int kClockStamp = 89;
inline constexpr int kName = 96;
inline constexpr int kDescription = 138;     // firmware text such as "1.23"
inline constexpr int kDescriptionSize = 16;  // the memory counters follow at 154
inline constexpr int kStatusByte = 179;      // bit 7 flag, bits 0-6 value
inline constexpr int kOptionByte = 180;      // bit 1 clock valid
inline constexpr int kChannels = 7;

inline constexpr std::uint8_t kStopEnabled = 0x80;
inline constexpr std::uint8_t kCyclicBit = 0x80;

static_assert(kStopStamp + 6 <= kStartStamp && kStartStamp + 6 <= kCyclicByte);
static_assert(kStoredId + 8 <= kChannelBytes && kChannelBytes + kChannels <= kInterval);
static_assert(kInterval + 3 <= kCalibrationX && kCalibrationX + 4 * kChannels <= kOffsets);
static_assert(kCalibrationY + 4 * (kChannels - 1) + 2 <= kOffsets);
static_assert(kOffsets + 2 * kChannels <= kPulsePowerPoints && kPulsePowerPoints + kChannels <= kClockStamp);
static_assert(kClockStamp + 6 <= kName && kName + kNameSize <= kDescription);
static_assert(kDescription + kDescriptionSize <= 154 && kOptionByte < kSize);
}  // namespace block184

class CBlock184View : public CParamBlockView {
 public:
  explicit CBlock184View(std::uint8_t* block) : CParamBlockView(block) {}
  virtual ~CBlock184View() = default;

  // Clears the block and gives it the defaults, with the id from both parts
  // when both are given.
  virtual void SetDefaults(const char* part1, const char* part2);
  // The defaults the last-known loader uses when a site's file has no block:
  // every channel enabled and the stop time enabled.
  void SetLastKnownDefaults(const char* part1, const char* part2);

  // The parts under which the logger's site is stored. The stored id is
  // normalised in the block (letters upper case, other characters '_').
  void GetLoggerId(std::string& part1, std::string& part2);
  void SetLoggerId(const char* part1, const char* part2);

  int IsCyclicMemory() const;
  // Clearing stores 0 in the whole byte.
  void SetCyclicMemory(int flag);

  std::int32_t GetStartTime() const;
  void SetStartTime(std::int32_t seconds);
  std::int32_t GetStopTime() const;
  void SetStopTime(std::int32_t seconds);
  int IsStopTimeEnabled() const;
  void SetStopTimeEnabled(int flag);
  std::int32_t GetClockTime() const;
  std::int32_t GetInterval() const;
  void SetInterval(std::int32_t seconds);

  // Channels 0-6; any other index reads 0 and writes nothing.
  int IsChannelEnabled(int channel) const;
  void SetChannelEnabled(int channel, int flag);
  std::uint16_t GetCalibrationX(int channel) const;
  void SetCalibrationX(int channel, std::uint16_t value);
  std::uint16_t GetCalibrationY(int channel) const;
  void SetCalibrationY(int channel, std::uint16_t value);
  std::int16_t GetChannelOffset(int channel) const;
  void SetChannelOffset(int channel, std::int16_t value);
  std::uint8_t GetPulsePowerPoints(int channel) const;
  void SetPulsePowerPoints(int channel, std::uint8_t value);
  int IsNonPulseChannel(int channel) const;
  int IsValidChannel(int channel) const;

  const char* GetName();
  void SetName(std::string_view text);
  std::string GetDescription() const;
  int IsStatusFlagSet() const;
  int GetStatusValue() const;

  void GetDownloadTiming(DownloadTiming& timing) const;
  // Stores a download's channel headers through the family's writer entry,
  // with the first-record stamps worked out from this block.
  bool WriteDownloadedData(const CChannelSeriesWriter& writer, const DownloadedSeries& series, int c,
                           int d) const;

 private:
  void SetChannelDefaults(std::uint8_t channelByte, std::uint8_t pulsePowerPoints);
  void SetStoredId(const char* part1, const char* part2);

  char name_[kNameSize + 1] = {};
};
