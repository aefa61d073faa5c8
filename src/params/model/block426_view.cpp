/*
 * Reads and writes the fields of a raw 426-byte parameter block at the fixed offsets of the
 * block426 namespace, through the bit, word, stamp and text helpers of CParamBlockView. Each
 * channel accessor first checks ChannelInRange against the channel count given to the constructor,
 * so the same code serves two or four channels. The min/max accessors instead check against
 * block426::kChannels, because their bit table has two rows. GetChannelCalibration asks a
 * default-constructed series writer for the channel's input class and uses it as the calibration
 * kind. SetChannelCalibration and SetDefaults build on these getters and setters, so they depend
 * on their encodings.
 */
#include "params/model/block426_view.h"

#include <cstring>

#include "platform/bytes.h"
#include "store/channel_series_writer.h"

using namespace block426;

namespace {

// Which min/max bits each channel owns in the word at 410, and which bytes
// of its window it reads in order.
struct MinMaxBits {
  // Mask of the other channel's bits, since channel 0's bits (0x083C) and channel 1's bits
  // (0x1780) are each other's keepOther. SetMinMaxMode ANDs the word with it, so bits that belong
  // to neither channel are cleared as well.
  std::uint16_t keepOther;  // the other channel's bits
  std::uint16_t bit0;
  std::uint16_t bit1;  // all of these set
  std::uint16_t bit2;
  // Byte offsets in the order GetMinMaxWindow fills a, b and c; for channel 0 that is 196, 194,
  // 195.
  int window[3];
};

// Indexed only after a check against block426::kChannels, so a four-channel view still reaches
// only channels 0 and 1 here.
const MinMaxBits kMinMax[kChannels] = {
    {0x1780, 0x0004, 0x0038, 0x0800, {kMinMaxWindows + 2, kMinMaxWindows, kMinMaxWindows + 1}},
    {0x083C, 0x0080, 0x0700, 0x1000, {kMinMaxWindows + 5, kMinMaxWindows + 3, kMinMaxWindows + 4}},
};

// Kind 7 can be stored by SetChannelSensorKind but is left out here, so HasChannelSensor reports 0
// for it.
bool SensorWithValues(int nibble) {
  return nibble == 1 || nibble == 2 || nibble == 3 || nibble == 5 || nibble == 6;
}

}  // namespace

// The memset must come first: every field not set below stays 0, including every channel's enabled
// bit. The loop uses block426::kChannels, so only channels 0 and 1 get defaults even on a wider
// view.
void CBlock426View::SetDefaults(const char* part1, const char* part2) {
  std::memset(Block(), 0, kSize);
  SetIdTextOrDefault(kIdText, part1, part2);
  SetCyclicMemory(1);
  SetInterval(15 * 60);
  SetWord(kWordPair, 1);
  SetWord(kWordPair + 2, 1);
  for (int i = 0; i < kChannels; ++i) {
    SetChannelSensorKind(i, 1);
    // Sets record-mode bits to 3, which GetChannelRecordMode reports as mode 1.
    Block()[kChannelBytes + 2 * i] |= 0x03;
    // Sensor kind 1 is calibration kind 1, so only the words change.
    SetCalibrationForKind(i, 1, 1.0, 0.0);
    SetMeterReading(i, 0, 0);
  }
  SetCurrentStamps(kClockStamp, kStartStamp, kStopStamp);
  // A flag of 0 sets bit 7 of the first stop-stamp byte, the no-stop-time mark.
  SetStopTimeEnabled(0);
  SetBlanks(kModelCode, kModelCodeSize);
}

void CBlock426View::GetLoggerId(std::string& part1, std::string& part2) {
  GetIdText(kIdText, part1, part2);
}

void CBlock426View::SetLoggerId(const char* part1, const char* part2) {
  SetIdText(kIdText, part1, part2);
}

std::int32_t CBlock426View::GetStartTime() const {
  return GetStamp(kStartStamp);
}

void CBlock426View::SetStartTime(std::int32_t seconds) {
  SetStamp(kStartStamp, seconds);
}

std::int32_t CBlock426View::GetStopTime() const {
  return GetStamp(kStopStamp);
}

void CBlock426View::SetStopTime(std::int32_t seconds) {
  SetStampKeepingFlag(kStopStamp, seconds);
}

int CBlock426View::IsStopTimeEnabled() const {
  // The bit marks a disabled stop time, hence the inversion.
  return (Block()[kStopStamp] & kNoStopTime) ? 0 : 1;
}

void CBlock426View::SetStopTimeEnabled(int flag) {
  SetBit(kStopStamp, 7, flag == 0);
}

// Changes the block as a side effect; for example a stop stamp of 100 against a start of 200 is
// disabled and 0 is returned.
int CBlock426View::ValidateStopTime() {
  if (!IsStopTimeEnabled()) return 0;
  if (GetStopTime() < GetStartTime()) {
    SetStopTimeEnabled(0);
    return 0;
  }
  return 1;
}

