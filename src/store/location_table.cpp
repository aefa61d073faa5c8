/*
 * Serves location records from a record store: current-version records are completed, and older
 * ones are read at their old size and converted. ReadFirst and ReadNext iterate through the
 * private Listed, which sets aside keys of the wrong length in incomplete_ for Purge. Purge runs
 * when an iteration stops and again from Close.
 */
#include "store/location_table.h"

#include <cstring>
#include <memory>
#include <utility>

#include "platform/files.h"
#include "platform/text.h"
#include "store/location_conversion.h"
#include "store/location_folders.h"
#include "store/store_version.h"

CLocationTable::CLocationTable(StoreEnvironment env) : env_(std::move(env)) {}

CLocationTable::~CLocationTable() {
  Close();
}

void CLocationTable::Open(std::string_view dataFolder, bool useLocalCopy, std::string_view storeName,
                          bool forceLocalCopy) {
  // Keys noted against a store opened earlier are dropped here without being purged, so the newly
  // opened store never loses them.
  incomplete_.clear();
  store_.Open(dataFolder, storeName.empty() ? std::string_view(env_.loggerDbName) : storeName, useLocalCopy,
              forceLocalCopy);
}

void CLocationTable::Close() {
  // Purge reads the store's folder and given folder, which store_.Close clears, so it has to run
  // first.
  Purge();
  store_.Close();
}

void CLocationTable::ConvertOld(std::span<const std::uint8_t> old, LocationRecord& record) {
  ConvertLocationRecord(old, LastStoreVersion, record, env_);
}

// A location record carries its own key. After an older index or data file
// was put back, or a data file of another store copied in, the place a key's
// entry names can hold the record of another key (a new record takes the
// place of a deleted one of its length); such a record is not this key's.
int CLocationTable::Read(std::string_view key, LocationRecord& record) {
  // Reads go into a scratch record, so the caller's record is left untouched when any check below
  // fails.
  auto read = std::make_unique<LocationRecord>();
  const std::uint8_t r =
      store_.ReadCurrent(key, read->bytes.data(), kLocationRecordSize, LastStoreVersion, CurrentStoreVersion);
  if (!StoreVersionsDiffer()) {
    if (r != 0) return -1;
    CompleteLocationRecord(*read, env_);
  } else {
    std::vector<std::uint8_t> old = LocationRecordSizeForVersion();
    if (store_.Read(key, old.data(), static_cast<std::int32_t>(old.size())) != 0) return -1;
    ConvertOld(old, *read);
  }
  // SameKey compares after upper-casing and cutting at the first NUL, so case alone never makes
  // the record read as missing.
  if (!CRecordStore::SameKey(LocationView(*read).Key(), key)) return -1;
  record.bytes = read->bytes;
  return 0;
}

std::uint8_t CLocationTable::Write(const LocationRecord& record, std::string_view key,
                                   std::string_view description, int replace) {
  return store_.Write(record.bytes.data(), kLocationRecordSize, key, description, replace, true);
}

// Only complete keys reach the caller; the others are noted for Purge. A
// record under another key than its own is passed over as unreadable.
std::uint8_t CLocationTable::Accept(LocationRecord& record) {
  return Listed(record) ? 1 : ReadNext(record);
}

bool CLocationTable::Listed(LocationRecord& record) {
  const std::string_view key = LocationView(record).Key();
  if (!CRecordStore::SameKey(key, store_.IteratedKey())) {
    store_.NoteUnusableRecord();
    return false;
  }
  // A stored key of seven characters, such as ABC1234, is returned; one of six is remembered for
  // Purge and skipped.
  if (key.size() == 7) return true;
  incomplete_.emplace_back(key);
  return false;
}

std::uint8_t CLocationTable::ReadFirst(LocationRecord& record) {
  const std::uint8_t r =
      store_.ReadFirst(record.bytes.data(), kLocationRecordSize, LastStoreVersion, CurrentStoreVersion);
  // A result other than 1 (0 for no store, 255 for none left) ends the iteration, so the noted
  // keys are purged now.
  if (r != 1) {
    Purge();
    return r;
  }
  if (!StoreVersionsDiffer()) {
    CompleteLocationRecord(record, env_);
  } else {
    // ReadFirst read at the current size; only the prefix the old layout occupies is copied out,
    // because ConvertOld rewrites record while reading from old.
    const std::vector<std::uint8_t> old(
        record.bytes.begin(),
        record.bytes.begin() + static_cast<std::ptrdiff_t>(LocationRecordSizeOf(LastStoreVersion)));
    ConvertOld(old, record);
  }
  return Accept(record);
}

std::uint8_t CLocationTable::ReadNext(LocationRecord& record) {
  for (;;) {
    std::uint8_t r;
    if (!StoreVersionsDiffer()) {
      r = store_.ReadNext(record.bytes.data(), kLocationRecordSize);
      if (r == 1) CompleteLocationRecord(record, env_);
    } else {
      std::vector<std::uint8_t> old = LocationRecordSizeForVersion();
      r = store_.ReadNext(old.data(), static_cast<std::int32_t>(old.size()));
      // Any failure on an older store reports 255, so here a missing store reads as the end of the
      // list rather than 0.
      if (r == 1)
        ConvertOld(old, record);
      else
        r = 255;
    }
    if (r != 1) {
      Purge();
      return r;
    }
    if (Listed(record)) return 1;
  }
}

void CLocationTable::Purge() {
  if (incomplete_.empty()) return;
  const std::string given = store_.givenFolder();
  const bool onCopy = store_.folder() != given;
  auto deleteIfCurrent = [](CRecordStore& s, const std::string& key) {
    std::int32_t version = 0, current = 0;
    int part1 = 0, part2 = 0;
    // Delete does no version check of its own, so a key is only deleted from a store whose version
    // code is current.
    if (s.GetStoreVersion(version, current, part1, part2) == 1 && version == current) s.Delete(key);
  };
  for (const std::string& key : incomplete_) {
    deleteIfCurrent(store_, key);
    if (onCopy) {
      CRecordStore original;
      original.Open(given, env_.loggerDbName, false, false);
      deleteIfCurrent(original, key);
      original.Close();
    }
    std::string path;
    if (BuildLocationFolder(env_, given, std::nullopt, {}, key, path)) platform::files::RemoveFolder(path);
    if (EnsureZone(key, nullptr, &given, env_) != 0 && BuildZoneFolder(env_, given, key, path))
      platform::files::RemoveFolder(path);
  }
  incomplete_.clear();
}
