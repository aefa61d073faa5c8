/*
 * Drives the download wizard end to end with scripted user input and replaced services. The
 * fixture installs lambdas that imitate the logger link and record store confirmations and saves.
 * Run plays a script, opens the wizard modally and keeps the step, type, saved flag and ids it
 * ended with. Flow cases map connection kind, logger type and block contents to the step reached.
 * Other tests cover repeating the download, saving and failed saves, and the channel pages,
 * checked through block bytes, summary rows and the order of page templates in the recorded
 * transcript; the last pins the helpers that map steps onto channel groups.
 */
#include "wizards/download_wizard_dlg.h"

#include <gtest/gtest.h>

#include "support/test_names.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "params/model/block74_view.h"
#include "params/model/logger_session.h"
#include "platform/files.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "wizard_test_support.h"

namespace {

using Step = CDownloadWizardDlg::Step;

// What the logger reports and holds when the link dialog reads it.
struct Logger {
  // Type the link lambda reports; setUp, when set, writes into the downloaded block after its byte
  // 0 is cleared.
  int type = 1;
  std::function<void(std::uint8_t* block)> setUp;
};

class DownloadWizardTest : public wizard_test::WizardTest {
 protected:
  // loggerType starts unknown so the wizard must take the type from the link; the replacement
  // services stay installed for the fixture's lifetime.
  DownloadWizardTest() {
    InitDefaultJob(job_, 1);
    job_.loggerType = kUnknownLoggerType;
    job_.connectionKind = 1;
    SetDownloadWizardServices(Stand_ins());
  }
  // The defaults are restored because the installed lambdas capture this fixture and would dangle
  // in later tests.
  ~DownloadWizardTest() override { SetDownloadWizardServices(DefaultDownloadWizardServices()); }

  DownloadWizardServices Stand_ins() {
    DownloadWizardServices s;
    // Records the job's type at call time; a failed link returns before the session is touched. On
    // success setUp runs on the downloaded image before it is copied to the working image, so the
    // wizard's pages see the placed bytes. The 19200 line speed reaches the job's baud fields, as
    // the type 66 test checks.
    s.runLoggerLink = [this](ConnectionJob& job, CLoggerSession& session) {
      links_.push_back(job.loggerType);
      DownloadLinkOutcome outcome;
      outcome.ok = linkOk_;
      if (!outcome.ok) return outcome;
      session.SetType(logger_.type, 1, 0);
      session.Image().BlockArea()[0] = 0;
      if (logger_.setUp) logger_.setUp(session.Image().BlockArea());
      session.SetWorkingImage(session.Image());
      outcome.lineSpeed = 19200;
      outcome.decodedPath = folder_ / "coma0101.tmp";
      return outcome;
    };
    // Records the type and decoded path and always confirms.
    s.confirmStore = [this](CLoggerSession&, int type, int, const std::string& path, int, ui::Window*) {
      confirmed_.push_back(std::to_string(type) + " " + path);
      return 1;
    };
    // Records one line per save; storeOk_ set to 0 makes the save fail.
    s.storeDownload = [this](CLoggerSession&, int type, const std::string&, const std::string& zone,
                             const std::string& location, const std::string& comment, ui::Window*) {
      stored_.push_back(std::to_string(type) + " " + zone + " " + location + " " + comment);
      return storeOk_;
    };
    s.uploadPendingExports = [] {};
    return s;
  }

  // Every script first waits for dialog 7055 and ends with press 2 so the modal loop returns;
  // start picks where the wizard begins, and 1 begins at the download.
  int Run(const std::string& script, int start = 0) {
    Play("when dialog 7055 is shown\n" + script + "press 2\n");
    CDownloadWizardDlg wizard(&job_, nullptr, nullptr, start, &session_, nullptr);
    wizard.DoModal();
    // The results are read after DoModal returns, while the wizard object still exists.
    top_ = wizard.GetTopStep();
    type_ = wizard.GetLoggerType();
    saved_ = wizard.GetSavedFlag();
    zone_ = wizard.GetZoneId();
    location_ = wizard.GetLocationId();
    return top_;
  }

