/*
 * Gives the per-data-kind sizes and record ids of stored series. It also reads the interval, the
 * first-value stamp and the data kind from a channel's header file, falling back to defaults for
 * any record that is absent.
 */
#include "store/channel_series_files.h"

#include "common/record_file.h"
#include "common/stamp_conversions.h"

namespace series_files {

std::uint32_t ValueWidth(std::uint8_t dataKind) {
  return dataKind == 4 || dataKind == 84 ? 2 : 4;
}

int RecordsPerPart(std::uint8_t dataKind) {
  return CRecordFile::IsMultiRecordSeries(dataKind) ? CRecordFile::kMultiRecordsPerPart : 1;
}

// Kinds 83, 84, 85 and 113 keep their status words in record 84; every other kind uses record 4.
std::uint8_t StatusRecordId(std::uint8_t dataKind) {
  switch (dataKind) {
    case 83:
    case 84:
    case 85:
    case 113:
      return 84;
    default:
      return 4;
  }
}

bool ReadHeaderBasics(const std::string& headerPath, HeaderBasics& basics) {
  // The reset comes first, so a failed read still leaves the documented defaults.
  basics = HeaderBasics{};
  std::uint8_t interval[3] = {};
  std::uint8_t first[6] = {};
  std::uint8_t kind = 0;
  RecordDescriptor kindItem{header::kTagA, header::kDataKindId, &kind, 1, 1, 0, nullptr};
  RecordDescriptor firstItem{header::kTagB, header::kFirstValueId, first, 1, sizeof first, 0, &kindItem};
  // The three descriptors are chained through their last field, and the chain is handed to
  // ReadItems starting at the interval item.
  RecordDescriptor intervalItem{header::kTagA, header::kIntervalId, interval, 1, sizeof interval, 0,
                                &firstItem};
  CRecordFile file;
  if (file.ReadItems(headerPath, &intervalItem) != 0) return false;
  if (intervalItem.filled == sizeof interval)
    basics.intervalSeconds = interval[0] + 60 * interval[1] + 3600 * interval[2];
  if (firstItem.filled == sizeof first) {
    basics.hasFirstValue = true;
    basics.firstValue = TimeStamp::FromBytes(first);
    basics.firstValueSeconds = StampConversions::StampToSeconds(basics.firstValue);
  }
  // The kind is taken only when exactly one byte was read; otherwise it stays 4.
  if (kindItem.filled == 1) basics.dataKind = kind;
  return true;
}

}  // namespace series_files
