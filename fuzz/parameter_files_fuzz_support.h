#pragma once

// What the parameter-file fuzz targets share: a data folder of their own,
// made once, with empty tables and one stored location "0001002", named in
// the store environment and a settings object.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/system_settings.h"
#include "fuzz_folder.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/record_store.h"
#include "store/store_environment.h"

namespace fuzz_support {

struct DataFolder {
  std::string path;
  std::string location;  // the folder of "0001002"
  CSystemSettings settings;
};

// Inside the process's fresh folder, so it goes when the fuzzer exits.
inline void MakeDataFolder(DataFolder& f) {
  f.path = platform::files::JoinPath(FreshFolder(), "data");
  if (!platform::files::CreateFolderPath(f.path)) __builtin_trap();
  StoreEnvironment env;
  env.dataFolder = f.path;
  SetStoreEnvironment(env);
  for (const char* table : {"zonedb", "loggerdb"}) {
    CRecordStore store;
    store.Open(f.path, table, false, false);
    if (store.Create(4, 3) != 0) __builtin_trap();
  }
  LocationRecord r;
  InitLocationRecord(r);
  LocationView(r).SetKey("0001002");
  CLocationTable table;
  table.Open(f.path, false);
  if (table.Write(r, "0001002", "site", 1) != 0) __builtin_trap();
  table.Close();
  f.location = f.path + "/R0001___/R0001002";
  platform::files::CreateFolderPath(f.location);
  text::CopyText(reinterpret_cast<char*>(f.settings.Bytes() + settings_pos::kSiteFolder),
                 settings_pos::kSiteFolderSize, f.path);
  SetSystemSettings(&f.settings);
}

inline DataFolder& SharedDataFolder() {
  static DataFolder folder;
  static const bool made = (MakeDataFolder(folder), true);
  (void)made;
  return folder;
}

// Splits an input at its first byte: that many bytes (scaled) go to one
// file, the rest to another.
inline void SplitInput(const std::uint8_t* data, std::size_t size, std::size_t& first, std::size_t& rest) {
  first = size == 0 ? 0 : std::min<std::size_t>(size - 1, static_cast<std::size_t>(data[0]) * 16);
  rest = size == 0 ? 0 : size - 1 - first;
}

}  // namespace fuzz_support
