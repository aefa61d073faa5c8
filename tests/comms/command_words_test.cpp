/*
 * Tests how the logger protocol turns each command family and letter into bytes on the wire. Text
 * words go out character by character after a pause. Binary frames carry a lead, a SYN, a
 * DLE-stuffed header and body with two sum bytes, and a closing EOT CR. A fake port records each
 * write with its tick, and scripted peers answer hex lines so acknowledgements, address checks and
 * the codes returned by Run can be checked. Each test calls a send method and then Run, which
 * drives the exchange and gives its error code.
 */
#include "comms/command_words.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/parameter_image.h"
#include "comms/protocol_test_support.h"

namespace {

using commstest::B;
using commstest::Bytes;
using commstest::FnPeer;
using commstest::ProtocolFixture;
using commstest::S;

// A command frame from the table: lead, SYN, then stuffed header, body and
// pair sum, then EOT CR.
Bytes Frame(const Bytes& body) {
  // The header is 0x02, three zero bytes and the body length as one byte; body {0x02, 'H', 0x10}
  // gives length 3.
  Bytes plain = {0x02, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(body.size())};
  plain.insert(plain.end(), body.begin(), body.end());
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  // The two sum bytes cover the unstuffed header and body. They are appended before stuffing, so
  // they get escaped like any other byte.
  commstest::PairSumOf(plain, a, b);
  plain.push_back(a);
  plain.push_back(b);
  // The lead text and SYN go out unstuffed, as do the closing EOT and CR.
  Bytes out = B("....ZAVBSC");
  out.push_back(0x16);
  const Bytes stuffed = commstest::StuffA(plain);
  out.insert(out.end(), stuffed.begin(), stuffed.end());
  out.push_back(0x04);
  out.push_back(0x0D);
  return out;
}

TEST(CommandFrame, ByteArgument0x10_GoesAsDle0x30) {
  // The body byte 0x10 leaves as DLE followed by 0x10 plus 0x20, that is 0x10 0x30.
  const Bytes frame = BuildCommandFrame(Bytes{0x02, 'H', 0x10});
  EXPECT_EQ(frame, Frame({0x02, 'H', 0x10}));
  const Bytes expectedBody = {0x02, 'H', 0x10, 0x30};
  EXPECT_NE(std::search(frame.begin(), frame.end(), expectedBody.begin(), expectedBody.end()), frame.end());
}

TEST(CommandFrame, PairSumByte0x0D_GoesAsDle0x2D) {
  // Find a byte argument whose first sum byte is CR, from the sum rule alone.
  for (int v = 0; v < 256; ++v) {
    const Bytes body = {0x02, 'H', static_cast<std::uint8_t>(v)};
    // This is the same header Frame builds for a three-byte body, so a equals the frame's first
    // sum byte.
    Bytes plain = {0x02, 0, 0, 0, 3};
    plain.insert(plain.end(), body.begin(), body.end());
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    commstest::PairSumOf(plain, a, b);
    if (a != 0x0D) continue;
    const Bytes frame = BuildCommandFrame(body);
    ASSERT_GE(frame.size(), 6u);
    // ..., DLE 0x2D, second sum byte (stuffed), EOT, CR
    const Bytes tail(frame.end() - (b == 0x04 || b == 0x0D || b == 0x10 || b == 0x16 ? 6 : 5), frame.end());
    EXPECT_EQ(tail[0], 0x10);
    EXPECT_EQ(tail[1], 0x2D);
    // One matching byte is enough; running out of values fails the test.
    return;
  }
  FAIL() << "no byte gives a CR sum";
}

class CommandWordsTest : public ProtocolFixture {
 protected:
  // Mode 0 with a peer that never answers, so each exchange ends after sending.
  void SetUp() override { Open(0, &silent); }
  // Clears earlier writes, makes the call and runs it, returning only the bytes this call put on
  // the wire.
  Bytes Sent(const std::function<void(CLoggerProtocol&)>& call) {
    fake.ClearWritten();
    call(*comms);
    comms->Run();
    return fake.Written();
  }
  FnPeer silent;
};

// The mapping is not uniform. The digit after 'H' is dropped but kept after 'M' and 'p', and 'l'
// sends only its digit. A lone 't' sends just itself. Fifty-family 'U' borrows the ten-family
// word, and 'W' with data goes as .BSC10W in both the fifty and forty families.
TEST_F(CommandWordsTest, Words_ByFamilyAndLetter) {
  const std::uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    std::function<void(CLoggerProtocol&)> call;
    std::string word;
  } cases[] = {
      {[](CLoggerProtocol& p) { p.SendCommand10('H', '0', nullptr, 0, 1, nullptr); }, ".ZAV10H"},
      {[](CLoggerProtocol& p) { p.SendCommand10('M', '4', nullptr, 0, 1, nullptr); }, ".ZAV10M4"},
      {[](CLoggerProtocol& p) { p.SendCommand10('l', '3', nullptr, 0, 1, nullptr); }, ".ZAV103"},
      {[](CLoggerProtocol& p) { p.SendCommand10('p', '2', nullptr, 0, 1, nullptr); }, ".ZAV10p2"},
      {[](CLoggerProtocol& p) { p.SendCommand10('t', '0', nullptr, 0, 1, nullptr); }, "t"},
      {[](CLoggerProtocol& p) { p.SendCommand10('Q', '0', nullptr, 0, 5, nullptr); }, ".ZAV10Q"},
      {[](CLoggerProtocol& p) { p.SendCommand10('G', '0', nullptr, 0, 5, nullptr); }, ".GSM10G"},
      {[](CLoggerProtocol& p) { p.SendCommand10('X', '0', nullptr, 0, 5, nullptr); }, ""},
      {[](CLoggerProtocol& p) { p.SendCommand20('G', '0', nullptr, 0, nullptr); }, "GSM20G"},
      {[](CLoggerProtocol& p) { p.SendCommand20('H', '0', nullptr, 0, nullptr); }, "ZAV20H"},
      {[](CLoggerProtocol& p) { p.SendCommand20('P', '1', nullptr, 0, nullptr); }, "ZAV20P1"},
      {[](CLoggerProtocol& p) { p.SendCommand20('l', '1', nullptr, 0, nullptr); }, "ZAV20l"},
      {[](CLoggerProtocol& p) { p.SendCommand50('h', nullptr, 0, nullptr, 0); }, ".ZAV50h"},
      {[](CLoggerProtocol& p) { p.SendCommand50('L', nullptr, 0, nullptr, 0); }, ".ZAV50L"},
      {[](CLoggerProtocol& p) { p.SendCommand50('U', nullptr, 0, nullptr, 0); }, ".ZAV10U"},
      {[&](CLoggerProtocol& p) { p.SendCommand50('W', data, 8, nullptr, 0); }, ".BSC10W"},
      {[](CLoggerProtocol& p) { p.SendCommand40('c', nullptr, 0, nullptr, 0); }, ".ZAV40c"},
      {[&](CLoggerProtocol& p) { p.SendCommand40('W', data, 8, nullptr, 0); }, ".BSC10W"},
      {[](CLoggerProtocol& p) { p.SendCommandPlain10('H', '0', nullptr, 0, 0, nullptr); }, "ZAV10H"},
      {[](CLoggerProtocol& p) { p.SendCommandPlain10('U', '0', nullptr, 0, 1, nullptr); }, "ZAV12U"},
      {[](CLoggerProtocol& p) { p.SendCommandPlain10('Y', '5', nullptr, 0, 0, nullptr); }, "ZAV10Y5"},
      {[](CLoggerProtocol& p) { p.SendCommandPlain10('t', '0', nullptr, 0, 0, nullptr); }, "t"},
  };
  // The whole output must equal the word, so with no reply nothing follows it; an empty word, as
  // for 'X', means the letter sends nothing.
  for (const auto& c : cases) EXPECT_EQ(S(Sent(c.call)), c.word) << c.word;
}

