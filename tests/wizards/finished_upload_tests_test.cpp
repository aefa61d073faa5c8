/*
 * Checks the helpers of the finished-upload step. InstallLogLines turns an InstallLogFacts record
 * into install log lines, InstallLogPath builds the log's place under a data folder, and
 * WriteInstallLog writes those lines to it. GprsTestArguments builds the argument vector for an
 * external GPRS test program from a connection job and a settings image, and StartGprsTest runs
 * that vector. The run tests point VANDOLUX_RECORD at a file where the program records its
 * arguments, and script the user's answers through Play.
 */
#include "wizards/finished_upload_tests.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/comms_settings_image.h"
#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "common/page_test_support.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "support/temp_folder.h"
#include "params/gprs_settings.h"

namespace {

namespace fut = finished_upload_tests;
using Image = CommsSettingsImage;

// Four channels are in the job, so the fifth entry lies past channelCount and never appears.
// Channel 2 is not enabled and is skipped. Channel 3 has kind 5, so it gets only a raw value line.
// Channels 0 and 1 also get calibration lines. Channel 1's fourth field is false, so its raw value
// prints as N/A.
fut::InstallLogFacts TypeTwelve() {
  fut::InstallLogFacts f;
  f.loggerType = 12;
  f.channelCount = 4;
  f.channels[0] = {true, 2, 10.5f, true, 1234};
  f.channels[1] = {true, 0, 0.25f, false, 0};
  f.channels[2] = {false, 2, 3.0f, true, 7};  // not enabled: not listed
  f.channels[3] = {true, 5, 1.0f, true, -3};  // another kind: listed with its value only
  f.channels[4] = {true, 2, 9.0f, true, 9};   // beyond the job's channels
  f.zeroed = true;
  f.currentValuesDone = true;
  // Kind 3 with a non-empty number gives a YES line that carries the number. The cases below show
  // that kind 1 or an empty number gives NO, and kind 44 also gives YES.
  f.dataDestinationKind = 3;
  f.smsNumber = "+447700900123";
  // Counted in tenths, so 36 prints as 3.6V. The NoBattery case shows that zero prints N/A.
  f.batteryTenths = 36;
  f.computerName = "INSTALLER-PC";
  f.versionText = "4.12";
  return f;
}

TEST(InstallLog, LinesOfATypeTwelveLoggerInOrder) {
  // Order is calibration lines, the zero and instant-value flags, one raw value line per listed
  // channel, then SMS, battery, computer name and version.
  const std::vector<std::string> expected{
      " Ch1 Pres Cal = 10.500000\n",
      " Ch2 Flow Units Pulse = 0.250000\n",
      " Zero Completed = YES\n",
      " Instant Values Completed = YES\n",
      " Ch1 Raw Instant Value = 1234\n",
      " Ch2 Raw Instant Value = N/A\n",
      " Ch4 Raw Instant Value = -3\n",
      " SMS Backup = YES (+447700900123)\n",
      " Battery Voltage = 3.6V\n",
      " Computer Name = INSTALLER-PC\n",
      " Fennic = 4.12\n",
  };
  EXPECT_EQ(fut::InstallLogLines(TypeTwelve()), expected);
}

// Applies one change to the TypeTwelve facts and names lines that must then appear; their order
// and the other lines are not checked.
struct LogCase {
  const char* name;
  void (*change)(fut::InstallLogFacts&);
  std::vector<std::string> has;
};

class InstallLogCases : public ::testing::TestWithParam<LogCase> {};

TEST_P(InstallLogCases, LinesSayWhatWasDone) {
  fut::InstallLogFacts f = TypeTwelve();
  GetParam().change(f);
  const auto lines = fut::InstallLogLines(f);
  // Only membership is checked, so each case stays independent of how many other lines there are.
  for (const std::string& line : GetParam().has)
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Facts, InstallLogCases,
    ::testing::Values(
        LogCase{"EmptySmsNumberIsNoBackup", [](fut::InstallLogFacts& f) { f.smsNumber.clear(); },
                {" SMS Backup = NO\n"}},
        LogCase{"EmailKindIsNoBackup", [](fut::InstallLogFacts& f) { f.dataDestinationKind = 1; },
                {" SMS Backup = NO\n"}},
        LogCase{"KindFortyFourIsABackup", [](fut::InstallLogFacts& f) { f.dataDestinationKind = 44; },
                {" SMS Backup = YES (+447700900123)\n"}},
        LogCase{"NoBattery", [](fut::InstallLogFacts& f) { f.batteryTenths = 0; }, {" Battery Voltage = N/A\n"}},
        LogCase{"NotZeroedNoValues",
                [](fut::InstallLogFacts& f) {
                  // Clearing currentValuesDone also turns Ch1's raw 1234 into N/A, not just the
                  // flag line.
                  f.zeroed = false;
                  f.currentValuesDone = false;
                },
                {" Zero Completed = NO\n", " Instant Values Completed = NO\n", " Ch1 Raw Instant Value = N/A\n"}},
        LogCase{"TypeWithoutChannelLines",
                [](fut::InstallLogFacts& f) { f.loggerType = 63; },
                {" Zero Completed = YES\n", " Fennic = 4.12\n"}}),
    [](const auto& p) { return std::string(p.param.name); });

// Type 63 drops the calibration and raw value lines, and an empty name drops the computer line.
// That leaves zero, instant values, SMS, battery and version: five lines.
TEST(InstallLog, TypeWithoutChannelLinesAndNoComputerNameLeaveThoseLinesOut) {
  fut::InstallLogFacts f = TypeTwelve();
  f.loggerType = 63;
  f.computerName.clear();
  const auto lines = fut::InstallLogLines(f);
  ASSERT_EQ(lines.size(), 5u);
  for (const auto& l : lines) {
    EXPECT_EQ(l.find(" Ch"), std::string::npos) << l;
    EXPECT_EQ(l.find("Computer"), std::string::npos) << l;
  }
}

TEST(InstallLog, PathRefusesIdsThatWouldLeaveTheFolder) {
  // A good id gives folder/InstallLogs/id InstallLog.txt. An empty id, either slash, .. or a
  // newline gives an empty path.
  EXPECT_EQ(fut::InstallLogPath("/data", "1234567"), "/data/InstallLogs/1234567 InstallLog.txt");
  for (const char* bad : {"", "12/4567", "..", "12\\45", "12\n45"}) EXPECT_EQ(fut::InstallLogPath("/data", bad), "") << bad;
}

TEST(InstallLog, WrittenLineByLineWithCrLfOverAnOldLog) {
  CurrentTempFolder dir;
  const std::string path = fut::InstallLogPath(dir.path(), "7654321");
  ASSERT_TRUE(platform::files::CreateFolderPath(dir / "InstallLogs"));
  {
    // The old content is longer than the new, so any leftover tail would show in the comparison
    // below.
    std::ofstream old(path);
    old << "an older and much longer log that must not survive in any part\n";
  }
  ASSERT_TRUE(fut::WriteInstallLog(path, {" Zero Completed = YES\n", " Fennic = 4.12\n"}));
  std::string all;
  ASSERT_TRUE(platform::files::ReadWholeFile(path, all));
  // Each \n ending is written as \r\n, and nothing of the old file remains.
  EXPECT_EQ(all, " Zero Completed = YES\r\n Fennic = 4.12\r\n");
  // An empty path, as InstallLogPath returns for a refused id, makes the write fail.
  EXPECT_FALSE(fut::WriteInstallLog("", {" x\n"}));
}

// --- the test program ---------------------------------------------------------------

Image Network(const char* apn, const char* server, unsigned port) {
  // Starts from SetDefaults and then overwrites the APN, GPRS user, password, first server address
  // and that server's port.
  Image image{};
  image.SetDefaults();
  gprs::SetText(image, Image::kApn, 60, apn);
  gprs::SetText(image, Image::kGprsUser, 60, " web ");
  // Spaces, a quote and shell characters let the tests check that the password reaches the program
  // as one trimmed argument and never shows in a message box.
  gprs::SetText(image, Image::kGprsPassword, 60, " pa ss\"; rm -rf ~ ");
  gprs::SetText(image, Image::kServer1Address, 64, server);
  bytes::PutU16(image.bytes + Image::kServer1Port, static_cast<std::uint16_t>(port));
  return image;
}

// Port index 2 shows up in the expected arguments as "3", one more than the index.
ConnectionJob Job() {
  ConnectionJob job{};
  job.loggerType = 12;
  job.portIndex = 2;
  job.baudRate = 9600;
  return job;
}

TEST(GprsTestArguments, OneArgumentPerFieldTrimmedAndUnquoted) {
  const Image image = Network("  internet ", "udp.example.org ", 4001);
  const auto argv = fut::GprsTestArguments("/opt/suite/Vandolux.exe", Job(), image, "0123 456", "/d/log.txt");
  // The order is program, port, rate, APN, user, password, server, port number, then the last two
  // strings. Image texts lose their outer spaces, while the given "0123 456" keeps its inner
  // space.
  const std::vector<std::string> expected{"/opt/suite/Vandolux.exe",
                                          "3",
                                          std::to_string(GprsTestRateArgument(12, 9600)),
                                          "internet",
                                          "web",
                                          "pa ss\"; rm -rf ~",
                                          "udp.example.org",
                                          "4001",
                                          "0123 456",
                                          "/d/log.txt"};
  EXPECT_EQ(argv, expected);
}

class GprsTestRun : public page_test::PageTest {
 protected:
  // The recording program writes its arguments one per line to this file. The destructor unsets
  // the variable so no other test sees it.
  GprsTestRun() { setenv("VANDOLUX_RECORD", (dir_ / "args.txt").c_str(), 1); }
  ~GprsTestRun() override { unsetenv("VANDOLUX_RECORD"); }
  std::vector<std::string> Recorded() {
    std::vector<std::string> out;
    std::ifstream in(dir_ / "args.txt");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  CurrentTempFolder dir_;
  const std::string program_ = std::string(BRELVINOR_BINARY_DIR) + "/siblings/Vandolux.exe";
};

TEST_F(GprsTestRun, PassingTestGivesOneAndTheProgramGetsTheArguments) {
  const Image image = Network("internet", "udp.example.org", 4001);
  const auto argv = fut::GprsTestArguments(program_, Job(), image, "12", dir_ / "log.txt");
  Play("");
  // 1 means the test passed. The recorded lines equal argv without its first element, the program
  // path.
  EXPECT_EQ(fut::StartGprsTest(argv, nullptr), 1);
  EXPECT_EQ(Recorded(), std::vector<std::string>(argv.begin() + 1, argv.end()));
}

TEST_F(GprsTestRun, FailingTestGivesZeroWithoutABox) {
  // With an empty APN the run fails, and StartGprsTest returns 0 without showing any box.
  const Image image = Network("", "udp.example.org", 4001);
  Play("");
  EXPECT_EQ(fut::StartGprsTest(fut::GprsTestArguments(program_, Job(), image, "12", "log"), nullptr), 0);
  EXPECT_TRUE(user_->boxes.empty());
}

TEST_F(GprsTestRun, MissingProgramIsReportedInABox) {
  const Image image = Network("internet", "udp.example.org", 4001);
  Play("answer message box containing \"Unable to start GPRS test\" with ok\n");
  // No program exists at this path in the temp folder, so starting fails. The one box shown must
  // not contain the password.
  EXPECT_EQ(fut::StartGprsTest(fut::GprsTestArguments(dir_ / "Vandolux.exe", Job(), image, "12", "log"), nullptr), 0);
  ASSERT_EQ(user_->boxes.size(), 1u);
  EXPECT_EQ(user_->boxes[0].text.find("pa ss"), std::string::npos);
}

}  // namespace
