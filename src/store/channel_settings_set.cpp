/*
 * Prepares per-channel records, type entries and transducer blocks for a set of channels, exposed
 * through public pointer arrays into fixed storage. InitChannels fills defaults from each
 * channel's input class and calibration, then nulls the record pointers of channels not in use;
 * InitFromImage first derives those inputs from a logger block. LoadFromLocation and
 * LoadUsedFromLocation then overlay a stored location's channels while keeping each channel's
 * calibration.
 */
#include "store/channel_settings_set.h"

#include <algorithm>
#include <cstring>

#include "common/word_text.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "store/block_bytes.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"

namespace {

using channel_record::kCalibrationFactor;
using channel_record::kCalibrationFlag;
using channel_record::kCalibrationOffset;
using channel_record::kTransducerKind;
constexpr std::size_t kUnitKind = channel_type_entry::kUnitKind;

// Type 49 has a second channel only in its 'R' variant; the 16-bit word at
// 36 is the pulse scale of types 8, 53 and 49.
constexpr int kPairType = 49;
constexpr std::size_t kPairVariant = 56;
constexpr std::size_t kTypeScaleWord = 36;

// What a channel's input class selects: pulse inputs count flow, the others
// measure pressure.
struct ClassDefaults {
  int kind;
  std::uint16_t unitKind;
  int typeName;
};
const ClassDefaults& DefaultsOfClass(std::uint8_t inputClass) {
  static constexpr ClassDefaults kPulse{0, 2, 61};
  static constexpr ClassDefaults kLevel{3, 1, 60};
  static constexpr ClassDefaults kOther{2, 1, 60};
  // Class 1 selects pulse defaults, class 2 level defaults, and any other class the remaining
  // defaults.
  return inputClass == 1 ? kPulse : inputClass == 2 ? kLevel : kOther;
}

// These tie the set's sizes to the record layouts, so copies of kRecordSize and the like move
// whole records.
static_assert(CChannelSettingsSet::kRecordSize == kChannelRecordSize);
static_assert(CChannelSettingsSet::kTypeEntrySize == kChannelTypeEntrySize);
static_assert(CChannelSettingsSet::kTransducerSize == kTransducerBlockSize);
static_assert(CChannelSettingsSet::kChannels == kLocationChannels);

// The location of zone id + location id from the data folder's table.
bool ReadStoredLocation(const char* zoneId, const char* locationId, LocationRecord& out) {
  if (!zoneId || !locationId) return false;
  const StoreEnvironment& env = CurrentStoreEnvironment();
  CLocationTable table(env);
  table.Open(env.dataFolder, false);
  // The key is the zone id directly followed by the location id; e.g. "AB" and "12" give "AB12".
  // Only a read result of 0 counts as found.
  const int r = table.Read(std::string(zoneId) + locationId, out);
  table.Close();
  return r == 0;
}

// Whether a stored kind suits a channel's input class: pulse inputs take
// kinds 0 and 1, class 2 only kind 3, classes 0 and 3 kinds 2-6.
bool StoredKindFits(std::uint8_t inputClass, std::uint8_t kind) {
  switch (inputClass) {
    case 1:
      return kind <= 1;
    case 2:
      return kind == 3;
    case 0:
    case 3:
      return kind >= 2 && kind <= 6;
    default:
      return false;
  }
}

}  // namespace

// Zeroes all storage, marks each type entry's unit kind 0xFFFF, and leaves every public pointer
// null until BindPointers runs.
CChannelSettingsSet::CChannelSettingsSet() {
  std::memset(recordStorage_, 0, sizeof recordStorage_);
  std::memset(transducerStorage_, 0, sizeof transducerStorage_);
  std::memset(typeEntryStorage_, 0, sizeof typeEntryStorage_);
  std::memset(inputClasses_, 0, sizeof inputClasses_);
  for (int k = 0; k < kChannels; ++k) {
    bytes::PutU16(typeEntryStorage_[k] + kUnitKind, 0xFFFF);
    records[k] = nullptr;
    typeEntries[k] = nullptr;
    transducers[k] = nullptr;
  }
}

