/*
 * Reads and writes the extended meter types' 426-byte block together with the extension bytes held
 * in extension_, adding two record sets, per-channel flag words, meter readings, totalisers and
 * float calibration to CBlock426View. Per-set fields are found through kSets, so sets 0 and 1
 * share code, and any other set reads 0 and writes nothing. Many accessors take the logger type,
 * because only meter types keep readings, calibration and comms levels, and some types keep a
 * shorter comment. Totals combine the extension's counts with the float scale; download timing and
 * series writing follow the chosen record set.
 */
#include "params/model/block426_ext_view.h"

#include <cmath>
#include <cstring>

#include "platform/bytes.h"
#include "store/channel_series_writer.h"

using namespace block426;
using namespace block426ext;

namespace {

// Where each record set keeps its fields.
struct RecordSet {
  int start;
  int interval;
  int cyclicByte;
  int logBytes;
  int enableBit;
  int clockFlagBit;
};

// Set 0 uses the main start, interval, cyclic and log fields with enable bit 7 and clock-flag bit
// 1; set 1 uses the second copies with bits 6 and 3.
const RecordSet kSets[2] = {
    {kStartStamp, kInterval, kCyclicByte, kLogBytes, 7, 1},
    {kStartStamp1, kInterval1, kCyclicByte1, kLogBytes1, 6, 3},
};

// Anything other than 0 or 1 gives null, and each caller turns that into a zero read or an ignored
// write.
const RecordSet* FindSet(int set) {
  return set == 0 || set == 1 ? &kSets[set] : nullptr;
}

bool InRange(int channel) {
  return channel >= 0 && channel < block426ext::kChannels;
}

// The types whose comment ends at 393, before the meter readings.
bool HasShortComment(int type) {
  // Every one of these types also counts as a meter type in IsMeterType.
  return (type >= 12 && type <= 15) || type == 65 || type == 67 || type == 68 || type == 69 || type == 72;
}

// Totals outside 0 to 1e15 are moved back by one add or subtract of this span.
constexpr double kTotalWrap = 1e15;

}  // namespace

// Types 81, 82 and 84 are meter types with the long comment.
bool CBlock426ExtView::IsMeterType(int type) {
  return HasShortComment(type) || type == 81 || type == 82 || type == 84;
}

void CBlock426ExtView::SetDefaults(const char* part1, const char* part2) {
  std::memset(Block(), 0, kSize);
  std::memset(extension_, 0, kExtensionSize);
  // Totalisers are on by default, and the loop below fills each channel's entry.
  extension_[kTotaliserFlags] = 1;
  SetIdTextOrDefault(kIdText, part1, part2);
  for (int set = 0; set < 2; ++set) {
    SetCyclicMemory(1, set);
    SetInterval(15 * 60, set);
  }
  for (int i = 0; i < block426ext::kChannels; ++i) {
    // Each channel has a 4-byte slot in every table named in kChannelWords, and the word at the
    // start of each slot is set to 1.
    for (int word : kChannelWords) SetWord(word + 4 * i, 1);
    SetChannelSensorKind(i, 1);
    // Low bits 11 are what SetChannelRecordMode writes for mode 1.
    Block()[kChannelBytes + 2 * i] |= 0x03;
    SetWord(kScaleWords + 2 * i, 10);
    bytes::PutI32(Block() + kMeterReadings + 4 * i, 0);
    Block()[kMeterUnits + i] = 3;
    // Unit 99, base 0 and 3 decimals; the decimals byte stores -1.
    SetChannelTotaliser(i, 99, 0.0f, 3);
  }
  SetCurrentStamps(kClockStamp, kStartStamp, kStopStamp);
  // Set 1 starts at the same moment as set 0.
  std::memcpy(Block() + kStartStamp1, Block() + kStartStamp, 6);
  SetStopTimeEnabled(0);
  SetBlanks(kModelCode, kModelCodeSize);
}

