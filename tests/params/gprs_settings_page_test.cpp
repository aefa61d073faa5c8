// The GPRS settings page of the sheets, on a test sheet over a settings image
// the test lays out, driven as the user would: opening, destinations, the
// call list, the dialogs it opens and the store pass with its notices.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/comms_settings_image.h"
#include "common/container_bytes.h"
#include "params/gprs_network_list.h"
#include "params/gprs_settings.h"
#include "params/logger_parameters_gprs_settings_dlg.h"
#include "params/model/logger_session.h"
#include "params/sheet_test_support.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/transcript.h"
#include "resources/sheets426_templates.h"
#include "store/phone_book.h"
#include "support/test_names.h"

namespace {

using Image = CommsSettingsImage;
using sheet_test::SheetTest;
using sheet_test::TestSheet;
using Page = CLoggerParametersGPRSSettingsDlg;

// Texts the page looks up by number; the %d entries are formats, so 1323 becomes for example "384
// calls a day; more than 12 shorten the battery life." and 1277 becomes "E-mail address 1".
constexpr std::pair<int, const char*> kGprsWords[] = {
    {0, "OK"},
    {665, "hours"},
    {601, "Select"},
    {1072, "Enabled"},
    {1073, "Time"},
    {1246, "No channel is logged."},
    {1276, "Call mode"},
    {1277, "E-mail address %d"},
    {1278, "GPRS network"},
    {1279, "Network name"},
    {1280, "User name"},
    {1281, "Password"},
    {1282, "APN"},
    {1283, "SMTP server"},
    {1284, "Frequency"},
    {1286, "E-mail"},
    {1287, "Call times"},
    {1288, "Single frequency"},
    {1289, "Dual frequency"},
    {1306, "Window start"},
    {1307, "Window end"},
    {1322, "Calls per day"},
    {1323, "%d calls a day; more than %d shorten the battery life."},
    {1336, "FTP server"},
    {1344, "Data destination"},
    {1345, "Alarm destination"},
    {1346, "Select server"},
    {1347, "E-mail"},
    {1348, "FTP with SMS backup"},
    {1350, "SMS number"},
    {1352, "FTP"},
    {1365, "FTP variant"},
    {1366, "FTP alternative"},
    {1367, "SMS"},
    {1374, "UDP"},
    {1381, "UDP server"},
    {1386, "No calls enabled."},
    {1426, "Backup SMS number"},
    {1428, "Alarm frequency"},
    {1429, "Normal frequency"},
    {1430, "Alarm frequency"},
    {1512, "Battery option"},
    {1513, "(page 3)"},
};

// The sheet's page, answering the channel count the test gives.
class CountingPage : public Page {
 public:
  CountingPage(Image* image, int level, CLoggerSession* session, int channels)
      : Page(nullptr, image, level, nullptr, session), channels_(channels) {}
  // The calls-a-day figure in the notices is multiplied by this count; 0 adds the no-channel text
  // to the no-calls notice.
  int GetCallChannelCount() override { return channels_; }

 private:
  int channels_;
};

// Every test starts from the image's defaults with e-mail as the data kind, no
// offered-destinations byte (so the level decides the kinds), and both frequencies at 255. Each of
// the 24 call entries holds hour k, minute k and 4 in its third byte.
class GprsSettingsPage : public SheetTest {
 protected:
  GprsSettingsPage() {
    for (const auto& [n, t] : kGprsWords) words_.Set(n, t);
    // Settings files, such as the network list and the phone book, are looked for in the test's
    // temporary folder.
    settings_.SetSettingsFolder(temp_.path());
    image_.SetDefaults();
    image_.bytes[Image::kDataDestination] = gprs::kKindEmail;
    image_.bytes[Image::kOfferedDestinations] = 0;
    gprs::SetText(image_, Image::kEmail1, 40, "one@example.org");
    gprs::SetText(image_, Image::kEmail2, 40, "two@example.org");
    gprs::SetText(image_, Image::kServer1Address, 64, "ftp.one");
    gprs::SetText(image_, Image::kServer1Folder, 32, "in1");
    gprs::SetText(image_, Image::kServer2Address, 64, "ftp.two");
    gprs::SetText(image_, Image::kServer2Folder, 32, "in2");
    gprs::SetText(image_, Image::kGprsUser, 60, "web");
    gprs::SetText(image_, Image::kGprsPassword, 60, "secretpw");
    gprs::SetText(image_, Image::kApn, 60, "internet");
    gprs::SetText(image_, Image::kSmtpServer, 60, "smtp.net");
    gprs::SetText(image_, Image::kEmailUser, 60, "me");
    gprs::SetText(image_, Image::kEmailPassword, 60, "mailpw");
    gprs::SetText(image_, gprs::field::kSmsNumber, 29, "07700900123");
    for (int k = 0; k < 24; ++k) gprs::SetCallTime(image_, k, {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k), 4});
    Calls(255, 255);
  }
  // Writes both frequency bytes; 255 in both opens the call-times mode, and 255 only in the second
  // opens the single mode.
  void Calls(std::uint8_t first, std::uint8_t second) {
    image_.bytes[Image::kFrequency1] = first;
    image_.bytes[Image::kFrequency2] = second;
  }
  // Sets the third byte of entries 0 and 1. In single and dual modes, 0 in entry 0 turns
  // destination 1 on and 1 in entry 1 turns destination 2 on; other values leave them off.
  void Destinations(std::uint8_t entry0, std::uint8_t entry1) {
    image_.bytes[gprs::CallTimeOffset(0) + 2] = entry0;
    image_.bytes[gprs::CallTimeOffset(1) + 2] = entry1;
  }
  // Sets the session's logger type and writes the firmware digits from offset 286 of its block
  // area, which the mode tests use to decide whether the alarm mode is offered.
  void Logger(int type, std::initializer_list<std::uint8_t> firmware) {
    session_.SetType(type, 1, 0);
    std::uint8_t* digits = session_.BlockArea() + 286;
    for (std::uint8_t d : firmware) *digits++ = d;
  }

