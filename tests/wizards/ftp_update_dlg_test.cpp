/*
 * Drives FTPUpdateDlg and CHTTPUpdateDlg through scripted sessions and checks what each writes
 * back into the GPRSDestination passed by pointer. Scripts name controls by id: 7264 address, 7266
 * remote folder, 7265 user, 7084 password, 7275 port, 7141 passive, 7104 site select, and 7291
 * address on dialog 7370. Press 1 is OK and press 2 is Cancel. PlayRecorded also keeps a
 * transcript that TranscriptLines and ControlOf read back, while the Play-driven tests check only
 * the record and the return value.
 */
#include "params/ftp_update_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/container_bytes.h"
#include "gprs_dialog_test_support.h"
#include "site_list_bytes.h"

namespace {

using container_bytes::Bytes;

// Each text is well under its cut length, and port 2121 with passive 1 makes a change to 0 or 21
// visible.
GPRSDestination Record() {
  GPRSDestination d;
  text::CopyText(d.address, "ftp.old.org");
  text::CopyText(d.remoteFolder, "inbox");
  text::CopyText(d.userName, "logger");
  text::CopyText(d.password, "Sesame-42");
  d.passive = 1;
  d.port = 2121;
  return d;
}

// Compares every byte of the struct, including bytes past each terminator, so any changed byte
// fails the check.
bool Same(const GPRSDestination& a, const GPRSDestination& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class FtpUpdateDlgTest : public gprs_test::GprsDialogTest {};

TEST_F(FtpUpdateDlgTest, OpensWithTheRecordAndOkWithoutChangesKeepsIt) {
  GPRSDestination d = Record();
  const GPRSDestination before = d;
  PlayRecorded("when dialog 7363 is shown\npress 1\n");
  FTPUpdateDlg dlg(&d, nullptr);
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_TRUE(Same(d, before));
  const auto lines = TranscriptLines();
  EXPECT_EQ(ControlOf(lines, 7363, 7264)["text"], "ftp.old.org");
  EXPECT_EQ(ControlOf(lines, 7363, 7266)["text"], "inbox");
  EXPECT_EQ(ControlOf(lines, 7363, 7275)["text"], "2121");
  EXPECT_EQ(ControlOf(lines, 7363, 7141)["checked"], true);
  // Nine asterisks, one per character of Sesame-42; the real password is not shown.
  EXPECT_EQ(ControlOf(lines, 7363, 7084)["text"], "*********");
}

TEST_F(FtpUpdateDlgTest, OkStoresTheEditsCutToTheRecordAndThePassiveBox) {
  GPRSDestination d = Record();
  // Each text is typed longer than the record keeps it: 250 h become 200, and 60 f and 70 u become
  // 50. 65535 is accepted as a port.
  PlayRecorded("when dialog 7363 is shown\n"
               "set edit 7264 to \"" + std::string(250, 'h') + "\"\n"
               "set edit 7266 to \"" + std::string(60, 'f') + "\"\n"
               "set edit 7265 to \"" + std::string(70, 'u') + "\"\n"
               "set edit 7084 to \"Open-Sesame\"\n"
               "set edit 7275 to \"65535\"\n"
               "uncheck 7141\n"
               "press 1\n");
  FTPUpdateDlg dlg(&d, nullptr);
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_EQ(std::string(d.address), std::string(200, 'h'));
  EXPECT_EQ(std::string(d.remoteFolder), std::string(50, 'f'));
  EXPECT_EQ(std::string(d.userName), std::string(50, 'u'));
  EXPECT_STREQ(d.password, "Open-Sesame");
  EXPECT_EQ(d.passive, 0);
  EXPECT_EQ(d.port, 65535);
  const std::string transcript = TranscriptText();
  // Neither the new nor the old password may appear anywhere in the transcript.
  EXPECT_EQ(transcript.find("Open-Sesame"), std::string::npos);
  EXPECT_EQ(transcript.find("Sesame-42"), std::string::npos);
}

struct PortCase {
  const char* name;
  const char* typed;
  const char* told;
};

class RefusedPorts : public FtpUpdateDlgTest, public ::testing::WithParamInterface<PortCase> {};

// Both server dialogs: the box, then the same dialog asks again with the
// focus on the port, and a good port then goes into the record.
TEST_P(RefusedPorts, AreToldAndKeepTheDialogOpenOnThePort) {
  // The same script runs against both dialogs. afterBoxes records which dialog came back after the
  // box and which control then had focus.
  for (const int dialogId : {7363, 7370}) {
    GPRSDestination d = Record();
    ui_test::RecordingScript& user =
        RecordedScript("when dialog " + std::to_string(dialogId) + " is shown\nset edit 7275 to \"" +
                       GetParam().typed + "\"\npress 1\nanswer message box with ok\nset edit 7275 to \"8080\"\npress 1\n");
    if (dialogId == 7363) {
      FTPUpdateDlg dlg(&d, nullptr);
      ASSERT_EQ(dlg.DoModal(), ui::IDOK);
    } else {
      CHTTPUpdateDlg dlg(&d, nullptr);
      ASSERT_EQ(dlg.DoModal(), ui::IDOK);
    }
    EXPECT_EQ(d.port, 8080) << dialogId;
    ASSERT_EQ(user.boxes.size(), 1u) << dialogId;
    EXPECT_EQ(user.boxes[0].text, GetParam().told) << dialogId;
    ASSERT_EQ(user.afterBoxes.size(), 1u) << dialogId;
    EXPECT_EQ(user.afterBoxes[0].dialog, dialogId);
    EXPECT_EQ(user.afterBoxes[0].focus, 7275) << dialogId;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ports, RefusedPorts,
    ::testing::Values(PortCase{"Above65535", "65536", "Please enter an integer between 0 and 65535."},
                      PortCase{"Letters", "ftp", "Please enter a positive integer."},
                      PortCase{"Negative", "-1", "Please enter a positive integer."}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FtpUpdateDlgTest, CancelLeavesTheRecord) {
  GPRSDestination d = Record();
  const GPRSDestination before = d;
  // Cancel after an edit and an unchecked passive box leaves every byte as it was.
  Play("when dialog 7363 is shown\nset edit 7264 to \"other\"\nuncheck 7141\npress 2\n");
  FTPUpdateDlg dlg(&d, nullptr);
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(Same(d, before));
}

TEST_F(FtpUpdateDlgTest, SelectFillsTheEditsFromTheChosenSiteAndOkStoresThem) {
  // The site file has a zeroed first entry and "Site two" second, so choosing index 1 in list 100
  // picks the second.
  site_list_bytes::WriteSiteFile(
      folder_ / "tnftplist.000",
      site_list_bytes::SiteRecord({Bytes(CFtpSiteList::kEntrySize, 0),
                                   site_list_bytes::SiteEntry("ftp.site.net", "up", "site-user", "site-pass", 0, 0,
                                                              "Site two")}));
  GPRSDestination d = Record();
  Play("when dialog 7363 is shown\npress 7104\n"
       "when dialog \"FTP sites\" is shown\nchoose list item 100 by index 1\npress 1\n"
       "when dialog 7363 is shown\npress 1\n");
  FTPUpdateDlg dlg(&d, nullptr);
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_STREQ(d.address, "ftp.site.net");
  EXPECT_STREQ(d.remoteFolder, "up");
  EXPECT_STREQ(d.userName, "site-user");
  EXPECT_STREQ(d.password, "site-pass");
  EXPECT_EQ(d.passive, 0);
  // The port comes out as 21, the same value the empty site below gives.
  EXPECT_EQ(d.port, 21);
}

TEST_F(FtpUpdateDlgTest, SelectCancelledOrWithoutAListChangesNothingButEmptySites) {
  GPRSDestination d = Record();
  const GPRSDestination before = d;
  Play("when dialog 7363 is shown\npress 7104\nwhen dialog \"FTP sites\" is shown\npress 2\n"
       "when dialog 7363 is shown\npress 1\n");
  {
    FTPUpdateDlg dlg(&d, nullptr);
    ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  }
  // Cancelling the sites dialog and then pressing OK changes no byte.
  EXPECT_TRUE(Same(d, before));
  // No site list file: the chosen site is empty, on port 21.
  Play("when dialog 7363 is shown\npress 7104\n"
       "when dialog \"FTP sites\" is shown\nchoose list item 100 by index 4\npress 1\n"
       "when dialog 7363 is shown\npress 1\n");
  FTPUpdateDlg dlg(&d, nullptr);
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  // Both texts are cleared rather than kept from Record().
  EXPECT_STREQ(d.address, "");
  EXPECT_STREQ(d.password, "");
  EXPECT_EQ(d.port, 21);
}

TEST_F(FtpUpdateDlgTest, UdpDialogChangesAddressAndPortOnlyAndHidesTheLogIn) {
  GPRSDestination d = Record();
  // The 230 characters typed into 7291 are kept as 200, the same cut as the FTP address.
  PlayRecorded("when dialog 7370 is shown\nset edit 7291 to \"" + std::string(230, 'a') +
               "\"\nset edit 7275 to \"5000\"\npress 1\n");
  CHTTPUpdateDlg dlg(&d, nullptr);
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_EQ(std::string(d.address), std::string(200, 'a'));
  EXPECT_EQ(d.port, 5000);
  // Folder, user, password and passive keep Record()'s values.
  EXPECT_STREQ(d.remoteFolder, "inbox");
  EXPECT_STREQ(d.userName, "logger");
  EXPECT_STREQ(d.password, "Sesame-42");
  EXPECT_EQ(d.passive, 1);
  const auto lines = TranscriptLines();
  // The log-in and site controls are hidden on 7370, and no transcript line holds the stored
  // password.
  for (int id : {7104, 7289, 7292, 7294, 7295}) EXPECT_EQ(ControlOf(lines, 7370, id)["visible"], false) << id;
  for (const auto& l : lines) EXPECT_EQ(l.dump().find("Sesame-42"), std::string::npos);
}

TEST_F(FtpUpdateDlgTest, UdpCancelLeavesTheRecordAndARefusedPortKeepsTheOldPort) {
  GPRSDestination d = Record();
  const GPRSDestination before = d;
  Play("when dialog 7370 is shown\nset edit 7291 to \"x\"\npress 2\n");
  {
    CHTTPUpdateDlg dlg(&d, nullptr);
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  }
  EXPECT_TRUE(Same(d, before));
  // A refused OK has taken the texts already; the callers drop a cancelled record.
  Play("when dialog 7370 is shown\nset edit 7291 to \"x\"\nset edit 7275 to \"99999\"\npress 1\n"
       "answer message box with ok\npress 2\n");
  CHTTPUpdateDlg dlg(&d, nullptr);
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  // The refused 99999 leaves the port at 2121, yet the address typed before that OK stays in d
  // after Cancel.
  EXPECT_STREQ(d.address, "x");
  EXPECT_EQ(d.port, 2121);
}

}  // namespace
