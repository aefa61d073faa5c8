#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/location_record.h"
#include "store/record_store.h"
#include "store/store_environment.h"

// The location table "loggerdb" of a data folder: one LocationRecord per
// 7-character key. Every record read is converted from its store's version
// and completed; entries whose key is not 7 characters long are passed over
// while iterating and removed, with their empty folders, afterwards. A
// record whose own key is not the key it is stored under reads as missing
// and is passed over as the store's unreadable records are.
class CLocationTable {
 public:
  explicit CLocationTable(StoreEnvironment env = CurrentStoreEnvironment());
  ~CLocationTable();
  CLocationTable(const CLocationTable&) = delete;
  CLocationTable& operator=(const CLocationTable&) = delete;

  // An empty store name takes the settings' location table name.
  void Open(std::string_view dataFolder, bool useLocalCopy, std::string_view storeName = {},
            bool forceLocalCopy = false);
  void Close();
  // 0 found, -1 not.
  int Read(std::string_view key, LocationRecord& record);
  std::uint8_t Write(const LocationRecord& record, std::string_view key, std::string_view description,
                     int replace);
  // 1 a complete location, 255 no more, 0 no store.
  std::uint8_t ReadFirst(LocationRecord& record);
  std::uint8_t ReadNext(LocationRecord& record);
  void Purge();

  CRecordStore& store() { return store_; }
  const std::vector<std::string>& incompleteKeys() const { return incomplete_; }
  const StoreEnvironment& environment() const { return env_; }

 private:
  std::uint8_t Accept(LocationRecord& record);
  // Whether the record the store just gave goes to the caller.
  bool Listed(LocationRecord& record);
  void ConvertOld(std::span<const std::uint8_t> old, LocationRecord& record);

  StoreEnvironment env_;
  CRecordStore store_;
  std::vector<std::string> incomplete_;
};
