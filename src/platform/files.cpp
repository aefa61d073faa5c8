/*
 * POSIX implementations of the file layer. It covers path helpers, a prefix map from drive letters
 * or \\server\share names to folders, a File over a descriptor with optional flock share locks,
 * and a buffered StdioFile on top of it with CR LF handling. It also provides whole-file reads,
 * atomic replacement through a temporary beside the target, a FileLock, wildcard search and folder
 * operations. File and StdioFile opens go through File::Open, which first consults the test hooks
 * in the anonymous namespace. WriteFilesAtomic, ReplacingFile and CopyFile make their temporaries
 * with MakeTempBeside, put them in place by rename or link, and then flush the folder. The testing
 * namespace sets those hooks, and Reset clears them between tests.
 */
#include "platform/files.h"
#include "platform/file_batch.h"
#include "platform/files_bounded.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

#include "platform/text.h"

namespace platform::files {

namespace {

// The number of File::Open calls still to fail with gFailCause, without touching the disk.
int gFailOpens = 0;
OpenError gFailCause = OpenError::Other;
// The number of writes still to fail while gPassWrites is -1.
int gFailWrites = 0;
int gPassWrites = -1;          // writes to pass before every later one fails; -1: off
std::string gFailRenamesFrom;  // NOLINT: test hook
std::string gUnwritableFolder;  // NOLINT: test hook, resolved
int gUnwritableErrno = 0;
// When set, receives each folder that FlushFolderOf opened and flushed.
std::vector<std::string>* gFlushedFolders = nullptr;
// Shared by every temporary name, so two temporaries made in one process differ even for the same
// target.
unsigned gTempCounter = 0;

// Keys are upper case with backslashes, the form in which NativePath looks them up.
std::map<std::string, std::string>& PrefixMap() {
  static std::map<std::string, std::string> map;
  return map;
}

// Sorts errno values into the few OpenError kinds that callers act on; anything unlisted is Other.
OpenError FromErrno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
      return OpenError::Missing;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return OpenError::Denied;
    case EWOULDBLOCK:
    case EBUSY:
    case ETXTBSY:
      return OpenError::Sharing;
    default:
      return OpenError::Other;
  }
}

// A missing file in an existing folder is "missing"; a missing folder on the
// way is a bad path, which the retrying open treats differently.
OpenError OpenFailure(const std::string& path, int e) {
  // Opening /a/b/c.txt with no /a/b gives BadPath, while a missing c.txt in an existing /a/b gives
  // Missing.
  if (e == ENOTDIR) return OpenError::BadPath;
  if (e == ENOENT) {
    const std::size_t slash = path.find_last_of('/');
    // A bare name, or a name directly under /, has no folder to check and counts as missing.
    if (slash != std::string::npos && slash > 0) {
      struct stat st {};
      if (::stat(path.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return OpenError::BadPath;
    }
    return OpenError::Missing;
  }
  return FromErrno(e);
}

std::string TempName(const std::string& path, unsigned number) {
  // The pid keeps the temporaries of two processes apart, and number keeps those of one process
  // apart.
  return text::Format("%s.tmp%d_%u", path.c_str(), static_cast<int>(getpid()), number);
}

std::uint32_t RandomWord() {
  std::uint32_t w = 0;
  // GRND_NONBLOCK avoids waiting for the entropy pool. If the call fails or comes up short, the
  // time and pid give the word instead, and it only has to differ from names already tried.
  if (::getrandom(&w, sizeof w, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof w)) return w;
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(now.tv_nsec) ^ (static_cast<std::uint32_t>(getpid()) << 16);
}

// Makes a temporary beside path through create(name), which opens name as a
// new file and gives 0 or the system's error. The name is never one that
// is taken: a file or a link planted there makes the open fail, and a name
// with a random part is tried instead. Empty when none could be made.
template <class Create>
std::string MakeTempBeside(const std::string& path, Create&& create) {
  // Each temporary gets one counter value; later attempts add a random part to the same base name.
  const unsigned number = ++gTempCounter;
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::string name = TempName(path, number);
    if (attempt > 0) name += text::Format("_%08x", RandomWord());
    const int e = create(name);
    if (e == 0) return name;
    // Only a taken name is worth another try; any other error ends the search at once.
    if (e != EEXIST) break;
  }
  return {};
}

// After a rename the name lives in the folder; flushing the folder makes it
// survive a power loss. A file system that cannot flush a folder keeps the
// rename all the same.
void FlushFolderOf(const std::string& path) {
  // A bare file name lives in the current folder, hence ".".
  std::string folder = FolderOf(path);
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is not flushed; the rename has already happened.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
  if (gFlushedFolders) gFlushedFolders->push_back(folder);
}

// Whether the test hook makes opens that write in path's folder fail.
bool InUnwritableFolder(const std::string& path) {
  // gUnwritableFolder is stored resolved, so the folder here is resolved too before the
  // comparison.
  if (gUnwritableFolder.empty()) return false;
  const std::string folder = FolderOf(path);
  char resolved[PATH_MAX];
  if (!::realpath(folder.empty() ? "." : folder.c_str(), resolved)) return false;
  const std::string_view r(resolved);
  // Matches the folder itself or anything below it; the '/' check keeps /data from matching
  // /data2.
  return r == gUnwritableFolder ||
         (r.size() > gUnwritableFolder.size() && r.substr(0, gUnwritableFolder.size()) == gUnwritableFolder &&
          r[gUnwritableFolder.size()] == '/');
}

// An existing file keeps its mode.
unsigned KeptMode(const std::string& path, unsigned permissions) {
  struct stat st {};
  // Only the permission bits (07777) are kept, not the file type.
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : permissions;
}

}  // namespace