TEST_F(CommandWordsTest, TenFamilyWord_GoesCharacterByCharacter250msApartAfter1500ms) {
  const std::int64_t start = Clock().TickMs();
  comms->SendCommand10('H', '0', nullptr, 0, 1, nullptr);
  comms->Run();
  const auto& writes = fake.Writes();
  // Seven single-byte writes spell .ZAV10H. The first comes no earlier than 1500 ms after the
  // call, and each next one at least 250 ms after the one before.
  ASSERT_EQ(writes.size(), 7u);
  EXPECT_GE(writes[0].tickMs - start, 1500);
  for (std::size_t i = 1; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].bytes.size(), 1u);
    EXPECT_GE(writes[i].tickMs - writes[i - 1].tickMs, 250);
  }
  EXPECT_EQ(comms->errorCode(), 3) << "nothing answered";
}

TEST_F(CommandWordsTest, TenFamilyH_ExpectsHexLinesAnsweredOneByOne) {
  FnPeer logger;
  std::string heard;
  int acks = 0;
  // The peer answers the finished word with 32 bytes at address 0, the first ACK with four bytes
  // at 32, and the second ACK with the hex end-of-file record.
  logger.onBytes = [&](const Bytes& w, platform::serial::PeerOutput& out) {
    heard.append(w.begin(), w.end());
    if (heard == ".ZAV10H") {
      out.SendText(commstest::HexLine(0, 0, Bytes(32, 0x11)) + "\r\n", 20);
    } else if (!w.empty() && w[0] == 0x06) {
      if (++acks == 1) out.SendText(commstest::HexLine(32, 0, Bytes(4, 0x22)) + "\r\n", 20);
      if (acks == 2) out.SendText(":00000001FF\r\n", 20);
    }
  };
  Open(0, &logger);
  comms->SendCommand10('H', '0', nullptr, 0, 1, nullptr);
  EXPECT_EQ(comms->Run(), 0);
  EXPECT_GE(acks, 2);
  std::uint8_t data[36] = {};
  // Decoded bytes run from 0 to 35: 32 of 0x11, then 4 of 0x22, so the first and last bytes show
  // which line each came from.
  EXPECT_EQ(comms->ReadDecodedRecords(data, 36, 1), 0);
  EXPECT_EQ(data[0], 0x11);
  EXPECT_EQ(data[35], 0x22);
}

