/*
 * Lays out a stored location as fixed byte offsets and sizes, with the per-channel arrays placed
 * back to back for 16 channels. The static_asserts tie each array's end to the next field's
 * offset, so changing a size or count without moving what follows fails to compile. LocationView
 * wraps a pointer to a record's bytes and reads or writes fields at those offsets. The free
 * functions build, load, complete and copy parts of whole records, and give the record size for
 * each store version.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/location_record_bytes.h"
#include "store/channel_record.h"
#include "store/store_environment.h"

// One stored location (LocationRecord, 12476 bytes) is read and written
// through the view below.
inline constexpr int kLocationChannels = 16;

namespace location_record {
// Offsets count bytes from the start of the record; a text field occupies offset up to offset +
// size.
inline constexpr std::size_t kLoggerType = 0;
// The key takes bytes 1-8 and the name bytes 9-58.
inline constexpr std::size_t kKey = 1;
inline constexpr std::size_t kKeySize = 8;
inline constexpr std::size_t kName = 9;
inline constexpr std::size_t kNameSize = 50;
inline constexpr std::size_t kBaudIndex = 60;
inline constexpr std::size_t kConnectionKind = 61;
inline constexpr std::size_t kInt62 = 62;
inline constexpr std::size_t kInt66 = 66;
inline constexpr std::size_t kFloat70 = 70;
inline constexpr std::size_t kFloat74 = 74;
// The data number takes bytes 78-108, just before kSubMode at 109.
inline constexpr std::size_t kDataNumber = 78;
inline constexpr std::size_t kDataNumberSize = 31;
inline constexpr std::size_t kSubMode = 109;
inline constexpr std::size_t kMarkChanges = 110;   // also the upload wizard's autocall flag
inline constexpr std::size_t kMarkFromTime = 112;  // also the autocall time
inline constexpr std::size_t kInt116 = 116;
// Two arrays of 16 four-byte values (bytes 124-187 and 188-251), then four arrays of 16 single
// bytes covering 252-315, ending where kSecondNumber starts.
inline constexpr std::size_t kChannelInts124 = 124;
inline constexpr std::size_t kChannelInts188 = 188;
inline constexpr std::size_t kChannelBytes252 = 252;
inline constexpr std::size_t kChannelBytes268 = 268;
inline constexpr std::size_t kChannelBytes284 = 284;
inline constexpr std::size_t kChannelBytes300 = 300;
inline constexpr std::size_t kSecondNumber = 316;
inline constexpr std::size_t kSecondNumberSize = 32;
// Holds 16 channel records; by the assert below each is (1788 - 348) / 16 = 90 bytes.
inline constexpr std::size_t kChannelRecords = 348;
// Holds 16 type entries of (2300 - 1788) / 16 = 32 bytes each: a 30-byte name, then a two-byte
// unit kind at 30.
inline constexpr std::size_t kChannelTypes = 1788;
inline constexpr std::size_t kChannelTypeName = 0;  // in a type entry
inline constexpr std::size_t kChannelTypeNameSize = 30;
inline constexpr std::size_t kChannelTypeUnitKind = 30;
inline constexpr std::size_t kChannelEntries38 = 2300;
inline constexpr std::size_t kChannelEntry38Size = 38;
inline constexpr std::size_t kChannelEntries166 = 2908;
inline constexpr std::size_t kChannelEntry166Size = 166;
inline constexpr std::size_t kSerialNumber = 5564;
inline constexpr std::size_t kSerialNumberSize = 12;
inline constexpr std::size_t kInt5576 = 5576;
inline constexpr std::size_t kInt5580 = 5580;
inline constexpr std::size_t kSettingsText = 5584;
inline constexpr std::size_t kSettingsTextSize = 20;
// Holds 16 transducer slots in 10340 - 5604 = 4736 bytes, 296 per slot, so the high range 276-295
// runs to the slot's end.
inline constexpr std::size_t kTransducerSlots = 5604;
inline constexpr std::size_t kSlotLowSize = 80;     // slot bytes 0-79
inline constexpr std::size_t kSlotHighStart = 276;  // slot bytes 276-295
inline constexpr std::size_t kInts5832 = 5832;
inline constexpr std::size_t kInt5856 = 5856;
inline constexpr std::size_t kInt5860 = 5860;
inline constexpr std::size_t kLatitude = 6120;
inline constexpr std::size_t kLongitude = 6128;
// Holds 16 channel texts of 41 bytes, ending at 10996.
inline constexpr std::size_t kChannelTexts = 10340;
inline constexpr std::size_t kChannelTextSize = 41;
inline constexpr std::size_t kEntries10996 = 10996;
inline constexpr std::size_t kInt11576 = 11576;
inline constexpr std::size_t kAtLeastOne11578 = 11578;
inline constexpr std::size_t kAtLeastOne11580 = 11580;
inline constexpr std::size_t kChannelMapInUse = 11601;
inline constexpr std::size_t kChannelMap = 11986;
inline constexpr std::size_t kExportPrefix = 12322;
inline constexpr std::size_t kInt12332 = 12332;
inline constexpr std::size_t kInt12404 = 12404;
inline constexpr std::size_t kMobileNumber = 12418;
inline constexpr std::size_t kMobileNumberSize = 30;
inline constexpr std::size_t kExportNameFlag = 12456;
inline constexpr std::size_t kExportChars3 = 12457;
inline constexpr std::size_t kScale = 12460;
inline constexpr std::size_t kShorts12464 = 12464;
inline constexpr std::size_t kExportChars2 = 12470;
inline constexpr std::size_t kInt12472 = 12472;

// Each assert says an array of 16 entries ends exactly where the next field starts; for example
// 348 + 16 × 90 = 1788.
static_assert(kChannelRecords + kLocationChannels * kChannelRecordSize == kChannelTypes);
static_assert(kChannelTypes + kLocationChannels * kChannelTypeEntrySize == kChannelEntries38);
static_assert(kChannelEntries38 + kLocationChannels * kChannelEntry38Size == kChannelEntries166);
static_assert(kChannelEntries166 + kLocationChannels * kChannelEntry166Size == kSerialNumber);
static_assert(kTransducerSlots + kLocationChannels * kTransducerBlockSize == 10340);
static_assert(kChannelTexts + kLocationChannels * kChannelTextSize == kEntries10996);
// The last four-byte field ends the record: 12472 + 4 = 12476.
static_assert(kInt12472 + 4 == kLocationRecordSize);
}  // namespace location_record

// Named access to the fields this subsystem interprets. Non-owning.
class LocationView {
 public:
  // The view stores only the pointer, so the bytes must outlive it; every setter changes them in
  // place.
  explicit LocationView(std::span<std::uint8_t, kLocationRecordSize> bytes) : b_(bytes.data()) {}
  explicit LocationView(LocationRecord& r) : b_(r.bytes.data()) {}

  std::uint8_t LoggerType() const { return b_[location_record::kLoggerType]; }
  void SetLoggerType(std::uint8_t t) { b_[location_record::kLoggerType] = t; }
  std::string_view Key() const;
  void SetKey(std::string_view key);
  std::string_view Name() const;
  void SetName(std::string_view name);
  std::uint8_t BaudIndex() const { return b_[location_record::kBaudIndex]; }
  void SetBaudIndex(std::uint8_t v) { b_[location_record::kBaudIndex] = v; }
  std::uint8_t ConnectionKind() const { return b_[location_record::kConnectionKind]; }
  void SetConnectionKind(std::uint8_t v) { b_[location_record::kConnectionKind] = v; }
  std::uint8_t SubMode() const { return b_[location_record::kSubMode]; }
  void SetSubMode(std::uint8_t v) { b_[location_record::kSubMode] = v; }
  std::string_view DataNumber() const;
  void SetDataNumber(std::string_view number);
  std::string_view SecondNumber() const;
  std::string_view MobileNumber() const;
  void SetMobileNumber(std::string_view number);
  std::string_view SerialNumber() const;
  std::uint8_t MarkChanges() const { return b_[location_record::kMarkChanges]; }
  std::int32_t MarkFromTime() const;
  float Scale() const;
  void SetScale(float v);
  // Out of range, ChannelText gives an empty view, while Channel, ChannelType and TransducerSlot
  // give channel 0's bytes.
  std::string_view ChannelText(int channel) const;
  ChannelRecordSpan Channel(int channel);
  std::span<std::uint8_t, kChannelTypeEntrySize> ChannelType(int channel);
  std::span<std::uint8_t, kTransducerBlockSize> TransducerSlot(int channel);

  // Raw pointer to the whole record, for code that works on offsets itself.
  std::uint8_t* data() { return b_; }

 private:
  std::uint8_t* b_;
};

// The record's size in a store of each version; 12476 for the current and
// any unknown version.
std::size_t LocationRecordSizeOf(std::int32_t versionCode);
// A buffer of the size that LastStoreVersion gives.
std::vector<std::uint8_t> LocationRecordSizeForVersion();

// Zeroes the record and writes defaults, some taken from env.defaults. The overload without env
// uses CurrentStoreEnvironment.
void InitLocationRecord(LocationRecord& record, const StoreEnvironment& env);
void InitLocationRecord(LocationRecord& record);
// Initialises the record, then lets env.readDefaultLocation, when it is set, read the file at
// DefaultLocationPath into the record and comms.
void LoadDefaultLocation(LocationRecord& record, std::span<std::uint8_t, kCommsSettingsImageSize> comms,
                         const StoreEnvironment& env);
// Returns defloctn.cfg inside the settings folder, or the bare name when no folder is set.
std::string DefaultLocationPath(const StoreEnvironment& env);
// Repairs a loaded record. Channel texts are ended by a zero; a scale not above zero, two shorts
// below 1 and zero export characters get defaults; channel 0's record is normalised; and the baud
// index may be re-picked.
void CompleteLocationRecord(LocationRecord& record, const StoreEnvironment& env);
void CompleteLocationRecord(LocationRecord& record);

// Channels outside 0-15 are ignored.
void LoadChannelTransducer(std::span<std::uint8_t, kTransducerBlockSize> block, int channel,
                           const LocationRecord& record);
// Writes only slot bytes 0-79 and 276-295; the rest of the slot is kept.
void StoreChannelTransducer(std::span<const std::uint8_t, kTransducerBlockSize> block, int channel,
                            LocationRecord& record);
