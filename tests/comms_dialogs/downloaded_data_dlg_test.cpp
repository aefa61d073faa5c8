/*
 * Drives the downloaded-data dialog through scripted user input and checks what it shows, stores
 * on disk and asks. The fixture places logger id 0001/002 in both the downloaded block area and
 * the working image and writes a download file. Each test then stores a zone or a location as
 * needed, queues a Play script of dialog presses and message-box answers, and calls Run. TestDlg
 * copies the dialog's fields into seen whenever OK or Cancel is handled, so the values checked are
 * those of the last close attempt. Results are read back from the location and zone tables, the
 * site folder and the message boxes the fixture records.
 */
#include "comms_dialogs/downloaded_data_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/connection_job.h"
#include "common/host_context.h"
#include "common/permission_table.h"
#include "common/stamp_conversions.h"
#include "params/model/block426_view.h"
#include "params/model/decoded_download.h"
#include "params/model/store_ui_fixture.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/siblings/location_select.h"
#include "platform/siblings/sibling_calls.h"
#include "platform/siblings/transducer_edit.h"
#include "platform/ui/message_box.h"
#include "store/channel_settings_set.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/zone_table.h"

namespace {

namespace dd = decoded_download;
namespace files = platform::files;

// What the dialog showed when the test's hook ran (at the end of the run).
struct Seen {
  // Field order matches the control ids Look reads: 7005, 7006, 7007, 7008, 7174 and 7173, in that
  // order.
  std::string zoneId, zoneName, locationId, locationName, file, comment;
  bool createVisible = false;
};

class TestDlg : public CDownloadedDataDlg {
 public:
  using CDownloadedDataDlg::CDownloadedDataDlg;
  Seen seen;

 protected:
  // Reads the controls before the base handler runs, because the base handler may end the dialog.
  void OnOK() override {
    Look();
    CDownloadedDataDlg::OnOK();
  }
  void OnCancel() override {
    Look();
    CDownloadedDataDlg::OnCancel();
  }

 private:
  // Overwrites seen on every OK or Cancel, including presses the dialog refuses, so a test sees
  // the state at the final press. createVisible is false when control 7168 doesn't exist.
  void Look() {
    seen = {GetDlgItemText(7005), GetDlgItemText(7006), GetDlgItemText(7007), GetDlgItemText(7008),
            GetDlgItemText(7174), GetDlgItemText(7173), GetDlgItem(7168) && GetDlgItem(7168)->IsWindowVisible()};
  }
};

class DownloadedData : public StoreUiFixture {
 protected:
  // site_ is the folder of location 0001002 inside zone folder R0001___. A location the dialog
  // creates takes the job's values: the t1208 test checks logger type 12 and baud index 3.
  DownloadedData() {
    site_ = folder_ + "/R0001___/R0001002";
    job_.connectionKind = 1;
    job_.baudIndex = 3;
    job_.loggerType = 12;
    job_.actionCode = 1;
    PlaceBlock("0001", "002");
    WriteDownload();
  }

