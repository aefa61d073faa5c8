#pragma once

#include <cstdint>
#include <string>

#include "params/model/first_record_stamps.h"
#include "params/model/param_block_view.h"

class CChannelSeriesWriter;
struct DownloadedSeries;

// The 74-byte block of the oldest family: two-channel types 1, 2, 51, 52 and
// 144-146, single-channel 4-6, type 57 with one shared interval and the
// single-channel type 48. It sits at offset 0 of the block area.
namespace block74 {
inline constexpr int kSize = 74;
inline constexpr int kNumberWord = 0;      // bits 0-14 number, bit 15 cyclic memory
inline constexpr int kChannelBytes = 2;    // + i, bit 0 enabled
inline constexpr int kClockStamp = 4;
inline constexpr int kIntervals = 10;      // + 3i {second, minute, hour}
inline constexpr int kCalibrationX = 16;   // + 4i, unsigned word
inline constexpr int kCalibrationY = 18;   // + 4i, unsigned word
inline constexpr int kOffsets = 24;        // + 2i, signed word
inline constexpr int kPulsePowerPoints = 36;  // + i
inline constexpr int kStartStamp = 38;
inline constexpr int kStopStamp = 52;      // bit 7 of the first byte set: no stop time
inline constexpr int kLastKnownMark = 58;
inline constexpr int kOptionByte = 71;  // bit 1 clock valid, bit 6 channel 0 pulse, bit 7 channel 1 pulse
inline constexpr int kFirmware = 73;
// Type 57
inline constexpr int kTolerance57 = 37;    // bits 0-2
// Type 48
inline constexpr int kSamplePeriod48 = 10;  // word, milliseconds
inline constexpr int kSampleFlag48 = 12;
inline constexpr int kTolerance48 = 36;

inline constexpr std::uint16_t kCyclicBit = 0x8000;
inline constexpr std::uint8_t kNoStopTime = 0x80;
inline constexpr int kChannels = 2;
}  // namespace block74

class CBlock74View : public CParamBlockView {
 public:
  explicit CBlock74View(std::uint8_t* block) : CParamBlockView(block) {}
  virtual ~CBlock74View() = default;

  // Clears the block and gives it the defaults, with the id from both parts
  // when both are given.
  virtual void SetDefaults(const char* part1, const char* part2);
  // The defaults the last-known loader uses when a site's file has no block.
  void SetLastKnownDefaults(const char* part1, const char* part2);

  void GetLoggerId(std::string& part1, std::string& part2);
  virtual std::uint16_t SetLoggerNumber(const char* part1, const char* part2);

  int IsCyclicMemory() const;
  void SetCyclicMemory(int flag);

  int IsChannelEnabled(int channel) const;
  void SetChannelEnabled(int channel, int flag);
  std::int32_t GetChannelInterval(int channel) const;
  void SetChannelInterval(std::int32_t seconds, int channel);
  std::uint16_t GetCalibrationX(int channel) const;
  void SetCalibrationX(int channel, std::uint16_t value);
  std::uint16_t GetCalibrationY(int channel) const;
  void SetCalibrationY(int channel, std::uint16_t value);
  std::int16_t GetChannelOffset(int channel) const;
  void SetChannelOffset(int channel, std::int16_t value);
  std::uint8_t GetPulsePowerPoints(int channel) const;
  void SetPulsePowerPoints(int channel, std::uint8_t value);
  virtual int IsNonPulseChannel(int channel) const;
  // The channel-state query of the download path; only type 48 has a state.
  virtual int GetChannelState(std::uint8_t* channel) const;

  std::int32_t GetClockTime() const;
  std::int32_t GetStartTime() const;
  void SetStartTime(std::int32_t seconds);
  std::int32_t GetStopTime() const;
  void SetStopTime(std::int32_t seconds);
  int IsStopTimeEnabled() const;
  void SetStopTimeEnabled(int flag);

  std::uint8_t GetFirmwareVersion(int* major, int* minor) const;
  int IsValidChannel(int channel) const;

  // What a download's first-record stamps are worked out from; false for a
  // layout that has none worked out.
  virtual bool GetDownloadTiming(DownloadTiming& timing) const;
  // Stores a download's channel headers through the family's writer entry,
  // with the first-record stamps worked out from this block.
  bool WriteDownloadedData(const CChannelSeriesWriter& writer, const DownloadedSeries& series, int c,
                           int d) const;

 protected:
  using SeriesEntry = bool (CChannelSeriesWriter::*)(const DownloadedSeries&) const;
  virtual SeriesEntry GetSeriesEntry() const;
  void SetChannelDefaults(bool withIntervals);
};

// Types 4, 5 and 6: one channel; which channel counts as the pulse channel
// depends on the mode.
class CBlock74View4 : public CBlock74View {
 public:
  explicit CBlock74View4(std::uint8_t* block) : CBlock74View(block) {}
  // Mode 0 or 2: channel 0 pulse; any other mode: channel 1 pulse.
  virtual void SetDefaultsForMode(const char* part1, const char* part2, int mode);
};

// Type 57: one interval for all channels and a data tolerance.
class CBlock74View57 : public CBlock74View {
 public:
  explicit CBlock74View57(std::uint8_t* block) : CBlock74View(block) {}
  void SetDefaults(const char* part1, const char* part2) override;

  std::int32_t GetInterval(int channel) const;
  void SetInterval(std::int32_t seconds);
  int GetDataTolerance() const;
  void SetDataTolerance(int value);
  // The download path's channel predicate: every channel takes part.
  static int AlwaysAccept(int channel);
  // One interval serves every channel.
  bool GetDownloadTiming(DownloadTiming& timing) const override;

 protected:
  SeriesEntry GetSeriesEntry() const override;
};

// Type 48: a single channel, the number in the whole first word, and a sample
// period in milliseconds.
class CBlock74View48 : public CBlock74View {
 public:
  explicit CBlock74View48(std::uint8_t* block) : CBlock74View(block) {}
  void SetDefaults(const char* part1, const char* part2) override;

  std::uint16_t SetLoggerNumber(const char* part1, const char* part2) override;
  int GetSampleRate() const;
  void SetSampleRate(int rate);
  int GetDataTolerance() const;
  void SetDataTolerance(int value);
  int IsNonPulseChannel(int channel) const override;
  int GetChannelState(std::uint8_t* channel) const override;
  // Its series carry a rate code, not stamps.
  bool GetDownloadTiming(DownloadTiming& timing) const override;

 protected:
  SeriesEntry GetSeriesEntry() const override;
};