const char* OpenErrorName(OpenError e) {
  switch (e) {
    case OpenError::None: return "none";
    case OpenError::Missing: return "missing";
    case OpenError::Denied: return "denied";
    case OpenError::Sharing: return "sharing";
    case OpenError::Other: return "other";
    case OpenError::BadPath: return "bad path";
  }
  return "other";
}

void MapPrefix(std::string_view prefix, std::string_view folder) {
  // Stored as "C:" or "\\SERVER\SHARE" in upper case, so lookups ignore case and slash direction.
  PrefixMap()[text::ToUpper(text::ReplaceAll(prefix, "/", "\\"))] = std::string(folder);
}

void ClearPrefixMap() { PrefixMap().clear(); }

bool NativePath(std::string_view outside, std::string& out) {
  std::string p(outside);
  std::string rest;
  bool prefixed = false;
  std::string prefix;
  if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
    prefixed = true;
    prefix = text::ToUpper(p.substr(0, 2));
    // For a drive letter, "c:\x\y.txt" looks up "C:" and keeps "\x\y.txt" as the rest. Paths
    // starting with \\. take neither branch.
    rest = p.substr(2);
  } else if (p.size() > 2 && p[0] == '\\' && p[1] == '\\' && p[2] != '.') {
    // \\server\share
    const std::size_t server = p.find('\\', 2);
    // Without a share part the whole string is the prefix and nothing is left over.
    const std::size_t share = server == std::string::npos ? std::string::npos : p.find('\\', server + 1);
    prefixed = true;
    prefix = text::ToUpper(p.substr(0, share));
    rest = share == std::string::npos ? std::string() : p.substr(share);
  }
  if (prefixed) {
    auto it = PrefixMap().find(prefix);
    if (it == PrefixMap().end()) {
      // An unmapped prefix still has its backslashes turned into slashes, and false tells the
      // caller it was not mapped.
      out = text::ReplaceAll(p, "\\", "/");
      return false;
    }
    // With "C:" mapped to /mnt/c, "c:\x\y" becomes /mnt/c\x\y and then /mnt/c/x/y.
    p = it->second + rest;
  }
  out = text::ReplaceAll(p, "\\", "/");
  return true;
}