  // An ASSERT failing inside a void helper returns only from the helper, and the test still goes
  // on to fail.
  void StoreZone() {
    CZoneTable zones;
    zones.Open(folder_, false);
    ZoneRecord z{};
    text::CopyText(z.zoneId, "0001");
    text::CopyText(z.zoneName, "North");
    ASSERT_EQ(zones.Write(z, "0001", "North", 1), 0);
    ASSERT_TRUE(files::CreateFolderPath(folder_ + "/R0001___"));
  }
  // The stored location has logger type 12 and key 0001002, matching the placed block, so the
  // dialog finds the identity already stored and asks no create question.
  void StoreSite() {
    StoreZone();
    LocationRecord r;
    InitLocationRecord(r);
    LocationView v(r);
    v.SetKey("0001002");
    v.SetName("Pump");
    v.SetLoggerType(12);
    CLocationTable table;
    table.Open(folder_, false);
    ASSERT_EQ(table.Write(r, "0001002", "Pump", 1), 0);
  }
  // A logging type-12 block with channel 1 recorded, in the downloaded and
  // the working image, carrying the logger id.
  void PlaceBlock(const char* part1, const char* part2) {
    session_.SetType(12, 1, 0);
    // Writes identical contents to the downloaded block and the working image's block, so checks
    // against either image see the same logger id.
    for (std::uint8_t* a : {session_.BlockArea(), session_.GetWorkingImage().blockArea}) {
      CBlock426View(a).SetLoggerId(part1, part2);
      a[56] = 0x80;
      bytes::PutU32(a + 136, 0x1000);
      bytes::PutU32(a + 140, 0x8FFF);
      bytes::PutU32(a + 144, 0x1000 + 100);
      a[270] = 2;
      a[21] = 15;
      TimeStamp s;
      // The stamp is the fixture clock's current time, written at offset 46 of each block.
      StampConversions::SecondsToStamp(platform::clock::NowUtc(), s);
      s.ToBytes(a + 46);
    }
  }
  void WriteDownload() {
    // 12 + 426 zero bytes followed by 100 bytes of 0x21, wrapped as block records and written to
    // path_, which is the file Run hands the dialog.
    std::vector<std::uint8_t> payload(12 + 426, 0);
    payload.resize(payload.size() + 100, 0x21);
    dd::WriteFile(path_, dd::BlockRecords(payload, true));
  }
  int Run(TestDlg*& out) {
    // dialog_ owns the dialog so d stays valid after DoModal for reading seen and result; a second
    // Run destroys the previous dialog and repoints out.
    dialog_ = std::make_unique<TestDlg>(&session_, nullptr, &job_, path_.c_str(), services_, nullptr);
    out = dialog_.get();
    return dialog_->DoModal();
  }
  bool Stored(const char* key) {
    CLocationTable table;
    table.Open(folder_, false);
    LocationRecord r;
    // Read returns 0 only when the key is found.
    return table.Read(key, r) == 0;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : user_->boxes) out.push_back(b.text);
    return out;
  }

  ConnectionJob job_{};
  std::string site_;
  std::unique_ptr<TestDlg> dialog_;
  // Callbacks the dialog calls; tests set uploadPendingExports or showParameters before Run.
  DownloadedDataServices services_;
};

TEST_F(DownloadedData, StoredLocation_ShowsItsIdentityAndOkStores) {
  StoreSite();
  // With the location stored there is no create question, so the box list stays empty; the first
  // file in the empty site folder is series 0001.
  Play("when dialog 7043 is shown\nset edit 7173 to \"first\"\npress 1\n");
  TestDlg* d = nullptr;
  EXPECT_EQ(Run(d), ui::IDOK);
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(d->seen.zoneId, "0001");
  EXPECT_EQ(d->seen.zoneName, "North");
  EXPECT_EQ(d->seen.locationName, "Pump");
  EXPECT_EQ(d->seen.file, "0001001");
  EXPECT_FALSE(d->seen.createVisible);
  EXPECT_TRUE(files::Exists(site_ + "/M0001001.01H"));
  EXPECT_TRUE(user_->boxes.empty());
}

TEST_F(DownloadedData, TwelfthSeries_FileBoxShows0012001) {
  StoreSite();
  ASSERT_TRUE(files::CreateFolderPath(site_));
  // An existing M0011001 file makes the next number 0012001 in box 7174; Cancel (2) plus the t819
  // confirmation ends with result 0.
  files::WriteFileAtomic(site_ + "/M0011001.01H", std::string("x"));
  Play("when dialog 7043 is shown\npress 2\nanswer message box containing \"t819\" with ok\n");
  TestDlg* d = nullptr;
  EXPECT_EQ(Run(d), ui::IDCANCEL);
  EXPECT_EQ(d->seen.file, "0012001");
  EXPECT_EQ(d->result(), 0);
}