// Multi-byte arguments go little-endian: 0x1234 for 'M' as 0x34 0x12, 0x04030201 for 'w' as 1 2 3
// 4, and 0x1FF in the B family as 0xFF 1. In the B and C families a last argument of 0 puts 0
// where the body's lead 0x02 goes.
TEST_F(CommandWordsTest, Frames_ByFamilyAndLetter) {
  // 'P' uses only data[0], so its body carries 0x55 and nothing after it.
  const std::uint8_t data[4] = {0x55, 1, 2, 3};
  struct Case {
    std::function<void(CLoggerProtocol&)> call;
    Bytes body;
  } cases[] = {
      {[](CLoggerProtocol& p) { p.SendBinaryCommand('A', nullptr, 0, 0, 0, 0, nullptr, 50); }, {2, 'A'}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommand('H', nullptr, 0, 1, 0, 0, nullptr, 50); }, {2, 'H', 1}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommand('Q', nullptr, 0, 7, 0, 0, nullptr, 50); }, {2, 'Q', 7}},
      {[](CLoggerProtocol& p) { p.SendCommandM(0x1234); }, {2, 'M', 'E', 0x00, 0x34, 0x12}},
      {[&](CLoggerProtocol& p) { p.SendBinaryCommand('P', data, 4, 0, 0, 0, nullptr, 50); }, {2, 'P', 0x55}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommand('U', nullptr, 0, 3, 0, 0, nullptr, 50); }, {2, 'U', 3, 0, 0}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommand('w', nullptr, 0, 1, 0x04030201, 0x100, nullptr, 50); },
       {2, 'w', 1, 0, 0, 1, 2, 3, 4, 0, 1, 0, 0}},
      {[](CLoggerProtocol& p) { p.SendBinaryData('e', nullptr, 0, 0, 0, nullptr); }, {2, 'e'}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommand71('C', nullptr, 0, 0, 0, nullptr, 50); }, {2, 'C'}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommand71('H', nullptr, 0, 0, 0, nullptr, 50); }, {2, 'H', 0}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommand71('U', nullptr, 0, 0, 0, nullptr, 50); }, {2, 'U', 0, 0, 0}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommandB('G', nullptr, 0, 0, 0, 0, nullptr, 1); }, {2, 'G'}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommandB('h', nullptr, 0, 0, 0, 0, nullptr, 0); }, {0, 'h', 0}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommandB('U', nullptr, 0, 4, 0x1FF, 0, nullptr, 1); },
       {2, 'U', 4, 0xFF, 1}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommandC('U', nullptr, 0, 4, 0, 0, nullptr, 0); }, {0, 'U', 4, 0, 1}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommandC('w', nullptr, 0, 4, 5, 6, nullptr, 1); },
       {2, 'w', 4, 0, 1, 5, 0, 0, 0, 6, 0, 0, 0}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommand81('h', nullptr, 0, 0, 0, 0, nullptr, 1); }, {2, 'h', 0}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommand81('Q', nullptr, 0, 9, 0, 0, nullptr, 1); }, {2, 'Q', 9}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommandD('G', nullptr, 0, 0, 0, 0, nullptr, 1); }, {2, 'G'}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommandD('U', nullptr, 0, 0, 0, 0, nullptr, 1); }, {2, 'U', 0, 0, 0}},
      {[](CLoggerProtocol& p) { p.SendBinaryCommandD('w', nullptr, 0, 0, 7, 8, nullptr, 1); },
       {2, 'w', 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const Bytes wire = Sent(c.call);
    EXPECT_EQ(wire, Frame(c.body)) << "letter " << char(c.body[1]);
  }
}