  // Shows the page on a sheet; the script starts inside the sheet and, unless
  // it ends the sheet itself, Cancel ends it. seen runs at that Cancel.
  void Run(const std::string& script, const std::function<void(Page&)>& seen = {}, bool cancel = true) {
    Play("when dialog 7007 is shown\n" + script + (cancel ? "press 2\n" : ""));
    RunPlayed(seen);
  }
  // A new page is built on each run from the current image_, level_, session_ and channels_, so
  // fixture changes made between runs take effect. The test then checks that the whole script was
  // used.
  void RunPlayed(const std::function<void(Page&)>& seen) {
    page_ = std::make_unique<CountingPage>(&image_, level_, &session_, channels_);
    TestSheet sheet(12, {{page_.get(), resources::kGprsSettingsPageTemplate, "GPRS"}});
    sheet.SetUploadVisible(1);
    if (seen) sheet.onCancel = [&] { seen(*page_); };
    sheet.DoModal();
    EXPECT_TRUE(user_->Finished());
  }
  // Upload runs the check and the store pass of the page.
  void Store(const std::string& script, const std::string& answers) { Run(script + "press 1\n" + answers, {}, false); }

  // Texts of the message boxes the script answered, in order.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : user_->boxes) out.push_back(b.text);
    return out;
  }
  // Item data of every combo entry; empty if the control does not exist.
  static std::vector<std::intptr_t> ComboData(Page& page, int id) {
    std::vector<std::intptr_t> out;
    if (auto* combo = page.Item<ui::ComboBox>(id))
      for (int i = 0; i < combo->GetCount(); ++i) out.push_back(combo->GetItemData(i));
    return out;
  }
  static bool Visible(Page& page, int id) {
    ui::Window* w = page.GetDlgItem(id);
    return w && w->IsWindowVisible();
  }
  static std::vector<std::string> Rows(Page& page) {
    std::vector<std::string> rows;
    auto* list = page.Item<ui::ListView>(Page::kCallList);
    for (int i = 0; i < list->GetItemCount(); ++i) {
      std::string row = std::to_string(list->GetItemImage(i));
      for (int c = 0; c < list->GetColumnCount(); ++c) row += "|" + list->GetItemText(i, c);
      rows.push_back(row);
    }
    return rows;
  }
  static std::vector<std::string> Columns(Page& page) {
    std::vector<std::string> out;
    auto* list = page.Item<ui::ListView>(Page::kCallList);
    for (int c = 0; c < list->GetColumnCount(); ++c) out.push_back(list->GetColumnText(c));
    return out;
  }

  Image image_{};
  CLoggerSession session_;
  int level_ = 2;
  int channels_ = 1;
  std::unique_ptr<CountingPage> page_;
};

// --- the store pass and its notices -------------------------------------------------------

struct NoticeCase {
  const char* name;
  std::uint8_t frequency1, frequency2, start, end;
  std::uint8_t entry0, entry1;
  int page1Byte101;  // -1: no page 1
  // Channel count the page is given; 0 adds the no-channel text.
  int channels;
  // Expected message box texts in order; empty means the store pass shows none.
  std::vector<std::string> boxes;
  // Whether the first box carries the warning icon: set for "No calls enabled.", clear for the
  // calls-a-day notice.
  bool warning;
};

class GprsNotices : public GprsSettingsPage, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(GprsNotices, CallsADayTimesTheChannelCount) {
  const NoticeCase& c = GetParam();
  Logger(12, {0, 3, 2, 0});
  Calls(c.frequency1, c.frequency2);
  image_.bytes[Image::kWindowStartHour] = c.start;
  image_.bytes[Image::kWindowEndHour] = c.end;
  Destinations(c.entry0, c.entry1);
  // Only then does the session have a first extra page, whose byte 101 decides whether the alarm
  // mode is chosen.
  if (c.page1Byte101 >= 0) {
    session_.ResetExtraPages();
    (*session_.GetPage(0))[101] = static_cast<std::uint8_t>(c.page1Byte101);
  }
  channels_ = c.channels;
  // A box is answered only when one is expected, so an unexpected box leaves the script unfinished
  // and fails the check on Finished.
  Store("", c.boxes.empty() ? "" : "answer message box with ok\n");
  EXPECT_EQ(BoxTexts(), c.boxes);
  if (!c.boxes.empty()) {
    EXPECT_EQ(user_->boxes[0].caption, "Calls per day");
    EXPECT_EQ((user_->boxes[0].type & ui::MB_ICONWARNING) != 0, c.warning);
  }
}