void CBlock426ExtView::SetLastKnownDefaults(const char* part1, const char* part2, int type) {
  std::memset(Block(), 0, kSize);
  SetLastKnownIdText(kIdText, part1, part2);
  // Writes 15 into the second byte of each interval field directly instead of going through
  // SetInterval.
  Block()[kInterval + 1] = 15;
  Block()[kInterval1 + 1] = 15;
  Block()[kCyclicByte] = 0x80;
  Block()[kCyclicByte1] = 0x80;
  for (int i = 0; i < block426ext::kChannels; ++i) {
    for (int word : kChannelWords) SetWord(word + 4 * i, 1);
    Block()[kSensorBytes + i] = 1;
  }
  SetCurrentStamps(kClockStamp, kStartStamp, kStopStamp);
  std::memcpy(Block() + kStartStamp1, Block() + kStartStamp, 6);
  SetStopTimeEnabled(0);
  SetBlanks(kModelCode, kModelCodeSize);
  // Only type 63 sets each channel byte to 1, which leaves both enable bits and the averaged and
  // discarded bits clear.
  if (type == 63) {
    for (int i = 0; i < block426ext::kChannels; ++i) Block()[kChannelBytes + 2 * i] = 1;
  }
}

std::int32_t CBlock426ExtView::GetClockTime() const {
  return GetStamp(kClockStamp);
}

std::int32_t CBlock426ExtView::GetStartTime(int set) const {
  const RecordSet* s = FindSet(set);
  return s ? GetStamp(s->start) : 0;
}

void CBlock426ExtView::SetStartTime(int set, std::int32_t seconds) {
  if (const RecordSet* s = FindSet(set)) SetStamp(s->start, seconds);
}

std::int32_t CBlock426ExtView::GetInterval(int set) const {
  const RecordSet* s = FindSet(set);
  return s ? GetInterval3(s->interval) : 0;
}

void CBlock426ExtView::SetInterval(std::int32_t seconds, int set) {
  if (const RecordSet* s = FindSet(set)) SetInterval3(s->interval, seconds);
}

int CBlock426ExtView::IsCyclicMemory(int set) const {
  const RecordSet* s = FindSet(set);
  return s && Bit(s->cyclicByte, 7) ? 1 : 0;
}

void CBlock426ExtView::SetCyclicMemory(int flag, int set) {
  if (const RecordSet* s = FindSet(set)) SetBit(s->cyclicByte, 7, flag != 0);
}

int CBlock426ExtView::IsChannelEnabled(int set, int channel) const {
  const RecordSet* s = FindSet(set);
  return s && InRange(channel) && Bit(kChannelBytes + 2 * channel, s->enableBit) ? 1 : 0;
}

void CBlock426ExtView::SetChannelEnabled(int set, int channel, int flag) {
  const RecordSet* s = FindSet(set);
  if (s && InRange(channel)) SetBit(kChannelBytes + 2 * channel, s->enableBit, flag != 0);
}

int CBlock426ExtView::GetChannelLogFlag(int set, int channel) const {
  const RecordSet* s = FindSet(set);
  // Returns the raw bit, 0x80 or 0, rather than 1 or 0; the setter in turn tests bit 7 of its
  // value.
  return s && InRange(channel) ? Block()[s->logBytes + channel] & 0x80 : 0;
}

void CBlock426ExtView::SetChannelLogFlag(int set, int channel, int value) {
  const RecordSet* s = FindSet(set);
  if (s && InRange(channel)) SetBit(s->logBytes + channel, 7, (value & 0x80) != 0);
}

int CBlock426ExtView::GetChannelLogCode(int set, int channel) const {
  const RecordSet* s = FindSet(set);
  // The low five bits, 0-31.
  return s && InRange(channel) ? Block()[s->logBytes + channel] & 0x1F : 0;
}

