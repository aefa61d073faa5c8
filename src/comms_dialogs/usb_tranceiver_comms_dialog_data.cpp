// What the reading dialog makes of the blocks it read: the type-73 parameter
// block, the data size to read, the time order of a wrapped memory and the
// curve channels' values.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/date_utils.h"
#include "common/stamp_conversions.h"
#include "comms_dialogs/usb_tranceiver_comms_dialog.h"
#include "params/model/block426_view.h"
#include "platform/bytes.h"

namespace {

// The setup block's layout, per channel k at + 128k.
namespace setup {
// Byte offsets into the 512-byte setup block. The fields from kChannel on repeat every
// kChannelSize bytes, so channel 1's enable byte is at 256 + 128 = 384.
constexpr int kSerial = 0;
constexpr int kClasses = 4;  // high nibble channel 1, low nibble channel 2
constexpr int kOptions = 6;  // bit 6: the clock is checked
constexpr int kCyclic = 7;   // 0: cyclic memory
constexpr int kStart = 8;
constexpr int kStop = 12;
constexpr int kInterval = 20;
constexpr int kAreaWithId = 28;
constexpr int kMemorySize = 32;
constexpr int kMultiplier = 48;
constexpr int kWrapCount = 49;
constexpr int kSerialDate = 101;
constexpr int kNameId = 105;  // seven characters after '_'
constexpr int kName = 112;
constexpr int kComment = 128;
constexpr int kChannel = 256;  // + 128k: enabled
constexpr int kChannelRate = 257;
constexpr int kChannelFlag = 258;
// Curve layout as BuildChannelCurve reads it: point 0 takes its x from kCurveFirstX and has y 0.
// Each further point j takes 8 bytes, with its float y at kScale + 8(j−1) and its 16-bit x four
// bytes after that.
constexpr int kCurveCount = 269;
constexpr int kCurveFirstX = 270;
constexpr int kScale = 272;  // float; also the first curve point's y
constexpr int kChannelSize = 128;
}  // namespace setup

// The status block, T[k] = logger offset 256 + k.
namespace status {
// Offsets into the 161-byte status block. Channel 1's total sits at 65 + 48 = 113 and its reading
// at 153, whose four bytes end exactly at 161.
constexpr int kClock = 8;
constexpr int kWriteAddress = 12;
constexpr int kChannelTotal = 65;     // + 48k
constexpr int kChannelReading = 105;  // + 48k
constexpr int kChannelSize = 48;
}  // namespace status

namespace identity {
// Offsets into the 12-byte identity block.
constexpr int kFirmwareMajor = 0;
constexpr int kFirmwareMinor = 1;
constexpr int kWord1 = 2;
constexpr int kWord2 = 4;
constexpr int kState = 8;
}  // namespace identity

// The type-73 block's fields that the 426-byte view does not name.
namespace radio {
// Offsets into the 426-byte type-73 block area.
constexpr int kMinute = 21;
constexpr int kHour = 22;
constexpr int kDataStart = 136;
constexpr int kDataEnd = 140;
constexpr int kWriteAddress = 144;
constexpr int kWindowDefaults = 156;
constexpr int kTotals = 178;  // + 4k
constexpr int kWrapWord = 202;
constexpr int kReadings = 206;  // + 4k
constexpr int kRates = 238;     // + 4k, float
constexpr int kClockCheck = 270;
constexpr int kSerialDate = 292;
constexpr int kCommentEnd = 393;
}  // namespace radio

// kCurveClass is the class nibble that marks a curve channel, and kNoCurve is the curve count byte
// that means the channel has no curve.
constexpr int kCurveClass = 6;
constexpr int kMaxCurvePoints = 14;  // the last point's x must lie inside the channel
constexpr int kNoCurve = 255;
// 270 + 8·14 = 382 ≤ 384, so with 14 points channel 0's last x (bytes 380–381) stays inside
// channel 0's 128 bytes.
static_assert(setup::kCurveFirstX + 8 * kMaxCurvePoints <= setup::kChannel + setup::kChannelSize);

// Channel 0 reads the high nibble and channel 1 the low nibble. For example, a byte of 0x61 gives
// channel 0 class 6 (a curve) and channel 1 class 1.
int ChannelClass(const std::uint8_t* s, int k) {
  return k == 0 ? s[setup::kClasses] >> 4 : s[setup::kClasses] & 0x0F;
}

bool ChannelEnabled(const std::uint8_t* s, int k) {
  return s[setup::kChannel + setup::kChannelSize * k] != 0;
}

// The seconds count is turned into a stamp by StampConversions, and the stamp's bytes are written
// starting at p.
void PutStamp(std::uint8_t* p, std::int64_t seconds) {
  TimeStamp stamp;
  StampConversions::SecondsToStamp(seconds, stamp);
  stamp.ToBytes(p);
}

// A logger's number made an integer of the block's width: NaN and values
// out of range end at the nearer limit (NaN at 0).
template <typename Int>
Int ClampTo(double v) {
  if (std::isnan(v)) return 0;
  // The limits are compared as doubles. For example, 70000.0 into uint16 gives 65535, and −3.0
  // gives 0.
  if (v <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  if (v >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  // Inside the range the cast truncates toward zero, so 12.9 becomes 12 and −0.5 becomes 0.
  return static_cast<Int>(v);
}

// Every 0xFF byte in [from, to) becomes 0, so the text fields copied from the setup block end in
// zero bytes.
void ZeroFF(std::uint8_t* p, int from, int to) {
  std::replace(p + from, p + to, std::uint8_t{0xFF}, std::uint8_t{0});
}

}  // namespace

// A nonzero wrap count means the memory has wrapped, so its whole size is read; otherwise the
// write address is the number of bytes written. For example, wrap count 0 and write address 0x2000
// give 8192. A size of 0 or above kMaxDataSize gives 0.
std::uint32_t CUSBTranceiverCommsDialog::DataSizeToRead(const std::uint8_t* s, const std::uint8_t* t) {
  const std::uint32_t size =
      s[setup::kWrapCount] != 0 ? bytes::U32(s + setup::kMemorySize) : bytes::U32(t + status::kWriteAddress);
  return size == 0 || size > kMaxDataSize ? 0 : size;
}

bool CUSBTranceiverCommsDialog::PutInTimeOrder(std::vector<std::uint8_t>& data, std::uint32_t writeAddress) {
  const std::size_t size = data.size();
  if (writeAddress > size) return false;
  // The page being written is dropped: it holds the oldest and the newest
  // samples mixed.
  const std::size_t w = writeAddress;
  // g is the end of the 4096-byte page that holds the write address. For example, with size 16384
  // and w = 5000, g = 8192, and the result is bytes 8192–16383 followed by bytes 0–4999 (13192
  // bytes); bytes 5000–8191 are dropped. When w equals size, g is capped at size and the data
  // keeps its order.
  const std::size_t g = std::min<std::size_t>(w / 4096 * 4096 + 4096, size);
  std::vector<std::uint8_t> ordered;
  ordered.reserve(size - g + w);
  ordered.insert(ordered.end(), data.begin() + static_cast<std::ptrdiff_t>(g), data.end());
  ordered.insert(ordered.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(w));
  data.swap(ordered);
  return true;
}

void CUSBTranceiverCommsDialog::FillRadioBlock(const std::uint8_t* s, const std::uint8_t* t,
                                               const std::uint8_t* id, std::uint8_t* p) {
  namespace b = block426;
  CBlock426View view(p);
  // The view's defaults come first; every field set below overwrites them.
  view.SetDefaults("0000", "000");

  p[b::kIdText] = '_';
  static constexpr std::uint8_t kUnnamed[] = {'_', '_', '0', '0', '_', '0', 'F'};
  // A name id of seven 0xFF bytes is replaced by the fixed kUnnamed text; otherwise those seven
  // bytes follow the '_'.
  const bool unnamed =
      std::all_of(s + setup::kNameId, s + setup::kNameId + 7, [](std::uint8_t c) { return c == 0xFF; });
  std::memcpy(p + b::kIdText + 1, unnamed ? kUnnamed : s + setup::kNameId, 7);

  PutStamp(p + b::kClockStamp, bytes::U32(t + status::kClock));
  int hour = 0;
  int minute = 0;
  int second = 0;
  // The setup interval in seconds is split up: hour and minute go to the radio fields, and the
  // seconds go to the view's interval byte.
  SecondsToTime(bytes::U32(s + setup::kInterval), hour, minute, second);
  p[radio::kHour] = static_cast<std::uint8_t>(hour);
  p[radio::kMinute] = static_cast<std::uint8_t>(minute);
  p[b::kInterval] = static_cast<std::uint8_t>(second);

  std::memcpy(p + b::kName, s + setup::kName, 16);
  ZeroFF(p, b::kName, b::kName + 16);
  // The comment copy fills the area up to kCommentEnd, and the byte at kCommentEnd is set to zero
  // after it.
  std::memcpy(p + b::kComment, s + setup::kComment, radio::kCommentEnd - b::kComment);
  p[radio::kCommentEnd] = 0;
  ZeroFF(p, b::kComment, radio::kCommentEnd);

  p[b::kSensorBytes] = static_cast<std::uint8_t>(ChannelClass(s, 0));
  p[b::kSensorBytes + 1] = static_cast<std::uint8_t>(ChannelClass(s, 1));
  // A channel's rate byte maps to its log code: 1→1, 3→2, 7→4, 9→8, 99→16. Any other rate leaves
  // the code at 0.
  static constexpr std::pair<int, int> kRateCodes[] = {{1, 1}, {3, 2}, {7, 4}, {9, 8}, {99, 16}};
  for (int k = 0; k < b::kChannels; ++k) {
    p[b::kChannelBytes + 2 * k] = ChannelEnabled(s, k) ? 128 : 0;
    // The log bytes are cleared here because the channel loop below ORs 0x80 into them for
    // multiplied intervals.
    p[b::kLogBytes + k] = 0;
    int code = 0;
    for (const auto& [rate, c] : kRateCodes)
      if (s[setup::kChannelRate + setup::kChannelSize * k] == rate) code = c;
    view.SetChannelLogCode(k, code);
  }

  bytes::PutU32(p + radio::kDataStart, 0);
  bytes::PutU32(p + radio::kDataEnd, bytes::U32(s + setup::kMemorySize) - 1);
  bytes::PutU32(p + radio::kWriteAddress, bytes::U32(t + status::kWriteAddress));
  for (int k = 0; k < b::kChannels; ++k)
    bytes::PutU32(p + radio::kTotals + 4 * k,
                  bytes::U32(t + status::kChannelTotal + status::kChannelSize * k));

  PutStamp(p + b::kStartStamp, bytes::U32(s + setup::kStart));
  // A stop time of 0 means there is no stop. The 5 stamp bytes are cleared and the first one is
  // set to kNoStopTime.
  if (const std::uint32_t stop = bytes::U32(s + setup::kStop); stop != 0) {
    PutStamp(p + b::kStopStamp, stop);
  } else {
    std::memset(p + b::kStopStamp, 0, 5);
    p[b::kStopStamp] = b::kNoStopTime;
  }

  std::memcpy(p + b::kSerialNumber, s + setup::kSerial, 2);
  p[radio::kSerialDate] = s[setup::kSerialDate];
  // The middle serial-date byte joins the low nibble of setup byte 2 (high half) with the low
  // nibble of setup byte 102. For example, 0x3A and 0x07 give 0xA7.
  p[radio::kSerialDate + 1] =
      static_cast<std::uint8_t>((s[2] & 0x0F) * 16 + (s[setup::kSerialDate + 1] & 0x0F));
  p[radio::kSerialDate + 2] = s[setup::kSerialDate + 2];
  std::memcpy(p + b::kSerial73, s + setup::kSerial, 4);

  p[radio::kClockCheck] = 0;
  // With option bit 6 clear the check stays 0. With it set, the check is 1 when the logger clock
  // is behind the start time and 3 otherwise.
  if (s[setup::kOptions] & 0x40)
    p[radio::kClockCheck] = bytes::U32(t + status::kClock) < bytes::U32(s + setup::kStart) ? 1 : 3;
  p[b::kCyclicByte] = s[setup::kCyclic] == 0 ? 128 : 0;
  // A wrapped memory is marked as 0x8000 plus the wrap count, so a count of 3 gives 0x8003.
  bytes::PutU16(p + radio::kWrapWord,
                s[setup::kWrapCount] != 0 ? static_cast<std::uint16_t>(0x8000 + s[setup::kWrapCount]) : 0);

  for (int k = 0; k < b::kChannels; ++k) {
    const int c = setup::kChannelSize * k;
    // The meter reading is the total scaled, so the total comes first.
    bytes::PutU32(p + radio::kReadings + 4 * k,
                  bytes::U32(t + status::kChannelReading + status::kChannelSize * k));
    if (ChannelClass(s, 0 + k) == 1) {
      std::uint16_t interval = bytes::U16(s + setup::kInterval);
      if (s[setup::kChannelFlag + c] == 1) {
        // With flag 1 the interval is multiplied by the multiplier byte, for example 60 × 5 = 300,
        // and the cast keeps only the low 16 bits.
        interval = static_cast<std::uint16_t>(interval * s[setup::kMultiplier]);
        p[b::kLogBytes + k] |= 0x80;
      }
      bytes::PutU16(p + b::kWordPair + 4 * k, interval);
      bytes::PutU16(p + b::kWordPair + 2 + 4 * k, static_cast<std::uint16_t>(s[setup::kChannelRate + c] + 1));
      // The factor is ten times the channel's float scale, so 2.5 gives 25; a factor of 0 falls
      // back to 10.
      std::uint16_t factor = ClampTo<std::uint16_t>(10.0 * bytes::F32(s + setup::kScale + c));
      if (factor == 0) factor = 10;
      bytes::PutU16(p + b::kScaleWords + 2 * k, factor);
      // The reading just stored is read back as signed and multiplied by factor × 0.01. For
      // example, 1234 with factor 25 gives 308.5, which ClampTo truncates to 308.
      const double reading =
          bytes::I32(p + radio::kReadings + 4 * k) * static_cast<double>(factor) * 0.1 * 0.1;
      bytes::PutI32(p + b::kMeterReadings + 4 * k, ClampTo<std::int32_t>(reading));
    } else {
      // Channels of any class other than 1 get fixed words 1 and 1, a scale of 100 and a float
      // meter reading of 0.
      bytes::PutU16(p + b::kWordPair + 4 * k, 1);
      bytes::PutU16(p + b::kWordPair + 2 + 4 * k, 1);
      bytes::PutU16(p + b::kScaleWords + 2 * k, 100);
      bytes::PutF32(p + b::kMeterReadings + 4 * k, 0.0F);
    }
    bytes::PutU16(p + b::kOffsetWords + 2 * k, 0);
    bytes::PutF32(p + radio::kRates + 4 * k, 0.0F);
  }

  std::memset(p + radio::kWindowDefaults, 255, 3);
  // The major and minor firmware numbers are each preceded by a zero byte.
  const std::uint8_t firmware[4] = {0, id[identity::kFirmwareMajor], 0, id[identity::kFirmwareMinor]};
  std::memcpy(p + b::kFirmwareDigits, firmware, 4);
  std::memcpy(p + b::kModelCode, id + identity::kWord1, 2);
  std::memcpy(p + b::kModelCode + 2, id + identity::kWord2, 2);
  p[b::kStateByte] = id[identity::kState];

  // A write address past the data end is reset to 0.
  if (bytes::U32(p + radio::kWriteAddress) > bytes::U32(p + radio::kDataEnd))
    bytes::PutU32(p + radio::kWriteAddress, 0);
}

std::vector<CUSBTranceiverCommsDialog::CurvePoint> CUSBTranceiverCommsDialog::BuildChannelCurve(
    const std::uint8_t* s, int k) {
  // A channel other than 0 or 1 has no curve.
  if (k < 0 || k > 1) return {};
  const int c = setup::kChannelSize * k;
  const int count = s[setup::kCurveCount + c];
  // Past 14 points the curve would run into the next channel (or past the
  // block); such a count is as good as none.
  if (count == kNoCurve || count > kMaxCurvePoints) return {};
  std::vector<CurvePoint> curve;
  // A count of n gives n + 1 points; a count of 0 gives only point 0. For example, a count of 2 on
  // channel 0 reads x values at 270, 276 and 284, with y values 0, the float at 272 and the float
  // at 280.
  curve.push_back({static_cast<double>(bytes::U16(s + setup::kCurveFirstX + c)), 0.0});
  for (int j = 1; j <= count; ++j) {
    const int at = c + 8 * (j - 1);
    curve.push_back({static_cast<double>(bytes::U16(s + setup::kScale + 4 + at)),
                     static_cast<double>(bytes::F32(s + setup::kScale + at))});
  }
  return curve;
}

namespace {

double Along(const CUSBTranceiverCommsDialog::CurvePoint& a, const CUSBTranceiverCommsDialog::CurvePoint& b,
             double x) {
  // A segment without width has no slope: its first value holds.
  if (b.x == a.x) return a.y;
  // Straight-line interpolation: a = (100, 0), b = (200, 50) and x = 150 give 25. An x outside the
  // segment extrapolates along the same line.
  return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
}

}  // namespace

double CUSBTranceiverCommsDialog::CurveValueAt(const std::vector<CurvePoint>& curve, double x) {
  // Outside the curve the end values hold, and a single-point curve always gives its y.
  if (x < curve.front().x) return curve.front().y;
  if (x >= curve.back().x) return curve.back().y;
  for (std::size_t i = 0; i + 1 < curve.size(); ++i)
    if (x >= curve[i].x && x < curve[i + 1].x) return Along(curve[i], curve[i + 1], x);
  // This is reached only when the x values do not rise, so that no segment holds x.
  return curve.back().y;
}

std::uint16_t CUSBTranceiverCommsDialog::ConvertSample(const std::uint8_t* s, int k, std::uint16_t sample) {
  if (k < 0 || k > 1 || ChannelClass(s, k) != kCurveClass) return sample;
  const std::vector<CurvePoint> curve = BuildChannelCurve(s, k);
  if (curve.empty()) return sample;
  const double x = sample;
  double value = CurveValueAt(curve, x);
  // As for the data: the end segments are carried on to reach the sample.
  if (curve.size() >= 2 && x < curve.front().x) value = Along(curve[0], curve[1], x);
  if (curve.size() >= 2 && x > curve.back().x) value = Along(curve[curve.size() - 2], curve.back(), x);
  return ClampTo<std::uint16_t>(std::round(value));
}

void CUSBTranceiverCommsDialog::ConvertCurveChannels(const std::uint8_t* s, std::vector<std::uint8_t>& data) {
  // The data holds interleaved records with one 16-bit sample per enabled channel, in channel
  // order. If only channel 1 is enabled, it is slot 0 and the record is 2 bytes.
  int enabled[2] = {};
  int channels = 0;
  bool anyCurve = false;
  for (int k = 0; k < 2; ++k) {
    if (!ChannelEnabled(s, k)) continue;
    enabled[channels++] = k;
    anyCurve = anyCurve || ChannelClass(s, k) == kCurveClass;
  }
  // anyCurve is only set for enabled channels, so past this point channels is at least 1 and the
  // division below is safe.
  if (!anyCurve) return;
  const std::size_t samples = data.size() / 2;
  // A trailing odd byte or a partial record is left unconverted.
  const std::size_t records = samples / static_cast<std::size_t>(channels);
  for (int slot = 0; slot < channels; ++slot) {
    const int k = enabled[slot];
    if (ChannelClass(s, k) != kCurveClass) continue;
    std::vector<CurvePoint> curve = BuildChannelCurve(s, k);
    if (curve.empty() || records == 0) continue;
    auto sampleAt = [&](std::size_t r) {
      return data.data() + 2 * (r * static_cast<std::size_t>(channels) + static_cast<std::size_t>(slot));
    };
    // The lowest and highest samples decide how far the curve must reach.
    std::uint16_t lowest = 0xFFFF;
    std::uint16_t highest = 0;
    for (std::size_t r = 0; r < records; ++r) {
      const std::uint16_t v = bytes::U16(sampleAt(r));
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
    // The curve reaches every sample: its end segments are carried on.
    if (curve.size() >= 2 && lowest < curve.front().x)
      curve.insert(curve.begin(), {double(lowest), Along(curve[0], curve[1], lowest)});
    if (curve.size() >= 2 && highest > curve.back().x) {
      const std::size_t n = curve.size();
      curve.push_back({double(highest), Along(curve[n - 2], curve[n - 1], highest)});
    }
    for (std::size_t r = 0; r < records; ++r) {
      std::uint8_t* at = sampleAt(r);
      const double value = std::round(CurveValueAt(curve, bytes::U16(at)));
      // A value is rounded first, then clamped to 0–65535.
      bytes::PutU16(at, ClampTo<std::uint16_t>(value));
    }
  }
}
