/*
 * Mirrors one zone and one location from the environment's data folder into a target folder. Run
 * reads the source location table's id-part lengths and makes the target's zone and location
 * stores with them if absent. TransferZone writes the zone record only when the mirror lacks it.
 * Only if that succeeds does TransferLocation write the location record and copy the location
 * folder's files: first by building a fresh copy beside the mirror folder and swapping it in,
 * otherwise through a "backup" subfolder. The static helpers delete or copy only top-level files
 * that have an extension.
 */
#include "store/data_folder_transfer.h"

#include <algorithm>

#include "common/file_system.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/location_folders.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/zone_table.h"

namespace files = platform::files;

namespace {

// A negative n gives an empty string and a shorter string comes back whole, e.g. "AB1234" with n 2
// gives "AB".
std::string FirstChars(std::string_view s, int n) {
  return std::string(s.substr(0, std::min<std::size_t>(s.size(), static_cast<std::size_t>(std::max(n, 0)))));
}

// With n 4, "AB1234" gives "1234"; a string no longer than n comes back unchanged.
std::string LastChars(std::string_view s, int n) {
  const auto count = static_cast<std::size_t>(std::max(n, 0));
  return std::string(s.size() > count ? s.substr(s.size() - count) : s);
}

// Copied and deleted are only names with an extension that do not begin
// with '.'; subfolders stay.
bool IsFolderFile(const files::FoundFile& f) {
  if (f.isDirectory || f.name.empty() || f.name.front() == '.') return false;
  // Only the first dot counts: "a.b" passes, while "readme" and "a." are skipped.
  const std::size_t dot = f.name.find('.');
  return dot != std::string::npos && dot + 1 < f.name.size();
}

// The sibling whose last name has letter in place of the leading 'R'.
std::string Sibling(const std::string& folder, char letter) {
  // Only the first character is replaced, whatever it is, e.g. ".../R0001" with 'B' gives
  // ".../B0001".
  std::string name = files::FileNameOf(folder);
  if (!name.empty()) name.front() = letter;
  return files::JoinPath(files::FolderOf(folder), name);
}

bool MakeFolderPath(const std::string& folder) {
  std::string path = folder;
  // A return of 0 from CreateFolderPath counts as success.
  return ::CreateFolderPath(path) == 0;
}

// Opens a table's store in the target and makes it with the source's id-part
// lengths when there is none.
void EnsureStore(CRecordStore& store, const std::string& folder, int part1, int part2) {
  std::int32_t version = 0, current = 0;
  int p1 = 0, p2 = 0;
  store.GetStoreVersion(version, current, p1, p2);
  // A version of 0 or more means the store already exists, so its id-part lengths are left as they
  // are.
  if (version >= 0) return;
  if (MakeFolderPath(folder)) store.Create(part1, part2);
}

}  // namespace

CDataFolderTransfer::CDataFolderTransfer(std::string_view targetFolder, const char* zoneId,
                                         std::string_view keyOrLocationId, const StoreEnvironment& env)
    : env_(env), targetFolder_(files::NativePath(targetFolder)) {
  if (zoneId) {
    zoneId_ = FirstChars(zoneId, env_.idPart1Length);
  } else {
    // Without a zone id, the key's leading characters serve as the zone id.
    zoneId_ = FirstChars(keyOrLocationId, env_.idPart1Length);
  }
  locationId_ = LastChars(keyOrLocationId, env_.idPart2Length);
}

void CDataFolderTransfer::Run() {
  sourceFolder_ = env_.dataFolder;
  if (targetFolder_.empty() || sourceFolder_.empty()) return;

  CLocationTable source(env_);
  source.Open(sourceFolder_, useLocalCopy_);
  std::int32_t version = 0, current = 0;
  // The lengths start from the environment's values and take whatever the source store reports.
  int part1 = env_.idPart1Length, part2 = env_.idPart2Length;
  source.store().GetStoreVersion(version, current, part1, part2);

  StoreEnvironment targetEnv = env_;
  targetEnv.dataFolder = targetFolder_;
  CZoneTable targetZones(targetEnv);
  targetZones.Open(targetFolder_, false);
  EnsureStore(targetZones.store(), targetFolder_, part1, part2);
  CLocationTable targetLocations(targetEnv);
  targetLocations.Open(targetFolder_, false);
  EnsureStore(targetLocations.store(), targetFolder_, part1, part2);
  // Both target tables are closed here; TransferZone and TransferLocation open their own.
  targetZones.Close();
  targetLocations.Close();

  // A zone that could not be written stops the location transfer.
  if (TransferZone()) TransferLocation(zoneId_ + locationId_);
  source.Close();
}