std::string NativePath(std::string_view outside) {
  std::string out;
  // The mapped flag is dropped, and the converted path is returned either way.
  NativePath(outside, out);
  return out;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string out(folder);
  // A slash is added only when folder lacks one, so "a" and "a/" both join with "b" to "a/b".
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string FileNameOf(std::string_view path) {
  const std::size_t pos = path.find_last_of('/');
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string FolderOf(std::string_view path) {
  const std::size_t pos = path.find_last_of('/');
  if (pos == std::string_view::npos) return {};
  // A file directly under the root keeps "/" as its folder; a bare name has none.
  if (pos == 0) return "/";
  return std::string(path.substr(0, pos));
}

std::string TitleOf(std::string_view path) {
  std::string name = FileNameOf(path);
  const std::size_t dot = name.find_last_of('.');
  // A leading dot is not an extension, so ".profile" keeps its name while "a.b.c" becomes "a.b".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// --- File ---------------------------------------------------------------------

File::~File() { Close(); }

// The moved-from File gives up its descriptor, so only one destructor closes it.
File::File(File&& other) noexcept
    : fd_(other.fd_),
      lastErrno_(other.lastErrno_),
      openFlags_(other.openFlags_),
      path_(std::move(other.path_)) {
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // The current descriptor is closed first, which releases any lock it held.
    Close();
    fd_ = other.fd_;
    lastErrno_ = other.lastErrno_;
    openFlags_ = other.openFlags_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

OpenError File::Open(const std::string& path, unsigned mode, unsigned permissions) {
  // Reopening drops the old descriptor and its lock before anything else.
  Close();
  path_ = path;
  // An injected failure maps its cause to an errno, so LastErrno agrees with the kind returned.
  if (gFailOpens > 0) {
    --gFailOpens;
    lastErrno_ = gFailCause == OpenError::Missing ? ENOENT
                 : gFailCause == OpenError::Denied ? EACCES
                 : gFailCause == OpenError::Sharing ? EWOULDBLOCK
                 : gFailCause == OpenError::BadPath ? ENOTDIR
                                                    : EIO;
    return gFailCause;
  }
  // The unwritable-folder hook applies only to opens that may write.
  if ((mode & (kWrite | kCreate | kAppend)) != 0 && InUnwritableFolder(path)) {
    lastErrno_ = gUnwritableErrno;
    return OpenFailure(path, lastErrno_);
  }
  int flags = O_CLOEXEC;
  const unsigned rw = mode & kReadWrite;
  // Any combination of the read and write bits other than write alone or both opens read-only.
  flags |= rw == kReadWrite ? O_RDWR : (rw == kWrite ? O_WRONLY : O_RDONLY);
  if (mode & kCreate) {
    flags |= O_CREAT;
    // kNew refuses an existing file and a symbolic link at the name, which is what lets
    // MakeTempBeside rely on a name it created.
    if (mode & kNew) {
      flags |= O_EXCL | O_NOFOLLOW;
    } else if (!(mode & kNoTruncate)) {
      // Without kNoTruncate, kCreate empties an existing file.
      flags |= O_TRUNC;
    }
  }
  if (mode & kAppend) flags |= O_APPEND;
  // Truncating before the share check would destroy a file another holder
  // has locked, so truncate only once the lock is ours.
  const bool truncate = (flags & O_TRUNC) != 0;
  const bool share = (mode & (kShareExclusive | kShareDenyWrite)) != 0;
  if (truncate && share) flags &= ~O_TRUNC;
  int fd = -1;
  // Retries when the path was replaced by rename between the open and the lock; each pass opens
  // whatever file the path names at that moment.
  for (int attempt = 0;; ++attempt) {
    fd = ::open(path.c_str(), flags, permissions);
    if (fd < 0) {
      lastErrno_ = errno;
      return OpenFailure(path, lastErrno_);
    }
    // Only a read-only open succeeds on a folder; any other is refused by the
    // system with EISDIR already.
    struct stat st {};
    // Runs for read-only opens, which the system allows on folders, and for shared opens, which
    // need st below to compare inodes.
    if ((rw == kRead || share) && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      lastErrno_ = EISDIR;
      return OpenError::Denied;
    }
    if (!share) break;
    const int op = (mode & kShareExclusive) ? LOCK_EX : LOCK_SH;
    // LOCK_NB makes a lock held elsewhere fail at once as Sharing instead of waiting.
    if (::flock(fd, op | LOCK_NB) != 0) {
      lastErrno_ = errno;
      ::close(fd);
      return lastErrno_ == EWOULDBLOCK ? OpenError::Sharing : FromErrno(lastErrno_);
    }
    // A writer that replaces the file by rename leaves our lock on the old
    // copy; only a lock on the file the path names now counts.
    struct stat byPath {};
    if (::stat(path.c_str(), &byPath) == 0 && byPath.st_ino == st.st_ino && byPath.st_dev == st.st_dev) break;
    ::close(fd);
    // After 100 replacements in a row the open gives up with Sharing.
    if (attempt >= 100) {
      lastErrno_ = EWOULDBLOCK;
      return OpenError::Sharing;
    }
  }
  if (share) {
    // The truncation held back above happens now that the lock is held.
    if (truncate && ::ftruncate(fd, 0) != 0) {
      lastErrno_ = errno;
      ::close(fd);
      return FromErrno(lastErrno_);
    }
  }
  fd_ = fd;
  lastErrno_ = 0;
  // The flags are kept for the reopen in File::Lock, without create or truncate, so that a reopen
  // never makes or empties a file.
  openFlags_ = flags & ~(O_CREAT | O_TRUNC);
  return OpenError::None;
}

namespace {
void StampOf(const struct stat& st, FileStamp& out) {
  out.device = static_cast<std::uint64_t>(st.st_dev);
  out.inode = static_cast<std::uint64_t>(st.st_ino);
  out.size = st.st_size;
  // Times are kept in nanoseconds, so a change within the same second still changes the stamp.
  out.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  out.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}
}  // namespace

OpenError File::Lock(bool exclusive, FileStamp* stamp) {
  // Tries at most 100 times; a closed File returns Other at once.
  for (int attempt = 0; attempt < 100 && fd_ >= 0; ++attempt) {
    int r;
    do {
      // A blocking lock, taken again when a signal interrupts the wait.
      r = ::flock(fd_, exclusive ? LOCK_EX : LOCK_SH);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
      lastErrno_ = errno;
      return FromErrno(lastErrno_);
    }
    struct stat byFd {};
    struct stat byPath {};
    // The lock counts only if fd_ still names the file at path_, and the stamp is then taken from
    // the locked descriptor.
    if (::fstat(fd_, &byFd) == 0 && ::stat(path_.c_str(), &byPath) == 0 && byFd.st_ino == byPath.st_ino &&
        byFd.st_dev == byPath.st_dev) {
      if (stamp) StampOf(byFd, *stamp);
      return OpenError::None;
    }
    // The path now names another file, so that file is opened with the saved flags, swapped in and
    // locked again. The old descriptor is closed only after the new open succeeds.
    const int fd = ::open(path_.c_str(), openFlags_);
    if (fd < 0) {
      lastErrno_ = errno;
      return OpenFailure(path_, lastErrno_);
    }
    ::close(fd_);
    fd_ = fd;
  }
  return OpenError::Other;
}

void File::Close() {
  if (fd_ >= 0) {
    ::close(fd_);  // also releases the share lock
    fd_ = -1;
  }
}

namespace {

// Runs one transfer call (read, write and their positioned forms) until
// count bytes have moved, the file ends or a failure other than an
// interruption stops it; the bytes moved.
template <class Transfer>
std::size_t Repeat(std::size_t count, int& lastErrno, Transfer transfer) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = transfer(done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) lastErrno = errno;
    // A zero return (end of file, or a write that took nothing) ends the loop without recording an
    // error.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// A write failure a test asked for.
bool InjectedWriteFailure(int& lastErrno) {
  // While passes remain, writes succeed and count down. At zero every later write fails, because
  // the count never drops below zero; -1 selects the gFailWrites countdown instead.
  if (gPassWrites > 0) {
    --gPassWrites;
    return false;
  }
  if (gPassWrites < 0) {
    if (gFailWrites <= 0) return false;
    --gFailWrites;
  }
  lastErrno = EIO;
  return true;
}

}  // namespace

std::size_t File::Read(void* buffer, std::size_t count) {
  auto* p = static_cast<char*>(buffer);
  // A closed File reads nothing, and a short count means end of file or an error recorded in
  // LastErrno.
  return fd_ < 0 ? 0 : Repeat(count, lastErrno_, [&](std::size_t done) {
    return ::read(fd_, p + done, count - done);
  });
}

bool File::Write(const void* data, std::size_t count) {
  // The injected failure happens before any bytes move, so the file is left unchanged.
  if (fd_ < 0 || InjectedWriteFailure(lastErrno_)) return false;
  const auto* p = static_cast<const char*>(data);
  return Repeat(count, lastErrno_, [&](std::size_t done) { return ::write(fd_, p + done, count - done); }) ==
         count;
}

std::size_t File::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
  if (fd_ < 0 || offset < 0) return 0;
  auto* p = static_cast<char*>(buffer);
  return Repeat(count, lastErrno_, [&](std::size_t done) {
    // pread leaves the descriptor's position alone, and each retry reads at offset plus what has
    // already arrived.
    return ::pread(fd_, p + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
  });
}

bool File::WriteAt(std::int64_t offset, const void* data, std::size_t count) {
  if (fd_ < 0 || offset < 0 || InjectedWriteFailure(lastErrno_)) return false;
  const auto* p = static_cast<const char*>(data);
  return Repeat(count, lastErrno_, [&](std::size_t done) {
           return ::pwrite(fd_, p + done, count - done,
                           static_cast<off_t>(offset) + static_cast<off_t>(done));
         }) == count;
}

bool File::Stamp(FileStamp& out) const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
  StampOf(st, out);
  return true;
}

bool StampSettled(const FileStamp& stamp) {
  // A stamp is trusted only once its latest time is more than two seconds old, so a later change
  // on a file system with coarse times cannot carry the same stamp.
  constexpr std::int64_t kCoarsestTickNs = 2'000'000'000;
  timespec now{};
  // A clock failure counts as not settled.
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  const std::int64_t latest = std::max(stamp.modifiedNs, stamp.changedNs);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec - latest > kCoarsestTickNs;
}

std::int64_t File::Seek(std::int64_t offset, Origin origin) {
  if (fd_ < 0) return -1;
  const int whence = origin == Origin::Begin ? SEEK_SET : origin == Origin::Current ? SEEK_CUR : SEEK_END;
  const off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (r < 0) lastErrno_ = errno;
  return r;
}

std::int64_t File::Position() const {
  return fd_ < 0 ? -1 : static_cast<std::int64_t>(::lseek(fd_, 0, SEEK_CUR));
}

std::int64_t File::Length() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

bool File::SetLength(std::int64_t length) {
  // Grows or cuts the file; a negative length fails before the call.
  return fd_ >= 0 && length >= 0 && ::ftruncate(fd_, static_cast<off_t>(length)) == 0;
}

bool File::Flush() { return fd_ >= 0 && ::fsync(fd_) == 0; }

// --- StdioFile --------------------------------------------------------------------

OpenError StdioFile::Open(const std::string& path, unsigned mode, bool textMode, unsigned permissions) {
  // A fresh open drops anything read ahead from the previous file.
  text_ = textMode;
  buf_.clear();
  bufPos_ = 0;
  return file_.Open(path, mode, permissions);
}

void StdioFile::Close() {
  file_.Close();
  buf_.clear();
  bufPos_ = 0;
}

bool StdioFile::Fill() {
  // Reads another block of up to 4096 bytes only when the buffer is used up; false at end of file
  // or on a read error.
  if (bufPos_ < buf_.size()) return true;
  buf_.resize(4096);
  const std::size_t n = file_.Read(buf_.data(), buf_.size());
  buf_.resize(n);
  bufPos_ = 0;
  return n > 0;
}

bool StdioFile::ReadString(std::string& line) {
  line.clear();
  bool any = false;
  while (Fill()) {
    any = true;
    const char c = buf_[bufPos_++];
    if (c == '\n') {
      // In text mode a CR before the LF is dropped, so "ab\r\n" reads as "ab".
      if (text_ && !line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    line += c;
  }
  // The last line may lack its LF. The result is true whenever at least one byte was read, so
  // after a trailing LF the next call gives false.
  if (text_ && !line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

bool StdioFile::WriteRaw(const void* data, std::size_t count) {
  // The descriptor stands past what we read ahead; a write goes where the
  // reader stopped.
  if (bufPos_ < buf_.size()) file_.Seek(-static_cast<std::int64_t>(buf_.size() - bufPos_), File::Origin::Current);
  buf_.clear();
  bufPos_ = 0;
  return file_.Write(data, count);
}

bool StdioFile::WriteString(std::string_view s) {
  if (!text_) return WriteRaw(s.data(), s.size());
  std::string out;
  out.reserve(s.size() + 16);
  for (char c : s) {
    // In text mode each LF is written as CR LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return WriteRaw(out.data(), out.size());
}

std::size_t StdioFile::Read(void* buffer, std::size_t count) {
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  // Binary reads empty the read-ahead first and then read the rest straight from the file.
  if (!text_) {
    while (done < count && bufPos_ < buf_.size()) p[done++] = buf_[bufPos_++];
    if (done < count) done += file_.Read(p + done, count - done);
    return done;
  }
  while (done < count && Fill()) {
    const char c = buf_[bufPos_++];
    // The look-ahead may refill the buffer; a lone CR, including one at end of file, is kept.
    if (c == '\r' && Fill() && buf_[bufPos_] == '\n') continue;  // CR LF reads as LF
    p[done++] = c;
  }
  return done;
}

bool StdioFile::Write(const void* data, std::size_t count) {
  return WriteString(std::string_view(static_cast<const char*>(data), count));
}

std::int64_t StdioFile::Seek(std::int64_t offset, File::Origin origin) {
  // A relative seek counts from where the reader stands, which is behind the descriptor by the
  // unread bytes.
  if (origin == File::Origin::Current) offset -= static_cast<std::int64_t>(buf_.size() - bufPos_);
  buf_.clear();
  bufPos_ = 0;
  return file_.Seek(offset, origin);
}

std::int64_t StdioFile::Position() const {
  const std::int64_t p = file_.Position();
  // The unread read-ahead is subtracted, so the position is where the next read would start.
  return p < 0 ? p : p - static_cast<std::int64_t>(buf_.size() - bufPos_);
}

// --- whole files and locks ----------------------------------------------------------

namespace {
// Allocates only once the length is known to be within limit.
template <class Bytes>
bool ReadWhole(const std::string& path, Bytes& out, std::size_t limit) {
  File f;
  if (f.Open(path, File::kRead) != OpenError::None) return false;
  const std::int64_t len = f.Length();
  // A file over limit is refused before anything is allocated.
  if (len < 0 || static_cast<std::uint64_t>(len) > limit) return false;
  Bytes data;
  data.resize(static_cast<std::size_t>(len));
  // If the file shrank after its length was taken, the data is cut to what was actually read.
  data.resize(f.Read(data.data(), data.size()));
  out = std::move(data);
  return true;
}
}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t limit) {
  return ReadWhole(path, out, limit);
}

bool ReadWholeFile(const std::string& path, std::string& out, std::size_t limit) {
  return ReadWhole(path, out, limit);
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
  // No limit applies.
  return ReadWhole(path, out, SIZE_MAX);
}

bool ReadWholeFile(const std::string& path, std::string& out) { return ReadWhole(path, out, SIZE_MAX); }

bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size, unsigned permissions) {
  // A single file goes through the batch path, which flushes it with its own fsync.
  const WholeFile file{path, {static_cast<const std::uint8_t*>(data), size}};
  return WriteFilesAtomic({&file, 1}, permissions);
}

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
    // An existing target's mode is carried over to its replacement.
    const unsigned mode = KeptMode(wanted[i].path, permissions);
    Temp& t = temps[i];
    t.path = MakeTempBeside(wanted[i].path, [&](const std::string& name) {
      // kNew makes the open fail on a taken name, which MakeTempBeside answers with another try.
      return t.file.Open(name, File::kWrite | File::kCreate | File::kNew, mode) == OpenError::None
                 ? 0
                 : t.file.LastErrno();
    });
    if (t.path.empty()) {
      discard(0);
      return false;
    }
    ::fchmod(t.file.Descriptor(), mode);
    // A failed write removes every temporary made so far, this one included.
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
      // A file whose device cannot be read marks the batch failed, but the loop still flushes the
      // others.
      if (::fstat(t.file.Descriptor(), &st) != 0) {
        flushed = false;
      } else if (std::find(devices.begin(), devices.end(), st.st_dev) == devices.end()) {
        devices.push_back(st.st_dev);
        // syncfs runs once per device, and a failure on any device marks the whole batch failed.
        flushed = ::syncfs(t.file.Descriptor()) == 0 && flushed;
      }
    }
  }
  // Nothing is renamed unless all the data reached the disk, so this failure leaves every target
  // as it was.
  if (!flushed) {
    discard(0);
    return false;
  }
  std::size_t renamed = 0;
  for (; renamed < temps.size(); ++renamed) {
    temps[renamed].file.Close();
    // Renaming stops at the first failure, and the files before it stay in place.
    if (::rename(temps[renamed].path.c_str(), wanted[renamed].path.c_str()) != 0) break;
  }
  // Each folder once, for the files that are in place.
  std::vector<std::string> folders;
  for (std::size_t i = 0; i < renamed; ++i) {
    const std::string folder = FolderOf(wanted[i].path);
    // Several files in one folder need only one flush of that folder.
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
    folders.push_back(folder);
    FlushFolderOf(wanted[i].path);
  }
  if (renamed == temps.size()) return true;
  // Temporaries from the failed one onward are removed; targets already renamed are not undone.
  discard(renamed);
  return false;
}

ReplacingFile::~ReplacingFile() { Discard(); }

OpenError ReplacingFile::Open(const std::string& path, bool textMode, unsigned permissions) {
  Discard();
  // An existing target's mode takes precedence over permissions.
  permissions = KeptMode(path, permissions);
  path_ = path;
  failed_ = false;
  OpenError e = OpenError::None;
  temp_ = MakeTempBeside(path, [&](const std::string& name) {
    e = file_.Open(name, File::kWrite | File::kCreate | File::kNew, textMode, permissions);
    // e keeps the kind of the last failed open, so a failure to make a temporary reports why.
    return e == OpenError::None ? 0 : file_.file().LastErrno();
  });
  // Other stands for a failure whose kind was not recorded.
  if (temp_.empty()) return e == OpenError::None ? OpenError::Other : e;
  ::fchmod(file_.file().Descriptor(), permissions);
  return OpenError::None;
}

bool ReplacingFile::WriteString(std::string_view s) {
  // A failed write is sticky: later writes are still tried, but Commit refuses.
  if (!file_.IsOpen() || !file_.WriteString(s)) failed_ = true;
  return !failed_;
}

bool ReplacingFile::Commit() {
  if (temp_.empty()) return false;
  // The data is flushed before the rename, so the target never names a file whose contents are not
  // on disk.
  const bool ok = !failed_ && file_.Flush();
  file_.Close();
  // On any failure the temporary is removed and the target keeps its old contents.
  if (!ok || ::rename(temp_.c_str(), path_.c_str()) != 0) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  FlushFolderOf(path_);
  return true;
}

void ReplacingFile::Discard() {
  // Also runs from the destructor, so a file that was never committed leaves no temporary behind.
  if (file_.IsOpen()) file_.Close();
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

FileLock::~FileLock() { Release(); }

OpenError FileLock::Acquire(const std::string& path, bool exclusive, bool wait, bool create) {
  Release();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Opened read-only, since flock needs no write access; create makes an empty lock file with
    // mode 0644.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    if (fd < 0) return OpenFailure(path, errno);
    // Without wait, a lock held elsewhere returns Sharing at once.
    const int op = (exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
    int r;
    do {
      r = ::flock(fd, op);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
      const int e = errno;
      ::close(fd);
      return e == EWOULDBLOCK ? OpenError::Sharing : FromErrno(e);
    }
    // The file may have been replaced by rename while we waited.
    struct stat byFd {}, byPath {};
    // Only a lock on the file the path names now counts; otherwise the loop reopens, up to 100
    // times, before giving up with Other.
    if (::fstat(fd, &byFd) == 0 && ::stat(path.c_str(), &byPath) == 0 && byFd.st_ino == byPath.st_ino &&
        byFd.st_dev == byPath.st_dev) {
      fd_ = fd;
      return OpenError::None;
    }
    ::close(fd);
  }
  return OpenError::Other;
}

void FileLock::Release() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

// --- finding files ----------------------------------------------------------------------

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool GlobMatch(std::string_view p, std::string_view s) {
  // A greedy match with backtracking: starP and starS remember the last '*' and how much of s it
  // has taken so far.
  std::size_t pi = 0, si = 0, starP = std::string_view::npos, starS = 0;
  while (si < s.size()) {
    // '?' takes any one character, and letters compare without case.
    if (pi < p.size() && (p[pi] == '?' || Lower(p[pi]) == Lower(s[si]))) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starS = si;
    } else if (starP != std::string_view::npos) {
      pi = starP + 1;
      // Lets the last '*' take one more character and retries the rest of the pattern from there;
      // "a*c" against "abxc" backtracks past b and x and matches at the final c.
      si = ++starS;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // Trailing stars in the pattern, skipped just above, match the empty rest.
  return pi == p.size();
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return false;
  // Both patterns match every name, dots included.
  if (pattern == "*" || pattern == "*.*") return true;
  // A pattern ending in '.' matches only names without a dot, so "a*." matches "abc" but not
  // "abc.txt".
  if (pattern.back() == '.' && pattern != "." && pattern != "..") {
    if (name.find('.') != std::string_view::npos && name != "." && name != "..") return false;
    return GlobMatch(pattern.substr(0, pattern.size() - 1), name);
  }
  if (GlobMatch(pattern, name)) return true;
  // A pattern ending in ".*" also matches names with no dot at all, so "read*.*" matches "readme".
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

std::vector<FoundFile> Find(std::string_view pattern) {
  std::vector<FoundFile> out;
  const std::string folder = FolderOf(pattern);
  const std::string mask = FileNameOf(pattern);
  // A bare mask searches the current folder, and the found paths then stay bare names.
  const std::string dirPath = folder.empty() ? "." : folder;
  DIR* dir = ::opendir(dirPath.c_str());
  if (!dir) return out;
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (!WildcardMatch(mask, name)) continue;
    FoundFile f;
    f.name = name;
    f.path = folder.empty() ? name : JoinPath(folder, name);
    struct stat st {};
    // Entries that vanish between the listing and stat are left out.
    if (::stat(JoinPath(dirPath, name).c_str(), &st) != 0) continue;
    f.isDirectory = S_ISDIR(st.st_mode);
    f.size = st.st_size;
    f.lastWrite = st.st_mtim.tv_sec;
    out.push_back(std::move(f));
  }
  ::closedir(dir);
  // Names are sorted without case, with a case-sensitive tie-break, so names that differ only in
  // case keep a fixed order.
  std::sort(out.begin(), out.end(), [](const FoundFile& a, const FoundFile& b) {
    const int c = text::CompareNoCase(a.name, b.name);
    return c != 0 ? c < 0 : a.name < b.name;
  });
  return out;
}

bool FileFind::FindFile(std::string_view pattern) {
  found_ = Find(pattern);
  next_ = 0;
  started_ = false;
  return !found_.empty();
}

// An entry becomes readable only after this call. Each call moves to the next entry and returns
// false when that entry is the last one, though it can still be read.
bool FileFind::FindNextFile() {
  if (next_ < found_.size()) {
    ++next_;
    started_ = true;
  }
  return next_ < found_.size();
}

void FileFind::Close() {
  found_.clear();
  next_ = 0;
  started_ = false;
}

const FoundFile* FileFind::Current() const {
  if (!started_ || next_ == 0 || next_ > found_.size()) return nullptr;
  return &found_[next_ - 1];
}

std::string FileFind::GetFileName() const { return Current() ? Current()->name : std::string(); }
std::string FileFind::GetFilePath() const { return Current() ? Current()->path : std::string(); }
std::string FileFind::GetFileTitle() const { return Current() ? TitleOf(Current()->name) : std::string(); }
bool FileFind::IsDirectory() const { return Current() && Current()->isDirectory; }
bool FileFind::IsDots() const {
  return Current() && Current()->isDirectory && (Current()->name == "." || Current()->name == "..");
}
std::int64_t FileFind::GetLength() const { return Current() ? Current()->size : 0; }
std::int64_t FileFind::GetLastWriteTime() const { return Current() ? Current()->lastWrite : 0; }

// --- folders and file operations -------------------------------------------------------------

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool IsLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::int64_t FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

bool LastWriteTime(const std::string& path, std::int64_t& utc) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  utc = st.st_mtim.tv_sec;
  return true;
}

bool SetLastWriteTime(const std::string& path, std::int64_t utc) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(utc);
  times[1].tv_nsec = 0;
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool IsReadOnly(const std::string& path) {
  struct stat st {};
  // Read-only here means no write bit for anyone.
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool ClearReadOnly(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // Adds only the owner's write bit and keeps the rest of the mode.
  return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool SameDeviceAsCurrent(const std::string& path) {
  struct stat a {}, b {};
  return ::stat(path.c_str(), &a) == 0 && ::stat(".", &b) == 0 && a.st_dev == b.st_dev;
}

bool CreateFolder(const std::string& path) {
  // An existing folder counts as success; an existing file at the path does not.
  return ::mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && IsDirectory(path));
}

bool CreateFolderPath(const std::string& path) {
  if (path.empty()) return false;
  std::string sofar;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    const std::size_t slash = path.find('/', pos);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    sofar = path.substr(0, end);
    // Each prefix is made in turn and its failures are ignored, since most already exist; only the
    // final IsDirectory decides. For "a/b/c" it tries a, then a/b, then a/b/c.
    if (!sofar.empty() && sofar != "." && sofar != "..") ::mkdir(sofar.c_str(), 0755);
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return IsDirectory(path);
}

bool RemoveFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool RemoveTree(const std::string& path) {
  struct stat st {};
  // lstat makes a link be removed rather than followed, and a path already gone counts as removed.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
  bool ok = true;
  // Keeps going after a failure so that as much as possible is removed, then reports whether every
  // part went.
  for (const std::string& name : ListFolder(path)) ok = RemoveTree(JoinPath(path, name)) && ok;
  return ::rmdir(path.c_str()) == 0 && ok;
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> out;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return out;
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") out.push_back(name);
  }
  ::closedir(dir);
  std::sort(out.begin(), out.end());
  return out;
}

bool CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
  // This check only ends early; the link below is what refuses an existing target at the moment
  // the copy is put in place.
  if (failIfExists && Exists(to)) return false;
  struct stat st {};
  if (::stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  File in;
  if (in.Open(from, File::kRead) != OpenError::None) return false;
  File out;
  // The copy is built under a temporary name with the source's mode, so the target appears either
  // complete or not at all.
  const std::string tmp = MakeTempBeside(to, [&](const std::string& name) {
    return out.Open(name, File::kWrite | File::kCreate | File::kNew, st.st_mode & 07777) == OpenError::None
               ? 0
               : out.LastErrno();
  });
  if (tmp.empty()) return false;
  std::vector<char> buf(65536);
  bool ok = true;
  for (;;) {
    const std::size_t n = in.Read(buf.data(), buf.size());
    if (n == 0) break;
    if (!out.Write(buf.data(), n)) {
      ok = false;
      break;
    }
  }
  // A read error also ends the loop; it must not pass for the end of the file.
  ok = ok && in.LastErrno() == 0 && out.Flush();
  out.Close();
  if (ok) {
    // The source's access and modification times are copied onto the temporary.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ok = ::utimensat(AT_FDCWD, tmp.c_str(), times, 0) == 0;
  }
  if (ok) {
    if (failIfExists) {
      // link() refuses an existing target, so a racing writer is not
      // overwritten; a share without hard links gets a no-replace rename.
      ok = ::link(tmp.c_str(), to.c_str()) == 0;
      // Whether the link succeeded or the target already existed, the temporary name is removed,
      // and a successful link leaves the copy at the target. Other failures try the no-replace
      // rename.
      if (ok || errno == EEXIST) {
        ::unlink(tmp.c_str());
      } else {
        ok = RenameFile(tmp, to, false);
        if (!ok) ::unlink(tmp.c_str());
      }
    } else {
      ok = ::rename(tmp.c_str(), to.c_str()) == 0;
      if (!ok) ::unlink(tmp.c_str());
    }
    if (ok) FlushFolderOf(to);
    return ok;
  }
  ::unlink(tmp.c_str());
  return false;
}

bool RenameFile(const std::string& from, const std::string& to, bool replace) {
  // Renames from this one path fail on purpose.
  if (!gFailRenamesFrom.empty() && from == gFailRenamesFrom) return false;
  if (replace) return ::rename(from.c_str(), to.c_str()) == 0;
  // The original's move refused an existing target.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only EINVAL or ENOSYS, a file system or kernel without RENAME_NOREPLACE, lead to the existence
  // check followed by a plain rename.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (Exists(to)) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool DeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string CurrentFolder() {
  char buf[PATH_MAX];
  // Falls back to "." when the current folder cannot be read.
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

bool SetCurrentFolder(const std::string& path) { return ::chdir(path.c_str()) == 0; }

std::string ProgramPath() {
  char buf[PATH_MAX];
  // One byte is held back for the terminating NUL, since readlink adds none.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return buf;
}

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  // Without the program's path, the current folder is used.
  return path.empty() ? CurrentFolder() : FolderOf(path);
}

namespace testing {
void FailNextOpens(int count, OpenError cause) {
  gFailOpens = count;
  gFailCause = cause;
}
void FailNextWrites(int count) { gFailWrites = count; }
// A negative count acts as zero, so every later write fails.
void FailWritesAfter(int count) { gPassWrites = std::max(count, 0); }
void FailRenamesFrom(const std::string& path) { gFailRenamesFrom = path; }
void FailWritingOpensIn(const std::string& folder, int errnoValue) {
  char resolved[PATH_MAX];
  // Resolved here so that InUnwritableFolder compares resolved paths; a folder that cannot be
  // resolved is stored as given.
  gUnwritableFolder = ::realpath(folder.c_str(), resolved) ? resolved : folder;
  gUnwritableErrno = errnoValue;
}
// Does not advance the counter, so the next temporary made gets exactly this name on its first
// try.
std::string NextTempNameBeside(const std::string& path) { return TempName(path, gTempCounter + 1); }
void WatchFolderFlushes(std::vector<std::string>* flushed) { gFlushedFolders = flushed; }
// gFailCause and gTempCounter are left as they are; the cause matters only while gFailOpens is
// positive.
void Reset() {
  gFailOpens = 0;
  gFailWrites = 0;
  gPassWrites = -1;
  gFailRenamesFrom.clear();
  gUnwritableFolder.clear();
  gUnwritableErrno = 0;
  gFlushedFolders = nullptr;
}
}  // namespace testing

}  // namespace platform::files
