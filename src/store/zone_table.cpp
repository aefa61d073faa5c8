/*
 * Wraps a record store as the zone table. Each zone is read in the current layout or converted
 * from an older one, and the record's own id must match its key. Reads pass LastStoreVersion and
 * CurrentStoreVersion to the store, which sets them. The comparison that follows chooses between
 * keeping the direct read and reading again into a buffer sized for the old layout.
 */
#include "store/zone_table.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "store/store_version.h"

CZoneTable::CZoneTable(StoreEnvironment env) : env_(std::move(env)) {}

void CZoneTable::Open(std::string_view dataFolder, bool useLocalCopy, std::string_view storeName) {
  store_.Open(dataFolder, storeName.empty() ? std::string_view(env_.zoneDbName) : storeName, useLocalCopy,
              false);
}

void CZoneTable::Close() {
  store_.Close();
}

// A zone record carries its own id; one stored under another key (an older
// index or data file put back, a data file of another store) is not the
// asked zone's.
int CZoneTable::Read(std::string_view zoneId, ZoneRecord& record) {
  ZoneRecord read{};
  const std::uint8_t r =
      store_.ReadCurrent(zoneId, &read, sizeof read, LastStoreVersion, CurrentStoreVersion);
  // When the versions differ, the first read's bytes and result are dropped. The record is read
  // again at the old layout's size and then converted.
  if (!StoreVersionsDiffer()) {
    if (r != 0) return -1;
  } else {
    std::vector<std::uint8_t> old = ZoneRecordSizeForVersion();
    if (store_.Read(zoneId, old.data(), static_cast<std::int32_t>(old.size())) != 0) return -1;
    ConvertZoneRecord(old, read);
  }
  if (!CRecordStore::SameKey(text::FieldText(read.zoneId), zoneId)) return -1;
  record = read;
  return 0;
}

std::uint8_t CZoneTable::Write(const ZoneRecord& record, std::string_view key, std::string_view description,
                               int replace) {
  return store_.Write(&record, sizeof record, key, description, replace, true);
}

std::uint8_t CZoneTable::ReadFirst(ZoneRecord& record) {
  const std::uint8_t r = store_.ReadFirst(&record, sizeof record, LastStoreVersion, CurrentStoreVersion);
  if (r != 1) return r;
  // The store copied old-layout bytes straight into record. They are saved before conversion
  // overwrites record, and are passed on only as far as the old layout reaches.
  if (StoreVersionsDiffer()) {
    std::uint8_t copy[sizeof(ZoneRecord)];
    std::memcpy(copy, &record, sizeof copy);
    ConvertZoneRecord(std::span<const std::uint8_t>(copy, ZoneRecordSizeOf(LastStoreVersion)), record);
  }
  return Listed(record) ? 1 : ReadNext(record);
}

std::uint8_t CZoneTable::ReadNext(ZoneRecord& record) {
  for (;;) {
    if (!StoreVersionsDiffer()) {
      const std::uint8_t r = store_.ReadNext(&record, sizeof record);
      if (r != 1) return r;
    } else {
      std::vector<std::uint8_t> old = ZoneRecordSizeForVersion();
      // Every failure on the converting path reports 255, which ends the iteration.
      if (store_.ReadNext(old.data(), static_cast<std::int32_t>(old.size())) != 1) return 255;
      ConvertZoneRecord(old, record);
    }
    if (Listed(record)) return 1;
  }
}

// A record under another key than its own is passed over as unreadable.
bool CZoneTable::Listed(const ZoneRecord& record) {
  if (CRecordStore::SameKey(text::FieldText(record.zoneId), store_.IteratedKey())) return true;
  store_.NoteUnusableRecord();
  return false;
}
