#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "params/model/first_record_stamps.h"
#include "params/model/param_block_view.h"

class CChannelSeriesWriter;
struct DownloadedSeries;

// The 426-byte block of the two-channel types 11, 66 and 73, at offset 0 of
// the block area. The four-channel types keep the same layout with a
// totaliser extension behind it, and the 384-byte layout keeps its stamps in
// the same places.
namespace block426 {
inline constexpr int kSize = 426;
inline constexpr int kStateByte = 0;  // bit 0
inline constexpr int kStopStamp = 2;  // bit 7 of the first byte set: no stop time
inline constexpr int kStartStamp = 8;
inline constexpr int kInterval = 20;    // {second, minute, hour}
inline constexpr int kCyclicByte = 28;  // bit 7
inline constexpr int kLogBytes = 30;    // + i: bit 7 flag, bits 0-4 code
inline constexpr int kIdText = 38;
inline constexpr int kClockStamp = 46;
inline constexpr int kInternalBaud = 52;
inline constexpr int kExternalBaud = 53;
inline constexpr int kVariant = 54;       // 7: type 11
inline constexpr int kChannelBytes = 56;  // + 2i: bit 7 enabled, bits 0-1 record mode
inline constexpr int kWordPair = 72;      // words at 72 and 74, 1 by default
inline constexpr int kOptionByte75 = 75;  // the high byte of the word at 74
inline constexpr int kScaleWords = 104;   // + 2i, unsigned
inline constexpr int kOffsetWords = 112;  // + 2i, signed
inline constexpr int kName = 120;
inline constexpr int kMinMaxWindows = 194;   // 196, 194, 195 channel 0; 199, 197, 198 channel 1
inline constexpr int kSerial73 = 262;        // type 73: 32-bit serial of the radio logger
inline constexpr int kClockFlagByte = 270;   // bit 1 clock valid (record set 1: bit 3)
inline constexpr int kModelCode = 274;       // 8 characters, blanks by default
inline constexpr int kSensorBytes = 282;     // + i: low nibble the sensor kind
inline constexpr int kFirmwareDigits = 286;  // thousands, hundreds, tens, units
inline constexpr int kSerialNumber = 290;
inline constexpr int kManufactureDate = 292;  // day, month, year
inline constexpr int kComment = 298;
inline constexpr int kCommentSize = 96;     // 95 characters and the terminator at 393
inline constexpr int kMeterReadings = 394;  // + 4i, signed 32-bit
inline constexpr int kMinMaxMode = 410;     // word
inline constexpr int kChannels = 2;
inline constexpr int kModelCodeSize = 8;

inline constexpr std::uint8_t kNoStopTime = 0x80;

static_assert(kStopStamp + 6 <= kStartStamp && kStartStamp + 6 <= kInterval);
static_assert(kInterval + 3 <= kCyclicByte && kLogBytes + 8 <= kIdText);
static_assert(kIdText + kIdTextSize == kClockStamp && kClockStamp + 6 <= kInternalBaud);
static_assert(kChannelBytes + 2 * 8 <= kWordPair && kScaleWords + 2 * 4 <= kOffsetWords);
static_assert(kOffsetWords + 2 * 4 <= kName && kName + kNameSize <= kMinMaxWindows);
static_assert(kModelCode + kModelCodeSize <= kSensorBytes && kSensorBytes + 4 <= kFirmwareDigits);
static_assert(kFirmwareDigits + 4 <= kSerialNumber && kManufactureDate + 3 <= kComment);
static_assert(kComment + kCommentSize == kMeterReadings && kMeterReadings + 4 * 4 <= kMinMaxMode);
static_assert(kMinMaxMode + 2 <= kSize);
}  // namespace block426

class CBlock426View : public CParamBlockView {
 public:
  explicit CBlock426View(std::uint8_t* block) : CBlock426View(block, block426::kChannels) {}

