/*
 * Exercises the platform files layer: path translation, text and binary StdioFile line handling,
 * classification of open failures, share modes and locks, the writers that replace a file whole,
 * bounded whole-file reads, wildcard finding, copying and folder helpers. The Files fixture gives
 * each test its own temporary folder. Its TearDown clears the injected-failure hooks in
 * files::testing and the prefix map, so a FailNextOpens, FailNextWrites, watcher or MapPrefix call
 * cannot reach the next test. Put and Get use only the standard library, so expectations never
 * rest on the code under test. The lock tests poll /proc/locks until a second thread is seen
 * blocked before releasing the first lock.
 */
#include "platform/files.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_batch.h"
#include "platform/files_bounded.h"
#include "support/temp_folder.h"
#include "support/test_names.h"

namespace {

namespace files = platform::files;
using files::File;
using files::OpenError;
using files::StdioFile;

// Files are written and read back here with the C++ library, independently
// of the code under test.
void Put(const std::string& path, const std::string& bytes) {
  // trunc makes a shorter Put replace earlier content entirely, and binary stops any line-end
  // translation.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Streaming rdbuf keeps NUL bytes; a file that cannot be opened gives an empty string.
std::string Get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Files : public ::testing::Test {
 protected:
  // Fixtures that do not derive from Files must do this reset themselves, as
  // PlantedAtTheTemporaryName does.
  void TearDown() override {
    files::testing::Reset();
    files::ClearPrefixMap();
  }
  TempFolder dir_;
};

// --- paths --------------------------------------------------------------------------

TEST_F(Files, NativePath_TurnsBackslashesAndMapsPrefixes) {
  // One drive-letter prefix and one share prefix. The cases expect the prefix to match without
  // regard to case, backslashes to become slashes, and the rest of the path to be kept.
  files::MapPrefix("X:", "/srv/data");
  files::MapPrefix("\\\\server\\share", "/mnt/share");
  struct Case {
    const char* outside;
    bool mapped;
    const char* native;
  } cases[] = {
      {"..\\cmd\\file.txt", true, "../cmd/file.txt"},
      {".\\upd_files", true, "./upd_files"},
      {"x:\\Loggers\\R0001001.dat", true, "/srv/data/Loggers/R0001001.dat"},
      {"X:", true, "/srv/data"},
      {"\\\\SERVER\\Share\\in\\a.xml", true, "/mnt/share/in/a.xml"},
      {"Q:\\nowhere", false, "Q:/nowhere"},
      {"\\\\other\\share\\x", false, "//other/share/x"},
      {"/already/native", true, "/already/native"},
  };
  // Both the result and the output are checked, so an unmapped prefix still yields the converted
  // path in out while returning false.
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(files::NativePath(c.outside, out), c.mapped) << c.outside;
    EXPECT_EQ(out, c.native) << c.outside;
  }
}

TEST_F(Files, PathPieces) {
  // A separator is added only when the folder lacks one; an empty folder yields the bare name.
  EXPECT_EQ(files::JoinPath("/data", "a.txt"), "/data/a.txt");
  EXPECT_EQ(files::JoinPath("/data/", "a.txt"), "/data/a.txt");
  EXPECT_EQ(files::JoinPath("", "a.txt"), "a.txt");
  EXPECT_EQ(files::FileNameOf("/data/sub/R0001001.DAT"), "R0001001.DAT");
  EXPECT_EQ(files::FileNameOf("plain"), "plain");
  EXPECT_EQ(files::FolderOf("/data/sub/a.txt"), "/data/sub");
  // The root keeps its slash, and a bare name has an empty folder.
  EXPECT_EQ(files::FolderOf("/a.txt"), "/");
  EXPECT_EQ(files::FolderOf("a.txt"), "");
  // Only the last extension is dropped, and a name whose only dot is the leading one counts as
  // having no extension.
  EXPECT_EQ(files::TitleOf("/data/archive.tar.gz"), "archive.tar");
  EXPECT_EQ(files::TitleOf("/data/.hidden"), ".hidden");
  EXPECT_EQ(files::TitleOf("noext"), "noext");
}

// --- text and binary stdio files ---------------------------------------------------------

TEST_F(Files, StdioFileTextMode_WritesCrLfForEveryLineEnd) {
  const std::string path = dir_ / "log.txt";
  StdioFile f;
  // Without a third argument Open uses text mode, in which each \n passed to WriteString or Write
  // goes to disk as \r\n.
  ASSERT_EQ(f.Open(path, File::kWrite | File::kCreate), OpenError::None);
  ASSERT_TRUE(f.WriteString("first\n"));
  ASSERT_TRUE(f.WriteString("second\nthird"));
  // Two line ends in a row stay two: each \n becomes its own \r\n, with no merging.
  ASSERT_TRUE(f.WriteString("\n\n"));
  const char block[] = "blk\nend\n";
  // sizeof counts the terminating NUL, so one is subtracted to write only the visible bytes.
  ASSERT_TRUE(f.Write(block, sizeof block - 1));
  f.Close();
  EXPECT_EQ(Get(path), "first\r\nsecond\r\nthird\r\n\r\nblk\r\nend\r\n");
}

TEST_F(Files, StdioFileBinaryMode_WritesBytesUnchanged) {
  const std::string path = dir_ / "raw.bin";
  StdioFile f;
  // The false third argument selects binary mode, so the existing \r\n is not doubled and the lone
  // \n stays one byte.
  ASSERT_EQ(f.Open(path, File::kWrite | File::kCreate, false), OpenError::None);
  ASSERT_TRUE(f.WriteString("a\nb\r\n"));
  ASSERT_TRUE(f.Write("\n", 1));
  f.Close();
  EXPECT_EQ(Get(path), "a\nb\r\n\n");
}

// what names the instance, disk holds the raw file bytes, and lines holds what successive
// ReadString calls must return.
struct ReadCase {
  const char* what;
  std::string disk;
  std::vector<std::string> lines;
};

class StdioReadLines : public ::testing::TestWithParam<ReadCase> {};

TEST_P(StdioReadLines, TextModeReadsCrLfOrLfAsOneLineEnd) {
  TempFolder dir;
  const std::string path = dir / "in.txt";
  Put(path, GetParam().disk);
  StdioFile f;
  ASSERT_EQ(f.Open(path, File::kRead), OpenError::None);
  std::vector<std::string> lines;
  // Starting from "stale" shows that the final failing ReadString clears the line rather than
  // leaving the last value.
  std::string line = "stale";
  while (f.ReadString(line)) lines.push_back(line);
  EXPECT_EQ(lines, GetParam().lines) << GetParam().what;
  // After the end has been reached, further calls keep returning false.
  EXPECT_EQ(line, "");
  EXPECT_FALSE(f.ReadString(line));
}

// With 4095 bytes before it, the CR of the following CR LF lands at offset 4095 and the LF at
// 4096, the split the case name refers to.
const std::string kLongLine(4095, 'x');

INSTANTIATE_TEST_SUITE_P(
    Files, StdioReadLines,
    ::testing::Values(
        ReadCase{"mixed line ends", "one\r\ntwo\nthree\r\n\r\nlast", {"one", "two", "three", "", "last"}},
        ReadCase{"empty file", "", {}}, ReadCase{"only a line end", "\r\n", {""}},
        ReadCase{"lone CR inside a line stays", "a\rb\r\n", {"a\rb"}},
        ReadCase{"CR at the end of the file", "end\r", {"end"}},
        ReadCase{"CR LF split across the read buffer", kLongLine + "\r\nnext\r\n", {kLongLine, "next"}},
        ReadCase{"NUL inside a line", std::string("a\0b\n", 4), {std::string("a\0b", 3)}}),
    test_names::ByWhat());

TEST_F(Files, StdioFileBinaryMode_KeepsTheCarriageReturn) {
  const std::string path = dir_ / "in.bin";
  // In binary mode only \n ends a line, so the \r stays in "one\r".
  Put(path, "one\r\ntwo\n");
  StdioFile f;
  ASSERT_EQ(f.Open(path, File::kRead, false), OpenError::None);
  std::string line;
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "one\r");
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "two");
  EXPECT_FALSE(f.ReadString(line));
}

