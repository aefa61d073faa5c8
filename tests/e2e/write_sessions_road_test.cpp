// The write sessions of a calibration entry over a pseudo-terminal against
// loggersim on the real clock: whole calibration records land in a type-14
// logger's memory byte for byte, and a type-13 logger takes its channels'
// calibration states into its mode bytes; both read back from --save.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim_process.h"
#include "platform/ui/scripted_driver.h"
#include "road_support.h"
#include "transfer/calibration_write_session_dlg.h"
#include "transfer/parameter_write_session_dlg.h"

namespace {

using e2e::Bytes;

// Loggersim takes this as the address of the first byte of the memory file. The records are
// expected from file offset 0x400, so they land from 0x43F800 + 0x400 = 0x43FC00, as the first
// test's name says.
constexpr std::uint32_t kSettingsMemory = 0x43F800;

// Installs the fixture's settings and word table as the globals the dialogs read, and clears them
// in the reverse order when the test ends.
class WriteSessionsRoad : public ::testing::Test {
 protected:
  WriteSessionsRoad() {
    SetSystemSettings(&settings_);
    SetWordTable(&words_);
  }
  ~WriteSessionsRoad() override {
    SetWordTable(nullptr);
    SetSystemSettings(nullptr);
  }
  // Runs the dialog with a user who only waits.
  int Run(ui::Dialog& dlg) {
    std::string error;
    // The script names dialog 7038 but gives it no steps, so the dialog runs to its own end. Any
    // mismatch with the script reaches the failure handler and fails the test.
    auto driver = ui::ScriptedDriver::FromText("when dialog 7038 is shown\n", error);
    EXPECT_TRUE(driver) << error;
    driver->SetFailureHandler([](const std::string& e) { ADD_FAILURE() << e; });
    ui::ScopedDriver scoped(std::move(driver));
    return static_cast<int>(dlg.DoModal());
  }
  // A serial job at 9600 baud with lineFlag set. portIndex is zero-based, so index 8 is COM9; that
  // is why ScopedCom is given kPortIndex + 1.
  static ConnectionJob Job(int type, int portIndex) {
    ConnectionJob job{};
    job.connectionKind = 1;
    job.loggerType = static_cast<std::uint8_t>(type);
    job.portIndex = static_cast<std::uint32_t>(portIndex);
    job.baudRate = 9600;
    job.lineFlag = 1;
    return job;
  }

  CurrentTempFolder folder_;
  CSystemSettings settings_;
  commstest::TestWords words_;
};

TEST_F(WriteSessionsRoad, CalibrationRecords_LandAt43FC00PlusFortyEightTimesTheIndex) {
  const std::string memoryPath = folder_.path() + "/memory.bin";
  // Every byte starts as 0xEE, so a stray write anywhere outside the three records shows up as a
  // difference in the saved image.
  e2e::WriteAll(memoryPath, Bytes(2048, 0xEE));
  const std::string savePath = folder_.path() + "/saved.bin";
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--logger", "14", "--memory", memoryPath, "--base", std::to_string(kSettingsMemory), "--save",
                         savePath, "--limit", "120000"}));
  constexpr int kPortIndex = 8;  // COM9
  e2e::ScopedCom com(kPortIndex + 1, sim.SlavePath());

  std::vector<CalibrationRecordWrite> list;
  // The indices come out of order and index 1 is skipped, so its 48 bytes must stay 0xEE. The
  // pattern 0x10 * index + i makes each record distinct: index 3 holds 0x30 through 0x5F.
  for (const std::int32_t index : {3, 0, 2}) {
    CalibrationRecordWrite r;
    r.index = index;
    for (int i = 0; i < 48; ++i) r.data[i] = static_cast<std::uint8_t>(0x10 * index + i);
    list.push_back(r);
  }
  ConnectionJob job = Job(14, kPortIndex);
  CCalibrationWriteSessionDlg dlg(&job, static_cast<std::int32_t>(list.size()), list.data(), "t1372", nullptr);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  // The saved memory is read only after the process has been stopped.
  sim.Stop();

  const Bytes saved = e2e::ReadAll(savePath);
  ASSERT_EQ(saved.size(), 2048u) << sim.Errors();
  Bytes expected(2048, 0xEE);
  // Each record belongs at 0x400 + 48 * index; index 2, for example, goes to file offset 1024 + 96
  // = 1120.
  for (const auto& r : list) std::copy(r.data, r.data + 48, expected.begin() + 0x400 + 48 * r.index);
  EXPECT_EQ(saved, expected);
}

TEST_F(WriteSessionsRoad, ChannelStates_ChangeTheSavedModeBits) {
  const std::string savePath = folder_.path() + "/saved13.bin";
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--logger", "13", "--save", savePath, "--limit", "120000"}));
  constexpr int kPortIndex = 9;  // COM10
  e2e::ScopedCom com(kPortIndex + 1, sim.SlavePath());

  auto image = std::make_unique<ParameterImage>();
  image->Clear();
  const std::uint8_t modes[4] = {0x07, 0x01, 0xFE, 0x00};
  // Each of the four channels has its mode in every second byte from offset 56. Only the low two
  // bits are checked afterwards, so 0xFE must read back as 2 and 0x07 as 3.
  for (int c = 0; c < 4; ++c) image->blockArea[56 + 2 * c] = modes[c];
  const ParameterWriteChoice choice{{0, 0, 1, 0, 0, 0, 0, 0}, 0};
  ConnectionJob job = Job(13, kPortIndex);
  CParameterWriteSessionDlg dlg(&choice, 0, "", &job, image.get(), nullptr);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  sim.Stop();

  const Bytes block = e2e::ReadAll(savePath + ".params");
  // The .params file holds 12 bytes ahead of the 426-byte block, which is why each check below
  // adds 12 to the block offset.
  ASSERT_EQ(block.size(), 12u + 426u) << sim.Errors();
  for (int c = 0; c < 4; ++c) EXPECT_EQ(block[12 + 56 + 2 * c] & 0x03, modes[c] & 0x03) << "channel " << c + 1;
  const Bytes writes = e2e::ReadAll(savePath + ".writes");
  // rfind with a start position of 0 matches only at the start, so this checks that the recorded
  // writes begin with this line.
  EXPECT_EQ(std::string(writes.begin(), writes.end()).rfind("W 00 00000000 0B4101030000", 0), 0u)
      << std::string(writes.begin(), writes.end());
}

}  // namespace
