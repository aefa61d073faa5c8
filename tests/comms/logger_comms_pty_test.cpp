#include <gtest/gtest.h>
#include <stdlib.h>

#include "comms/logger_comms.h"
#include "comms/protocol_test_support.h"
#include "comms_test_support.h"
#include "loggersim/engine_peer.h"
#include "loggersim/sim_logger_peer.h"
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

// A simulator that stops once its peer is done, or after the limit.
loggersim::Simulator::Options Limited(std::int64_t limitMs) {
  loggersim::Simulator::Options options;
  options.lingerMs = 0;
  options.limitMs = limitMs;
  return options;
}

// Ticks the engine on the real clock as the comms window would, until its
// transaction ends.
template <typename Engine>
void TickUntilEnded(Engine& comms, int maxTicks) {
  for (int i = 0; i < maxTicks && !comms.ended(); ++i) {
    platform::clock::Get().Sleep(comms.interval);
    comms.OnTick();
  }
}

// A block read over a real pseudo-terminal against the simulated logger, on
// the real clock, ticked as the comms window would tick it.
TEST(LoggerCommsPty, BlockRead_OverPseudoTerminal_AgainstSimulatedLogger) {
  CurrentTempFolder folder;
  Bytes data(700);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13);
  loggersim::BlockReadPeer peer("D", data, 200);
  loggersim::SimulatorThread sim(peer, Limited(20000));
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
    TickUntilEnded(comms, 200);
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

// The extended tail (1662 bytes at 0x43F000) and the extended record (2048
// bytes at 0x43F800) of the escape-framed types, read over a real
// pseudo-terminal from the simulated logger's memory and read back through
// the decoded file's 505-byte blocks.
TEST(LoggerCommsPty, ExtendedTailAndRecord_OverPseudoTerminal_AgainstSimulatedLogger) {
  struct Case {
    int type;
    std::uint32_t address;
    std::size_t size;
  } cases[] = {{14, 0x43F000, 1662}, {15, 0x43F800, 2048}};
  for (const Case& c : cases) {
    CurrentTempFolder folder;
    loggersim::SimLoggerPeer::Options o;
    o.typeCode = c.type;
    o.baseAddress = 0x43F000;
    o.memory.resize(4096);
    for (std::size_t i = 0; i < o.memory.size(); ++i) o.memory[i] = static_cast<std::uint8_t>((i * 29) ^ (i >> 5));
    loggersim::SimLoggerPeer peer(o);
    loggersim::SimulatorThread sim(peer, Limited(30000));
    ASSERT_TRUE(sim.Opened()) << sim.error();
    ScopedComPort com7("BRELVINOR_COM7", sim.SlavePath());
    {
      TestProtocol comms(1);
      ASSERT_EQ(comms.OpenPort(6, 19200, 0), 0);
      comms.StartTimer(100);
      if (c.size == 1662) {
        comms.ReadMemoryBlock1(c.type);
      } else {
        comms.ReadMemoryBlock2(c.type);
      }
      TickUntilEnded(comms, 300);
      EXPECT_EQ(comms.doneError, 0) << c.size;
      EXPECT_EQ(comms.doneCount, 1) << c.size;
      EXPECT_EQ(comms.CountDecodedBytes(), c.size);
      Bytes back(c.size);
      EXPECT_EQ(comms.ReadDecodedData(back.data(), back.size()), 0);
      const auto from = o.memory.begin() + static_cast<long>(c.address - o.baseAddress);
      EXPECT_EQ(back, Bytes(from, from + static_cast<long>(c.size))) << c.size;
      EXPECT_EQ(comms.ClosePort(), 0);
    }
    sim.Stop();
    EXPECT_EQ(peer.Problem(), "");
    EXPECT_EQ(peer.readsSeen(), static_cast<int>((c.size + 499) / 500));
  }
}

}  // namespace