// A block Read in text mode turns each CR LF into LF but leaves the lone CR. With the long line
// that gives 4095 + 5 = 4100 bytes, against 4102 raw; the buffer has 20 bytes of slack and is cut
// to what Read returns.
TEST_F(Files, StdioFileTextModeBlockRead_TurnsCrLfIntoLf) {
  const std::string path = dir_ / "in.txt";
  Put(path, kLongLine + "\r\nb\rc\r\n");
  StdioFile f;
  ASSERT_EQ(f.Open(path, File::kRead), OpenError::None);
  std::string got(kLongLine.size() + 20, '?');
  got.resize(f.Read(got.data(), got.size()));
  EXPECT_EQ(got, kLongLine + "\nb\rc\n");

  StdioFile raw;
  ASSERT_EQ(raw.Open(path, File::kRead, false), OpenError::None);
  std::string bytes(kLongLine.size() + 20, '?');
  bytes.resize(raw.Read(bytes.data(), bytes.size()));
  EXPECT_EQ(bytes, kLongLine + "\r\nb\rc\r\n");
}

// Position counts bytes on disk: "one\r\n" is 5, even if the reader buffered further. The
// text-mode write of "TWO\n" puts 5 bytes over "two\r\n", ending at 10.
TEST_F(Files, StdioFile_PositionCountsWhatWasReadNotWhatWasBuffered) {
  const std::string path = dir_ / "rw.txt";
  Put(path, "one\r\ntwo\r\nthree\r\n");
  StdioFile f;
  ASSERT_EQ(f.Open(path, File::kReadWrite), OpenError::None);
  std::string line;
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(f.Position(), 5);
  // A write goes where the reader stopped, not past the read-ahead.
  ASSERT_TRUE(f.WriteString("TWO\n"));
  EXPECT_EQ(f.Position(), 10);
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "three");
  // Reading "three\r\n" moves to 17, so going back 7 lands at 10 again and the same line reads
  // once more.
  EXPECT_EQ(f.Seek(-7, File::Origin::Current), 10);
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "three");
  f.Close();
  // The in-place overwrite kept the file at its 17 bytes.
  EXPECT_EQ(Get(path), "one\r\nTWO\r\nthree\r\n");
}

// --- open failures ---------------------------------------------------------------------------

struct OpenCase {
  // what names the instance, mode holds File open flags, and expected is the cause Open must
  // report.
  const char* what;
  std::string name;  // inside the test folder
  unsigned mode;
  OpenError expected;
};

class OpenFailures : public ::testing::TestWithParam<OpenCase> {};

// Each cause must come out the same from File and StdioFile. A failed open leaves the File closed
// and must not touch plain.txt.
TEST_P(OpenFailures, CauseIsToldApart) {
  TempFolder dir;
  Put(dir / "plain.txt", "x");
  // Two links naming each other form a loop that can never be resolved; the loop case expects
  // Other, not Missing or BadPath.
  files::CreateFolder(dir / "folder");
  ::symlink((dir / "loop1").c_str(), (dir / "loop2").c_str());
  ::symlink((dir / "loop2").c_str(), (dir / "loop1").c_str());
  File f;
  EXPECT_EQ(f.Open(dir / GetParam().name, GetParam().mode), GetParam().expected) << GetParam().what;
  EXPECT_FALSE(f.IsOpen());
  StdioFile s;
  EXPECT_EQ(s.Open(dir / GetParam().name, GetParam().mode), GetParam().expected) << GetParam().what;
  EXPECT_EQ(Get(dir / "plain.txt"), "x");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, OpenFailures,
    ::testing::Values(
        OpenCase{"missing file", "absent.txt", File::kRead, OpenError::Missing},
        OpenCase{"missing file for writing", "absent.txt", File::kWrite, OpenError::Missing},
        OpenCase{"missing folder", "nofolder/a.txt", File::kWrite | File::kCreate, OpenError::BadPath},
        OpenCase{"path under a file", "plain.txt/a.txt", File::kRead, OpenError::BadPath},
        OpenCase{"folder opened for reading", "folder", File::kRead, OpenError::Denied},
        OpenCase{"folder opened for writing", "folder", File::kWrite | File::kCreate, OpenError::Denied},
        OpenCase{"folder opened for reading and writing", "folder", File::kReadWrite, OpenError::Denied},
        OpenCase{"name too long", std::string(300, 'n'), File::kRead, OpenError::Other},
        OpenCase{"symbolic link loop", "loop1", File::kRead, OpenError::Other}),
    test_names::ByWhat());