const NoticeCase kNotices[] = {
    // 2 destinations x 96 calls x 2 channels.
    {"SingleFifteenMinutesBothOnTwoChannels", 0xFD, 0xFF, 0, 0, 0, 1, -1, 2,
     {"384 calls a day; more than 12 shorten the battery life."}, false},
    // 14 hours of 12 a day (7) and 10 hours of 24 a day (10).
    {"DualSwitchHours20And6", 0xEF, 0xF7, 20, 6, 0, 4, -1, 1,
     {"17 calls a day; more than 12 shorten the battery life."}, false},
    // The second frequency counts for no hour: 6 a day.
    {"DualEqualSwitchHoursUseTheFirstOnly", 0xDF, 0xFE, 8, 8, 0, 4, -1, 1, {}, false},
    {"AlarmModeCountsTheFirstFrequency", 0xF7, 0xFE, 0, 0, 4, 1, 0xFE, 1,
     {"24 calls a day; more than 12 shorten the battery life."}, false},
    {"TwelveCallsAreNoNotice", 0xEF, 0xFF, 0, 0, 0, 4, -1, 1, {}, false},
    {"CallTimesNoneOnWithAChannel", 0xFF, 0xFF, 0, 0, 4, 4, -1, 1, {"No calls enabled."}, true},
    {"NoChannelAddsTheChannelText", 0xFF, 0xFF, 0, 0, 0, 1, -1, 0,
     {"No calls enabled.\n\nNo channel is logged."}, true},
    {"SingleBothOffWithChannels", 0xFD, 0xFF, 0, 0, 4, 0, -1, 2, {"No calls enabled."}, true},
};
INSTANTIATE_TEST_SUITE_P(Modes, GprsNotices, ::testing::ValuesIn(kNotices), test_names::ByName());

// The check pass is called without showing the page: it returns 1 and the image stays byte for
// byte the same.
TEST_F(GprsSettingsPage, CheckPassRefusesNothingAndStoresNothing) {
  const Image before = image_;
  page_ = std::make_unique<CountingPage>(&image_, 2, &session_, 1);
  EXPECT_EQ(page_->UpdateParameters(1), 1);
  EXPECT_EQ(0, std::memcmp(before.bytes, image_.bytes, Image::kSize));
}

TEST_F(GprsSettingsPage, SingleModeStoreWritesTheUnusedFieldsAndTrimsTheTexts) {
  Logger(12, {0, 3, 2, 0});
  // The second byte is set as well, so the page would open in dual; selecting data 1 turns it into
  // single.
  Calls(0xF7, 0xFD);  // dual as stored, changed to single on the page
  Destinations(0, 0);  // entry 1 holds 0, not 1: off
  image_.bytes[gprs::CallTimeOffset(5) + 2] = 1;
  image_.bytes[Image::kDualAlarmInUse] = 1;
  const Image before = image_;
  const std::string longUser(70, 'u');
  Store("select combo 7185 by data 1\n"
        "set edit 7200 to \"  " + longUser + "\"\n"
        "set edit 7204 to \" apn.example \"\n",
        "answer message box with ok\n");
  // 24 calls a day: frequency 0xF7 gives 24, times destination 1 only, times one channel.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"24 calls a day; more than 12 shorten the battery life."});
  EXPECT_EQ(image_.bytes[Image::kFrequency1], 0xF7);
  EXPECT_EQ(image_.bytes[Image::kFrequency2], 0xFF);
  EXPECT_EQ(image_.bytes[gprs::CallTimeOffset(0) + 2], 0);
  // Single mode turns off the unused destination 2 and every later entry by writing 4, including
  // entry 5, which held 1.
  EXPECT_EQ(image_.bytes[gprs::CallTimeOffset(1) + 2], 4);
  for (int k = 2; k < 24; ++k) EXPECT_EQ(image_.bytes[gprs::CallTimeOffset(k) + 2], 4) << k;
  // Single mode clears the alarm-in-use byte; kDualAlarmOffered reads 1 because logger type 12
  // with these digits offers the alarm mode.
  EXPECT_EQ(image_.bytes[Image::kDualAlarmInUse], 0);
  EXPECT_EQ(image_.bytes[Image::kDualAlarmOffered], 1);
  // The edit keeps 59 characters; the store keeps what the field holds.
  EXPECT_EQ(gprs::GetText(image_, Image::kGprsUser, 60), std::string(57, 'u'));
  EXPECT_EQ(gprs::GetText(image_, Image::kApn, 60), "apn.example");
  EXPECT_EQ(gprs::GetText(image_, Image::kGprsPassword, 60), "secretpw");
  // Times and minutes of the entries stay.
  for (int k = 0; k < 24; ++k) {
    EXPECT_EQ(image_.bytes[gprs::CallTimeOffset(k)], before.bytes[gprs::CallTimeOffset(k)]);
    EXPECT_EQ(image_.bytes[gprs::CallTimeOffset(k) + 1], before.bytes[gprs::CallTimeOffset(k) + 1]);
  }
}

TEST_F(GprsSettingsPage, CallTimesStoreClearsBothFrequenciesAndKeepsTheEntries) {
  Calls(0xF7, 0xFF);
  image_.bytes[gprs::CallTimeOffset(3) + 2] = 1;
  image_.bytes[Image::kDualAlarmInUse] = 1;
  const Image before = image_;
  Store("select combo 7185 by data 0\n", "");
  EXPECT_EQ(image_.bytes[Image::kFrequency1], 0xFF);
  EXPECT_EQ(image_.bytes[Image::kFrequency2], 0xFF);
  // 72 bytes are the 24 call entries of 3 bytes each, which stay untouched in call-times mode.
  EXPECT_EQ(0, std::memcmp(image_.bytes + Image::kCallTimes, before.bytes + Image::kCallTimes, 72));
  EXPECT_EQ(image_.bytes[Image::kDualAlarmInUse], 1);
  // No session: the alarm mode is not allowed.
  EXPECT_EQ(image_.bytes[Image::kDualAlarmOffered], 0);
}