// Each family writes nothing for a letter outside its set: 'Z' for the main frames, 'U' for 81 and
// 'G' for 71, though 'U' exists in 71 and D.
TEST_F(CommandWordsTest, LettersAFamilyLacks_SendNothing) {
  EXPECT_TRUE(Sent([](CLoggerProtocol& p) { p.SendBinaryCommand('Z', nullptr, 0, 0, 0, 0, nullptr, 50); }).empty());
  EXPECT_TRUE(Sent([](CLoggerProtocol& p) { p.SendBinaryCommand81('U', nullptr, 0, 0, 0, 0, nullptr, 1); }).empty());
  EXPECT_TRUE(Sent([](CLoggerProtocol& p) { p.SendBinaryCommand71('G', nullptr, 0, 0, 0, nullptr, 50); }).empty());
}

// Type 58 has no Q command, so 255 comes back, nothing is written and the protocol counts as ended
// without any Run.
TEST_F(CommandWordsTest, SendCommandQ_Type58HasNone) {
  EXPECT_EQ(comms->SendCommandQ(58, 0), 255);
  EXPECT_TRUE(fake.Written().empty());
  EXPECT_TRUE(comms->ended());
}

// SendCommandH picks the family from the type: 1 ten, 50 twenty, 49 fifty, 53 forty, 57 plain ten,
// 56 a binary frame, and 14 its own start. Unknown 99 gives -1 and writes nothing. Only the start
// of each output is compared.
TEST_F(CommandWordsTest, CommandsByType) {
  struct Case {
    std::function<int(CLoggerProtocol&)> call;
    int result;
    std::string start;
  } cases[] = {
      {[](CLoggerProtocol& p) { return p.SendCommandH(1, nullptr, 0, 0, 0); }, 0, ".ZAV10H"},
      {[](CLoggerProtocol& p) { return p.SendCommandH(50, nullptr, 0, 0, 0); }, 0, "ZAV20H"},
      {[](CLoggerProtocol& p) { return p.SendCommandH(49, nullptr, 0, 0, 0); }, 0, ".ZAV50h"},
      {[](CLoggerProtocol& p) { return p.SendCommandH(53, nullptr, 0, 0, 0); }, 0, ".ZAV40h"},
      {[](CLoggerProtocol& p) { return p.SendCommandH(57, nullptr, 0, 0, 0); }, 0, "ZAV10H"},
      {[](CLoggerProtocol& p) { return p.SendCommandH(56, nullptr, 0, 0, 0); }, 0, "....ZAVBSC"},
      {[](CLoggerProtocol& p) { return p.SendCommandH(14, nullptr, 0, 0, 0); }, 0, "\n\n\n\n "},
      {[](CLoggerProtocol& p) { return p.SendCommandH(99, nullptr, 0, 0, 0); }, -1, ""},
      {[](CLoggerProtocol& p) { return p.SendCommandQ(1, 0); }, 0, ".ZAV10Q"},
      {[](CLoggerProtocol& p) { return p.SendCommandQ(3, 0); }, 0, "ZAV20Q"},
      {[](CLoggerProtocol& p) { return p.SendCommandQ(49, 0); }, 255, ""},
      {[](CLoggerProtocol& p) { return p.SendCommandI(56, nullptr); }, 0, "....ZAVBSC"},
      {[](CLoggerProtocol& p) { return p.SendCommandI(1, nullptr); }, -1, ""},
      {[](CLoggerProtocol& p) { return p.SendCommandHFrame(75, nullptr, 1); }, 0, "....ZAVBSC"},
      {[](CLoggerProtocol& p) { return p.SendCommandHFrame(1, nullptr, 0); }, -1, ""},
      {[](CLoggerProtocol& p) { return p.SendCommandT(84, nullptr); }, 0, "....ZAVBSC"},
      {[](CLoggerProtocol& p) { return p.SendCommandT(56, nullptr); }, -1, ""},
  };
  for (const auto& c : cases) {
    fake.ClearWritten();
    EXPECT_EQ(c.call(*comms), c.result) << c.start;
    comms->Run();
    EXPECT_EQ(S(fake.Written()).substr(0, c.start.size()), c.start);
  }
  // The whole output equals the frame with body 0, 'H', 0, so with flag 1 no acknowledgement byte
  // follows it.
  fake.ClearWritten();
  comms->SendCommandHFrame(75, nullptr, 1);
  comms->Run();
  EXPECT_EQ(fake.Written(), Frame({0, 'H', 0})) << "flag 1: no acknowledgement";
}