// Root may open any file, so the refusal is checked in a child that runs as
// an unprivileged user ("nobody" when the suite runs as root). Where no such
// child can be had, or it cannot reach the temporary folder, the test says
// why it is skipped.
TEST_F(Files, Open_WithoutPermission_IsDenied) {
  const std::string open = dir_ / "open.txt", locked = dir_ / "locked.txt";
  Put(open, "x");
  Put(locked, "x");
  ASSERT_EQ(::chmod(open.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  // Execute-only for others lets the unprivileged child reach the files without listing the
  // folder.
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0711), 0);  // others may pass through to the files
  // These values travel back as the child's exit status; kDenied is 0, so only a normal success
  // means the refusal was seen.
  enum ChildStatus { kDenied, kNoUser, kCannotDrop, kUnreachable, kOpenFileRefused, kLockedFileOpened };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group list and gid are dropped before the uid, since after setuid away from root they
    // could not be changed. The final setuid(0) must fail, to prove the drop cannot be undone.
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (!nobody) ::_exit(kNoUser);
      if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0 ||
          ::setuid(0) == 0)
        ::_exit(kCannotDrop);
    }
    // Whether the user can reach the folder at all, apart from the code under test.
    if (::access(open.c_str(), R_OK) != 0) ::_exit(kUnreachable);
    File readable, refused;
    if (readable.Open(open, File::kRead) != OpenError::None) ::_exit(kOpenFileRefused);
    ::_exit(refused.Open(locked, File::kRead) == OpenError::Denied ? kDenied : kLockedFileOpened);
  }
  int raw = 0;
  ASSERT_EQ(::waitpid(child, &raw, 0), child);
  ASSERT_TRUE(WIFEXITED(raw));
  // GTEST_SKIP and FAIL both return from the test, so no case falls through to the next.
  switch (WEXITSTATUS(raw)) {
    case kDenied:
      break;
    case kNoUser:
      GTEST_SKIP() << "running as root, and there is no user \"nobody\" to check the refusal as";
    case kCannotDrop:
      GTEST_SKIP() << "running as root without the right to become \"nobody\" (setuid refused), so "
                      "every file opens";
    case kUnreachable:
      GTEST_SKIP() << "an unprivileged user cannot reach " << open
                   << " (a folder on the way to the temporary folder is closed to others)";
    case kOpenFileRefused:
      FAIL() << "a file the user may read was refused: " << open;
    default:
      FAIL() << "a file without permission was opened";
  }
}

TEST_F(Files, InjectedOpenFailures_GiveTheirCauseThenOpensWorkAgain) {
  const std::string path = dir_ / "a.txt";
  Put(path, "x");
  // FailNextOpens(2, cause) makes exactly the next two opens fail with that cause and the third
  // succeed, whatever the cause.
  for (OpenError cause : {OpenError::Missing, OpenError::Denied, OpenError::Sharing, OpenError::Other, OpenError::BadPath}) {
    files::testing::FailNextOpens(2, cause);
    File f;
    EXPECT_EQ(f.Open(path, File::kRead), cause) << files::OpenErrorName(cause);
    EXPECT_EQ(f.Open(path, File::kRead), cause) << files::OpenErrorName(cause);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.Open(path, File::kRead), OpenError::None) << files::OpenErrorName(cause);
  }
}

TEST_F(Files, InjectedOpenFailure_LeavesAFileToBeCreatedUncreated) {
  files::testing::FailNextOpens(1, OpenError::Denied);
  File f;
  // The injected refusal happens before anything is created, so the file must not exist
  // afterwards.
  EXPECT_EQ(f.Open(dir_ / "new.txt", File::kWrite | File::kCreate), OpenError::Denied);
  EXPECT_FALSE(files::Exists(dir_ / "new.txt"));
}

struct ShareCase {
  const char* what;
  unsigned held;
  unsigned wanted;
  OpenError expected;
};

class ShareModes : public ::testing::TestWithParam<ShareCase> {};

// The holder's share mode decides whether the second open succeeds, and both must be closed before
// the wanted mode opens freely again.
TEST_P(ShareModes, HeldShareModeDecidesTheSecondOpen) {
  TempFolder dir;
  const std::string path = dir / "shared.dat";
  Put(path, "keep me");
  File holder;
  ASSERT_EQ(holder.Open(path, GetParam().held), OpenError::None);
  File second;
  EXPECT_EQ(second.Open(path, GetParam().wanted), GetParam().expected) << GetParam().what;
  if (GetParam().expected != OpenError::None) {
    // A refused open that would create and truncate leaves the holder's data alone.
    File truncating;
    // Only the share bits of the wanted mode are carried over, so the truncating open is refused
    // with Sharing exactly where the second open was, and the content survives.
    EXPECT_EQ(truncating.Open(path, File::kWrite | File::kCreate | (GetParam().wanted & File::kShareExclusive) |
                                        (GetParam().wanted & File::kShareDenyWrite)),
              OpenError::Sharing);
    EXPECT_EQ(Get(path), "keep me");
  }
  holder.Close();
  second.Close();
  File after;
  EXPECT_EQ(after.Open(path, GetParam().wanted), OpenError::None);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ShareModes,
    ::testing::Values(ShareCase{"exclusive against exclusive", File::kRead | File::kShareExclusive,
                                File::kRead | File::kShareExclusive, OpenError::Sharing},
                      ShareCase{"exclusive against deny-write", File::kReadWrite | File::kShareExclusive,
                                File::kRead | File::kShareDenyWrite, OpenError::Sharing},
                      ShareCase{"deny-write against exclusive", File::kRead | File::kShareDenyWrite,
                                File::kReadWrite | File::kShareExclusive, OpenError::Sharing},
                      ShareCase{"two readers with deny-write", File::kRead | File::kShareDenyWrite,
                                File::kRead | File::kShareDenyWrite, OpenError::None},
                      ShareCase{"an open without a share mode is not checked",
                                File::kRead | File::kShareExclusive, File::kRead, OpenError::None}),
    test_names::ByWhat());

// Opening with kWrite | kCreate truncates, and the test name ties that to holding the exclusive
// lock first; Length reads 0 right after Open.
TEST_F(Files, ExclusiveOpen_TruncatesOnlyOnceTheLockIsOurs) {
  const std::string path = dir_ / "t.dat";
  Put(path, "old contents");
  File f;
  ASSERT_EQ(f.Open(path, File::kWrite | File::kCreate | File::kShareExclusive), OpenError::None);
  EXPECT_EQ(f.Length(), 0);
  ASSERT_TRUE(f.Write("new"));
  f.Close();
  EXPECT_EQ(Get(path), "new");
}