// Copies the other set's records and type entries, then resets each calibration to factor 1 and
// offset 0.
void CChannelSettingsSet::CopyFrom(const CChannelSettingsSet& other) {
  for (int k = 0; k < kChannels; ++k) {
    std::memcpy(recordStorage_[k], other.recordStorage_[k], kRecordSize);
    std::memcpy(typeEntryStorage_[k], other.typeEntryStorage_[k], kTypeEntrySize);
    std::memcpy(transducerStorage_[k], other.transducerStorage_[k], 4);
    bytes::PutF32(recordStorage_[k] + kCalibrationFactor, 1.0f);
    bytes::PutF32(recordStorage_[k] + kCalibrationOffset, 0.0f);
  }
}

// Points every public pointer at its storage; input classes are copied only for the clamped count,
// so a negative count copies none.
void CChannelSettingsSet::BindPointers(const std::uint8_t* classes, int count) {
  for (int k = 0; k < kChannels; ++k) {
    records[k] = recordStorage_[k];
    typeEntries[k] = typeEntryStorage_[k];
    transducers[k] = transducerStorage_[k];
  }
  if (classes) {
    const int n = std::clamp(count, 0, kChannels);
    std::memcpy(inputClasses_, classes, static_cast<std::size_t>(n));
  }
}

// Marks slots in use from the enabled channels, rebuilds the first count records from their class
// defaults with the given calibration, then nulls the record pointer of each slot not in use or at
// or beyond count.
void CChannelSettingsSet::InitChannels(int typeCode, int channelCount, const std::uint8_t* classes,
                                       const std::uint8_t* enabled, const float* scales,
                                       const float* offsets) {
  const int count = std::clamp(channelCount, 0, kChannels);
  BindPointers(classes, count);
  bool inUse[kChannels] = {};
  for (int i = 0; i < kChannels; ++i)
    if (enabled && enabled[i]) inUse[GetChannelSlot(typeCode, i)] = true;
  for (int j = 0; j < count; ++j) {
    std::uint8_t* record = recordStorage_[j];
    std::memset(record, 0, kRecordSize);
    record[kCalibrationFlag] = 1;
    bytes::PutF32(record + kCalibrationFactor, scales ? scales[j] : 0.0f);
    bytes::PutF32(record + kCalibrationOffset, offsets ? offsets[j] : 0.0f);
    const ClassDefaults& d = DefaultsOfClass(inputClasses_[j]);
    SetTransducerDefaults(ChannelRecordSpan(record, kRecordSize), d.kind);
    std::uint8_t* entry = typeEntryStorage_[j];
    text::CopyText(reinterpret_cast<char*>(entry + channel_type_entry::kName), channel_type_entry::kNameSize,
                   WordText(d.typeName));
    bytes::PutU16(entry + channel_type_entry::kUnitKind, d.unitKind);
    std::memset(transducerStorage_[j], 0, kTransducerSize);
  }
  for (int k = 0; k < kChannels; ++k)
    if (!inUse[k] || k >= count) records[k] = nullptr;
}