TEST_F(CommandWordsTest, MainFrameInMode1_FastGapsExceptW) {
  FnPeer silent1;
  // Reopens in mode 1, where main frames go out with short gaps.
  Open(1, &silent1);
  const std::int64_t start = Clock().TickMs();
  comms->SendBinaryCommand('H', nullptr, 0, 0, 0, 0, nullptr, 120);
  comms->Run();
  auto writes = fake.Writes();
  ASSERT_GT(writes.size(), 6u);
  // In mode 1 the first write comes within 200 ms, the next after 50 to 100 ms, and writes 5 to 6
  // only 25 to 50 ms apart.
  EXPECT_LT(writes[0].tickMs - start, 200) << "50 ms pre-delay";
  EXPECT_GE(writes[1].tickMs - writes[0].tickMs, 50);
  EXPECT_LT(writes[1].tickMs - writes[0].tickMs, 100);
  EXPECT_GE(writes[6].tickMs - writes[5].tickMs, 25);
  EXPECT_LT(writes[6].tickMs - writes[5].tickMs, 50);

  fake.ClearWritten();
  const std::uint8_t block[3] = {1, 2, 3};
  const std::int64_t again = Clock().TickMs();
  // 'W' keeps the slow start of at least 1500 ms, and its first gap is at least the last argument,
  // 120 ms here.
  comms->SendBinaryCommand('W', block, 3, 0, 0, 0, nullptr, 120);
  comms->Run();
  writes = fake.Writes();
  ASSERT_GT(writes.size(), 2u);
  EXPECT_GE(writes[0].tickMs - again, 1500);
  EXPECT_GE(writes[1].tickMs - writes[0].tickMs, 120);
}

