#pragma once

#include <string>
#include <string_view>

#include "store/store_environment.h"

// Keeps one location of the mirror data folder in step with the data folder:
// the zone record when the mirror lacks it, the location record, and every
// file of the location's folder that has an extension. Nothing is reported;
// a step that fails ends the transfer of that location quietly.
class CDataFolderTransfer {
 public:
  // With a zone id: the zone id is its first id-part-1 characters and the
  // location id the last id-part-2 characters of the third argument.
  // Without: both come from the third argument, a location key.
  CDataFolderTransfer(std::string_view targetFolder, const char* zoneId, std::string_view keyOrLocationId,
                      const StoreEnvironment& env = CurrentStoreEnvironment());
  virtual ~CDataFolderTransfer() = default;

  // From the environment's data folder to the target folder.
  void Run();

  // 1 on success, 0 otherwise.
  static int DeleteFolderFiles(const std::string& folder);
  static int DeleteFolderTree(const std::string& folder);
  static int CopyFolderFiles(const std::string& source, const std::string& target);

  const std::string& zoneId() const { return zoneId_; }
  const std::string& locationId() const { return locationId_; }

 protected:
  // Before a zone and before a location is transferred.
  virtual void OnItem(const std::string& /*id*/, const std::string& /*name*/) {}
  virtual void OnZone() {}
  virtual void OnLocation() {}

 private:
  bool TransferZone();
  void TransferLocation(const std::string& key);
  // Replaces the mirror folder by a fresh copy; false when that could not
  // be done and the files must go through the "backup" subfolder.
  bool SwapInCopy(const std::string& source, const std::string& target);

  StoreEnvironment env_;
  std::string targetFolder_;
  std::string sourceFolder_;
  std::string zoneId_;
  std::string locationId_;
  bool useLocalCopy_ = true;
};
