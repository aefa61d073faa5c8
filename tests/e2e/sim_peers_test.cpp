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
#include "peer_recorder.h"
#include "platform/clock.h"

namespace {

using loggersim::HayesModemPeer;
using loggersim::SimLoggerPeer;
using loggersim::TapPagerPeer;

using e2e::Recorder;
using e2e::Write;

// Each test runs on a ManualClock installed for the fixture's lifetime, so the peers' time moves
// only when a test calls Advance; out collects what a peer sends, and Take hands over what it
// holds and empties it.
class SimPeers : public ::testing::Test {
 protected:
  // Valid only while clock_ lives, since it reaches the clock that clock_ installed.
  platform::clock::ManualClock& Clock() { return *platform::clock::Manual(); }
  platform::clock::ScopedClock clock_{std::make_unique<platform::clock::ManualClock>()};
  Recorder out;
};

// After ATV0 results are numeric: OK comes back as "0\r" with no CR LF around it, and a command
// the modem refuses gives "4\r"; text before "AT" on a line is skipped, so "noise ATS7=30" still
// gives 0.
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

// The escape counts only when "+++" has quiet time both before and after it; the dial connects to
// the pager peer so the modem has an online state to leave.
TEST_F(SimPeers, Modem_EscapeNeedsGuardTimesAroundThePluses) {
  TapPagerPeer far;
  HayesModemPeer::Options o;
  o.echo = false;
  HayesModemPeer modem(&far, o);
  Write(modem, out, "ATDT1\r");
  ASSERT_TRUE(modem.online());
  Clock().Advance(2000);
  // The 'x' just before the pluses means no quiet time went before them, so 1500 ms later the
  // modem is still online.
  Write(modem, out, "x+++");  // no silence before
  Clock().Advance(1500);
  modem.OnPoll(out);
  EXPECT_TRUE(modem.online());
  // The three pluses come after the 1500 ms of quiet and 300 ms apart, but the poll straight after
  // the last one is before any silence following it.
  Write(modem, out, "+");
  Clock().Advance(300);
  Write(modem, out, "+");
  Clock().Advance(300);
  Write(modem, out, "+");
  modem.OnPoll(out);
  EXPECT_TRUE(modem.online()) << "the silence after is still missing";
  Clock().Advance(1000);
  // Anything sent before the trailing 1000 ms is dropped here, so only the escape's OK is compared
  // below.
  out.Take();
  modem.OnPoll(out);
  EXPECT_FALSE(modem.online());
  EXPECT_EQ(out.Take(), "\r\nOK\r\n");
  Write(modem, out, "ATH0\r");
  EXPECT_TRUE(modem.Done());
}

// The logger only answers at the rate it was set to: the same request at 9600 gets nothing, at
// 19200 it gets the escape reply carrying the default header of type 14.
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
  // 0xE1 is one more than the right check 0xE0, so no reply is sent and the logger records a
  // problem.
  Write(logger, out, std::string("\n\n\n\n ") + static_cast<char>(0xE1) + "\r");
  EXPECT_EQ(out.Take(), "");
  EXPECT_NE(logger.Problem(), "");
}

// A block whose checksum characters are wrong gets NAK (0x15) and a problem noted; the same block
// with its last checksum character corrected gets ACK (0x06), and only that one is kept as a
// message.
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

