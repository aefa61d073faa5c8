#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "params/model/block426_view.h"
#include "params/model/first_record_stamps.h"

class CChannelSeriesWriter;
struct DownloadedSeries;

// The 426-byte layout widened to four channels and two record sets, followed
// by a 110-byte totaliser extension at offset 426 of the block area: the
// four-channel types and the logger half of the PRV controllers.
namespace block426ext {
inline constexpr int kStartStamp1 = 14;                    // record set 1
inline constexpr int kInterval1 = 24;                      // record set 1
inline constexpr int kCyclicByte1 = 29;                    // record set 1, bit 7
inline constexpr int kLogBytes1 = 34;                      // record set 1, + i
inline constexpr int kSmsKindByte = 1;                     // 20: SMS type editable, 22: shown only
inline constexpr std::uint8_t kSmsKindWritable = 20;
inline constexpr std::uint8_t kSmsKindReadOnly = 22;
inline constexpr int kMeterFlags = 54;                     // bit 4: the logger keeps the meter units at 412
inline constexpr int kCommsBits = 55;                      // bits 1, 2 capability; bit 4 level by firmware
inline constexpr int kChannelWords[4] = {72, 74, 88, 90};  // + 4i, 1 by default
inline constexpr int kCounterB1 = 160;                     // record set 1, words
inline constexpr int kCounterC1 = 162;
inline constexpr int kCounterD1 = 164;
inline constexpr int kCounterA1 = 204;
inline constexpr int kShortCommentSize = 96;  // 95 characters, terminator at 393
inline constexpr int kLongCommentSize = 128;  // 127 characters, terminator at 425
inline constexpr int kMeterUnits = 412;       // + i
inline constexpr int kChannels = 4;

// The extension, offsets from its start at 426.
inline constexpr int kExtension = 426;
inline constexpr int kExtensionSize = 110;
inline constexpr int kTotaliserFlags = 0;  // bit 0: the logger has totalisers
inline constexpr int kTotalisers = 1;      // + 19i
inline constexpr int kTotaliserSize = 19;
inline constexpr int kTotaliserBase = 0;       // float
inline constexpr int kTotaliserCount = 8;      // signed 64-bit
inline constexpr int kTotaliserDecimals = 16;  // decimals - 4
inline constexpr int kTotaliserUnit = 18;
inline constexpr int kFloatScales = 77;   // + 4i
inline constexpr int kFloatOffsets = 93;  // + 4i

static_assert(kExtension == block426::kSize);
static_assert(block426::kLogBytes + kChannels <= kLogBytes1 && kLogBytes1 + kChannels <= block426::kIdText);
static_assert(kChannelWords[3] + 4 * (kChannels - 1) + 2 <= block426::kScaleWords);
static_assert(block426::kChannelBytes + 2 * kChannels <= kChannelWords[0]);
static_assert(block426::kComment + kLongCommentSize == block426::kSize);
static_assert(block426::kMeterReadings + 4 * kChannels <= block426::kMinMaxMode &&
              kMeterUnits + kChannels <= kExtension);
static_assert(kTotalisers + kChannels * kTotaliserSize == kFloatScales);
static_assert(kTotaliserUnit < kTotaliserSize && kTotaliserCount + 8 <= kTotaliserDecimals);
static_assert(kFloatScales + 4 * kChannels == kFloatOffsets &&
              kFloatOffsets + 4 * kChannels <= kExtensionSize);
}  // namespace block426ext

class CBlock426ExtView : private CBlock426View {
 public:
  explicit CBlock426ExtView(std::uint8_t* block)
      : CBlock426View(block, block426ext::kChannels), extension_(block + block426ext::kExtension) {}

  using CBlock426View::Block;
  using CBlock426View::GetChannelRecordMode;
  using CBlock426View::GetLoggerId;
  using CBlock426View::GetName;
  using CBlock426View::GetStopTime;
  using CBlock426View::IsStopTimeEnabled;
  using CBlock426View::SetLoggerId;
  using CBlock426View::SetName;
  using CBlock426View::SetStopTime;
  using CBlock426View::SetStopTimeEnabled;
  using CBlock426View::ValidateStopTime;

  std::uint8_t* Extension() const { return extension_; }

  void SetDefaults(const char* part1, const char* part2);
  // The defaults the last-known loader uses when a site's file has no block;
  // the extension is left as it is. Type 63 also enables its channels.
  void SetLastKnownDefaults(const char* part1, const char* part2, int type);

  std::int32_t GetClockTime() const;
  // Record set 0 or 1; any other set reads 0 and writes nothing.
  std::int32_t GetStartTime(int set) const;
  void SetStartTime(int set, std::int32_t seconds);
  std::int32_t GetInterval(int set) const;
  void SetInterval(std::int32_t seconds, int set);
  int IsCyclicMemory(int set) const;
  void SetCyclicMemory(int flag, int set);

