/*
 * Reads and writes a parameter block that holds a main record set and a second one, at fixed
 * offsets of the block512 namespace, through the CParamBlockView helpers. Time-switch entries keep
 * a day code in the low nibble of their first byte, bit 7 as in-use and bit 6 as the switch state,
 * with the minute and hour in bytes 1 and 2. SortEntries orders such entries by day and then time.
 * WriteChannelHeaderFile turns one channel's download into a linked chain of tagged records that
 * CRecordFile writes to a per-channel file.
 */
#include "params/model/block512_view.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/record_file.h"
#include "common/retry_stdio_file.h"
#include "common/stamp_conversions.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "store/channel_settings_set.h"

using namespace block512;

namespace {

// Checks against block512::kChannels; this layout has a fixed channel count.
bool ChannelInRange(int channel) {
  return channel >= 0 && channel < kChannels;
}

constexpr std::uint8_t kInUse = 0x80;
constexpr std::uint8_t kState = 0x40;
// Highest day code an entry can report; codes 11 to 15 read as 0.
constexpr int kLastDay = 10;

}  // namespace

int GetTimeEntryDay(const std::uint8_t* entry) {
  // A null entry, an unused entry and a code above 10 all give day 0.
  if (!entry || !(entry[0] & kInUse)) return 0;
  const int code = entry[0] & 0x0F;
  return code <= kLastDay ? code : 0;
}

void SetTimeEntryDay(std::uint8_t* entry, int code) {
  if (!entry) return;
  const int stored = code >= 0 && code <= kLastDay ? code : 0;
  // Keeps bits 4 to 6, state included, and marks the entry in use only for a nonzero code.
  // Example: code 3 on byte 0xC5 gives 0x40 | 3 | 0x80 = 0xC3; a code outside 0 to 10 stores 0 and
  // clears the in-use bit.
  entry[0] = static_cast<std::uint8_t>((entry[0] & 0x70) | stored | (stored != 0 ? kInUse : 0));
}

int IsTimeEntryStateSet(const std::uint8_t* entry) {
  return entry && (entry[0] & kState) ? 1 : 0;
}

void SetTimeEntryState(std::uint8_t* entry, int n) {
  if (!entry) return;
  // Only bit 6 changes: any n above 0 sets it, 0 or less clears it.
  entry[0] =
      n > 0 ? static_cast<std::uint8_t>(entry[0] | kState) : static_cast<std::uint8_t>(entry[0] & ~kState);
}

// Three exchange-sort passes: by day code descending, then codes 1 to 7 ascending among
// themselves, then each day's entries by hour and minute. Example: day codes 2, 0, 9, 5, 1 become
// 9, 5, 2, 1, 0, then 9, 1, 2, 5, 0.
void CBlock512View::SortEntries(std::uint8_t* table, int tableCount, int size, std::uint8_t* first, int count,
                                int minuteByte, int hourByte, int (*dayOf)(const std::uint8_t*)) {
  // Without a start the whole table is sorted.
  if (!first) {
    first = table;
    count = tableCount;
  }
  // Within the table never past its end; a buffer of the caller's own (the
  // pages' week of switchings, up to seven items an entry) holds its count.
  int room = std::max(count, 0);
  // A start inside the table limits count to the entries left to its end; for example, a first
  // entry at index 7 of 10 with count 5 sorts 3. A start elsewhere keeps its count, made no less
  // than 0.
  if (first >= table && first < table + static_cast<std::ptrdiff_t>(size) * tableCount)
    room = tableCount - static_cast<int>((first - table) / size);
  count = std::clamp(count, 0, room);
  // Holds one entry while two are exchanged.
  std::vector<std::uint8_t> spare(static_cast<std::size_t>(size));
  auto entry = [&](int i) { return first + static_cast<std::ptrdiff_t>(i) * size; };
  auto exchange = [&](int i, int k) {
    std::memcpy(spare.data(), entry(i), spare.size());
    std::memcpy(entry(i), entry(k), spare.size());
    std::memcpy(entry(k), spare.data(), spare.size());
  };
  auto working = [](int code) { return code >= 1 && code <= 7; };
  for (int i = 0; i < count; ++i) {
    for (int k = i + 1; k < count; ++k) {
      if (dayOf(entry(k)) > dayOf(entry(i))) exchange(i, k);
    }
  }
  for (int i = 0; i < count; ++i) {
    for (int k = i + 1; k < count; ++k) {
      const int a = dayOf(entry(i));
      const int b = dayOf(entry(k));
      // After the first pass, codes 1 to 7 lie together between the higher codes and 0, so this
      // pass reorders only that run.
      if (working(a) && working(b) && b < a) exchange(i, k);
    }
  }
  for (int i = 0; i < count; ++i) {
    for (int k = i + 1; k < count; ++k) {
      const std::uint8_t* a = entry(i);
      const std::uint8_t* b = entry(k);
      if (dayOf(a) != dayOf(b)) continue;
      // Entries of one day are adjacent after the first two passes, so this orders each day by
      // hour, then minute.
      if (a[hourByte] > b[hourByte] || (a[hourByte] == b[hourByte] && a[minuteByte] > b[minuteByte]))
        exchange(i, k);
    }
  }
}

