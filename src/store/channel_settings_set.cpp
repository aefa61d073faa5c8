#include "store/channel_settings_set.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"

namespace {

constexpr std::size_t kCalibrationFlag = 0;
constexpr std::size_t kCalibrationFactor = 2;
constexpr std::size_t kCalibrationOffset = 6;
constexpr std::size_t kUnitKind = 30;
constexpr std::size_t kTransducerKind = 10;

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
  const int r = table.Read(std::string(zoneId) + locationId, out);
  table.Close();
  return r == 0;
}

// Whether a stored kind suits a channel's input class: pulse inputs take
// kinds 0 and 1, class 2 only kind 3, classes 0 and 3 kinds 2-6.
bool StoredKindFits(std::uint8_t inputClass, std::uint8_t kind) {
  switch (inputClass) {
    case 1: return kind <= 1;
    case 2: return kind == 3;
    case 0:
    case 3: return kind >= 2 && kind <= 6;
    default: return false;
  }
}

}  // namespace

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

void CChannelSettingsSet::CopyFrom(const CChannelSettingsSet& other) {
  for (int k = 0; k < kChannels; ++k) {
    std::memcpy(recordStorage_[k], other.recordStorage_[k], kRecordSize);
    std::memcpy(typeEntryStorage_[k], other.typeEntryStorage_[k], kTypeEntrySize);
    std::memcpy(transducerStorage_[k], other.transducerStorage_[k], 4);
    bytes::PutF32(recordStorage_[k] + kCalibrationFactor, 1.0f);
    bytes::PutF32(recordStorage_[k] + kCalibrationOffset, 0.0f);
  }
}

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

void CChannelSettingsSet::InitFromImage(int /*typeCode*/, int channelCount, const std::uint8_t* /*block*/,
                                        int /*recordSet*/, const void* /*extraRecord*/) {
  BindPointers(nullptr, 0);
  const int count = std::clamp(channelCount, 0, kChannels);
  for (int k = 0; k < kChannels; ++k) {
    if (k >= count) {
      records[k] = nullptr;
      continue;
    }
    std::memset(recordStorage_[k], 0, kRecordSize);
    recordStorage_[k][kCalibrationFlag] = 1;
    bytes::PutF32(recordStorage_[k] + kCalibrationFactor, 1.0f);
    std::memset(transducerStorage_[k], 0, kTransducerSize);
    // Nothing of the previous logger's channels may show on this one's.
    std::memset(typeEntryStorage_[k], 0, kTypeEntrySize);
    bytes::PutU16(typeEntryStorage_[k] + kUnitKind, 0xFFFF);
    inputClasses_[k] = 0;
  }
}

void CChannelSettingsSet::TakeStoredChannel(int k, LocationRecord& stored) {
  LocationView view(stored);
  std::uint8_t* record = recordStorage_[k];
  std::uint8_t calibration[kCalibrationOffset + 4 - kCalibrationFactor];
  std::memcpy(calibration, record + kCalibrationFactor, sizeof calibration);
  std::memcpy(record, view.Channel(k).data(), kRecordSize);
  std::memcpy(record + kCalibrationFactor, calibration, sizeof calibration);
  std::memcpy(typeEntryStorage_[k], view.ChannelType(k).data(), kTypeEntrySize);
  LoadChannelTransducer(std::span<std::uint8_t, kTransducerBlockSize>(transducerStorage_[k], kTransducerSize), k,
                        stored);
}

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
    if (StoredKindFits(inputClasses_[k], kind)) TakeStoredChannel(k, stored);
  }
}

void CChannelSettingsSet::LoadUsedFromLocation(const char* zoneId, const char* locationId) {
  LocationRecord stored;
  if (!ReadStoredLocation(zoneId, locationId, stored)) return;
  for (int k = 0; k < kChannels; ++k) {
    if (!records[k]) continue;
    const std::uint8_t kind = LocationView(stored).Channel(k).data()[kTransducerKind];
    inputClasses_[k] = (kind >= 2 && kind <= 6) ? 0 : 1;
    TakeStoredChannel(k, stored);
  }
}