// 'Q' is send-only in both the binary and ten families, so the silent peer causes no error, unlike
// 'H', which ended with 3.
TEST_F(CommandWordsTest, SendOnlyLetters_EndAfterSendingWithoutError) {
  comms->SendBinaryCommand('Q', nullptr, 0, 0, 0, 0, nullptr, 50);
  EXPECT_EQ(comms->Run(), 0);
  comms->SendCommand10('Q', '0', nullptr, 0, 1, nullptr);
  EXPECT_EQ(comms->Run(), 0);
}

}  // namespace

namespace {

// The first jump to an address with the expected low byte is taken as it
// stands; a second jump within nine lines is refused and asked for again.
TEST_F(CommandWordsTest, HexReplyJumpingWithTheSameLowByte_FirstJumpTakenSecondRefused) {
  // After 32 bytes at 0x0000 the host expects low byte 0x20, so 0x0120 is taken as the first jump
  // and 0x0140 follows on. 0x0260 has the expected low byte 0x60 but is a second jump, so it is
  // refused. The peer does not resend: its next line, 0x0160, is the one expected.
  const std::vector<std::pair<std::uint16_t, std::uint8_t>> script = {
      {0x0000, 0x10}, {0x0120, 0x11}, {0x0140, 0x12}, {0x0260, 0x13}, {0x0160, 0x14}};
  FnPeer logger;
  std::string heard;
  std::size_t next = 0;
  std::string answers;
  logger.onBytes = [&](const Bytes& w, platform::serial::PeerOutput& out) {
    heard.append(w.begin(), w.end());
    const bool word = heard == ".ZAV10H";
    const bool answer = !w.empty() && (w[0] == 0x06 || w[0] == 0x15);
    // Records each ACK as A and each NAK as N, in order.
    if (answer) answers += w[0] == 0x06 ? 'A' : 'N';
    if (!word && !answer) return;
    if (next < script.size()) {
      const auto& [address, fill] = script[next++];
      out.SendText(commstest::HexLine(address, 0, Bytes(32, fill)) + "\r\n", 20);
    } else if (next++ == script.size()) {
      out.SendText(":00000001FF\r\n", 20);
    }
  };
  Open(0, &logger);
  comms->SendCommand10('H', '0', nullptr, 0, 1, nullptr);
  EXPECT_EQ(comms->Run(), 0);
  EXPECT_EQ(answers.substr(0, 5), "AAANA");
  std::uint8_t data[128] = {};
  ASSERT_EQ(comms->ReadDecodedRecords(data, sizeof data, 1), 0);
  // Accepted lines are stored back to back, 32 bytes each, so the refused 0x13 line leaves no
  // trace and 0x14 lands at 96.
  EXPECT_EQ(data[0], 0x10);
  EXPECT_EQ(data[32], 0x11);
  EXPECT_EQ(data[64], 0x12);
  EXPECT_EQ(data[96], 0x14);
}

// The first address of a received series lets a line at the start of the
// memory range being read through although the line before it points
// elsewhere. 'U', 'Y' and 'w' take it from the image (less 2 for the types
// whose words count from 2 below it); the plain-ten words take the image's
// start less 2 for every letter, the fifty family its start; other letters
// start at 0.
TEST_F(CommandWordsTest, FirstAddressOfTheSeries_FromTheImagesStartAddress) {
  // Start addresses are little-endian in blockArea 64 and 65. The twenty family reads three bytes
  // at 154 to 156, and the line carries their low 16 bits, 0x2000.
  ParameterImage wordImage{};
  wordImage.blockArea[64] = 0x00;
  wordImage.blockArea[65] = 0x20;  // 0x2000
  ParameterImage lessTwoImage{};
  lessTwoImage.blockArea[64] = 0x02;
  lessTwoImage.blockArea[65] = 0x20;  // 0x2002
  ParameterImage twentyImage{};
  twentyImage.blockArea[154] = 0x00;
  twentyImage.blockArea[155] = 0x20;
  twentyImage.blockArea[156] = 0x05;  // 0x00052000: the line carries 0x2000
  // With the ten-family fifth argument 1, the image's 0x2002 less 2 gives 0x2000; with 5, the
  // image's 0x2000 is used as it stands. Without an image, 'U' starts at 0 and gives 4.
  struct Case {
    const char* word;
    std::function<void(CLoggerProtocol&)> call;
    int error;
  } cases[] = {
      {".ZAV10U", [&](CLoggerProtocol& p) { p.SendCommand10('U', '0', nullptr, 0, 5, &wordImage); }, 0},
      {".ZAV10U", [&](CLoggerProtocol& p) { p.SendCommand10('U', '0', nullptr, 0, 1, &lessTwoImage); }, 0},
      {".ZAV10Y0", [&](CLoggerProtocol& p) { p.SendCommand10('Y', '0', nullptr, 0, 5, &wordImage); }, 0},
      {".ZAV10H", [&](CLoggerProtocol& p) { p.SendCommand10('H', '0', nullptr, 0, 5, &wordImage); }, 4},
      {".ZAV10U", [&](CLoggerProtocol& p) { p.SendCommand10('U', '0', nullptr, 0, 5, nullptr); }, 4},
      {"ZAV20U", [&](CLoggerProtocol& p) { p.SendCommand20('U', '0', nullptr, 0, &twentyImage); }, 0},
      {"ZAV20Y0", [&](CLoggerProtocol& p) { p.SendCommand20('Y', '0', nullptr, 0, &twentyImage); }, 4},
      {"ZAV11U", [&](CLoggerProtocol& p) { p.SendCommandPlain10('U', '0', nullptr, 0, 0, &lessTwoImage); }, 0},
      {"ZAV10H", [&](CLoggerProtocol& p) { p.SendCommandPlain10('H', '0', nullptr, 0, 0, &lessTwoImage); }, 0},
      {".ZAV10U", [&](CLoggerProtocol& p) { p.SendCommand50('U', nullptr, 0, &wordImage, 0); }, 0},
  };
  for (const auto& c : cases) {
    FnPeer logger;
    std::string heard;
    int answers = 0;
    // Every case gets a first line at 0x0100, then a line at 0x2000 after the first answer and the
    // end record after the second. Run gives 0 when 0x2000 counts as the series' first address and
    // 4 when it does not.
    logger.onBytes = [&](const Bytes& w, platform::serial::PeerOutput& out) {
      heard.append(w.begin(), w.end());
      const bool answer = !w.empty() && (w[0] == 0x06 || w[0] == 0x15);
      if (heard == c.word) {
        out.SendText(commstest::HexLine(0x0100, 0, Bytes(32, 0x10)) + "\r\n", 20);
      } else if (answer && ++answers == 1) {
        out.SendText(commstest::HexLine(0x2000, 0, Bytes(32, 0x11)) + "\r\n", 20);
      } else if (answer && answers == 2) {
        out.SendText(":00000001FF\r\n", 20);
      }
    };
    Open(0, &logger);
    c.call(*comms);
    EXPECT_EQ(comms->Run(), c.error) << c.word;
    EXPECT_EQ(answers, 3) << c.word << ": both lines and the end line answered";
  }
}

// The lone 't' of the ten family is sent without acknowledgements, that of
// the plain-ten family with them: a cancel then asks the logger to stop.
TEST_F(CommandWordsTest, LoneT_AcknowledgementModesByFamily) {
  comms->SendCommand10('t', '0', nullptr, 0, 1, nullptr);
  EXPECT_EQ(comms->Run(), 0);
  EXPECT_EQ(comms->RequestCancel(), 0) << "ten family: modes 0";
  comms->SendCommandPlain10('t', '0', nullptr, 0, 0, nullptr);
  EXPECT_EQ(comms->Run(), 0);
  EXPECT_EQ(comms->RequestCancel(), 1) << "plain ten: modes 1";
}

}  // namespace
