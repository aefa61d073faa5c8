/*
 * Checks the simulator against the serial port layer over a pseudo-terminal. Each test starts
 * loggersim as a child process and points the COM3 name at the child's slave path through
 * BRELVINOR_COM3. It then opens COM3 with CreatePort and compares what is written and read with a
 * script file. The mapping must be set after Start has returned the slave path and before
 * Open("COM3") is called.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "loggersim_process.h"
#include "platform/serial/serial_port.h"

namespace {

using platform::serial::CreatePort;
using platform::serial::LineSettings;
using platform::serial::SerialPort;

// BRELVINOR_SOURCE_DIR comes from the build; the trailing slash lets a script's file name be
// appended directly.
const std::string kData = std::string(BRELVINOR_SOURCE_DIR) + "/tests/e2e/data/";

// Sets BRELVINOR_COM3 for the object's lifetime, replacing any earlier value. The destructor
// unsets the variable rather than restoring that value.
class ScopedCom3 {
 public:
  explicit ScopedCom3(const std::string& device) { setenv("BRELVINOR_COM3", device.c_str(), 1); }
  ~ScopedCom3() { unsetenv("BRELVINOR_COM3"); }
};

// The ASSERT only ends this helper, not the calling test, but the failure is still recorded. The
// whole buffer must be taken in one Write.
void WriteBytes(SerialPort& port, const std::vector<std::uint8_t>& bytes) {
  ASSERT_EQ(port.Write(bytes.data(), bytes.size()), bytes.size());
}

void WriteText(SerialPort& port, const std::string& s) {
  WriteBytes(port, std::vector<std::uint8_t>(s.begin(), s.end()));
}

// Reads until want bytes came; every read returns within about 10 ms, so the
// bound is only there for a peer that never answers.
std::vector<std::uint8_t> ReadBytes(SerialPort& port, std::size_t want) {
  std::vector<std::uint8_t> got;
  // 1000 reads of about 10 ms each bound the wait to roughly 10 s. The result can be shorter than
  // want on timeout, or longer, since one read may bring up to 256 bytes.
  for (int i = 0; i < 1000 && got.size() < want; ++i) {
    std::uint8_t buf[256];
    const std::size_t n = port.Read(buf, sizeof buf);
    got.insert(got.end(), buf, buf + n);
  }
  return got;
}

std::string ReadText(SerialPort& port, std::size_t want) {
  const std::vector<std::uint8_t> b = ReadBytes(port, want);
  return std::string(b.begin(), b.end());
}

TEST(LoggersimExchangeTest, Com3MappedToTheSimulator_ReplaysTheExchange) {
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--script", kData + "modem_then_transceiver.exchange", "--limit", "20000"}));
  // Must follow Start, because the slave path is only known once the child has printed it.
  ScopedCom3 com3(sim.SlavePath());

  std::unique_ptr<SerialPort> port = CreatePort();
  ASSERT_EQ(port->Open("COM3"), platform::serial::kOpened);
  ASSERT_TRUE(port->ApplyLine(LineSettings{9600, 0, true, true}));
  WriteText(*port, "ATZ\r");
  // Six bytes: CR, LF, 'O', 'K', CR, LF.
  EXPECT_EQ(ReadText(*port, 6), "\r\nOK\r\n");
  WriteText(*port, "ATE0V1\r");
  EXPECT_EQ(ReadText(*port, 6), "\r\nOK\r\n");

  // The rate changes in the middle of the session, and the script expects the bytes that follow at
  // the new rate.
  ASSERT_TRUE(port->ApplyLine(LineSettings{256000, 0, true, true}));
  WriteBytes(*port, {0x02, 0x0A, 0x00, 0x00, 0x00, 0x52, 0x91, 0xD3, 0x00, 0x8B, 0x00, 0x6E, 0x03, 0x03});
  EXPECT_EQ(ReadBytes(*port, 11),
            (std::vector<std::uint8_t>{0x02, 0x07, 0x00, 0x00, 0x00, 0x85, 0x01, 0x00, 0x7C, 0x03, 0x03}));
  WriteText(*port, "t");

  // Streaming Errors() puts the child's standard error into the failure message.
  EXPECT_EQ(sim.Wait(), 0) << sim.Errors();
  // Output is the child's standard output after the slave-path line that Start consumed.
  EXPECT_EQ(sim.Output(), "done\n");
  EXPECT_EQ(port->Close(), 0);
}

TEST(LoggersimExchangeTest, WrongBytesOrRate_SimulatorFailsNamingTheScriptLine) {
  struct Case {
    std::uint32_t rate;
    std::string written;
    std::string problem;
  };
  const Case cases[] = {
      {9600, "ATX\r", "script line 3: byte 3 of the expected bytes should be 5A 'Z', got 58 'X'"},
      {19200, "ATZ\r", "script line 2: the line runs at 19200"},
  };
  char path[] = "/tmp/brelvinor-exchange-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::ofstream(path) << "# greeting\nline 9600\nexpect \"ATZ\\r\"\nsend \"OK\"\n";

  // Each case gets a fresh simulator and port, because the simulator exits after the first
  // mismatch.
  for (const Case& c : cases) {
    e2e::LoggersimProcess sim;
    ASSERT_TRUE(sim.Start({"--script", path, "--limit", "20000"}));
    ScopedCom3 com3(sim.SlavePath());
    std::unique_ptr<SerialPort> port = CreatePort();
    ASSERT_EQ(port->Open("COM3"), platform::serial::kOpened);
    ASSERT_TRUE(port->ApplyLine(LineSettings{c.rate, 0, true, true}));
    WriteText(*port, c.written);
    EXPECT_EQ(sim.Wait(), 65) << "the exchange did not go as the file says";
    EXPECT_NE(sim.Errors().find(c.problem), std::string::npos) << sim.Errors();
    // Nothing comes back, because the script's reply is never sent once the expectation fails.
    EXPECT_EQ(ReadText(*port, 1), "") << c.rate;
  }
  std::remove(path);
}

TEST(LoggersimExchangeTest, PortHeldBySomeoneElse_SecondOpenGivesMinus9) {
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--script", kData + "modem_then_transceiver.exchange", "--limit", "20000"}));
  ScopedCom3 com3(sim.SlavePath());
  std::unique_ptr<SerialPort> first = CreatePort();
  std::unique_ptr<SerialPort> second = CreatePort();
  ASSERT_EQ(first->Open("COM3"), platform::serial::kOpened);
  // The port stays held by first while second tries to open it.
  EXPECT_EQ(second->Open("COM3"), platform::serial::kAccessDenied);
}

}  // namespace