bool CDataFolderTransfer::TransferZone() {
  CZoneTable source(env_);
  source.Open(sourceFolder_, useLocalCopy_);
  StoreEnvironment targetEnv = env_;
  targetEnv.dataFolder = targetFolder_;
  CZoneTable target(targetEnv);
  target.Open(targetFolder_, false);
  // A zone the data folder does not hold goes over with its id and no name,
  // so that its location still reaches the mirror.
  ZoneRecord zone{};
  // Any nonzero read result counts as a missing zone.
  if (source.Read(zoneId_, zone) != 0) {
    zone = ZoneRecord{};
    text::CopyText(zone.zoneId, zoneId_);
  }
  const std::string name(text::FieldText(zone.zoneName));
  OnItem(zoneId_, name);
  OnZone();
  ZoneRecord stored{};
  // A zone the mirror already holds is neither rewritten nor has its folder made again.
  if (target.Read(zoneId_, stored) == 0) return true;
  if (target.Write(zone, zoneId_, name, 1) != 0) return false;
  std::string folder;
  // The zone folder is made only after its record was written.
  if (BuildZoneFolder(targetEnv, targetFolder_, zoneId_, folder)) MakeFolderPath(folder);
  return true;
}

void CDataFolderTransfer::TransferLocation(const std::string& key) {
  StoreEnvironment targetEnv = env_;
  targetEnv.dataFolder = targetFolder_;
  CLocationTable target(targetEnv);
  target.Open(targetFolder_, false);
  CLocationTable source(env_);
  source.Open(sourceFolder_, useLocalCopy_);
  LocationRecord record;
  // A location the data folder does not hold ends the transfer quietly.
  if (source.Read(key, record) != 0) return;
  std::string sourceFolder, targetFolder;
  if (!BuildLocationFolder(env_, sourceFolder_, zoneId_, locationId_, key, sourceFolder) ||
      !BuildLocationFolder(targetEnv, targetFolder_, zoneId_, locationId_, key, targetFolder))
    return;
  const std::string name(LocationView(record).Name());
  OnItem(key, name);
  OnLocation();
  LocationRecord existing;
  const bool had = target.Read(key, existing) == 0;
  if (target.Write(record, key, name, 1) != 0) return;
  // The location folder is made only for a location new to the mirror.
  if (!had) MakeFolderPath(targetFolder);
  // True also covers a copy that failed and left the mirror folder untouched; only false falls
  // back to copying through "backup".
  if (SwapInCopy(sourceFolder, targetFolder)) return;
  const std::string backup = files::JoinPath(targetFolder, "backup");
  CopyFolderFiles(sourceFolder, backup);
  CopyFolderFiles(backup, targetFolder);
}

bool CDataFolderTransfer::SwapInCopy(const std::string& source, const std::string& target) {
  const std::string backup = Sibling(target, 'B');
  const std::string temporary = Sibling(target, 'T');
  // Both are folders of our own making: a link planted at either name is
  // removed, never followed, so no file is deleted or copied through it and
  // the mirror folder never becomes a link.
  for (const std::string* ours : {&backup, &temporary})
    if (files::IsLink(*ours) && !files::DeleteFile(*ours)) return false;
  // DeleteFolderTree gives 0 while the folder still exists, so a stale backup stops the swap.
  if (!DeleteFolderTree(backup)) return false;
  // A copy that failed part-way must never replace a complete folder: it
  // goes, and the mirror folder stays as it was.
  if (!CopyFolderFiles(source, temporary)) {
    DeleteFolderTree(temporary);
    return true;
  }
  // A missing mirror folder is not renamed; the copy simply takes its name.
  if (files::IsDirectory(target) && !files::RenameFile(target, backup)) return false;
  const bool swapped = files::RenameFile(temporary, target);
  DeleteFolderTree(backup);
  return swapped;
}

int CDataFolderTransfer::DeleteFolderFiles(const std::string& folder) {
  int result = 1;
  // Every file is tried; one failed deletion makes the result 0 without stopping the loop.
  for (const files::FoundFile& f : files::Find(files::JoinPath(folder, "*.*"))) {
    if (!IsFolderFile(f)) continue;
    if (DeleteFileIfPresent(f.path, true) == 0) result = 0;
  }
  return result;
}

int CDataFolderTransfer::DeleteFolderTree(const std::string& folder) {
  // A folder that is absent counts as deleted.
  if (!files::IsDirectory(folder)) return 1;
  DeleteFolderFiles(folder);
  files::RemoveFolder(folder);
  // If files with other names or subfolders kept the folder alive, one level of subfolders is
  // emptied and removed before the last try.
  if (files::IsDirectory(folder)) {
    for (const files::FoundFile& f : files::Find(files::JoinPath(folder, "*."))) {
      if (f.name.empty() || f.name.front() == '.' || !f.isDirectory) continue;
      DeleteFolderFiles(f.path);
      files::RemoveFolder(f.path);
    }
  }
  files::RemoveFolder(folder);
  return files::IsDirectory(folder) ? 0 : 1;
}

int CDataFolderTransfer::CopyFolderFiles(const std::string& source, const std::string& target) {
  // The target's old files go first, so files the source no longer has do not remain; a failed
  // deletion still lets the copy go on but makes the result 0.
  int result = DeleteFolderFiles(target);
  if (!MakeFolderPath(target)) return 0;
  for (const files::FoundFile& f : files::Find(files::JoinPath(source, "*.*"))) {
    if (!IsFolderFile(f)) continue;
    if (CopyFileWritable(f.path, files::JoinPath(target, f.name)) != 0) result = 0;
  }
  return result;
}
