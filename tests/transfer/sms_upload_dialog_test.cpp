/*
 * Tests CSMSUploadDialog through FixedRecordsDialog, a subclass whose encoders append preset
 * records, so each test decides what the dialog sends. The fixture installs settings with a
 * temporary data folder, sets the error texts the families show, makes a job with SMS number +123
 * and makes a temporary working folder current. Run shows the modal dialog while a played script
 * answers message boxes and presses 1 in dialog 7050. With connection kind 3, each encoded message
 * becomes a request slot in allusers/remoterequest.001. With kind 6, the file commands become an
 * Upload*.txt file holding the message in hex. That file goes to a command folder from the port
 * table, an HTTP POST or FTP, and it is left in the working folder when nothing delivered it.
 */
#include "transfer/sms_upload_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "common/page_test_support.h"
#include "common/system_settings.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/net/ftp_server.h"
#include "support/net/http_recorder.h"
#include "support/net/net_hooks.h"
#include "support/temp_folder.h"
#include "support/net/test_certificates.h"
#include "transfer/record_test_support.h"
#include "transfer/request_file_walker.h"

namespace {

namespace files = platform::files;
using Bytes = std::vector<std::uint8_t>;
using Reply = HttpRecorder::Reply;

using record_test::Message;

// Upper-case hex, two digits per byte, as upload files and command text hold the message; {0x04,
// 0x5F} gives "045F".
std::string Hex(const Bytes& b) {
  std::string s;
  for (std::uint8_t x : b) s += text::Format("%02X", x);
  return s;
}

// A family whose encoders append fixed records, or nothing.
class FixedRecordsDialog : public CSMSUploadDialog {
 public:
  // first holds the records EncodeSmsMessage appends for message 1, and second those for any other
  // message number. file holds the records the file encoders append, one record per encoder call.
  // Each record is a code byte followed by its data bytes.
  FixedRecordsDialog(ConnectionJob* job, const SmsFamily* family, std::vector<Bytes> first,
                     std::vector<Bytes> second, std::vector<Bytes> file)
      : CSMSUploadDialog(nullptr, job, family),
        first_(std::move(first)),
        second_(std::move(second)),
        file_(std::move(file)) {}
  // Makes a run send the family's commands and nothing else.
  void SendCommands() override { SendFamilyCommands(); }
  // One count per file record plus one for a final encoder that appends nothing, so two file
  // records give 3.
  int fileEncoderCalls = 0;

 protected:
  // Returns whether any record was appended, which is how the dialog learns that a message has
  // content.
  bool EncodeSmsMessage(int message, CommandMessage& out) override {
    return Append(message == 1 ? first_ : second_, out);
  }
  bool EncodeFileCommands(CommandMessage& out) override {
    // Two encoders: each is called whatever the other appended.
    bool any = false;
    // Each file record has its own counted encoder call.
    for (const Bytes& r : file_) {
      ++fileEncoderCalls;
      // any is placed after the call so that Append still runs once an earlier record has already
      // succeeded.
      any = Append({r}, out) || any;
    }
    // The last encoder call appends nothing but is still counted.
    ++fileEncoderCalls;
    return any;
  }