void CBlock512View::GetDayMonth(const std::uint8_t* p, std::uint8_t* day, std::uint8_t* month) {
  // p is read without a check; byte 0 is the day and byte 1 the month, unvalidated.
  if (day) *day = p[0];
  if (month) *month = p[1];
}

void CBlock512View::SetDayMonth(std::uint8_t* p, std::uint8_t day, std::uint8_t month) {
  p[0] = day;
  p[1] = month;
}

int CBlock512View::GetMinutesSeconds(const std::uint8_t* p) {
  // Byte 1 holds minutes and byte 0 seconds; example: bytes 30, 2 give 150.
  return p[1] * 60 + p[0];
}

void CBlock512View::SetMinutesSeconds(std::uint8_t* p, int seconds) {
  // A negative value gives 0 and whole hours are dropped; example: 3725 becomes 125, stored as 5
  // seconds and 2 minutes.
  const int s = seconds < 0 ? 0 : seconds % 3600;
  p[0] = static_cast<std::uint8_t>(s % 60);
  p[1] = static_cast<std::uint8_t>(s / 60);
}

void CBlock512View::SetLowNibble(std::uint8_t* p, int value) {
  // The high nibble is kept and the value masked to four bits, so 17 stores 1.
  p[0] = static_cast<std::uint8_t>((p[0] & 0xF0) | (value & 0x0F));
}

void CBlock512View::SetDefaults(const char* part1, const char* part2) {
  // Clears both record sets together, so every field not set below is 0.
  std::memset(Block(), 0, kBothSize);
  SetSecondInterval(15 * 60);
  // With both parts only the main ID is written and the second one stays zero; otherwise both get
  // kDefaultIdText.
  if (part1 && part2) {
    SetLoggerId(part1, part2);
  } else {
    std::memcpy(Block() + kSecondIdText, kDefaultIdText, kIdTextSize);
    std::memcpy(Block() + kIdText, kDefaultIdText, kIdTextSize);
  }
  SetClockStamp(kClockStamp);
  SetBlanks(kSecondModelCode, 8);
  SetBlanks(kModelCode, 8);
  SetFlowSampleRate(30);
  SetAveragingFactor(1);
  // A raw word, not passed through SetFlowUpperLimit's hundredths scaling.
  SetWord(kFlowUpperLimit, 10);
  SetFlowLowerLimit(90);
  SetFaultTimeout(15);
  for (int i = 0; i < kChannels; ++i) {
    // A factor word of 10 reads 1.0 through GetChannelFactor.
    SetWord(kChannelFactors + 2 * i, 10);
    SetChannelOffset(i, 0);
  }
}

void CBlock512View::GetLoggerId(std::string& part1, std::string& part2) {
  GetIdText(kIdText, part1, part2);
}

void CBlock512View::SetLoggerId(const char* part1, const char* part2) {
  SetIdText(kIdText, part1, part2);
}

const char* CBlock512View::GetName() {
  return CopyName(kName, name_);
}

void CBlock512View::SetName(std::string_view text) {
  SetName16(kName, text);
  // Forces a terminator at kNameEnd after the 16-character name.
  Block()[kNameEnd] = 0;
}

std::string CBlock512View::GetComment() const {
  return GetText(kComment, kCommentSize);
}

void CBlock512View::SetComment(std::string_view text) {
  SetText(kComment, kCommentSize, text);
}

