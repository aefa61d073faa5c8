/*
 * TempFolder makes a unique folder with mkdtemp and removes its whole tree when destroyed;
 * ScopedCurrentFolder makes a folder current and restores the one it replaced.
 */
#include "support/temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "platform/files.h"

TempFolder::TempFolder() {
  // mkdtemp rewrites the trailing XXXXXX in place, so pattern becomes the path of the folder it
  // made.
  std::string pattern = (std::filesystem::temp_directory_path() / "brelvinor-test-XXXXXX").string();
  // Never fall back to a shared folder: the destructor removes the whole tree.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  platform::files::RemoveTree(path_);
}

ScopedCurrentFolder::ScopedCurrentFolder(const std::string& folder)
    : previous_(platform::files::CurrentFolder()) {
  platform::files::SetCurrentFolder(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
  platform::files::SetCurrentFolder(previous_);
}
