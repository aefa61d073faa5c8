#include <gtest/gtest.h>
#include <stdlib.h>

#include "comms/logger_comms.h"
#include "comms_test_support.h"
#include "loggersim/engine_peer.h"
#include "loggersim/simulator.h"

namespace {

using namespace commstest;

class ScopedComPort {
 public:
  ScopedComPort(const char* name, const std::string& device) : name_(name) { setenv(name, device.c_str(), 1); }
  ~ScopedComPort() { unsetenv(name_); }

 private:
  const char* name_;
};

// A block read over a real pseudo-terminal against the simulated logger, on
// the real clock, ticked as the comms window would tick it.
TEST(LoggerCommsPty, BlockRead_OverPseudoTerminal_AgainstSimulatedLogger) {
  CurrentTempFolder folder;
  Bytes data(700);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13);
  loggersim::BlockReadPeer peer("D", data, 200);
  loggersim::Simulator::Options options;
  options.lingerMs = 0;
  options.limitMs = 20000;
  loggersim::SimulatorThread sim(peer, options);
  ASSERT_TRUE(sim.Opened()) << sim.error();

  ScopedComPort com7("BRELVINOR_COM7", sim.SlavePath());
  {
    TestComms comms;
    ASSERT_EQ(comms.OpenPort(6, 9600, 0), 0);
    comms.StartTimer(100);
    CommsStepSpec stepSpec;
    stepSpec.transactionType = 12;
    const std::string command = "D";
    CommsTransaction t;
    t.data = reinterpret_cast<const std::uint8_t*>(command.data());
    t.length = 1;
    t.stepSpec = &stepSpec;
    t.stepTimeoutSeconds = 3;
    t.blockAckMode = 1;
    comms.StartTransaction(t);
    for (int i = 0; i < 200 && !comms.ended(); ++i) {
      platform::clock::Get().Sleep(comms.interval);
      comms.OnTick();
    }
    EXPECT_EQ(comms.errorCode(), 0);
    EXPECT_EQ(comms.doneCount, 1);
    Bytes back(data.size());
    EXPECT_EQ(comms.ReadDecodedBlocks(back.data(), back.size(), 1), 0);
    EXPECT_EQ(back, data);
    EXPECT_EQ(comms.ClosePort(), 0);
  }
  sim.Stop();
  EXPECT_TRUE(peer.Done()) << peer.Problem();
  EXPECT_EQ(peer.Problem(), "");
}

}  // namespace
