#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Files, folders and finding files. Paths use '/'; texts that come from
// outside (settings, host arguments) pass through NativePath once.
namespace platform::files {

// Why an open failed, as the retrying open needs to tell the causes apart.
// BadPath: a folder on the way is missing or is not a folder.
enum class OpenError { None, Missing, Denied, Sharing, Other, BadPath };
const char* OpenErrorName(OpenError e);

// Turns '\' into '/' and maps "X:" and "\\server\share" prefixes through the
// prefix map. An unmapped prefix gives false.
bool NativePath(std::string_view outside, std::string& out);
std::string NativePath(std::string_view outside);  // unmapped prefixes kept as they are
void MapPrefix(std::string_view prefix, std::string_view folder);
void ClearPrefixMap();

std::string JoinPath(std::string_view folder, std::string_view name);
std::string FileNameOf(std::string_view path);  // last component
std::string FolderOf(std::string_view path);    // everything before it ("" when none)
std::string TitleOf(std::string_view path);     // file name without its extension

// One state of a file as the file system tells it: another process's change
// gives another stamp, unless it falls into the tick of the file system's
// clock in which the stamp's own change fell (see StampSettled).
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = -1;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// True when the stamp's last change lies further back than any file
// system's clock tick (two seconds at the coarsest), so that every later
// change is certain to give another stamp.
bool StampSettled(const FileStamp& stamp);

// A binary file over a POSIX descriptor.
class File {
 public:
  enum Mode : unsigned {
    kRead = 1u,
    kWrite = 2u,
    kReadWrite = 3u,
    kCreate = 4u,           // create; truncate unless kNoTruncate
    kNoTruncate = 8u,
    kShareExclusive = 16u,  // no other open with a share flag may coexist
    kShareDenyWrite = 32u,  // others may read with kShareDenyWrite, nobody may take it exclusive
    kAppend = 64u,
    // With kCreate: a new file only, never one that is there already, nor
    // through a link at the name.
    kNew = 128u,
  };
  enum class Origin { Begin, Current, End };

  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;

  OpenError Open(const std::string& path, unsigned mode, unsigned permissions = 0644);
  bool IsOpen() const { return fd_ >= 0; }
  void Close();
  // Bytes read (0 at the end or on failure).
  std::size_t Read(void* buffer, std::size_t count);
  bool ReadExact(void* buffer, std::size_t count) { return Read(buffer, count) == count; }
  bool Write(const void* data, std::size_t count);
  bool Write(std::string_view s) { return Write(s.data(), s.size()); }
  // At an offset, leaving the file position where it is; bytes read (fewer
  // at the end or on failure).
  std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count);
  bool WriteAt(std::int64_t offset, const void* data, std::size_t count);
  // False when the file is not open or cannot be asked.
  bool Stamp(FileStamp& out) const;
  // An advisory lock on the open file, held until Close, shared with a
  // FileLock on the same path: waits while another holds it. A file replaced
  // by rename meanwhile is opened again by its path, as a lock only counts on
  // the file the path names. The stamp, when asked for, is the locked file's.
  OpenError Lock(bool exclusive, FileStamp* stamp = nullptr);
  std::int64_t Seek(std::int64_t offset, Origin origin = Origin::Begin);
  std::int64_t Position() const;
  std::int64_t Length() const;
  bool SetLength(std::int64_t length);
  bool Flush();
  const std::string& path() const { return path_; }
  int LastErrno() const { return lastErrno_; }
  int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
  int lastErrno_ = 0;
  int openFlags_ = 0;
  std::string path_;
};

// The class library's stdio file: in text mode every line end is written as
// CR LF and CR LF or LF read as one line end, by the line and by the block.
class StdioFile {
 public:
  StdioFile() = default;
  OpenError Open(const std::string& path, unsigned mode, bool textMode = true,
                 unsigned permissions = 0644);
  bool IsOpen() const { return file_.IsOpen(); }
  void Close();
  // One line without its line end; false at the end of the file with nothing read.
  bool ReadString(std::string& line);
  bool WriteString(std::string_view s);
  std::size_t Read(void* buffer, std::size_t count);
  bool Write(const void* data, std::size_t count);
  std::int64_t Seek(std::int64_t offset, File::Origin origin = File::Origin::Begin);
  std::int64_t Position() const;
  std::int64_t Length() const { return file_.Length(); }
  bool Flush() { return file_.Flush(); }
  bool textMode() const { return text_; }
  const std::string& path() const { return file_.path(); }
  File& file() { return file_; }

 private:
  bool Fill();
  bool WriteRaw(const void* data, std::size_t count);
  File file_;
  bool text_ = true;
  std::vector<char> buf_;
  std::size_t bufPos_ = 0;
};

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out);
bool ReadWholeFile(const std::string& path, std::string& out);
// Writes a whole file so that no reader ever sees part of it: a temporary file
// beside it is written, flushed and renamed over it, and the folder is
// flushed so that the new name survives a power loss. A temporary is always
// a file of our own making: a name that is taken, by a file or a link, is
// passed over for another.
bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size,
                     unsigned permissions = 0644);
inline bool WriteFileAtomic(const std::string& path, std::string_view s, unsigned permissions = 0644) {
  return WriteFileAtomic(path, s.data(), s.size(), permissions);
}

