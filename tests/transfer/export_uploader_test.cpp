/*
 * Tests the upload of pending export files: the POST address built from a base, and dialog runs
 * that post each file in the data folder's FTP2AutoExport folder to a recording HTTP server and
 * send files to a local FTP server. The fixture writes one enabled target into row 3 of the
 * settings' port table, with its web and FTP records, and routes the service host to the recorder
 * through net hooks. Each test checks which files were posted, uploaded or left waiting, and what
 * a failure or cancel leaves behind.
 */
#include "transfer/export_uploader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/page_test_support.h"
#include "common/system_settings.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/net.h"
#include "platform/text.h"
#include "support/net/ftp_server.h"
#include "support/net/http_recorder.h"
#include "support/net/net_hooks.h"
#include "support/net/recording_proxy.h"
#include "support/temp_folder.h"
#include "support/net/test_certificates.h"
#include "transfer/upload_to_ftp_dlg.h"

namespace {

namespace files = platform::files;
using Reply = HttpRecorder::Reply;

TEST(ExportPostAddress, FollowsTheMessageReceiverRules) {
  struct Case {
    const char* base;
    const char* address;
  } cases[] = {
      {"http://server", "http://server/harborix/httpmessagereceiver.html"},
      {"http://server/harborix", "http://server/harborix/httpmessagereceiver.html"},
      {"http://server/harborix/", "http://server/harborix/httpmessagereceiver.html"},
      {"http://server/harborix/httpmessagereceiver.html/", "http://server/harborix/httpmessagereceiver.html"},
      {"http://server/base//", "http://server/base/harborix/httpmessagereceiver.html"},
      {"http://service.test", "http://service.test"},
      {"https://server/in/post.aspx", "https://server/in/post.aspx"},
      {" http://server/x\\ ", "http://server/x/harborix/httpmessagereceiver.html"},
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExportPostAddress(c.base), c.address) << c.base;
}

class ExportUploadTest : public page_test::PageTest {
 protected:
  // SetUp puts the temporary data folder into the settings and installs them globally until
  // TearDown. It registers the texts the dialog formats, clears http_proxy and one other named
  // value from the hooks, and sends port 80 of the test service host to the recorder.
  void SetUp() override {
    ASSERT_TRUE(ftp_.ok()) << ftp_.error();
    ASSERT_TRUE(http_.ok()) << http_.error();
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kDataFolder),
                   settings_pos::kDataFolderSize, data_.path());
    SetSystemSettings(&settings_);
    words_.Set(1406, "%d export files are waiting.");
    words_.Set(1411, "Sending file %d of %d");
    words_.Set(1508, "Upload failed");
    hooks_.Unset("BRELVINOR_NET_FAIL_PUTS").Unset("http_proxy").ConnectTo(kTestServiceHost, 80, http_.port());
    ASSERT_TRUE(files::CreateFolder(data_.Path("FTP2AutoExport")));
  }
  void TearDown() override { SetSystemSettings(nullptr); }

  // Row 3 of the port table: an enabled export target.
  void Target(const std::string& web, const std::string& host, const char* folder, const char* subFolder) {
    std::uint8_t* b = settings_.Bytes();
    // Rows, web records and FTP records all use index 3, so the dialog sees them as one target.
    std::uint8_t* row = b + settings_pos::kPortTable + 3 * settings_pos::kPortRowSize;
    row[0] = 1;
    row[2] = 20;
    text::CopyText(reinterpret_cast<char*>(WebRecord()), 201, web);
    std::uint8_t* f = FtpRecord();
    text::CopyText(reinterpret_cast<char*>(f + ftp_export_pos::kHost), 201, host);
    text::CopyText(reinterpret_cast<char*>(f + ftp_export_pos::kFolder), ftp_export_pos::kFolderSize, folder);
    text::CopyText(reinterpret_cast<char*>(f + ftp_export_pos::kUser), 51, FtpServer::kUser);
    text::CopyText(reinterpret_cast<char*>(f + ftp_export_pos::kPassword), 51, FtpServer::kPassword);
    f[ftp_export_pos::kPassive] = 1;
    text::CopyText(reinterpret_cast<char*>(f + ftp_export_pos::kSubFolder), ftp_export_pos::kSubFolderSize,
                   subFolder);
    // The port comes from the running server, so it is only known at run time.
    bytes::PutU32(f + ftp_export_pos::kPort, static_cast<std::uint32_t>(ftp_.port()));
  }
  std::uint8_t* WebRecord() {
    return settings_.Bytes() + settings_pos::kWebServiceRecords + 3 * settings_pos::kWebServiceRecordSize;
  }
  std::uint8_t* FtpRecord() {
    return settings_.Bytes() + settings_pos::kFtpExportRecords + 3 * settings_pos::kFtpExportRecordSize;
  }
  void Export(const std::string& name, const std::string& line) {
    // Each export file is one line ending in CRLF, and the FTP test expects that exact content on
    // the server.
    ASSERT_TRUE(files::WriteFileAtomic(data_.Path("FTP2AutoExport/" + name), line + "\r\n"));
  }
  std::string Read(const std::string& path) {
    std::string s;
    files::ReadWholeFile(path, s);
    return s;
  }
  // Only plain files count, and a file still listed here has not been dealt with.
  std::vector<std::string> Waiting() {
    std::vector<std::string> names;
    for (const auto& f : files::Find(data_.Path("FTP2AutoExport/*"))) {
      if (!f.isDirectory) names.push_back(f.name);
    }
    return names;
  }

  FtpServer ftp_;
  HttpRecorder http_;
  TempFolder data_;
  TempFolder work_;
  ScopedCurrentFolder current_{work_.path()};
  CSystemSettings settings_;
  ScopedNetHooks hooks_;
};

