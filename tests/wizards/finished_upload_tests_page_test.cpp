// The upload wizard's last page on a small host wizard: which checks it
// offers, the checks through stand-in dialogs, the install log and the GPRS
// test program, and the question when the user leaves early.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "common/version.h"
#include "wizard_test_support.h"
#include "params/model/block426_ext_view.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/ui/controls.h"
#include "store/channel_settings_set.h"
#include "wizards/finished_upload_tests.h"
#include "wizards/finished_upload_tests_wizard_page.h"
#include "params/gprs_settings.h"

namespace {

using Image = CommsSettingsImage;
using Page = CFinishedUploadTestsWizardPage;
using wizard_test::PageHost;

// The texts are fixed so captions and boxes compare to known strings; the leaving box joins the
// names of the checks not done without their trailing dots, so 1445 and 1404 give "Zeroing, GPRS
// test", followed by 1449 and captioned with 1447.
constexpr std::pair<int, const char*> kPageWords[] = {
    {1070, "The logger is programmed."}, {1071, "Check it before you leave."},
    {1404, "GPRS test..."},              {1445, "Zeroing..."},
    {1446, "Current values..."},         {1447, "Checks not done"},
    {1449, "are not done."},             {1450, "Zero channel"},
};

// kind is written at byte 10 of the channel's settings record and setting as a 32-bit float at
// byte 12; the install log reports kind 2 as a pressure calibration and kind 0 as flow units per
// pulse.
struct Channel {
  bool enabled;
  int kind;
  float setting;
};

class TestsPageTest : public wizard_test::WizardTest {
 protected:
  // Port and baud feed the rate argument the GPRS test program gets. services_ start from the
  // defaults with only the program runner replaced, and are installed only in Show, so a test may
  // change them before showing.
  TestsPageTest() {
    for (const auto& [n, t] : kPageWords) words_.Set(n, t);
    job_.portIndex = 1;
    job_.baudRate = 9600;
    services_ = DefaultFinishedUploadTestServices();
    services_.runGprsTest = [this](const std::vector<std::string>& argv, ui::Window*) {
      argv_ = argv;
      return testResult_;
    };
  }
  // The defaults are restored because the replaced runner captures this fixture.
  ~TestsPageTest() override { SetFinishedUploadTestServices(DefaultFinishedUploadTestServices()); }

  // A logger of the type with its channels, data kind and id.
  void Logger(int type, std::vector<Channel> channels, int kind = 2, const char* id = "1234567") {
    // The job's type and channel count follow the session; BindPointers(nullptr, 0) runs before
    // RecordStorage is used, and enabled flags go to the block through CBlock426ExtView.
    session_.SetType(type, 1, 0);
    job_.loggerType = static_cast<std::uint8_t>(type);
    job_.channelCount = static_cast<std::int32_t>(channels.size());
    CChannelSettingsSet& set = session_.GetChannelSettings();
    set.BindPointers(nullptr, 0);
    CBlock426ExtView view(session_.GetWorkingImage().blockArea);
    for (std::size_t c = 0; c < channels.size(); ++c) {
      view.SetChannelEnabled(0, static_cast<int>(c), channels[c].enabled ? 1 : 0);
      std::uint8_t* record = set.RecordStorage(static_cast<int>(c));
      record[10] = static_cast<std::uint8_t>(channels[c].kind);
      bytes::PutF32(record + 12, channels[c].setting);
    }
    // The id is copied with its terminator to block offset 39; it names the install log file.
    std::memcpy(session_.GetWorkingImage().blockArea + 39, id, std::strlen(id) + 1);
    Image& image = session_.GetCommsSettings();
    // Defaults come first, then the destination kind, the GPRS access texts, server, port 21 and
    // an SMS number, each of which shows up in the program's arguments or in the log.
    image.SetDefaults();
    image.bytes[Image::kDataDestination] = static_cast<std::uint8_t>(kind);
    gprs::SetText(image, Image::kApn, 60, "internet");
    gprs::SetText(image, Image::kGprsUser, 60, "web");
    gprs::SetText(image, Image::kGprsPassword, 60, "topsecretpw");
    gprs::SetText(image, Image::kServer1Address, 64, "ftp.example.org");
    bytes::PutU16(image.bytes + Image::kServer1Port, 21);
    gprs::SetText(image, gprs::field::kSmsNumber, 29, "07700900123");
  }