// As these calls use it, Acquire's second argument asks for an exclusive lock and the third for
// waiting. A held exclusive FileLock counts as a sharing violation for an exclusive File open
// until it is released.
TEST_F(Files, HeldFileLock_IsASharingViolationForAnOpen) {
  const std::string path = dir_ / "settings.dat";
  Put(path, "x");
  files::FileLock lock;
  ASSERT_EQ(lock.Acquire(path, true, false), OpenError::None);
  File f;
  EXPECT_EQ(f.Open(path, File::kReadWrite | File::kShareExclusive), OpenError::Sharing);
  lock.Release();
  EXPECT_EQ(f.Open(path, File::kReadWrite | File::kShareExclusive), OpenError::None);
}

// --- whole files and locks ---------------------------------------------------------------

TEST_F(Files, WriteFileAtomic_ReplacesTheWholeFileAndKeepsItsMode) {
  const std::string path = dir_ / "remote.req";
  // The reader opened before the replacement still reads the 5 old bytes, while the path shows the
  // new content. The 0600 mode carries over, and the listing shows no temporary left beside the
  // file.
  ASSERT_TRUE(files::WriteFileAtomic(path, "first"));
  EXPECT_EQ(Get(path), "first");
  ::chmod(path.c_str(), 0600);
  // A reader that opened the old file keeps reading the old bytes whole.
  File reader;
  ASSERT_EQ(reader.Open(path, File::kRead), OpenError::None);
  ASSERT_TRUE(files::WriteFileAtomic(path, "second, longer"));
  EXPECT_EQ(Get(path), "second, longer");
  char buf[16] = {};
  EXPECT_EQ(reader.Read(buf, sizeof buf), 5u);
  EXPECT_EQ(std::string(buf), "first");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(files::ListFolder(dir_.path()), std::vector<std::string>{"remote.req"});
}

TEST_F(Files, WriteFileAtomic_FailedWriteLeavesTheOldFileAndNoTemporary) {
  const std::string path = dir_ / "store.dat";
  Put(path, "intact");
  // One injected write failure makes the whole replacement fail, leaving the old bytes and no
  // temporary; a path in a missing folder also just returns false.
  files::testing::FailNextWrites(1);
  EXPECT_FALSE(files::WriteFileAtomic(path, "replacement"));
  EXPECT_EQ(Get(path), "intact");
  EXPECT_EQ(files::ListFolder(dir_.path()), std::vector<std::string>{"store.dat"});
  EXPECT_FALSE(files::WriteFileAtomic(dir_ / "nofolder/x.dat", "x"));
}

// Something planted at the name the next temporary beside a path would
// take (a link to another file, a link to a file not there yet, a file):
// nothing is written through it or over it, and the path ends as a file of
// its own with the new bytes, never as a link.
struct PlantedCase {
  // writer names which of the four writers WriteNew calls, and planted says what sits at the
  // predicted temporary name.
  const char* writer;
  const char* planted;
};

class PlantedAtTheTemporaryName : public ::testing::TestWithParam<PlantedCase> {
 protected:
  // This fixture does not derive from Files, so it clears the injected hooks itself.
  void TearDown() override { files::testing::Reset(); }
  // Dispatches on the writer's name; any name not matched earlier falls through to CopyFile with
  // its third argument false, from a source written just before.
  bool WriteNew(const std::string& path) {
    const std::string writer = GetParam().writer;
    if (writer == "WriteFileAtomic") return files::WriteFileAtomic(path, "new");
    if (writer == "WriteFilesAtomic") {
      const std::string bytes = "new";
      const files::WholeFile file{path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}};
      // A span of one entry taken from the address of a single WholeFile.
      return files::WriteFilesAtomic({&file, 1});
    }
    if (writer == "ReplacingFile") {
      files::ReplacingFile f;
      // Open, WriteString and Commit must all succeed; the new bytes are expected at the path only
      // after Commit.
      return f.Open(path, false) == OpenError::None && f.WriteString("new") && f.Commit();
    }
    Put(dir_ / "source", "new");
    return files::CopyFile(dir_ / "source", path, false);
  }
  TempFolder dir_;
  TempFolder elsewhere_;
};

TEST_P(PlantedAtTheTemporaryName, IsNeitherWrittenThroughNorLeftAtThePath) {
  const std::string path = dir_ / "fennic.cfg";
  Put(path, "old");
  ::chmod(path.c_str(), 0640);
  const std::string target = elsewhere_ / "target";
  // NextTempNameBeside gives the name the next writer will use for its temporary, so the test can
  // occupy it beforehand.
  const std::string planted = files::testing::NextTempNameBeside(path);
  const std::string kind = GetParam().planted;
  if (kind == "link to a file") {
    Put(target, "someone else's");
    ASSERT_EQ(::symlink(target.c_str(), planted.c_str()), 0);
  } else if (kind == "link to no file") {
    ASSERT_EQ(::symlink(target.c_str(), planted.c_str()), 0);
  } else {
    Put(planted, "someone else's");
  }
  // The writer is expected to succeed despite the occupied name.
  ASSERT_TRUE(WriteNew(path));
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the path is not left as a link";
  EXPECT_EQ(Get(path), "new");
  // CopyFile gives the target the source's mode, as CopyFile_KeepsContentModeAndModifiedTime
  // checks, so the kept 0640 is checked only for the other writers.
  if (GetParam().writer != std::string("CopyFile")) {
    EXPECT_EQ(st.st_mode & 0777, 0640u);
  }
  // For the dangling link, nothing may have been created at its target through it.
  if (kind == "link to no file") {
    EXPECT_FALSE(files::Exists(target)) << "nothing was made through the link";
  } else {
    EXPECT_EQ(Get(kind == "file" ? planted : target), "someone else's");
  }
  // Whatever was planted is still there and of the same kind: a link is still a link and a file
  // still a file.
  ASSERT_EQ(::lstat(planted.c_str(), &st), 0);
  EXPECT_EQ(S_ISLNK(st.st_mode), kind != "file") << "what was planted stays as it was";
}

