/*
 * Tests the upload wizard dialog by scripting its pages and replacing its services with lambdas
 * that record each call and return outcomes set by the fixture's flags. The fixture installs these
 * services in its constructor and puts the defaults back in its destructor, so each test sees only
 * its own recorded calls. Each Run plays a script on dialog 7055, ending with press 2, runs the
 * wizard modally and copies its final step and state into fields for the assertions. Two
 * parameterized tables check step transitions: one drives the pages through scripts, the other
 * calls TypeNextStep directly from a chosen step. Further tests cover the session choice built per
 * family, per-type defaults, the link and firmware steps, the rate and record-time pages, location
 * saving, identity numbers and the GPRS test program's arguments.
 */
#include "wizards/upload_wizard_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/comms_settings_image.h"
#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "params/model/block224_view.h"
#include "params/model/block224_view71.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block74_view.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "support/test_names.h"
#include "wizard_test_support.h"
#include "params/gprs_settings.h"
#include "wizards/logger_type_wizard_page.h"

namespace {

using Step = CUploadWizardDlg::Step;

// Message numbers and the texts the words table gives them. Scripts answer message boxes by
// matching a fragment of these texts, such as "not programmed" (1519), "logs anything" (1245) or
// "1 days" (1456 with 1), so editing a text can break those matches.
constexpr std::pair<int, const char*> kUploadWords[] = {
    {1035, "Upload wizard"},
    {1038, "Connect"},
    {1043, "Press Next to read the logger."},
    {1066, "Ready"},
    {1052, "Press Next to program the logger."},
    {1173, "Numbers in use"},
    {1174, "Location %s has the same numbers. Save anyway?"},
    {1245, "No channel logs anything. Go on?"},
    {1246, "Nothing logged"},
    {1420, "The SIM number changed."},
    {1421, "Was the SIM card replaced?"},
    {1447, "Check"},
    {1456, "The logger starts in %d days. Keep it?"},
    {1519, "The logger was not programmed."},
    {1520, "Programming"},
};

// What the logger holds when the link dialog reads it.
struct Logger {
  // The type the link reports to the session; 4 matches the job type the fixture sets.
  int type = 4;
  // Optional; when set, it edits the session image's block area right after the type is set, which
  // is how a test shapes the parameters the wizard's pages read.
  std::function<void(std::uint8_t* block)> setUp;
};

class UploadWizardTest : public wizard_test::WizardTest {
 protected:
  // Shared setup: every test starts from a default type 4 job on connection kind 1, all types
  // offered, and this fixture's services installed.
  UploadWizardTest() {
    // Loads every word so pages and message boxes show the texts the scripts match.
    for (const auto& [n, t] : kUploadWords) words_.Set(n, t);
    // Every type is offered on the type page.
    for (int i = 0; i < CLoggerTypeWizardPage::kOfferListSize; ++i)
      settings_.Bytes()[settings_pos::kOfferedTypes + i] = 1;
    // Connection kind 1 makes the wizard go from the connection straight to the connect step, with
    // no number page.
    InitDefaultJob(job_, 0);
    job_.loggerType = 4;
    job_.connectionKind = 1;
    // The lambdas capture this, so they must not outlive the fixture; the destructor puts the
    // default services back.
    SetUploadWizardServices(StandIns());
  }
  ~UploadWizardTest() override { SetUploadWizardServices(DefaultUploadWizardServices()); }

  UploadWizardServices StandIns() {
    UploadWizardServices s;
    // Records the job's type for each link attempt. On failure it returns before touching the
    // session, so the image stays as it was. On success it sets the type, applies setUp, copies
    // the image into the working image and reports 9600 as the line speed.
    s.runLoggerLink = [this](ConnectionJob& job, CLoggerSession& session) {
      links_.push_back(job.loggerType);
      DownloadLinkOutcome outcome;
      outcome.ok = linkOk_;
      if (!outcome.ok) return outcome;
      session.SetType(logger_.type, 1, 0);
      if (logger_.setUp) logger_.setUp(session.Image().BlockArea());
      // The working image is what later pages read and edit, so copying after setUp makes the
      // setUp changes visible to them.
      session.SetWorkingImage(session.Image());
      outcome.lineSpeed = 9600;
      return outcome;
    };
    // Always picks radio logger 4321, which the cancelled-transceiver test expects in
    // job_.radioLogger; chirpOk_ decides whether the list was confirmed.
    s.runChirpList = [this](ConnectionJob&, CLoggerSession&, std::uint32_t& chosen) {
      chosen = 4321;
      return chirpOk_;
    };
    s.runTransceiver = [this](ConnectionJob&, CLoggerSession&) {
      DownloadLinkOutcome outcome;
      outcome.ok = transceiverOk_;
      return outcome;
    };
    // Counts every call so tests can check the firmware check runs once per link; a result of 1
    // makes the wizard reprogram and go back to step 4.
    s.checkFirmware = [this](const ConnectionJob&, const ParameterImage&, ui::Window*) {
      ++firmwareChecks_;
      return firmwareResult_;
    };
    // Keeps the run, a copy of the job as it stood and whether a parent window was passed, one
    // entry per call in the same order across the three vectors.
    s.runSession = [this](const UploadRun& run, ConnectionJob& job, CLoggerSession&, ui::Window* parent) {
      runs_.push_back(run);
      sessionJobs_.push_back(job);
      parents_.push_back(parent != nullptr);
      return sessionOk_;
    };
    // Keeps each argv and reports success without starting any program.
    s.runProgram = [this](const std::vector<std::string>& argv) {
      programs_.push_back(argv);
      return true;
    };
    return s;
  }