std::int32_t CBlock512View::GetClockTime() const {
  return GetStamp(kClockStamp);
}

double CBlock512View::GetChannelFactor(int channel) const {
  // Tenths: a word of 25 reads 2.5; an out-of-range channel reads 0.0.
  return ChannelInRange(channel) ? Word(kChannelFactors + 2 * channel) * 0.1 : 0.0;
}

void CBlock512View::SetChannelFactor(int channel, double value) {
  if (ChannelInRange(channel))
    SetWord(kChannelFactors + 2 * channel, block_words::RoundedUnsigned(value, 10));
}

std::int32_t CBlock512View::GetChannelOffset(int channel) const {
  // Signed 32-bit and unscaled.
  return ChannelInRange(channel) ? bytes::I32(Block() + kChannelOffsets + 4 * channel) : 0;
}

void CBlock512View::SetChannelOffset(int channel, std::int32_t value) {
  if (ChannelInRange(channel)) bytes::PutI32(Block() + kChannelOffsets + 4 * channel, value);
}

int CBlock512View::GetFlowSampleRate() const {
  return GetMinutesSeconds(Block() + kFlowSampleRate);
}

void CBlock512View::SetFlowSampleRate(int seconds) {
  SetMinutesSeconds(Block() + kFlowSampleRate, seconds);
}

double CBlock512View::GetFlowUpperLimit() const {
  // Signed hundredths: a word of -150 reads -1.5.
  return bytes::I16(Block() + kFlowUpperLimit) * 0.01;
}

void CBlock512View::SetFlowUpperLimit(double value) {
  bytes::PutI16(Block() + kFlowUpperLimit, block_words::RoundedSigned(value, 100));
}

std::uint8_t CBlock512View::GetFlowLowerLimit() const {
  return Block()[kFlowLowerLimit];
}

void CBlock512View::SetFlowLowerLimit(std::uint8_t value) {
  Block()[kFlowLowerLimit] = value;
}

std::uint8_t CBlock512View::GetAveragingFactor() const {
  return Block()[kAveragingFactor];
}

void CBlock512View::SetAveragingFactor(std::uint8_t value) {
  Block()[kAveragingFactor] = value;
}

int CBlock512View::IsTimeControlEnabled() const {
  return Bit(kControlFlags, 0) ? 1 : 0;
}

void CBlock512View::SetTimeControlEnabled(int flag) {
  SetBit(kControlFlags, 0, flag != 0);
}

int CBlock512View::IsFlowControlEnabled() const {
  return Bit(kControlFlags, 1) ? 1 : 0;
}

void CBlock512View::SetFlowControlEnabled(int flag) {
  SetBit(kControlFlags, 1, flag != 0);
}

int CBlock512View::IsFaultCondition() const {
  return Bit(kControlFlags, 6) ? 1 : 0;
}

void CBlock512View::SetFaultCondition(int value) {
  // Only a value of exactly 1 sets bit 6; 2 clears it.
  SetBit(kControlFlags, 6, value == 1);
}

std::uint8_t CBlock512View::GetFaultTimeout() const {
  return Block()[kFaultTimeout];
}

void CBlock512View::SetFaultTimeout(std::uint8_t value) {
  Block()[kFaultTimeout] = value;
}

int CBlock512View::GetTimeAdjustment() const {
  return Block()[kTimeAdjustment] & 0x0F;
}

void CBlock512View::SetTimeAdjustment(int value) {
  // The high nibble of the byte is kept; values above 15 keep only their low four bits.
  SetLowNibble(Block() + kTimeAdjustment, value);
}

void CBlock512View::GetSummerDate(std::uint8_t* day, std::uint8_t* month) const {
  GetDayMonth(Block() + kSummerDate, day, month);
}

void CBlock512View::SetSummerDate(std::uint8_t day, std::uint8_t month) {
  SetDayMonth(Block() + kSummerDate, day, month);
}

void CBlock512View::GetWinterDate(std::uint8_t* day, std::uint8_t* month) const {
  GetDayMonth(Block() + kWinterDate, day, month);
}

void CBlock512View::SetWinterDate(std::uint8_t day, std::uint8_t month) {
  SetDayMonth(Block() + kWinterDate, day, month);
}