TEST_F(DownloadedData, ZoneStoredLocationNot_Question1208LocationFirstAndOnlyTheLocationIsMade) {
  StoreZone();
  // The t1208 question comes before dialog 7043 and names location 002 before zone 0001; a yes
  // creates only the location, and the zone record keeps its name.
  Play("answer message box containing \"t1208\" with yes\nwhen dialog 7043 is shown\npress 1\n");
  TestDlg* d = nullptr;
  EXPECT_EQ(Run(d), ui::IDOK);
  ASSERT_FALSE(user_->boxes.empty());
  EXPECT_EQ(user_->boxes[0].text, "t1208 002 0001");
  EXPECT_EQ(user_->boxes[0].caption, "t1210");
  EXPECT_TRUE(Stored("0001002"));
  EXPECT_EQ(d->identityCreated(), 1);
  EXPECT_EQ(d->seen.file, "0001001");
  LocationRecord r;
  CLocationTable table;
  table.Open(folder_, false);
  ASSERT_EQ(table.Read("0001002", r), 0);
  EXPECT_EQ(LocationView(r).LoggerType(), 12);
  EXPECT_EQ(LocationView(r).BaudIndex(), 3);
  CZoneTable zones;
  zones.Open(folder_, false);
  ZoneRecord z{};
  ASSERT_EQ(zones.Read("0001", z), 0);
  EXPECT_STREQ(z.zoneName, "North");
}

TEST_F(DownloadedData, NeitherStored_RetrySavesOnlyTheLocationAgain) {
  // A file where the zone's folder belongs: neither folder can be made.
  files::WriteFileAtomic(folder_ + "/R0001___", std::string("in the way"));
  // Expected box order: the t1209 question, two ***** notices, t738 answered retry, a single
  // further ***** notice, t738 answered cancel, then t819 on leaving, which is seven in all.
  Play("answer message box containing \"t1209\" with yes\n"
       "answer message box containing \"*****\" with ok\n"
       "answer message box containing \"*****\" with ok\n"
       "answer message box containing \"t738\" with retry\n"
       "answer message box containing \"*****\" with ok\n"
       "answer message box containing \"t738\" with cancel\n"
       "when dialog 7043 is shown\npress 2\nanswer message box containing \"t819\" with ok\n");
  TestDlg* d = nullptr;
  EXPECT_EQ(Run(d), ui::IDCANCEL);
  const auto texts = BoxTexts();
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[0], "t1209 0001 002");
  EXPECT_EQ(texts[3], "t738 t694 t740 " + folder_);
  EXPECT_EQ(user_->boxes[3].caption, "t977");
  EXPECT_EQ(user_->boxes[3].type, ui::MB_RETRYCANCEL | ui::MB_ICONERROR);
  // With nothing stored, create button 7168 stays visible and the file box shows t814.
  EXPECT_TRUE(d->seen.createVisible);
  EXPECT_EQ(d->seen.file, "t814");
}

TEST_F(DownloadedData, LoggerIdWithASeparator_WritesNoRecordAndNoFolder) {
  // The zone part 0/01 contains a path separator; the folder listing must be exactly the same
  // after the run, and neither table may hold the id.
  PlaceBlock("0/01", "002");
  const auto before = files::ListFolder(folder_);
  Play("answer message box containing \"t1209\" with yes\n"
       "answer message box containing \"*****\" with ok\n"
       "answer message box containing \"*****\" with ok\n"
       "answer message box containing \"t738\" with cancel\n"
       "when dialog 7043 is shown\npress 2\nanswer message box containing \"t819\" with ok\n");
  TestDlg* d = nullptr;
  EXPECT_EQ(Run(d), ui::IDCANCEL);
  EXPECT_FALSE(Stored("0/01002"));
  CZoneTable zones;
  zones.Open(folder_, false);
  ZoneRecord z{};
  EXPECT_NE(zones.Read("0/01", z), 0);
  EXPECT_EQ(files::ListFolder(folder_), before);
}

TEST_F(DownloadedData, CommentOfBlanks_RefusedWhenRequiredStoredAsTypedOtherwise) {
  StoreSite();
  // With a comment required, a blanks-only comment raises t1223 under caption Error and keeps the
  // dialog open; " ok " is then accepted on the second press.
  settings_.Bytes()[settings_pos::kCommentRequired] = 1;
  Play("when dialog 7043 is shown\nset edit 7173 to \"   \"\npress 1\n"
       "answer message box containing \"t1223\" with ok\n"
       "set edit 7173 to \" ok \"\npress 1\n");
  TestDlg* d = nullptr;
  EXPECT_EQ(Run(d), ui::IDOK);
  ASSERT_EQ(user_->boxes.size(), 1u);
  EXPECT_EQ(user_->boxes[0].caption, "Error");
  EXPECT_EQ(d->result(), 1);

  // The second run uses the same folder: blanks are now accepted, and because the first run wrote
  // M0001001 the new file is M0002001.
  settings_.Bytes()[settings_pos::kCommentRequired] = 0;
  Play("when dialog 7043 is shown\nset edit 7173 to \"   \"\npress 1\n");
  EXPECT_EQ(Run(d), ui::IDOK);
  EXPECT_EQ(d->result(), 1);
  EXPECT_TRUE(files::Exists(site_ + "/M0002001.01H"));
}

