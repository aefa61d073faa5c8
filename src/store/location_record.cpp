/*
 * Reads and writes the fields of a fixed-size location record by the offsets in location_record,
 * and fills, completes and copies parts of such records. InitLocationRecord zeroes the record and
 * writes defaults, partly from the environment. LoadDefaultLocation runs it, then lets an optional
 * environment callback read a default file over the result. CompleteLocationRecord puts back
 * values that must not stay zero or unset. The channel-indexed calls all check 0-15, but act
 * differently out of range: ChannelText returns empty, the span accessors fall back to channel 0,
 * and the transducer copies do nothing.
 */
#include "store/location_record.h"

#include <cstring>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/store_version.h"

using namespace location_record;

namespace {

// Every text field goes through these two helpers, so all fields share one rule for reading and
// writing stored text.
std::string_view Text(const std::uint8_t* b, std::size_t offset, std::size_t size) {
  return text::FieldText(b + offset, size);
}

void PutText(std::uint8_t* b, std::size_t offset, std::size_t size, std::string_view s) {
  text::CopyText(reinterpret_cast<char*>(b + offset), size, s);
}

bool ValidChannel(int channel) {
  return channel >= 0 && channel < kLocationChannels;
}

std::size_t Index(int channel) {
  return static_cast<std::size_t>(channel);
}

}  // namespace

std::string_view LocationView::Key() const {
  return Text(b_, kKey, kKeySize);
}
void LocationView::SetKey(std::string_view key) {
  PutText(b_, kKey, kKeySize, key);
}
std::string_view LocationView::Name() const {
  return Text(b_, kName, kNameSize);
}
void LocationView::SetName(std::string_view name) {
  PutText(b_, kName, kNameSize, name);
}
std::string_view LocationView::DataNumber() const {
  return Text(b_, kDataNumber, kDataNumberSize);
}
void LocationView::SetDataNumber(std::string_view n) {
  PutText(b_, kDataNumber, kDataNumberSize, n);
}
std::string_view LocationView::SecondNumber() const {
  return Text(b_, kSecondNumber, kSecondNumberSize);
}
std::string_view LocationView::MobileNumber() const {
  return Text(b_, kMobileNumber, kMobileNumberSize);
}
void LocationView::SetMobileNumber(std::string_view n) {
  PutText(b_, kMobileNumber, kMobileNumberSize, n);
}
std::string_view LocationView::SerialNumber() const {
  return Text(b_, kSerialNumber, kSerialNumberSize);
}
std::int32_t LocationView::MarkFromTime() const {
  return bytes::I32(b_ + kMarkFromTime);
}
float LocationView::Scale() const {
  return bytes::F32(b_ + kScale);
}
void LocationView::SetScale(float v) {
  bytes::PutF32(b_ + kScale, v);
}

std::string_view LocationView::ChannelText(int channel) const {
  if (!ValidChannel(channel)) return {};
  return Text(b_, kChannelTexts + kChannelTextSize * Index(channel), kChannelTextSize);
}

// An out-of-range channel yields channel 0's bytes, so writes through the span land in channel 0.
ChannelRecordSpan LocationView::Channel(int channel) {
  if (!ValidChannel(channel)) channel = 0;
  return ChannelRecordSpan(b_ + kChannelRecords + kChannelRecordSize * Index(channel), kChannelRecordSize);
}

std::span<std::uint8_t, kChannelTypeEntrySize> LocationView::ChannelType(int channel) {
  if (!ValidChannel(channel)) channel = 0;
  return std::span<std::uint8_t, kChannelTypeEntrySize>(
      b_ + kChannelTypes + kChannelTypeEntrySize * Index(channel), kChannelTypeEntrySize);
}

std::span<std::uint8_t, kTransducerBlockSize> LocationView::TransducerSlot(int channel) {
  if (!ValidChannel(channel)) channel = 0;
  return std::span<std::uint8_t, kTransducerBlockSize>(
      b_ + kTransducerSlots + kTransducerBlockSize * Index(channel), kTransducerBlockSize);
}

