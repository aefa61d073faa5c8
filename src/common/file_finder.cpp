/*
 * Keeps the found name in a member string, so each call replaces the text it returned before.
 */
#include "common/file_finder.h"

#include "platform/text.h"

const char* CFileFinder::GetFoundName(bool upperCase) {
  foundName_ = upperCase ? text::ToUpper(GetFileName()) : GetFileName();
  return foundName_.c_str();
}

void CFileFinder::GetLastWriteTime(std::uint32_t& low, std::uint32_t& high) const {
  low = static_cast<std::uint32_t>(FileFind::GetLastWriteTime());
  high = 0;
}