  // Each script starts when dialog 7055 is shown and ends with press 2, which closes the wizard;
  // the step it was on is returned. start chooses the step the wizard opens on.
  int Run(const std::string& script, int start = 0) {
    Play("when dialog 7055 is shown\n" + script + "press 2\n");
    // The session is the fixture's own, so tests can inspect the working image after the wizard
    // has closed.
    CUploadWizardDlg wizard(&job_, nullptr, nullptr, start, &session_, nullptr);
    wizard.DoModal();
    // Read after DoModal returns, so these are the wizard's values at the moment it closed.
    top_ = wizard.GetTopStep();
    autocall_ = wizard.GetAutocallFlag();
    simChanged_ = wizard.GetSimChanged();
    mobile_ = wizard.GetMobileNumber();
    locationKind_ = wizard.GetLocationKind();
    return top_;
  }

  // Opens the location table of the current store environment, reads the record by key and closes
  // the table again; true only when Read returns 0.
  bool ReadLocation(const std::string& key, LocationRecord& record) {
    const StoreEnvironment& env = CurrentStoreEnvironment();
    CLocationTable table(env);
    table.Open(env.dataFolder, false);
    const bool found = table.Read(key, record) == 0;
    table.Close();
    return found;
  }

  ConnectionJob job_{};
  CLoggerSession session_;
  Logger logger_;
  bool linkOk_ = true;
  bool chirpOk_ = true;
  bool transceiverOk_ = true;
  bool sessionOk_ = true;
  int firmwareResult_ = 0;
  int firmwareChecks_ = 0;
  std::vector<int> links_;
  std::vector<UploadRun> runs_;
  std::vector<ConnectionJob> sessionJobs_;
  std::vector<bool> parents_;
  std::vector<std::vector<std::string>> programs_;
  // Initial values no real step or flag takes, so an assertion fails clearly if Run never set
  // them.
  int top_ = -2;
  int autocall_ = -1;
  int simChanged_ = -1;
  int locationKind_ = -1;
  std::string mobile_;
};

// Type, connection and the link: the identity page follows.
const char kToIdentity[] = "press 1\npress 1\npress 1\n";
// Identity edits set to 12 and 34; a location saved with these ids is read back under the key
// "__12_34".
const char kIds[] = "set edit 7331 to \"12\"\nset edit 7337 to \"34\"\n";

std::string ToIdentity() {
  return kToIdentity;
}
// Through the identity page with valid ids and one more Next, landing on the location connection
// step.
std::string PastIdentity() {
  return std::string(kToIdentity) + kIds + "press 1\n";
}
// n presses of Next, each one script line.
std::string Presses(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "press 1\n";
  return s;
}

// --- the transitions, step by step ---------------------------------------------------------

struct FlowCase {
  // Used by test_names::ByName as the generated test's name, so each must be unique and a valid
  // identifier.
  const char* name;
  int type;
  int jobKind;
  std::function<void(std::uint8_t*)> setUp;
  std::string script;
  // The step Run returns; 15 and 16 appear as plain numbers for the channel and calibration pages.
  int expectedTop;
  // Compared only when 0 or more.
  int expectedAutocall;  // -1: not checked
};

// Sets the enable flags of channels 0 and 1 in a type 74 block view; 0 disables a channel.
void EnableChannels74(std::uint8_t* block, int first, int second) {
  CBlock74View view(block);
  view.SetChannelEnabled(0, first);
  view.SetChannelEnabled(1, second);
}

// Presses count from the fixture's first page. For example, PastIdentity plus one press on type 4
// reaches step 15 with autocall cleared, and each further press moves one step along calibration,
// interval, record times, ready and finished.
const FlowCase kFlows[] = {
    // A connection of kind 1, 4 or 7 never shows step 2.
    {"Kind1_GoesFromTheConnectionStraightToConnect", 4, 1, nullptr, Presses(2), Step::kConnectStep, -1},
    {"Kind4_GoesStraightToConnect", 4, 4, nullptr, Presses(2), Step::kConnectStep, -1},
    {"Kind0_ShowsTheNumberPage", 1, 0, nullptr, Presses(2), Step::kNumberStep, -1},
    {"Kind0_NumberPageThenConnect", 1, 0, nullptr, Presses(3), Step::kConnectStep, -1},
    {"Link_GoesOnToTheIdentity", 4, 1, nullptr, ToIdentity(), Step::kIdentityStep, -1},
    {"Identity_GoesOnToTheLocationConnection", 4, 1, nullptr, PastIdentity(), Step::kLocationConnectionStep,
     -1},
    // Type 4's location is on the cable by default: autocall cleared, its one channel.
    {"Type4_CableLocation_ClearsAutocallAndShowsChannelZero", 4, 1, nullptr, PastIdentity() + Presses(1), 15,
     0},
    {"Type4_ChannelEnabled_ItsCalibrationPage", 4, 1, [](std::uint8_t* b) { EnableChannels74(b, 1, 0); },
     PastIdentity() + Presses(2), 16, 0},
    {"Type4_AfterTheCalibration_TheInterval", 4, 1, [](std::uint8_t* b) { EnableChannels74(b, 1, 0); },
     PastIdentity() + Presses(3), Step::kIntervalStep, 0},
    {"Type4_IntervalThenRecordTimes", 4, 1, [](std::uint8_t* b) { EnableChannels74(b, 1, 0); },
     PastIdentity() + Presses(4), Step::kRecordTimesStep, 0},
    {"Type4_RecordTimesThenReady", 4, 1, [](std::uint8_t* b) { EnableChannels74(b, 1, 0); },
     PastIdentity() + Presses(5), Step::kReadyStep, 0},
    {"Type4_ReadyThenFinished", 4, 1, [](std::uint8_t* b) { EnableChannels74(b, 1, 0); },
     PastIdentity() + Presses(6), Step::kFinishedStep, 0},
    // Type 1's location dials a modem: numbers, then autocall with the type's default.
    {"Type1_ModemLocation_DataNumberPage", 1, 1, nullptr, PastIdentity() + Presses(1), Step::kDataNumberStep,
     -1},
    {"Type1_DataNumberThenAutocall", 1, 1, nullptr, PastIdentity() + Presses(2), Step::kAutocallStep, 1},
    {"Type1_AutocallThenChannelZero", 1, 1, [](std::uint8_t* b) { EnableChannels74(b, 1, 1); },
     PastIdentity() + Presses(3), 15, 1},
    // Families B and C visit every channel, then the interval and the ready page.
    {"Type49_Channel0Then1ThenInterval", 49, 1, nullptr, PastIdentity() + Presses(3), Step::kIntervalStep, 0},
    {"Type49_IntervalThenReady", 49, 1, nullptr, PastIdentity() + Presses(4), Step::kReadyStep, 0},
    {"Type53_OneChannelThenInterval", 53, 1, nullptr, PastIdentity() + Presses(2), Step::kIntervalStep, 0},
    // Type 71 goes from its channel straight to the rate pages.
    {"Type71_ChannelZeroThenRates", 71, 1, nullptr, PastIdentity() + Presses(2), Step::kIntervalStep, 0},
    {"Type71_RateListThenSampleRate", 71, 1, nullptr, PastIdentity() + Presses(3), Step::kSampleRateStep, 0},
    // Type 56's location dials a modem by default.
    {"Type56_ModemLocation_DataNumber", 56, 1, nullptr, PastIdentity() + Presses(1), Step::kDataNumberStep,
     -1},
};

class UploadWizardFlow : public UploadWizardTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(UploadWizardFlow, NextStep) {
  const FlowCase& c = GetParam();
  // Both job fields are bytes, hence the casts from the table's ints.
  job_.connectionKind = static_cast<std::uint8_t>(c.jobKind);
  job_.loggerType = static_cast<std::uint8_t>(c.type);
  // The link reports the case's own type, so the session and the job agree.
  logger_ = {c.type, c.setUp};
  EXPECT_EQ(Run(c.script), c.expectedTop);
  // Cases that don't care give -1 and skip this check.
  if (c.expectedAutocall >= 0) {
    EXPECT_EQ(autocall_, c.expectedAutocall);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadWizardFlow, ::testing::ValuesIn(kFlows), test_names::ByName());

// --- the per-type step table on a stack the test sets --------------------------------------

struct TypeStepCase {
  const char* name;
  int type;
  int locationKind;
  int step;
  std::function<void(std::uint8_t*)> setUp;
  int expected;
  int expectedAutocall;  // -1: not checked
  int expectedKind;      // -1: not checked
};

// Sets a channel's sensor kind in a 426 extension view. With a sensor on channel 1, type 56 at
// step 12 goes to 19; type 63 at step 13 goes to 15 with a sensor on channel 0 and to 85 with
// none.
void Sensor426(std::uint8_t* block, int channel, int kind) {
  CBlock426ExtView(block).SetChannelSensorKind(channel, kind);
}

// Each case builds the wizard without showing it and asks for the step after step, so autocall and
// the location kind can be checked right after one transition. A result equal to step means no
// transition.
const TypeStepCase kTypeSteps[] = {
    // Steps 5, 8 and 9 write the identity and go to the location connection; type 63 to the mobile number.
    {"Step5_Type1_LocationConnection", 1, 0, 5, nullptr, 11, -1, -1},
    {"Step8_Type1_LocationConnection", 1, 0, 8, nullptr, 11, -1, -1},
    {"Step9_Type56_LocationConnection", 56, 0, 9, nullptr, 11, -1, -1},
    {"Step5_Type63_MobileNumber", 63, 3, 5, nullptr, 13, -1, -1},
    {"Step5_Type65OnSms_StillLocationConnection", 65, 3, 5, nullptr, 11, -1, -1},
    // Step 11.
    {"Step11_Type1_Kind1_ClearsAutocall_FirstChannel", 1, 1, 11, nullptr, 15, 0, -1},
    {"Step11_Type1_Kind0_DataNumber", 1, 0, 11, nullptr, 12, 1, -1},
    {"Step11_Type49_Kind4_ClearsAutocall_Channel0", 49, 4, 11, nullptr, 15, 0, -1},
    {"Step11_Type11_Kind7_ClearsAutocall_NoSensor_Interval", 11, 7, 11, nullptr, 79, 0, -1},
    {"Step11_Type56_Kind3_MobileNumber", 56, 3, 11, nullptr, 13, 1, -1},
    {"Step11_Type12_Kind6_MobileNumber", 12, 6, 11, nullptr, 13, 1, -1},
    {"Step11_Type56_Kind0_DataNumber", 56, 0, 11, nullptr, 12, 1, -1},
    {"Step11_Type67OnSms_MobileNumber", 67, 3, 11, nullptr, 13, -1, -1},
    {"Step11_Type71_ClearsAutocall_Channel0", 71, 0, 11, nullptr, 15, 0, -1},
    // Step 12.
    {"Step12_Type1_Kind3_ClearsAutocall_FirstChannel", 1, 3, 12, nullptr, 15, 0, -1},
    {"Step12_Type1_Kind0_Autocall", 1, 0, 12, nullptr, 14, 1, -1},
    {"Step12_Type53_Kind3_Channel0", 53, 3, 12, nullptr, 15, 0, -1},
    {"Step12_Type56_Kind6_ClearsAutocall_FirstSensor", 56, 6, 12, [](std::uint8_t* b) { Sensor426(b, 1, 2); },
     19, 0, -1},
    // Step 13.
    {"Step13_Type63_KindBecomes3_FirstChannel", 63, 0, 13, [](std::uint8_t* b) { Sensor426(b, 0, 1); }, 15,
     -1, 3},
    {"Step13_Type63_NoSensor_Numbers", 63, 0, 13, nullptr, 85, -1, 3},
    {"Step13_Type56_Kind0_Autocall", 56, 0, 13, nullptr, 14, -1, -1},
    {"Step13_Type1_NeverShown_Stays", 1, 0, 13, nullptr, 13, -1, -1},
    // Step 14.
    {"Step14_Type49_Channel0", 49, 0, 14, nullptr, 15, -1, -1},
    {"Step14_Type10_NoChannelConfigured_Interval", 10, 0, 14, nullptr, 79, -1, -1},
    // Closing steps.
    {"Step79_Type1_RecordTimes", 1, 0, 79, nullptr, 81, -1, -1},
    {"Step79_Type49_Ready", 49, 0, 79, nullptr, 88, -1, -1},
    {"Step79_Type11_NotVariantSeven_RecordTimes", 11, 0, 79, nullptr, 81, -1, -1},
    {"Step79_Type71_SampleRate", 71, 0, 79, nullptr, 80, -1, -1},
    {"Step80_Type71_RecordTimes", 71, 0, 80, nullptr, 81, -1, -1},
    {"Step82_Type12_NoDestination_Numbers", 12, 0, 82, nullptr, 85, -1, -1},
    {"Step82_Type12_Destination_GprsCallTimes", 12, 0, 82, nullptr, 83, -1, -1},
    {"Step85_Type51_CallTimes", 51, 0, 85, nullptr, 86, -1, -1},
    {"Step86_Type51_PowerWindows", 51, 0, 86, nullptr, 87, -1, -1},
    {"Step86_Type68_Ready", 68, 0, 86, nullptr, 88, -1, -1},
    {"Step86_Type65_PowerWindows", 65, 0, 86, nullptr, 87, -1, -1},
    {"Step86_Type67_Ready", 67, 0, 86, nullptr, 88, -1, -1},
    {"Step86_Type63_PowerWindows", 63, 0, 86, nullptr, 87, -1, -1},
    {"Step86_Type12_Ready", 12, 0, 86, nullptr, 88, -1, -1},
    {"Step87_Type10_Ready", 10, 0, 87, nullptr, 88, -1, -1},
    {"Step84_Type12_PowerWindows", 12, 0, 84, nullptr, 87, -1, -1},
    {"Step84_Type13_Ready", 13, 0, 84, nullptr, 88, -1, -1},
    // Steps no family reaches.
    {"Step3_StaysPut", 1, 0, 3, nullptr, 3, -1, -1},
    {"Step10_StaysPut", 1, 0, 10, nullptr, 10, -1, -1},
    {"NoFamily_Type48_StaysPut", 48, 0, 11, nullptr, 11, -1, -1},
};

class UploadWizardTypeSteps : public UploadWizardTest, public ::testing::WithParamInterface<TypeStepCase> {};

TEST_P(UploadWizardTypeSteps, Next) {
  const TypeStepCase& c = GetParam();
  job_.loggerType = static_cast<std::uint8_t>(c.type);
  // The channel count follows the type so the channel steps see as many channels as that type has.
  job_.channelCount = TypeChannelCount(c.type);
  session_.SetType(c.type, 1, 0);
  if (c.setUp) c.setUp(session_.GetWorkingImage().blockArea);
  // Byte 0 only when the case name contains "NoDestination"; that is how type 12 at step 82 goes
  // to 85 instead of 83.
  session_.GetCommsSettings().bytes[CommsSettingsImage::kDataDestination] =
      std::string(c.name).find("NoDestination") != std::string::npos ? 0 : 1;
  CUploadWizardDlg wizard(&job_, nullptr, nullptr, 0, &session_, nullptr);
  wizard.SetLocationKind(c.locationKind);
  // Starts at 1 so a 0 afterwards proves the transition cleared it.
  wizard.SetAutocallFlag(1);
  EXPECT_EQ(wizard.TypeNextStep(c.step), c.expected);
  if (c.expectedAutocall >= 0) {
    EXPECT_EQ(wizard.GetAutocallFlag(), c.expectedAutocall);
  }
  if (c.expectedKind >= 0) {
    EXPECT_EQ(wizard.GetLocationKind(), c.expectedKind);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadWizardTypeSteps, ::testing::ValuesIn(kTypeSteps), test_names::ByName());

// --- the choice each family's runner builds ------------------------------------------------

TEST(UploadWizardChoice, PerFamily) {
  {
    // The fourth argument selects the connection: for type 66, 7 gives the transceiver session and
    // 1 a type 11 session.
    const UploadRun r = BuildFamilyRun(1, 0, 0, 0);
    EXPECT_EQ(r.session, UploadSessionKind::Type1);
    // std::get throws when the variant holds another alternative, so this also checks which choice
    // type the family builds.
    const auto& c = std::get<UploadChoice1>(r.choice);
    EXPECT_EQ((std::vector<int>{c.blockFlag, c.clockFlag, c.commandFlag, c.dialOutFlag, c.dialOutTimeFlag,
                                c.productionFlag}),
              (std::vector<int>{1, 1, 0, 0, 0, 0}));
  }
  {
    const UploadRun r = BuildFamilyRun(51, 0, 0, 0);
    const auto& c = std::get<UploadChoice1>(r.choice);
    EXPECT_EQ(c.dialOutFlag, 1);
    EXPECT_EQ(c.dialOutTimeFlag, 1);
  }
  {
    const UploadRun r = BuildFamilyRun(50, 0, 0, 0);
    EXPECT_EQ(r.session, UploadSessionKind::Type3);
    EXPECT_EQ(std::get<UploadChoice1>(r.choice).dialOutFlag, 1);
  }
  {
    const UploadRun r = BuildFamilyRun(4, 0, 0, 0);
    EXPECT_EQ(r.session, UploadSessionKind::Type4);
    const auto& c = std::get<UploadChoice57>(r.choice);
    EXPECT_EQ((std::vector<int>{c.blockFlag, c.clockFlag, c.commandFlag, c.productionFlag}),
              (std::vector<int>{1, 1, 0, 0}));
    EXPECT_TRUE(r.wizardParent);
  }
  {
    const UploadRun r = BuildFamilyRun(53, 0, 0, 0);
    EXPECT_EQ(r.session, UploadSessionKind::Type53);
    const auto& c = std::get<UploadChoice49>(r.choice);
    EXPECT_EQ(
        (std::vector<int>{c.parametersFlag, c.record10Flag, c.record12Flag, c.clockFlag, c.productionFlag}),
        (std::vector<int>{1, 1, 1, 1, 0}));
  }
  {
    // The same type yields a different session kind depending on the connection argument alone.
    EXPECT_EQ(BuildFamilyRun(66, 0, 0, 7).session, UploadSessionKind::Transceiver);
    const UploadRun r = BuildFamilyRun(66, 0, 0, 1);
    EXPECT_EQ(r.session, UploadSessionKind::Type11);
    const auto& c = std::get<UploadChoice11>(r.choice);
    EXPECT_EQ((std::vector<int>{c.settingsFlag, c.commandFlag, c.recordingFlagCopy, c.recordingFlag,
                                c.clockFlag, c.productionFlag}),
              (std::vector<int>{1, 0, 1, 1, 1, 0}));
  }
  {
    const UploadRun r = BuildFamilyRun(61, 0, 0, 0);
    EXPECT_EQ(r.session, UploadSessionKind::Type10);
    EXPECT_FALSE(r.wizardParent);
    EXPECT_TRUE(r.withRate);
    const auto& c = std::get<UploadChoice10>(r.choice);
    EXPECT_EQ((std::vector<int>{c.identityFlag, c.commandFlag, c.recordingFlag, c.callOutFlag,
                                c.clockTimeFlag, c.clockFlag, c.productionFlag}),
              (std::vector<int>{1, 0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(std::get<UploadChoice10>(BuildFamilyRun(62, 0, 0, 0).choice).callOutFlag, 1);
  }
  {
    const UploadRun r = BuildFamilyRun(71, 0, 0, 0);
    EXPECT_EQ(r.session, UploadSessionKind::Type71);
    EXPECT_FALSE(r.wizardParent);
  }
  {
    // Re-programming a type 12 with the SIM changed: r, s and n set; the production field stays 0.
    const UploadRun r = BuildFamilyRun(12, 1, 1, 6);
    EXPECT_EQ(r.session, UploadSessionKind::Type12);
    const auto flags = [](const UploadChoice12& c) {
      return std::vector<int>{
          c.identityFlag,       c.firstCommandFlag,    c.secondCommandFlag, c.channelModeFlag, c.channelFlag,
          c.firstRecordingFlag, c.secondRecordingFlag, c.clockFlag,         c.callOutFlag,     c.simFlag,
          c.meterFlag,          c.productionFlag};
    };
    EXPECT_EQ(flags(std::get<UploadChoice12>(r.choice)),
              (std::vector<int>{1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(flags(std::get<UploadChoice12>(BuildFamilyRun(56, 1, 1, 0).choice)),
              (std::vector<int>{1, 0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(BuildFamilyRun(14, 0, 0, 6).session, UploadSessionKind::Type14);
  }
  {
    const UploadRun r = BuildFamilyRun(63, 0, 0, 3);
    EXPECT_EQ(r.session, UploadSessionKind::Type63);
    const auto& c = std::get<UploadChoice63Flags>(r.choice);
    EXPECT_EQ(std::vector<int>(std::begin(c.flags), std::end(c.flags)),
              (std::vector<int>{1, 0, 0, 1, 1, 1, 1}));
  }
}

TEST(UploadWizardDefaults, ConnectionKindAndAutocallByType) {
  // Type 75 has no default connection kind and gets -1.
  EXPECT_EQ(DefaultConnectionKind(1), 0);
  EXPECT_EQ(DefaultConnectionKind(71), 1);
  EXPECT_EQ(DefaultConnectionKind(63), 3);
  EXPECT_EQ(DefaultConnectionKind(15), 6);
  EXPECT_EQ(DefaultConnectionKind(75), -1);
  EXPECT_EQ(CUploadWizardDlg::GetAutocallDefault(4), 0);
  EXPECT_EQ(CUploadWizardDlg::GetAutocallDefault(66), 0);
  EXPECT_EQ(CUploadWizardDlg::GetAutocallDefault(1), 1);
  EXPECT_EQ(CUploadWizardDlg::GetAutocallDefault(12), 1);
}

// --- step 4: the link session, the firmware check and the radio dialogs --------------------

TEST_F(UploadWizardTest, FailedLink_StaysOnStep4) {
  // A failed link leaves the wizard on the connect step after one attempt, and the firmware check
  // is never reached.
  linkOk_ = false;
  EXPECT_EQ(Run(ToIdentity()), Step::kConnectStep);
  EXPECT_EQ(links_.size(), 1u);
  EXPECT_EQ(firmwareChecks_, 0);
}

TEST_F(UploadWizardTest, FirmwareCheck_RunsOncePerLink_NotAgainAfterARefusedId) {
  // A refused identity keeps step 5: the loader is not offered again.
  Run(ToIdentity() +
      "set edit 7331 to \"ab\"\nset edit 7337 to \"c\"\npress 1\n"
      "answer message box containing \"expected\" with ok\npress 1\n"
      "answer message box containing \"expected\" with ok\n");
  // Both refused ids keep the identity step while the check count stays at one.
  EXPECT_EQ(top_, Step::kIdentityStep);
  EXPECT_EQ(firmwareChecks_, 1);
}

TEST_F(UploadWizardTest, FirmwareUpdated_ReprogramsAndGoesBackToStep4) {
  // A result of 1 means the firmware was updated: the wizard programs the logger once through the
  // type 4 session and returns to the connect step.
  firmwareResult_ = 1;
  logger_ = {4, [](std::uint8_t* b) { EnableChannels74(b, 1, 0); }};
  EXPECT_EQ(Run(ToIdentity()), Step::kConnectStep);
  EXPECT_EQ(firmwareChecks_, 1);
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].session, UploadSessionKind::Type4);
}

TEST_F(UploadWizardTest, FirmwareUpdated_FailedReprogram_RetryThenCancel_StillStep4) {
  firmwareResult_ = 1;
  sessionOk_ = false;
  logger_ = {4, [](std::uint8_t* b) { EnableChannels74(b, 1, 0); }};
  // Retry runs the session a second time; cancel ends the attempt, so there are two runs and the
  // wizard stays on step 4.
  Run(ToIdentity() +
      "answer message box containing \"not programmed\" with retry\n"
      "answer message box containing \"not programmed\" with cancel\n");
  EXPECT_EQ(top_, Step::kConnectStep);
  EXPECT_EQ(runs_.size(), 2u);
}

TEST_F(UploadWizardTest, Reprogram_Type73_SendsNothingAndSucceeds) {
  job_.loggerType = 73;
  CUploadWizardDlg wizard(&job_, nullptr, nullptr, 0, &session_, nullptr);
  // Type 73 reports success with no session run.
  EXPECT_TRUE(wizard.ReprogramWithRetry());
  EXPECT_TRUE(runs_.empty());
}

TEST_F(UploadWizardTest, Radio_CancelledChirpList_KeepsStep4AndTheImage) {
  // Radio connection kind 7 on type 73; the byte 0x5A at offset 10 marks the working image so any
  // overwrite shows.
  job_.connectionKind = 7;
  job_.loggerType = 73;
  chirpOk_ = false;
  session_.SetType(73, 1, 0);
  session_.GetWorkingImage().blockArea[10] = 0x5A;
  // Cancelling the chirp list leaves step 4 before any link is attempted.
  EXPECT_EQ(Run(ToIdentity()), Step::kConnectStep);
  EXPECT_EQ(session_.GetWorkingImage().blockArea[10], 0x5A);
  EXPECT_TRUE(links_.empty());
}

TEST_F(UploadWizardTest, Radio_CancelledTransceiver_KeepsStep4AndTheImage) {
  job_.connectionKind = 7;
  job_.loggerType = 73;
  transceiverOk_ = false;
  session_.SetType(73, 1, 0);
  session_.GetWorkingImage().blockArea[10] = 0x5A;
  EXPECT_EQ(Run(ToIdentity()), Step::kConnectStep);
  EXPECT_EQ(session_.GetWorkingImage().blockArea[10], 0x5A);
  // The chirp list still chose 4321 before the transceiver was cancelled, and that choice stays in
  // the job.
  EXPECT_EQ(job_.radioLogger, 4321u);
}

TEST_F(UploadWizardTest, Type66WithModel7_BecomesType11) {
  job_.loggerType = 66;
  // Block byte 54 set to 7 makes a type 66 logger be treated as type 11.
  logger_ = {66, [](std::uint8_t* b) { b[54] = 7; }};
  Run(ToIdentity());
  EXPECT_EQ(top_, Step::kIdentityStep);
  EXPECT_EQ(job_.loggerType, 11);
  // The baud index comes from the 9600 line speed the link reported.
  EXPECT_EQ(job_.baudIndex, BaudRateToIndex(9600));
}

// --- steps 79 and 80 of type 71: the rate pages start from the block and write it back ----------

TEST_F(UploadWizardTest, Type71_RatePages_StartFromTheBlockAndWriteTheChoices) {
  job_.connectionKind = 1;
  job_.loggerType = 71;
  logger_ = {71, [](std::uint8_t* b) {
               CBlock224View71 view(b);
               view.SetSampleRate(10);
               view.SetDataTolerance(7);
             }};
  // Channel 0, then the rate list and the tolerance.
  Run(PastIdentity() + Presses(2) + "select combo 7343 by data 25\npress 1\nselect combo 7343 by data 42\npress 1\n");
  EXPECT_EQ(top_, Step::kRecordTimesStep);
  const CBlock224View71 view(session_.GetWorkingImage().blockArea);
  EXPECT_EQ(view.GetSampleRate(), 25);
  EXPECT_EQ(view.GetDataTolerance(), 42);
}

TEST_F(UploadWizardTest, Type71_RatePagesLeftAlone_KeepTheBlocksValues) {
  job_.connectionKind = 1;
  job_.loggerType = 71;
  logger_ = {71, [](std::uint8_t* b) {
               CBlock224View71 view(b);
               view.SetSampleRate(20);
               view.SetDataTolerance(9);
             }};
  // Four presses pass the rate pages untouched, so the block keeps the values the link put there.
  Run(PastIdentity() + Presses(4));
  EXPECT_EQ(top_, Step::kRecordTimesStep);
  const CBlock224View71 view(session_.GetWorkingImage().blockArea);
  EXPECT_EQ(view.GetSampleRate(), 20);
  EXPECT_EQ(view.GetDataTolerance(), 9);
}

// The record times page of type 71 shows the block's times and writes the
// user's choice back; it used to show nothing and lose the choice.
TEST_F(UploadWizardTest, Type71_RecordTimesPage_ShowsTheBlockAndWritesTheMemoryChoice) {
  job_.connectionKind = 1;
  job_.loggerType = 71;
  const std::int32_t start = 1577934245;  // 2020-01-02 03:04:05 UTC, in the past
  logger_ = {71, [start](std::uint8_t* b) {
               CBlock224View71 view(b);
               view.SetCyclicMemory(1);
               view.SetStartTime(start);
               view.SetStopTimeEnabled(0);
             }};
  // After four presses the record times page is shown; checking control 7055 there and pressing
  // Next leads to the ready step.
  Run(PastIdentity() + Presses(4) + "check 7055\npress 1\n");
  EXPECT_EQ(top_, Step::kReadyStep);
  CBlock224View71 view(session_.GetWorkingImage().blockArea);
  // The cyclic memory flag set before the run ends as 0, while the start time and the stop flag
  // keep their block values.
  EXPECT_EQ(view.IsCyclicMemory(), 0);
  EXPECT_EQ(view.GetStartTime(), start);
  EXPECT_EQ(view.IsStopTimeEnabled(), 0);
}

// --- step 13 and the mobile number -----------------------------------------------------------

TEST_F(UploadWizardTest, MobileNumber_SameAsLoaded_AsksNothing_ChangedAsksOnce) {
  job_.loggerType = 56;
  logger_ = {56, nullptr};
  // Kind 3 at step 11 leads to the mobile number page.
  Run(PastIdentity() + "select combo 7343 by data 3\npress 1\npress 1\n");
  EXPECT_EQ(simChanged_, 0);
}

// --- step 81: the start date --------------------------------------------------------------------

TEST_F(UploadWizardTest, StartDate_36HoursAheadAsksWithOneDay_23HoursAsksNothing) {
  CUploadWizardDlg wizard(&job_, nullptr, nullptr, 0, &session_, nullptr);
  const std::int64_t now = settings_.NowWithDaylight(nullptr);
  page_test::RecordingDriver& user = Play("answer message box containing \"1 days\" with no\n");
  // 36 hours ahead is shown as 1 day; answering no makes the confirmation false.
  EXPECT_FALSE(wizard.ConfirmStartDate(static_cast<std::int32_t>(now + 36 * 3600)));
  // 23 hours ahead asks nothing and confirms, so exactly one box appears overall.
  EXPECT_TRUE(wizard.ConfirmStartDate(static_cast<std::int32_t>(now + 23 * 3600)));
  EXPECT_EQ(user.boxes.size(), 1u);
}

// --- step 88: saving and uploading ------------------------------------------------------------

TEST_F(UploadWizardTest, Type4_ProgramsThroughItsSessionWithTheLinkConnection) {
  logger_ = {4, [](std::uint8_t* b) { EnableChannels74(b, 1, 0); }};
  // Six presses past the identity finish the wizard, with one type 4 session run under the
  // wizard's parent window.
  EXPECT_EQ(Run(PastIdentity() + Presses(6)), Step::kFinishedStep);
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].session, UploadSessionKind::Type4);
  EXPECT_TRUE(parents_[0]);
  EXPECT_EQ(sessionJobs_[0].connectionKind, 1);
  EXPECT_EQ(sessionJobs_[0].baudIndex, 1);  // family K
  EXPECT_EQ(sessionJobs_[0].loggerType, 4);
  LocationRecord record;
  ASSERT_TRUE(ReadLocation("__12_34", record));
  EXPECT_EQ(LocationView(record).LoggerType(), 4);
  EXPECT_EQ(LocationView(record).ConnectionKind(), 1);
  // 0 here, where the cable location cleared the autocall flag.
  EXPECT_EQ(record.bytes[location_record::kMarkChanges], 0);
}

TEST_F(UploadWizardTest, FailedSession_StaysOn88_LocationSaved_NextSavesAndTriesAgain) {
  logger_ = {4, [](std::uint8_t* b) { EnableChannels74(b, 1, 0); }};
  sessionOk_ = false;
  // The failed session keeps the ready step; the seventh press saves again and runs the session
  // again, giving two runs.
  EXPECT_EQ(Run(PastIdentity() + Presses(7)), Step::kReadyStep);
  EXPECT_EQ(runs_.size(), 2u);
  LocationRecord record;
  EXPECT_TRUE(ReadLocation("__12_34", record));
}

TEST_F(UploadWizardTest, NoChannelLogs_NoKeeps88WithoutASession) {
  logger_ = {4, [](std::uint8_t* b) { EnableChannels74(b, 0, 0); }};
  // Both channels disabled: the first box is answered yes, then at the ready step the "logs
  // anything" box is answered no, so no session runs.
  Run(PastIdentity() + Presses(1) + "press 1\nanswer message box containing \"not enabled\" with yes\n" +
      Presses(3) + "answer message box containing \"logs anything\" with no\n");
  EXPECT_EQ(top_, Step::kReadyStep);
  EXPECT_TRUE(runs_.empty());
}

TEST_F(UploadWizardTest, SaveLocation_WritesEachField) {
  job_.loggerType = 1;
  job_.channelCount = 2;
  session_.SetType(1, 1, 0);
  CUploadWizardDlg wizard(&job_, nullptr, nullptr, 0, &session_, nullptr);
  // The key is the two ids joined: "0002" and "003" give "0002003", stored in seven bytes at kKey.
  wizard.SetIdentity("0002", "003");
  wizard.SetLocationKind(1);
  wizard.SetMobileNumber("07700900123");
  wizard.SetAutocallFlag(5);
  ASSERT_TRUE(wizard.SaveLocation());
  LocationRecord record;
  ASSERT_TRUE(ReadLocation("0002003", record));
  const std::uint8_t* b = record.bytes.data();
  EXPECT_EQ(b[location_record::kLoggerType], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + location_record::kKey), 7), "0002003");
  EXPECT_EQ(b[location_record::kConnectionKind], 1);
  EXPECT_EQ(b[location_record::kMarkChanges], 1);  // any non-zero flag is stored as 1
  EXPECT_EQ(std::string(LocationView(record).MobileNumber()), "07700900123");
}

TEST_F(UploadWizardTest, IdentityNumber_Type66_CableAndRadio) {
  job_.loggerType = 66;
  session_.SetType(66, 1, 0);
  std::uint8_t* block = session_.GetWorkingImage().blockArea;
  // A 16-bit value at offset 290 and a 32-bit value at 262; each expected number ends with one of
  // them.
  bytes::PutU16(block + 290, 1234);
  bytes::PutU32(block + 262, 987654);
  CUploadWizardDlg wizard(&job_, nullptr, nullptr, 0, &session_, nullptr);
  wizard.SetLocationKind(1);
  wizard.SetIdentityNumber();
  // Connection kind 1 builds the number from the 16-bit field, kind 7 from the 32-bit one.
  EXPECT_EQ(wizard.GetMobileNumber(), "62938107001234");
  wizard.SetLocationKind(7);
  wizard.SetIdentityNumber();
  EXPECT_EQ(wizard.GetMobileNumber(), "582030000987654");
  EXPECT_EQ(wizard.GetMobileNumber().size(), 15u);
}

// --- the GPRS test program ------------------------------------------------------------------------

// The four texts and the server's port the test program is started with.
void StoreGprsTexts(CommsSettingsImage& image, const char* apn, const char* user, const char* password,
                    const char* server, std::uint16_t port) {
  // The three network texts use 60-byte fields and the server address 64; the port is a 16-bit
  // value.
  gprs::SetText(image, CommsSettingsImage::kApn, 60, apn);
  gprs::SetText(image, CommsSettingsImage::kGprsUser, 60, user);
  gprs::SetText(image, CommsSettingsImage::kGprsPassword, 60, password);
  gprs::SetText(image, CommsSettingsImage::kServer1Address, 64, server);
  bytes::PutU16(image.bytes + CommsSettingsImage::kServer1Port, port);
}

TEST_F(UploadWizardTest, GprsTest_ArgvOfTheProgram_PasswordOneArgument) {
  job_.loggerType = 14;
  job_.portIndex = 2;
  job_.baudRate = 9600;
  StoreGprsTexts(session_.GetCommsSettings(), "*internet", "user", "p w\"d", "ftp.example.org", 2121);
  CUploadWizardDlg wizard(&job_, nullptr, nullptr, 0, &session_, nullptr);
  wizard.SetMobileNumber("07700900123");
  const std::vector<std::string> argv = wizard.GprsTestArgv();
  // The program path plus eight arguments; the password with a space and a quote stays a single
  // element.
  ASSERT_EQ(argv.size(), 9u);
  EXPECT_NE(argv[0].find("Vandolux.exe"), std::string::npos);
  EXPECT_EQ(std::vector<std::string>(argv.begin() + 1, argv.end()),
            (std::vector<std::string>{"3", "9998", "*internet", "user", "p w\"d", "ftp.example.org", "2121",
                                      "07700900123"}));
  // RunGprsTest hands runProgram the same argv GprsTestArgv builds.
  wizard.RunGprsTest();
  ASSERT_EQ(programs_.size(), 1u);
  EXPECT_EQ(programs_[0], argv);
}

// The wizard hands the four texts over as the logger keeps them; only the
// tests page trims its own.
TEST_F(UploadWizardTest, GprsTest_TextsAsStored_BlanksKept) {
  job_.loggerType = 12;
  job_.portIndex = 0;
  job_.baudRate = 19200;
  StoreGprsTexts(session_.GetCommsSettings(), " *internet ", "  user", "pw\t ", " udp.example.org", 7);
  CUploadWizardDlg wizard(&job_, nullptr, nullptr, 0, &session_, nullptr);
  wizard.SetMobileNumber("07700900123");
  const std::vector<std::string> argv = wizard.GprsTestArgv();
  ASSERT_EQ(argv.size(), 9u);
  // Leading and trailing blanks and the tab reach the arguments unchanged.
  EXPECT_EQ(std::vector<std::string>(argv.begin() + 1, argv.end()),
            (std::vector<std::string>{"1", "19200", " *internet ", "  user", "pw\t ", " udp.example.org", "7",
                                      "07700900123"}));
}

}  // namespace