TEST_F(DownloadedData, PrefilledComment_ComesFromTheSettings) {
  StoreSite();
  settings_.Bytes()[settings_pos::kCommentPrefilled] = 1;
  // Copies "routine" into the 41-byte comment field; with prefill on, it appears unchanged in edit
  // 7173.
  text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kDownloadComment), 41, "routine");
  Play("when dialog 7043 is shown\npress 1\n");
  TestDlg* d = nullptr;
  EXPECT_EQ(Run(d), ui::IDOK);
  EXPECT_EQ(d->seen.comment, "routine");
}

TEST_F(DownloadedData, RefusedCheck_ClosesAsCancelledWithoutAQuestion) {
  StoreSite();
  // The fixture sets offset 270 to 2; with 0 the t1514 check appears, and cancelling it ends the
  // dialog with IDCANCEL, result 0 and that single box.
  session_.GetWorkingImage().blockArea[270] = 0;  // not logging: the user declines
  Play("answer message box containing \"t1514\" with cancel\n");
  TestDlg* d = nullptr;
  EXPECT_EQ(Run(d), ui::IDCANCEL);
  EXPECT_EQ(d->result(), 0);
  ASSERT_EQ(user_->boxes.size(), 1u);
}

TEST_F(DownloadedData, ChangeIdentity_ShowsThePickedLocationAndOkStoresThere) {
  StoreSite();
  {
    LocationRecord r;
    InitLocationRecord(r);
    LocationView(r).SetKey("0001003");
    LocationView(r).SetName("Other");
    CLocationTable table;
    table.Open(folder_, false);
    ASSERT_EQ(table.Write(r, "0001003", "Other", 1), 0);
  }
  // Button 7166 opens picker 9601, whose edits 101 and 103 take the zone and the location; the
  // file then goes to R0001003's folder and not to site_.
  Play("when dialog 7043 is shown\npress 7166\n"
       "when dialog 9601 is shown\nset edit 101 to \"0001\"\nset edit 103 to \"003\"\npress 1\n"
       "when dialog 7043 is shown\npress 1\n");
  TestDlg* d = nullptr;
  EXPECT_EQ(Run(d), ui::IDOK);
  EXPECT_EQ(d->seen.locationName, "Other");
  EXPECT_TRUE(files::Exists(folder_ + "/R0001___/R0001003/M0001001.01H"));
  EXPECT_FALSE(files::Exists(site_ + "/M0001001.01H"));
}

TEST_F(DownloadedData, TransducersForAnUnstoredLocation_NoQuestionAndNothingSaved) {
  StoreZone();
  // Answering t1208 no leaves the location unmade, so after editing through 7167 and dialog 30111
  // no t1220 save question follows.
  Play("answer message box containing \"t1208\" with no\n"
       "when dialog 7043 is shown\npress 7167\n"
       "when dialog 30111 is shown\npress 1\n"
       "when dialog 7043 is shown\npress 2\nanswer message box containing \"t819\" with ok\n");
  TestDlg* d = nullptr;
  EXPECT_EQ(Run(d), ui::IDCANCEL);
  EXPECT_EQ(BoxTexts().size(), 2u);  // the create question and the cancel question
  EXPECT_FALSE(Stored("0001002"));
}

