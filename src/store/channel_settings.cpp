/*
 * Keeps one channel's record, transducer block and type entry in heap arrays, with a saved record
 * that a transducer kind change falls back to.
 */
#include "store/channel_settings.h"

#include <algorithm>

CChannelSettings::CChannelSettings(ChannelRecordSpan record, const std::uint8_t* transducer,
                                   const std::uint8_t* typeEntry)
    : current_(std::make_unique<Record>()),
      saved_(std::make_unique<Record>()),
      transducer_(std::make_unique<Transducer>()),
      typeEntry_(std::make_unique<TypeEntry>()) {
  // make_unique value-initialises each array to zeros, so a null pointer leaves that block zeroed.
  if (transducer) std::copy_n(transducer, kTransducerBlockSize, transducer_->begin());
  if (typeEntry) std::copy_n(typeEntry, kChannelTypeEntrySize, typeEntry_->begin());
  SetChannelRecord(record);
}

void CChannelSettings::SetSensorType(int kind) {
  Record& r = *current_;
  // Reselecting the current kind keeps any edits.
  if (r[channel_record::kTransducerKind] == kind) return;
  r[channel_record::kTransducerKind] = static_cast<std::uint8_t>(kind);
  if ((*saved_)[channel_record::kTransducerKind] == kind)
    r = *saved_;
  else
    SetTransducerDefaults(ChannelRecordSpan(r), kind);
}

void CChannelSettings::SetChannelRecord(ChannelRecordSpan record) {
  NormaliseTransducerRecord(record);
  std::copy(record.begin(), record.end(), current_->begin());
  *saved_ = *current_;
}
