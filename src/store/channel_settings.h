#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "store/channel_record.h"

// One channel's settings while a page or wizard edits them. It keeps a
// current and a saved channel record, so that a change of transducer kind
// can be undone by changing back. The four records, in this order, are what
// the transducer-type editor receives and may change in place.
class CChannelSettings {
 public:
  using Record = std::array<std::uint8_t, kChannelRecordSize>;
  using Transducer = std::array<std::uint8_t, kTransducerBlockSize>;
  using TypeEntry = std::array<std::uint8_t, kChannelTypeEntrySize>;

  // Normalises record in place and makes it both current and saved; a null
  // transducer block or type entry gives zeros.
  CChannelSettings(ChannelRecordSpan record, const std::uint8_t* transducer, const std::uint8_t* typeEntry);
  CChannelSettings(const CChannelSettings&) = delete;
  CChannelSettings& operator=(const CChannelSettings&) = delete;

  // Changes the current record's kind: back to the saved record when that
  // has the kind, else to the kind's defaults (the calibration stays).
  void SetSensorType(int kind);
  // Normalises record in place and makes it both current and saved.
  void SetChannelRecord(ChannelRecordSpan record);

  Record& current() { return *current_; }
  const Record& current() const { return *current_; }
  const Record& saved() const { return *saved_; }
  Transducer& transducer() { return *transducer_; }
  TypeEntry& typeEntry() { return *typeEntry_; }

 private:
  std::unique_ptr<Record> current_;
  std::unique_ptr<Record> saved_;
  std::unique_ptr<Transducer> transducer_;
  std::unique_ptr<TypeEntry> typeEntry_;
};