// WriteFilesAtomic is instantiated only with the link-to-a-file plant.
INSTANTIATE_TEST_SUITE_P(Writers, PlantedAtTheTemporaryName,
                         ::testing::Values(PlantedCase{"WriteFileAtomic", "link to a file"},
                                           PlantedCase{"WriteFileAtomic", "link to no file"},
                                           PlantedCase{"WriteFileAtomic", "file"},
                                           PlantedCase{"WriteFilesAtomic", "link to a file"},
                                           PlantedCase{"ReplacingFile", "link to a file"},
                                           PlantedCase{"ReplacingFile", "link to no file"},
                                           PlantedCase{"ReplacingFile", "file"},
                                           PlantedCase{"CopyFile", "link to a file"},
                                           PlantedCase{"CopyFile", "link to no file"},
                                           PlantedCase{"CopyFile", "file"}),
                         [](const auto& i) { return test_names::Join(i.param.writer, i.param.planted); });

// After its rename every writer that replaces a file whole flushes the
// folder, once a folder, so that the new name survives a power loss; a
// write that fails flushes nothing.
TEST_F(Files, AtomicWriters_FlushTheFolderAfterTheRename) {
  // Two folders, so each writer's flush can be told apart.
  const std::string a = dir_ / "a", b = dir_ / "b";
  ASSERT_TRUE(files::CreateFolder(a));
  ASSERT_TRUE(files::CreateFolder(b));
  std::vector<std::string> flushed;
  // From here on, every folder flush appends that folder's path to flushed.
  files::testing::WatchFolderFlushes(&flushed);
  ASSERT_TRUE(files::WriteFileAtomic(a + "/fennic.cfg", "settings"));
  EXPECT_EQ(flushed, std::vector<std::string>{a});
  flushed.clear();
  files::ReplacingFile replacing;
  ASSERT_EQ(replacing.Open(b + "/loggers.xml"), OpenError::None);
  ASSERT_TRUE(replacing.WriteString("<list/>"));
  ASSERT_TRUE(replacing.Commit());
  EXPECT_EQ(flushed, std::vector<std::string>{b});
  flushed.clear();
  ASSERT_TRUE(files::CopyFile(a + "/fennic.cfg", b + "/copy.cfg", true));
  EXPECT_EQ(flushed, std::vector<std::string>{b});
  flushed.clear();
  const std::string bytes = "part";
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const std::vector<files::WholeFile> batch = {{a + "/1", data}, {b + "/2", data}, {a + "/3", data}};
  ASSERT_TRUE(files::WriteFilesAtomic(batch));
  // The batch touches a, b, a, and each folder is flushed once, in the order it first appears.
  EXPECT_EQ(flushed, (std::vector<std::string>{a, b}));
  flushed.clear();
  files::testing::FailNextWrites(1);
  EXPECT_FALSE(files::WriteFileAtomic(a + "/fennic.cfg", "lost"));
  // The failing write never reaches its rename, so nothing is flushed.
  EXPECT_TRUE(flushed.empty());
}

TEST_F(Files, ReadWholeFile_ReadsEveryByteOrFails) {
  std::string data(100000, '\0');
  // i * 7 truncated to a char cycles through every byte value, NUL included, so a dropped or
  // altered byte shows.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  Put(dir_ / "big.bin", data);
  std::string got;
  ASSERT_TRUE(files::ReadWholeFile(dir_ / "big.bin", got));
  EXPECT_EQ(got, data);
  // A failed read must leave the caller's buffer as it was: still {1, 2}.
  std::vector<std::uint8_t> bytes = {1, 2};
  EXPECT_FALSE(files::ReadWholeFile(dir_ / "absent", bytes));
  EXPECT_EQ(bytes.size(), 2u);
}

// A reader's bound: a file up to it is read whole, a longer one (here sparse,
// as a damaged disk or a careless copy leaves it) is refused before anything
// is allocated for it, and what the caller holds stays as it was.
struct BoundCase {
  // length is the size the file is set to, limit is the bound passed to ReadWholeFile, and read
  // says whether the read must succeed.
  const char* name;
  std::int64_t length;
  std::size_t limit;
  bool read;
};

class ReadWholeFileBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(ReadWholeFileBound, ReadsUpToTheLimitAndRefusesPastIt) {
  TempFolder dir;
  const std::string path = dir / "file.bin";
  Put(path, "abc");
  // truncate cuts the file to 0 bytes or extends it past "abc" with zeros, sparse on disk when
  // large.
  ASSERT_EQ(::truncate(path.c_str(), GetParam().length), 0);
  std::vector<std::uint8_t> bytes = {7};
  std::string text = "kept";
  EXPECT_EQ(files::ReadWholeFile(path, bytes, GetParam().limit), GetParam().read);
  EXPECT_EQ(files::ReadWholeFile(path, text, GetParam().limit), GetParam().read);
  if (GetParam().read) {
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(GetParam().length));
    // Only the first bytes are compared: empty for length 0, "abc" for 4096.
    EXPECT_EQ(text.substr(0, 3), std::string("abc").substr(0, static_cast<std::size_t>(GetParam().length)));
  } else {
    EXPECT_EQ(bytes, std::vector<std::uint8_t>{7});
    EXPECT_EQ(text, "kept");
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ReadWholeFileBound,
                         ::testing::Values(BoundCase{"EmptyFile", 0, 0, true},
                                           BoundCase{"AtTheLimit", 4096, 4096, true},
                                           BoundCase{"OneBytePastTheLimit", 4097, 4096, false},
                                           BoundCase{"Sparse64GiB", std::int64_t{64} << 30, 16u << 20, false},
                                           BoundCase{"Sparse64GiBPastA63GiBLimit", std::int64_t{64} << 30,
                                                     std::size_t{63} << 30, false}),
                         test_names::ByName());

TEST_F(Files, FileLock_ExclusiveAndSharedLocks) {
  const std::string path = dir_ / "list.dat";
  files::FileLock a, b, c;
  // Without the fourth argument a missing file is Missing and nothing is created; with it true the
  // file is made.
  EXPECT_EQ(a.Acquire(path, true, false), OpenError::Missing);
  EXPECT_FALSE(files::Exists(path));
  ASSERT_EQ(a.Acquire(path, false, false, true), OpenError::None);
  EXPECT_TRUE(files::IsFile(path));
  // Two shared holders coexist, and the refused exclusive leaves c not held. Once both are
  // released exclusive succeeds, and then shared is refused.
  EXPECT_EQ(b.Acquire(path, false, false), OpenError::None);
  EXPECT_EQ(c.Acquire(path, true, false), OpenError::Sharing);
  EXPECT_FALSE(c.held());
  a.Release();
  b.Release();
  EXPECT_EQ(c.Acquire(path, true, false), OpenError::None);
  EXPECT_EQ(a.Acquire(path, false, false), OpenError::Sharing);
}

