/*
 * Reads and writes fields of a PRV control block by fixed offsets, through the view's Word, Bit
 * and byte helpers. Pressures are kept as unsigned 16-bit tenths, so a stored 123 reads back as
 * 12.3. Time-pressure entries and secondary states are reached by index, and an out-of-range index
 * gives a null or 0 result and leaves the block unchanged. One control byte is shared: its low two
 * bits hold the mode, bit 2 the target choice and bits 4 to 7 the PRV state, whose meaning depends
 * on the firmware number stored in the block.
 */
#include "params/model/prv_control_view.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes.h"

using namespace prv_control;

namespace {

bool EntryInRange(int index) {
  return index >= 0 && index < kTimePressureEntryCount;
}

// Only bits 0, 1, 3 and 4 of the secondary flags byte are reachable; any other bit reads 0 and is
// never written.
bool SecondaryBit(int bit) {
  return bit == 0 || bit == 1 || bit == 3 || bit == 4;
}

// From this firmware number on, the control byte carries states 2 to 4 in bits 4 to 6.
constexpr int kStatesFirmware = 350;

}  // namespace

// The word at entry offset 4 holds tenths; a null entry reads 0.0, and a write to a null entry is
// ignored.
double GetTimeEntryPressure(const std::uint8_t* entry) {
  return entry ? bytes::U16(entry + 4) * 0.1 : 0.0;
}

void SetTimeEntryPressure(std::uint8_t* entry, double value) {
  if (entry) bytes::PutU16(entry + 4, block_words::RoundedUnsigned(value, 10));
}

void CPRVControlView::SetDefaults(const char* part1, const char* part2) {
  // Zeroing first leaves every field not set below at 0, the time-pressure entries included.
  std::memset(Block(), 0, kSize);
  SetIdTextOrDefault(kIdText, part1, part2);
  SetClockStamp(kClockStamp);
  SetBlanks(kModelCode, 8);
  Block()[kByte60] = 1;
  SetFlowSampleRate(30);
  SetAveragingFactor(1);
  SetWord(kWord38, 10);
  SetWord(kWord40, 10);
  SetSummerDate(1, 1);
  SetWinterDate(1, 1);
  SetWord(kWord44, 10);
  Block()[kByte46] = 90;
  SetWord(kFlowLevels + 2, kEndMarker);
  Block()[kTargetOffered] = 1;
  // Four bytes of 9 fill the firmware digits that GetPRVState and SetPRVState compare with
  // kStatesFirmware.
  std::memset(Block() + kFirmwareDigits, 9, 4);
}

std::string CPRVControlView::GetComment() const {
  return GetText(kSiteText, kSiteTextSize);
}

void CPRVControlView::SetComment(std::string_view text) {
  SetText(kSiteText, kSiteTextSize, text);
}

std::int32_t CPRVControlView::GetClockTime() const {
  return GetStamp(kClockStamp);
}

void CPRVControlView::GetSummerDate(std::uint8_t* day, std::uint8_t* month) const {
  GetDayMonth(Block() + kSummerDate, day, month);
}

void CPRVControlView::SetSummerDate(std::uint8_t day, std::uint8_t month) {
  SetDayMonth(Block() + kSummerDate, day, month);
}

void CPRVControlView::GetWinterDate(std::uint8_t* day, std::uint8_t* month) const {
  GetDayMonth(Block() + kWinterDate, day, month);
}

void CPRVControlView::SetWinterDate(std::uint8_t day, std::uint8_t month) {
  SetDayMonth(Block() + kWinterDate, day, month);
}

int CPRVControlView::GetTimeAdjustment() const {
  return Block()[kTimeAdjustment] & 0x0F;
}

void CPRVControlView::SetTimeAdjustment(int value) {
  SetLowNibble(Block() + kTimeAdjustment, value);
}

int CPRVControlView::IsTimeControlEnabled() const {
  return Bit(kTimeControlByte, 0) ? 1 : 0;
}

void CPRVControlView::SetTimeControlEnabled(int flag) {
  SetBit(kTimeControlByte, 0, flag != 0);
}

int CPRVControlView::GetFlowSampleRate() const {
  return GetMinutesSeconds(Block() + kFlowSampleRate);
}

void CPRVControlView::SetFlowSampleRate(int seconds) {
  SetMinutesSeconds(Block() + kFlowSampleRate, seconds);
}

std::uint8_t CPRVControlView::GetAveragingFactor() const {
  return Block()[kAveragingFactor];
}

void CPRVControlView::SetAveragingFactor(std::uint8_t value) {
  Block()[kAveragingFactor] = value;
}

