/*
 * Tests the connection job record and the functions that build and fill it. It covers the byte
 * layout of ConnectionJob, the channel count per logger type, and the default job taken from the
 * system settings block. It also checks how a job and a logger session are filled from a stored
 * location, how the download and upload wizard runners behave with stubbed wizard services, and
 * how the GPRS test command line and launch work. The fixtures build zone and location stores in a
 * temporary folder and point the store environment at it. ScopedSettings installs a settings block
 * for as long as a test holds it.
 */
#include "common/connection_job.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/gprs_test.h"
#include "common/logger_type_table.h"
#include "common/system_settings.h"
#include "params/model/job_from_location.h"
#include "wizards/wizard_runners.h"
#include "params/model/logger_session.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/ui_test_support.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/record_store.h"
#include "store/store_environment.h"
#include "store/zone_record.h"
#include "store/zone_table.h"
#include "support/temp_folder.h"

namespace {

// Registers the address of its own member as the global settings and resets the global to null on
// destruction, so the object must stay in place while it lives.
class ScopedSettings {
 public:
  ScopedSettings() { SetSystemSettings(&settings); }
  ~ScopedSettings() { SetSystemSettings(nullptr); }
  CSystemSettings settings;
};

// The expectations fix the record at 744 bytes, with portIndex at bytes 116 to 119 (low byte
// first), radioLogger in the last four bytes 740 to 743, and ftpUser starting at 376. The byte
// checks assume a little-endian host.
TEST(ConnectionJobTest, RecordKeepsItsSizeAndOffsetsAsBytes) {
  ConnectionJob job{};
  // Zeroing the whole record, padding included, gives "anne" at offset 376 a terminating zero and
  // leaves no stray bytes for the byte checks.
  std::memset(&job, 0, sizeof job);
  job.portIndex = 0x04030201;
  job.radioLogger = 0xA1B2C3D4;
  text::CopyText(job.ftpUser, "anne");
  const auto* b = reinterpret_cast<const std::uint8_t*>(&job);
  EXPECT_EQ(sizeof job, 744u);
  EXPECT_EQ(b[116], 0x01);
  EXPECT_EQ(b[119], 0x04);
  EXPECT_EQ(b[740], 0xD4);
  EXPECT_EQ(b[743], 0xA1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 376)), "anne");
}

TEST(ConnectionJobTest, TypeChannelCount_FollowsTheTypeGroups) {
  struct Case {
    int type;
    int channels;
  } cases[] = {{3, 7},  {50, 7}, {4, 1},  {71, 1}, {10, 16}, {62, 16}, {12, 4}, {15, 4},
               {79, 4}, {81, 4}, {84, 4}, {11, 2}, {57, 2},  {85, 2},  {255, 2}};
  // Each pair is a type and the count TypeChannelCount must give, for example 3 and 50 both give
  // 7, and 10 and 62 both give 16. Type 255 gets 2. The type is streamed so a failure names its
  // case.
  for (const auto& c : cases) EXPECT_EQ(TypeChannelCount(c.type), c.channels) << c.type;
}

TEST(ConnectionJobTest, DefaultJob_TakesTypeAndModemRecordOfTheLastModemPort) {
  ScopedSettings s;
  std::uint8_t* block = s.settings.Bytes();
  block[settings_pos::kLastPortKind0] = 3;
  // The modem record of port 3 lies at kPortModem plus three times kPortModemSize, and 3 is the
  // value just stored as the last port kind.
  std::uint8_t* modem = block + settings_pos::kPortModem + settings_pos::kPortModemSize * 3;
  // The first byte of the modem record comes back as pulseDialling. The init text is copied with
  // its terminator, six bytes for "&F&C1".
  modem[0] = 1;
  std::memcpy(modem + 1, "&F&C1", 6);
  block[settings_pos::kCurrentLoggerType] = 56;

  auto job = MakeDefaultJob(1);
  EXPECT_EQ(job->connectionKind, 1);
  EXPECT_EQ(job->portIndex, 0u);
  EXPECT_EQ(job->pulseDialling, 1);
  EXPECT_STREQ(job->modemInitText, "&F&C1");
  EXPECT_EQ(job->loggerType, 56);
  EXPECT_EQ(job->channelCount, 2);
  EXPECT_EQ(job->actionCode, 1u);
  EXPECT_EQ(job->ftpPort, 21u);
  EXPECT_EQ(job->webAddress[0], 0);
  std::uint16_t bit = 0;
  // The baud index is checked against PickBaudIndex with the same inputs, so the test follows that
  // function's rule instead of fixing a number. bit is only its out parameter.
  EXPECT_EQ(job->baudIndex, PickBaudIndex(-1, bit, 56, 1, 0));
}

