#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/parameter_image.h"
#include "params/model/block512_view.h"

// The 768-byte control block of the PRV controller types 81, 82 and 84, at
// offset 536 of the block area beside the logger half. Its id text and name
// lie where the 512-byte block keeps them, so it uses that view's id and
// name operations. Offsets are from the start of the control block.
namespace prv_control {
inline constexpr int kAreaOffset = 536;
inline constexpr int kSize = 768;
inline constexpr int kIdText = 2;
inline constexpr int kName = 10;  // byte 25 always written 0
inline constexpr int kNameEnd = 25;
inline constexpr int kClockStamp = 26;
inline constexpr int kTimeAdjustment = 33;  // bits 0-3
inline constexpr int kSummerDate = 34;      // day, month
inline constexpr int kWinterDate = 36;      // day, month
inline constexpr int kWord38 = 38;          // 10 by default
inline constexpr int kWord40 = 40;          // 10 by default
inline constexpr int kFlowSampleRate = 42;  // seconds, then minutes
inline constexpr int kWord44 = 44;          // 10 by default
inline constexpr int kByte46 = 46;          // 90 by default
inline constexpr int kAveragingFactor = 47;
inline constexpr int kFaultFlags = 52;  // bit 4 fault condition
inline constexpr int kFaultTimeout = 53;
inline constexpr int kFaultPressure = 54;    // unsigned word in tenths
inline constexpr int kTargetOffered = 57;    // bit 0
inline constexpr int kControlByte = 58;      // bits 0-1 mode, bit 2 target, bits 4-7 PRV state
inline constexpr int kTimeControlByte = 59;  // bit 0 time control, bit 7 option
inline constexpr int kByte60 = 60;           // 1 by default
inline constexpr int kFlowLevels = 62;       // + 4i: signed flow in hundredths, then pressure word
inline constexpr int kFlowLevelCount = 32;
inline constexpr std::uint16_t kEndMarker = 0x8000;  // on a level's pressure word
inline constexpr int kCurrentPressure = 190;         // unsigned word in tenths
inline constexpr int kTargetPressure = 192;          // unsigned word in tenths
inline constexpr int kSecondaryFlags = 194;          // bits 0, 1, 3, 4
inline constexpr int kSecondaryValue = 195;
inline constexpr int kRestartDays = 196;
inline constexpr int kSecondaryWord = 198;
inline constexpr int kRestartHour = 200;
inline constexpr int kRestartMinute = 201;
inline constexpr int kSecondaryStates = 202;  // + i, the eight positions of the secondary table
inline constexpr int kSecondaryStateCount = 8;
inline constexpr int kTimePressureEntries = 256;  // + 8i: day byte, -, -, -, pressure word, minute, hour
inline constexpr int kTimePressureEntrySize = 8;
inline constexpr int kTimePressureEntryCount = 32;
inline constexpr int kOverrideByte = 512;      // bit 2 enabled, bit 1 type
inline constexpr int kOverridePressure = 514;  // unsigned word in tenths
inline constexpr int kOverrideDuration = 516;  // seconds
inline constexpr int kDeadBand = 520;
inline constexpr int kControlGain = 522;
inline constexpr int kRestartStamp = 524;
inline constexpr int kModelCode = 548;       // 8 characters, blanks by default
inline constexpr int kFirmwareDigits = 556;  // thousands, hundreds, tens, units
inline constexpr int kSerialNumber = 560;
inline constexpr int kManufactureDate = 562;
inline constexpr int kSiteText = 568;
inline constexpr int kSiteTextSize = 128;  // 127 characters and the terminator at 695
inline constexpr int kDifferentialControl = 740;
inline constexpr int kIntegralControl = 742;

static_assert(kAreaOffset + kSize <= static_cast<int>(kBlockAreaSize));
static_assert(kIdText == block512::kIdText && kName == block512::kName && kNameEnd == block512::kNameEnd);
static_assert(kName + kNameSize == kClockStamp && kClockStamp + 6 <= kTimeAdjustment);
static_assert(kWinterDate + 2 == kWord38 && kFlowSampleRate + 2 == kWord44 && kByte60 < kFlowLevels);
static_assert(kFlowLevels + 4 * kFlowLevelCount == kCurrentPressure && kRestartMinute < kSecondaryStates);
static_assert(kSecondaryStates + kSecondaryStateCount <= kTimePressureEntries);
static_assert(kTimePressureEntries + kTimePressureEntrySize * kTimePressureEntryCount == kOverrideByte);
static_assert(kRestartStamp + 6 <= kModelCode && kModelCode + 8 == kFirmwareDigits);
static_assert(kManufactureDate + 3 <= kSiteText && kSiteText + kSiteTextSize == 696);
static_assert(kSiteText + kSiteTextSize <= kDifferentialControl && kIntegralControl + 2 <= kSize);
}  // namespace prv_control