void CBlock426ExtView::SetChannelLogCode(int set, int channel, int code) {
  const RecordSet* s = FindSet(set);
  if (s && InRange(channel)) StoreLogCode(Block()[s->logBytes + channel], code);
}

int CBlock426ExtView::IsChannelAveraged(int channel) const {
  return InRange(channel) && Bit(kChannelBytes + 2 * channel, 5) ? 1 : 0;
}

void CBlock426ExtView::SetChannelAveraged(int channel, int flag) {
  if (InRange(channel)) SetBit(kChannelBytes + 2 * channel, 5, flag != 0);
}

int CBlock426ExtView::IsChannelDiscarded(int channel) const {
  return InRange(channel) && Bit(kChannelBytes + 2 * channel, 4) ? 1 : 0;
}

void CBlock426ExtView::SetChannelDiscarded(int channel, int flag) {
  // Only a flag of exactly 1 sets the bit, while the other setters take any nonzero value.
  if (InRange(channel)) SetBit(kChannelBytes + 2 * channel, 4, flag == 1);
}

int CBlock426ExtView::GetChannelDiscardCount(int channel) const {
  // The top four bits of the word, which the setter keeps in the high nibble of the byte at at +
  // 1.
  return InRange(channel) ? Word(kChannelBytes + 2 * channel) >> 12 : 0;
}

void CBlock426ExtView::SetChannelDiscardCount(int channel, int count) {
  if (!InRange(channel)) return;
  const int at = kChannelBytes + 2 * channel;
  Block()[at + 1] &= 0x0F;
  // Clears the old high nibble, then ORs in the new count; count 5 adds 0x5000.
  SetWord(at, static_cast<std::uint16_t>(Word(at) | (static_cast<unsigned>(count) << 12)));
}

int CBlock426ExtView::GetChannelAverageCount(int channel) const {
  return InRange(channel) ? (Word(kChannelBytes + 2 * channel) >> 8) & 0x0F : 0;
}

void CBlock426ExtView::SetChannelAverageCount(int channel, int count) {
  if (!InRange(channel)) return;
  const int at = kChannelBytes + 2 * channel;
  // Clears bits 8-11 only, leaving the discard count above them; count 3 adds 0x0300.
  Block()[at + 1] &= 0xF0;
  SetWord(at, static_cast<std::uint16_t>(Word(at) | (static_cast<unsigned>(count) << 8)));
}

void CBlock426ExtView::SetChannelRecordMode(int channel, int mode) {
  if (!InRange(channel)) return;
  // Mode 0 writes 01, mode 1 writes 11 and any other mode writes 00 into the low two bits.
  const int bits = mode == 0 ? 1 : mode == 1 ? 3 : 0;
  std::uint8_t& b = Block()[kChannelBytes + 2 * channel];
  b = static_cast<std::uint8_t>((b & 0xFC) | bits);
}

int CBlock426ExtView::GetChannelSensorKind(int channel) const {
  return InRange(channel) ? Block()[kSensorBytes + channel] & 0x0F : 0;
}

void CBlock426ExtView::SetChannelSensorKind(int channel, int kind) {
  if (!InRange(channel)) return;
  std::uint8_t& b = Block()[kSensorBytes + channel];
  b &= 0xF0;
  // Any kind other than 1, 2, 3, 5 or 6 leaves the nibble at 0.
  if (kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 6) b = static_cast<std::uint8_t>(b | kind);
}

int CBlock426ExtView::HasChannelSensor(int channel) const {
  const int nibble = GetChannelSensorKind(channel);
  // Also accepts 7, which SetChannelSensorKind never writes.
  return nibble == 1 || nibble == 2 || nibble == 3 || nibble == 5 || nibble == 6 || nibble == 7 ? 1 : 0;
}