 private:
  // Skips empty records, so {{}, {}} gives encoders that append nothing. Every other record passes
  // its first byte as the code and the rest as data. Returns true when any CommandMessage::Append
  // returned true.
  static bool Append(const std::vector<Bytes>& records, CommandMessage& out) {
    bool any = false;
    for (const Bytes& r : records) {
      if (r.empty()) continue;
      any = out.Append(r[0], std::span<const std::uint8_t>(r.data() + 1, r.size() - 1)) || any;
    }
    return any;
  }
  std::vector<Bytes> first_;
  std::vector<Bytes> second_;
  std::vector<Bytes> file_;
};

class SmsUploadDialogTest : public page_test::PageTest {
 protected:
  // Texts 1442 and 1458 are the command-folder failure texts of the families in the table test.
  // 1431 is the undelivered-file text. Setting them lets the scripts find each box by its words.
  void SetUp() override {
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kDataFolder),
                   settings_pos::kDataFolderSize, data_.path());
    SetSystemSettings(&settings_);
    ASSERT_TRUE(files::CreateFolder(data_.Path("allusers")));
    words_.Set(1431, "Upload file could not be delivered");
    words_.Set(1442, "Command folder failed (12)");
    words_.Set(1458, "Command folder failed (63)");
    InitDefaultJob(job_, 0);
    text::CopyText(job_.smsNumber, "+123");
    // Clears the put-failure hook and the proxy variables, so HTTP and FTP reach the local test
    // servers unless a test sets a hook itself.
    hooks_.Unset("BRELVINOR_NET_FAIL_PUTS").Unset("http_proxy").Unset("https_proxy");
  }
  // Drops the global settings and any drive prefix the command-folder test mapped.
  void TearDown() override {
    SetSystemSettings(nullptr);
    files::ClearPrefixMap();
  }

  // Writes the row's enabled flag and kind into the port table, and the row's path into its
  // 456-byte slot of the upload settings. The dialog picks its command folder from these rows.
  void SetPort(int row, std::uint8_t enabled, std::uint8_t kind, const std::string& path) {
    std::uint8_t* r = settings_.Bytes() + settings_pos::kPortTable + row * settings_pos::kPortRowSize;
    r[0] = enabled;
    r[2] = kind;
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kUploadSettings + row * 456),
                   456, path);
  }
  // Points the job's FTP host, login, folder and port at the local test server, in passive mode.
  void PointAtFtp(const FtpServer& ftp, const char* folder) {
    text::CopyText(job_.ftpHost, "127.0.0.1");
    text::CopyText(job_.ftpUser, FtpServer::kUser);
    text::CopyText(job_.ftpPassword, FtpServer::kPassword);
    text::CopyText(job_.ftpFolder, folder);
    job_.ftpPassive = 1;
    job_.ftpPort = static_cast<std::uint32_t>(ftp.port());
  }
  // Names of Upload*.txt files in folder. Used on the working folder to see whether an undelivered
  // upload file was left behind.
  std::vector<std::string> UploadFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& f : files::Find(files::JoinPath(folder, "Upload*.txt"))) names.push_back(f.name);
    return names;
  }
  std::string Read(const std::string& path) {
    std::string s;
    files::ReadWholeFile(path, s);
    return s;
  }
  int Run(FixedRecordsDialog& dialog) { return dialog.DoModal(); }

  TempFolder data_;
  TempFolder work_;
  // The dialog writes the upload file into the current folder before delivery, so this puts it in
  // work_.
  ScopedCurrentFolder current_{work_.path()};
  CSystemSettings settings_;
  ConnectionJob job_{};
  ScopedNetHooks hooks_;
};

// Code 0x81 with three data bytes, and code 0x82 with two.
const Bytes kRecordA = {0x81, 1, 2, 3};
const Bytes kRecordB = {0x82, 0xFF, 0x00};

// Type 63 queues both messages at the same time, while types 12 and 14 place the second 120 later.
// On this route the file encoders are never called, no box appears, and each body is a whole frame
// as built by Message.
TEST_F(SmsUploadDialogTest, SmsRoute_QueuesEachMessage_SpacedByTheFamily) {
  struct Case {
    int type;
    std::int32_t spacing;
  } cases[] = {{63, 0}, {12, 120}, {14, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    files::DeleteFile(data_.Path("allusers/remoterequest.001"));
    // Kind 3 takes the SMS route.
    job_.connectionKind = 3;
    FixedRecordsDialog dialog(&job_, FindSmsFamily(c.type), {kRecordA}, {kRecordB}, {kRecordA});
    Play("when dialog 7050 is shown\npress 1\n");
    EXPECT_EQ(Run(dialog), ui::IDOK);
    const auto slots = request_file::Walk(data_.Path("allusers/remoterequest.001"));
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(request_file::Body(slots[0]), Message({kRecordA}));
    EXPECT_EQ(request_file::Body(slots[1]), Message({kRecordB}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&slots[0].body[14])), "+123");
    // The difference of the times at 348 is the family's spacing of the second message.
    EXPECT_EQ(bytes::I32(&slots[1].body[348]) - bytes::I32(&slots[0].body[348]), c.spacing);
    EXPECT_EQ(dialog.fileEncoderCalls, 0);
    EXPECT_TRUE(user_->boxes.empty());
    EXPECT_TRUE(UploadFiles(work_.path()).empty());
  }
}

