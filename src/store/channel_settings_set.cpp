#include "store/channel_settings_set.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes.h"

namespace {

constexpr std::size_t kCalibrationFlag = 0;
constexpr std::size_t kCalibrationFactor = 2;
constexpr std::size_t kCalibrationOffset = 6;
constexpr std::size_t kUnitKind = 30;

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
  }
}

void CChannelSettingsSet::LoadFromLocation(const char* /*zoneId*/, const char* /*locationId*/,
                                           const void* /*locationRecord*/) {}

void CChannelSettingsSet::LoadUsedFromLocation(const char* /*zoneId*/, const char* /*locationId*/) {}