class FillJobTest : public ::testing::Test {
 protected:
  // The store environment must name the temporary folder before any store opens. Each record store
  // is created before its table opens it. The location key "0001002" begins with the zone id
  // "0001", and its last three characters become the location part of the session ids.
  void SetUp() override {
    StoreEnvironment env;
    env.dataFolder = folder.path();
    SetStoreEnvironment(env);
    CRecordStore zones;
    zones.Open(folder.path(), "zonedb", false, false);
    ASSERT_EQ(zones.Create(4, 3), 0);
    CRecordStore locations;
    locations.Open(folder.path(), "loggerdb", false, false);
    ASSERT_EQ(locations.Create(4, 3), 0);
    CZoneTable zt;
    zt.Open(folder.path(), false);
    ZoneRecord z{};
    text::CopyText(z.zoneId, "0001");
    text::CopyText(z.zoneName, "North");
    ASSERT_EQ(zt.Write(z, "0001", "North", 1), 0);
    zt.Close();
    CLocationTable lt;
    lt.Open(folder.path(), false);
    LocationRecord r;
    InitLocationRecord(r);
    LocationView v(r);
    v.SetKey("0001002");
    v.SetName("Reservoir inlet");
    v.SetLoggerType(12);
    v.SetConnectionKind(0);
    v.SetBaudIndex(4);
    v.SetSubMode(1);
    v.SetDataNumber("0123456");
    v.SetMobileNumber("0770001");
    ASSERT_EQ(lt.Write(r, "0001002", "Reservoir inlet", 1), 0);
    lt.Close();
  }
  // Clearing the environment keeps later tests from seeing this fixture's temporary folder.
  void TearDown() override { ClearStoreEnvironment(); }

  CurrentTempFolder folder;
  CLoggerSession session;
};

TEST_F(FillJobTest, StoredLocation_FillsJobAndSession) {
  ConnectionJob job{};
  InitDefaultJob(job, 1);
  // A host set beforehand shows that filling from a location clears the FTP host.
  text::CopyText(job.ftpHost, "ftp.example.org");
  // A result of 1 means the location was found. The job takes the stored kind, baud, type,
  // sub-mode and numbers, the line flag is set, and the session gets type 12 and the ids zone id,
  // zone name, location part of the key and location name.
  ASSERT_EQ(FillJobFromLocation("0001002", session, job), 1);
  EXPECT_EQ(job.connectionKind, 0);
  EXPECT_EQ(job.baudIndex, 4);
  EXPECT_EQ(job.loggerType, 12);
  EXPECT_EQ(job.subMode, 1);
  EXPECT_STREQ(job.number, "0123456");
  EXPECT_STREQ(job.smsNumber, "0770001");
  EXPECT_EQ(job.ftpHost[0], 0);
  EXPECT_EQ(job.lineFlag, 1);
  EXPECT_EQ(session.GetTypeCode(), 12);
  EXPECT_EQ(job.channelCount, session.GetTypeRow()->channels);
  EXPECT_STREQ(session.GetIdString(0), "0001");
  EXPECT_STREQ(session.GetIdString(1), "North");
  EXPECT_STREQ(session.GetIdString(2), "002");
  EXPECT_STREQ(session.GetIdString(3), "Reservoir inlet");
}

TEST_F(FillJobTest, MissingZoneOrLocationOrKey_LeavesJobAsItWas) {
  // An unknown location in a known zone, an unknown zone and a null key all return 0. In each case
  // the job stays byte for byte as it was, and the session keeps the type 56 set just before.
  for (const char* key : {"0001009", "0002002", static_cast<const char*>(nullptr)}) {
    ConnectionJob job{};
    InitDefaultJob(job, 0);
    const ConnectionJob before = job;
    session.SetType(56, 0, 0);
    EXPECT_EQ(FillJobFromLocation(key, session, job), 0) << (key ? key : "null");
    EXPECT_EQ(std::memcmp(&before, &job, sizeof job), 0);
    EXPECT_EQ(session.GetTypeCode(), 56);
  }
}

// --- the wizard runners --------------------------------------------------------------------

class WizardRunnerTest : public FillJobTest {
 protected:
  void SetUp() override {
    FillJobTest::SetUp();
    // The first stub's result, storedFlag, is what RunDownloadWizard returns. The second stub has
    // no result. Both record the job and the found flag they were handed.
    SetWizardServices({[this](ConnectionJob& job, ui::ImageList*, COfficeNameTable*, int found) {
                         seen = job;
                         seenFound = found;
                         return storedFlag;
                       },
                       [this](ConnectionJob& job, ui::ImageList*, COfficeNameTable*, int found) {
                         seen = job;
                         seenFound = found;
                       }});
  }
  void TearDown() override {
    // The services are reset before the base teardown clears the store environment.
    SetWizardServices({});
    FillJobTest::TearDown();
  }
  // Held for the fixture's lifetime so the runners read this settings block.
  ScopedSettings s;
  ConnectionJob seen{};
  int seenFound = -1;
  int storedFlag = 1;
};

