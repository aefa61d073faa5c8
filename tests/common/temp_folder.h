#pragma once

#include <cstdlib>
#include <string>

#include "platform/files.h"

// A fresh folder for one test, made the current folder while the test runs
// (the library writes "FileErrors.txt" and other relative files there).
class TempFolder {
 public:
  TempFolder() : previous_(platform::files::CurrentFolder()) {
    char pattern[] = "/tmp/brelvinor-common-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    path_ = made ? made : "/tmp";
    platform::files::SetCurrentFolder(path_);
  }
  ~TempFolder() {
    platform::files::SetCurrentFolder(previous_);
    platform::files::RemoveTree(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string Path(const std::string& name) const { return platform::files::JoinPath(path_, name); }

 private:
  std::string previous_;
  std::string path_;
};