// On both the SMS route (3) and the file route (6), encoders that append nothing produce no
// request, no upload file and no message box.
TEST_F(SmsUploadDialogTest, NothingEncoded_MakesNeitherRequestNorFileNorBox) {
  for (const std::uint8_t kind : {3, 6}) {
    SCOPED_TRACE(static_cast<int>(kind));
    job_.connectionKind = kind;
    FixedRecordsDialog dialog(&job_, FindSmsFamily(12), {}, {}, {{}, {}});
    Play("when dialog 7050 is shown\npress 1\n");
    EXPECT_EQ(Run(dialog), ui::IDOK);
    EXPECT_FALSE(files::Exists(data_.Path("allusers/remoterequest.001")));
    EXPECT_TRUE(UploadFiles(work_.path()).empty());
    EXPECT_TRUE(user_->boxes.empty());
  }
}

// The 140-byte record makes a 143-byte frame (0x04, 140 record bytes, '_' and the sum). The dialog
// does not queue that message and shows type 63's failure text instead. The second message is
// still queued.
TEST_F(SmsUploadDialogTest, SmsRoute_MessageTooLongForOneSms_IsNotQueuedButReported) {
  job_.connectionKind = 3;
  Bytes big(140, 0x11);
  big[0] = 0x90;
  FixedRecordsDialog dialog(&job_, FindSmsFamily(63), {big}, {kRecordB}, {});
  Play(
      "answer message box containing \"Command folder failed (63)\" with ok\n"
      "when dialog 7050 is shown\npress 1\n");
  EXPECT_EQ(Run(dialog), ui::IDOK);
  const auto slots = request_file::Walk(data_.Path("allusers/remoterequest.001"));
  ASSERT_EQ(slots.size(), 1u);
  EXPECT_EQ(request_file::Body(slots[0]), Message({kRecordB}));
  ASSERT_EQ(user_->boxes.size(), 1u);
}

// C: is mapped to a temporary drive. Row 0 is disabled, and rows 2 and 5 are enabled, so row 2
// wins. The file goes into cmd beside its srv\in folder, and the late folder is never made. Two
// file records plus the final encoder give 3 calls. No working copy remains and no box is shown.
TEST_F(SmsUploadDialogTest, FileRoute_CommandFolder_FirstEnabledRowWins) {
  TempFolder drive;
  files::MapPrefix("C:", drive.path());
  ASSERT_TRUE(files::CreateFolderPath(drive.Path("srv/in")));
  SetPort(0, 0, 21, "C:\\other\\in");
  SetPort(2, 1, 21, "C:\\srv\\in");
  SetPort(5, 1, 21, "C:\\late\\in");
  job_.connectionKind = 6;
  FixedRecordsDialog dialog(&job_, FindSmsFamily(67), {}, {}, {kRecordA, kRecordB});
  Play("when dialog 7050 is shown\npress 1\n");
  EXPECT_EQ(Run(dialog), ui::IDOK);
  EXPECT_EQ(dialog.fileEncoderCalls, 3);
  const auto names = UploadFiles(drive.Path("srv/cmd"));
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].rfind("Upload+123_", 0), 0u);
  // Only the length is compared because the time part varies: Upload, +123, '_', twelve digits and
  // .txt.
  EXPECT_EQ(names[0].size(), std::string("Upload+123_260101120000.txt").size());
  EXPECT_EQ(Read(drive.Path("srv/cmd/" + names[0])), Hex(Message({kRecordA, kRecordB})));
  EXPECT_FALSE(files::Exists(drive.Path("late")));
  EXPECT_TRUE(UploadFiles(work_.path()).empty());
  EXPECT_TRUE(user_->boxes.empty());
}