// The first post is answered 'ok', so that file is deleted and never reaches FTP. The second gets
// another reply, so 20 characters of it go to the error file and the file is sent by FTP,
// upper-cased, into site/in. The request path shows the base was lower-cased before the receiver
// path was added.
TEST_F(ExportUploadTest, OkThenNotOk_FirstIsDeleted_SecondGoesByFtpUpperCased) {
  Target("HTTP://Service.Test/Base", "127.0.0.1", "site", "/in");
  ASSERT_TRUE(ftp_.MakeFolder("site"));
  Export("ftp2a_1.txt", "FIRST0102");
  Export("ftp2b_2.txt", "SECOND0304");
  http_.SetReplies({Reply::Body("ok"), Reply::Body("not ok, the logger is unknown here")});
  Play("when dialog 7371 is shown\npress 7307\n");
  CUploadToFTPDlg dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(user_->boxes.empty());
  const auto requests = http_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/base/harborix/httpmessagereceiver.html");
  EXPECT_EQ(requests[0].fields.at("message"), "FIRST0102");
  EXPECT_EQ(requests[1].fields.at("message"), "SECOND0304");
  // The settings' own field is stored back lower-cased.
  EXPECT_STREQ(reinterpret_cast<const char*>(WebRecord()), "http://service.test/base");
  EXPECT_EQ(Read(work_.Path("FTP2ToHarborixHtppError.txt")), "not ok, the logger i");
  EXPECT_TRUE(Waiting().empty());
  EXPECT_EQ(Read(ftp_.Local("site/in/FTP2B_2.TXT")), "SECOND0304\r\n");
  EXPECT_FALSE(files::Exists(ftp_.Local("site/in/FTP2A_1.TXT")));
}

TEST_F(ExportUploadTest, NoExportTarget_SendsNothing) {
  Export("ftp2a_1.txt", "FIRST");
  CExportUploader uploader;
  // With no enabled row the call still returns 1, posts nothing and leaves the file waiting.
  EXPECT_EQ(uploader.UploadPendingExports(0, nullptr, nullptr), 1);
  EXPECT_TRUE(http_.Requests().empty());
  EXPECT_EQ(Waiting().size(), 1u);
}

// The recorder never answers, so the read timeout ends the post, and the wrong password gets a 530
// login reply. One box is shown, both error logs are written, the password stays out of the FTP
// log and the file keeps waiting.
TEST_F(ExportUploadTest, SilentServer_LeavesTheLog_AndAFailedFtpIsReported) {
  Target("service.test/harborix/", "127.0.0.1", "", "");
  text::CopyText(reinterpret_cast<char*>(FtpRecord() + ftp_export_pos::kPassword), 51, "Wrong&Secret-55");
  Export("ftp2a_1.txt", "FIRST");
  http_.SetReplies({Reply::Quiet()});
  // One second bounds the wait on the silent server; the 0 set after the run undoes the test's
  // value.
  platform::net::testing::SetDefaultReadTimeoutMs(1000);
  Play("when dialog 7371 is shown\npress 7307\nanswer message box containing \"Upload failed\" with ok\n");
  CUploadToFTPDlg dialog(nullptr);
  dialog.DoModal();
  platform::net::testing::SetDefaultReadTimeoutMs(0);
  ASSERT_EQ(user_->boxes.size(), 1u);
  EXPECT_TRUE(files::Exists(work_.Path("FTP2ToHarborixHtppError.xml")));
  const std::string log = Read(work_.Path("FTPConnectError.xml"));
  EXPECT_NE(log.find("530"), std::string::npos);
  EXPECT_EQ(log.find("Wrong&"), std::string::npos);
  EXPECT_EQ(Waiting().size(), 1u);
}

