// The GPRS pages of the upload wizard on a small host wizard, driven as the
// user would: call times, destinations and the network.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "wizard_test_support.h"
#include "params/model/logger_session.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"
#include "store/phone_book.h"
#include "support/test_names.h"
#include "wizards/gprs_call_times_wizard_page.h"
#include "wizards/gprs_email_address_wizard_page.h"
#include "params/gprs_network_list.h"
#include "wizards/gprs_network_wizard_page.h"

namespace {

using Image = CommsSettingsImage;
using wizard_test::PageHost;

// Word ids that the pages look up. The summary rows and message boxes below are compared against
// these texts, for example 1323 gives "48 calls a day are set; more than 12 shorten the battery
// life."
constexpr std::pair<int, const char*> kPageWords[] = {
    {1072, "Enabled"},        {1073, "Time"},
    {1276, "Call mode"},      {1277, "E-mail address %d"},
    {1279, "Network name"},   {1282, "APN"},
    {1283, "SMTP server"},    {1284, "Frequency"},
    {1286, "E-mail"},         {1287, "Call times"},
    {1288, "Single frequency"}, {1289, "Dual frequency"},
    {1322, "Calls per day"},  {1323, "%d calls a day are set; more than %d shorten the battery life."},
    {1327, "Call times"},     {1329, "GPRS network"},
    {1344, "Data destination"}, {1345, "Alarm destination"},
    {1347, "E-mail"},         {1348, "FTP with SMS backup"},
    {1350, "SMS number"},     {1352, "FTP"},
    {1365, "FTP variant"},    {1366, "FTP alternative"},
    {1367, "SMS"},            {1374, "UDP"},
    {1386, "No calls enabled"}, {1422, "Empty destination"},
    {1423, "Call time record %d has no destination."},
    {1424, "Destination %d is empty."},
    {1425, "Please fill it in."}, {1426, "Backup SMS number"},
    {1428, "Alarm frequency"}, {1438, "Keep SIM settings"},
    {1439, "New SIM settings"}, {1443, "Keep existing settings"},
    {1444, "New settings"},    {1512, "Battery option"},
    {1513, "Battery note"},
};

// The dialogs' set-up with an SMS number, every call disabled and no frequency.
Image Settings(int kind) {
  // Every one of the 24 call records is disabled (flag 4) with hour k. Frequencies at 255 put the
  // page in call-times mode, and an offered mask of 0 leaves the kinds to the capability level.
  Image image = gprs_test::Settings(kind);
  gprs::SetText(image, gprs::field::kSmsNumber, 29, "07700900123");
  for (int k = 0; k < 24; ++k) gprs::SetCallTime(image, k, {0, static_cast<std::uint8_t>(k % 24), 4});
  image.bytes[Image::kFrequency1] = 255;
  image.bytes[Image::kFrequency2] = 255;
  image.bytes[Image::kDualAlarmInUse] = 0;
  image.bytes[Image::kOfferedDestinations] = 0;
  return image;
}

// Item data in list order; empty when the control is missing or is not a combo box.
std::vector<std::intptr_t> ComboData(ui::Dialog& page, int id) {
  std::vector<std::intptr_t> out;
  if (auto* combo = page.Item<ui::ComboBox>(id))
    for (int i = 0; i < combo->GetCount(); ++i) out.push_back(combo->GetItemData(i));
  return out;
}

// A missing control counts as hidden.
bool Visible(ui::Dialog& page, int id) {
  ui::Window* w = page.GetDlgItem(id);
  return w && w->IsWindowVisible();
}

class GprsPagesTest : public wizard_test::WizardTest {
 protected:
  GprsPagesTest() {
    for (const auto& [n, t] : kPageWords) words_.Set(n, t);
  }

  // Runs the host with the page; the script ends with Cancel.
  void Run(int templateId, PageHost::Factory make, const std::string& script) {
    // The script waits for host dialog 7055 and ends with Cancel (2), so DoModal returns. Finished
    // then checks that every step was used.
    user_ = &Play("when dialog 7055 is shown\n" + script + "press 2\n");
    host_ = std::make_unique<PageHost>(templateId, std::move(make));
    // The host calls these on close and on Next, and they forward to the per-test hooks, which may
    // be left empty.
    host_->onClose = [this](ui::Dialog& page) {
      if (onClose_) onClose_(page);
    };
    host_->onNext = [this] {
      if (onNext_) onNext_();
    };
    host_->DoModal();
    EXPECT_TRUE(user_->Finished());
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : user_->boxes) out.push_back(b.text);
    return out;
  }

  page_test::RecordingDriver* user_ = nullptr;
  std::unique_ptr<PageHost> host_;
  std::function<void(ui::Dialog&)> onClose_;
  std::function<void()> onNext_;
  // Supplies the logger type, firmware digits and extra pages that the call-times page reads.
  CLoggerSession session_;
};

// --- call times page ---------------------------------------------------------------------

class CallTimesPageTest : public GprsPagesTest {
 protected:
  CGPRSCallTimesWizardPage* page_ = nullptr;
  Image image_ = Settings(1);

  void Show(const std::string& script) {
    Run(resources_template(), [this](CWizardFrameDlg* w) {
      // The factory keeps the page pointer so hooks can query it. 83 is the prefix of the page's
      // summary rows, as in "83:Call times=...".
      page_ = new CGPRSCallTimesWizardPage(w, 83, &session_, &image_, w->GetImageList());
      return page_;
    }, script);
  }
  static int resources_template() { return 7359; }
  // Sets the logger type and writes the firmware digits at offset 286 of the session's block area;
  // the cases name {0,3,1,9} firmware 3.19.
  void Type(int type, std::initializer_list<std::uint8_t> firmware) {
    session_.SetType(type, 1, 0);
    std::uint8_t* digits = session_.BlockArea() + 286;
    for (std::uint8_t d : firmware) *digits++ = d;
  }
};