// Helpers on the address of a time/pressure entry; a null entry reads 0 and
// takes nothing.
double GetTimeEntryPressure(const std::uint8_t* entry);
void SetTimeEntryPressure(std::uint8_t* entry, double value);

class CPRVControlView : private CBlock512View {
 public:
  // Over the first byte of the block area; the view adds the offset itself.
  explicit CPRVControlView(std::uint8_t* blockArea) : CBlock512View(blockArea + prv_control::kAreaOffset) {}

  using CBlock512View::Block;
  using CBlock512View::GetLoggerId;
  using CBlock512View::GetName;
  using CBlock512View::SetLoggerId;
  using CBlock512View::SetName;

  void SetDefaults(const char* part1, const char* part2);

  std::string GetComment() const;
  void SetComment(std::string_view text);
  std::int32_t GetClockTime() const;
  void GetSummerDate(std::uint8_t* day, std::uint8_t* month) const;
  void SetSummerDate(std::uint8_t day, std::uint8_t month);
  void GetWinterDate(std::uint8_t* day, std::uint8_t* month) const;
  void SetWinterDate(std::uint8_t day, std::uint8_t month);
  int GetTimeAdjustment() const;
  void SetTimeAdjustment(int value);
  int IsTimeControlEnabled() const;
  void SetTimeControlEnabled(int flag);
  int GetFlowSampleRate() const;
  void SetFlowSampleRate(int seconds);
  std::uint8_t GetAveragingFactor() const;
  void SetAveragingFactor(std::uint8_t value);

  // Entries 0-31; null (and 0 below) for any other index.
  std::uint8_t* GetTimePressureEntry(int index) const;
  int GetTimePressureDay(int index) const;
  double GetTimePressureValue(int index) const;
  int GetTimePressureMinute(int index) const;
  int GetTimePressureHour(int index) const;
  // Orders count entries from first (null: all 32 of this block, whatever the count) by day
  // code: 10, 9, 8, then 1 to 7, then 0 and the entries not in use; within a
  // code by time of day. Never more entries than the table holds from first.
  void SortTimePressureEntries(std::uint8_t* first, int count);

  int IsOverrideEnabled() const;
  void SetOverrideEnabled(int flag);
  int GetOverrideType() const;
  void SetOverrideType(int flag);
  double GetOverridePressure() const;
  // Tenths, rounded halves away from zero.
  void SetOverridePressure(double value);
  std::uint16_t GetOverrideDuration() const;
  void SetOverrideDuration(std::uint16_t seconds);

  // Bits 0, 1, 3 and 4 of the secondary flags; any other bit reads 0 and is
  // not written. Bits 1 and 4 are set only for a low byte of 1, bits 0 and 3
  // for any low byte but 0.
  int IsSecondaryFlagSet(int bit) const;
  void SetSecondaryFlag(int bit, int value);
  // Reported as at most 59, at most 23 and 1-64; the block keeps its bytes.
  void GetRestartTime(int* minute, int* hour, int* days) const;
  void SetRestartTime(std::uint8_t minute, std::uint8_t hour, std::uint8_t days);
  std::uint8_t GetSecondaryValue() const;
  std::uint8_t GetRestartDayCount() const;
  std::uint16_t GetSecondaryWord() const;
  void SetSecondaryWord(std::uint16_t value);
  // Positions 0-7; any other reads 0 and writes nothing.
  std::uint8_t GetSecondaryState(int index) const;
  void SetSecondaryState(int index, std::uint8_t value);

  int GetControlMode() const;
  void SetControlMode(int mode);
  // Firmware below 350 knows the states 0 and 1 only.
  int GetPRVState() const;
  void SetPRVState(int state);
  int IsOptionBitSet() const;

  double GetCurrentPressure() const;
  double GetTargetPressure() const;
  std::uint16_t GetDeadBand() const;
  void SetDeadBand(std::uint16_t value);
  std::uint16_t GetControlGain() const;
  void SetControlGain(std::uint16_t value);
  std::uint16_t GetDifferentialControl() const;
  void SetDifferentialControl(std::uint16_t value);
  std::uint16_t GetIntegralControl() const;
  void SetIntegralControl(std::uint16_t value);
  std::uint16_t GetFaultPressure() const;
  void SetFaultPressure(std::uint16_t value);
  std::uint8_t GetFaultTimeout() const;
  void SetFaultTimeout(std::uint8_t value);
  int IsFaultCondition() const;
  void SetTargetSelection(int value);
  // choice: bit 2 of byte 58; the result tells whether the choice is offered.
  int GetTargetSelection(int* choice) const;
  std::uint8_t* GetRestartStamp() const;
};