TEST_F(GprsSettingsPage, UnknownFrequencyShowsTwelveHoursAndIsWrittenBackAs7F) {
  Calls(0x80, 0xFF);
  Destinations(0, 4);
  std::vector<std::string> rows;
  Run("", [&](Page& page) { rows = Rows(page); });
  // Icon 81 marks a destination that is on and 82 one that is off: entry 1 holds 4, so only
  // destination 1 calls.
  EXPECT_EQ(rows, (std::vector<std::string>{"81|[1] one@example.org|12 hours", "82|[2] two@example.org|12 hours"}));
  // Opening alone rewrites the unknown 0x80, before any store.
  EXPECT_EQ(image_.bytes[Image::kFrequency1], 0x7F);
  // Two calls a day: no notice.
  Store("", "");
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(image_.bytes[Image::kFrequency1], 0x7F);
}

// --- opening ----------------------------------------------------------------------------

struct ModeCase {
  const char* name;
  // type 0 skips Logger, so the session has no type.
  int type;  // 0: no session type
  std::array<std::uint8_t, 4> firmware;
  std::uint8_t frequency1, frequency2, alarmField;
  int page1Byte101;
  int mode;
  // Item data of the mode combo: 0 call times, 1 single, 2 dual, 3 alarm, matching GetCallMode.
  std::vector<std::intptr_t> offered;
  int rows;
};

class GprsModes : public GprsSettingsPage, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(GprsModes, OpensInTheModeOfTheFieldsWithTheOfferedModes) {
  const ModeCase& c = GetParam();
  if (c.type) Logger(c.type, {c.firmware[0], c.firmware[1], c.firmware[2], c.firmware[3]});
  Calls(c.frequency1, c.frequency2);
  image_.bytes[Image::kDualAlarmInUse] = c.alarmField;
  if (c.page1Byte101 >= 0) {
    session_.ResetExtraPages();
    (*session_.GetPage(0))[101] = static_cast<std::uint8_t>(c.page1Byte101);
  }
  int mode = -1, rows = -1;
  std::vector<std::intptr_t> offered;
  Run("", [&](Page& page) {
    mode = page.GetCallMode();
    offered = ComboData(page, Page::kModeCombo);
    rows = page.Item<ui::ListView>(Page::kCallList)->GetItemCount();
  });
  EXPECT_EQ(mode, c.mode);
  EXPECT_EQ(offered, c.offered);
  EXPECT_EQ(rows, c.rows);
}

