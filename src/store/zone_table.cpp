#include "store/zone_table.h"

#include <cstring>
#include <utility>
#include <vector>

#include "store/store_version.h"

CZoneTable::CZoneTable(StoreEnvironment env) : env_(std::move(env)) {}

void CZoneTable::Open(std::string_view dataFolder, bool useLocalCopy, std::string_view storeName) {
  store_.Open(dataFolder, storeName.empty() ? std::string_view(env_.zoneDbName) : storeName, useLocalCopy,
              false);
}

void CZoneTable::Close() {
  store_.Close();
}

int CZoneTable::Read(std::string_view zoneId, ZoneRecord& record) {
  const std::uint8_t r =
      store_.ReadCurrent(zoneId, &record, sizeof record, LastStoreVersion, CurrentStoreVersion);
  if (!StoreVersionsDiffer()) return r == 0 ? 0 : -1;
  std::vector<std::uint8_t> old = ZoneRecordSizeForVersion();
  if (store_.Read(zoneId, old.data(), static_cast<std::int32_t>(old.size())) != 0) return -1;
  ConvertZoneRecord(old, record);
  return 0;
}

std::uint8_t CZoneTable::Write(const ZoneRecord& record, std::string_view key, std::string_view description,
                               int replace) {
  return store_.Write(&record, sizeof record, key, description, replace, true);
}

std::uint8_t CZoneTable::ReadFirst(ZoneRecord& record) {
  const std::uint8_t r = store_.ReadFirst(&record, sizeof record, LastStoreVersion, CurrentStoreVersion);
  if (r == 1 && StoreVersionsDiffer()) {
    std::uint8_t copy[sizeof(ZoneRecord)];
    std::memcpy(copy, &record, sizeof copy);
    ConvertZoneRecord(std::span<const std::uint8_t>(copy, ZoneRecordSizeOf(LastStoreVersion)), record);
  }
  return r;
}

std::uint8_t CZoneTable::ReadNext(ZoneRecord& record) {
  if (!StoreVersionsDiffer()) return store_.ReadNext(&record, sizeof record);
  std::vector<std::uint8_t> old = ZoneRecordSizeForVersion();
  if (store_.ReadNext(old.data(), static_cast<std::int32_t>(old.size())) != 1) return 255;
  ConvertZoneRecord(old, record);
  return 1;
}