// A file written in full before anyone can see it: the text goes to a
// temporary file beside the path (its name ends in neither the path's nor
// any other text extension, and it is made new, as WriteFileAtomic makes
// its own) and Commit renames it over the path and flushes the folder. A
// file never committed is removed with the object. An existing file's mode
// is kept.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  OpenError Open(const std::string& path, bool textMode = true, unsigned permissions = 0644);
  bool IsOpen() const { return file_.IsOpen(); }
  StdioFile& file() { return file_; }
  bool WriteString(std::string_view s);
  // False when any write failed or the rename did not happen; the old file
  // then stays as it was.
  bool Commit();
  void Discard();
  const std::string& path() const { return path_; }

 private:
  StdioFile file_;
  std::string path_;
  std::string temp_;
  bool failed_ = false;
};

// An advisory lock held for the life of the object, for read-modify-write of
// files shared with other programs. It follows a file that is replaced by
// rename while we wait, so two writers never work on different copies.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Locks path (created empty when missing and create is set). With wait
  // false a held lock gives OpenError::Sharing at once.
  OpenError Acquire(const std::string& path, bool exclusive, bool wait, bool create = false);
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Wildcard match of a file name, without regard to case, as the original
// platform matched: '*' and '?', "*." for names without a dot, and a trailing
// ".*" that also matches names without an extension.
bool WildcardMatch(std::string_view pattern, std::string_view name);

struct FoundFile {
  std::string name;
  std::string path;
  bool isDirectory = false;
  std::int64_t size = 0;
  std::int64_t lastWrite = 0;  // seconds since 1970, UTC
};

// Every entry of the folder of pattern whose name matches its last component,
// sorted by name without regard to case. "." and ".." are included for a
// pattern that matches them, as the original platform gave them.
std::vector<FoundFile> Find(std::string_view pattern);

// The class library's finder: FindFile, then FindNextFile before each entry;
// FindNextFile returns false when the entry it moved to is the last.
class FileFind {
 public:
  bool FindFile(std::string_view pattern = "*.*");
  bool FindNextFile();
  void Close();
  std::string GetFileName() const;
  std::string GetFilePath() const;
  std::string GetFileTitle() const;
  bool IsDirectory() const;
  bool IsDots() const;
  std::int64_t GetLength() const;
  std::int64_t GetLastWriteTime() const;

 private:
  const FoundFile* Current() const;
  std::vector<FoundFile> found_;
  std::size_t next_ = 0;
  bool started_ = false;
};

bool Exists(const std::string& path);
// A symbolic link, whatever it points at (or whether it points anywhere).
bool IsLink(const std::string& path);
bool IsDirectory(const std::string& path);
bool IsFile(const std::string& path);
std::int64_t FileSize(const std::string& path);  // -1 when missing
bool LastWriteTime(const std::string& path, std::int64_t& utc);
bool SetLastWriteTime(const std::string& path, std::int64_t utc);
// The original platform's read-only attribute: no write permission at all.
bool IsReadOnly(const std::string& path);
// Gives the owner write permission back (times are left as they are).
bool ClearReadOnly(const std::string& path);
// Same device as the current folder (the original compared drive letters).
bool SameDeviceAsCurrent(const std::string& path);

bool CreateFolder(const std::string& path);
// Creates every missing level; true when the folder exists afterwards.
bool CreateFolderPath(const std::string& path);
bool RemoveFolder(const std::string& path);  // empty folders only
bool RemoveTree(const std::string& path);
// Names in a folder, without "." and "..", sorted.
std::vector<std::string> ListFolder(const std::string& path);

// Copies a file, keeping its modified time; the copy appears whole or not at
// all, through a temporary made as WriteFileAtomic makes its own.
bool CopyFile(const std::string& from, const std::string& to, bool failIfExists);
bool RenameFile(const std::string& from, const std::string& to, bool replace = false);
bool DeleteFile(const std::string& path);

// The process-wide current folder.
std::string CurrentFolder();
bool SetCurrentFolder(const std::string& path);
// The running program's file, and its folder.
std::string ProgramPath();
std::string ProgramFolder();

// Fault injection for tests: the next n opens fail with the given cause, the
// next n writes fail.
namespace testing {
void FailNextOpens(int count, OpenError cause);
void FailNextWrites(int count);
// The next n writes succeed and every later one fails, as if the process
// had been killed there, until Reset.
void FailWritesAfter(int count);
// Every open that would write or create a file in folder fails with the
// system error given (EROFS: a read-only medium, EACCES: a folder the user
// may not write), until Reset or a call with an empty folder; for tests that
// cannot mount or that run with rights that pass over permission bits.
void FailWritingOpensIn(const std::string& folder, int errnoValue);
// The name the next temporary beside path is first tried under.
std::string NextTempNameBeside(const std::string& path);
// Each folder flushed after a rename is added to the list, until Reset.
void WatchFolderFlushes(std::vector<std::string>* flushed);
// Every rename of that path fails (as for a folder in use) until Reset.
void FailRenamesFrom(const std::string& path);
void Reset();
}  // namespace testing

}  // namespace platform::files