// The logger's own wire formats, against the formats' worked examples.
TEST(SimLoggerWire, FormatsAsTheirExamplesSay) {
  using namespace loggersim::wire;
  std::uint8_t crc[2];
  const std::string nine = "123456789";
  PrintableCrc(reinterpret_cast<const std::uint8_t*>(nine.data()), nine.size(), crc);
  EXPECT_EQ(std::string(crc, crc + 2), "K7");

  EXPECT_EQ(HexAckLine(0x1234), ":0300000041341276");
  HexRecord record;
  std::size_t used = 0;
  const std::string end = HexEndLine();
  EXPECT_EQ(ParseHexLine(reinterpret_cast<const std::uint8_t*>(end.data()), end.size(), record, used),
            Parse::Good);
  EXPECT_EQ(record.type, 1);
  const std::uint8_t data[3] = {1, 2, 3};
  // The same three bytes built with the last argument 1 must be refused by the parser, while the
  // end line built by HexEndLine parses as record type 1.
  const std::string bad = HexLine(0x10, data, 3, 1);
  EXPECT_EQ(ParseHexLine(reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size(), record, used),
            Parse::Bad);

  // The count takes one, two or three bytes by the block type; a count of
  // 0x16 is stuffed.
  const Bytes payload(0x16, 0x41);
  const Bytes shortBlock = SynBlock(kDataBlock, 0, payload.data(), payload.size());
  EXPECT_EQ(Bytes(shortBlock.begin(), shortBlock.begin() + 7), (Bytes{kSyn, 0, 0, 0, 0, kDle, 0x36}));
  const Bytes longBlock = SynBlock(kLongBlock, 0x010203, payload.data(), payload.size());
  EXPECT_EQ(Bytes(longBlock.begin(), longBlock.begin() + 8), (Bytes{kSyn, 64, 3, 2, 1, kDle, 0x36, 0}));
  const Bytes veryLong = SynBlock(kVeryLongBlock, 0, payload.data(), payload.size());
  EXPECT_EQ(Bytes(veryLong.begin(), veryLong.begin() + 9), (Bytes{kSyn, 128, 0, 0, 0, kDle, 0x36, 0, 0}));
  // The pair sum is checked on the unstuffed block without its leading kSyn.
  EXPECT_TRUE(PairSumOk(UnstuffA(Bytes(veryLong.begin() + 1, veryLong.end()))));

  const Bytes soh = SohFrame(data, 3, true);
  // Three data bytes make a 16-byte frame, and SohFrameLength reads 15 from bytes 1 and 2; bit
  // 0x20 of byte 2 follows the frame's last argument.
  ASSERT_EQ(soh.size(), 3u + 13u);
  EXPECT_EQ(SohFrameLength(soh[1], soh[2]), 15u);
  EXPECT_EQ(soh[2] & 0x20, 0x20);
  EXPECT_EQ(SohFrame(data, 3, false)[2] & 0x20, 0);
}

// Uploaded lines answered with 'A' lines: each value is the last one plus
// the line's count less one, from the first line's address.
TEST_F(SimPeers, Logger_AcknowledgementLinesCountOnFromTheFirstAddress) {
  // Two 32-byte lines: the first, at address 0, is answered 0 + 32 - 1 = 31, the second 31 + 32 -
  // 1 = 62; the logger keeps them as a single write of 64 bytes.
  SimLoggerPeer::Options o;
  o.typeCode = 1;
  o.ackLines = true;
  SimLoggerPeer logger(o);
  Write(logger, out, ".ZAV10W");
  EXPECT_EQ(out.Take(), "U");
  const std::vector<std::uint8_t> data(32, 0x11);
  Write(logger, out, loggersim::wire::HexLine(0, data.data(), 32));
  EXPECT_EQ(out.Take(), loggersim::wire::HexAckLine(31) + "\r\n");
  Write(logger, out, loggersim::wire::HexLine(32, data.data(), 32));
  EXPECT_EQ(out.Take(), loggersim::wire::HexAckLine(62) + "\r\n");
  ASSERT_EQ(logger.writes().size(), 1u);
  EXPECT_EQ(logger.writes()[0].bytes.size(), 64u);
  EXPECT_EQ(std::vector<std::uint8_t>(logger.header().begin(), logger.header().begin() + 64),
            std::vector<std::uint8_t>(64, 0x11));
}

// A ten-family 'w' uploads the range as one line and gets it back as lines.
TEST_F(SimPeers, Logger_RangeReadOfTheTenFamily) {
  SimLoggerPeer::Options o;
  o.typeCode = 1;
  // Memory holds bytes 0 to 63 from address 0x100, so each byte's value is its offset from the
  // base.
  o.baseAddress = 0x100;
  for (int i = 0; i < 64; ++i) o.memory.push_back(static_cast<std::uint8_t>(i));
  o.lineAcks = 0;
  SimLoggerPeer logger(o);
  Write(logger, out, ".ZAV10w");
  EXPECT_EQ(out.Take(), "u");
  // The range read starts at 0x0110, offset 0x10 from the base, so the 5 bytes sent back are 0x10
  // to 0x14, after an ACK and before the end line.
  const std::uint8_t range[4] = {0x10, 0x01, 5, 0};  // 0x110, 5 bytes
  Write(logger, out, loggersim::wire::HexLine(0, range, 4));
  const std::uint8_t want[5] = {0x10, 0x11, 0x12, 0x13, 0x14};
  EXPECT_EQ(out.Take(), "\x06" + loggersim::wire::HexLine(0x110, want, 5) + "\r\n" +
                            loggersim::wire::HexEndLine() + "\r\n");
}

}  // namespace
