#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform::files {

// Several whole files, each as WriteFileAtomic writes one, flushed to disk
// together before the first is renamed: one wait for the disk, not one a
// file. They are renamed in order; false at the first that fails, the ones
// before it being in place and none after it. Defined in files.cpp beside
// WriteFileAtomic, which writes its one file through it.
struct WholeFile {
  std::string path;
  std::span<const std::uint8_t> data;
};
bool WriteFilesAtomic(std::span<const WholeFile> files, unsigned permissions = 0644);

}  // namespace platform::files