// True once some flock on the inode waits (the "->" lines of /proc/locks).
bool SomeoneWaitsOn(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line))
    if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) return true;
  return false;
}

TEST_F(Files, FileLock_WaiterFollowsAFileReplacedByRename) {
  const std::string path = dir_ / "queue.dat";
  Put(path, "old");
  files::FileLock first;
  ASSERT_EQ(first.Acquire(path, true, false), OpenError::None);

  files::FileLock waiter;
  OpenError waited = OpenError::Other;
  std::thread t([&] { waited = waiter.Acquire(path, true, true); });
  // Polls at most 500 times 10 ms, about 5 s, for the waiter to block; if it never shows, the test
  // goes on anyway.
  for (int i = 0; i < 500 && !SomeoneWaitsOn(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));

  // The holder replaces the file and lets go: the waiter must end up holding
  // the new file, not the old one nobody else can see any more.
  ASSERT_TRUE(files::WriteFileAtomic(path, "new"));
  first.Release();
  t.join();
  ASSERT_EQ(waited, OpenError::None);
  files::FileLock third;
  // third is refused, so the waiter's lock is on the file now at the path, not on the replaced
  // one.
  EXPECT_EQ(third.Acquire(path, true, false), OpenError::Sharing);
  waiter.Release();
  EXPECT_EQ(third.Acquire(path, true, false), OpenError::None);
}

TEST_F(Files, ReadAtAndWriteAt_LeaveThePositionAlone) {
  const std::string path = dir_ / "at.bin";
  Put(path, "0123456789");
  File f;
  ASSERT_EQ(f.Open(path, File::kReadWrite), OpenError::None);
  // Seek returns the new position.
  ASSERT_EQ(f.Seek(2), 2);
  char buf[8] = {};
  // 8 bytes are asked for from offset 6, but only 4 remain. The later WriteAt at 12 leaves bytes
  // 10 and 11 as zeros. Neither call moves the position from 2.
  EXPECT_EQ(f.ReadAt(6, buf, 8), 4u);  // fewer at the end
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_TRUE(f.WriteAt(12, "AB", 2));  // past the end: the gap reads as zeros
  EXPECT_EQ(f.Position(), 2);
  files::testing::FailNextWrites(1);
  // The injected failure makes WriteAt return false and leaves byte 0 as '0', so the file ends as
  // the 14 bytes below.
  EXPECT_FALSE(f.WriteAt(0, "X", 1));
  f.Close();
  EXPECT_EQ(Get(path), std::string("0123456789\0\0AB", 14));
}

// Two stamps of an unchanged file compare equal, and growing it by one byte changes the stamp. A
// same-length replacement keeps size 4 but has another inode, and a closed File cannot be stamped.
TEST_F(Files, Stamp_TellsAChangedOrReplacedFileFromTheSameOne) {
  const std::string path = dir_ / "stamp.bin";
  Put(path, "one");
  File f;
  ASSERT_EQ(f.Open(path, File::kReadWrite), OpenError::None);
  files::FileStamp a, b;
  ASSERT_TRUE(f.Stamp(a));
  ASSERT_TRUE(f.Stamp(b));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.size, 3);
  EXPECT_FALSE(files::StampSettled(a));  // just written
  ASSERT_TRUE(f.WriteAt(3, "!", 1));
  ASSERT_TRUE(f.Stamp(b));
  EXPECT_NE(a, b);
  ASSERT_TRUE(files::WriteFileAtomic(path, "two!"));  // same length, another file
  File g;
  ASSERT_EQ(g.Open(path, File::kRead), OpenError::None);
  files::FileStamp c;
  ASSERT_TRUE(g.Stamp(c));
  EXPECT_EQ(c.size, b.size);
  EXPECT_NE(c.inode, b.inode);
  File closed;
  EXPECT_FALSE(closed.Stamp(c));
}