// The two type-84 cases differ only in the last firmware digit, and only 5 offers the alarm mode.
// Types 14 and 15 offer no dual mode and list one destination, and call-times mode lists 8 rows.
INSTANTIATE_TEST_SUITE_P(
    Fields, GprsModes,
    ::testing::Values(
        ModeCase{"NoFrequencyIsCallTimes", 12, {0, 3, 2, 0}, 255, 255, 0, -1, 0, {0, 1, 2, 3}, 8},
        ModeCase{"FirstOnlyIsSingle", 12, {0, 3, 1, 9}, 247, 255, 0, -1, 1, {0, 1, 2}, 2},
        ModeCase{"BothIsDual", 12, {0, 3, 1, 9}, 247, 253, 0, -1, 2, {0, 1, 2}, 2},
        ModeCase{"PageOneBitClearIsAlarm", 13, {0, 3, 2, 0}, 247, 253, 0, 0xFE, 3, {0, 1, 2, 3}, 2},
        ModeCase{"PageOneBitSetStaysDual", 13, {0, 3, 2, 0}, 247, 253, 0, 0xFF, 2, {0, 1, 2, 3}, 2},
        ModeCase{"AlarmFieldWithoutPageOneIsAlarm", 56, {0, 3, 2, 0}, 247, 253, 1, -1, 3, {0, 1, 2, 3}, 2},
        ModeCase{"Type84Firmware354OffersNoAlarm", 84, {0, 3, 5, 4}, 247, 255, 0, -1, 1, {0, 1, 2}, 2},
        ModeCase{"Type84Firmware355OffersAlarm", 84, {0, 3, 5, 5}, 247, 255, 0, -1, 1, {0, 1, 2, 3}, 2},
        ModeCase{"Type67NeverOffersAlarm", 67, {0, 9, 9, 9}, 247, 255, 0, -1, 1, {0, 1, 2}, 2},
        ModeCase{"Type14OneDestinationNoDual", 14, {0, 3, 2, 0}, 247, 255, 0, -1, 1, {0, 1}, 1},
        ModeCase{"Type15NoDual", 15, {0, 3, 2, 0}, 247, 255, 0, -1, 1, {0, 1}, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GprsSettingsPage, ListOfEachModeWithIconsAndTexts) {
  Destinations(0, 7);  // entry 1 off: shows destination 1 with the off icon
  image_.bytes[gprs::CallTimeOffset(2) + 2] = 1;
  image_.bytes[Image::kWindowStartHour] = 30;  // mended to 0
  image_.bytes[Image::kWindowEndHour] = 99;    // 0 equals the start: 12
  Calls(0x80, 0xEF);
  std::vector<std::string> callTimes, single, dual, columns;
  // First pass: dual mode with e-mail. Both destinations are listed, one with the off icon because
  // entry 1 holds 7, and the window hours are repaired in the image.
  Run("", [&](Page& page) {
    dual = Rows(page);
    columns = Columns(page);
  });
  EXPECT_EQ(columns, (std::vector<std::string>{"Enabled", "Frequency 1", "Frequency 2", "Window start", "Window end"}));
  EXPECT_EQ(dual, (std::vector<std::string>{"81|[1] one@example.org|12 hours|2 hours|00:00|12:00",
                                            "82|[2] two@example.org|12 hours|2 hours|00:00|12:00"}));
  EXPECT_EQ(image_.bytes[Image::kFrequency1], 0x7F);
  EXPECT_EQ(image_.bytes[Image::kWindowStartHour], 0);
  EXPECT_EQ(image_.bytes[Image::kWindowEndHour], 12);

  Calls(0xFF, 0xFF);
  image_.bytes[Image::kDataDestination] = gprs::kKindFtp;
  image_.bytes[Image::kOfferedDestinations] = 2;
  // Second pass: call-times mode with FTP. Rows show the entry number, hour:minute:00 and the
  // destination from the entry's third byte, with folder; entry 1's 7 shows destination 1 with the
  // off icon, and entry 2's 1 shows destination 2 on.
  Run("", [&](Page& page) {
    callTimes = Rows(page);
    columns = Columns(page);
  });
  EXPECT_EQ(columns, (std::vector<std::string>{"Enabled", "Time", "FTP"}));
  ASSERT_EQ(callTimes.size(), 8u);
  EXPECT_EQ(callTimes[0], "81|01|00:00:00|[1] ftp.one/in1");
  EXPECT_EQ(callTimes[1], "82|02|01:01:00|[1] ftp.one/in1");
  EXPECT_EQ(callTimes[2], "81|03|02:02:00|[2] ftp.two/in2");

  // Third pass: type 14 lists only destination 1, and the UDP kind shows the address without a
  // folder.
  Logger(14, {0, 3, 2, 0});
  Calls(0xFD, 0xFF);
  image_.bytes[Image::kDataDestination] = gprs::kKindUdp;
  image_.bytes[Image::kOfferedDestinations] = 8;
  Run("", [&](Page& page) { single = Rows(page); });
  EXPECT_EQ(single, std::vector<std::string>{"81|[1] ftp.one|15 minutes"});
}

// A single-frequency row names its destination by the number and the server's
// address (data kinds 2-5) or the e-mail address; the FTP folder shows only in
// the call-times rows.
struct SingleRowCase {
  const char* name;
  std::uint8_t kind;
  std::vector<std::string> rows;
};

class GprsSingleRows : public GprsSettingsPage, public ::testing::WithParamInterface<SingleRowCase> {};

TEST_P(GprsSingleRows, DestinationByTheDataKind) {
  const SingleRowCase& c = GetParam();
  Calls(0xF7, 0xFF);
  // Both destinations are on, so both rows carry icon 81.
  Destinations(0, 1);
  image_.bytes[Image::kDataDestination] = c.kind;
  image_.bytes[Image::kOfferedDestinations] = 0x0F;
  std::vector<std::string> rows;
  Run("", [&](Page& page) { rows = Rows(page); });
  EXPECT_EQ(rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GprsSingleRows,
    ::testing::Values(
        SingleRowCase{
            "Email", gprs::kKindEmail, {"81|[1] one@example.org|1 hours", "81|[2] two@example.org|1 hours"}},
        SingleRowCase{"Ftp", 2, {"81|[1] ftp.one|1 hours", "81|[2] ftp.two|1 hours"}},
        SingleRowCase{"FtpWithSmsBackup", 3, {"81|[1] ftp.one|1 hours", "81|[2] ftp.two|1 hours"}},
        SingleRowCase{"FtpVariant", 4, {"81|[1] ftp.one|1 hours", "81|[2] ftp.two|1 hours"}},
        SingleRowCase{"Udp", gprs::kKindUdp, {"81|[1] ftp.one|1 hours", "81|[2] ftp.two|1 hours"}}),
    test_names::ByName());

// --- destinations -----------------------------------------------------------------------

struct KindCase {
  const char* name;
  std::uint8_t offered;
  int level;
  std::vector<std::intptr_t> data;
  std::vector<std::intptr_t> alarms;  // empty: the alarm choice is hidden
  bool emailAccount;
};

class GprsKinds : public GprsSettingsPage, public ::testing::WithParamInterface<KindCase> {};

TEST_P(GprsKinds, OfferedByteOrLevelChoosesTheKinds) {
  const KindCase& c = GetParam();
  // A non-zero offered byte alone chooses the data and alarm kinds; at 0 the level chooses them.
  // An empty alarm list means the alarm combo and its label are hidden.
  image_.bytes[Image::kOfferedDestinations] = c.offered;
  level_ = c.level;
  std::vector<std::intptr_t> data, alarms;
  bool alarmShown = false, accountShown = false;
  Run("", [&](Page& page) {
    data = ComboData(page, Page::kDataKind);
    alarms = ComboData(page, Page::kAlarmKind);
    alarmShown = Visible(page, Page::kAlarmKind) && Visible(page, Page::kAlarmLabel);
    accountShown = Visible(page, Page::kEmailGroup) && Visible(page, Page::kEmailPassword);
  });
  EXPECT_EQ(data, c.data);
  EXPECT_EQ(alarms, c.alarms);
  EXPECT_EQ(alarmShown, !c.alarms.empty());
  EXPECT_EQ(accountShown, c.emailAccount);
}

INSTANTIATE_TEST_SUITE_P(
    Offers, GprsKinds,
    ::testing::Values(KindCase{"Byte0AOffersFtpAndUdp", 0x0A, 2, {0, 2, 3, 5}, {0, 2, 5}, false},
                      KindCase{"Byte09", 0x09, 3, {0, 1, 5}, {0, 1, 5}, true},
                      KindCase{"Byte04", 0x04, 5, {0, 4}, {0}, false},
                      KindCase{"Level2", 0, 2, {0, 1}, {}, true},
                      KindCase{"Level3", 0, 3, {0, 1, 2, 3}, {1, 2, 0}, true},
                      KindCase{"Level4", 0, 4, {0, 1, 2, 3, 4}, {1, 2, 0}, true},
                      KindCase{"Level1NoAccount", 0, 1, {0, 1}, {}, false},
                      KindCase{"Level6NoAccount", 0, 6, {0, 1}, {1, 2, 0}, false}),
    [](const auto& p) { return std::string(p.param.name); });

struct ShowCase {
  const char* name;
  int kind;
  bool fields;
  std::string label1, select1, field1;
  bool enabled;
  std::string smsLabel;  // empty: the number is hidden
  bool network;
};

class GprsShowDestinations : public GprsSettingsPage, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(GprsShowDestinations, EachKindShowsItsFields) {
  const ShowCase& c = GetParam();
  image_.bytes[Image::kOfferedDestinations] = 0xFF;
  image_.bytes[Image::kDataDestination] = static_cast<std::uint8_t>(c.kind);
  bool fields = false, enabled = false, sms = false, network = false;
  std::string label1, select1, field1, smsLabel, smsNumber;
  Run("", [&](Page& page) {
    // The destination fields are shown only for kinds other than SMS (0). Kinds 3 and 5 also show
    // the number, labelled as a backup, and an unknown kind 9 behaves like e-mail.
    fields = Visible(page, Page::kEmail1) && Visible(page, Page::kSelect2) && Visible(page, Page::kDestinationLabel2);
    label1 = page.GetDlgItemText(Page::kDestinationLabel1);
    select1 = page.GetDlgItemText(Page::kSelect1);
    field1 = page.GetDlgItemText(Page::kEmail1);
    enabled = page.GetDlgItem(Page::kEmail2)->IsWindowEnabled();
    sms = Visible(page, Page::kSmsNumber) && Visible(page, Page::kSmsLabel);
    smsLabel = page.GetDlgItemText(Page::kSmsLabel);
    smsNumber = page.GetDlgItemText(Page::kSmsNumber);
    network = Visible(page, Page::kNetworkGroup) && Visible(page, Page::kApn) && Visible(page, Page::kGprsPassword);
  });
  EXPECT_EQ(fields, c.fields);
  if (c.fields) {
    EXPECT_EQ(label1, c.label1);
    EXPECT_EQ(select1, c.select1);
    EXPECT_EQ(field1, c.field1);
    // The second field can be edited only for e-mail kinds; server kinds show the server's address
    // and folder there, with UDP showing the address only.
    EXPECT_EQ(enabled, c.enabled);
  }
  EXPECT_EQ(sms, !c.smsLabel.empty());
  if (sms) {
    EXPECT_EQ(smsLabel, c.smsLabel);
    EXPECT_EQ(smsNumber, "07700900123");
  }
  EXPECT_EQ(network, c.network);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GprsShowDestinations,
    ::testing::Values(
        ShowCase{"SmsShowsTheNumberAndHidesTheNetwork", 0, false, "", "", "", false, "SMS number", false},
        ShowCase{"Email", 1, true, "E-mail address 1", "Select", "one@example.org", true, "", true},
        ShowCase{"Ftp", 2, true, "[1] FTP:", "Select server", "ftp.one/in1", false, "", true},
        ShowCase{"FtpWithBackup", 3, true, "[1] FTP:", "Select server", "ftp.one/in1", false, "Backup SMS number", true},
        ShowCase{"Udp", 5, true, "[1] UDP:", "Select server", "ftp.one", false, "Backup SMS number", true},
        ShowCase{"UnknownKindIsEmail", 9, true, "E-mail address 1", "Select", "one@example.org", true, "", true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GprsSettingsPage, ChoosingTheKindsStoresThemAndShowsTheDestinationsAgain) {
  level_ = 3;
  std::string field, label;
  bool network = true, sms = false;
  // Each selection is stored at once, so the Cancel that ends the sheet does not undo it. Ending
  // with data kind 0 hides the network fields and shows the SMS number under its own label.
  Run("select combo 7263 by data 2\nselect combo 7264 by data 0\nselect combo 7263 by data 0\n", [&](Page& page) {
    network = Visible(page, Page::kApn);
    sms = Visible(page, Page::kSmsNumber);
    label = page.GetDlgItemText(Page::kSmsLabel);
  });
  EXPECT_EQ(image_.bytes[Image::kDataDestination], 0);
  EXPECT_EQ(image_.bytes[Image::kAlarmDestination], 0);
  EXPECT_FALSE(network);
  EXPECT_TRUE(sms);
  EXPECT_EQ(label, "SMS number");
  Run("select combo 7263 by data 2\n", [&](Page& page) { field = page.GetDlgItemText(Page::kEmail2); });
  EXPECT_EQ(image_.bytes[Image::kDataDestination], 2);
  EXPECT_EQ(field, "ftp.two/in2");
  // Showing a server is no typing: the e-mail fields stay.
  EXPECT_EQ(gprs::GetText(image_, Image::kEmail2, 40), "two@example.org");
}

TEST_F(GprsSettingsPage, TypedEmailIsTrimmedAndCutTo39AndTheEditShowsWhatWasStored) {
  std::string field1;
  std::vector<std::string> rows;
  Run("set edit 7178 to \"" + std::string(45, 'a') + "\"\nset edit 7177 to \" me@example.org \"\n",
      [&](Page& page) {
        field1 = page.GetDlgItemText(Page::kEmail1);
        rows = Rows(page);
      });
  // 45 characters become 39 because the field is 40 bytes long; the spaces around the other
  // address are trimmed before storing.
  EXPECT_EQ(gprs::GetText(image_, Image::kEmail2, 40), std::string(39, 'a'));
  EXPECT_EQ(gprs::GetText(image_, Image::kEmail1, 40), "me@example.org");
  EXPECT_EQ(field1, "me@example.org");
  // The list follows every change.
  EXPECT_EQ(rows[0], "82|01|00:00:00|[1] me@example.org");
}

TEST_F(GprsSettingsPage, SmsNumberIsStoredOnLeavingTheEditCutTo28) {
  image_.bytes[Image::kDataDestination] = 0;
  // The combo selection takes focus from the edit, which stores the number even though the sheet
  // is then cancelled.
  Run("set edit 7149 to \"0123456789012345678901234567890\"\nselect combo 7185 by data 0\n");
  // 31 typed digits keep their first 28, and byte 28 of the 29-byte field stays 0.
  EXPECT_EQ(gprs::GetText(image_, gprs::field::kSmsNumber, 29), "0123456789012345678901234567");
  EXPECT_EQ(image_.bytes[gprs::field::kSmsNumber + 28], 0);
}

TEST_F(GprsSettingsPage, ServerDialogOkCopiesBackAndCancelChangesNothing) {
  image_.bytes[Image::kOfferedDestinations] = 2;
  image_.bytes[Image::kDataDestination] = 2;
  const Image before = image_;
  // Cancelling the server dialog leaves the image unchanged, even though its edit was changed.
  Run("press 7182\nwhen dialog 7363 is shown\nset edit 7264 to \"changed\"\npress 2\n");
  EXPECT_EQ(0, std::memcmp(before.bytes, image_.bytes, Image::kSize));

  std::string field;
  // The sheet is driven directly so that the second field can be read after the dialog's OK,
  // before the sheet's Cancel.
  Play("when dialog 7007 is shown\npress 7182\nwhen dialog 7363 is shown\nset edit 7264 to \"ftp.new\"\n"
       "set edit 7266 to \"up\"\nset edit 7275 to \"2121\"\npress 1\npress 2\n");
  page_ = std::make_unique<CountingPage>(&image_, level_, &session_, 1);
  TestSheet sheet(12, {{page_.get(), resources::kGprsSettingsPageTemplate, "GPRS"}});
  sheet.onCancel = [&] { field = page_->GetDlgItemText(Page::kEmail2); };
  sheet.DoModal();
  EXPECT_EQ(gprs::GetText(image_, Image::kServer2Address, 64), "ftp.new");
  EXPECT_EQ(gprs::GetText(image_, Image::kServer2Folder, 32), "up");
  // The port is stored low byte first: 2121 is 0x0849, so the bytes are 0x49 and 0x08.
  EXPECT_EQ(image_.bytes[Image::kServer2Port] | image_.bytes[Image::kServer2Port + 1] << 8, 2121);
  // Button 7182 edits destination 2 only; server 1 stays.
  EXPECT_EQ(gprs::GetText(image_, Image::kServer1Address, 64), "ftp.one");
  EXPECT_EQ(field, "ftp.new/up");
}

TEST_F(GprsSettingsPage, UdpDialogOnTheFirstDestination) {
  image_.bytes[Image::kOfferedDestinations] = 8;
  image_.bytes[Image::kDataDestination] = 5;
  Run("press 7179\nwhen dialog 7370 is shown\nset edit 7291 to \"udp.new\"\npress 1\n");
  EXPECT_EQ(gprs::GetText(image_, Image::kServer1Address, 64), "udp.new");
}

TEST_F(GprsSettingsPage, PhoneBookPickGivesTheEntrysTextAndCancelNothing) {
  namespace cb = container_bytes;
  // A phone book of two raw 'T' records is built: one holds numbers and one holds 60-byte texts,
  // with the address placed as text entry 2 behind two spaces.
  cb::Bytes numbers(18000, 0), texts(12000, 0);
  const std::string address = "  book@example.org";
  std::memcpy(texts.data() + 2 * 60, address.data(), address.size());
  cb::Bytes file = cb::RawRecord('T', 0, 18004, numbers);
  const cb::Bytes second = cb::RawRecord('T', 1, 12004, texts);
  file.insert(file.end(), second.begin(), second.end());
  cb::PutFile(CPhoneBook::PathIn(folder_), cb::Container(file));
  Run("press 7179\nwhen dialog \"Phone book\" is shown\nchoose list item 100 by index 2\npress 1\n");
  // Picking entry 2 copies its text with the leading spaces trimmed.
  EXPECT_EQ(gprs::GetText(image_, Image::kEmail1, 40), "book@example.org");

  const Image before = image_;
  Run("press 7182\nwhen dialog \"Phone book\" is shown\npress 2\n");
  EXPECT_EQ(0, std::memcmp(before.bytes, image_.bytes, Image::kSize));
}

// --- network ----------------------------------------------------------------------------

TEST_F(GprsSettingsPage, NetworkNameIsTheLastStoredNetworkOfTheFourTexts) {
  CGPRSNetworkListFile file(temp_.path());
  // Only "Other" differs from the image in the four texts (APN, SMTP server, user, password), so
  // the last matching entry, "Second", is named.
  for (auto [name, password] : {std::pair{"First", "secretpw"}, {"Other", "otherpw"}, {"Second", "secretpw"}}) {
    GPRSNetworkEntry e = MakeNetworkEntry(name, "internet", "smtp.net", "web", password, "someone", "x");
    file.WriteNetwork(e);
  }
  std::string name;
  Run("", [&](Page& page) { name = page.GetDlgItemText(Page::kNetworkName); });
  EXPECT_EQ(name, "Second");
}

TEST_F(GprsSettingsPage, NetworkSelectCopiesTheSevenTextsOnOkAndThePasswordsStayMasked) {
  CGPRSNetworkListFile file(temp_.path());
  GPRSNetworkEntry e = MakeNetworkEntry("Chosen", "chosen.apn", "smtp.chosen", "cu", "chosenpw", "ce", "cmailpw");
  file.WriteNetwork(e);
  // The network dialog's OK copies the texts. The page's press 1 then runs the store, whose "No
  // calls enabled." notice is answered, because every entry holds 4.
  Play("when dialog 7007 is shown\npress 7198\nwhen dialog 7105 is shown\nselect combo 7217 by text \"Chosen\"\n"
       "press 1\npress 1\nanswer message box with ok\n");
  auto transcript = std::make_unique<ui::Transcript>();
  const std::string path = temp_.Path("transcript.jsonl");
  ASSERT_TRUE(transcript->Open(path, false));
  // The transcript records the session to a file; the previous one is put back after the sheet
  // closes.
  auto previous = ui::InstallTranscript(std::move(transcript));
  page_ = std::make_unique<CountingPage>(&image_, 3, &session_, 1);
  bool masked = false;
  {
    TestSheet sheet(12, {{page_.get(), resources::kGprsSettingsPageTemplate, "GPRS"}});
    sheet.SetUploadVisible(1);
    sheet.onInit = [&] {
      masked = page_->GetDlgItem(Page::kGprsPassword)->HasStyle(ui::style::kPassword) &&
               page_->GetDlgItem(Page::kEmailPassword)->HasStyle(ui::style::kPassword);
    };
    sheet.DoModal();
  }
  ui::InstallTranscript(std::move(previous));
  EXPECT_TRUE(masked);
  EXPECT_EQ(gprs::GetText(image_, Image::kApn, 60), "chosen.apn");
  EXPECT_EQ(gprs::GetText(image_, Image::kSmtpServer, 60), "smtp.chosen");
  EXPECT_EQ(gprs::GetText(image_, Image::kGprsUser, 60), "cu");
  EXPECT_EQ(gprs::GetText(image_, Image::kGprsPassword, 60), "chosenpw");
  EXPECT_EQ(gprs::GetText(image_, Image::kEmailUser, 60), "ce");
  EXPECT_EQ(gprs::GetText(image_, Image::kEmailPassword, 60), "cmailpw");
  std::ifstream in(path);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  // The transcript holds typed and copied text such as the APN, but none of the passwords, whether
  // old, copied or e-mail.
  EXPECT_NE(text.find("chosen.apn"), std::string::npos);
  for (const char* secret : {"secretpw", "chosenpw", "mailpw"}) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST_F(GprsSettingsPage, BatteryOptionFollowsPageThreeAndIsStoredThere) {
  bool shown = true;
  // Without extra pages, the battery option is hidden.
  Run("", [&](Page& page) { shown = Visible(page, Page::kBatteryOption); });
  EXPECT_FALSE(shown);

  session_.ResetExtraPages();
  (*session_.GetPage(2))[248] = 1;
  bool checked = false;
  Run("", [&](Page& page) { checked = page.IsDlgButtonChecked(Page::kBatteryOption) == ui::BST_CHECKED; });
  EXPECT_TRUE(checked);
  // Entry 0 holds 0, which turns on one call, so neither store pass shows a notice.
  Destinations(0, 4);
  Store("uncheck 7141\n", "");
  // Unchecking stores 255 and checking stores 1 in byte 248 of page index 2.
  EXPECT_EQ((*session_.GetPage(2))[248], 255);
  Store("check 7141\n", "");
  EXPECT_EQ((*session_.GetPage(2))[248], 1);
}

TEST_F(GprsSettingsPage, RefreshFromParametersShowsALoadedImage) {
  std::string apn, field;
  int mode = -1;
  // The image is changed while the page is shown, and RefreshFromParameters redraws texts and mode
  // from it: 0xF7/0xFF opens single, which is mode 1.
  Run("", [&](Page& page) {
    gprs::SetText(image_, Image::kApn, 60, "loaded.apn");
    gprs::SetText(image_, Image::kEmail1, 40, "loaded@example.org");
    Calls(0xF7, 0xFF);
    page.RefreshFromParameters();
    apn = page.GetDlgItemText(Page::kApn);
    field = page.GetDlgItemText(Page::kEmail1);
    mode = page.GetCallMode();
  });
  EXPECT_EQ(apn, "loaded.apn");
  EXPECT_EQ(field, "loaded@example.org");
  EXPECT_EQ(mode, 1);
}

}  // namespace