std::uint8_t* CBlock512View::GetSwitchEntry(int index) const {
  // A null result makes the switch getters below read 0.
  if (index < 0 || index >= kSwitchEntryCount) return nullptr;
  return Block() + kSwitchEntries + kSwitchEntrySize * index;
}

int CBlock512View::GetSwitchDay(int index) const {
  return GetTimeEntryDay(GetSwitchEntry(index));
}

int CBlock512View::GetSwitchState(int index) const {
  return IsTimeEntryStateSet(GetSwitchEntry(index));
}

int CBlock512View::GetSwitchMinute(int index) const {
  const std::uint8_t* entry = GetSwitchEntry(index);
  // Byte 1 is the minute, byte 2 the hour.
  return entry ? entry[1] : 0;
}

int CBlock512View::GetSwitchHour(int index) const {
  const std::uint8_t* entry = GetSwitchEntry(index);
  return entry ? entry[2] : 0;
}

// Minute offset 1 and hour offset 2 are passed to SortEntries; codes 11 to 15 sort ahead of 10 in
// the first pass.
void CBlock512View::SortSwitchTimes(std::uint8_t* first, int count) {
  // The raw code counts here, whether or not the entry is in use.
  SortEntries(Block() + kSwitchEntries, kSwitchEntryCount, kSwitchEntrySize, first, count, 1, 2,
              [](const std::uint8_t* e) { return e[0] & 0x0F; });
}

int CBlock512View::IsOptionBit224Set() const {
  return Bit(kOptionByte224, 0) ? 1 : 0;
}

std::int32_t CBlock512View::GetSecondInterval() const {
  return GetInterval3(kSecondInterval);
}

void CBlock512View::SetSecondInterval(std::int32_t seconds) {
  SetInterval3(kSecondInterval, seconds);
}

int CBlock512View::GetSecondChannelLogFlag(int channel) const {
  // Gives 0x80, not 1, when the flag is set.
  return ChannelInRange(channel) ? Block()[kSecondLogBytes + channel] & 0x80 : 0;
}

void CBlock512View::SetSecondChannelLogFlag(int channel, int value) {
  // Only bit 7 of the value counts, as in the main set's setter.
  if (ChannelInRange(channel)) SetBit(kSecondLogBytes + channel, 7, (value & 0x80) != 0);
}

int CBlock512View::GetSecondChannelLogCode(int channel) const {
  return ChannelInRange(channel) ? Block()[kSecondLogBytes + channel] & 0x1F : 0;
}

void CBlock512View::SetSecondChannelLogCode(int channel, int code) {
  if (ChannelInRange(channel)) StoreLogCode(Block()[kSecondLogBytes + channel], code);
}

int CBlock512View::IsSecondChannelEnabled(int channel) const {
  // && binds tighter than ?:, so an out-of-range channel reads nothing.
  return ChannelInRange(channel) && Bit(kSecondChannelBytes + 2 * channel, 7) ? 1 : 0;
}

void CBlock512View::SetSecondChannelEnabled(int channel, int flag) {
  if (ChannelInRange(channel)) SetBit(kSecondChannelBytes + 2 * channel, 7, flag != 0);
}

