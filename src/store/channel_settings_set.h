#pragma once

#include <cstddef>
#include <cstdint>

// The settings of a session's 16 channels: a channel record, a channel type
// entry and a transducer block each. The three pointer rows, in this order,
// are the channel settings list the series writer takes; a null record
// pointer marks a channel the current type does not use.
//
// This holder keeps the storage, the pointer rows and the copy; filling the
// channels from a downloaded block or from a stored location is done by the
// series writer and the location table, which it reaches once they exist.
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

  // Rebuilds the channels for a freshly read block: every channel below
  // count is in use with zeroed settings and calibration flag 1.
  void InitFromImage(int typeCode, int channelCount, const std::uint8_t* block, int recordSet,
                     const void* extraRecord);
  // Takes the stored settings of a location; no location table is reachable
  // from this holder yet, so the channels keep what they have.
  void LoadFromLocation(const char* zoneId, const char* locationId, const void* locationRecord);
  void LoadUsedFromLocation(const char* zoneId, const char* locationId);

  std::uint8_t* records[kChannels];
  std::uint8_t* typeEntries[kChannels];
  std::uint8_t* transducers[kChannels];

  std::uint8_t* RecordStorage(int channel) { return recordStorage_[channel]; }
  std::uint8_t InputClass(int channel) const { return inputClasses_[channel]; }

 private:
  std::uint8_t recordStorage_[kChannels][kRecordSize];
  std::uint8_t transducerStorage_[kChannels][kTransducerSize];
  std::uint8_t typeEntryStorage_[kChannels][kTypeEntrySize];
  std::uint8_t inputClasses_[kChannels];
};