std::int32_t CBlock426View::GetInterval() const {
  return GetInterval3(kInterval);
}

void CBlock426View::SetInterval(std::int32_t seconds) {
  SetInterval3(kInterval, seconds);
}

int CBlock426View::IsCyclicMemory() const {
  return Bit(kCyclicByte, 7) ? 1 : 0;
}

void CBlock426View::SetCyclicMemory(int flag) {
  SetBit(kCyclicByte, 7, flag != 0);
}

// The name is copied into the view's own name_ buffer, so the result is tied to this view.
const char* CBlock426View::GetName() {
  return CopyName(kName, name_);
}

void CBlock426View::SetName(std::string_view text) {
  SetName16(kName, text);
}

std::string CBlock426View::GetComment() const {
  return GetText(kComment, kCommentSize);
}

void CBlock426View::SetComment(std::string_view text) {
  SetText(kComment, kCommentSize, text);
}

int CBlock426View::IsChannelEnabled(int channel) const {
  // && binds tighter than ?:, and short-circuiting keeps an out-of-range channel from reading the
  // block.
  return ChannelInRange(channel) && Bit(kChannelBytes + 2 * channel, 7) ? 1 : 0;
}

void CBlock426View::SetChannelEnabled(int channel, int flag) {
  if (ChannelInRange(channel)) SetBit(kChannelBytes + 2 * channel, 7, flag != 0);
}

int CBlock426View::GetChannelRecordMode(int channel) const {
  if (!ChannelInRange(channel)) return 0;
  switch (Block()[kChannelBytes + 2 * channel] & 0x03) {
    case 1:
      return 0;
    case 0:
      return 2;
    default:
      return 1;
  }
}

int CBlock426View::GetChannelLogFlag(int channel) const {
  // Gives 0x80, not 1, when the flag is set.
  return ChannelInRange(channel) ? Block()[kLogBytes + channel] & 0x80 : 0;
}

void CBlock426View::SetChannelLogFlag(int channel, int value) {
  // Only bit 7 of the value counts: passing 1 clears the flag, 0x80 sets it.
  if (ChannelInRange(channel)) SetBit(kLogBytes + channel, 7, (value & 0x80) != 0);
}

int CBlock426View::GetChannelLogCode(int channel) const {
  // The low five bits, 0 to 31.
  return ChannelInRange(channel) ? Block()[kLogBytes + channel] & 0x1F : 0;
}

void CBlock426View::SetChannelLogCode(int channel, int code) {
  if (ChannelInRange(channel)) StoreLogCode(Block()[kLogBytes + channel], code);
}

void CBlock426View::SetChannelSensorKind(int channel, int kind) {
  if (!ChannelInRange(channel)) return;
  std::uint8_t& b = Block()[kSensorBytes + channel];
  // The low nibble is cleared before the kind is checked, so an unaccepted kind such as 4 leaves 0
  // there while the high nibble is kept.
  b &= 0xF0;
  if (SensorWithValues(kind) || kind == 7) b = static_cast<std::uint8_t>(b | kind);
}

int CBlock426View::HasChannelSensor(int channel) const {
  return ChannelInRange(channel) && SensorWithValues(Block()[kSensorBytes + channel] & 0x0F) ? 1 : 0;
}

int CBlock426View::IsVariantSeven() const {
  return Block()[kVariant] == 7 ? 1 : 0;
}

std::uint8_t CBlock426View::GetOptionByte75() const {
  return Block()[kOptionByte75];
}

void CBlock426View::SetOptionByte75(std::uint8_t value) {
  Block()[kOptionByte75] = value;
}

int CBlock426View::GetStateBit() const {
  return Bit(kStateByte, 0) ? 1 : 0;
}

int CBlock426View::IsFirmwareAtLeast110() const {
  return FirmwareNumber(kFirmwareDigits) >= 110 ? 1 : 0;
}

void CBlock426View::GetMeterReading(int channel, std::int32_t* value, std::uint8_t* unit,
                                    std::uint8_t* flag) const {
  // This signature puts the unit before the flag; both always come out 0, and an out-of-range
  // channel reads value 0.
  if (value) *value = ChannelInRange(channel) ? bytes::I32(Block() + kMeterReadings + 4 * channel) : 0;
  if (unit) *unit = 0;
  if (flag) *flag = 0;
}

void CBlock426View::SetMeterReading(int channel, std::int32_t value, std::uint8_t /*unit*/) {
  if (ChannelInRange(channel)) bytes::PutI32(Block() + kMeterReadings + 4 * channel, value);
}

void CBlock426View::GetCalibrationForKind(int channel, int kind, double* scale, double* offset) const {
  // Example: a scale word of 25 reads 2.5 for kind 1 and 0.025 for any other kind; the offset word
  // is signed, so -50 reads -5.0 for kind 1.
  const double factor = kind == 1 ? 0.1 : 0.001;
  const bool in = ChannelInRange(channel);
  if (scale) *scale = in ? Word(kScaleWords + 2 * channel) * factor : 0.0;
  if (offset) *offset = in ? bytes::I16(Block() + kOffsetWords + 2 * channel) * factor : 0.0;
}