TEST_F(Files, FileLock_OnAnOpenFile_IsSharedWithFileLocksOnItsPath) {
  const std::string path = dir_ / "index.idx";
  Put(path, "x");
  File reader;
  ASSERT_EQ(reader.Open(path, File::kRead), OpenError::None);
  files::FileStamp stamp;
  // Lock(false, &stamp) takes a shared lock on the open file and fills in its stamp: size 1 for
  // "x".
  ASSERT_EQ(reader.Lock(false, &stamp), OpenError::None);
  EXPECT_EQ(stamp.size, 1);
  files::FileLock other;
  EXPECT_EQ(other.Acquire(path, false, false), OpenError::None);
  other.Release();
  // The reader's shared lock refuses an exclusive FileLock on the same path until Close releases
  // it.
  EXPECT_EQ(other.Acquire(path, true, false), OpenError::Sharing);
  reader.Close();
  EXPECT_EQ(other.Acquire(path, true, false), OpenError::None);
  File writer;
  ASSERT_EQ(writer.Open(path, File::kReadWrite), OpenError::None);
  // The writer's exclusive Lock blocks in the thread until other releases; afterwards even a
  // shared FileLock is refused.
  std::thread t([&] { EXPECT_EQ(writer.Lock(true), OpenError::None); });
  for (int i = 0; i < 500 && !SomeoneWaitsOn(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  other.Release();
  t.join();
  EXPECT_EQ(other.Acquire(path, false, false), OpenError::Sharing);
}

TEST_F(Files, FileLock_OnAnOpenFile_FollowsAFileReplacedByRename) {
  const std::string path = dir_ / "index.idx";
  Put(path, "old");
  files::FileLock first;
  ASSERT_EQ(first.Acquire(path, true, false), OpenError::None);
  File waiter;
  // The waiter opens the old file; after the rename and release its Lock must leave it on the new
  // one. Hence the stamp size 5 and ReadAt returning "newer".
  ASSERT_EQ(waiter.Open(path, File::kRead), OpenError::None);
  OpenError waited = OpenError::Other;
  files::FileStamp stamp;
  std::thread t([&] { waited = waiter.Lock(false, &stamp); });
  for (int i = 0; i < 500 && !SomeoneWaitsOn(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(files::WriteFileAtomic(path, "newer"));
  first.Release();
  t.join();
  ASSERT_EQ(waited, OpenError::None);
  EXPECT_EQ(stamp.size, 5);
  char buf[8] = {};
  EXPECT_EQ(waiter.ReadAt(0, buf, sizeof buf), 5u);
  EXPECT_EQ(std::string(buf, 5), "newer");
  files::FileLock third;
  EXPECT_EQ(third.Acquire(path, true, false), OpenError::Sharing);
}

// --- finding files -----------------------------------------------------------------------------

struct MatchCase {
  // match says whether pattern must match name.
  const char* pattern;
  const char* name;
  bool match;
};

class Wildcards : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Wildcards, MatchWithoutRegardToCase) {
  EXPECT_EQ(files::WildcardMatch(GetParam().pattern, GetParam().name), GetParam().match)
      << GetParam().pattern << " vs " << GetParam().name;
}

// Matching ignores case, and ? stands for exactly one character. "*.*" also matches names with no
// dot. A pattern ending in "." matches only names without an extension. "data.*" matches "DATA"
// but not "database", and an empty pattern matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Patterns, Wildcards,
    ::testing::Values(
        MatchCase{"*", "anything.txt", true}, MatchCase{"*", "noext", true}, MatchCase{"*.*", "noext", true},
        MatchCase{"*.*", "a.b.c", true}, MatchCase{"*.txt", "NOTES.TXT", true},
        MatchCase{"*.TXT", "notes.txt", true}, MatchCase{"*.txt", "notes.txt.bak", false},
        MatchCase{"*.txt", "notestxt", false}, MatchCase{"R???????.dat", "r0001001.DAT", true},
        MatchCase{"R???????.dat", "R001001.dat", false}, MatchCase{"R???????.dat", "R00010011.dat", false},
        MatchCase{"?", "", false}, MatchCase{"*.", "README", true}, MatchCase{"*.", "readme.txt", false},
        MatchCase{"upd*.", "UPDATE", true}, MatchCase{"abc.", "ABC", true}, MatchCase{"abc.", "abc.d", false},
        MatchCase{"data.*", "DATA", true}, MatchCase{"data.*", "data.bin", true},
        MatchCase{"data.*", "database", false}, MatchCase{"data.*", "data.x.y", true},
        MatchCase{"*a*b*", "xAyBz", true}, MatchCase{"*a*b*", "xbya", false},
        MatchCase{"lastdnld.nam", "LastDnld.NAM", true}, MatchCase{"", "x", false}),
    [](const auto& i) {
      return test_names::Join(test_names::Spelled{i.param.pattern}, "against",
                              test_names::Spelled{i.param.name});
    });

class FindFixture : public Files {
 protected:
  // Each file holds its own name, so its size equals the name's length (Data1.TXT is 9), and each
  // entry gets a distinct last-write time.
  void SetUp() override {
    // name, last-write time
    const std::vector<std::pair<std::string, std::int64_t>> entries = {
        {"Data1.TXT", 1000000000}, {"data2.txt", 1100000000}, {"README", 1200000000},
        {"notes.md", 1300000000},  {"a.b.c", 1400000000},
    };
    for (const auto& [name, when] : entries) {
      Put(dir_ / name, name);
      ASSERT_TRUE(files::SetLastWriteTime(dir_ / name, when));
    }
    ASSERT_TRUE(files::CreateFolder(dir_ / "Sub"));
    ASSERT_TRUE(files::SetLastWriteTime(dir_ / "Sub", 1500000000));
  }

  // FindNextFile moves to the next entry and returns whether another follows, so the name is
  // recorded after every call, the last included. With a single match, FindFile returns true,
  // FindNextFile returns false, and one name is pushed.
  std::vector<std::string> Names(const std::string& pattern) {
    std::vector<std::string> names;
    files::FileFind finder;
    bool more = finder.FindFile(dir_ / pattern);
    while (more) {
      more = finder.FindNextFile();
      names.push_back(finder.GetFileName());
    }
    return names;
  }
};

TEST_F(FindFixture, FileFind_GivesMatchingNamesSortedWithoutRegardToCase) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Names("*.txt"), (V{"Data1.TXT", "data2.txt"}));
  EXPECT_EQ(Names("DATA?.TXT"), (V{"Data1.TXT", "data2.txt"}));
  // "*." matches names without a dot, and "." and ".." count among them. The order is
  // case-insensitive: README before Sub.
  EXPECT_EQ(Names("*."), (V{".", "..", "README", "Sub"}));
  EXPECT_EQ(Names("*.*"), (V{".", "..", "a.b.c", "Data1.TXT", "data2.txt", "notes.md", "README", "Sub"}));
  EXPECT_EQ(Names("readme.*"), (V{"README"}));
  EXPECT_EQ(Names("*.xml"), V{});
}

TEST_F(FindFixture, FileFind_GivesEachFilesDetails) {
  files::FileFind finder;
  ASSERT_TRUE(finder.FindFile(dir_ / "*"));
  EXPECT_EQ(finder.GetFileName(), "");  // nothing until the first FindNextFile
  struct Seen {
    std::int64_t when;
    std::int64_t size;
    bool dir;
  };
  std::map<std::string, Seen> seen;
  bool more = true;
  while (more) {
    more = finder.FindNextFile();
    // IsDots skips "." and "..", leaving the 5 files and Sub.
    if (finder.IsDots()) continue;
    seen[finder.GetFileName()] = {finder.GetLastWriteTime(), finder.GetLength(), finder.IsDirectory()};
    EXPECT_EQ(finder.GetFilePath(), dir_ / finder.GetFileName());
  }
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen["Data1.TXT"].when, 1000000000);
  EXPECT_EQ(seen["Data1.TXT"].size, 9);
  EXPECT_FALSE(seen["Data1.TXT"].dir);
  EXPECT_EQ(seen["a.b.c"].when, 1400000000);
  EXPECT_EQ(seen["Sub"].when, 1500000000);
  EXPECT_TRUE(seen["Sub"].dir);
  // Once the end is reached, FindNextFile stays false.
  EXPECT_FALSE(finder.FindNextFile());

  ASSERT_TRUE(finder.FindFile(dir_ / "a.b.c"));
  EXPECT_FALSE(finder.FindNextFile());
  EXPECT_EQ(finder.GetFileTitle(), "a.b");
  finder.Close();
  // Close clears the current name, and a folder that does not exist makes FindFile return false.
  EXPECT_EQ(finder.GetFileName(), "");
  EXPECT_FALSE(finder.FindFile(dir_ / "nofolder/*.*"));
}

TEST_F(FindFixture, Find_ExactNameMatchesWithoutRegardToCase) {
  // A pattern without wildcards still matches "Sub" from "sub", and reports it as a directory.
  const auto found = files::Find(dir_ / "sub");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "Sub");
  EXPECT_TRUE(found[0].isDirectory);
}

