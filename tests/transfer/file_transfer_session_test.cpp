#include "transfer/file_transfer_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "support/net/ftp_server.h"
#include "support/net/net_hooks.h"
#include "support/temp_folder.h"

namespace {

namespace files = platform::files;

// At 12 bytes, the body's size is what a remote copy is compared by: a 12-byte copy counts as
// whole and a 5-byte one as a part.
const std::string kBody = "04A1B2C35F47";

class FileTransferSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ftp_.ok()) << ftp_.error();
    // The put-failure variable is cleared first, so only tests that call FailPuts get injected
    // failures.
    hooks_.Unset("BRELVINOR_NET_FAIL_PUTS");
    ASSERT_TRUE(files::WriteFileAtomic(local_.Path("upload+123_260101.txt"), kBody));
  }

  CFileTransferSession Session(const std::string& folder, const char* password = FtpServer::kPassword) {
    return CFileTransferSession("127.0.0.1", FtpServer::kUser, password, folder.c_str(), 1, {}, ftp_.port());
  }
  // The read's result is not checked; a missing file shows up as a mismatch with kBody.
  std::string Remote(const std::string& path) {
    std::string s;
    files::ReadWholeFile(ftp_.Local(path), s);
    return s;
  }
  std::string Pattern() const { return local_.Path("*.txt"); }

  FtpServer ftp_;
  TempFolder local_;
  TempFolder work_;
  ScopedCurrentFolder current_{work_.path()};
  ScopedNetHooks hooks_;
};

TEST_F(FileTransferSessionTest, MissingFolder_IsMade_AndTheFileLandsUpperCased) {
  CFileTransferSession s = Session("made");
  ASSERT_EQ(s.Connect(), 1);
  EXPECT_EQ(s.UploadFolder(local_.path(), Pattern(), true), 1);
  EXPECT_EQ(Remote("made/UPLOAD+123_260101.TXT"), kBody);
  s.Disconnect();
  // Without the flag the found name is used as it is.
  CFileTransferSession t = Session("made");
  ASSERT_EQ(t.Connect(), 1);
  EXPECT_EQ(t.UploadFolder(local_.path(), Pattern(), false), 1);
  EXPECT_EQ(Remote("made/upload+123_260101.txt"), kBody);
}

// Refusal happens before anything is made on the server, and no connect-error log is written.
TEST_F(FileTransferSessionTest, TwoLevelFolder_IsRefused_WithoutALog) {
  CFileTransferSession s = Session("one/two");
  EXPECT_EQ(s.Connect(), 0);
  EXPECT_FALSE(files::Exists(ftp_.Local("one")));
  EXPECT_FALSE(files::Exists(work_.Path(kFtpConnectErrorFile)));
}

// The log keeps the server's 530 reply but holds the password neither as given nor with & escaped
// as &amp;.
TEST_F(FileTransferSessionTest, RefusedLogin_LeavesALogWithoutThePassword) {
  CFileTransferSession s = Session("", "Wrong&Secret-77");
  EXPECT_EQ(s.Connect(), 0);
  std::string log;
  ASSERT_TRUE(files::ReadWholeFile(work_.Path(kFtpConnectErrorFile), log));
  EXPECT_NE(log.find("530"), std::string::npos) << log;
  EXPECT_EQ(log.find("Wrong&Secret-77"), std::string::npos);
  EXPECT_EQ(log.find("Wrong&amp;Secret-77"), std::string::npos);
}

TEST_F(FileTransferSessionTest, SecondUpload_SendsNothing_ButAPartIsSentAgain) {
  CFileTransferSession s = Session("");
  ASSERT_EQ(s.Connect(), 1);
  ASSERT_EQ(s.UploadFolder(local_.path(), Pattern(), true), 1);
  // The server's copy is whole: a changed copy of the same size stays as it is.
  const std::string name = "UPLOAD+123_260101.TXT";
  ASSERT_TRUE(ftp_.WriteFile(name, std::string(kBody.size(), 'x')));
  EXPECT_EQ(s.UploadFolder(local_.path(), Pattern(), true), 1);
  EXPECT_EQ(Remote(name), std::string(kBody.size(), 'x'));
  // A part left by a broken put is not taken for the file.
  ASSERT_TRUE(ftp_.WriteFile(name, kBody.substr(0, 5)));
  EXPECT_EQ(s.UploadFolder(local_.path(), Pattern(), true), 1);
  EXPECT_EQ(Remote(name), kBody);
}

TEST_F(FileTransferSessionTest, PutFailingTwice_IsDeliveredInTheFirstPass) {
  // Two injected failures still let the first pass deliver the file; five, in the next test, end
  // the first pass, and a later pass replaces the part it left.
  hooks_.FailPuts(2, 5);
  CFileTransferSession s = Session("");
  ASSERT_EQ(s.Connect(), 1);
  EXPECT_EQ(s.UploadFolder(local_.path(), Pattern(), true), 1);
  EXPECT_EQ(Remote("UPLOAD+123_260101.TXT"), kBody);
}

TEST_F(FileTransferSessionTest, PartsLeftByFailedPuts_AreReplacedInALaterPass) {
  // Five failed attempts end the first pass; the second pass finds the part.
  hooks_.FailPuts(5, 5);
  CFileTransferSession s = Session("");
  ASSERT_EQ(s.Connect(), 1);
  EXPECT_EQ(s.UploadFolder(local_.path(), Pattern(), true), 1);
  EXPECT_EQ(Remote("UPLOAD+123_260101.TXT"), kBody);
}

// Connecting succeeds, but every pass fails to put, so UploadFolder returns 0 and no file appears.
TEST_F(FileTransferSessionTest, ReadOnlyFolder_GivesUpAfterEveryPass) {
  CFileTransferSession s = Session(FtpServer::kReadOnly);
  ASSERT_EQ(s.Connect(), 1);
  EXPECT_EQ(s.UploadFolder(local_.path(), Pattern(), true), 0);
  std::string remote = FtpServer::kReadOnly;
  remote += "/UPLOAD+123_260101.TXT";
  EXPECT_FALSE(files::Exists(ftp_.Local(remote)));
}

TEST_F(FileTransferSessionTest, Patterns_SkipNamesWithoutADot_AndNothingMatchedIsSuccess) {
  ASSERT_TRUE(files::WriteFileAtomic(local_.Path("NODOT"), std::string("x")));
  CFileTransferSession s = Session("");
  ASSERT_EQ(s.Connect(), 1);
  // "*" skips a name with no dot, while a pattern matching nothing still returns 1; an unconnected
  // session returns 0.
  EXPECT_EQ(s.UploadFolder(local_.path(), local_.Path("*"), false), 1);
  EXPECT_FALSE(files::Exists(ftp_.Local("NODOT")));
  EXPECT_TRUE(files::Exists(ftp_.Local("upload+123_260101.txt")));
  EXPECT_EQ(s.UploadFolder(local_.path(), local_.Path("*.none"), false), 1);
  // Not connected: nothing can be put.
  CFileTransferSession never = Session("");
  EXPECT_EQ(never.UploadFolder(local_.path(), Pattern(), false), 0);
}

}  // namespace
