#include "loggersim/simulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/serial/posix_serial_port.h"
#include "platform/serial/scripted_peer.h"

namespace {

using platform::serial::LineSettings;
using platform::serial::PosixSerialPort;
using platform::serial::ScriptedPeer;

std::string ReadText(PosixSerialPort& port, std::size_t want) {
  std::string got;
  for (int i = 0; i < 1000 && got.size() < want; ++i) {
    std::uint8_t buf[256];
    got.append(reinterpret_cast<const char*>(buf), port.Read(buf, sizeof buf));
  }
  return got;
}

// Done as soon as the peer is, with a bound for a peer that never is.
loggersim::Simulator::Options QuickEnd() {
  loggersim::Simulator::Options options;
  options.lingerMs = 0;
  options.limitMs = 20000;
  return options;
}

// The simulator also runs inside a test process, on a thread, with any peer.
TEST(SimulatorTest, InProcess_PlaysThePeerAndKeepsBothDirections) {
  ScriptedPeer peer;
  peer.ExpectLine(4800).Expect("?").Reply("big\r\n", 30).Expect("bye").Send("!");
  loggersim::SimulatorThread sim(peer, QuickEnd());
  ASSERT_TRUE(sim.Opened()) << sim.error();

  PosixSerialPort port;
  ASSERT_EQ(port.Open(sim.SlavePath()), platform::serial::kOpened);
  ASSERT_TRUE(port.ApplyLine(LineSettings{4800, 1, true, true}));
  ASSERT_EQ(port.Write(reinterpret_cast<const std::uint8_t*>("?"), 1), 1u);
  EXPECT_EQ(ReadText(port, 5), "big\r\n");
  ASSERT_EQ(port.Write(reinterpret_cast<const std::uint8_t*>("bye"), 3), 3u);
  EXPECT_EQ(ReadText(port, 1), "!");

  EXPECT_EQ(sim.Join(), loggersim::Simulator::Outcome::Done) << peer.Problem();
  const auto& heard = sim.simulator().Heard();
  const auto& said = sim.simulator().Said();
  EXPECT_EQ(std::string(heard.begin(), heard.end()), "?bye");
  EXPECT_EQ(std::string(said.begin(), said.end()), "big\r\n!");
}

TEST(SimulatorTest, Stop_EndsASimulatorThatWaitsForBytes) {
  ScriptedPeer peer;
  peer.Expect("never");
  loggersim::SimulatorThread sim(peer, {});
  ASSERT_TRUE(sim.Opened()) << sim.error();
  EXPECT_EQ(sim.Stop(), loggersim::Simulator::Outcome::Stopped);
}

// What the peer sends goes at the line's rate, ten bit times a byte: 480
// bytes at 4800 bit/s take a second, however fast the port reads.
TEST(SimulatorTest, Paced_NeverFasterThanTheLine) {
  ScriptedPeer peer;
  peer.ExpectLine(4800).Expect("go").Send(std::string(480, 'x'));
  loggersim::SimulatorThread sim(peer, QuickEnd());
  ASSERT_TRUE(sim.Opened()) << sim.error();
  PosixSerialPort port;
  ASSERT_EQ(port.Open(sim.SlavePath()), platform::serial::kOpened);
  ASSERT_TRUE(port.ApplyLine(LineSettings{4800, 0, true, true}));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(port.Write(reinterpret_cast<const std::uint8_t*>("go"), 2), 2u);
  EXPECT_EQ(ReadText(port, 480).size(), 480u);
  const auto took = std::chrono::steady_clock::now() - start;
  sim.Join();
  EXPECT_GE(took, std::chrono::milliseconds(950));
}

}  // namespace