  ConnectionJob job_{};
  CLoggerSession session_;
  Logger logger_;
  bool linkOk_ = true;
  int storeOk_ = 1;
  std::vector<int> links_;
  std::vector<std::string> confirmed_;
  std::vector<std::string> stored_;
  int top_ = -2;
  int type_ = -1;
  int saved_ = -1;
  std::string zone_;
  std::string location_;
};

// Three presses reach the identity page for connection kinds other than 0.
const char kToIdentity[] = "press 1\npress 1\npress 1\n";
// Zone "0001" and location "001", which the save test later finds joined as the location table
// key.
const char kIds[] = "set edit 7331 to \"0001\"\nset edit 7337 to \"001\"\n";

// For type 1 these flags are the low bits of bytes 2 and 3, as the disabled-channel test reads
// them back.
void EnableChannels(std::uint8_t* block, int first, int second) {
  CBlock74View view(block);
  view.SetChannelEnabled(0, first);
  view.SetChannelEnabled(1, second);
}

struct FlowCase {
  const char* name;
  int kind;
  int type;
  std::function<void(std::uint8_t*)> setUp;
  const char* script;
  int expectedTop;
};

// Kinds 1 and 4 reach connect after two presses; kind 0 puts the number step between. Steps 16 and
// 19 lie in channel 0's and channel 1's groups: with only channel 1 enabled its group is the first
// shown, and an enabled channel 0 goes on to a further step before the file name. Types 48 and 75
// have no channel pages and still reach the file name.
const FlowCase kFlows[] = {
    {"Kind1_GoesFromTheConnectionStraightToConnect", 1, 1, nullptr, "press 1\npress 1\n", Step::kConnectStep},
    {"Kind4_GoesStraightToConnect", 4, 1, nullptr, "press 1\npress 1\n", Step::kConnectStep},
    {"Kind0_ShowsTheNumberPage", 0, 1, nullptr, "press 1\npress 1\n", Step::kNumberStep},
    {"Kind0_NumberPageThenConnect", 0, 1, nullptr, "press 1\npress 1\npress 1\n", Step::kConnectStep},
    {"Block74_BothChannelsDisabled_GoesFromIdentityToFileName", 1, 1,
     [](std::uint8_t* b) { EnableChannels(b, 0, 0); }, "press 1\npress 1\npress 1\npress 1\n", Step::kFileNameStep},
    {"Block74_FirstEnabledChannel_IsShownFirst", 1, 1, [](std::uint8_t* b) { EnableChannels(b, 0, 1); },
     "press 1\npress 1\npress 1\npress 1\n", 19},
    {"Block74_EnabledChannelThenItsCalibrationStep", 1, 1, [](std::uint8_t* b) { EnableChannels(b, 1, 0); },
     "press 1\npress 1\npress 1\npress 1\npress 1\n", 16},
    {"Block74_AfterTheLastCalibrationStep_FileName", 1, 1, [](std::uint8_t* b) { EnableChannels(b, 1, 0); },
     "press 1\npress 1\npress 1\npress 1\npress 1\npress 1\n", Step::kFileNameStep},
    {"Type49_ShowsChannelsZeroAndOneWhateverTheirSettings", 1, 49, nullptr,
     "press 1\npress 1\npress 1\npress 1\npress 1\n", 19},
    {"Type49_AfterChannelOne_FileName", 1, 49, nullptr, "press 1\npress 1\npress 1\npress 1\npress 1\npress 1\n",
     Step::kFileNameStep},
    {"Type71_OnlyChannelZero", 1, 71, nullptr, "press 1\npress 1\npress 1\npress 1\npress 1\n", Step::kFileNameStep},
    {"Type48_NoFamily_StillReachesTheFileName", 1, 48, nullptr, "press 1\npress 1\npress 1\npress 1\n",
     Step::kFileNameStep},
    {"Type75_NoFamily_StillReachesTheFileName", 1, 75, nullptr, "press 1\npress 1\npress 1\npress 1\n",
     Step::kFileNameStep},
};

class DownloadWizardFlow : public DownloadWizardTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(DownloadWizardFlow, NextStep) {
  const FlowCase& c = GetParam();
  job_.connectionKind = static_cast<std::uint8_t>(c.kind);
  // Set before Run, since the link lambda reads logger_ when the script connects.
  logger_ = {c.type, c.setUp};
  std::string script = c.script;
  // The ids are typed on the identity page, after the third Next.
  if (c.kind != 0 && script.starts_with(kToIdentity)) script.insert(std::strlen(kToIdentity), kIds);
  EXPECT_EQ(Run(script), c.expectedTop);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadWizardFlow, ::testing::ValuesIn(kFlows),
                         test_names::ByName());

// An empty script with start 1 reaches connect with no link call, so the steps before connecting
// need no input.
TEST_F(DownloadWizardTest, StartAtDownload_RunsThroughTheFirstStepsToConnect) {
  EXPECT_EQ(Run("", 1), Step::kConnectStep);
  EXPECT_TRUE(links_.empty());
}

// One failed link call leaves the wizard on connect and asks for no store confirmation.
TEST_F(DownloadWizardTest, CancelledLink_StaysOnTheConnectStep) {
  linkOk_ = false;
  EXPECT_EQ(Run("press 1\npress 1\npress 1\n"), Step::kConnectStep);
  EXPECT_EQ(links_.size(), 1u);
  EXPECT_TRUE(confirmed_.empty());
}

// Byte 54 = 7 on a type 66 logger: the wizard continues as type 11 while the job and the store
// confirmation keep 66.
TEST_F(DownloadWizardTest, Type66WithModel7_GoesOnAsType11WhileTheJobKeeps66) {
  logger_ = {66, [](std::uint8_t* b) { b[54] = 7; }};
  Run("press 1\npress 1\npress 1\n");
  EXPECT_EQ(top_, Step::kIdentityStep);
  EXPECT_EQ(type_, 11);
  EXPECT_EQ(job_.loggerType, 66);
  EXPECT_EQ(job_.baudRate, 19200u);
  EXPECT_EQ(job_.baudIndex, BaudRateToIndex(19200));
  EXPECT_EQ(confirmed_, (std::vector<std::string>{"66 " + (folder_ / "coma0101.tmp")}));
}

// Keeps the summary as the user closed the wizard.
class RecordingWizard : public CDownloadWizardDlg {
 public:
  using CDownloadWizardDlg::CDownloadWizardDlg;
  std::vector<std::string> rows;