struct ModeCase {
  const char* name;
  int type;
  std::array<std::uint8_t, 4> firmware;
  std::uint8_t frequency1, frequency2;
  // The session's first extra page holds this byte; with -1 the case sets up no extra pages.
  int page1Byte101;  // -1: no page 1
  int mode;
  std::vector<std::intptr_t> offered;
  int rows;
};

class CallTimesModes : public CallTimesPageTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(CallTimesModes, OpensInTheModeTheFieldsGiveWithTheOfferedModes) {
  const ModeCase& c = GetParam();
  Type(c.type, {c.firmware[0], c.firmware[1], c.firmware[2], c.firmware[3]});
  image_.bytes[Image::kFrequency1] = c.frequency1;
  image_.bytes[Image::kFrequency2] = c.frequency2;
  // Byte 101 of the first extra page at 0xFE (lowest bit clear) selects alarm mode with both
  // frequencies set; 0xFF leaves dual mode.
  if (c.page1Byte101 >= 0) {
    session_.ResetExtraPages();
    (*session_.GetPage(0))[101] = static_cast<std::uint8_t>(c.page1Byte101);
  }
  int mode = -1, rows = -1;
  std::vector<std::intptr_t> offered;
  // Read while the host is closing, because the controls exist only while it is open.
  onClose_ = [&](ui::Dialog& page) {
    mode = page_->mode();
    offered = ComboData(page, CGPRSCallTimesWizardPage::kModeCombo);
    rows = page.Item<ui::ListView>(CGPRSCallTimesWizardPage::kList)->GetItemCount();
  };
  Show("");
  EXPECT_EQ(mode, c.mode);
  EXPECT_EQ(offered, c.offered);
  EXPECT_EQ(rows, c.rows);
}

// Mode data: 0 call times, 1 single, 2 dual, 3 alarm. Call-times mode shows 8 rows and the
// frequency modes 2. Firmware 3.19 offers no alarm mode, but 3.20 and 4.00 do. Type 14 offers no
// dual mode and shows one row. Type 15 still opens in mode 2 although only modes 0 and 1 are
// offered.
INSTANTIATE_TEST_SUITE_P(
    Fields, CallTimesModes,
    ::testing::Values(
        ModeCase{"FrequencyOneOnlyIsSingle", 12, {0, 3, 1, 9}, 247, 255, 0xFF, 1, {0, 1, 2}, 2},
        ModeCase{"BothFrequenciesAreDual", 12, {0, 3, 1, 9}, 247, 253, 0xFF, 2, {0, 1, 2}, 2},
        ModeCase{"PageOneBitClearIsAlarm", 12, {0, 3, 2, 0}, 247, 253, 0xFE, 3, {0, 1, 2, 3}, 2},
        ModeCase{"NoFrequencyIsCallTimes", 12, {0, 3, 1, 9}, 255, 255, -1, 0, {0, 1, 2}, 8},
        ModeCase{"Firmware319OffersNoAlarm", 13, {0, 3, 1, 9}, 247, 255, -1, 1, {0, 1, 2}, 2},
        ModeCase{"Firmware320OffersAlarm", 65, {0, 3, 2, 0}, 247, 255, -1, 1, {0, 1, 2, 3}, 2},
        ModeCase{"Firmware400OffersAlarm", 68, {0, 4, 0, 0}, 247, 255, -1, 1, {0, 1, 2, 3}, 2},
        ModeCase{"TypeFourteenHasNoDualAndOneRow", 14, {0, 3, 2, 0}, 247, 255, -1, 1, {0, 1}, 1},
        ModeCase{"TypeFifteenDualShownAsNothing", 15, {0, 3, 2, 0}, 247, 253, -1, 2, {0, 1}, 2}),
    [](const auto& p) { return std::string(p.param.name); });

// The image's alarm flag alone also gives mode 3, and the summary row names it.
TEST_F(CallTimesPageTest, AlarmFlagOfTheImageAlsoMarksTheAlarmMode) {
  Type(12, {0, 3, 2, 0});
  image_.bytes[Image::kFrequency1] = 247;
  image_.bytes[Image::kFrequency2] = 253;
  image_.bytes[Image::kDualAlarmInUse] = 1;
  int mode = -1;
  onClose_ = [&](ui::Dialog&) { mode = page_->mode(); };
  Show("");
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(host_->rows, std::vector<std::string>{"83:Call times=Alarm frequency"});
}

// Rows show a two-digit record number, the time as hh:mm:ss, and the destination as "[n] address"
// for the e-mail kind. Enabled rows use image 81 and disabled rows 82, and a disabled row still
// names destination 1.
TEST_F(CallTimesPageTest, CallTimeRowsShowTimeDestinationAndEnabledImage) {
  gprs::SetCallTime(image_, 0, {5, 7, 0});
  gprs::SetCallTime(image_, 1, {30, 18, 1});
  std::vector<std::vector<std::string>> cells;
  std::vector<int> images;
  std::string title;
  onClose_ = [&](ui::Dialog& page) {
    auto* list = page.Item<ui::ListView>(CGPRSCallTimesWizardPage::kList);
    title = list->GetColumnText(2);
    for (int i = 0; i < list->GetItemCount(); ++i) {
      cells.push_back({list->GetItemText(i, 0), list->GetItemText(i, 1), list->GetItemText(i, 2)});
      images.push_back(list->GetItemImage(i));
    }
  };
  Show("");
  ASSERT_EQ(cells.size(), 8u);
  EXPECT_EQ(title, "E-mail");
  EXPECT_EQ(cells[0], (std::vector<std::string>{"01", "07:05:00", "[1] one@example.org"}));
  EXPECT_EQ(cells[1], (std::vector<std::string>{"02", "18:30:00", "[2] two@example.org"}));
  // A disabled row shows destination 1.
  EXPECT_EQ(cells[2][2], "[1] one@example.org");
  EXPECT_EQ(images[0], 81);
  EXPECT_EQ(images[2], 82);
}