// Returns false on a bad argument or a failed write, and true without writing when the channel has
// no records.
bool CBlock512View::WriteChannelHeaderFile(int type, const std::string& basePath,
                                           const std::int32_t counts[16], const std::uint8_t series[41],
                                           const std::uint8_t key[7], int channel,
                                           const CChannelSettingsSet& channels, int useStart) const {
  // Each pointer argument, plus the channel's settings record and type entry, must be present; the
  // transducer is optional and zero-filled when absent.
  if (!ChannelInRange(channel) || !counts || !series || !key || !channels.records[channel] ||
      !channels.typeEntries[channel])
    return false;
  const std::int32_t n = counts[channel];
  if (n <= 0) return true;
  // Channel 0 gives the suffix ".01H".
  const std::string path = basePath + text::Format(".%02dH", channel + 1);
  const std::uint8_t* area = Block();

  const TimeStamp start = TimeStamp::FromBytes(area + kSecondStart);
  const TimeStamp end = TimeStamp::FromBytes(area + kSecondEnd);
  TimeStamp first = start;
  // With useStart set, the first record takes the second set's start stamp; otherwise
  // ComputeIntervalEnd works it out from the start, the end and the count.
  if (!useStart) {
    // The hour byte of the interval takes no part here.
    const std::uint8_t interval[3] = {area[kSecondInterval], area[kSecondInterval + 1], 0};
    StampConversions::ComputeIntervalEnd(interval, start, &end, nullptr, true, false, n, 0, 0, 0, 0, 1, 1,
                                         first, false, false);
  }
  std::uint8_t firstBytes[6];
  first.ToBytes(firstBytes);

  std::uint8_t record[CChannelSettingsSet::kRecordSize];
  // A copy, so the factor and offset floats at bytes 2 and 6 can be replaced without changing
  // channels.records.
  std::memcpy(record, channels.records[channel], sizeof record);
  const std::uint16_t numerator = bytes::U16(area + kFactorNumerators + 4 * channel);
  const std::uint16_t denominator = bytes::U16(area + kFactorDenominators + 4 * channel);
  // A denominator of 0 counts as 1: the numerator alone is the factor.
  const float factor =
      numerator == 0 ? 0.0f
                     : static_cast<float>(numerator) / static_cast<float>(denominator == 0 ? 1 : denominator);
  bytes::PutF32(record + 2, factor);
  // The offset float is always written as 0.
  bytes::PutF32(record + 6, 0.0f);

  std::uint8_t transducer[CChannelSettingsSet::kTransducerSize] = {};
  if (channels.transducers[channel])
    std::memcpy(transducer, channels.transducers[channel], sizeof transducer);
  // The second set's enabled bit, kept as 0x80 or 0.
  const std::uint8_t enabled = area[kSecondChannelBytes + 2 * channel] & 0x80;
  const std::uint8_t zero[2] = {0, 0};
  const std::uint8_t one = 1;
  std::uint8_t count[4];
  bytes::PutI32(count, n);

  struct Item {
    std::uint8_t tag;
    std::uint8_t id;
    const void* data;
    std::uint32_t size;
  };
  std::vector<Item> items = {{4, 0, series, 41}};
  // Types 75 and 77 add the second block, tagged with the type number, before the main block.
  if (type == 75 || type == 77)
    items.push_back({1, static_cast<std::uint8_t>(type), area + kSecondBlock, kSecondSize});
  // The main block's id is 74 for type 75, 76 for type 77 and 78 for any other type.
  const std::uint8_t mainId = type == 75 ? 74 : type == 77 ? 76 : 78;
  // The records are written in this order.
  const std::vector<Item> rest = {
      {1, mainId, area, kSize},
      {65, 18, key, 7},
      {66, 0, firstBytes, 6},
      {65, 30, &enabled, 1},
      {65, 1, area + kSecondEnd, 6},
      {65, 31, area + kSecondInterval, 3},
      {65, 19, area + kFactorNumerators + 4 * channel, 4},
      {65, 20, zero, 2},
      {65, 16, area + kSecondStart, 6},
      {65, 199, &one, 1},
      {65, 192, area + kHeaderValues, 4},
      {65, 193, area + kHeaderValues + 4, 4},
      {65, 194, area + kHeaderValues + 8, 4},
      {65, 195, area + kHeaderByte, 1},
      {65, 0, count, 4},
      {67, 1, record, CChannelSettingsSet::kRecordSize},
      {6, 128, channels.typeEntries[channel], CChannelSettingsSet::kTypeEntrySize},
      {67, 2, transducer, CChannelSettingsSet::kTransducerSize},
  };
  items.insert(items.end(), rest.begin(), rest.end());

  // Each descriptor's next points at the one after it in this vector, so the vector must not be
  // resized after linking; the last one ends the chain with null.
  std::vector<RecordDescriptor> list(items.size());
  for (std::size_t k = 0; k < items.size(); ++k) {
    list[k].tag = items[k].tag;
    list[k].id = items[k].id;
    list[k].buffer = const_cast<void*>(items[k].data);  // only read by the writer
    list[k].elementSize = items[k].size;
    list[k].count = 1;
    list[k].next = k + 1 < items.size() ? &list[k + 1] : nullptr;
  }
  CRecordFile file;
  // On failure the path is logged with a generic cause and false is returned.
  if (file.WriteItems(path, list.data(), true)) return true;
  LogFileError(path, 1, CRetryStdioFile::kCauseGeneric);
  return false;
}
