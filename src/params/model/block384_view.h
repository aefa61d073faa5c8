#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "params/model/block426_view.h"
#include "params/model/first_record_stamps.h"

class CChannelSeriesWriter;
struct DownloadedSeries;

// The block of the sixteen-channel types 10, 61 and 62, at offset 0 of the
// block area. Its stop and start stamps lie where the 426-byte layout keeps
// them, so it uses that view's stamp operations.
namespace block384 {
inline constexpr int kSize = 384;
inline constexpr int kStopStamp = 2;  // bit 7 of the first byte set: no stop time
inline constexpr int kStartStamp = 8;
inline constexpr int kInterval = 14;    // {second, minute, hour}
inline constexpr int kCounterB = 22;    // 32-bit
inline constexpr int kCounterC = 26;    // 32-bit
inline constexpr int kCounterD = 30;    // 32-bit
inline constexpr int kCyclicByte = 34;  // bit 7
inline constexpr int kCounterA = 36;    // word, bits 0-14
inline constexpr int kClockStamp = 38;
inline constexpr int kIdText = 44;
inline constexpr int kName = 52;
inline constexpr int kComment = 68;
inline constexpr int kCommentSize = 128;    // 127 characters and the terminator at 195
inline constexpr int kClockFlagByte = 196;  // bit 1 clock valid
inline constexpr int kTimingByte = 197;     // bit 7 set: the stop stamp ends the recording
inline constexpr int kModelCode = 200;      // 8 characters, blanks by default
inline constexpr int kInternalBaud = 216;
inline constexpr int kExternalBaud = 217;
inline constexpr int kSerialNumber = 224;
inline constexpr int kManufactureDate = 226;
inline constexpr int kTableCounts[4] = {257, 289, 321, 353};  // channels of the four logging tables
inline constexpr int kEnableBits[2] = {258, 290};             // channels 0-7, 8-15
inline constexpr int kModeBits[2] = {259, 291};               // bit clear: mode 1
inline constexpr int kChannels = 16;

static_assert(kStopStamp == block426::kStopStamp && kStartStamp == block426::kStartStamp);
static_assert(kInterval + 3 <= kCounterB && kCounterD + 4 <= kCyclicByte && kCounterA + 2 <= kClockStamp);
static_assert(kClockStamp + 6 <= kIdText && kIdText + kIdTextSize == kName && kName + kNameSize == kComment);
static_assert(kComment + kCommentSize <= kClockFlagByte && kTimingByte < kModelCode);
static_assert(kModelCode + 8 <= kInternalBaud && kManufactureDate + 3 <= kTableCounts[0]);
static_assert(kTableCounts[3] < kSize && kModeBits[1] < kTableCounts[2]);
}  // namespace block384

class CBlock384View : private CBlock426View {
 public:
  explicit CBlock384View(std::uint8_t* block) : CBlock426View(block) {}

  using CBlock426View::Block;
  using CBlock426View::GetStartTime;
  using CBlock426View::GetStopTime;
  using CBlock426View::IsStopTimeEnabled;
  using CBlock426View::SetStartTime;
  using CBlock426View::SetStopTime;
  using CBlock426View::SetStopTimeEnabled;
  using CBlock426View::ValidateStopTime;

  void SetDefaults(const char* part1, const char* part2);
  // The defaults the last-known loader uses when a site's file has no block.
  void SetLastKnownDefaults(const char* part1, const char* part2);

  void GetLoggerId(std::string& part1, std::string& part2);
  void SetLoggerId(const char* part1, const char* part2);
  std::int32_t GetClockTime() const;
  std::int32_t GetInterval() const;
  void SetInterval(std::int32_t seconds);
  int IsCyclicMemory() const;
  void SetCyclicMemory(int flag);

  // Channels 0-15; any other index reads 0 and writes nothing.
  int IsChannelLogged(int channel) const;
  void SetChannelLogged(int channel, int flag);
  // 1 when the channel's mode bit is clear, else 0; mode 1 clears it, any
  // other mode sets it.
  int GetChannelLogMode(int channel) const;
  void SetChannelLogMode(int channel, int mode);
  // Whether the channel lies within the first two logging tables.
  int IsChannelConfigured(int channel) const;

  const char* GetName();
  void SetName(std::string_view text);
  std::string GetComment() const;
  void SetComment(std::string_view text);

  // Without bit 7 of byte 197 the recording's end is counted, not stamped.
  void GetDownloadTiming(DownloadTiming& timing) const;
  // Stores a download's channel headers through the family's writer entry,
  // with the first-record stamps worked out from this block.
  bool WriteDownloadedData(const CChannelSeriesWriter& writer, const DownloadedSeries& series, int c,
                           int d) const;

 private:
  char name_[kNameSize + 1] = {};
};