TEST_F(DownloadedData, TransducersForAStoredLocation_AskedThenSaved) {
  StoreSite();
  // The session holds settings for channel 1, the one the block records.
  CChannelSettingsSet& channels = session_.GetChannelSettings();
  // Fills record slot 0 from its storage; the "Level" typed in editor 30111 then lands in channel
  // type 0 of the stored record after t1220 is answered yes.
  channels.records[0] = channels.RecordStorage(0);
  Play("when dialog 7043 is shown\npress 7167\n"
       "when dialog 30111 is shown\nset edit 30112 to \"Level\"\npress 1\n"
       "answer message box containing \"t1220\" with yes\n"
       "when dialog 7043 is shown\npress 2\nanswer message box containing \"t819\" with cancel\npress 1\n");
  TestDlg* d = nullptr;
  EXPECT_EQ(Run(d), ui::IDOK);
  CLocationTable table;
  table.Open(folder_, false);
  LocationRecord r;
  ASSERT_EQ(table.Read("0001002", r), 0);
  EXPECT_EQ(std::string(text::FieldText(LocationView(r).ChannelType(0).data(), 30)), "Level");
}

// The transducer editor and the location picker get the host's context and
// the rights of the call, as every sibling module does.
TEST_F(DownloadedData, TransducersAndChangeIdentity_HandTheSiblingsTheContextAndTheRights) {
  StoreSite();
  // Installs a table with entry 7 granted as the rights of the call; ForgetCalls clears earlier
  // records, so each sibling must show exactly one call.
  CPermissionTable rights;
  std::uint8_t granted[CPermissionTable::kSize] = {};
  granted[7] = 1;
  rights.Load(granted);
  SetCallPermissions(&rights);
  siblings::ForgetCalls();
  Play(
      "when dialog 7043 is shown\npress 7167\n"
      "when dialog 30111 is shown\npress 2\n"
      "when dialog 7043 is shown\npress 7166\n"
      "when dialog 9601 is shown\npress 2\n"
      "when dialog 7043 is shown\npress 2\nanswer message box containing \"t819\" with ok\n");
  TestDlg* d = nullptr;
  EXPECT_EQ(Run(d), ui::IDCANCEL);
  SetCallPermissions(nullptr);
  ASSERT_NE(rights.GetTable(), nullptr);
  for (const siblings::Sibling which :
       {siblings::Sibling::EditTransducer, siblings::Sibling::LocationSelect}) {
    const siblings::CallerArguments& call = siblings::LastCall(which);
    EXPECT_EQ(call.calls, 1);
    EXPECT_EQ(call.context, GetHostContext());
    EXPECT_EQ(call.permissions, rights.GetTable());
  }
}

TEST_F(DownloadedData, NoExportConnection_OkClosesWithoutTheUploadPrompt) {
  StoreSite();
  // A waiting export file exists in both runs; only the port table bytes change, and only the
  // second run, with them set, calls uploadPendingExports, once.
  files::CreateFolderPath(folder_ + "/FTP2AutoExport");
  files::WriteFileAtomic(folder_ + "/FTP2AutoExport/waiting.txt", std::string("x"));
  int prompts = 0;
  services_.uploadPendingExports = [&] { ++prompts; };
  Play("when dialog 7043 is shown\npress 1\n");
  TestDlg* d = nullptr;
  EXPECT_EQ(Run(d), ui::IDOK);
  EXPECT_EQ(prompts, 0);
  settings_.Bytes()[settings_pos::kPortTable] = 1;
  settings_.Bytes()[settings_pos::kPortTable + 2] = 20;
  Play("when dialog 7043 is shown\npress 1\n");
  EXPECT_EQ(Run(d), ui::IDOK);
  EXPECT_EQ(prompts, 1);
}

// The Parameters button shows the working image as the job's type; the
// dialog stays open for OK.
TEST_F(DownloadedData, Parameters_ShowTheWorkingImageOfTheJobsType) {
  StoreSite();
  std::vector<int> shown;
  // Checks that the callback receives the session's working image and job_, and records the type;
  // the single recorded 12 is job_'s logger type.
  services_.showParameters = [&](ParameterImage* image, int type, ui::ImageList*, ConnectionJob* job) {
    EXPECT_EQ(image, &session_.GetWorkingImage());
    EXPECT_EQ(job, &job_);
    shown.push_back(type);
  };
  Play("when dialog 7043 is shown\npress 7165\npress 1\n");
  TestDlg* d = nullptr;
  EXPECT_EQ(Run(d), ui::IDOK);
  EXPECT_EQ(shown, std::vector<int>{12});
}

}  // namespace
