#pragma once

#include <cstdint>
#include <string_view>

#include "store/record_store.h"
#include "store/store_environment.h"
#include "store/zone_record.h"

// The zone table "zonedb" of a data folder: one ZoneRecord per zone id.
// Records of older stores are converted as they are read. A record whose own
// id is not the key it is stored under reads as missing and is passed over
// as the store's unreadable records are.
class CZoneTable {
 public:
  explicit CZoneTable(StoreEnvironment env = CurrentStoreEnvironment());

  // An empty store name takes the settings' zone table name.
  void Open(std::string_view dataFolder, bool useLocalCopy, std::string_view storeName = {});
  void Close();
  // 0 found, -1 not.
  int Read(std::string_view zoneId, ZoneRecord& record);
  std::uint8_t Write(const ZoneRecord& record, std::string_view key, std::string_view description,
                     int replace);
  // 1 a zone, 255 no more, 0 no store.
  std::uint8_t ReadFirst(ZoneRecord& record);
  std::uint8_t ReadNext(ZoneRecord& record);

  CRecordStore& store() { return store_; }
  const StoreEnvironment& environment() const { return env_; }

 private:
  bool Listed(const ZoneRecord& record);

  StoreEnvironment env_;
  CRecordStore store_;
};
