#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"

// The folder listing the library uses, with the found name handed out as a
// text the finder owns.
class CFileFinder : public platform::files::FileFind {
 public:
  // The current file's name without its folder, upper-cased when asked;
  // valid until the next call or the finder's end.
  const char* GetFoundName(bool upperCase);
  // Seconds since 1970 of the last write: the low 32 bits, and 0 as the high word.
  void GetLastWriteTime(std::uint32_t& low, std::uint32_t& high) const;

 private:
  std::string foundName_;
};
