/*
 * Tests CRetryStdioFile::OpenWithRetry, which reports each open's try count and failure cause.
 * Time runs on a manual clock, so the time spent between tries is measured exactly. A failure that
 * gives up writes a line ending in "(tries:N cause:C)" to FileErrors.txt in the current temp
 * folder. A missing file gives up at once and writes nothing. The tests also pin the timestamp and
 * format of LogFileError, the CRLF handling of WriteLine in text mode, and Close on a file that is
 * closed or was never opened.
 */
#include "common/retry_stdio_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/text.h"
#include "support/temp_folder.h"
#include "support/unwritable_folder.h"

namespace files = platform::files;
namespace clk = platform::clock;

namespace {

class RetryStdioFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files::testing::Reset();
    files::WriteFileAtomic(folder_.Path("present.bin"), "abc");
  }
  void TearDown() override { files::testing::Reset(); }

  // The wait is the manual clock's tick count minus start_, which each case resets before its
  // open.
  std::int64_t Waited() const { return clk::Manual()->TickMs() - start_; }
  // Returns an empty string while no error line has been written.
  std::string ErrorLog() const {
    std::string s;
    files::ReadWholeFile(folder_.Path("FileErrors.txt"), s);
    return s;
  }

  CurrentTempFolder folder_;
  clk::ScopedClock clock_{std::make_unique<clk::ManualClock>(1700000000)};
  clk::ScopedZone zone_{clk::TimeZone::Fixed(3600)};
  // Members are initialised in declaration order, so clock_ has already installed the manual clock
  // when start_ reads it.
  std::int64_t start_ = clk::Manual()->TickMs();
};

TEST_F(RetryStdioFileTest, OpenWithRetry_MissingFile_FailsOnceWithoutLogLine) {
  CRetryStdioFile f;
  EXPECT_EQ(f.OpenWithRetry(folder_.Path("absent.bin"), files::File::kRead), 0);
  EXPECT_EQ(f.lastTries(), 1);
  EXPECT_EQ(f.lastCause(), CRetryStdioFile::kCauseNotFound);
  EXPECT_EQ(Waited(), 0);
  EXPECT_FALSE(files::Exists(folder_.Path("FileErrors.txt")));
}

