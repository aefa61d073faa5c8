// The radio operations over a pseudo-terminal against loggersim --transceiver
// on the real clock: the list of loggers heard, the transceiver read and the
// radio calibration, whose record loggersim reports as a write applied.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim_process.h"
#include "operations/radio_operations.h"
#include "params/model/logger_session.h"
#include "platform/files.h"
#include "platform/ui/scripted_driver.h"
#include "road_support.h"

namespace {

// The logger's radio address, given to loggersim as --radio; each write line loggersim prints
// starts with it, which is why 2345678 appears in the expected lines below.
constexpr std::uint32_t kRadio = 2345678;
constexpr int kPortIndex = 9;  // COM10

class RadioOperationsRoad : public ::testing::Test {
 protected:
  // The settings and word table are installed as globals before any test step runs, since
  // RunRadioCalibration and its dialogs are run with them in place.
  RadioOperationsRoad() {
    SetSystemSettings(&settings);
    SetWordTable(&words);
  }
  // The globals are cleared in the destructor body, which runs before the settings and words
  // members are destroyed, so the globals never point at destroyed objects.
  ~RadioOperationsRoad() override {
    SetWordTable(nullptr);
    SetSystemSettings(nullptr);
  }

  CurrentTempFolder folder;
  CSystemSettings settings;
  commstest::TestWords words;
  e2e::LoggersimProcess sim;
  // Held by pointer so the port mapping can be made only after the simulator has started and its
  // pty path is known.
  std::unique_ptr<e2e::ScopedCom> com;
};

TEST_F(RadioOperationsRoad, CalibrationFromTheChirpList_TheRecordLandsInTheLoggersMemory) {
  // The logger reports 600 on its second channel every second.
  ASSERT_TRUE(platform::files::WriteFileAtomic(folder.Path("reports.txt"),
                                               std::to_string(kRadio) + " 1500 96 1.4 7 600\n"));
  ASSERT_TRUE(sim.Start({"--transceiver", "--radio", std::to_string(kRadio), "--radio-reports",
                         folder.Path("reports.txt"), "--radio-reports-repeat", "--limit", "90000", "--linger",
                         "3000"}));
  // portIndex counts from zero: 9 + 1 = 10, so this sets BRELVINOR_COM10 to the simulator's pty
  // until com is destroyed.
  com = std::make_unique<e2e::ScopedCom>(kPortIndex + 1, sim.SlavePath());

  ConnectionJob job{};
  job.connectionKind = 7;
  job.loggerType = 73;
  job.channelCount = 2;
  job.portIndex = kPortIndex;
  job.baudRate = 115200;
  job.actionCode = 7;
  std::string error;
  // The 4 s wait lets at least two reports, 1500 ms apart, arrive before item 0 is picked; the two
  // presses of 7178, 3 s apart, each take a reading from a later report.
  auto driver = ui::ScriptedDriver::FromText(
      "when dialog 7380 is shown\nwait 4 s\nchoose list item 7145 by index 0\npress 1\n"
      "when dialog 7383 is shown\nwait 4 s\npress 7178\nwait 3 s\npress 7178\nwhen dialog 7047 is shown\npress 1\n"
      "answer message box containing \"t1154\" with yes\n",
      error);
  ASSERT_TRUE(driver) << error;
  driver->SetFailureHandler([](const std::string& e) { ADD_FAILURE() << e; });
  // The driver is moved into ScopedDriver next, so this raw pointer is used only inside the block
  // where scoped still owns it.
  ui::ScriptedDriver* script = driver.get();
  {
    ui::ScopedDriver scoped(std::move(driver));
    CLoggerSession session;
    RunRadioCalibration(job, session);
    EXPECT_TRUE(script->Finished());
  }
  // Only one radio is reporting, so list item 0 is that logger and the job comes back carrying its
  // address.
  EXPECT_EQ(job.radioLogger, kRadio);
  // The simulator is stopped before its output is searched, so the write lines are looked for in
  // the complete output.
  sim.Stop();
  const std::string& out = sim.Output();
  EXPECT_NE(out.find("write 2345678 kind 1 offset 273: 0F 2C\n"), std::string::npos) << out;
  EXPECT_NE(out.find("write 2345678 kind 2 offset 397: 01 58 02 00 C0 7F 44 58 02\n"), std::string::npos) << out;
}

}  // namespace