std::uint8_t* CPRVControlView::GetTimePressureEntry(int index) const {
  // Entries sit kTimePressureEntrySize bytes apart, so index 2 begins two entry sizes past
  // kTimePressureEntries; an out-of-range index gives null, which the getters below turn into 0.
  return EntryInRange(index) ? Block() + kTimePressureEntries + kTimePressureEntrySize * index : nullptr;
}

int CPRVControlView::GetTimePressureDay(int index) const {
  return GetTimeEntryDay(GetTimePressureEntry(index));
}

double CPRVControlView::GetTimePressureValue(int index) const {
  return GetTimeEntryPressure(GetTimePressureEntry(index));
}

int CPRVControlView::GetTimePressureMinute(int index) const {
  const std::uint8_t* entry = GetTimePressureEntry(index);
  // Minute is byte 6 of the entry and hour byte 7, the same offsets handed to SortEntries below.
  return entry ? entry[6] : 0;
}

int CPRVControlView::GetTimePressureHour(int index) const {
  const std::uint8_t* entry = GetTimePressureEntry(index);
  return entry ? entry[7] : 0;
}

void CPRVControlView::SortTimePressureEntries(std::uint8_t* first, int count) {
  // Entries not in use count as day 0.
  SortEntries(Block() + kTimePressureEntries, kTimePressureEntryCount, kTimePressureEntrySize, first, count,
              6, 7, GetTimeEntryDay);
}

int CPRVControlView::IsOverrideEnabled() const {
  return Bit(kOverrideByte, 2) ? 1 : 0;
}

void CPRVControlView::SetOverrideEnabled(int flag) {
  SetBit(kOverrideByte, 2, flag != 0);
}

int CPRVControlView::GetOverrideType() const {
  return Bit(kOverrideByte, 1) ? 1 : 0;
}

void CPRVControlView::SetOverrideType(int flag) {
  SetBit(kOverrideByte, 1, flag != 0);
}

double CPRVControlView::GetOverridePressure() const {
  return Word(kOverridePressure) * 0.1;
}

void CPRVControlView::SetOverridePressure(double value) {
  SetWord(kOverridePressure, block_words::RoundedUnsigned(value, 10));
}

std::uint16_t CPRVControlView::GetOverrideDuration() const {
  return Word(kOverrideDuration);
}

void CPRVControlView::SetOverrideDuration(std::uint16_t seconds) {
  SetWord(kOverrideDuration, seconds);
}

int CPRVControlView::IsSecondaryFlagSet(int bit) const {
  return SecondaryBit(bit) && Bit(kSecondaryFlags, bit) ? 1 : 0;
}

void CPRVControlView::SetSecondaryFlag(int bit, int value) {
  if (!SecondaryBit(bit)) return;
  const int low = value & 0xFF;
  // Bits 1 and 4 are set only when the low byte of value is exactly 1, bits 0 and 3 when it is
  // nonzero: value 2 sets bit 0 but clears bit 1, and 0x100 clears any of them.
  SetBit(kSecondaryFlags, bit, (bit == 1 || bit == 4) ? low == 1 : low != 0);
}

void CPRVControlView::GetRestartTime(int* minute, int* hour, int* days) const {
  // Values are capped only on the way out, as SetRestartTime stores them as given: a stored hour
  // of 30 reads as 23, and days of 0 or 200 read as 1 and 64. GetRestartDayCount returns the raw
  // day byte.
  if (minute) *minute = std::min<int>(Block()[kRestartMinute], 59);
  if (hour) *hour = std::min<int>(Block()[kRestartHour], 23);
  if (days) *days = std::clamp<int>(Block()[kRestartDays], 1, 64);
}

void CPRVControlView::SetRestartTime(std::uint8_t minute, std::uint8_t hour, std::uint8_t days) {
  Block()[kRestartMinute] = minute;
  Block()[kRestartHour] = hour;
  Block()[kRestartDays] = days;
}

std::uint8_t CPRVControlView::GetSecondaryValue() const {
  return Block()[kSecondaryValue];
}

std::uint8_t CPRVControlView::GetRestartDayCount() const {
  return Block()[kRestartDays];
}

std::uint16_t CPRVControlView::GetSecondaryWord() const {
  return Word(kSecondaryWord);
}

void CPRVControlView::SetSecondaryWord(std::uint16_t value) {
  SetWord(kSecondaryWord, value);
}

std::uint8_t CPRVControlView::GetSecondaryState(int index) const {
  return index >= 0 && index < kSecondaryStateCount ? Block()[kSecondaryStates + index] : 0;
}

void CPRVControlView::SetSecondaryState(int index, std::uint8_t value) {
  if (index >= 0 && index < kSecondaryStateCount) Block()[kSecondaryStates + index] = value;
}