int CBlock426ExtView::GetSmsMessageType() const {
  const std::uint8_t kind = Block()[kSmsKindByte];
  // Gives -1 unless the kind byte holds one of the two known values; otherwise bit 6 of the first
  // log byte gives 0 or 1.
  if (kind != kSmsKindWritable && kind != kSmsKindReadOnly) return -1;
  return Bit(kLogBytes, 6) ? 1 : 0;
}

void CBlock426ExtView::SetSmsMessageType(int value) {
  // Only the writable kind takes a change, and any value other than 1 clears the bit.
  if (Block()[kSmsKindByte] == kSmsKindWritable) SetBit(kLogBytes, 6, value == 1);
}

std::string CBlock426ExtView::GetComment(int type) const {
  return GetText(kComment, HasShortComment(type) ? kShortCommentSize : kLongCommentSize);
}

void CBlock426ExtView::SetComment(int type, std::string_view text) {
  SetText(kComment, HasShortComment(type) ? kShortCommentSize : kLongCommentSize, text);
}

void CBlock426ExtView::GetMeterReading(int type, int channel, std::int32_t* value, std::uint8_t* flag,
                                       std::uint8_t* unit) const {
  // Non-meter types and bad channels read value 0, flag 0 and unit 3, the unit the defaults store.
  const bool kept = IsMeterType(type) && InRange(channel);
  if (value) *value = kept ? bytes::I32(Block() + kMeterReadings + 4 * channel) : 0;
  // The flag is one bit shared by all channels.
  if (flag) *flag = kept && Bit(kMeterFlags, 4) ? 1 : 0;
  if (unit) *unit = kept ? Block()[kMeterUnits + channel] : 3;
}

void CBlock426ExtView::SetMeterReading(int type, int channel, std::int32_t value, std::uint8_t unit) {
  if (!IsMeterType(type) || !InRange(channel)) return;
  bytes::PutI32(Block() + kMeterReadings + 4 * channel, value);
  Block()[kMeterUnits + channel] = unit;
}

void CBlock426ExtView::SetMeterUnitCodes(int type, const std::uint8_t codes[4]) {
  // Overwrites the units of channels 0-3 only while bit 4 of the meter flags is set, a bit that
  // SetMeterReading does not check.
  if (!codes || !IsMeterType(type) || !Bit(kMeterFlags, 4)) return;
  std::memcpy(Block() + kMeterUnits, codes, 4);
}

int CBlock426ExtView::HasTotalisers() const {
  return extension_[kTotaliserFlags] & 0x01;
}

void CBlock426ExtView::SetChannelTotaliser(int channel, std::uint8_t unit, float base, int decimals) {
  if (!InRange(channel)) return;
  std::uint8_t* entry = extension_ + kTotalisers + kTotaliserSize * channel;
  entry[kTotaliserUnit] = unit;
  bytes::PutF32(entry + kTotaliserBase, base);
  // Decimals are stored minus 4 in a byte that GetChannelTotal reads as signed; 3 is stored as -1,
  // and the read adds the 4 back.
  entry[kTotaliserDecimals] = static_cast<std::uint8_t>(decimals - 4);
  // Resets the 64-bit count that GetChannelTotal reads.
  std::memset(entry + kTotaliserCount, 0, 8);
}