// Gives the record's size for each listed store version code; any code not listed gets
// kLocationRecordSize.
std::size_t LocationRecordSizeOf(std::int32_t versionCode) {
  switch (versionCode) {
    case 100:
      return 844;
    case 120:
      return 1810;
    case 200:
      return 1820;
    case 210:
      return 1840;
    case 220:
      return 3180;
    case 230:
      return 6144;
    case 240:
      return 6536;
    case 250:
      return 6946;
    case 300:
      return 10996;
    default:
      return kLocationRecordSize;
  }
}

// The buffer is zero-filled, and its size follows the mapping above.
std::vector<std::uint8_t> LocationRecordSizeForVersion() {
  return std::vector<std::uint8_t>(LocationRecordSizeOf(LastStoreVersion));
}

void InitLocationRecord(LocationRecord& record, const StoreEnvironment& env) {
  // Every byte not set below stays zero.
  record.bytes.fill(0);
  std::uint8_t* b = record.bytes.data();
  const LocationDefaults& d = env.defaults;
  b[kLoggerType] = d.loggerType;
  PutText(b, kKey, kKeySize, "       ");
  b[kBaudIndex] = d.baudIndex;
  b[kConnectionKind] = 1;
  bytes::PutI32(b + kInt62, 1);
  bytes::PutI32(b + kInt66, 1);
  bytes::PutF32(b + kFloat70, 0.0f);
  bytes::PutF32(b + kFloat74, 1.0f);
  // Changes are marked from the start of the day after the location was made.
  const std::int64_t now = platform::clock::NowUtc();
  // Floor division, so a negative time still rounds down. Now 100000 gives day 1 and a mark time
  // of 172800; now -1 gives day -1 and a mark time of 0. The result is narrowed to 32 bits.
  const std::int64_t day = now >= 0 ? now / 86400 : (now - 86399) / 86400;
  bytes::PutI32(b + kMarkFromTime, static_cast<std::int32_t>((day + 1) * 86400));
  bytes::PutI32(b + kInt116, 86400);
  // Sets one byte to 1 for each of the 16 channels in this block.
  std::memset(b + kChannelBytes300, 1, kLocationChannels);
  for (int k = 0; k < kLocationChannels; ++k) {
    std::uint8_t* c = b + kChannelRecords + kChannelRecordSize * Index(k);
    c[channel_record::kCalibrationFlag] = 1;
    bytes::PutF32(c + channel_record::kCalibrationFactor, 1.0f);
    bytes::PutI32(c + channel_record::kCalibrationOffset, 0);
    // Channel 0 gets transducer kind 2, scale 0.1, the first type name and unit kind 1. Channels
    // 1-15 get kind 0, scale 1.0, the other name and unit kind 2.
    c[channel_record::kTransducerKind] = k == 0 ? 2 : 0;
    bytes::PutF32(c + channel_record::kScale, k == 0 ? 0.1f : 1.0f);
    bytes::PutF32(c + channel_record::kOffset, 0.0f);
    bytes::PutI32(c + channel_record::kPlainMode, 1);

    std::uint8_t* t = b + kChannelTypes + kChannelTypeEntrySize * Index(k);
    PutText(t, kChannelTypeName, kChannelTypeNameSize, k == 0 ? d.channelType1Name : d.channelTypeOtherName);
    bytes::PutI16(t + kChannelTypeUnitKind, static_cast<std::int16_t>(k == 0 ? 1 : 2));

    // Writes a float of 1.0 at byte 30 of the channel's 38-byte entry.
    bytes::PutF32(b + kChannelEntries38 + kChannelEntry38Size * Index(k) + 30, 1.0f);
  }
  // Copies exactly 20 bytes, so the default settings text must hold at least that many.
  std::memcpy(b + kSettingsText, d.settingsText.data(), kSettingsTextSize);
  bytes::PutI32(b + kInt5856, 7200);
  bytes::PutI32(b + kInt5860, 10800);
  bytes::PutI16(b + kAtLeastOne11578, 1);
  bytes::PutI16(b + kAtLeastOne11580, 1);
  b[kExportPrefix] = d.exportPrefix[0];
  b[kExportPrefix + 1] = d.exportPrefix[1];
  bytes::PutI32(b + kInt12332, 86400);
  bytes::PutI32(b + kInt12404, 7);
  std::memcpy(b + kExportChars3, "000", 3);
  // The record-wide scale starts at 100. CompleteLocationRecord later puts env.unitsScale there
  // only when the stored value is not above zero.
  bytes::PutF32(b + kScale, 100.0f);
  b[kExportChars2] = '0';
  b[kExportChars2 + 1] = '1';
}