  // Channels 0-3; any other index reads 0 and writes nothing.
  int IsChannelEnabled(int set, int channel) const;
  void SetChannelEnabled(int set, int channel, int flag);
  int GetChannelLogFlag(int set, int channel) const;
  // Bit 7 of the value replaces the logging flag.
  void SetChannelLogFlag(int set, int channel, int value);
  int GetChannelLogCode(int set, int channel) const;
  void SetChannelLogCode(int set, int channel, int code);
  int IsChannelAveraged(int channel) const;
  void SetChannelAveraged(int channel, int flag);
  int IsChannelDiscarded(int channel) const;
  // Set only for a flag of exactly 1.
  void SetChannelDiscarded(int channel, int flag);
  // The discard (bits 12-15) and average (bits 8-11) counts of a channel's
  // word at 56 + 2i. The setters clear the count's nibble and OR the value
  // in unmasked: the pages offer 0-15 only.
  int GetChannelDiscardCount(int channel) const;
  void SetChannelDiscardCount(int channel, int count);
  int GetChannelAverageCount(int channel) const;
  void SetChannelAverageCount(int channel, int count);
  // Mode 0 stores bits 1, mode 1 bits 3, any other 0.
  void SetChannelRecordMode(int channel, int mode);
  int GetChannelSensorKind(int channel) const;
  // Kinds 1, 2, 3, 5 and 6 are stored; any other leaves the nibble 0.
  void SetChannelSensorKind(int channel, int kind);
  // Nibble 7 counts as a sensor here.
  int HasChannelSensor(int channel) const;

  // Bit 6 of byte 30 where byte 1 is 20 or 22, -1 for any other byte 1;
  // only byte 1 = 20 takes a new value.
  int GetSmsMessageType() const;
  void SetSmsMessageType(int value);

  std::string GetComment(int type) const;
  void SetComment(int type, std::string_view text);

  // Only the meter types keep meter readings; the others report value 0,
  // flag 0 and unit 3.
  void GetMeterReading(int type, int channel, std::int32_t* value, std::uint8_t* flag,
                       std::uint8_t* unit) const;
  void SetMeterReading(int type, int channel, std::int32_t value, std::uint8_t unit);
  void SetMeterUnitCodes(int type, const std::uint8_t codes[4]);

  int HasTotalisers() const;
  void SetChannelTotaliser(int channel, std::uint8_t unit, float base, int decimals);
  // count x scale / 10^decimals + base, held within 0 to 1e15 as the meter
  // display wraps; unit 255 and 0 without totalisers.
  int GetChannelTotal(int type, int channel, std::uint8_t* unit, double* total, int* decimals) const;
  void SetChannelFloatCalibration(int channel, float scale, float offset);
  void GetChannelFloatCalibration(int channel, float* scale, float* offset) const;

  // The calibration of a channel for a calibration kind: the extension
  // floats for kind 2 or when the block has totalisers, else the words in
  // tenths (kind 1) or thousandths. Types without meters give scale 1 and
  // offset 0.
  void GetCalibrationForKind(int type, int channel, int kind, double* scale, double* offset) const;
  // Kind 2 writes nothing; kind 1 stores a scale word of 0 as 1, the other
  // kinds keep 0.
  void SetCalibrationForKind(int type, int channel, int kind, double scale, double offset);

  // The channel's input class (0-3) as the series writer reads and writes it.
  int GetChannelInputClass(int type, int channel) const;
  void SetChannelKindCode(int inputClass, int type, int channel);
  // The meter types: the kind is the input class, the calibration that
  // kind's; the other types report kind 1, scale 1 and offset 0.
  void GetChannelCalibration(int type, int channel, int* kind, double* scale, double* offset) const;
  // The meter types only: a change of kind changes the input class, then
  // the calibration is stored for the kind.
  void SetChannelCalibration(int type, int channel, int kind, double scale, double offset);

  int GetCommsCapability(int type) const;
  void SetCommsCapability(int type, int flag);

  void GetDownloadTiming(int set, DownloadTiming& timing) const;
  // Stores a download of record set 0 or 1 through the writer, with the
  // first-record stamps worked out from that set; any other set is refused.
  bool WriteDownloadedData(const CChannelSeriesWriter& writer, int type, const DownloadedSeries& series,
                           int c, int d, int set) const;

  // The types whose block keeps meter readings, units and calibrations.
  static bool IsMeterType(int type);

 private:
  std::span<std::uint8_t> Area() const {
    return {Block(), block426ext::kExtension + block426ext::kExtensionSize};
  }

  std::uint8_t* extension_;
};