int CBlock426ExtView::GetChannelTotal(int type, int channel, std::uint8_t* unit, double* total,
                                      int* decimals) const {
  if (total) *total = 0.0;
  if (decimals) *decimals = 0;
  if (!HasTotalisers() || !InRange(channel)) {
    // 255 marks a missing total; total and decimals were already zeroed above.
    if (unit) *unit = 255;
    return 0;
  }
  const std::uint8_t* entry = extension_ + kTotalisers + kTotaliserSize * channel;
  const int places = static_cast<std::int8_t>(entry[kTotaliserDecimals]) + 4;
  // Two 32-bit halves, low half first, form the 64-bit count.
  const auto count = static_cast<std::int64_t>(bytes::U32(entry + kTotaliserCount)) |
                     (static_cast<std::int64_t>(bytes::U32(entry + kTotaliserCount + 4)) << 32);
  // With totalisers every kind takes the float scale.
  double scale = 1.0;
  // Kind 2 selects the float scale; a non-meter type leaves scale at 1.0.
  GetCalibrationForKind(type, channel, 2, &scale, nullptr);
  // Example: count 12345, scale 1, places 3 and base 10 give 12.345 + 10 = 22.345.
  double value =
      static_cast<double>(count) * scale / std::pow(10.0, places) + bytes::F32(entry + kTotaliserBase);
  // Example: -5 becomes 1e15 - 5.
  if (value < 0) {
    value += kTotalWrap;
  } else if (value > kTotalWrap) {
    value -= kTotalWrap;
  }
  // A stored unit of 0 is reported as 153.
  if (unit) *unit = entry[kTotaliserUnit] == 0 ? 153 : entry[kTotaliserUnit];
  if (total) *total = value;
  if (decimals) *decimals = places;
  return 1;
}

void CBlock426ExtView::SetChannelFloatCalibration(int channel, float scale, float offset) {
  if (!InRange(channel)) return;
  bytes::PutF32(extension_ + kFloatScales + 4 * channel, scale);
  bytes::PutF32(extension_ + kFloatOffsets + 4 * channel, offset);
}

void CBlock426ExtView::GetChannelFloatCalibration(int channel, float* scale, float* offset) const {
  const bool in = InRange(channel);
  // Out-of-range channels read 0 for both scale and offset.
  if (scale) *scale = in ? bytes::F32(extension_ + kFloatScales + 4 * channel) : 0.0f;
  if (offset) *offset = in ? bytes::F32(extension_ + kFloatOffsets + 4 * channel) : 0.0f;
}

void CBlock426ExtView::GetCalibrationForKind(int type, int channel, int kind, double* scale,
                                             double* offset) const {
  if (!IsMeterType(type)) {
    if (scale) *scale = 1.0;
    if (offset) *offset = 0.0;
    return;
  }
  // Float calibration answers kind 2 every time, and any kind once totalisers are on; other kinds
  // use the base view's word calibration.
  if (kind == 2 || HasTotalisers()) {
    float s = 0.0f;
    float o = 0.0f;
    GetChannelFloatCalibration(channel, &s, &o);
    if (scale) *scale = s;
    if (offset) *offset = o;
    return;
  }
  CBlock426View::GetCalibrationForKind(channel, kind, scale, offset);
}

void CBlock426ExtView::SetCalibrationForKind(int type, int channel, int kind, double scale, double offset) {
  // Kind 2 is never written here, although reads of kind 2 come from the float tables.
  if (!IsMeterType(type) || !InRange(channel) || kind == 2) return;
  // With totalisers on, the float copy is written too, so both reading paths see the new values.
  if (HasTotalisers())
    SetChannelFloatCalibration(channel, static_cast<float>(scale), static_cast<float>(offset));
  StoreCalibrationWords(channel, kind, scale, offset);
  // A kind 1 scale word left at 0 is raised to 1.
  if (kind == 1 && Word(kScaleWords + 2 * channel) == 0) SetWord(kScaleWords + 2 * channel, 1);
}

int CBlock426ExtView::GetCommsCapability(int type) const {
  const std::uint8_t bits = Block()[kCommsBits];
  // A non-meter type, or bits 1 and 2 both clear, gives 0.
  if (!IsMeterType(type) || !(bits & 0x06)) return 0;
  // Without bit 4, bit 2 gives level 2 and bit 1 alone gives level 1.
  if (!(bits & 0x10)) return (bits & 0x04) ? 2 : 1;
  // Example: type 12 with firmware 234 gives 4, and with 236 gives 5.
  const int firmware = FirmwareNumber(kFirmwareDigits);
  switch (type) {
    case 12:
      return firmware < 233 ? 3 : firmware < 236 ? 4 : 5;
    case 14:
    case 15:
      return 5;
    case 13:
    case 68:
      return firmware < 222 ? 3 : firmware < 229 ? 4 : 5;
    case 84:
      return 4;
    default:
      return 3;
  }
}