  // The script, then Cancel and what leaving asks.
  void Show(const std::string& script, const std::string& onLeave = "") {
    SetFinishedUploadTestServices(services_);
    user_ = &Play("when dialog 7055 is shown\n" + script + "press 2\n" + onLeave);
    // page_ keeps the page so onClose_ and mayClose can query its state; its number text reaches
    // the test program as an argument.
    host_ = std::make_unique<PageHost>(7378, [this](CWizardFrameDlg* w) {
      page_ = new Page(&job_, &session_, "07700900999", w);
      return page_;
    });
    // Forwards each close attempt to the test's onClose_, if one is set.
    host_->onClose = [this](ui::Dialog& page) {
      if (onClose_) onClose_(page);
    };
    // Closing goes ahead only when ConfirmLeave returns 1; its last answer stays in leave_.
    host_->mayClose = [this](ui::Dialog&) { return (leave_ = page_->ConfirmLeave()) == 1; };
    host_->DoModal();
    // Every scripted step, answers for leaving included, must have been used.
    EXPECT_TRUE(user_->Finished());
  }
  // False when the page has no control with that id.
  static bool Visible(ui::Dialog& page, int id) {
    ui::Window* w = page.GetDlgItem(id);
    return w && w->IsWindowVisible();
  }
  // 0 stands for an icon that is missing or hidden, so tests can compare with kSuccessIcon and
  // kFailureIcon.
  static int Icon(ui::Dialog& page, int id) {
    auto* s = page.Item<ui::Static>(id);
    return s && s->IsWindowVisible() ? s->GetIcon() : 0;
  }