  void SetDefaults(const char* part1, const char* part2);

  void GetLoggerId(std::string& part1, std::string& part2);
  void SetLoggerId(const char* part1, const char* part2);
  std::int32_t GetStartTime() const;
  void SetStartTime(std::int32_t seconds);
  std::int32_t GetStopTime() const;
  void SetStopTime(std::int32_t seconds);
  int IsStopTimeEnabled() const;
  void SetStopTimeEnabled(int flag);
  // 0 for a disabled stop time; an enabled stop time before the start is
  // disabled and gives 0 too; 1 otherwise.
  int ValidateStopTime();
  std::int32_t GetInterval() const;
  void SetInterval(std::int32_t seconds);
  int IsCyclicMemory() const;
  void SetCyclicMemory(int flag);
  const char* GetName();
  void SetName(std::string_view text);
  std::string GetComment() const;
  void SetComment(std::string_view text);

  // Channel operations refuse an index outside the block's channels: nothing
  // is written and 0 is read.
  int IsChannelEnabled(int channel) const;
  void SetChannelEnabled(int channel, int flag);
  // Record-mode bits 1 give mode 0, 2 or 3 mode 1, 0 mode 2.
  int GetChannelRecordMode(int channel) const;
  int GetChannelLogFlag(int channel) const;
  // Bit 7 of the value replaces the logging flag.
  void SetChannelLogFlag(int channel, int value);
  int GetChannelLogCode(int channel) const;
  void SetChannelLogCode(int channel, int code);
  // Kinds 1, 2, 3, 5, 6 and 7 are stored; any other leaves the nibble 0.
  void SetChannelSensorKind(int channel, int kind);
  int HasChannelSensor(int channel) const;

  int IsVariantSeven() const;
  std::uint8_t GetOptionByte75() const;
  void SetOptionByte75(std::uint8_t value);
  int GetStateBit() const;
  int IsFirmwareAtLeast110() const;

  void GetMeterReading(int channel, std::int32_t* value, std::uint8_t* unit, std::uint8_t* flag) const;
  // The unit is not kept by this layout.
  void SetMeterReading(int channel, std::int32_t value, std::uint8_t unit);

  // The calibration words of a channel read and written for a calibration
  // kind: tenths for kind 1, thousandths for any other. A scale word of 0 is
  // stored as 1.
  void GetCalibrationForKind(int channel, int kind, double* scale, double* offset) const;
  void SetCalibrationForKind(int channel, int kind, double scale, double offset);
  // The calibration kind is the channel's input class; the result is that
  // kind less 1.
  int GetChannelCalibration(int channel, int* kind, double* scale, double* offset) const;
  // A change of kind changes the sensor kind too: 1 for kind 1, else 6.
  void SetChannelCalibration(int channel, int kind, double scale, double offset);

  // A 3-bit code per channel (0 or 1) in the word at 410.
  int GetMinMaxMode(int channel) const;
  void SetMinMaxMode(int channel, int code);
  void GetMinMaxWindow(int channel, std::uint8_t* a, std::uint8_t* b, std::uint8_t* c) const;
  void SetMinMaxWindow(int channel, std::uint8_t a, std::uint8_t b, std::uint8_t c);

  void GetDownloadTiming(DownloadTiming& timing) const;
  // Stores a download's channel headers through the family's writer entry,
  // with the first-record stamps worked out from this block.
  bool WriteDownloadedData(const CChannelSeriesWriter& writer, const DownloadedSeries& series, int c,
                           int d) const;

 protected:
  CBlock426View(std::uint8_t* block, int channels) : CParamBlockView(block), channels_(channels) {}
  bool ChannelInRange(int channel) const { return channel >= 0 && channel < channels_; }
  // The calibration words as written for a kind, without the zero rule.
  void StoreCalibrationWords(int channel, int kind, double scale, double offset);

 private:
  int channels_;
  char name_[kNameSize + 1] = {};
};