void CBlock426ExtView::SetCommsCapability(int type, int flag) {
  // Only bit 1 is cleared first; bit 4 keeps its old value when the flag is off or the type has no
  // level.
  SetBit(kCommsBits, 1, false);
  if (!flag) return;
  int level = 0;
  if (type == 12 || type == 65) {
    level = 3;
  } else if (type == 13 || type == 14 || type == 15 || type == 67 || type == 68 || type == 69 || type == 72) {
    level = 2;
  } else if (type != 84) {
    return;
  }
  SetBit(kCommsBits, 1, true);
  SetBit(kCommsBits, 4, true);
  if (level == 0) return;  // type 84 keeps its firmware digits
  // The four firmware digits that GetCommsCapability reads become 0, 2, level, level; type 12 gets
  // 0, 2, 3, 3.
  const std::uint8_t digits[4] = {0, 2, static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(level)};
  std::memcpy(Block() + kFirmwareDigits, digits, sizeof digits);
}

void CBlock426ExtView::GetDownloadTiming(int set, DownloadTiming& timing) const {
  const RecordSet* s = FindSet(set);
  if (!s) {
    // An unknown set gets empty timing.
    timing = DownloadTiming{};
    return;
  }
  // Record set 1 counts its memory instead of keeping a stop.
  timing = StampedTiming(Block(), s->interval, s->start, set == 0 ? kStopStamp : -1, kClockStamp,
                         Bit(s->cyclicByte, 7), Bit(kClockFlagByte, s->clockFlagBit));
  if (set == 0) return;
  // Set 1's counters are read as 16-bit words.
  timing.counterA = Word(kCounterA1);
  timing.counterB = Word(kCounterB1);
  timing.counterC = Word(kCounterC1);
  timing.counterD = Word(kCounterD1);
}

int CBlock426ExtView::GetChannelInputClass(int type, int channel) const {
  // A default-built writer answers from the whole block area rather than this block alone.
  return CChannelSeriesWriter().GetChannelInputClass(type, Area(), channel, 0, nullptr);
}

void CBlock426ExtView::SetChannelKindCode(int inputClass, int type, int channel) {
  CChannelSeriesWriter().SetChannelInputClass(inputClass, type, Area(), channel);
}

void CBlock426ExtView::GetChannelCalibration(int type, int channel, int* kind, double* scale,
                                             double* offset) const {
  // Non-meter types report class 1, and GetCalibrationForKind then gives them scale 1 and offset
  // 0.
  const int inputClass = IsMeterType(type) ? GetChannelInputClass(type, channel) : 1;
  if (kind) *kind = inputClass;
  GetCalibrationForKind(type, channel, inputClass, scale, offset);
}

void CBlock426ExtView::SetChannelCalibration(int type, int channel, int kind, double scale, double offset) {
  if (!IsMeterType(type) || !InRange(channel)) return;
  // The class is asked and set as type 65 keeps it, whatever the type.
  if (GetChannelInputClass(65, channel) != kind) SetChannelKindCode(kind, 65, channel);
  SetCalibrationForKind(type, channel, kind, scale, offset);
}

bool CBlock426ExtView::WriteDownloadedData(const CChannelSeriesWriter& writer, int type,
                                           const DownloadedSeries& series, int c, int d, int set) const {
  // An unknown set returns false before any timing is read.
  if (!FindSet(set)) return false;
  DownloadTiming timing;
  GetDownloadTiming(set, timing);
  // The writer's entry also gets the type and record set, so it can pick the set's layout.
  return WriteWithFirstRecordStamps(series, Area(), &timing, c, d, [&](const DownloadedSeries& s) {
    return writer.Write426ExtSeries(type, s, set);
  });
}
