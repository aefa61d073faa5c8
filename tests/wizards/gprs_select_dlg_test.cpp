/*
 * Drives CGPRSSelectDlg through scripted user steps and checks its returned texts, the stored
 * network list, and the JSON transcript of its controls. Each test first stores networks through
 * CGPRSNetworkListFile in the fixture's current folder, and may also write an APN_List.txt import
 * file. It then queues a script with Play or PlayRecorded before DoModal, so the driver acts once
 * dialog 7105 is shown. With PlayRecorded the transcript is installed before the dialog runs, and
 * TranscriptLines closes it before parsing, so that order has to be kept. Combo 7217 lists a
 * placeholder at index 0, then the stored networks, then the imported ones.
 */
#include "params/gprs_select_dlg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "gprs_dialog_test_support.h"

namespace {

class GprsSelectDlgTest : public gprs_test::GprsDialogTest {
 protected:
  // Opens a new list object on the folder for each write, as the dialog does, and requires
  // WriteNetwork to report 1.
  void Store(const GPRSNetworkEntry& e) {
    GPRSNetworkEntry copy = e;
    CGPRSNetworkListFile file(folder_.path());
    ASSERT_EQ(file.WriteNetwork(copy), 1);
  }
  // Rereads the list from disk, so it shows only what the dialog actually wrote.
  GPRSNetworkList Stored() {
    CGPRSNetworkListFile file(folder_.path());
    return file.ReadAll();
  }
  // Binary mode keeps the line endings exactly as given.
  void WriteApnList(const std::string& text) {
    std::ofstream out(folder_ / "APN_List.txt", std::ios::binary);
    out << text;
  }
  // Passes the capability level first, then the entry's seven texts.
  static CGPRSSelectDlg MakeDialog(int capability, const GPRSNetworkEntry& e) {
    return CGPRSSelectDlg(capability, e.networkName, e.apn, e.smtpServer, e.gprsUser, e.gprsPassword,
                          e.emailUser, e.emailPassword, nullptr);
  }
  // Alpha has an SMTP server and an e-mail log-in; Beta has neither, which lets tests tell the
  // e-mail fields apart.
  const GPRSNetworkEntry alpha_ = MakeNetworkEntry("Alpha", "alpha.apn", "smtp.alpha", "au", "Alpha-Secret", "eu", "Mail-Secret");
  const GPRSNetworkEntry beta_ = MakeNetworkEntry("Beta", "beta.apn", "", "bu", "Beta-Secret", "", "");
};

// Opening on Beta selects index 2, after the placeholder and Alpha. Changing only the case of one
// APN letter leaves no exact match, so the placeholder is selected.
TEST_F(GprsSelectDlgTest, OpeningOnAStoredNetworkSelectsItAndACaseDifferenceSelectsNone) {
  Store(alpha_);
  Store(beta_);
  PlayRecorded("when dialog 7105 is shown\npress 2\n");
  {
    auto dlg = MakeDialog(3, beta_);
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  }
  auto lines = TranscriptLines();
  auto combo = ControlOf(lines, 7105, 7217);
  ASSERT_EQ(combo["items"].size(), 3u);
  EXPECT_EQ(combo["items"][0], "(no stored network)");
  EXPECT_EQ(combo["selected"], 2);

  GPRSNetworkEntry other = beta_;
  other.apn[0] = 'B';
  PlayRecorded("when dialog 7105 is shown\npress 2\n");
  {
    auto dlg = MakeDialog(3, other);
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  }
  lines = TranscriptLines();
  EXPECT_EQ(ControlOf(lines, 7105, 7217)["selected"], 0);
}

// Choosing a network copies all seven of its texts to the results, and choosing the placeholder
// empties every one.
TEST_F(GprsSelectDlgTest, ChoosingANetworkFillsTheFieldsAndItemZeroClearsThem) {
  Store(alpha_);
  Play("when dialog 7105 is shown\nselect combo 7217 by text \"Alpha\"\npress 1\n");
  {
    auto dlg = MakeDialog(3, beta_);
    ASSERT_EQ(dlg.DoModal(), ui::IDOK);
    EXPECT_EQ(dlg.networkName(), "Alpha");
    EXPECT_EQ(dlg.apn(), "alpha.apn");
    EXPECT_EQ(dlg.smtpServer(), "smtp.alpha");
    EXPECT_EQ(dlg.gprsUser(), "au");
    EXPECT_EQ(dlg.gprsPassword(), "Alpha-Secret");
    EXPECT_EQ(dlg.emailUser(), "eu");
    EXPECT_EQ(dlg.emailPassword(), "Mail-Secret");
  }
  Play("when dialog 7105 is shown\nselect combo 7217 by index 0\npress 1\n");
  auto dlg = MakeDialog(3, alpha_);
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  for (const std::string* s : {&dlg.networkName(), &dlg.apn(), &dlg.smtpServer(), &dlg.gprsUser(),
                               &dlg.gprsPassword(), &dlg.emailUser(), &dlg.emailPassword()})
    EXPECT_EQ(*s, "");
}

// Add (7224) trims the typed name to "Alpha" and replaces the stored Alpha where it stands. The
// combo still has three items and selects the written entry at index 1. The other fields come from
// the dialog, so the e-mail password opened with is kept.
TEST_F(GprsSelectDlgTest, AddTrimsTheNameAndReplacesTheNetworkOfThatName) {
  Store(alpha_);
  Store(beta_);
  PlayRecorded("when dialog 7105 is shown\nset edit 7223 to \"  Alpha \"\nset edit 7227 to \"new.apn\"\n"
               "press 7224\npress 1\n");
  auto dlg = MakeDialog(3, alpha_);
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_EQ(dlg.networkName(), "Alpha");
  const GPRSNetworkList stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_STREQ(stored[0].networkName, "Alpha");
  EXPECT_STREQ(stored[0].apn, "new.apn");
  EXPECT_STREQ(stored[0].emailPassword, "Mail-Secret");
  const auto lines = TranscriptLines();
  const auto end = ControlOf(lines, 7105, 7217, "dialog_end");
  ASSERT_EQ(end["items"].size(), 3u);  // listed once
  EXPECT_EQ(end["selected"], 1);       // the written network
  // Joins every transcript line so the password texts can be searched for in one string.
  const std::string all = lines.empty() ? "" : [&] {
    std::string s;
    for (const auto& l : lines) s += l.dump();
    return s;
  }();
  for (const char* secret : {"Alpha-Secret", "Mail-Secret"}) EXPECT_EQ(all.find(secret), std::string::npos);
}

// A name of only blanks is refused with an error box, and nothing is stored.
TEST_F(GprsSelectDlgTest, AddWithABlankNameIsRefusedWithTheBox) {
  Play("when dialog 7105 is shown\nset edit 7223 to \"   \"\npress 7224\n"
       "answer message box containing \"network name is needed\" with ok\npress 2\n");
  auto dlg = MakeDialog(3, alpha_);
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  ASSERT_EQ(user_->boxes.size(), 1u);
  EXPECT_EQ(user_->boxes[0].caption, "Error");
  EXPECT_TRUE(Stored().empty());
}

// Imported networks follow the stored ones in the combo. Choosing one fills the fields with its
// trimmed texts, and Add then stores it after Alpha. This holds at capability 1 too.
TEST_F(GprsSelectDlgTest, ImportedNetworksAreListedAfterTheStoredOnesAndAddStoresOne) {
  Store(alpha_);
  WriteApnList("netid,apn,user,pass,name\n1, imported.apn ,iu,ip,Imported\n");
  Play("when dialog 7105 is shown\nselect combo 7217 by text \"Imported\"\npress 7224\npress 1\n");
  auto dlg = MakeDialog(1, beta_);
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_EQ(dlg.apn(), "imported.apn");
  const GPRSNetworkList stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_STREQ(stored[1].networkName, "Imported");
  EXPECT_STREQ(stored[1].gprsPassword, "ip");
}

// Remove (7220) deletes only a stored network whose fields all still match. After the APN edit
// Alpha no longer matches, and the imported Extra is not stored, so only Beta goes; no message box
// appears in any of the three cases.
TEST_F(GprsSelectDlgTest, RemoveTakesOnlyAnExactlyStoredNetworkAndSaysNothing) {
  Store(alpha_);
  Store(beta_);
  WriteApnList("1,x.apn,xu,xp,Extra\n");
  // An edited network is not removed; the imported one cannot be.
  Play("when dialog 7105 is shown\nset edit 7227 to \"changed\"\npress 7220\n"
       "select combo 7217 by text \"Extra\"\npress 7220\n"
       "select combo 7217 by text \"Beta\"\npress 7220\npress 2\n");
  auto dlg = MakeDialog(3, alpha_);
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(user_->boxes.empty());
  const GPRSNetworkList stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_STREQ(stored[0].networkName, "Alpha");
}

struct CapabilityCase {
  const char* name;
  int capability;
  bool emailShown;
};

class EmailLogIn : public GprsSelectDlgTest, public ::testing::WithParamInterface<CapabilityCase> {};

// The five e-mail log-in controls are visible only for capability 2 to 5, but the e-mail user and
// password are returned at every level.
TEST_P(EmailLogIn, ShownForCapabilityTwoToFiveAndAlwaysReturned) {
  PlayRecorded("when dialog 7105 is shown\npress 1\n");
  auto dlg = MakeDialog(GetParam().capability, alpha_);
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_EQ(dlg.emailUser(), "eu");
  EXPECT_EQ(dlg.emailPassword(), "Mail-Secret");
  const auto lines = TranscriptLines();
  for (int id : {7258, 7234, 7235, 7236, 7085})
    EXPECT_EQ(ControlOf(lines, 7105, id)["visible"], GetParam().emailShown) << id;
}

// Capabilities 0, 1 and 6 hide the e-mail controls; 2 and 5 show them.
INSTANTIATE_TEST_SUITE_P(Levels, EmailLogIn,
                         ::testing::Values(CapabilityCase{"One", 1, false}, CapabilityCase{"Two", 2, true},
                                           CapabilityCase{"Five", 5, true}, CapabilityCase{"Six", 6, false},
                                           CapabilityCase{"Zero", 0, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Export (7226) writes every listed network, stored ones first and then imported ones. Each row
// has the columns name, APN, name again, user and password, and the file name "nets" becomes
// nets.txt with owner-only permissions.
TEST_F(GprsSelectDlgTest, ExportWritesTheListedNetworksInColumnsReadableByItsOwnerOnly) {
  Store(MakeNetworkEntry("Net, One", "apn1", "", "u1", "p1", "", ""));
  WriteApnList("1,apn2,u2,p2,Two\n");
  PlayRecorded("when dialog 7105 is shown\npress 7226\nchoose file \"nets\"\npress 2\n");
  auto dlg = MakeDialog(3, alpha_);
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  std::string all;
  ASSERT_TRUE(platform::files::ReadWholeFile(folder_ / "nets.txt", all));
  // Pads a column to 59 characters and adds the comma; the last column is padded to 60, followed
  // by a blank and CRLF.
  const auto col = [](const std::string& s) { return s + std::string(59 - s.size(), ' ') + ","; };
  const auto last = [](const std::string& s) { return s + std::string(60 - s.size(), ' ') + " \r\n"; };
  EXPECT_EQ(all, col("Net. One") + col("apn1") + col("Net. One") + col("u1") + last("p1") + col("Two") + col("apn2") +
                     col("Two") + col("u2") + last("p2"));
  struct stat st {};
  ASSERT_EQ(::stat((folder_ / "nets.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
