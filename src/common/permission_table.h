#pragma once

#include <cstdint>
#include <memory>

// The host's option rights: 12 groups of 1000 one-byte rights. A byte of 0
// denies, anything else allows.
class CPermissionTable {
 public:
  static constexpr int kGroups = 12;
  static constexpr int kItems = 1000;
  static constexpr std::int32_t kSize = kGroups * kItems;

  CPermissionTable() = default;
  ~CPermissionTable() = default;
  CPermissionTable(const CPermissionTable&) = delete;
  CPermissionTable& operator=(const CPermissionTable&) = delete;

  // A fresh block of 0s; with a source the host's bytes go into it (the
  // whole table for group 0 and length -1), with none every right is 1.
  void Load(const std::uint8_t* source, int group = 0, int length = -1);
  // The right's byte; 1 when there is no block or the right lies outside it.
  int IsAllowed(int group, int item) const;
  // The block (null when none) and its size, for the sibling modules.
  const std::uint8_t* GetTable(std::int32_t* size = nullptr) const;

 private:
  std::unique_ptr<std::uint8_t[]> block_;
};

// The table of the export call in progress, which the export frame installs;
// null outside calls (everything is then allowed).
const CPermissionTable* GetCallPermissions();
void SetCallPermissions(const CPermissionTable* table);
// A right of the call in progress.
int IsCallAllowed(int group, int item);