// --- copying, folders and the rest -------------------------------------------------------------

TEST_F(Files, CopyFile_KeepsContentModeAndModifiedTime) {
  const std::string from = dir_ / "src.hex";
  const std::string to = dir_ / "copy.hex";
  std::string data(200000, 'q');
  // A NUL in the middle checks that the whole 200000 bytes arrive, not just those before it.
  data[12345] = '\0';
  Put(from, data);
  ::chmod(from.c_str(), 0640);
  ASSERT_TRUE(files::SetLastWriteTime(from, 1234567890));
  ASSERT_TRUE(files::CopyFile(from, to, true));
  EXPECT_EQ(Get(to), data);
  std::int64_t when = 0;
  ASSERT_TRUE(files::LastWriteTime(to, when));
  EXPECT_EQ(when, 1234567890);
  struct stat st {};
  ASSERT_EQ(::stat(to.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(Files, CopyFile_FailIfExistsLeavesTheTargetAlone) {
  const std::string from = dir_ / "a.txt";
  const std::string to = dir_ / "b.txt";
  Put(from, "new");
  Put(to, "old");
  // True as the third argument refuses an existing target and leaves it unchanged; false replaces
  // it.
  EXPECT_FALSE(files::CopyFile(from, to, true));
  EXPECT_EQ(Get(to), "old");
  EXPECT_TRUE(files::CopyFile(from, to, false));
  EXPECT_EQ(Get(to), "new");
  // The listing shows no temporary left beside the target.
  EXPECT_EQ(files::ListFolder(dir_.path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(Files, CopyFile_NeverLeavesAHalfFile) {
  const std::string to = dir_ / "target.dat";
  Put(dir_ / "src.dat", std::string(300000, 'z'));
  // Failed write: no target, no temporary.
  files::testing::FailNextWrites(1);
  EXPECT_FALSE(files::CopyFile(dir_ / "src.dat", to, false));
  // Missing source, a folder as source.
  EXPECT_FALSE(files::CopyFile(dir_ / "absent.dat", to, false));
  EXPECT_FALSE(files::CopyFile(dir_.path(), to, false));
  // A source that fails part way through reading must not pass for a short file.
  EXPECT_FALSE(files::CopyFile("/proc/self/mem", to, false));
  // None of the four failed copies left a target or a temporary.
  EXPECT_EQ(files::ListFolder(dir_.path()), std::vector<std::string>{"src.dat"});
  // An existing target survives a failed copy whole.
  Put(to, "previous");
  files::testing::FailNextWrites(1);
  EXPECT_FALSE(files::CopyFile(dir_ / "src.dat", to, false));
  EXPECT_EQ(Get(to), "previous");
}

TEST_F(Files, CreateFolderPath_CreatesEveryMissingLevel) {
  const std::string deep = dir_ / "Data/2024/R0001001/upd_files";
  ASSERT_TRUE(files::CreateFolderPath(deep));
  EXPECT_TRUE(files::IsDirectory(dir_ / "Data"));
  EXPECT_TRUE(files::IsDirectory(dir_ / "Data/2024"));
  EXPECT_TRUE(files::IsDirectory(dir_ / "Data/2024/R0001001"));
  EXPECT_TRUE(files::IsDirectory(deep));
  EXPECT_TRUE(files::CreateFolderPath(deep));                  // already there
  // Doubled and trailing separators are accepted, and the folders are created as if single.
  EXPECT_TRUE(files::CreateFolderPath(dir_ / "Data//x/y/"));   // doubled and trailing separators
  EXPECT_TRUE(files::IsDirectory(dir_ / "Data/x/y"));
  Put(dir_ / "file", "x");
  // A level that is a file, a path that is itself a file, and an empty path all fail.
  EXPECT_FALSE(files::CreateFolderPath(dir_ / "file/below"));  // a level is a file
  EXPECT_FALSE(files::CreateFolderPath(dir_ / "file"));
  EXPECT_FALSE(files::CreateFolderPath(""));
}

TEST_F(Files, RenameDeleteAndRemove) {
  Put(dir_ / "a", "A");
  Put(dir_ / "b", "B");
  // Without the third argument RenameFile refuses an existing target; with true it replaces it.
  EXPECT_FALSE(files::RenameFile(dir_ / "a", dir_ / "b"));
  EXPECT_EQ(Get(dir_ / "b"), "B");
  EXPECT_TRUE(files::RenameFile(dir_ / "a", dir_ / "b", true));
  EXPECT_EQ(Get(dir_ / "b"), "A");
  EXPECT_FALSE(files::Exists(dir_ / "a"));
  EXPECT_TRUE(files::RenameFile(dir_ / "b", dir_ / "c"));
  EXPECT_EQ(files::FileSize(dir_ / "c"), 1);
  // FileSize gives -1 for a missing file, and DeleteFile fails on one.
  EXPECT_EQ(files::FileSize(dir_ / "b"), -1);
  EXPECT_TRUE(files::DeleteFile(dir_ / "c"));
  EXPECT_FALSE(files::DeleteFile(dir_ / "c"));

  ASSERT_TRUE(files::CreateFolderPath(dir_ / "t/u/v"));
  Put(dir_ / "t/u/v/f", "x");
  // RemoveFolder removes only an empty folder. RemoveTree removes everything below it and also
  // returns true when there is nothing to remove.
  EXPECT_FALSE(files::RemoveFolder(dir_ / "t"));  // not empty
  EXPECT_TRUE(files::RemoveTree(dir_ / "t"));
  EXPECT_FALSE(files::Exists(dir_ / "t"));
  EXPECT_TRUE(files::RemoveTree(dir_ / "t"));  // nothing to remove is fine
}

TEST_F(Files, ListFolder_SortedWithoutDots) {
  Put(dir_ / "b", "");
  Put(dir_ / "a", "");
  files::CreateFolder(dir_ / "c");
  EXPECT_EQ(files::ListFolder(dir_.path()), (std::vector<std::string>{"a", "b", "c"}));
  // A missing folder lists as empty, and SameDeviceAsCurrent is false for a path that does not
  // exist.
  EXPECT_TRUE(files::ListFolder(dir_ / "absent").empty());
  EXPECT_TRUE(files::SameDeviceAsCurrent(files::CurrentFolder()));
  EXPECT_FALSE(files::SameDeviceAsCurrent(dir_ / "absent"));
  EXPECT_FALSE(files::ProgramFolder().empty());
}

}  // namespace