TEST_F(ExportUploadTest, CancelBeforeUpload_ClosesAtOnce) {
  Target("service.test", "127.0.0.1", "", "");
  Export("ftp2a_1.txt", "FIRST");
  // Pressing 2 before 7307 ends the run with IDCANCEL before either pass starts.
  Play("when dialog 7371 is shown\npress 2\n");
  CUploadToFTPDlg dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(http_.Requests().empty());
  EXPECT_EQ(Waiting().size(), 1u);
}

// Clicks Cancel as the FTP pass shows its first file; the click is
// handled while the window pumps its messages.
class CancelOnFtpFile : public CUploadToFTPDlg {
 public:
  using CUploadToFTPDlg::CUploadToFTPDlg;
  void SetStatusText(const std::string& text) override {
    // The click is posted once, and only while busy_ is non-zero and a status is shown. It is
    // handled at the next message pump, so the first file's upload still finishes.
    if (busy_ != 0 && !text.empty() && !pressed_) {
      pressed_ = true;
      PostMessage(ui::WM_COMMAND, 2, 0);
    }
    CUploadToFTPDlg::SetStatusText(text);
  }

 private:
  bool pressed_ = false;
};

TEST_F(ExportUploadTest, CancelDuringTheFtpPass_StopsBeforeTheNextFile) {
  Target("", "127.0.0.1", "", "");
  Export("ftp2a_1.txt", "FIRST");
  Export("ftp2b_2.txt", "SECOND");
  Play("when dialog 7371 is shown\npress 7307\n");
  CancelOnFtpFile dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  // The cancel posted at the first FTP status lets FTP2A_1.TXT arrive but stops before the second
  // file, which stays waiting under its lower-case name.
  EXPECT_TRUE(files::Exists(ftp_.Local("FTP2A_1.TXT")));
  EXPECT_FALSE(files::Exists(ftp_.Local("FTP2B_2.TXT")));
  EXPECT_EQ(Waiting(), std::vector<std::string>{"ftp2b_2.txt"});
}

TEST_F(ExportUploadTest, Post_GoesThroughTheWebRecordsOwnProxy) {
  RecordingProxy proxy;
  ASSERT_TRUE(proxy.ok()) << proxy.error();
  proxy.Route("service.test:80", http_.port());
  hooks_.Unset("BRELVINOR_NET_CONNECT_TO");
  Target("http://service.test/base", "127.0.0.1", "", "");
  std::uint8_t* own = WebRecord() + settings_pos::kProxyInRecord;
  own[0] = 2;
  bytes::PutU32(own + 1, static_cast<std::uint32_t>(proxy.port()));
  bytes::PutU32(own + 5, 0x7F000001);
  Export("ftp2a_1.txt", "FIRST");
  CExportUploader uploader;
  EXPECT_EQ(uploader.PostExportsHttp(0, nullptr, nullptr), 1);
  const auto seen = proxy.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].target, "http://service.test/base/harborix/httpmessagereceiver.html");
  ASSERT_EQ(http_.Requests().size(), 1u);
  EXPECT_TRUE(Waiting().empty());
}


// The user's click lands while the window pumps its messages between files.
TEST_F(ExportUploadTest, CancelClickedDuringTheHttpPass_StopsBeforeTheNextFile) {
  // The queued press of 2 is handled after the first post, so only FIRST is sent, the second file
  // is neither posted nor uploaded, and the script is fully used.
  Target("http://service.test/base", "127.0.0.1", "", "");
  Export("ftp2a_1.txt", "FIRST");
  Export("ftp2b_2.txt", "SECOND");
  Play("when dialog 7371 is shown\npress 7307\npress 2\n");
  CUploadToFTPDlg dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  ASSERT_EQ(http_.Requests().size(), 1u);
  EXPECT_EQ(http_.Requests()[0].fields.at("message"), "FIRST");
  EXPECT_EQ(Waiting(), std::vector<std::string>{"ftp2b_2.txt"});
  EXPECT_FALSE(files::Exists(ftp_.Local("FTP2B_2.TXT")));
  EXPECT_TRUE(user_->Finished());
}

}  // namespace