// Z: has no mapping, so the command folder cannot be made. Type 81 then shows the text "Command
// folder failed (12)", and no upload file is left behind.
TEST_F(SmsUploadDialogTest, FileRoute_CommandFolderThatCannotBeMade_ShowsTheFamilysText) {
  SetPort(1, 1, 21, "Z:\\unmapped\\in");
  job_.connectionKind = 6;
  FixedRecordsDialog dialog(&job_, FindSmsFamily(81), {}, {}, {kRecordA});
  Play(
      "answer message box containing \"Command folder failed (12)\" with ok\n"
      "when dialog 7050 is shown\npress 1\n");
  EXPECT_EQ(Run(dialog), ui::IDOK);
  EXPECT_EQ(user_->boxes.size(), 1u);
  EXPECT_TRUE(UploadFiles(work_.path()).empty());
}

// The address is lower-cased in the job itself, with its outer spaces kept there, while the
// request uses it trimmed. The POST goes to httpmessagereceiver.ashx under the address's path,
// with HTTPTool/1.0 as agent. Its command field is the file's command text, a comma and the hex
// message. Delivery removes the upload file.
TEST_F(SmsUploadDialogTest, FileRoute_Post_GoesToTheLowerCasedAddress_AndDeletesTheFile) {
  HttpRecorder https(HttpRecorder::Scheme::Https);
  ASSERT_TRUE(https.ok()) << https.error();
  // Trusts the test authority and sends the service host's port 443 to the recorder, so a real TLS
  // connection reaches it.
  hooks_.TrustTestAuthority().ConnectTo(kTestServiceHost, 443, https.port());
  text::CopyText(job_.webAddress, "  HTTPS://Service.Test/Base/ ");
  job_.connectionKind = 6;
  FixedRecordsDialog dialog(&job_, FindSmsFamily(12), {}, {}, {kRecordA});
  Play("when dialog 7050 is shown\npress 1\n");
  EXPECT_EQ(Run(dialog), ui::IDOK);
  const auto requests = https.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/base/httpmessagereceiver.ashx");
  EXPECT_EQ(requests[0].Header("host"), "service.test");
  EXPECT_EQ(requests[0].Header("user-agent"), "HTTPTool/1.0");
  const std::string command = requests[0].fields.at("command");
  // The '+' of the number stays out of the command text.
  ASSERT_EQ(command.rfind("123_", 0), 0u) << command;
  EXPECT_EQ(command.substr(command.find(',') + 1), Hex(Message({kRecordA})));
  // The comma comes right after "123_" and the twelve time digits, 16 characters in.
  EXPECT_EQ(command.find(','), std::string("123_260101120000").size());
  EXPECT_STREQ(job_.webAddress, "  https://service.test/base/ ");
  EXPECT_TRUE(UploadFiles(work_.path()).empty());
  EXPECT_TRUE(user_->boxes.empty());
}