void CBlock426View::StoreCalibrationWords(int channel, int kind, double scale, double offset) {
  if (!ChannelInRange(channel)) return;
  // The inverse of the factors GetCalibrationForKind uses.
  const double factor = kind == 1 ? 10.0 : 1000.0;
  SetWord(kScaleWords + 2 * channel, block_words::Unsigned(scale, factor));
  bytes::PutI16(Block() + kOffsetWords + 2 * channel, block_words::Signed(offset, factor));
}

void CBlock426View::SetCalibrationForKind(int channel, int kind, double scale, double offset) {
  if (!ChannelInRange(channel)) return;
  StoreCalibrationWords(channel, kind, scale, offset);
  // A scale of 0 would make every value 0.
  if (Word(kScaleWords + 2 * channel) == 0) SetWord(kScaleWords + 2 * channel, 1);
}

int CBlock426View::GetMinMaxMode(int channel) const {
  if (channel < 0 || channel >= kChannels) return 0;
  const MinMaxBits& m = kMinMax[channel];
  const std::uint16_t w = Word(kMinMaxMode);
  // Example for channel 0 with word 0x003C: bit0 0x0004 gives 1, all of bit1 0x0038 gives 2, and
  // bit2 0x0800 is clear, so the code is 3.
  return ((w & m.bit0) ? 1 : 0) | ((w & m.bit1) == m.bit1 ? 2 : 0) | ((w & m.bit2) ? 4 : 0);
}

void CBlock426View::SetMinMaxMode(int channel, int code) {
  if (channel < 0 || channel >= kChannels) return;
  const MinMaxBits& m = kMinMax[channel];
  std::uint16_t w = static_cast<std::uint16_t>(Word(kMinMaxMode) & m.keepOther);
  // A code of 0 or one outside 1 to 7 leaves this channel's bits cleared; bit 1 of the code sets
  // every bit of the bit1 mask.
  if (code >= 1 && code <= 7) {
    if (code & 1) w |= m.bit0;
    if (code & 2) w |= m.bit1;
    if (code & 4) w |= m.bit2;
  }
  SetWord(kMinMaxMode, w);
}

void CBlock426View::GetMinMaxWindow(int channel, std::uint8_t* a, std::uint8_t* b, std::uint8_t* c) const {
  std::uint8_t* out[3] = {a, b, c};
  const bool in = channel >= 0 && channel < kChannels;
  for (int k = 0; k < 3; ++k) {
    // Null outputs are skipped; an out-of-range channel gives 0 to each one.
    if (out[k]) *out[k] = in ? Block()[kMinMax[channel].window[k]] : 0;
  }
}

void CBlock426View::SetMinMaxWindow(int channel, std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  if (channel < 0 || channel >= kChannels) return;
  const std::uint8_t in[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) Block()[kMinMax[channel].window[k]] = in[k];
}

void CBlock426View::GetDownloadTiming(DownloadTiming& timing) const {
  timing = StampedTiming(Block(), kInterval, kStartStamp, kStopStamp, kClockStamp, IsCyclicMemory() != 0,
                         Bit(kClockFlagByte, 1));
}

int CBlock426View::GetChannelCalibration(int channel, int* kind, double* scale, double* offset) const {
  // The class is always looked up as type 66 over the 426 bytes only, whatever the logger's actual
  // type.
  const int inputClass =
      CChannelSeriesWriter().GetChannelInputClass(66, {Block(), kSize}, channel, 0, nullptr);
  if (kind) *kind = inputClass;
  GetCalibrationForKind(channel, inputClass, scale, offset);
  // Example: input class 1 reads the words in tenths and returns 0.
  return inputClass - 1;
}

void CBlock426View::SetChannelCalibration(int channel, int kind, double scale, double offset) {
  if (!ChannelInRange(channel)) return;
  int current = 0;
  GetChannelCalibration(channel, &current, nullptr, nullptr);
  // Setting the sensor kind is how the input class changes; the calibration below is stored for
  // the requested kind either way.
  if (current != kind) SetChannelSensorKind(channel, kind == 1 ? 1 : 6);
  SetCalibrationForKind(channel, kind, scale, offset);
}

bool CBlock426View::WriteDownloadedData(const CChannelSeriesWriter& writer, const DownloadedSeries& series,
                                        int c, int d) const {
  // Timing comes from this block's record set only, and the series goes through the writer's
  // 426-byte entry.
  DownloadTiming timing;
  GetDownloadTiming(timing);
  return WriteWithFirstRecordStamps(series, {Block(), kSize}, &timing, c, d,
                                    [&](const DownloadedSeries& s) { return writer.Write426ByteSeries(s); });
}
