#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "params/model/first_record_stamps.h"
#include "params/model/param_block_view.h"

class CChannelSeriesWriter;
struct DownloadedSeries;

// The 224-byte block of the compact types 49 and 53, at offset 0 of the block
// area. Both keep one layout; type 49 keeps a logger number, type 53 an id
// text.
namespace block224 {
inline constexpr int kSize = 224;
inline constexpr int kArrivalStamp = 0;  // its year is reduced on arrival; nothing reads it
inline constexpr int kStartStamp = 6;
inline constexpr int kClockStamp = 12;
inline constexpr int kNumberWord = 18;  // type 49: bits 0-14 number, bit 15 always set
inline constexpr int kInterval = 20;    // one byte: bit 7 set seconds, else minutes
inline constexpr int kLogMode = 21;
inline constexpr int kTotaliserCalibration = 36;  // unsigned word in tenths
inline constexpr int kName = 38;                  // 16 characters, no terminator
inline constexpr int kVariantLetter = 56;         // 'I' by default; 'S' times downloads by counters
inline constexpr int kSubType = 58;               // type 49
inline constexpr int kCounterB = 64;              // word
inline constexpr int kCounterC = 66;              // word
inline constexpr int kCounterD = 68;              // word
inline constexpr int kCounterA = 70;              // bits 0-6
inline constexpr int kFirmware = 73;              // high nibble major, low nibble minor
inline constexpr int kIdText = 74;                // type 53
inline constexpr int kComment = 96;               // 127 characters
inline constexpr int kCommentSize = 128;          // with the terminator at 223

inline constexpr std::uint8_t kSecondsBit = 0x80;
inline constexpr int kLongestInterval = 127 * 60;

static_assert(kStartStamp + 6 <= kClockStamp && kClockStamp + 6 <= kNumberWord);
static_assert(kInterval == kNumberWord + 2 && kLogMode == kInterval + 1);
static_assert(kTotaliserCalibration + 2 <= kName && kName + kNameSize <= kVariantLetter);
static_assert(kCounterA + 1 <= kFirmware && kFirmware < kIdText);
static_assert(kIdText + kIdTextSize <= kComment && kComment + kCommentSize == kSize);
}  // namespace block224

// The fields both types keep in the same places.
class CBlock224Fields : public CParamBlockView {
 public:
  std::int32_t GetClockTime() const;
  std::int32_t GetInterval() const;
  // 60 seconds and more are kept as whole minutes (at most 127), less as
  // seconds.
  void SetInterval(std::int32_t seconds);
  std::uint8_t GetLogMode() const;
  void SetLogMode(std::uint8_t value);
  std::uint8_t GetFirmwareVersion(int* major, int* minor) const;
  std::string GetComment() const;
  // At most 127 characters; the byte behind them terminates the comment.
  void SetComment(std::string_view text);
  const char* GetName();
  void SetName(std::string_view text);

 protected:
  explicit CBlock224Fields(std::uint8_t* block) : CParamBlockView(block) {}
  // Clears the block and sets what both types' defaults share.
  void SetSharedDefaults();
  // Interval, start, the start again as the end, clock; the memory always
  // counts as wrapped and the clock as valid.
  void GetSharedTiming(DownloadTiming& timing) const;

 private:
  char name_[kNameSize + 1] = {};
};

// Type 53: an 8-character id text at 74.
class CBlock224View : public CBlock224Fields {
 public:
  explicit CBlock224View(std::uint8_t* block) : CBlock224Fields(block) {}

  void SetDefaults(const char* part1, const char* part2);
  void GetLoggerId(std::string& part1, std::string& part2);
  void SetLoggerId(const char* part1, const char* part2);
  double GetTotaliserCalibration() const;
  // Only channel 0 can be recorded.
  int IsChannelLogged(int channel) const;

  void GetDownloadTiming(DownloadTiming& timing) const;
  // Stores a download's channel headers through the family's writer entry,
  // with the first-record stamps worked out from this block.
  bool WriteDownloadedData(const CChannelSeriesWriter& writer, const DownloadedSeries& series, int c,
                           int d) const;
};

// Type 49: a logger number, a sub-type and a variant letter.
class CBlock224PairView : public CBlock224Fields {
 public:
  explicit CBlock224PairView(std::uint8_t* block)
      : CBlock224Fields(block), behind_(block + block224::kSize) {}

  void SetDefaults(const char* part1, const char* part2);
  void GetLoggerId(std::string& part1, std::string& part2);
  // Always leaves bit 15 of the number word set; returns the number.
  std::uint16_t SetLoggerNumber(const char* part1, const char* part2);
  void SetTotaliserCalibration(double value);
  std::uint8_t GetVariantLetter() const;
  std::uint8_t GetLoggerSubType() const;
  void SetLoggerSubType(std::uint8_t value);
  // The byte behind the block, where the series writer finds its extra record.
  std::uint8_t* Behind() const { return behind_; }

  // Channels 0 and 1 can be recorded.
  int IsChannelLogged(int channel) const;

  // Variant 'S' counts its memory instead of keeping an end.
  void GetDownloadTiming(DownloadTiming& timing) const;
  // Stores a download's channel headers through the family's writer entry,
  // with the first-record stamps worked out from this block.
  bool WriteDownloadedData(const CChannelSeriesWriter& writer, const DownloadedSeries& series, int c,
                           int d) const;

 private:
  std::uint8_t* behind_;
};
