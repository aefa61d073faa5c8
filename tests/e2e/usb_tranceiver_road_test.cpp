// The USB radio transceiver's dialogs over a pseudo-terminal against
// loggersim --transceiver on the real clock: a read of a radio logger and an
// upload into it, whose writes loggersim reports when it ends.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/parameter_image.h"
#include "comms_dialogs/comms_dialog_test_support.h"
#include "comms_dialogs/usb_tranceiver_comms_dialog.h"
#include "loggersim/transceiver_peer.h"
#include "loggersim_process.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/ui/scripted_driver.h"
#include "road_support.h"
#include "transfer/upload_choice.h"
#include "transfer/usb_tranceiver_upload_dlg.h"

namespace {

using commstest::Bytes;

constexpr std::uint32_t kRadio = 2345678;
constexpr int kPortIndex = 9;  // COM10

class UsbTranceiverRoad : public ::testing::Test {
 protected:
  UsbTranceiverRoad() {
    SetSystemSettings(&settings);
    SetWordTable(&words);
  }
  ~UsbTranceiverRoad() override {
    SetWordTable(nullptr);
    SetSystemSettings(nullptr);
  }
  // Starts loggersim and points COM10 at it. Once done it stays a while:
  // the engine reads the line once a second, and what it has not read when
  // the pty goes is lost.
  void StartTransceiver(const std::vector<std::string>& args) {
    std::vector<std::string> all{"--transceiver", "--radio", std::to_string(kRadio), "--limit", "90000",
                                 "--linger",      "3000"};
    all.insert(all.end(), args.begin(), args.end());
    ASSERT_TRUE(sim.Start(all));
    com = std::make_unique<e2e::ScopedCom>(kPortIndex + 1, sim.SlavePath());
  }
  ConnectionJob RadioJob(std::uint32_t action) {
    ConnectionJob job{};
    job.connectionKind = 1;
    job.loggerType = 73;
    job.portIndex = kPortIndex;
    job.baudRate = 115200;
    job.radioLogger = kRadio;
    job.actionCode = action;
    return job;
  }
  int Run(CUSBTranceiverCommsDialog& dlg) {
    std::string error;
    auto driver = ui::ScriptedDriver::FromText("when dialog 7381 is shown\n", error);
    EXPECT_TRUE(driver) << error;
    driver->SetFailureHandler([](const std::string& e) { ADD_FAILURE() << e; });
    ui::ScopedDriver scoped(std::move(driver));
    return dlg.DoModal();
  }

  CurrentTempFolder folder;
  CSystemSettings settings;
  commstest::TestWords words;
  e2e::LoggersimProcess sim;
  std::unique_ptr<e2e::ScopedCom> com;
};

TEST_F(UsbTranceiverRoad, ReadOfARadioLogger_FillsTheBlockAndHandsBackTheOrderedData) {
  // Identity, setup, status and data: four reads, then loggersim is done.
  StartTransceiver({"--radio-requests", "4"});
  CLoggerSession session;
  ConnectionJob job = RadioJob(1);
  CUSBTranceiverCommsDialog dlg(&job, &session, 1, nullptr);
  EXPECT_EQ(Run(dlg), ui::IDOK);

  const auto radio = loggersim::TransceiverPeer::DefaultRadio(kRadio);
  const Bytes& setup = radio.memory.at(2);
  EXPECT_EQ(Bytes(dlg.GetSetupBlock(), dlg.GetSetupBlock() + 512), setup);
  Bytes data(radio.memory.at(3).begin(), radio.memory.at(3).begin() + 4096);
  CUSBTranceiverCommsDialog::ConvertCurveChannels(setup.data(), data);
  EXPECT_EQ(dlg.GetData(), data);
  EXPECT_EQ(session.GetTypeCode(), 73);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(session.BlockArea() + 38), 8), "_2345678");
  EXPECT_EQ(sim.Wait(), 0) << sim.Errors();
  EXPECT_EQ(sim.Output(), "done\n") << "a read writes nothing";
}

TEST_F(UsbTranceiverRoad, UploadIntoARadioLogger_LoggersimReportsTheWritesApplied) {
  // The texts (five writes), the clock (one) and the settings (six).
  StartTransceiver({"--radio-requests", "12"});
  ParameterImage image{};
  std::uint8_t* p = image.blockArea;
  std::memcpy(p + 38, "_2345678", 8);
  std::memcpy(p + 120, "Pumping station\0", 16);
  std::memcpy(p + 298, "North main", 10);
  p[28] = 0x80;
  p[20] = 0;
  p[21] = 15;
  bytes::PutU16(p + 104, 20);
  bytes::PutU16(p + 106, 10);
  UploadChoice11 choice{1, 0, 1, 1, 1, 0};
  ConnectionJob job = RadioJob(0);
  CUSBTranceiverUploadDlg dlg(&choice, 0, &job, nullptr, image);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(sim.Wait(), 0) << sim.Errors();
  const std::string& out = sim.Output();
  EXPECT_NE(out.find("write 2345678 kind 2 offset 104: 5F 32 33 34 35 36 37 38 50 75 6D 70"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("write 2345678 kind 2 offset 128: 4E 6F 72 74 68 20 6D 61 69 6E 00"), std::string::npos)
      << out;
  EXPECT_NE(out.find("write 2345678 kind 2 offset 272: 00 00 00 40\n"), std::string::npos)
      << "factor 20: 2.0";
  EXPECT_NE(out.find("write 2345678 kind 2 offset 400: 00 00 80 3F\n"), std::string::npos)
      << "factor 10: 1.0";
  EXPECT_NE(out.find("write 2345678 kind 1 offset 264: "), std::string::npos) << "the clock";
  EXPECT_NE(out.find("write 2345678 kind 6 offset 0: 01\n"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 5), "done\n");
}

}  // namespace
