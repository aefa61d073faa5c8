#pragma once

#include <cstddef>
#include <cstdint>

#include "store/channel_series_writer.h"

// The settings of a session's 16 channels: a channel record, a channel type
// entry and a transducer block each. The three pointer rows, in this order,
// are the channel settings list the series writer takes; a null record
// pointer marks a channel the current type does not use.
struct LocationRecord;

class CChannelSettingsSet {
 public:
  static constexpr int kChannels = 16;
  static constexpr std::size_t kRecordSize = 90;
  static constexpr std::size_t kTypeEntrySize = 32;
  static constexpr std::size_t kTransducerSize = 296;

  CChannelSettingsSet();
  CChannelSettingsSet(const CChannelSettingsSet&) = delete;
  CChannelSettingsSet& operator=(const CChannelSettingsSet&) = delete;

  // Copies another session's 16 records, type entries and the first four
  // transducer bytes; the calibration of each copied record is reset.
  void CopyFrom(const CChannelSettingsSet& other);

  // Points every slot into the storage and takes count input classes.
  void BindPointers(const std::uint8_t* classes, int count);

  // Rebuilds the channels for a freshly read block: input classes, scales
  // and offsets from the block, the defaults of each class, and null records
  // for the slots no recorded channel uses.
  void InitFromImage(int typeCode, int channelCount, BlockSpan block, int recordSet, BlockSpan extraRecord);
  // The steps of InitFromImage: count classes, 16 enabled flags, count
  // scales and offsets.
  void InitChannels(int typeCode, int channelCount, const std::uint8_t* classes, const std::uint8_t* enabled,
                    const float* scales, const float* offsets);
  // Takes the stored settings of the channels whose stored kind fits their
  // input class, from the given record or else from the location table
  // (key: zone id followed by location id). Every channel keeps its own
  // calibration factor and offset; a location not stored changes nothing.
  void LoadFromLocation(const char* zoneId, const char* locationId, const LocationRecord* locationRecord);
  // Takes the stored settings of every channel in use, whatever its class,
  // and sets its input class from the stored kind.
  void LoadUsedFromLocation(const char* zoneId, const char* locationId);

  std::uint8_t* records[kChannels];
  std::uint8_t* typeEntries[kChannels];
  std::uint8_t* transducers[kChannels];

  // The three rows as the series writer takes them.
  ChannelSettingsList List() const { return {records, typeEntries, transducers}; }

  std::uint8_t* RecordStorage(int channel) { return recordStorage_[channel]; }
  std::uint8_t InputClass(int channel) const { return inputClasses_[channel]; }

 private:
  // Copies stored channel k over slot k, keeping the slot's calibration.
  void TakeStoredChannel(int k, LocationRecord& stored);

  std::uint8_t recordStorage_[kChannels][kRecordSize];
  std::uint8_t transducerStorage_[kChannels][kTransducerSize];
  std::uint8_t typeEntryStorage_[kChannels][kTypeEntrySize];
  std::uint8_t inputClasses_[kChannels];
};
