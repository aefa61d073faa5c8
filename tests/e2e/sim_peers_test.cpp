// The simulated modem, logger and paging service on their own: what they
// answer, and what they refuse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "loggersim/hayes_modem_peer.h"
#include "loggersim/logger_wire.h"
#include "loggersim/sim_logger_peer.h"
#include "loggersim/tap_pager_peer.h"
#include "platform/clock.h"

namespace {

using loggersim::HayesModemPeer;
using loggersim::SimLoggerPeer;
using loggersim::TapPagerPeer;

class Recorder : public platform::serial::PeerOutput {
 public:
  void Send(std::span<const std::uint8_t> bytes, std::int64_t) override { said.append(bytes.begin(), bytes.end()); }
  std::string Take() {
    std::string s;
    s.swap(said);
    return s;
  }
  std::string said;
};

void Write(platform::serial::FakePeer& peer, Recorder& out, const std::string& text) {
  peer.OnBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), out);
}

class SimPeers : public ::testing::Test {
 protected:
  platform::clock::ManualClock& Clock() { return *platform::clock::Manual(); }
  platform::clock::ScopedClock clock_{std::make_unique<platform::clock::ManualClock>()};
  Recorder out;
};

TEST_F(SimPeers, Modem_VerbalAndNumericResults) {
  HayesModemPeer::Options o;
  o.echo = false;
  HayesModemPeer modem(nullptr, o);
  Write(modem, out, "ATZ\r");
  EXPECT_EQ(out.Take(), "\r\nOK\r\n");
  Write(modem, out, "ATV0\r");
  EXPECT_EQ(out.Take(), "0\r");
  Write(modem, out, "ATQ\r");
  EXPECT_EQ(out.Take(), "0\r");
  Write(modem, out, "ATK\r");
  EXPECT_EQ(out.Take(), "4\r");
  Write(modem, out, "noise ATS7=30\r");
  EXPECT_EQ(out.Take(), "0\r");
}

TEST_F(SimPeers, Modem_EscapeNeedsGuardTimesAroundThePluses) {
  TapPagerPeer far;
  HayesModemPeer::Options o;
  o.echo = false;
  HayesModemPeer modem(&far, o);
  Write(modem, out, "ATDT1\r");
  ASSERT_TRUE(modem.online());
  Clock().Advance(2000);
  Write(modem, out, "x+++");  // no silence before
  Clock().Advance(1500);
  modem.OnPoll(out);
  EXPECT_TRUE(modem.online());
  Write(modem, out, "+");
  Clock().Advance(300);
  Write(modem, out, "+");
  Clock().Advance(300);
  Write(modem, out, "+");
  modem.OnPoll(out);
  EXPECT_TRUE(modem.online()) << "the silence after is still missing";
  Clock().Advance(1000);
  out.Take();
  modem.OnPoll(out);
  EXPECT_FALSE(modem.online());
  EXPECT_EQ(out.Take(), "\r\nOK\r\n");
  Write(modem, out, "ATH0\r");
  EXPECT_TRUE(modem.Done());
}

TEST_F(SimPeers, Logger_HearsOnlyAtItsOwnRate) {
  SimLoggerPeer::Options o;
  o.typeCode = 14;
  o.baudRate = 19200;
  SimLoggerPeer logger(o);
  // ' ' request: LF x4, command, check (0 - 0x20), CR.
  const std::string request = std::string("\n\n\n\n ") + static_cast<char>(0xE0) + "\r";
  platform::serial::LineSettings line;
  line.baudRate = 9600;
  logger.OnLine(line, out);
  Write(logger, out, request);
  EXPECT_EQ(out.Take(), "");
  line.baudRate = 19200;
  logger.OnLine(line, out);
  Write(logger, out, request);
  const auto reply = loggersim::wire::EscReply(' ', SimLoggerPeer::DefaultHeader(14));
  EXPECT_EQ(out.Take(), std::string(reply.begin(), reply.end()));
  EXPECT_EQ(logger.Problem(), "");
}

TEST_F(SimPeers, Logger_BadCheckInARequestIsAProblem) {
  SimLoggerPeer::Options o;
  o.typeCode = 15;
  SimLoggerPeer logger(o);
  Write(logger, out, std::string("\n\n\n\n ") + static_cast<char>(0xE1) + "\r");
  EXPECT_EQ(out.Take(), "");
  EXPECT_NE(logger.Problem(), "");
}

TEST_F(SimPeers, Pager_WrongChecksumGetsNak) {
  TapPagerPeer pager;
  Write(pager, out, "\r");
  EXPECT_EQ(out.Take(), "ID=\r");
  Write(pager, out, "\x1bPG1\r");
  EXPECT_EQ(out.Take(), "110 1.8\r\x1b[p\r");
  Write(pager, out, "\x02" "1234\rHI\r\x03" "17;\r");
  EXPECT_EQ(out.Take(), "\x15\r");
  EXPECT_NE(pager.Problem(), "");
  Write(pager, out, "\x02" "1234\rHI\r\x03" "17:\r");
  EXPECT_EQ(out.Take(), "\x06\r");
  ASSERT_EQ(pager.messages().size(), 1u);
  EXPECT_EQ(pager.messages()[0].text, "HI");
}

}  // namespace
