/*
 * Holds one block of 12,000 rights bytes, filled by Load from a host buffer. A process-wide
 * pointer names the table of the call in progress, which IsCallAllowed consults.
 */
#include "common/permission_table.h"

#include <algorithm>
#include <cstring>

void CPermissionTable::Load(const std::uint8_t* source, int group, int length) {
  block_ = std::make_unique<std::uint8_t[]>(kSize);  // zeroed
  if (!source) {
    std::memset(block_.get(), 1, kSize);
    return;
  }
  // An out-of-range group leaves the fresh block all zeros, so every right then reads as denied.
  if (group < 0 || group >= kGroups) return;
  const std::int32_t start = group * kItems;
  const std::int32_t room = kSize - start;
  // The copy starts at the group's first item and may run on into later groups. Group 2 with
  // length -1 copies 10,000 bytes from offset 2000 to the end.
  const std::int32_t n = length < 0 ? room : std::min(length, room);
  std::memcpy(block_.get() + start, source, static_cast<std::size_t>(n));
}

int CPermissionTable::IsAllowed(int group, int item) const {
  if (!block_ || group < 0 || group >= kGroups || item < 0 || item >= kItems) return 1;
  return block_[static_cast<std::size_t>(group * kItems + item)];
}

const std::uint8_t* CPermissionTable::GetTable(std::int32_t* size) const {
  if (size) *size = block_ ? kSize : 0;
  return block_.get();
}

namespace {
const CPermissionTable* g_callPermissions = nullptr;
}  // namespace

const CPermissionTable* GetCallPermissions() {
  return g_callPermissions;
}
void SetCallPermissions(const CPermissionTable* table) {
  g_callPermissions = table;
}
int IsCallAllowed(int group, int item) {
  return g_callPermissions ? g_callPermissions->IsAllowed(group, item) : 1;
}