void InitLocationRecord(LocationRecord& record) {
  InitLocationRecord(record, CurrentStoreEnvironment());
}

std::string DefaultLocationPath(const StoreEnvironment& env) {
  // Without a settings folder the bare file name is returned as a relative path.
  if (env.settingsFolder.empty()) return "defloctn.cfg";
  return platform::files::JoinPath(env.settingsFolder, "defloctn.cfg");
}

void LoadDefaultLocation(LocationRecord& record, std::span<std::uint8_t, kCommsSettingsImageSize> comms,
                         const StoreEnvironment& env) {
  // Defaults come first, so without the callback the record is still fully initialised. comms is
  // passed only to the callback and is otherwise left as it is.
  InitLocationRecord(record, env);
  if (env.readDefaultLocation) env.readDefaultLocation(DefaultLocationPath(env), record.bytes, comms);
}

void CompleteLocationRecord(LocationRecord& record, const StoreEnvironment& env) {
  std::uint8_t* b = record.bytes.data();
  // Byte 40 is the last byte of each 41-byte channel text, so every text is ended by a zero.
  for (int k = 0; k < kLocationChannels; ++k) b[kChannelTexts + kChannelTextSize * Index(k) + 40] = 0;
  // Zero and negative scales are replaced by env.unitsScale as well.
  if (!(bytes::F32(b + kScale) > 0.0f)) bytes::PutF32(b + kScale, env.unitsScale);  // also a NaN
  // Only channel 0's channel record is normalised.
  NormaliseTransducerRecord(ChannelRecordSpan(b + kChannelRecords, kChannelRecordSize));
  // Without the callback, the loaded baud index is kept.
  if (env.pickBaudIndex)
    b[kBaudIndex] = env.pickBaudIndex(b[kBaudIndex], b[kLoggerType], b[kConnectionKind], b[kSubMode]);
  // These two shorts must be at least 1. A zero or negative value becomes 1, the value
  // InitLocationRecord gives them.
  for (std::size_t at : {kAtLeastOne11578, kAtLeastOne11580}) {
    if (bytes::I16(b + at) <= 0) bytes::PutI16(b + at, 1);
  }
  // A zero export character gets its default from InitLocationRecord, '0' then '1'; a character
  // that is already set is kept.
  if (b[kExportChars2] == 0) b[kExportChars2] = '0';
  if (b[kExportChars2 + 1] == 0) b[kExportChars2 + 1] = '1';
}

void CompleteLocationRecord(LocationRecord& record) {
  CompleteLocationRecord(record, CurrentStoreEnvironment());
}

void LoadChannelTransducer(std::span<std::uint8_t, kTransducerBlockSize> block, int channel,
                           const LocationRecord& record) {
  // An invalid channel leaves block untouched.
  if (!ValidChannel(channel)) return;
  const std::uint8_t* slot = record.bytes.data() + kTransducerSlots + kTransducerBlockSize * Index(channel);
  // Only slot bytes 0-79 and 276-295 come from the record. Bytes 80-275 of block end up zero.
  std::memset(block.data(), 0, block.size());
  std::memcpy(block.data(), slot, kSlotLowSize);
  std::memcpy(block.data() + kSlotHighStart, slot + kSlotHighStart, kTransducerBlockSize - kSlotHighStart);
}

void StoreChannelTransducer(std::span<const std::uint8_t, kTransducerBlockSize> block, int channel,
                            LocationRecord& record) {
  if (!ValidChannel(channel)) return;
  std::uint8_t* slot = record.bytes.data() + kTransducerSlots + kTransducerBlockSize * Index(channel);
  // Only the two ranges are written, so slot bytes 80-275 in the record keep their old contents.
  std::memcpy(slot, block.data(), kSlotLowSize);
  std::memcpy(slot + kSlotHighStart, block.data() + kSlotHighStart, kTransducerBlockSize - kSlotHighStart);
}