  ConnectionJob job_{};
  CLoggerSession session_;
  FinishedUploadTestServices services_;
  std::vector<std::string> argv_;
  int testResult_ = 1;
  page_test::RecordingDriver* user_ = nullptr;
  std::unique_ptr<PageHost> host_;
  Page* page_ = nullptr;
  std::function<void(ui::Dialog&)> onClose_;
  int leave_ = -1;
};

// The four-entry vectors hold one value per zero button, read when the page closes.
struct OfferCase {
  const char* name;
  int type;
  int kind;
  std::vector<Channel> channels;
  std::vector<bool> buttonsShown;
  std::vector<bool> buttonsEnabled;
  std::vector<std::string> captions;
  std::vector<int> flags;
  bool zeroLabel;
  bool currentValues;
  bool gprsTest;
};

class TestsPageOffers : public TestsPageTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(TestsPageOffers, TypeChannelsAndDestinationKindDecideTheChecks) {
  const OfferCase& c = GetParam();
  Logger(c.type, c.channels, c.kind);
  std::vector<bool> shown, enabled;
  std::vector<std::string> captions;
  std::vector<int> flags;
  bool label = false, values = false, gprs = false;
  // Read in onClose_, while the page's controls still exist; zeroFlag comes from the page object.
  onClose_ = [&](ui::Dialog& page) {
    for (int c4 = 0; c4 < 4; ++c4) {
      const int id = Page::kZeroButtons[static_cast<std::size_t>(c4)];
      shown.push_back(Visible(page, id));
      enabled.push_back(page.GetDlgItem(id)->IsWindowEnabled());
      captions.push_back(page.GetDlgItemText(id));
      flags.push_back(page_->zeroFlag(c4));
    }
    label = Visible(page, Page::kZeroLabel);
    values = Visible(page, Page::kCurrentValues);
    gprs = Visible(page, Page::kGprsTest);
  };
  // Leaving asks only when some check is offered, so only then does the script answer a box.
  Show("", c.zeroLabel || c.currentValues || c.gprsTest ? "answer message box with ok\n" : "");
  EXPECT_EQ(shown, c.buttonsShown);
  EXPECT_EQ(enabled, c.buttonsEnabled);
  EXPECT_EQ(captions, c.captions);
  EXPECT_EQ(flags, c.flags);
  EXPECT_EQ(label, c.zeroLabel);
  EXPECT_EQ(values, c.currentValues);
  EXPECT_EQ(gprs, c.gprsTest);
}

const std::vector<bool> kNone{false, false, false, false};
const std::vector<std::string> kPlain{"1", "2", "3", "4"};
const std::vector<int> kAllSet{1, 1, 1, 1};

// In these cases, when zeroing is offered, a zero button shows for each enabled channel, but only
// a kind 2 channel's button is enabled, bracketed and flagged 0; the rest keep flag 1. Zeroing
// needs an enabled kind 2 channel and is never offered for types 63 and 50; destination kind 1 and
// type 66 drop the GPRS test, and type 50 offers nothing.
INSTANTIATE_TEST_SUITE_P(
    Offers, TestsPageOffers,
    ::testing::Values(
        OfferCase{"Type12PressureAndPulse", 12, 2, {{true, 2, 1.5f}, {true, 0, 0.5f}},
                  {true, true, false, false}, {true, false, false, false}, {">1<", "2", "3", "4"},
                  {0, 1, 1, 1}, true, true, true},
        OfferCase{"NoPressureChannelNoZeroing", 12, 3, {{true, 0, 1.0f}, {true, 5, 1.0f}},
                  kNone, kNone, kPlain, kAllSet, false, true, true},
        OfferCase{"DisabledPressureChannelNoZeroing", 13, 2, {{false, 2, 1.0f}, {true, 0, 1.0f}},
                  kNone, kNone, kPlain, kAllSet, false, true, true},
        OfferCase{"PressureOnTheFourthShowsTheEnabledButtons", 60, 5,
                  {{true, 0, 1}, {false, 0, 1}, {true, 0, 1}, {true, 2, 1}},
                  {true, false, true, true}, {false, false, false, true}, {"1", "2", "3", ">4<"},
                  {1, 1, 1, 0}, true, true, true},
        OfferCase{"EmailKindHasNoGprsTest", 12, 1, {{true, 2, 1.0f}},
                  {true, false, false, false}, {true, false, false, false}, {">1<", "2", "3", "4"},
                  {0, 1, 1, 1}, true, true, false},
        OfferCase{"Type63HasTestAndValuesButNoZeroing", 63, 4, {{true, 2, 1.0f}},
                  kNone, kNone, kPlain, kAllSet, false, true, true},
        OfferCase{"Type66HasZeroingAndValuesButNoGprsTest", 66, 2, {{true, 2, 1.0f}},
                  {true, false, false, false}, {true, false, false, false}, {">1<", "2", "3", "4"},
                  {0, 1, 1, 1}, true, true, false},
        OfferCase{"Type50HasNothing", 50, 2, {{true, 2, 1.0f}},
                  kNone, kNone, kPlain, kAllSet, false, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Type 50 offers no checks, so leaving returns 1 without any box.
TEST_F(TestsPageTest, TypeWithoutChecksLeavesWithoutAsking) {
  Logger(50, {{true, 2, 1.0f}});
  Show("");
  EXPECT_EQ(leave_, 1);
  EXPECT_TRUE(user_->boxes.empty());
}

// Only the current values get done; the first leave is refused with cancel and the second
// accepted, so two boxes appear and leave_ ends at 1.
TEST_F(TestsPageTest, LeavingEarlyNamesTheChecksNotDoneWithoutDots) {
  Logger(12, {{true, 2, 1.0f}}, 2);
  services_.instantValues = [](ConnectionJob&, CLoggerSession&, ui::Window*) {
    CurrentValuesResult r;
    r.channels[0] = {true, 5};
    return r;
  };
  Show("press 7346\n", "answer message box with cancel\npress 2\nanswer message box with ok\n");
  ASSERT_EQ(user_->boxes.size(), 2u);
  EXPECT_EQ(user_->boxes[0].text, "Zeroing, GPRS test are not done.");
  EXPECT_EQ(user_->boxes[0].caption, "Checks not done");
  EXPECT_EQ(leave_, 1);
}

// The zero service answers 0, 1, 1: channel 0 fails, is retried and succeeds, then channel 1
// succeeds. onClose_ runs at each of the three close attempts, two refused: the icon shows
// failure, then 0 while channel 1 still waits, then success, and the brackets are gone once both
// are zeroed.
TEST_F(TestsPageTest, ZeroingThroughTheDialogSetsTheFlagCaptionAndIcons) {
  Logger(12, {{true, 2, 1.0f}, {true, 2, 2.0f}});
  std::vector<int> results{0, 1, 1};
  std::vector<int> channels;
  services_.zeroTransducer = [&](ConnectionJob&, CLoggerSession&, int channel, ui::Window*) {
    channels.push_back(channel);
    const int r = results.front();
    results.erase(results.begin());
    return r;
  };
  std::vector<int> icons;
  std::vector<std::string> captions;
  onClose_ = [&](ui::Dialog& page) {
    icons.push_back(Icon(page, Page::kZeroIcon));
    captions = {page.GetDlgItemText(7347), page.GetDlgItemText(7348)};
  };
  Show("press 7347\npress 2\nanswer message box with cancel\npress 7347\npress 2\nanswer message box with cancel\n"
       "press 7348\n",
       "answer message box with ok\n");
  EXPECT_EQ(channels, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(icons, (std::vector<int>{Page::kFailureIcon, 0, Page::kSuccessIcon}));
  EXPECT_EQ(captions, (std::vector<std::string>{"1", "2"}));
}

// With destination 1 and no kind 2 channel, current values are the only check, so once done the
// page closes without a box.
TEST_F(TestsPageTest, CurrentValuesKeepTheValuesAndTheBattery) {
  Logger(12, {{true, 0, 1.0f}}, 1);
  services_.instantValues = [](ConnectionJob&, CLoggerSession&, ui::Window*) {
    CurrentValuesResult r;
    r.channels[0] = {true, 42};
    r.batteryTenths = 36;
    return r;
  };
  int icon = 0, battery = 0, done = 0;
  onClose_ = [&](ui::Dialog& page) {
    icon = Icon(page, Page::kCurrentValuesIcon);
    battery = page_->batteryTenths();
    done = page_->currentValuesDone();
  };
  Show("press 7346\n");
  EXPECT_EQ(icon, Page::kSuccessIcon);
  EXPECT_EQ(battery, 36);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(leave_, 1);
}

// A result with no channel value counts as failure, and the check stays outstanding when leaving.
TEST_F(TestsPageTest, CurrentValuesWithoutAnyValueFail) {
  Logger(12, {{true, 0, 1.0f}}, 1);
  services_.instantValues = [](ConnectionJob&, CLoggerSession&, ui::Window*) { return CurrentValuesResult{}; };
  int icon = 0;
  onClose_ = [&](ui::Dialog& page) { icon = Icon(page, Page::kCurrentValuesIcon); };
  Show("press 7346\n", "answer message box with ok\n");
  EXPECT_EQ(icon, Page::kFailureIcon);
}

// Zeroing, current values and the test run in that order. The program gets ten arguments: its
// path, a 2, the rate for type 12 at 9600, APN, user, password, server, port, the page's number
// text and the log path. The log lists enabled channels only, writes settings with six decimals,
// marks a channel without an instant value N/A, shows 36 tenths as 3.6V and cuts the computer name
// to 15 characters when one is found.
TEST_F(TestsPageTest, GprsTestWritesTheInstallLogAndGivesTheProgramItsArguments) {
  Logger(12, {{true, 2, 10.5f}, {true, 0, 0.25f}, {false, 2, 3.0f}}, 3);
  services_.zeroTransducer = [](ConnectionJob&, CLoggerSession&, int, ui::Window*) { return 1; };
  services_.instantValues = [](ConnectionJob&, CLoggerSession&, ui::Window*) {
    CurrentValuesResult r;
    r.channels[0] = {true, 1234};
    r.batteryTenths = 36;
    return r;
  };
  int icon = 0;
  onClose_ = [&](ui::Dialog& page) { icon = Icon(page, Page::kGprsTestIcon); };
  Show("press 7347\npress 7346\npress 7305\n");
  EXPECT_EQ(icon, Page::kSuccessIcon);
  EXPECT_EQ(leave_, 1);
  const std::string log = platform::files::JoinPath(folder_ / "InstallLogs", "1234567 InstallLog.txt");
  ASSERT_EQ(argv_.size(), 10u);
  EXPECT_EQ(argv_[0], finished_upload_tests::GprsTestProgramPath());
  const std::vector<std::string> rest(argv_.begin() + 1, argv_.end());
  EXPECT_EQ(rest, (std::vector<std::string>{"2", std::to_string(GprsTestRateArgument(12, 9600)), "internet", "web",
                                            "topsecretpw", "ftp.example.org", "21", "07700900999", log}));
  std::string all;
  ASSERT_TRUE(platform::files::ReadWholeFile(log, all));
  std::string name;
  const std::string computer =
      platform::system::ComputerName(name) ? " Computer Name = " + name.substr(0, 15) + "\r\n" : "";
  EXPECT_EQ(all, " Ch1 Pres Cal = 10.500000\r\n"
                 " Ch2 Flow Units Pulse = 0.250000\r\n"
                 " Zero Completed = YES\r\n"
                 " Instant Values Completed = YES\r\n"
                 " Ch1 Raw Instant Value = 1234\r\n"
                 " Ch2 Raw Instant Value = N/A\r\n"
                 " SMS Backup = YES (07700900123)\r\n"
                 " Battery Voltage = 3.6V\r\n" +
                     computer + " Fennic = " + GetVersionText() + "\r\n");
  // The password argument must not reach the log file.
  EXPECT_EQ(all.find("topsecretpw"), std::string::npos);
}

TEST_F(TestsPageTest, FailedTestShowsTheFailureIconAndLeavingAsks) {
  Logger(12, {{true, 0, 1.0f}}, 2);
  testResult_ = 0;
  int icon = 0;
  onClose_ = [&](ui::Dialog& page) { icon = Icon(page, Page::kGprsTestIcon); };
  Show("press 7305\n", "answer message box with ok\n");
  EXPECT_EQ(icon, Page::kFailureIcon);
  ASSERT_EQ(user_->boxes.size(), 1u);
  EXPECT_EQ(user_->boxes[0].text, "Current values, GPRS test are not done.");
}

// This id cannot name a log file: the last argument is empty, neither a folder nor a file is
// created, and the test still runs.
TEST_F(TestsPageTest, IdThatCannotNameAFileWritesNoLogButTheTestRuns) {
  Logger(12, {{true, 0, 1.0f}}, 2, "../etc");
  Show("press 7305\n", "answer message box with ok\n");
  ASSERT_EQ(argv_.size(), 10u);
  EXPECT_EQ(argv_[9], "");
  EXPECT_FALSE(platform::files::Exists(folder_ / "InstallLogs"));
  EXPECT_FALSE(platform::files::Exists(folder_ / "etc InstallLog.txt"));
}

// First only the program path is swapped for the built program, so StartGprsTest really starts it
// and the check counts as done. The second Show uses the default services, whose program does not
// start; the failure box is answered, the check stays not done and no box shows the password.
TEST_F(TestsPageTest, TheBuiltTestProgramRunsAndAMissingOneIsReported) {
  Logger(12, {{true, 0, 1.0f}}, 2);
  const std::string program = std::string(BRELVINOR_BINARY_DIR) + "/siblings/Vandolux.exe";
  services_.runGprsTest = [&](const std::vector<std::string>& argv, ui::Window* parent) {
    std::vector<std::string> copy = argv;
    copy[0] = program;
    return finished_upload_tests::StartGprsTest(copy, parent);
  };
  int done = -1;
  onClose_ = [&](ui::Dialog&) { done = page_->gprsTestDone(); };
  Show("press 7305\n", "answer message box with ok\n");
  EXPECT_EQ(done, 1);

  services_ = DefaultFinishedUploadTestServices();
  Show("press 7305\nanswer message box containing \"Unable to start GPRS test\" with ok\n",
       "answer message box with ok\n");
  EXPECT_EQ(done, 0);
  for (const auto& box : user_->boxes) EXPECT_EQ(box.text.find("topsecretpw"), std::string::npos);
}

// Type 73 reads through the transceiver: the first read fails and shows nothing, the second press
// reads again and succeeds, and the values call then gets both buffers, 512 + 161 = 673 bytes,
// with action code 6 on the job.
TEST_F(TestsPageTest, RadioLoggerReadsThroughTheTransceiverFirst) {
  Logger(73, {{true, 0, 1.0f}}, 1);
  int reads = 0, zeroed = -1;
  std::uint32_t action = 99;
  services_.radioRead = [&](ConnectionJob& job, CLoggerSession&, std::vector<std::uint8_t>& setup,
                            std::vector<std::uint8_t>& status, ui::Window*) {
    ++reads;
    action = job.actionCode;
    setup.assign(512, 1);
    status.assign(161, 2);
    return reads > 1;
  };
  services_.radioInstantValues = [&](ConnectionJob& job, const std::vector<std::uint8_t>& setup,
                                     const std::vector<std::uint8_t>& status, CLoggerSession&, ui::Window*) {
    action = job.actionCode;
    zeroed = static_cast<int>(setup.size() + status.size());
  };
  int icon = 0;
  onClose_ = [&](ui::Dialog& page) { icon = Icon(page, Page::kCurrentValuesIcon); };
  Show("press 7346\npress 7346\n");
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(action, 6u);
  EXPECT_EQ(zeroed, 673);
  EXPECT_EQ(icon, Page::kSuccessIcon);
}

// With no radio zero service the press leaves the channel's flag at 0, still to zero.
TEST_F(TestsPageTest, RadioZeroingWithoutTheRadioDialogLeavesTheChannelUnzeroed) {
  Logger(73, {{true, 2, 1.0f}}, 1);
  services_.radioRead = [](ConnectionJob&, CLoggerSession&, std::vector<std::uint8_t>&, std::vector<std::uint8_t>&,
                           ui::Window*) { return true; };
  services_.radioZero = nullptr;
  int flag = -1;
  onClose_ = [&](ui::Dialog&) { flag = page_->zeroFlag(0); };
  Show("press 7347\n", "answer message box with ok\n");
  EXPECT_EQ(flag, 0);
}

}  // namespace
