/*
 * Tests the helpers that write command bytes as hex text files and read +CSQ signal-quality logs,
 * plus the port-name override on a connection job. Each test works on real files under the
 * fixture's folder.
 */
#include "comms/command_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/connection_job.h"
#include "common/system_settings.h"
#include "comms/comms_test_support.h"
#include "platform/files.h"

namespace {

// The read's own result is ignored; tests compare only the text it leaves.
std::string ReadText(const std::string& path) {
  std::string s;
  platform::files::ReadWholeFile(path, s);
  return s;
}

// A failed open returns from this helper alone through ASSERT_EQ, so the calling test goes on with
// the failure recorded.
void WriteText(const std::string& path, const std::string& s) {
  platform::files::File f;
  ASSERT_EQ(f.Open(path, platform::files::File::kWrite | platform::files::File::kCreate),
            platform::files::OpenError::None);
  f.Write(s.data(), s.size());
}

class CommandFilesTest : public ::testing::Test {
 protected:
  // The retrying file class waits between tries on this clock.
  platform::clock::ScopedClock clock_{std::make_unique<platform::clock::ManualClock>()};
  CurrentTempFolder folder;
};

// Each byte becomes two upper-case hex digits with no separator or line end: 0x0A gives "0A" and
// 0xAB gives "AB".
TEST_F(CommandFilesTest, HexTextFile_TwoUpperCaseDigitsPerByteNothingElse) {
  const std::uint8_t bytes[] = {0x00, 0x0A, 0x7F, 0xAB, 0xFF};
  const std::string path = folder.path() + "/cmd.txt";
  ASSERT_TRUE(WriteHexTextFile(path, bytes, sizeof bytes));
  EXPECT_EQ(ReadText(path), "000A7FABFF");
  // Written again, the file is truncated.
  ASSERT_TRUE(WriteHexTextFile(path, bytes, 1));
  EXPECT_EQ(ReadText(path), "00");
}

TEST_F(CommandFilesTest, HexTextFile_UnopenableFile_GivesFalse) {
  const std::uint8_t b = 1;
  EXPECT_FALSE(WriteHexTextFile(folder.path() + "/no/such/folder/x.txt", &b, 1));
}

TEST_F(CommandFilesTest, CommandFile_GoesIntoTheCmdFolderBesideTheFolderWhichIsMade) {
  // Only data/zone is made here, so the cmd folder beside it, data/cmd, must be created by
  // WriteCommandFile.
  platform::files::CreateFolderPath(folder.path() + "/data/zone");
  const std::uint8_t bytes[] = {0x12, 0x34};
  ASSERT_TRUE(WriteCommandFile(folder.path() + "/data/zone", "0001001.cmd", bytes, 2));
  EXPECT_EQ(ReadText(folder.path() + "/data/cmd/0001001.cmd"), "1234");
}

TEST_F(CommandFilesTest, CommandFile_NameWithAPath_IsRefusedAndNothingWritten) {
  const std::uint8_t b = 1;
  // A parent step, a subfolder, a bare ".." and an empty name are each refused.
  for (const char* name : {"../escape.cmd", "a/b.cmd", "..", ""}) {
    EXPECT_FALSE(WriteCommandFile(folder.path() + "/data", name, &b, 1)) << name;
  }
  // Resolved beside data, cmd/../escape.cmd would be folder/escape.cmd, the very file checked
  // here.
  EXPECT_FALSE(platform::files::Exists(folder.path() + "/escape.cmd"));
}

TEST_F(CommandFilesTest, VosketPort_TurnsTheJobIntoType14At115200) {
  CSystemSettings settings;
  // The override reads port names through the global settings, so a local object is installed and
  // removed again at the end, before it goes out of scope.
  SetSystemSettings(&settings);
  settings.SetPortNames({"COM1", "USB VOSKET Bridge", "COM3"});
  ConnectionJob job{};
  std::memset(&job, 0, sizeof job);
  job.loggerType = 56;
  job.baudIndex = 4;
  job.baudRate = 9600;
  job.portIndex = 1;
  // Port 1's name mentions VOSKET, so the job becomes type 14 with baud index 8 at 115200.
  ApplyVosketPortOverride(&job);
  EXPECT_EQ(job.loggerType, 14);
  EXPECT_EQ(job.baudIndex, 8);
  EXPECT_EQ(job.baudRate, 115200u);

  job.loggerType = 56;
  job.baudRate = 9600;
  // COM3 at index 2 carries no such name, and the job is left as it was.
  job.portIndex = 2;
  ApplyVosketPortOverride(&job);
  EXPECT_EQ(job.loggerType, 56);
  EXPECT_EQ(job.baudRate, 9600u);
  SetSystemSettings(nullptr);
}

// A result of 1 needs both numbers. A reply with only the quality still stores it but gives 0. The
// minus before the error rate is skipped, so -3 reads as 3.
TEST_F(CommandFilesTest, SignalQualityLog_ReadsQualityAndErrorRate) {
  struct Case {
    std::string file;
    int result;
    int quality;
    int errorRate;
  } cases[] = {
      {"+CSQ: 17,99\r\n\r\nOK\r\n", 1, 17, 99},
      {"AT+CSQ\r\r\n+CSQ: 5,-3\r\n", 1, 5, 3},  // AT+CSQ itself comes first: no digits before the reply
      {"noise +CSQ: 7", 0, 7, -1},
      {"OK\r\n", 0, -1, -1},
      {"+CSQ", 0, -1, -1},
  };
  for (const auto& c : cases) {
    const std::string path = folder.path() + "/csq.log";
    WriteText(path, c.file);
    int q = -1;
    int e = -1;
    EXPECT_EQ(ReadSignalQualityLog(path, &q, &e), c.result) << c.file;
    EXPECT_EQ(q, c.quality) << c.file;
    EXPECT_EQ(e, c.errorRate) << c.file;
  }
}

// Neither an empty file nor a missing one touches the outputs, so callers can preset them to -1.
TEST_F(CommandFilesTest, SignalQualityLog_EmptyOrMissingFile_SetsNothing) {
  WriteText(folder.path() + "/empty.log", "");
  for (const std::string& path : {folder.path() + "/empty.log", folder.path() + "/missing.log"}) {
    int q = -1;
    int e = -1;
    EXPECT_EQ(ReadSignalQualityLog(path, &q, &e), 0);
    EXPECT_EQ(q, -1);
    EXPECT_EQ(e, -1);
  }
}

}  // namespace
