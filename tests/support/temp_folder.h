#pragma once

#include <string>

// A fresh folder under the temporary folder for one test, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  std::string operator/(const std::string& name) const { return Path(name); }

 private:
  std::string path_;
};

// Makes a folder current for the life of the object.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::string& folder);
  ~ScopedCurrentFolder();
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::string previous_;
};

// A fresh folder made the current folder while the test runs (the library
// writes "FileErrors.txt" and other relative files there).
class CurrentTempFolder : public TempFolder {
 public:
  CurrentTempFolder() : current_(path()) {}

 private:
  ScopedCurrentFolder current_;
};