int CPRVControlView::GetControlMode() const {
  return Block()[kControlByte] & 0x03;
}

void CPRVControlView::SetControlMode(int mode) {
  // Only the low two bits change, and mode is masked to them, so mode 5 stores 1.
  Block()[kControlByte] = static_cast<std::uint8_t>((Block()[kControlByte] & ~0x03) | (mode & 0x03));
}

int CPRVControlView::GetPRVState() const {
  // Older firmware, or bit 6 clear, gives the two-state reading from bit 7; otherwise bit 5 clear
  // means 2, and with bit 5 set, bit 4 picks 3 over 4.
  if (FirmwareNumber(kFirmwareDigits) < kStatesFirmware || !Bit(kControlByte, 6))
    return Bit(kControlByte, 7) ? 1 : 0;
  if (!Bit(kControlByte, 5)) return 2;
  return Bit(kControlByte, 4) ? 3 : 4;
}

void CPRVControlView::SetPRVState(int state) {
  // Bits of byte 58 set and cleared per state; 0xFF: the state is unknown.
  struct Change {
    std::uint8_t set;
    std::uint8_t clear;
  };
  static constexpr Change kStates[] = {
      {0x00, 0xE0}, {0x80, 0x60}, {0x40, 0x20}, {0x70, 0x00}, {0x60, 0x10},
  };
  // With no matching case the change stays zero and the byte is kept, as for state 7 on newer
  // firmware; older firmware maps every nonzero state to 1. Each entry writes the bits GetPRVState
  // decodes back to that state: 0x70 sets bits 6, 5 and 4, which read as 3.
  Change change{0x00, 0x00};
  if (FirmwareNumber(kFirmwareDigits) < kStatesFirmware) {
    change = kStates[state == 0 ? 0 : 1];
  } else if (state >= 0 && state <= 4) {
    change = kStates[state];
  }
  std::uint8_t& b = Block()[kControlByte];
  b = static_cast<std::uint8_t>((b & ~change.clear) | change.set);
}

int CPRVControlView::IsOptionBitSet() const {
  return Bit(kTimeControlByte, 7) ? 1 : 0;
}

double CPRVControlView::GetCurrentPressure() const {
  return Word(kCurrentPressure) * 0.1;
}

double CPRVControlView::GetTargetPressure() const {
  return Word(kTargetPressure) * 0.1;
}

std::uint16_t CPRVControlView::GetDeadBand() const {
  return Word(kDeadBand);
}

void CPRVControlView::SetDeadBand(std::uint16_t value) {
  SetWord(kDeadBand, value);
}

std::uint16_t CPRVControlView::GetControlGain() const {
  return Word(kControlGain);
}

void CPRVControlView::SetControlGain(std::uint16_t value) {
  SetWord(kControlGain, value);
}

std::uint16_t CPRVControlView::GetDifferentialControl() const {
  return Word(kDifferentialControl);
}

void CPRVControlView::SetDifferentialControl(std::uint16_t value) {
  SetWord(kDifferentialControl, value);
}

std::uint16_t CPRVControlView::GetIntegralControl() const {
  return Word(kIntegralControl);
}

void CPRVControlView::SetIntegralControl(std::uint16_t value) {
  SetWord(kIntegralControl, value);
}

std::uint16_t CPRVControlView::GetFaultPressure() const {
  return Word(kFaultPressure);
}

void CPRVControlView::SetFaultPressure(std::uint16_t value) {
  SetWord(kFaultPressure, value);
}

std::uint8_t CPRVControlView::GetFaultTimeout() const {
  return Block()[kFaultTimeout];
}

void CPRVControlView::SetFaultTimeout(std::uint8_t value) {
  Block()[kFaultTimeout] = value;
}

int CPRVControlView::IsFaultCondition() const {
  return Bit(kFaultFlags, 4) ? 1 : 0;
}

void CPRVControlView::SetTargetSelection(int value) {
  // Bit 2 of the control byte is set whenever the low byte of value is nonzero.
  SetBit(kControlByte, 2, (value & 0xFF) != 0);
}

int CPRVControlView::GetTargetSelection(int* choice) const {
  if (choice) *choice = Bit(kControlByte, 2) ? 1 : 0;
  // The return says whether bit 0 of kTargetOffered is set, which SetDefaults turns on; the choice
  // itself goes out through the pointer when one is given.
  return Bit(kTargetOffered, 0) ? 1 : 0;
}

std::uint8_t* CPRVControlView::GetRestartStamp() const {
  // The pointer is into the block itself, so writes through it change the stored stamp.
  return Block() + kRestartStamp;
}