TEST_F(WizardRunnerTest, DownloadWithoutJobOrKey_RunsOnADefaultJob) {
  s.settings.Bytes()[settings_pos::kCurrentLoggerType] = 65;
  // With no job and no key, the runner builds a default job from the settings, hence type 65 and
  // action code 1. It passes found as 0, gives the session type 65, and returns the stub's 1.
  EXPECT_EQ(RunDownloadWizard(nullptr, nullptr, &session, nullptr, nullptr), 1);
  EXPECT_EQ(seen.connectionKind, 1);
  EXPECT_EQ(seen.portIndex, 0u);
  EXPECT_EQ(seen.loggerType, 65);
  EXPECT_EQ(seen.actionCode, 1u);
  EXPECT_EQ(seenFound, 0);
  std::uint16_t bit = 0;
  EXPECT_EQ(seen.baudIndex, PickBaudIndex(-1, bit, 65, 1, 0));
  EXPECT_EQ(session.GetTypeCode(), 65);
}

TEST_F(WizardRunnerTest, UploadWithAType112Job_ClearsTheLineFlagAndTheActionCode) {
  ConnectionJob job{};
  InitDefaultJob(job, 7);
  job.loggerType = 112;
  job.lineFlag = 1;
  // The runner clears the line flag and action code on the caller's own job for type 112, while
  // the stub still sees the type. The result 0 comes from the runner, since storedFlag is 1.
  EXPECT_EQ(RunUploadWizard(nullptr, nullptr, &session, &job, nullptr), 0);
  EXPECT_EQ(job.lineFlag, 0);
  EXPECT_EQ(job.actionCode, 0u);
  EXPECT_EQ(seen.loggerType, 112);
}

TEST_F(WizardRunnerTest, StoredLocation_WizardStartsAtItsFoundStep) {
  ConnectionJob job{};
  InitDefaultJob(job, 0);
  storedFlag = 0;
  // The key resolves, so the stub gets found as 1. The caller's job is filled from the location,
  // and the runner returns the stub's 0.
  EXPECT_EQ(RunDownloadWizard(nullptr, nullptr, &session, &job, "0001002"), 0);
  EXPECT_EQ(seenFound, 1);
  EXPECT_EQ(job.loggerType, 12);
  EXPECT_EQ(job.actionCode, 1u);
  EXPECT_EQ(job.lineFlag, 1);
}

TEST_F(WizardRunnerTest, ZoneWithoutTheLocation_NotFoundAndSessionTypeOfTheJob) {
  ConnectionJob job{};
  InitDefaultJob(job, 0);
  job.loggerType = 56;
  // Zone 0001 exists but location 077 does not. found is 0, the session takes type 56 from the
  // job, and no zone name is set.
  EXPECT_EQ(RunDownloadWizard(nullptr, nullptr, &session, &job, "0001077"), 1);
  EXPECT_EQ(seenFound, 0);
  EXPECT_EQ(session.GetTypeCode(), 56);
  EXPECT_EQ(session.GetIdString(1), nullptr);
}

// --- the GPRS test launch ------------------------------------------------------------------------

TEST(GprsTestTest, Types14And15_PortRateAndTheFixedSetUp_OthersNoArguments) {
  ConnectionJob job{};
  InitDefaultJob(job, 15);
  job.loggerType = 14;
  job.portIndex = 2;
  job.baudRate = 57600;
  // For type 14 the command line is the program, the port index plus one ("3" for port 2), 9998,
  // "apn", two empty arguments, localhost, 23024 and "+StandAlone". The baud rate set above
  // appears nowhere in it.
  auto argv = GprsTestCommandLine(job);
  ASSERT_EQ(argv.size(), 9u);
  // Only the file name is compared, so the folder the program is looked up in does not matter.
  EXPECT_EQ(platform::files::FileNameOf(argv[0]), "Vandolux.exe");
  EXPECT_EQ(std::vector<std::string>(argv.begin() + 1, argv.end()),
            (std::vector<std::string>{"3", "9998", "apn", "", "", "localhost", "23024", "+StandAlone"}));
  job.loggerType = 15;
  EXPECT_EQ(GprsTestCommandLine(job)[2], "9999");
  job.loggerType = 12;
  // Any type other than 14 or 15, here 12, gives just the program with no arguments.
  EXPECT_EQ(GprsTestCommandLine(job).size(), 1u);
}

class GprsTestLaunch : public ui_test::UiTest {};

TEST_F(GprsTestLaunch, ProgramThatIsNotThere_IsReportedInAnErrorBox) {
  ConnectionJob job{};
  InitDefaultJob(job, 15);
  job.loggerType = 12;
  // The program is not present in the test environment, so the launch fails. The script answers
  // the resulting error box, and Finished confirms the box was shown.
  Script("answer message box containing \"Unable to start GPRS test\" with ok\n");
  RunGprsTest(job);
  EXPECT_TRUE(script_->Finished());
}

}  // namespace
