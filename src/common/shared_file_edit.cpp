/*
 * Gives one holder at a time an exclusive, retried lock on a shared file and a whole in-memory
 * copy of it. Open locks and loads, creating the file first when allowed. Commit writes the copy
 * back while the lock is still held, then closes.
 */
#include "common/shared_file_edit.h"

#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"

namespace files = platform::files;

namespace {

// Writes a complete file that does not exist yet, never over one that a
// racing writer made in the meantime.
bool WriteNewFile(const std::string& path, std::span<const std::uint8_t> data) {
  static unsigned counter = 0;
  // The tick and a per-process counter keep temporary names apart, and a failed rename deletes the
  // temporary file so none is left behind.
  const std::string temp = text::Format("%s.%lld-%u.new", path.c_str(),
                                        static_cast<long long>(platform::clock::TickMs()), ++counter);
  if (!files::WriteFileAtomic(temp, data.data(), data.size())) return false;
  const bool ok = files::RenameFile(temp, path, false);
  if (!ok) files::DeleteFile(temp);
  return ok;
}

}  // namespace

bool SharedFileEdit::Lock(const std::string& path, std::int64_t maxLength) {
  missing_ = false;
  if (!lock_.OpenWithRetry(path, files::File::kReadWrite | files::File::kShareExclusive)) {
    missing_ = lock_.lastCause() == CRetryStdioFile::kCauseNotFound;
    return false;
  }
  if (!memory_.Load(lock_, maxLength)) {
    lock_.Close();
    return false;
  }
  return true;
}

bool SharedFileEdit::Open(const std::string& path, bool create, std::span<const std::uint8_t> initial,
                          std::int64_t maxLength) {
  Close();
  if (!Lock(path, maxLength)) {
    if (!missing_ || !create) return false;
    // If the create failed because another writer made the file first, the file now exists and is
    // locked like any other.
    if (!WriteNewFile(path, initial) && !files::Exists(path)) return false;
    if (!Lock(path, maxLength)) return false;
  }
  path_ = path;
  open_ = true;
  return true;
}

bool SharedFileEdit::Commit() {
  if (!open_) return false;
  const auto data = memory_.bytes();
  const bool ok = files::WriteFileAtomic(path_, data.data(), data.size());
  Close();
  return ok;
}

void SharedFileEdit::Close() {
  lock_.Close();
  memory_ = MemoryFile();
  open_ = false;
}
