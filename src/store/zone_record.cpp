/*
 * Sizes and converts zone records from stores of older layouts. Codes 100, 120, 200 and 210 use a
 * 46-byte record with a five-byte id; every other code uses the 49-byte ZoneRecord.
 */
#include "store/zone_record.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"
#include "store/store_version.h"

namespace {
bool IsOldZoneLayout(std::int32_t code) {
  return code == 100 || code == 120 || code == 200 || code == 210;
}
}  // namespace

std::size_t ZoneRecordSizeOf(std::int32_t versionCode) {
  return IsOldZoneLayout(versionCode) ? kZoneRecord46Size : sizeof(ZoneRecord);
}

std::vector<std::uint8_t> ZoneRecordSizeForVersion() {
  return std::vector<std::uint8_t>(ZoneRecordSizeOf(LastStoreVersion));
}

void UnpackZoneRecord46(std::span<const std::uint8_t> source, ZoneRecord& record) {
  std::uint8_t old[kZoneRecord46Size] = {};
  // Copying into a zeroed buffer first means a short source leaves zeros, never bytes read past
  // its end.
  std::memcpy(old, source.data(), std::min(source.size(), sizeof old));
  text::CopyText(record.zoneId, text::FieldText(old + kZoneRecord46Id, kZoneRecord46IdSize));
  text::CopyText(record.zoneName, text::FieldText(old + kZoneRecord46Name, kZoneRecord46NameSize));
}

void ConvertZoneRecord(std::span<const std::uint8_t> source, ZoneRecord& record) {
  // Equal versions mean the record was already read in the current layout.
  if (!StoreVersionsDiffer()) return;
  if (IsOldZoneLayout(LastStoreVersion)) {
    UnpackZoneRecord46(source, record);
    return;
  }
  std::uint8_t copy[sizeof(ZoneRecord)] = {};
  std::memcpy(copy, source.data(), std::min(source.size(), sizeof copy));
  std::memcpy(&record, copy, sizeof copy);
}
