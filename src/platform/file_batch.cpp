#include "platform/file_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace platform::files {

namespace {

// Apart from the names WriteFileAtomic gives its temporary files.
std::string TempNameBeside(const std::string& path) {
  static unsigned counter = 0;
  return text::Format("%s.tmpb%d_%u", path.c_str(), static_cast<int>(getpid()), ++counter);
}

}  // namespace

bool WriteFilesAtomic(std::span<const WholeFile> wanted, unsigned permissions) {
  if (wanted.empty()) return true;
  struct Temp {
    std::string path;
    File file;
  };
  std::vector<Temp> temps(wanted.size());
  auto discard = [&](std::size_t from) {
    for (std::size_t i = from; i < temps.size(); ++i) {
      temps[i].file.Close();
      if (!temps[i].path.empty()) ::unlink(temps[i].path.c_str());
    }
  };
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    unsigned mode = permissions;
    struct stat st {};
    if (::stat(wanted[i].path.c_str(), &st) == 0) mode = st.st_mode & 07777;
    Temp& t = temps[i];
    t.path = TempNameBeside(wanted[i].path);
    if (t.file.Open(t.path, File::kWrite | File::kCreate, mode) != OpenError::None) {
      t.path.clear();
      discard(0);
      return false;
    }
    ::fchmod(t.file.Descriptor(), mode);
    if (!t.file.Write(wanted[i].data.data(), wanted[i].data.size())) {
      discard(0);
      return false;
    }
    // The disk starts on it while the next one is written.
    ::sync_file_range(t.file.Descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  // One flush of the file system for all of them: the data, blocks and
  // names of each, as fsync would give them file by file, with one wait for
  // the disk. A lone file takes its own fsync.
  bool flushed = true;
  if (temps.size() == 1) {
    flushed = temps[0].file.Flush();
  } else {
    std::vector<dev_t> devices;
    for (Temp& t : temps) {
      struct stat st {};
      if (::fstat(t.file.Descriptor(), &st) != 0) {
        flushed = false;
      } else if (std::find(devices.begin(), devices.end(), st.st_dev) == devices.end()) {
        devices.push_back(st.st_dev);
        flushed = ::syncfs(t.file.Descriptor()) == 0 && flushed;
      }
    }
  }
  if (!flushed) {
    discard(0);
    return false;
  }
  for (std::size_t i = 0; i < temps.size(); ++i) {
    temps[i].file.Close();
    if (::rename(temps[i].path.c_str(), wanted[i].path.c_str()) != 0) {
      discard(i);
      return false;
    }
  }
  return true;
}

}  // namespace platform::files