// Code 100 is not in the table, so it is shown as 12 hours and written back as 127, the
// two-calls-a-day code. For the FTP kind the destination is shown as address/folder.
TEST_F(CallTimesPageTest, UnknownFrequencyIsShownAsTwelveHoursAndSetTo127) {
  image_.bytes[Image::kFrequency1] = 100;
  image_.bytes[Image::kDataDestination] = 2;
  gprs::SetCallTime(image_, 0, {0, 0, 0});
  std::string cell, destination;
  onClose_ = [&](ui::Dialog& page) {
    auto* list = page.Item<ui::ListView>(CGPRSCallTimesWizardPage::kList);
    cell = list->GetItemText(0, 1);
    destination = list->GetItemText(0, 0);
  };
  Show("");
  EXPECT_EQ(cell, "12 hours");
  EXPECT_EQ(destination, "[1] ftp.one/in1");
  EXPECT_EQ(image_.bytes[Image::kFrequency1], 127);
}

// An end hour of 99 is mended to 12 and written back, and a start of 30 is shown as 00:00. This
// happens before the dual rows are filled.
TEST_F(CallTimesPageTest, WindowHoursOutOfRangeAreMendedBeforeTheDualRows) {
  image_.bytes[Image::kFrequency1] = 247;
  image_.bytes[Image::kFrequency2] = 253;
  image_.bytes[Image::kWindowStartHour] = 30;
  image_.bytes[Image::kWindowEndHour] = 99;
  std::string start, end;
  onClose_ = [&](ui::Dialog& page) {
    auto* list = page.Item<ui::ListView>(CGPRSCallTimesWizardPage::kList);
    start = list->GetItemText(0, 3);
    end = list->GetItemText(0, 4);
  };
  Show("");
  EXPECT_EQ(start, "00:00");
  EXPECT_EQ(end, "12:00");
  EXPECT_EQ(image_.bytes[Image::kWindowEndHour], 12);
}

// Double-clicking the row with data 2 opens call-time editor 7104. Unchecking 7114 disables the
// record (flag 4), and the rebuilt list shows image 82 for it.
TEST_F(CallTimesPageTest, DoubleClickEditsTheRowAndRebuildsTheList) {
  gprs::SetCallTime(image_, 2, {0, 9, 0});
  int image = -1;
  onClose_ = [&](ui::Dialog& page) {
    image = page.Item<ui::ListView>(CGPRSCallTimesWizardPage::kList)->GetItemImage(2);
  };
  Show("double-click list item 7210 by data 2\nwhen dialog 7104 is shown\nuncheck 7114\npress 1\n");
  EXPECT_EQ(image_.bytes[gprs::CallTimeOffset(2) + 2], 4);
  EXPECT_EQ(image, 82);
}

// Choosing dual mode (data 2) gives the list five columns and rewrites the summary row.
TEST_F(CallTimesPageTest, ChangingTheModeRewritesTheSummaryAndTheList) {
  image_.bytes[Image::kFrequency1] = 247;
  int columns = 0;
  onClose_ = [&](ui::Dialog& page) { columns = page.Item<ui::ListView>(CGPRSCallTimesWizardPage::kList)->GetColumnCount(); };
  Show("select combo 7185 by data 2\n");
  EXPECT_EQ(columns, 5);
  EXPECT_EQ(host_->rows, std::vector<std::string>{"83:Call times=Dual frequency"});
}

struct StoreCase {
  const char* name;
  std::function<void(Image&)> setUp;
  int calls;
  std::vector<std::string> boxes;
  int result;
};

class CallTimesStore : public CallTimesPageTest, public ::testing::WithParamInterface<StoreCase> {};

