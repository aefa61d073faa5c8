#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "params/model/param_block_view.h"

class CChannelSettingsSet;

// The 512-byte block of the flow-control types 75, 77, 79 and 83 at offset 0
// of the block area, and the 252-byte second block of types 75 and 77 behind
// it, reached by offsets from the start of the block area.
namespace block512 {
inline constexpr int kSize = 512;
inline constexpr int kIdText = 2;
inline constexpr int kName = 10;  // byte 25 always written 0
inline constexpr int kNameEnd = 25;
inline constexpr int kFlowSampleRate = 26;  // seconds, then minutes
inline constexpr int kChannelFactors = 28;  // + 2i, unsigned word in tenths
inline constexpr int kChannelOffsets = 40;  // + 4i, 32-bit
inline constexpr int kClockStamp = 52;
inline constexpr int kTimeAdjustment = 59;  // bits 0-3
inline constexpr int kSummerDate = 60;      // day, month
inline constexpr int kWinterDate = 62;      // day, month
inline constexpr int kFlowUpperLimit = 64;  // signed word in hundredths
inline constexpr int kFlowLowerLimit = 66;
inline constexpr int kAveragingFactor = 67;
inline constexpr int kControlFlags = 68;  // bit 0 time control, bit 1 flow control, bit 6 fault
inline constexpr int kFaultTimeout = 69;
inline constexpr int kSwitchEntries = 76;  // + 4i: {day and state, minute, hour, unused}
inline constexpr int kSwitchEntrySize = 4;
inline constexpr int kSwitchEntryCount = 32;
inline constexpr int kModelCode = 204;      // 8 characters, blanks by default
inline constexpr int kOptionByte224 = 224;  // bit 0
inline constexpr int kComment = 226;
inline constexpr int kCommentSize = 128;  // 127 characters and the terminator at 353
inline constexpr int kChannels = 2;

// The second block, offsets from the start of the block area.
inline constexpr int kSecondBlock = 512;
inline constexpr int kSecondSize = 252;
inline constexpr int kBothSize = kSecondBlock + kSecondSize;
inline constexpr int kSecondIdText = 514;
inline constexpr int kSecondStart = 538;
inline constexpr int kSecondInterval = 544;  // {second, minute, hour}
inline constexpr int kSecondLogBytes = 548;  // + i: bit 7 flag, bits 0-4 code
inline constexpr int kSecondEnd = 550;
inline constexpr int kSecondChannelBytes = 558;  // + 2i: bit 7 enabled
inline constexpr int kFactorNumerators = 562;    // + 4i
inline constexpr int kFactorDenominators = 564;  // + 4i
inline constexpr int kHeaderValues = 574;        // three 32-bit values: 574, 578, 582
inline constexpr int kHeaderByte = 602;
inline constexpr int kSecondModelCode = 616;

static_assert(kIdText + kIdTextSize == kName && kName + kNameSize == kFlowSampleRate &&
              kNameEnd == kName + 15);
static_assert(kChannelFactors + 2 * kChannels <= kChannelOffsets &&
              kChannelOffsets + 4 * kChannels <= kClockStamp);
static_assert(kClockStamp + 6 <= kTimeAdjustment && kFaultTimeout < kSwitchEntries);
static_assert(kSwitchEntries + kSwitchEntrySize * kSwitchEntryCount == kModelCode);
static_assert(kModelCode + 8 <= kOptionByte224 && kComment + kCommentSize <= kSize);
static_assert(kSecondIdText + kIdTextSize <= kSecondStart && kSecondStart + 6 == kSecondInterval);
static_assert(kSecondLogBytes + kChannels == kSecondEnd && kSecondEnd + 6 <= kSecondChannelBytes);
static_assert(kFactorDenominators + 4 * (kChannels - 1) + 2 <= kHeaderValues &&
              kHeaderValues + 12 <= kHeaderByte);
static_assert(kSecondModelCode + 8 <= kBothSize);
}  // namespace block512

// Switching-time and time/pressure entries begin with one byte: bit 7 in
// use, bit 6 state, bits 0-3 the day code (0-10). These work on the entry's
// address; a null entry reads 0 and takes nothing.
int GetTimeEntryDay(const std::uint8_t* entry);
// A code above 10 is stored as 0; bit 7 is set for any code but 0.
void SetTimeEntryDay(std::uint8_t* entry, int code);
int IsTimeEntryStateSet(const std::uint8_t* entry);
void SetTimeEntryState(std::uint8_t* entry, int n);

class CBlock512View : public CParamBlockView {
 public:
  // Over the first byte of the block area.
  explicit CBlock512View(std::uint8_t* block) : CParamBlockView(block) {}

