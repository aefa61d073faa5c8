#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

// Every file the library opens goes through this class: the data folder is
// shared with the host, its sibling modules and the communications server,
// so an open that fails for a reason that may pass is tried again for a while
// before we give up and leave a line in "FileErrors.txt".
class CRetryStdioFile : public platform::files::StdioFile {
 public:
  // Open flags are those of platform::files::File plus this text-mode bit;
  // without it the file is binary. kShareExclusive and kShareDenyWrite take
  // an advisory lock, and a lock held elsewhere counts as a sharing violation.
  static constexpr unsigned kText = 0x1000u;

  // Failure causes, numbered as the error log records them.
  enum Cause : int {
    kCauseNone = 0,
    kCauseGeneric = 1,
    kCauseNotFound = 2,
    kCauseBadPath = 3,
    kCauseTooManyOpen = 4,
    kCauseAccessDenied = 5,
    kCauseInvalidFile = 6,
    kCauseRemoveCurrentFolder = 7,
    kCauseFolderFull = 8,
    kCauseBadSeek = 9,
    kCauseHardIo = 10,
    kCauseSharing = 11,
    kCauseLock = 12,
    kCauseDiskFull = 13,
    kCauseEndOfFile = 14,
  };

  static constexpr int kAttempts = 60;
  static constexpr int kWaitMs = 500;

  CRetryStdioFile() = default;
  ~CRetryStdioFile();
  CRetryStdioFile(const CRetryStdioFile&) = delete;
  CRetryStdioFile& operator=(const CRetryStdioFile&) = delete;

  // Nonzero when open.
  int Open(const std::string& path, unsigned flags) { return OpenWithRetry(path, flags); }
  int OpenWithRetry(const std::string& path, unsigned flags);
  // Harmless on a closed file.
  void Close();
  // A text ending in CR LF is written with a single LF in its place, so a
  // text-mode file stores exactly one CR LF.
  void WriteLine(std::string_view text);

  // What the last OpenWithRetry met (for callers that tell a missing file
  // from a held one).
  int lastCause() const { return lastCause_; }
  int lastTries() const { return lastTries_; }

  // The cause for a failed open of path; exposed for tests.
  static int CauseOf(platform::files::OpenError error, int errnoValue, const std::string& path);

 private:
  int lastCause_ = kCauseNone;
  int lastTries_ = 0;
};

// Appends the failure line for path to "FileErrors.txt" in the current folder.
void LogFileError(const std::string& path, int tries, int cause);