// Type 49 has 2 channels when its variant byte is 'R', else 1. Classes, scales and enabled
// channels come from the block before the defaults are built.
void CChannelSettingsSet::InitFromImage(int typeCode, int channelCount, BlockSpan block, int recordSet,
                                        BlockSpan extraRecord) {
  const BlockBytes b(block);
  if (typeCode == kPairType) channelCount = b.U8(kPairVariant) == 'R' ? 2 : 1;
  const int count = std::clamp(channelCount, 0, kChannels);
  const CChannelSeriesWriter writer;
  std::uint8_t classes[kChannels] = {};
  float scales[kChannels] = {};
  float offsets[kChannels] = {};
  for (int i = 0; i < count; ++i) {
    classes[i] =
        static_cast<std::uint8_t>(writer.GetChannelInputClass(typeCode, block, i, recordSet, nullptr));
    const ChannelScale scale = GetChannelScale(typeCode, block, i, extraRecord, 0);
    scales[i] = scale.scale;
    offsets[i] = scale.floatOffset;
  }
  std::uint8_t enabled[kChannels] = {};
  writer.GetEnabledChannels(typeCode, block, enabled, kChannels, recordSet);
  InitChannels(typeCode, count, classes, enabled, scales, offsets);

  // Types whose block names the first channel's transducer itself.
  const float f = static_cast<float>(b.U16(kTypeScaleWord));
  std::uint8_t* first = recordStorage_[0];
  if (typeCode == 9) {
    first[kTransducerKind] = 3;
    bytes::PutF32(first + channel_record::kReference, 1600.0f);
  } else if (typeCode == 8 || typeCode == 53) {
    first[kTransducerKind] = 0;
    bytes::PutF32(first + channel_record::kScale, f * 0.1f);
    bytes::PutF32(first + channel_record::kOffset, 0.0f);
  } else if (typeCode == kPairType) {
    for (int j = 0; j < count; ++j) {
      std::uint8_t* record = recordStorage_[j];
      const bool pulse = classes[j] == 1;
      record[kTransducerKind] = pulse ? 0 : 2;
      bytes::PutF32(record + channel_record::kScale, pulse ? f * 0.1f : 0.1f);
      bytes::PutF32(record + channel_record::kOffset, 0.0f);
    }
  }
}

// Replaces the channel's record with the stored one but keeps the bytes from the calibration
// factor to the end of the offset, then takes the stored type entry and transducer.
void CChannelSettingsSet::TakeStoredChannel(int k, LocationRecord& stored) {
  LocationView view(stored);
  std::uint8_t* record = recordStorage_[k];
  std::uint8_t calibration[kCalibrationOffset + 4 - kCalibrationFactor];
  std::memcpy(calibration, record + kCalibrationFactor, sizeof calibration);
  std::memcpy(record, view.Channel(k).data(), kRecordSize);
  std::memcpy(record + kCalibrationFactor, calibration, sizeof calibration);
  std::memcpy(typeEntryStorage_[k], view.ChannelType(k).data(), kTypeEntrySize);
  LoadChannelTransducer(std::span<std::uint8_t, kTransducerBlockSize>(transducerStorage_[k], kTransducerSize),
                        k, stored);
}

// A given record is used as it is; otherwise the table is read, and a failed read leaves the set
// unchanged.
void CChannelSettingsSet::LoadFromLocation(const char* zoneId, const char* locationId,
                                           const LocationRecord* locationRecord) {
  LocationRecord stored;
  if (locationRecord) {
    stored = *locationRecord;
  } else if (!ReadStoredLocation(zoneId, locationId, stored)) {
    return;
  }
  for (int k = 0; k < kChannels; ++k) {
    const std::uint8_t kind = LocationView(stored).Channel(k).data()[kTransducerKind];
    // Only stored channels whose kind fits the current input class are taken; e.g. class 1 with
    // stored kind 3 keeps its defaults.
    if (StoredKindFits(inputClasses_[k], kind)) TakeStoredChannel(k, stored);
  }
}

void CChannelSettingsSet::LoadUsedFromLocation(const char* zoneId, const char* locationId) {
  LocationRecord stored;
  if (!ReadStoredLocation(zoneId, locationId, stored)) return;
  for (int k = 0; k < kChannels; ++k) {
    // Only channels with a bound record are taken, each whatever its stored kind; the class
    // follows that kind, 2 to 6 giving 0 and any other 1.
    if (!records[k]) continue;
    const std::uint8_t kind = LocationView(stored).Channel(k).data()[kTransducerKind];
    inputClasses_[k] = (kind >= 2 && kind <= 6) ? 0 : 1;
    TakeStoredChannel(k, stored);
  }
}