  // Clears both blocks and gives them the defaults.
  void SetDefaults(const char* part1, const char* part2);

  void GetLoggerId(std::string& part1, std::string& part2);
  void SetLoggerId(const char* part1, const char* part2);
  const char* GetName();
  // At most 15 characters stay: byte 25 is always 0.
  void SetName(std::string_view text);
  std::string GetComment() const;
  void SetComment(std::string_view text);
  std::int32_t GetClockTime() const;

  // Channels 0 and 1; any other index reads 0 and writes nothing.
  double GetChannelFactor(int channel) const;
  void SetChannelFactor(int channel, double value);
  std::int32_t GetChannelOffset(int channel) const;
  void SetChannelOffset(int channel, std::int32_t value);

  // Seconds below one hour; the hour of a longer rate is dropped.
  int GetFlowSampleRate() const;
  void SetFlowSampleRate(int seconds);
  double GetFlowUpperLimit() const;
  void SetFlowUpperLimit(double value);
  std::uint8_t GetFlowLowerLimit() const;
  void SetFlowLowerLimit(std::uint8_t value);
  std::uint8_t GetAveragingFactor() const;
  void SetAveragingFactor(std::uint8_t value);
  int IsTimeControlEnabled() const;
  void SetTimeControlEnabled(int flag);
  int IsFlowControlEnabled() const;
  void SetFlowControlEnabled(int flag);
  int IsFaultCondition() const;
  // Set only for a value of exactly 1.
  void SetFaultCondition(int value);
  std::uint8_t GetFaultTimeout() const;
  void SetFaultTimeout(std::uint8_t value);
  int GetTimeAdjustment() const;
  void SetTimeAdjustment(int value);
  void GetSummerDate(std::uint8_t* day, std::uint8_t* month) const;
  void SetSummerDate(std::uint8_t day, std::uint8_t month);
  void GetWinterDate(std::uint8_t* day, std::uint8_t* month) const;
  void SetWinterDate(std::uint8_t day, std::uint8_t month);

  // Entries 0-31; null (and 0 below) for any other index.
  std::uint8_t* GetSwitchEntry(int index) const;
  int GetSwitchDay(int index) const;
  int GetSwitchState(int index) const;
  int GetSwitchMinute(int index) const;
  int GetSwitchHour(int index) const;
  // Orders count entries from first (null: all 32 of this block, whatever the count) by day
  // code: 15 down to 8, then 1 to 7, then 0; within a code by time of day.
  // Never more entries than the table holds from first.
  void SortSwitchTimes(std::uint8_t* first, int count);
  int IsOptionBit224Set() const;

  std::int32_t GetSecondInterval() const;
  void SetSecondInterval(std::int32_t seconds);
  int GetSecondChannelLogFlag(int channel) const;
  // Bit 7 of the value replaces the logging flag.
  void SetSecondChannelLogFlag(int channel, int value);
  int GetSecondChannelLogCode(int channel) const;
  void SetSecondChannelLogCode(int channel, int code);
  int IsSecondChannelEnabled(int channel) const;
  void SetSecondChannelEnabled(int channel, int flag);

  // Writes channel i's header file, base path + ".%02dH" with i + 1, when the
  // channel has values. series is the 41-byte series name, key the 7-byte
  // location key, channels the session's channel settings. False (and logged)
  // when the file could not be written or the channel is not one of this
  // block's.
  bool WriteChannelHeaderFile(int type, const std::string& basePath, const std::int32_t counts[16],
                              const std::uint8_t series[41], const std::uint8_t key[7], int channel,
                              const CChannelSettingsSet& channels, int useStart) const;

 protected:
  // The fields the controller block keeps at other places.
  static void GetDayMonth(const std::uint8_t* p, std::uint8_t* day, std::uint8_t* month);
  static void SetDayMonth(std::uint8_t* p, std::uint8_t day, std::uint8_t month);
  static int GetMinutesSeconds(const std::uint8_t* p);
  static void SetMinutesSeconds(std::uint8_t* p, int seconds);
  static void SetLowNibble(std::uint8_t* p, int value);
  // Orders count entries of size bytes from first (null: every entry of the
  // table, whatever the count) in three exchange passes over all pairs: descending day code,
  // then codes 1-7 ascending, then equal codes by hour and minute. Whole
  // entries are exchanged as the passes go, so equal keys need not keep
  // their order. Within the table the count is held to the entries it has
  // from first; entries outside it are the caller's, count of them.
  static void SortEntries(std::uint8_t* table, int tableCount, int size, std::uint8_t* first, int count,
                          int minuteByte, int hourByte, int (*dayOf)(const std::uint8_t*));

 private:
  char name_[kNameSize + 1] = {};
};