// Pressing Next (1) counts the calls and runs CheckAndStore. Each expected box is answered OK, and
// the box texts must match in order.
TEST_P(CallTimesStore, CountsWarnsStoresAndChecksTheDestinations) {
  const StoreCase& c = GetParam();
  c.setUp(image_);
  int result = -1, calls = -1;
  onNext_ = [&] {
    calls = page_->CountCallsPerDay();
    result = page_->CheckAndStore(0);
  };
  // One "answer" step for each expected box, so the script runs out exactly when the page is done.
  std::string script = "press 1\n";
  for (std::size_t i = 0; i < c.boxes.size(); ++i) script += "answer message box with ok\n";
  Show(script);
  EXPECT_EQ(calls, c.calls);
  EXPECT_EQ(BoxTexts(), c.boxes);
  EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallTimesStore,
    ::testing::Values(
        StoreCase{"AllEightCallTimesNoWarning",
                  [](Image& im) {
                    for (int k = 0; k < 8; ++k) gprs::SetCallTime(im, k, {0, static_cast<std::uint8_t>(k), 0});
                  },
                  8, {}, 1},
        StoreCase{"BothDestinationsHourlyWarnsAndGoesOn",
                  [](Image& im) {
                    // Code 247 is 24 calls a day; with both destinations enabled that makes 48,
                    // which is over 12, so a warning box is shown but storing goes on.
                    im.bytes[Image::kFrequency1] = 247;
                    gprs::SetCallTime(im, 0, {0, 0, 0});
                    gprs::SetCallTime(im, 1, {0, 0, 1});
                  },
                  48, {"48 calls a day are set; more than 12 shorten the battery life."}, 1},
        StoreCase{"DualWindowOverMidnight",
                  [](Image& im) {
                    // The window from 22 to 2 is 4 hours at code 253 (96 a day), giving 16 calls,
                    // and 20 hours at code 247 (24 a day), giving 20: 36 in all.
                    im.bytes[Image::kFrequency1] = 247;
                    im.bytes[Image::kFrequency2] = 253;
                    im.bytes[Image::kWindowStartHour] = 22;
                    im.bytes[Image::kWindowEndHour] = 2;
                    gprs::SetCallTime(im, 0, {0, 0, 0});
                  },
                  36, {"36 calls a day are set; more than 12 shorten the battery life."}, 1},
        StoreCase{"NoCallEnabledWarnsAndGoesOn", [](Image&) {}, 0, {"No calls enabled"}, 1},
        StoreCase{"EmptyAddressOfRecordFourStays",
                  [](Image& im) {
                    // An address of only blanks counts as empty, so enabled record 4, pointing at
                    // destination 2, is refused with result 0.
                    gprs::SetText(im, Image::kEmail2, 40, "   ");
                    gprs::SetCallTime(im, 3, {0, 3, 1});
                  },
                  1, {"Call time record 4 has no destination.\n\nPlease fill it in."}, 0},
        StoreCase{"SmsKindChecksTheSmsNumber",
                  [](Image& im) {
                    // For the SMS kind the destination is the SMS number, and emptying it refuses
                    // record 1.
                    im.bytes[Image::kDataDestination] = 0;
                    gprs::SetText(im, gprs::field::kSmsNumber, 29, "");
                    gprs::SetCallTime(im, 0, {0, 3, 0});
                  },
                  1, {"Call time record 1 has no destination.\n\nPlease fill it in."}, 0},
        StoreCase{"EmptyFtpServerTwoStays",
                  [](Image& im) {
                    im.bytes[Image::kDataDestination] = 3;
                    // Code 239 is 12 calls a day, which gives no warning; only the empty server 2
                    // is reported.
                    im.bytes[Image::kFrequency1] = 239;
                    gprs::SetText(im, Image::kServer2Address, 64, "");
                    gprs::SetText(im, Image::kServer2Folder, 32, "");
                    gprs::SetCallTime(im, 1, {0, 0, 1});
                  },
                  12, {"Destination 2 is empty.\n\nPlease fill it in."}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// On Next in single mode, every record from index 2 on is disabled. Record 0 is disabled too
// because it named destination 2, and record 1 keeps its flag. The alarm flags are cleared, and
// all of this happens although the empty address 2 makes CheckAndStore return 0.
TEST_F(CallTimesPageTest, LeavingInSingleModeDisablesTheOtherRecordsEvenWhenRefused) {
  image_.bytes[Image::kFrequency1] = 127;
  image_.bytes[Image::kFrequency2] = 255;
  image_.bytes[Image::kDualAlarmInUse] = 1;
  for (int k = 0; k < 24; ++k) gprs::SetCallTime(image_, k, {0, 0, 1});
  gprs::SetText(image_, Image::kEmail2, 40, "");
  int result = -1;
  onNext_ = [&] { result = page_->CheckAndStore(0); };
  Show("press 1\nanswer message box with ok\n");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(image_.bytes[gprs::CallTimeOffset(0) + 2], 4);  // record 0 called destination 2
  EXPECT_EQ(image_.bytes[gprs::CallTimeOffset(1) + 2], 1);
  for (int k = 2; k < 24; ++k) EXPECT_EQ(image_.bytes[gprs::CallTimeOffset(k) + 2], 4) << k;
  EXPECT_EQ(image_.bytes[Image::kDualAlarmInUse], 0);
  EXPECT_EQ(image_.bytes[Image::kFrequency2], 255);
  EXPECT_EQ(image_.bytes[Image::kDualAlarmOffered], 0);
}

// Choosing call-times mode sets both frequencies to 255 and marks the dual alarm as offered for
// this type. The 72 bytes of call records (24 of 3 bytes) stay unchanged.
TEST_F(CallTimesPageTest, CallTimesModeClearsBothFrequenciesAndKeepsTheRecords) {
  Type(12, {0, 3, 2, 0});
  image_.bytes[Image::kFrequency1] = 247;
  gprs::SetCallTime(image_, 0, {0, 1, 0});
  gprs::SetCallTime(image_, 5, {0, 1, 1});
  const Image before = image_;
  onNext_ = [&] { page_->CheckAndStore(0); };
  Show("select combo 7185 by data 0\npress 1\n");
  EXPECT_EQ(image_.bytes[Image::kFrequency1], 255);
  EXPECT_EQ(image_.bytes[Image::kFrequency2], 255);
  EXPECT_EQ(image_.bytes[Image::kDualAlarmOffered], 1);
  EXPECT_EQ(0, std::memcmp(image_.bytes + Image::kCallTimes, before.bytes + Image::kCallTimes, 72));
}

// Byte 248 of the third extra page at 1 checks battery option 7141, and unchecking it stores 255
// there.
TEST_F(CallTimesPageTest, BatteryOptionFollowsPageThreeAndIsStoredThere) {
  session_.ResetExtraPages();
  (*session_.GetPage(2))[248] = 1;
  gprs::SetCallTime(image_, 0, {0, 1, 0});
  bool checked = false;
  onClose_ = [&](ui::Dialog& page) { checked = page.IsDlgButtonChecked(7141) == ui::BST_CHECKED; };
  onNext_ = [&] { page_->CheckAndStore(0); };
  Show("uncheck 7141\npress 1\n");
  EXPECT_FALSE(checked);
  EXPECT_EQ((*session_.GetPage(2))[248], 255);
}

// Without extra pages, the battery option and its note are hidden.
TEST_F(CallTimesPageTest, WithoutPageThreeTheBatteryOptionIsHidden) {
  bool shown = true;
  onClose_ = [&](ui::Dialog& page) { shown = Visible(page, 7141) || Visible(page, 7368); };
  Show("");
  EXPECT_FALSE(shown);
}

// --- destination page --------------------------------------------------------------------

class DestinationPageTest : public GprsPagesTest {
 protected:
  Image image_ = Settings(1);
  // Capability 5 by default; DestinationKinds sets it for each case before Show.
  int capability_ = 5;

  // 82 is the prefix of this page's summary rows.
  void Show(const std::string& script) {
    Run(7358, [this](CWizardFrameDlg* w) { return new CGPRSEmailAddressWizardPage(w, 82, &image_, capability_); },
        script);
  }
};

struct KindsCase {
  const char* name;
  std::uint8_t mask;
  int capability;
  std::vector<std::intptr_t> data;
  std::vector<std::intptr_t> alarms;
  bool alarmShown;  // once the server controls are shown
};

class DestinationKinds : public DestinationPageTest, public ::testing::WithParamInterface<KindsCase> {};

// Checking 7349 shows the server controls. The data combo 7263 and alarm combo 7264 are then read
// for their offered kinds.
TEST_P(DestinationKinds, OfferedByMaskOrCapability) {
  const KindsCase& c = GetParam();
  image_.bytes[Image::kOfferedDestinations] = c.mask;
  capability_ = c.capability;
  std::vector<std::intptr_t> data, alarms;
  bool alarmShown = false;
  onClose_ = [&](ui::Dialog& page) {
    data = ComboData(page, 7263);
    alarms = ComboData(page, 7264);
    alarmShown = Visible(page, 7264) && Visible(page, 7273);
  };
  Show("check 7349\n");
  EXPECT_EQ(data, c.data);
  EXPECT_EQ(alarms, c.alarms);
  EXPECT_EQ(alarmShown, c.alarmShown);
}

// With a nonzero mask the mask decides, and the alarm list leaves out kinds 3 and 4. With mask 0
// the level decides: level 2 offers SMS and e-mail with an empty alarm list, 3 and 4 add the FTP
// kinds, and 6 falls back to {0, 1}. From level 3 on, the alarm list is ordered 1, 2, 0.
INSTANTIATE_TEST_SUITE_P(
    Offers, DestinationKinds,
    ::testing::Values(KindsCase{"Mask255", 255, 2, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 5}, true},
                      KindsCase{"Mask9", 9, 5, {0, 1, 5}, {0, 1, 5}, true},
                      KindsCase{"Mask4", 4, 5, {0, 4}, {0}, true},
                      KindsCase{"Mask0Level2", 0, 2, {0, 1}, {}, true},
                      KindsCase{"Mask0Level3", 0, 3, {0, 1, 2, 3}, {1, 2, 0}, true},
                      KindsCase{"Mask0Level4", 0, 4, {0, 1, 2, 3, 4}, {1, 2, 0}, true},
                      KindsCase{"Mask0Level6", 0, 6, {0, 1}, {1, 2, 0}, true}),
    [](const auto& p) { return std::string(p.param.name); });

// Until 7349 is checked every server and SMS control stays hidden, and the summary still lists the
// data kind and both addresses.
TEST_F(DestinationPageTest, ServerControlsStartHiddenAndTheAlarmListOfLevelTwoWithThem) {
  capability_ = 2;
  bool anyShown = true;
  onClose_ = [&](ui::Dialog& page) {
    anyShown = false;
    for (int id : {7177, 7178, 7263, 7264, 7274, 7149, 7179, 7182, 7272, 7273}) anyShown = anyShown || Visible(page, id);
  };
  Show("");
  EXPECT_FALSE(anyShown);
  EXPECT_EQ(host_->rows, (std::vector<std::string>{"82:Data destination=E-mail", "82:E-mail address 1=one@example.org",
                                                   "82:E-mail address 2=two@example.org"}));
}

struct ShowCase {
  const char* name;
  int kind;
  std::string button1;
  std::string field2;
  bool fieldsEnabled;
  bool smsShown;
  std::string smsLabel;
  std::vector<std::string> summary;
};

class DestinationShown : public DestinationPageTest, public ::testing::WithParamInterface<ShowCase> {};

// Choosing a kind writes it to the image and shows the address fields, except for SMS. E-mail
// fields can be edited; the server kinds show read-only fields, with FTP as address/folder and UDP
// as the address alone. The SMS number is shown for kinds 0, 3 and 5, and its label depends on the
// kind.
TEST_P(DestinationShown, ChoosingTheKindShowsItsDestinations) {
  const ShowCase& c = GetParam();
  image_.bytes[Image::kOfferedDestinations] = 255;
  // Emptying server 2's folder makes the FTP field show a trailing slash, as in "ftp.two/".
  gprs::SetText(image_, Image::kServer2Folder, 32, "");
  std::string button1, field2, smsLabel;
  bool enabled = false, smsShown = false, fieldsShown = false;
  onClose_ = [&](ui::Dialog& page) {
    button1 = page.GetDlgItemText(7179);
    field2 = page.GetDlgItemText(7178);
    enabled = page.GetDlgItem(7177)->IsWindowEnabled();
    fieldsShown = Visible(page, 7177) && Visible(page, 7182);
    smsShown = Visible(page, 7149) && Visible(page, 7274);
    smsLabel = page.GetDlgItemText(7274);
  };
  Show("check 7349\nselect combo 7263 by data " + std::to_string(c.kind) + "\n");
  EXPECT_EQ(image_.bytes[Image::kDataDestination], c.kind);
  EXPECT_EQ(fieldsShown, c.kind != 0);
  if (c.kind != 0) {
    EXPECT_EQ(button1, c.button1);
    EXPECT_EQ(field2, c.field2);
    EXPECT_EQ(enabled, c.fieldsEnabled);
  }
  EXPECT_EQ(smsShown, c.smsShown);
  if (c.smsShown) {
    EXPECT_EQ(smsLabel, c.smsLabel);
  }
  EXPECT_EQ(host_->rows, c.summary);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DestinationShown,
    ::testing::Values(
        ShowCase{"Sms", 0, "", "", false, true, "SMS number",
                 {"82:Data destination=SMS", "82:SMS number=07700900123"}},
        ShowCase{"Email", 1, "E-mail address 1 ...", "two@example.org", true, false, "",
                 {"82:Data destination=E-mail", "82:E-mail address 1=one@example.org",
                  "82:E-mail address 2=two@example.org"}},
        ShowCase{"FtpWithoutSms", 2, "[1] FTP: ...", "ftp.two/", false, false, "",
                 {"82:Data destination=FTP", "82:[1] FTP:=ftp.one", "82:[2] FTP:=ftp.two"}},
        ShowCase{"FtpWithBackupSms", 3, "[1] FTP: ...", "ftp.two/", false, true, "Backup SMS number",
                 {"82:Data destination=FTP with SMS backup", "82:[1] FTP:=ftp.one", "82:[2] FTP:=ftp.two"}},
        ShowCase{"Udp", 5, "[1] UDP: ...", "ftp.two", false, true, "Backup SMS number",
                 {"82:Data destination=UDP", "82:[1] UDP:=ftp.one", "82:[2] UDP:=ftp.two"}}),
    [](const auto& p) { return std::string(p.param.name); });

// Mask 1 offers neither data kind 9 nor alarm kind 5, so neither combo has a selection and the
// image stays byte-identical. Kind 9 falls back to e-mail, so the button uses the e-mail label.
TEST_F(DestinationPageTest, UnofferedKindsStayAsTheyAreAndShowAsEmail) {
  image_.bytes[Image::kOfferedDestinations] = 1;
  image_.bytes[Image::kDataDestination] = 9;
  image_.bytes[Image::kAlarmDestination] = 5;
  const Image before = image_;
  int data = 0, alarm = 0;
  std::string button;
  onClose_ = [&](ui::Dialog& page) {
    data = page.Item<ui::ComboBox>(7263)->GetCurSel();
    alarm = page.Item<ui::ComboBox>(7264)->GetCurSel();
    button = page.GetDlgItemText(7179);
  };
  Show("check 7349\n");
  EXPECT_EQ(data, -1);
  EXPECT_EQ(alarm, -1);
  EXPECT_EQ(button, "E-mail address 1 ...");
  EXPECT_EQ(0, std::memcmp(before.bytes, image_.bytes, Image::kSize));
}

TEST_F(DestinationPageTest, AlarmKindGoesIntoItsField) {
  image_.bytes[Image::kOfferedDestinations] = 255;
  Show("check 7349\nselect combo 7264 by data 5\n");
  EXPECT_EQ(image_.bytes[Image::kAlarmDestination], 5);
}

struct EmailCase {
  const char* name;
  std::string typed;
  std::string stored;
  std::string field;
};

class DestinationEmail : public DestinationPageTest, public ::testing::WithParamInterface<EmailCase> {};

// A typed address is stored without leading blanks and cut to 39 characters in its 40-byte field.
// The field and the summary row then show the stored text, and address 1 is not touched.
TEST_P(DestinationEmail, TypedAddressIsTrimmedCutAndShownAsStored) {
  const EmailCase& c = GetParam();
  std::string field;
  onClose_ = [&](ui::Dialog& page) { field = page.GetDlgItemText(7178); };
  Show("check 7349\nset edit 7178 to \"" + c.typed + "\"\n");
  EXPECT_EQ(gprs::GetText(image_, Image::kEmail2, 40), c.stored);
  EXPECT_EQ(field, c.field);
  EXPECT_EQ(gprs::GetText(image_, Image::kEmail1, 40), "one@example.org");
  ASSERT_EQ(host_->rows.size(), 3u);
  EXPECT_EQ(host_->rows[2], "82:E-mail address 2=" + c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, DestinationEmail,
    ::testing::Values(EmailCase{"Plain", "new@example.org", "new@example.org", "new@example.org"},
                      EmailCase{"LeadingBlanks", "   lead@example.org", "lead@example.org", "lead@example.org"},
                      EmailCase{"FortyFiveCharacters", std::string(33, 'a') + "@example.org",
                                (std::string(33, 'a') + "@example.org").substr(0, 39),
                                (std::string(33, 'a') + "@example.org").substr(0, 39)}),
    [](const auto& p) { return std::string(p.param.name); });

// The number is stored when focus leaves the edit, here by checking 7348. It is cut to 28
// characters with a zero at byte 28 of the 29-byte field.
TEST_F(DestinationPageTest, SmsNumberIsStoredWhenTheEditIsLeftCutTo28) {
  image_.bytes[Image::kDataDestination] = 0;
  Show("check 7349\nset edit 7149 to \"0123456789012345678901234567890\"\ncheck 7348\n");
  EXPECT_EQ(gprs::GetText(image_, gprs::field::kSmsNumber, 29), "0123456789012345678901234567");
  EXPECT_EQ(image_.bytes[gprs::field::kSmsNumber + 28], 0);
  EXPECT_EQ(host_->rows.back(), "82:SMS number=0123456789012345678901234567");
}

// Button 7182 opens FTP dialog 7363 for server 2. Cancel leaves the image byte-identical. OK
// writes the address, folder and port 2121 (little-endian) into slot 2 only, and the field shows
// address/folder.
TEST_F(DestinationPageTest, FtpServerDialogOkCopiesBackAndCancelChangesNothing) {
  image_.bytes[Image::kOfferedDestinations] = 255;
  image_.bytes[Image::kDataDestination] = 2;
  Image before = image_;
  Show("check 7349\npress 7182\nwhen dialog 7363 is shown\nset edit 7264 to \"changed\"\npress 2\n");
  EXPECT_EQ(0, std::memcmp(before.bytes, image_.bytes, Image::kSize));

  std::string field;
  onClose_ = [&](ui::Dialog& page) { field = page.GetDlgItemText(7178); };
  Show("check 7349\npress 7182\nwhen dialog 7363 is shown\nset edit 7264 to \"ftp.new\"\nset edit 7266 to \"up\"\n"
       "set edit 7275 to \"2121\"\npress 1\n");
  EXPECT_EQ(gprs::GetText(image_, Image::kServer2Address, 64), "ftp.new");
  EXPECT_EQ(gprs::GetText(image_, Image::kServer2Folder, 32), "up");
  EXPECT_EQ(image_.bytes[Image::kServer2Port] | image_.bytes[Image::kServer2Port + 1] << 8, 2121);
  EXPECT_EQ(gprs::GetText(image_, Image::kServer1Address, 64), "ftp.one");
  EXPECT_EQ(field, "ftp.new/up");
  EXPECT_EQ(host_->rows.back(), "82:[2] FTP:=ftp.new");
}

// Button 7179 opens UDP dialog 7370 for server 1, and the field then shows the address alone.
TEST_F(DestinationPageTest, UdpServerDialogShowsTheAddressAlone) {
  image_.bytes[Image::kOfferedDestinations] = 255;
  image_.bytes[Image::kDataDestination] = 5;
  std::string field;
  onClose_ = [&](ui::Dialog& page) { field = page.GetDlgItemText(7177); };
  Show("check 7349\npress 7179\nwhen dialog 7370 is shown\nset edit 7291 to \"udp.new\"\npress 1\n");
  EXPECT_EQ(gprs::GetText(image_, Image::kServer1Address, 64), "udp.new");
  EXPECT_EQ(field, "udp.new");
}

// Builds a phone book container of two 'T' records. The second holds texts in 60-byte slots, and
// entry 2 at offset 120 has an address with leading blanks.
TEST_F(DestinationPageTest, PhoneBookPickGivesTheEntrysAddress) {
  namespace cb = container_bytes;
  cb::Bytes numbers(18000, 0), texts(12000, 0);
  const std::string address = "  book@example.org";
  std::memcpy(texts.data() + 2 * 60, address.data(), address.size());
  cb::Bytes file = cb::RawRecord('T', 0, 18004, numbers);
  const cb::Bytes second = cb::RawRecord('T', 1, 12004, texts);
  file.insert(file.end(), second.begin(), second.end());
  cb::PutFile(CPhoneBook::PathIn(folder_.path()), cb::Container(file));
  std::string field;
  onClose_ = [&](ui::Dialog& page) { field = page.GetDlgItemText(7177); };
  // Picking entry 2 stores its address without the leading blanks in address 1 and shows it in the
  // field.
  Show("check 7349\npress 7179\nwhen dialog \"Phone book\" is shown\nchoose list item 100 by index 2\npress 1\n");
  EXPECT_EQ(gprs::GetText(image_, Image::kEmail1, 40), "book@example.org");
  EXPECT_EQ(field, "book@example.org");

  // Cancelling the phone book leaves the image byte-identical.
  const Image before = image_;
  Show("check 7349\npress 7179\nwhen dialog \"Phone book\" is shown\npress 2\n");
  EXPECT_EQ(0, std::memcmp(before.bytes, image_.bytes, Image::kSize));
}

// --- network page ------------------------------------------------------------------------

class NetworkPageTest : public GprsPagesTest {
 protected:
  // Kind 2 (FTP). The constructor then fills the six network texts that stored networks are
  // compared against.
  Image image_ = Settings(2);
  CGPRSNetworkWizardPage* page_ = nullptr;

  NetworkPageTest() {
    gprs::SetText(image_, Image::kGprsUser, 60, "web");
    gprs::SetText(image_, Image::kGprsPassword, 60, "secretpw");
    gprs::SetText(image_, Image::kApn, 60, "internet");
    gprs::SetText(image_, Image::kSmtpServer, 60, "smtp.net");
    gprs::SetText(image_, Image::kEmailUser, 60, "me");
    gprs::SetText(image_, Image::kEmailPassword, 60, "mailpw");
  }
  // Each stored entry has SMTP server "smtp.net" and e-mail password "x".
  void Store(const char* name, const char* apn, const char* user, const char* password, const char* emailUser) {
    CGPRSNetworkListFile file(folder_.path());
    GPRSNetworkEntry e = MakeNetworkEntry(name, apn, "smtp.net", user, password, emailUser, "x");
    file.WriteNetwork(e);
  }
  void Show(const std::string& script) {
    Run(7360, [this](CWizardFrameDlg* w) {
      page_ = new CGPRSNetworkWizardPage(w, 84, &image_, 3, 12);
      return page_;
    }, script);
  }
};

// First and Second both equal the image in APN, SMTP server, GPRS user and password. Second
// differs in e-mail user but is still named, so the e-mail texts are not compared and the last
// matching entry wins.
TEST_F(NetworkPageTest, LastStoredNetworkEqualInFourTextsNamesIt) {
  Store("First", "internet", "web", "secretpw", "me");
  Store("Other", "other.apn", "web", "secretpw", "me");
  Store("Second", "internet", "web", "secretpw", "somebody else");
  std::string shown;
  onClose_ = [&](ui::Dialog& page) { shown = page.GetDlgItemText(7197); };
  Show("");
  EXPECT_EQ(shown, "Second");
  ASSERT_EQ(host_->rows.size(), 1u);
  EXPECT_EQ(host_->rows[0], "84:GPRS network=Second");
}

// A differing password leaves no match, so the summary row has an empty name.
TEST_F(NetworkPageTest, NoMatchLeavesTheNameEmpty) {
  Store("Mine", "internet", "web", "otherpw", "me");
  Show("");
  EXPECT_EQ(host_->rows, std::vector<std::string>{"84:GPRS network="});
}

// Check 7345 and button 7198 open the select dialog, where Chosen is picked. Checking 7344 (keep
// the SIM settings) then lets StoreNetworkSettings report 1 while the image stays byte-identical.
// The page still shows the chosen APN and name.
TEST_F(NetworkPageTest, KeepingTheSimSettingsChangesThePageButNotTheImage) {
  Store("Chosen", "chosen.apn", "cu", "cpw", "ce");
  const Image before = image_;
  int stored = 0;
  std::string apn;
  std::vector<std::string> rows;
  // Next rebuilds the host's page: what the page showed is taken first.
  onNext_ = [&] {
    apn = page_->GetDlgItemText(7204);
    rows = wizard_test::SummaryRows(*host_);
    stored = page_->StoreNetworkSettings(0);
  };
  Show("check 7345\npress 7198\nwhen dialog 7105 is shown\nselect combo 7217 by text \"Chosen\"\npress 1\n"
       "check 7344\npress 1\n");
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(apn, "chosen.apn");
  EXPECT_EQ(0, std::memcmp(before.bytes, image_.bytes, Image::kSize));
  EXPECT_EQ(rows, std::vector<std::string>{"84:GPRS network=Chosen"});
}

// With new SIM settings, the chosen entry's APN is stored trimmed, together with the other network
// texts and e-mail password "x". The network name goes nowhere in the image.
TEST_F(NetworkPageTest, NewSimSettingsStoreTheSixTextsTrimmedAndNotTheName) {
  Store("Chosen", " chosen.apn ", "cu", "cpw", "ce");
  const Image before = image_;
  onNext_ = [&] { page_->StoreNetworkSettings(0); };
  Show("check 7345\npress 7198\nwhen dialog 7105 is shown\nselect combo 7217 by text \"Chosen\"\npress 1\npress 1\n");
  EXPECT_EQ(gprs::GetText(image_, Image::kApn, 60), "chosen.apn");
  EXPECT_EQ(gprs::GetText(image_, Image::kGprsUser, 60), "cu");
  EXPECT_EQ(gprs::GetText(image_, Image::kGprsPassword, 60), "cpw");
  EXPECT_EQ(gprs::GetText(image_, Image::kEmailUser, 60), "ce");
  EXPECT_EQ(gprs::GetText(image_, Image::kEmailPassword, 60), "x");
  // Only the six network fields changed.
  for (std::size_t i = 0; i < Image::kSize; ++i)
    if (i < Image::kGprsUser || i >= Image::kEmailPassword + 60) {
      EXPECT_EQ(before.bytes[i], image_.bytes[i]) << i;
    }
}

// The stored password reaches the image, but none of the passwords appear in the transcript. The
// APN found in it shows that the transcript did record the page.
TEST_F(NetworkPageTest, PasswordsReachNoTranscript) {
  Store("Chosen", "chosen.apn", "cu", "chosenpw", "ce");
  onNext_ = [&] { page_->StoreNetworkSettings(0); };
  // The script has its own wait for 7055 and its own final Cancel, since Run is not used here.
  PlayRecorded("when dialog 7055 is shown\ncheck 7345\npress 7198\nwhen dialog 7105 is shown\n"
               "select combo 7217 by text \"Chosen\"\npress 1\npress 1\npress 2\n");
  // The host is built directly because Run would start a new Play script in place of the recorded
  // one.
  host_ = std::make_unique<PageHost>(7360, [this](CWizardFrameDlg* w) {
    page_ = new CGPRSNetworkWizardPage(w, 84, &image_, 3, 12);
    return page_;
  });
  // Calls onNext_ without a null check; it was set just above.
  host_->onNext = [this] { onNext_(); };
  host_->DoModal();
  const std::string transcript = TranscriptText();
  EXPECT_NE(transcript.find("chosen.apn"), std::string::npos);
  for (const char* secret : {"secretpw", "chosenpw", "mailpw"}) EXPECT_EQ(transcript.find(secret), std::string::npos) << secret;
  EXPECT_EQ(gprs::GetText(image_, Image::kGprsPassword, 60), "chosenpw");
}

}  // namespace