// Cases marked posted count as delivered and leave nothing on FTP. The others fall through to FTP,
// which puts the hex file under logger/upload. The 500 reply whose body is ok is still taken as
// delivered, so the status code does not decide it.
TEST_F(SmsUploadDialogTest, FileRoute_RepliesThatAreNotOk_FallThroughToFtp) {
  FtpServer ftp;
  ASSERT_TRUE(ftp.ok()) << ftp.error();
  HttpRecorder http;
  ASSERT_TRUE(http.ok()) << http.error();
  hooks_.ConnectTo(kTestServiceHost, 80, http.port());
  struct Case {
    const char* name;
    Reply reply;
    bool posted;
  } cases[] = {
      {"OK in capitals", Reply::Body("OK"), true},
      {"ok past character 20", Reply::Body("....................ok"), false},
      {"not ok", Reply::Body("not ok"), false},
      {"no body", Reply::Empty(), false},
      {"500", Reply::Error(500, "ok"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files::RemoveTree(ftp.Local("logger"));
    // One request makes one level: the logger's folder is there, "upload" is made.
    ASSERT_TRUE(ftp.MakeFolder("logger"));
    // One reply per run, given to the single POST the dialog makes.
    http.SetReplies({c.reply});
    text::CopyText(job_.webAddress, "service.test");
    PointAtFtp(ftp, "logger");
    job_.connectionKind = 6;
    FixedRecordsDialog dialog(&job_, FindSmsFamily(63), {}, {}, {kRecordA});
    Play("when dialog 7050 is shown\npress 1\n");
    EXPECT_EQ(Run(dialog), ui::IDOK);
    EXPECT_TRUE(UploadFiles(work_.path()).empty());
    std::vector<files::FoundFile> remote;
    // Folders are skipped so that only uploaded files are counted.
    for (auto& f : files::Find(ftp.Local("logger/upload/*"))) {
      if (!f.isDirectory) remote.push_back(f);
    }
    if (c.posted) {
      EXPECT_TRUE(remote.empty());
    } else {
      ASSERT_EQ(remote.size(), 1u);
      // The type-63 family names remote files in upper case.
      EXPECT_EQ(remote[0].name, text::ToUpper(remote[0].name));
      EXPECT_EQ(Read(remote[0].path), Hex(Message({kRecordA})));
    }
    EXPECT_TRUE(user_->boxes.empty());
  }
}

// With puts made to fail, FTP delivers nothing. The dialog shows the undelivered text, returns
// IDCANCEL and keeps the upload file, with the whole hex message, in the working folder.
TEST_F(SmsUploadDialogTest, FileRoute_FtpThatCannotPut_IsNotDelivery_TheFileStays) {
  FtpServer ftp;
  ASSERT_TRUE(ftp.ok()) << ftp.error();
  hooks_.FailPuts(25);
  PointAtFtp(ftp, "");
  job_.connectionKind = 6;
  FixedRecordsDialog dialog(&job_, FindSmsFamily(12), {}, {}, {kRecordA});
  Play("answer message box containing \"could not be delivered\" with ok\n");
  EXPECT_EQ(Run(dialog), ui::IDCANCEL);
  ASSERT_EQ(user_->boxes.size(), 1u);
  const auto names = UploadFiles(work_.path());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(Read(work_.Path(names[0])), Hex(Message({kRecordA})));
  // Nothing whole reached the server.
  for (const auto& f : files::Find(ftp.Local("upload/*")))
    EXPECT_NE(Read(f.path), Read(work_.Path(names[0])));
  // The password shows nowhere the dialog wrote.
  EXPECT_FALSE(files::Exists(work_.Path("FTPConnectError.xml")));
}

TEST_F(SmsUploadDialogTest, Names_OfTheUploadFileAndItsCommandText) {
  EXPECT_EQ(UploadFileName("+123", 26, 1, 1, 12, 0, 0), "Upload+123_260101120000.txt");
  EXPECT_EQ(UploadFileName("12/3\\4", 26, 12, 31, 23, 59, 58), "Upload12_3_4_261231235958.txt");
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"Upload+123_260101120000.txt", "123_260101120000"},
      {"Upload123_260101120000.txt", "123_260101120000"},
      {"Upload_.txt", "_"},
      {"Upload1", ""},
      {"Up", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandTextOfFile(c.name), c.text) << c.name;
}

// Every family listed has a 2500-byte SMS buffer. Among them only type 63 has a 2500-byte file
// buffer, no spacing and upper-case remote names, and type 73 has no family at all.
TEST_F(SmsUploadDialogTest, FamilyTable_HoldsTheRouteConstants) {
  struct Case {
    int type;
    std::size_t fileBuffer;
    std::int32_t spacing;
    int failure;
    bool upper;
  } cases[] = {{63, 2500, 0, 1458, true},    {12, 5000, 120, 1442, false}, {68, 5000, 120, 1442, false},
               {72, 5000, 120, 1458, false}, {84, 5000, 120, 1442, false}, {15, 5000, 120, 1442, false}};
  for (const Case& c : cases) {
    const SmsFamily* f = FindSmsFamily(c.type);
    ASSERT_NE(f, nullptr) << c.type;
    EXPECT_EQ(f->smsBufferSize, 2500u);
    EXPECT_EQ(f->fileBufferSize, c.fileBuffer) << c.type;
    EXPECT_EQ(f->secondSmsSpacing, c.spacing) << c.type;
    EXPECT_EQ(f->commandFolderFailureText, c.failure) << c.type;
    EXPECT_EQ(f->upperCaseRemoteNames, c.upper) << c.type;
  }
  EXPECT_EQ(FindSmsFamily(73), nullptr);
}

}  // namespace
