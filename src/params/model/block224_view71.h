#pragma once

#include <cstdint>
#include <string>

#include "params/model/param_block_view.h"

struct DownloadedSeries;

// The 224-byte block of type 71, at offset 0 of the block area. Its id text
// lies where the 512-byte block keeps it.
namespace block224_71 {
inline constexpr int kSize = 224;
inline constexpr int kIdText = 2;
inline constexpr int kSerialNumber = 10;    // bits 0-15; bits 16-19 are the high nibble of the month byte
inline constexpr int kFirmwareDigits = 12;  // four digits of the version text
inline constexpr int kClockStamp = 16;
inline constexpr int kStartStamp = 28;
inline constexpr int kStopStamp = 34;  // bit 7 of the first byte set: no stop time
inline constexpr int kSampleRate = 40;
inline constexpr int kDataTolerance = 41;
inline constexpr int kMemoryByte = 42;   // bit 7 set: cyclic memory
inline constexpr int kStatusValue = 59;  // unaligned word in tenths
inline constexpr int kModelCode = 61;    // comms type, channel count, letter, four sensors, suffix
inline constexpr int kModelCodeSize = 8;
inline constexpr int kManufactureDate = 69;  // day, month (low nibble), year since 1900
inline constexpr int kSecondDate = 72;       // day, month, year
inline constexpr int kName = 80;
inline constexpr int kText = 96;
inline constexpr int kTextSize = 128;  // 127 characters and the terminator at 223
// The defaults clear the block and what lies behind it up to the extension.
inline constexpr int kClearedByDefaults = 426;

inline constexpr std::uint8_t kNoStopTime = 0x80;
inline constexpr std::uint8_t kCyclicBit = 0x80;

static_assert(kIdText + kIdTextSize == kSerialNumber && kSerialNumber + 2 == kFirmwareDigits);
static_assert(kFirmwareDigits + 4 == kClockStamp && kClockStamp + 6 <= kStartStamp);
static_assert(kStartStamp + 6 == kStopStamp && kStopStamp + 6 == kSampleRate);
static_assert(kMemoryByte < kStatusValue && kStatusValue + 2 == kModelCode);
static_assert(kModelCode + kModelCodeSize == kManufactureDate && kManufactureDate + 3 == kSecondDate);
static_assert(kSecondDate + 3 <= kName && kName + kNameSize == kText && kText + kTextSize == kSize);
}  // namespace block224_71

class CBlock224View71 : public CParamBlockView {
 public:
  explicit CBlock224View71(std::uint8_t* block) : CParamBlockView(block) {}

  void GetLoggerId(std::string& part1, std::string& part2);
  void SetLoggerId(const char* part1, const char* part2);

  std::int32_t GetClockTime() const;
  std::int32_t GetStartTime() const;
  void SetStartTime(std::int32_t seconds);
  // The stop-off bit is no part of the seconds.
  std::int32_t GetStopTime() const;
  // Keeps the stop-off bit as it was.
  void SetStopTime(std::int32_t seconds);
  void SetStopTimeEnabled(int flag);
  // An enabled stop time earlier than the start is switched off by the read.
  int IsStopTimeEnabled();
  int GetSampleRate() const;
  void SetSampleRate(int value);
  int GetDataTolerance() const;
  void SetDataTolerance(int value);
  int IsCyclicMemory() const;
  void SetCyclicMemory(int flag);

  void SetDefaults(const char* part1, const char* part2);

  // A writer of its own (mode 0), no first-value stamps and no gaps; c and d
  // are taken for the family's signature only.
  bool WriteDownloadedData(const DownloadedSeries& series, int c, int d) const;
};