// Failures that may pass are waited out; the tries and the waits follow the
// cause's row of the retry table.
TEST_F(RetryStdioFileTest, OpenWithRetry_TemporaryFailures_RetriedByCause) {
  struct Case {
    const char* name;
    int failures;
    files::OpenError injected;
    int expectOpen;
    int expectTries;
    int expectCause;
  };
  const Case cases[] = {
      {"held for 2 s opens on the fifth attempt", 4, files::OpenError::Sharing, 1, 5, 11},
      {"held throughout gives up after 60", 60, files::OpenError::Sharing, 0, 60, 11},
      {"denied throughout gives up after 60", 60, files::OpenError::Denied, 0, 60, 5},
      {"hardware error throughout gives up after 60", 60, files::OpenError::Other, 0, 60, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is removed before each case, so the find below can only match this case's line.
    files::DeleteFile(folder_.Path("FileErrors.txt"));
    start_ = clk::Manual()->TickMs();
    // Makes the next opens fail with the given error. In the first case four failures cost 2000 ms
    // before the fifth try succeeds.
    files::testing::FailNextOpens(c.failures, c.injected);
    CRetryStdioFile f;
    EXPECT_EQ(f.OpenWithRetry(folder_.Path("present.bin"), files::File::kRead), c.expectOpen);
    EXPECT_EQ(f.lastTries(), c.expectTries);
    if (c.expectOpen) {
      EXPECT_EQ(Waited(), 2000);
      EXPECT_FALSE(files::Exists(folder_.Path("FileErrors.txt")));
    } else {
      EXPECT_EQ(f.lastCause(), c.expectCause);
      // The tries and cause in the log must agree with lastTries() and lastCause().
      EXPECT_NE(ErrorLog().find(text::Format("(tries:%d cause:%d)\r\n", c.expectTries, c.expectCause)),
                std::string::npos)
          << ErrorLog();
    }
  }
}

// A read-only medium is not released by waiting: an open that would write
// there gives up at the first try, with its log line; a file there still
// opens for reading. A folder the user may not write keeps the wait, as a
// right may be granted meanwhile.
TEST_F(RetryStdioFileTest, OpenWithRetry_ReadOnlyMediumGivesUpAtOnceWhileADeniedFolderIsWaitedFor) {
  struct Case {
    const char* name;
    UnwritableFolder::Kind kind;
    int expectTries;
    std::int64_t expectWaitMs;
  };
  // Sixty tries have 59 waits between them, and 29500 ms over 59 waits is 500 ms each, the same
  // pace as the sharing case.
  const Case cases[] = {
      {"read-only medium", UnwritableFolder::Kind::ReadOnlyMedium, 1, 0},
      {"folder the user may not write", UnwritableFolder::Kind::Denied, 60, 29500},
  };
  for (const Case& c : cases) {
    TempFolder medium;
    files::WriteFileAtomic(medium.Path("kept.bin"), "abc");
    // kept.bin is written before the folder is made unwritable, so one open meets an existing file
    // and the other must create a new one.
    UnwritableFolder unwritable(medium.path(), c.kind);
    SCOPED_TRACE(std::string(c.name) + ", made by " + unwritable.how());
    // Both opens need to write: the first opens kept.bin read-write and exclusive, the second
    // creates new.bin.
    const std::pair<const char*, unsigned> opens[] = {
        {"kept.bin", files::File::kReadWrite | files::File::kShareExclusive},
        {"new.bin", files::File::kWrite | files::File::kCreate},
    };
    for (const auto& [name, flags] : opens) {
      SCOPED_TRACE(name);
      files::DeleteFile(folder_.Path("FileErrors.txt"));
      start_ = clk::Manual()->TickMs();
      CRetryStdioFile f;
      EXPECT_EQ(f.OpenWithRetry(medium.Path(name), flags), 0);
      EXPECT_EQ(f.lastTries(), c.expectTries);
      EXPECT_EQ(f.lastCause(), CRetryStdioFile::kCauseAccessDenied);
      EXPECT_EQ(Waited(), c.expectWaitMs);
      EXPECT_NE(ErrorLog().find(
                    text::Format("%s (tries:%d cause:5)\r\n", medium.Path(name).c_str(), c.expectTries)),
                std::string::npos)
          << ErrorLog();
    }
    CRetryStdioFile reader;
    start_ = clk::Manual()->TickMs();
    // Reading does not need write access, so kept.bin opens at the first try with no wait.
    ASSERT_EQ(reader.OpenWithRetry(medium.Path("kept.bin"), files::File::kRead), 1);
    EXPECT_EQ(Waited(), 0);
  }
}

TEST_F(RetryStdioFileTest, OpenWithRetry_LockHeldByAnotherOpen_CountsAsSharingViolation) {
  files::FileLock holder;
  ASSERT_EQ(holder.Acquire(folder_.Path("present.bin"), true, false), files::OpenError::None);
  CRetryStdioFile f;
  // The open gives up because another FileLock holds present.bin, and it counts that as
  // kCauseSharing.
  EXPECT_EQ(f.OpenWithRetry(folder_.Path("present.bin"), files::File::kReadWrite | files::File::kShareExclusive),
            0);
  EXPECT_EQ(f.lastTries(), 60);
  EXPECT_EQ(f.lastCause(), CRetryStdioFile::kCauseSharing);
  EXPECT_GE(Waited(), 29500);
  holder.Release();
  // Once the lock is released, the same object opens the file.
  EXPECT_EQ(f.OpenWithRetry(folder_.Path("present.bin"), files::File::kReadWrite | files::File::kShareExclusive),
            1);
}

TEST_F(RetryStdioFileTest, OpenWithRetry_BadPath_GivesUpAfterSixTries) {
  // One path treats a file as a folder and the other names a folder that does not exist. Both give
  // kCauseBadPath after six tries.
  const std::string paths[] = {folder_.Path("present.bin/inside.bin"), folder_.Path("nofolder/file.bin")};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    files::DeleteFile(folder_.Path("FileErrors.txt"));
    CRetryStdioFile f;
    EXPECT_EQ(f.OpenWithRetry(path, files::File::kRead), 0);
    EXPECT_EQ(f.lastTries(), 6);
    EXPECT_EQ(f.lastCause(), CRetryStdioFile::kCauseBadPath);
    EXPECT_NE(ErrorLog().find(path + " (tries:6 cause:3)\r\n"), std::string::npos) << ErrorLog();
  }
}

TEST_F(RetryStdioFileTest, LogFileError_WritesLocalTimeProgramAndPath) {
  // 1700000000 is 2023-11-14 22:13:20 UTC, 23:13:20 at UTC+1.
  LogFileError("some/file.cfg", 60, 11);
  // The line is the local day/month/year and time, then the program path, then the file path,
  // tries and cause, ending in CRLF.
  const std::string expected = "14/11/2023 23:13:20 " + files::ProgramPath() + ": some/file.cfg (tries:60 cause:11)\r\n";
  EXPECT_EQ(ErrorLog(), expected);
  LogFileError("other", 6, 3);
  const std::string second = ": other (tries:6 cause:3)\r\n";
  const std::string log = ErrorLog();
  ASSERT_GT(log.size(), expected.size() + second.size());
  // The second call appends to the file, so the first line must stay at the start.
  EXPECT_EQ(log.substr(0, expected.size()), expected);
  EXPECT_EQ(log.substr(log.size() - second.size()), second);
}

TEST_F(RetryStdioFileTest, WriteLine_TextModeEndsEachLineWithOneCrLf) {
  CRetryStdioFile f;
  ASSERT_EQ(f.OpenWithRetry(folder_.Path("lines.txt"),
                            files::File::kWrite | files::File::kCreate | CRetryStdioFile::kText),
            1);
  // WriteLine adds CRLF only when the text does not already end with it. A lone "\r\n" adds
  // nothing, which gives "first\r\nsecond\r\n".
  f.WriteLine("first\r\n");
  f.WriteLine("second");
  f.WriteLine("\r\n");
  f.Close();
  // A second Close must be harmless.
  f.Close();
  std::string s;
  files::ReadWholeFile(folder_.Path("lines.txt"), s);
  EXPECT_EQ(s, "first\r\nsecond\r\n");
}

TEST_F(RetryStdioFileTest, Close_NeverOpened_IsHarmless) {
  CRetryStdioFile f;
  f.Close();
  EXPECT_FALSE(f.IsOpen());
}

}  // namespace
