#pragma once

#include <climits>
#include <cstdint>
#include <span>
#include <string>

#include "common/memory_file.h"
#include "common/retry_stdio_file.h"

// Read-modify-write of a file that other programs share. The file is locked
// against other writers for the life of the object (a held lock is waited
// out like a sharing violation); the edits go to a memory copy that Commit
// writes whole through a temporary file and a rename, so that a reader never
// sees half a record and needs no lock of its own.
class SharedFileEdit {
 public:
  SharedFileEdit() = default;
  ~SharedFileEdit() { Close(); }
  SharedFileEdit(const SharedFileEdit&) = delete;
  SharedFileEdit& operator=(const SharedFileEdit&) = delete;

  // Opens path and reads it whole. A missing file is created with the initial
  // bytes when create is set (never over a file that a racing writer made).
  // A file longer than maxLength, or too long for memory, is not opened.
  bool Open(const std::string& path, bool create, std::span<const std::uint8_t> initial = {},
            std::int64_t maxLength = INT64_MAX);
  bool IsOpen() const { return open_; }
  // The last Open failed because there was no file.
  bool missing() const { return missing_; }
  MemoryFile& file() { return memory_; }
  const std::string& path() const { return path_; }
  // Writes the copy out and closes; false when it could not be written (the
  // file then stays as it was).
  bool Commit();
  // Drops the edits and closes.
  void Close();

 private:
  bool Lock(const std::string& path, std::int64_t maxLength);
  CRetryStdioFile lock_;
  MemoryFile memory_;
  std::string path_;
  bool open_ = false;
  bool missing_ = false;
};