 protected:
  // Runs when the closing press asks whether the wizard may cancel; the rows are kept at that
  // moment, and true lets it close.
  bool CanCancel() override {
    rows = wizard_test::SummaryRows(*this);
    return true;
  }
};

// Button 7193 returns to connect, the box mentioning the download is accepted and the next press
// links again, so the link runs twice; the summary then holds exactly one separator row and still
// opens with the logger type row.
TEST_F(DownloadWizardTest, GoingBackToConnectAndOn_RepeatsTheDownloadWithOneSeparatorLine) {
  logger_ = {48, nullptr};
  Play(std::string("when dialog 7055 is shown\n") + kToIdentity +
       "press 7193\nanswer message box containing \"download\" with ok\npress 1\npress 2\n");
  RecordingWizard wizard(&job_, nullptr, nullptr, 0, &session_, nullptr);
  wizard.DoModal();
  EXPECT_EQ(links_.size(), 2u);
  EXPECT_EQ(wizard.GetTopStep(), Step::kIdentityStep);
  const std::string separator = "4:***********************=***********************";
  EXPECT_EQ(std::count(wizard.rows.begin(), wizard.rows.end(), separator), 1);
  ASSERT_FALSE(wizard.rows.empty());
  EXPECT_EQ(wizard.rows.front().substr(0, 14), "0:Logger type=");
}

// After the ids one press reaches comment edit 7327, and two more save and finish. The save goes
// through the store lambda and the real location table: the table under the current store
// environment must hold a record keyed "0001001" with logger type 56, Read returning 0 on success.
TEST_F(DownloadWizardTest, Save_StoresTheLocationAndTheDataAndFinishes) {
  logger_ = {56, nullptr};
  Run(std::string(kToIdentity) + kIds + "press 1\nset edit 7327 to \"first run\"\npress 1\npress 1\n");
  EXPECT_EQ(top_, Step::kFinishedStep) << zone_ << "|" << location_;
  EXPECT_EQ(saved_, 1);
  ASSERT_EQ(stored_.size(), 1u);
  EXPECT_EQ(zone_, "0001");
  EXPECT_EQ(location_, "001");
  EXPECT_EQ(stored_[0], "56 0001 001 first run");
  const StoreEnvironment& env = CurrentStoreEnvironment();
  CLocationTable table(env);
  table.Open(env.dataFolder, false);
  LocationRecord record;
  ASSERT_EQ(table.Read(zone_ + location_, record), 0);
  EXPECT_EQ(LocationView(record).LoggerType(), 56);
  table.Close();
}

// A save returning 0 keeps the wizard on the save step with the saved flag 0.
TEST_F(DownloadWizardTest, FailedStore_StaysOnTheSaveStep) {
  logger_ = {56, nullptr};
  storeOk_ = 0;
  Run(std::string(kToIdentity) + kIds + "press 1\npress 1\npress 1\n");
  EXPECT_EQ(top_, Step::kSaveStep);
  EXPECT_EQ(saved_, 0);
}

TEST_F(DownloadWizardTest, RefusedLocationSave_RetryThenCancel_LeavesTheDataUnsaved) {
  logger_ = {56, nullptr};
  // A file where the zone's folder must go: the save cannot make it (the
  // writer says so the first time; the zone is in the table afterwards).
  ASSERT_TRUE(platform::files::WriteFileAtomic(folder_ / "R0001___", std::string("in the way")));
  // The save is retried once and then cancelled, so the failure box appears twice and the download
  // store lambda is never reached.
  page_test::RecordingDriver& user = Play(std::string("when dialog 7055 is shown\n") + kToIdentity + kIds +
                                          "press 1\npress 1\npress 1\n"
                                          "answer message box containing \"*****\" with ok\n"
                                          "answer message box containing \"could not be saved\" with retry\n"
                                          "answer message box containing \"could not be saved\" with cancel\n"
                                          "press 2\n");
  CDownloadWizardDlg wizard(&job_, nullptr, nullptr, 0, &session_, nullptr);
  wizard.DoModal();
  EXPECT_EQ(wizard.GetTopStep(), Step::kSaveStep);
  EXPECT_EQ(wizard.GetSavedFlag(), 0);
  EXPECT_TRUE(stored_.empty());
  int saveBoxes = 0;
  for (const auto& box : user.boxes)
    if (box.text.find("could not be saved") != std::string::npos) ++saveBoxes;
  EXPECT_EQ(saveBoxes, 2);
}

// --- the roads through the channel pages ---------------------------------------------------

// The templates of the pages shown, in order, from the transcript.
std::vector<int> PagesShown(const std::vector<nlohmann::json>& lines) {
  // Keeps only page events that carry a template, in transcript order, repeats included.
  std::vector<int> shown;
  for (const auto& l : lines)
    if (l["event"] == "page" && l.contains("template")) shown.push_back(l["template"].get<int>());
  return shown;
}

// True when wanted appears in shown in order, not necessarily adjacent; each search starts after
// the previous match, so a repeated value needs two occurrences, and an empty list always matches.
bool Contains(const std::vector<int>& shown, std::initializer_list<int> wanted) {
  auto at = shown.begin();
  for (int t : wanted) {
    at = std::find(at, shown.end(), t);
    if (at == shown.end()) return false;
    ++at;
  }
  return true;
}

TEST_F(DownloadWizardTest, Block74Road_NoToTheDisabledChannelQuestionKeepsTheClearedFlag) {
  // The %d texts let the header and rows show the channel number; channel 0 appears as "Channel
  // 1".
  words_.Set(1059, "Channel %d settings");
  words_.Set(321, "Channel %d");
  logger_ = {1, [](std::uint8_t* b) { EnableChannels(b, 1, 1); }};
  // Unchecking 7308 clears channel 0's enabled flag; the next press asks about the disabled
  // channel, and No keeps the wizard on step 15 with the flag still cleared in the working image
  // while channel 1's stays set.
  PlayRecorded(std::string("when dialog 7055 is shown\n") + kToIdentity + kIds +
               "press 1\n"
               "uncheck 7308\n"
               "press 1\n"
               "answer message box containing \"Channel 1 is not enabled\" with no\n"
               "press 2\n");
  RecordingWizard wizard(&job_, nullptr, nullptr, 0, &session_, nullptr);
  wizard.DoModal();
  EXPECT_EQ(wizard.GetTopStep(), 15);
  EXPECT_EQ(session_.GetWorkingImage().blockArea[2] & 0x01, 0);
  EXPECT_EQ(session_.GetWorkingImage().blockArea[3] & 0x01, 1);
  EXPECT_EQ(wizard.GetHeaderText(), "Channel 1 settings");
  EXPECT_NE(std::find(wizard.rows.begin(), wizard.rows.end(), "15:Channel 1="), wizard.rows.end());
  EXPECT_TRUE(Contains(PagesShown(TranscriptLines()), {7063, 7058}));
}

// The values are placed little-endian for channel 0; after three presses past the ids, the 22
// bytes from offset 16 of the working image must equal the downloaded image, and the summary shows
// X and Y as "40000/ 7".
TEST_F(DownloadWizardTest, Block74Road_TheReadOnlyCalibrationPageWritesItsValuesBackUnchanged) {
  logger_ = {1, [](std::uint8_t* b) {
               EnableChannels(b, 1, 0);
               b[16] = 0x40;  // X 40000
               b[17] = 0x9C;
               b[18] = 7;     // Y 7
               b[24] = 0xFD;  // offset -3
               b[25] = 0xFF;
               b[36] = 9;  // power points
             }};
  words_.Set(251, "Scale");
  PlayRecorded(std::string("when dialog 7055 is shown\n") + kToIdentity + kIds + "press 1\npress 1\npress 1\npress 2\n");
  RecordingWizard wizard(&job_, nullptr, nullptr, 0, &session_, nullptr);
  wizard.DoModal();
  EXPECT_EQ(wizard.GetTopStep(), Step::kFileNameStep);
  const std::uint8_t* b = session_.GetWorkingImage().blockArea;
  const std::uint8_t* downloaded = session_.Image().BlockArea();
  EXPECT_EQ(std::memcmp(b + 16, downloaded + 16, 22), 0);
  EXPECT_EQ(b[16] | b[17] << 8, 40000);
  EXPECT_TRUE(Contains(PagesShown(TranscriptLines()), {7058, 7064, 7062}));
  EXPECT_NE(std::find(wizard.rows.begin(), wizard.rows.end(), "16:Scale=40000/ 7"), wizard.rows.end());
}

// Code 2 gives 4 units; choosing 100 in combo 7310 must store LogCodeOfUnits(100) = 16 under the
// kept high bit at byte 30, while byte 56 stays as downloaded.
TEST_F(DownloadWizardTest, Block426ExtRoad_ThroughTheUnitsPulsePage_UnitsWrittenAsLogCode) {
  logger_ = {56, [](std::uint8_t* b) {
               b[30] = 0x80 | 2;   // logged, code 2: 4 units
               b[56] = 0x80 | 1;   // enabled, record mode bits 1
               b[282] = 1;         // a pulse sensor on channel 0
             }};
  PlayRecorded(std::string("when dialog 7055 is shown\n") + kToIdentity + kIds +
               "press 1\n"
               "select combo 7310 by data 100\n"
               "press 1\n"
               "press 2\n");
  RecordingWizard wizard(&job_, nullptr, nullptr, 0, &session_, nullptr);
  wizard.DoModal();
  EXPECT_EQ(wizard.GetTopStep(), Step::kFileNameStep);
  const std::uint8_t* b = session_.GetWorkingImage().blockArea;
  EXPECT_EQ(b[30], 0x80 | 16);
  EXPECT_EQ(b[56], 0x80 | 1);
  EXPECT_TRUE(Contains(PagesShown(TranscriptLines()), {7063, 7379, 7062}));
}

// Steps 15 to 78 form channel groups of four: StepToChannel gives (step - 15) / 4, and
// NextChannelGroup the first step of the next group, except in channel 15's group, where 75 and 78
// map to themselves. Steps outside, such as 5, 14 and 79, give channel 0 and come back unchanged.
TEST(DownloadWizardSteps, StepToChannelAndNextChannelGroup) {
  struct Case {
    int step, channel, next;
  } cases[] = {{15, 0, 19}, {18, 0, 19}, {19, 1, 23}, {22, 1, 23}, {71, 14, 75}, {74, 14, 75},
               {75, 15, 75}, {78, 15, 78}, {5, 0, 5},   {79, 0, 79}, {14, 0, 14}};
  for (const Case& c : cases) {
    EXPECT_EQ(StepToChannel(c.step), c.channel) << c.step;
    EXPECT_EQ(NextChannelGroup(c.step), c.next) << c.step;
  }
}

}  // namespace
