// The multi-point calibration dialog against the simulated type-12 logger
// on the fake port under the manual clock: the parameters, the holds, the
// streamed readings captured into set points, the stop or the abort, the
// releases, and the table written afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim/sim_logger_peer.h"
#include "operations/multi_point_calibration_dlg.h"
#include "params/model/logger_session.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class MultiPointCalibrationSim : public commstest::CommsDialogFixture {
 protected:
  // A type-12 logger whose channel 1 is its one analogue channel; its
  // readings rise by 100 every half second.
  static loggersim::SimLoggerPeer::Options Logger(int firmware, std::uint8_t states) {
    loggersim::SimLoggerPeer::Options o;
    o.typeCode = 12;
    o.firmware = firmware;
    o.blockBytes = {{0, 9}, {55, 2}, {270, states}, {282, 0x16}};
    o.calibrationLines = {"CL [100]", "CL [200]", "CL [300]", "CL [400]", "CL [500]", "CL [600]",
                          "CL [700]", "CL [800]", "CL [900]", "CL [1000]"};
    o.calibrationLineMs = 500;
    return o;
  }
  ConnectionJob TypeJob() {
    ConnectionJob job = Job(1, 0, 12);
    job.channelCount = 4;
    return job;
  }
  static std::string Commands(const loggersim::SimLoggerPeer& logger) {
    std::string s;
    for (const auto& w : logger.writes()) s += w.command;
    return s;
  }

  CLoggerSession session;
  std::uint8_t firstPage[256] = {};
};

// Firmware 3.54 logging on both recordings: the hold is confirmed, both are
// held, two points are captured as the readings rise, the stop ends the
// session silently and releases both; the table then written holds the
// captured values.
TEST_F(MultiPointCalibrationSim, HeldCapturedStopped_ReleasesAndWritesTheTable) {
  loggersim::SimLoggerPeer logger(Logger(354, 0x05));
  fake.SetPeer(&logger);
  const ConnectionJob job = TypeJob();
  CMultiPointCalibrationDlg dlg(&job, &session, 0, 2, firstPage, nullptr);
  const int code = Run(dlg,
                       "when dialog 7374 is shown\n"
                       "answer message box containing \"t1165\" with yes\n"
                       "wait 8 s\n"
                       "press 7339\n"
                       "wait 2 s\n"
                       "press 7322\n"
                       "press 7178\n");
  EXPECT_EQ(code, ui::IDCANCEL) << logger.Problem();
  EXPECT_TRUE(dlg.stopped());
  EXPECT_EQ(dlg.holds().h0, 1);
  EXPECT_EQ(dlg.holds().h1, 1);
  // Both captured, the second later, so higher.
  const std::int32_t first = dlg.values()[0];
  const std::int32_t second = dlg.values()[1];
  EXPECT_GE(first, 100);
  EXPECT_EQ(second - first, 400);
  // Held, calibration mode on channel 1, released after the readings.
  EXPECT_EQ(Commands(logger), "QQcWW");

  const std::size_t before = logger.writes().size();
  EXPECT_EQ(dlg.WriteCalibrationTable(0), ui::IDOK);
  ASSERT_EQ(logger.writes().size(), before + 1);
  const Bytes& table = logger.writes().back().bytes;
  // Items {0x83, 'E', low, high, 0, value}: 63 <- 0, 368 <- 2, then the points.
  Bytes expected;
  auto item = [&expected](int address, int value) {
    for (int b : {0x83, int{'E'}, address & 0xFF, address >> 8, 0, value & 0xFF})
      expected.push_back(static_cast<std::uint8_t>(b));
  };
  item(63, 0);
  item(368, 2);
  item(369, 0);
  item(370, 0);
  item(387, first);
  item(388, first >> 8);
  item(371, 1020);
  item(372, 1020 >> 8);
  item(389, 400);
  item(390, 400 >> 8);
  expected.push_back('_');
  EXPECT_EQ(table, expected);
}

// Firmware 3.55: nothing held; Abort during the readings says so (568),
// ends cancelled and not stopped, releases nothing.
TEST_F(MultiPointCalibrationSim, Aborted_SaysSoAndIsNotStopped) {
  loggersim::SimLoggerPeer logger(Logger(355, 0x05));
  fake.SetPeer(&logger);
  const ConnectionJob job = TypeJob();
  CMultiPointCalibrationDlg dlg(&job, &session, 0, 3, firstPage, nullptr);
  const int code = Run(dlg,
                       "when dialog 7374 is shown\n"
                       "wait 8 s\n"
                       "press 2\n"
                       "answer message box containing \"t568\" with ok\n");
  EXPECT_EQ(code, ui::IDCANCEL) << logger.Problem();
  EXPECT_FALSE(dlg.stopped());
  EXPECT_EQ(dlg.holds().h0, 0);
  EXPECT_EQ(Commands(logger), "c");
}

// A logger without an analogue channel: the warning, and nothing sent.
TEST_F(MultiPointCalibrationSim, NoAnalogueChannel_WarnsAndSendsNothing) {
  loggersim::SimLoggerPeer::Options o = Logger(355, 0);
  o.blockBytes = {{0, 9}, {55, 2}, {282, 1}, {283, 1}, {284, 1}, {285, 1}};
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  const ConnectionJob job = TypeJob();
  CMultiPointCalibrationDlg dlg(&job, &session, 0, 2, firstPage, nullptr);
  Run(dlg,
      "when dialog 7374 is shown\n"
      "answer message box containing \"t1124\" with ok\n");
  EXPECT_FALSE(dlg.stopped());
  EXPECT_EQ(Commands(logger), "");
}

}  // namespace
