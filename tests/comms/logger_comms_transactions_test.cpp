/*
 * Runs whole transactions of every type through the engine against peers on the fake port. Each
 * test checks the error code, what the engine wrote, and what reached the decoded and raw
 * temporary files. A test builds a Tx with MakeTx, sets a peer callback that answers the bytes the
 * engine writes, then starts the transaction and ticks the engine until it ends. The peers are
 * small state machines: Script answers triggers in order, HexLogger and HexTaker act as Intel HEX
 * sender and receiver, and BlockLogger sends SYN blocks. Later groups cover cancelling, random
 * line noise, chained transactions, time estimates and frames the engine builds and then reads
 * back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "comms/logger_comms.h"
#include "comms_test_support.h"

namespace {

using namespace commstest;
namespace serial = platform::serial;
namespace files = platform::files;

// Answers in order: each reply goes out once its trigger has been written.
struct Exchange {
  // The trigger to find in the written bytes. When empty, the step fires at once after the one
  // before it.
  Bytes expect;
  Bytes reply;
  std::int64_t delayMs = 0;
};

// Steps are matched in order, and one write can fire several steps. All bytes up to and including
// each trigger are dropped, so the next step must match later output.
void Script(FnPeer& peer, std::vector<Exchange> steps) {
  // The lambda is copied into the peer, so position and seen bytes are shared pointers that
  // persist across calls.
  auto next = std::make_shared<std::size_t>(0);
  auto seen = std::make_shared<Bytes>();
  peer.onBytes = [steps, next, seen](const Bytes& written, serial::PeerOutput& out) {
    seen->insert(seen->end(), written.begin(), written.end());
    while (*next < steps.size()) {
      const Exchange& s = steps[*next];
      auto at = std::search(seen->begin(), seen->end(), s.expect.begin(), s.expect.end());
      // A trigger not yet complete waits for more writes.
      if (at == seen->end() && !s.expect.empty()) return;
      seen->erase(seen->begin(), at + static_cast<long>(s.expect.size()));
      if (!s.reply.empty()) FnPeer::Send(out, s.reply, s.delayMs);
      ++*next;
    }
  };
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Values step by 3 from the start and wrap at 256, so Seq(4, 1) is 1, 4, 7, 10.
Bytes Seq(std::size_t n, std::uint8_t from = 0) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(from + i * 3);
  return b;
}

// Complete Intel HEX lines found in what the engine wrote (lines without CR
// are cut by their own length).
std::vector<std::string> WrittenHexLines(const Bytes& written) {
  // A line with n data bytes is 1 + 2 + 4 + 2 + 2n + 2 = 2n + 11 characters, for example 11 for
  // ":00000001FF". A line cut off by the buffer's end is left out.
  std::vector<std::string> lines;
  const std::string s = S(written);
  std::size_t i = s.find(':');
  while (i != std::string::npos && i + 3 <= s.size()) {
    const std::size_t n = std::stoul(s.substr(i + 1, 2), nullptr, 16);
    const std::size_t len = 2 * n + 11;
    if (i + len > s.size()) break;
    lines.push_back(s.substr(i, len));
    i = s.find(':', i + len);
  }
  return lines;
}

class Transactions : public CommsFixture {
 protected:
  // Starts the transaction, ticks until it ends and returns its error code.
  int Run(Tx& x) {
    comms->StartTransaction(x.t);
    return comms->Run();
  }
  // A clean end means one done notification, files closed, the engine ended and paused.
  void ExpectEndedCleanly() {
    EXPECT_EQ(comms->doneCount, 1);
    EXPECT_FALSE(comms->filesOpen());
    EXPECT_TRUE(comms->ended());
    EXPECT_TRUE(comms->paused);
  }
  Bytes Decoded() {
    Bytes b;
    files::ReadWholeFile(comms->decodedPath(), b);
    return b;
  }
  // Reads n bytes back from the decoded HEX records, optionally passing out the reader's result.
  Bytes HexData(std::size_t n, int endRequired = 1, int* result = nullptr) {
    Bytes out(n);
    const int r = comms->ReadDecodedRecords(out.data(), n, endRequired);
    if (result) *result = r;
    return out;
  }
};

// 16 bytes each, placed at addresses 0x0000 and 0x0010.
const Bytes kD1 = Seq(16, 1);
const Bytes kD2 = Seq(16, 100);

// A nonzero delta breaks the second line's checksum, and between is placed between the two data
// lines.
Bytes HexReply(int sumDeltaOnSecond = 0, const std::string& between = "\r\n") {
  return B(HexLine(0x0000, 0, kD1) + between + HexLine(0x0010, 0, kD2, sumDeltaOnSecond) + "\r\n" +
           ":00000001FF\r\n");
}

// --- type 0: command, then Intel HEX reply --------------------------------------------

TEST_F(Transactions, Type0_HexReply_DecodedIntoRecords) {
  auto x = MakeTx(0, "R1");
  Script(peer, {{B("R1"), HexReply(), 50}});
  EXPECT_EQ(Run(*x), 0);
  ExpectEndedCleanly();
  EXPECT_EQ(S(peer.heard), "R1");
  int r = -1;
  EXPECT_EQ(HexData(32, 1, &r), Cat({kD1, kD2}));
  EXPECT_EQ(r, 0);
  const Bytes decoded = Decoded();
  // Two data records plus the end record, 42 bytes each. The second record's address field holds
  // 0x10 and the third record's type is 1.
  ASSERT_EQ(decoded.size(), 3 * CLoggerComms::kHexRecordSize);
  EXPECT_EQ(decoded[0], 16);
  EXPECT_EQ(decoded[42 + 2], 0x10);
  EXPECT_EQ(decoded[84 + 4], 1);
}

TEST_F(Transactions, Type0_GarbageBetweenLines_IsPassedOver) {
  auto x = MakeTx(0, "R1");
  // Bytes between lines, including SYN and SOH, are passed over.
  Script(peer, {{B("R1"), HexReply(0, "\r\n\x16\x01zz#X\x80\r\n"), 0}});
  EXPECT_EQ(Run(*x), 0);
  EXPECT_EQ(HexData(32), Cat({kD1, kD2}));
}

// The second line's bad checksum gives 2 and is not written. The decoded file holds the first line
// and the end, so reading 32 bytes fails.
TEST_F(Transactions, Type0_BadChecksum_Gives2_AndDropsTheLine) {
  auto x = MakeTx(0, "R1");
  Script(peer, {{B("R1"), HexReply(1), 0}});
  EXPECT_EQ(Run(*x), 2);
  ExpectEndedCleanly();
  int r = 0;
  HexData(32, 1, &r);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(Decoded().size(), 2 * CLoggerComms::kHexRecordSize);
}

TEST_F(Transactions, Type0_OverLongLine_Gives2_NothingWrittenForIt) {
  auto x = MakeTx(0, "R1");
  // 40 data bytes exceed the 36 a record has room for (42 - 6).
  const Bytes big(40, 0x33);
  Script(peer, {{B("R1"), B(HexLine(0, 0, kD1) + "\r\n" + HexLine(0x10, 0, big) + "\r\n:00000001FF\r\n"), 0}});
  EXPECT_EQ(Run(*x), 2);
  EXPECT_EQ(Decoded().size(), 2 * CLoggerComms::kHexRecordSize);
}

TEST_F(Transactions, Type0_EndLineWithoutFF_IsComplete) {
  auto x = MakeTx(0, "R1");
  // An end line with no checksum still ends the reply.
  Script(peer, {{B("R1"), B(HexLine(0, 0, kD1) + "\r\n:00000001"), 0}});
  EXPECT_EQ(Run(*x), 0);
  EXPECT_EQ(HexData(16), kD1);
}

TEST_F(Transactions, Type0_NoReply_Gives3AfterTheStepTimeout) {
  auto x = MakeTx(0, "R1", 2);
  const std::int64_t start = Clock().TickMs();
  // The 2-second step timeout gives error 3 somewhere between 2000 and 6000 ms.
  EXPECT_EQ(Run(*x), 3);
  ExpectEndedCleanly();
  EXPECT_GE(Clock().TickMs() - start, 2000);
  EXPECT_LT(Clock().TickMs() - start, 6000);
}

TEST_F(Transactions, Type0_CutShortReply_Gives3_RawKeptDecodedEmpty) {
  auto x = MakeTx(0, "R1");
  const std::string line = HexLine(0, 0, kD1);
  // The raw file keeps the 20 characters that came, while the decoded file stays empty.
  Script(peer, {{B("R1"), B(line.substr(0, 20)), 0}});
  EXPECT_EQ(Run(*x), 3);
  EXPECT_TRUE(Decoded().empty());
  std::string raw;
  files::ReadWholeFile(comms->rawPath(), raw);
  EXPECT_EQ(raw, line.substr(0, 20));
}

TEST_F(Transactions, Type0_TempFileFailsToOpen_Gives18_NothingSent) {
  auto x = MakeTx(0, "R1");
  // Failing temporary file opens give 18 before anything is sent.
  files::testing::FailNextOpens(1000, files::OpenError::Denied);
  EXPECT_EQ(Run(*x), 18);
  files::testing::Reset();
  ExpectEndedCleanly();
  EXPECT_TRUE(peer.heard.empty());
}

// HEX acknowledgement mode 1: each line is answered with ACK or NAK; the
// logger sends the next line on ACK and repeats on NAK.
class HexLogger {
 public:
  // ACK moves to the next line, ACK or NAK sends the current line, and 't' stops sending.
  explicit HexLogger(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  void Attach(FnPeer& peer, const std::string& command) {
    peer.onBytes = [this, command](const Bytes& w, serial::PeerOutput& out) {
      seen_ += S(w);
      if (!started_) {
        if (seen_.find(command) == std::string::npos) return;
        started_ = true;
        seen_.clear();
        SendCurrent(out);
        return;
      }
      for (char c : seen_) {
        answers += c;
        if (c == 0x06) ++index_;
        if (c == 0x06 || c == 0x15 || c == 't') {
          if (c == 't') stopped = true;
          else SendCurrent(out);
        }
      }
      seen_.clear();
    };
  }
  void SendCurrent(serial::PeerOutput& out) {
    if (stopped || index_ >= lines_.size()) return;
    std::string l = lines_[index_];
    if (corruptOnce_ == index_) {
      // Flips the checksum's last digit between '0' and '1' once. The all-ones value means no line
      // is to be spoiled.
      l[l.size() - 1] = l[l.size() - 1] == '0' ? '1' : '0';
      corruptOnce_ = static_cast<std::size_t>(-1);
    }
    FnPeer::Send(out, B(l + "\r\n"), 20);
  }
  void CorruptFirstSendOf(std::size_t i) { corruptOnce_ = i; }
  std::string answers;
  bool stopped = false;

 private:
  std::vector<std::string> lines_;
  std::size_t index_ = 0;
  std::size_t corruptOnce_ = static_cast<std::size_t>(-1);
  bool started_ = false;
  std::string seen_;
};

TEST_F(Transactions, Type0_HexAckMode1_NakedLineIsResent) {
  auto x = MakeTx(0, "R1");
  x->t.hexAckMode = 1;
  HexLogger logger({HexLine(0, 0, kD1), HexLine(0x10, 0, kD2), ":00000001FF"});
  logger.CorruptFirstSendOf(1);
  logger.Attach(peer, "R1");
  EXPECT_EQ(Run(*x), 0);
  EXPECT_EQ(logger.answers, "\x06\x15\x06\x06");
  EXPECT_EQ(HexData(32), Cat({kD1, kD2}));
}

TEST_F(Transactions, Type0_HexAckMode1_CancelAnswersT_Then5) {
  auto x = MakeTx(0, "R1", 1);
  x->t.hexAckMode = 1;
  HexLogger logger({HexLine(0, 0, kD1), HexLine(0x10, 0, kD2), ":00000001FF"});
  logger.Attach(peer, "R1");
  // The engine is cancelled once, after the first answer. It then answers 't' instead of ACK and
  // ends with 5.
  comms->beforeTick = [&](int) {
    if (logger.answers.size() == 1 && !comms->cancelFlag()) comms->RequestCancel();
  };
  EXPECT_EQ(Run(*x), 5);
  ExpectEndedCleanly();
  EXPECT_EQ(logger.answers, std::string("\x06t"));
  EXPECT_TRUE(logger.stopped);
}

TEST_F(Transactions, Type0_HexAckMode2_AnswersWithAcknowledgementLines) {
  auto x = MakeTx(0, "R1");
  x->t.hexAckMode = 2;
  // The second line starts at 0x0F, where the engine's answer places it.
  std::vector<std::string> lines = {HexLine(0, 0, kD1), HexLine(0x0F, 0, kD2), ":00000001FF"};
  auto index = std::make_shared<std::size_t>(0);
  auto acks = std::make_shared<std::vector<std::string>>();
  auto heard = std::make_shared<std::string>();
  peer.onBytes = [&, index, acks, heard](const Bytes& w, serial::PeerOutput& out) {
    std::string& seen = *heard;
    seen += S(w);
    if (*index == 0 && seen.find("R1") != std::string::npos) {
      seen.clear();
      FnPeer::Send(out, B(lines[(*index)++] + "\r\n"));
      return;
    }
    for (const auto& l : WrittenHexLines(B(seen))) {
      acks->push_back(l);
      if (*index < lines.size()) FnPeer::Send(out, B(lines[(*index)++] + "\r\n"));
    }
    // Seen text is cleared only after a whole line, so partial lines build up across writes.
    if (!WrittenHexLines(B(seen)).empty()) seen.clear();
  };
  EXPECT_EQ(Run(*x), 0);
  // In mode 2 the next address is counted one short of the line's end.
  ASSERT_GE(acks->size(), 2u);
  // Each answer is a HEX line with 'A' (0x41) and an address low byte first. 0x0F is the first
  // line's start plus 16 - 1, and 0x1E is 0x0F + 15.
  EXPECT_EQ((*acks)[0], HexLine(0, 0, {0x41, 0x0F, 0x00}));
  EXPECT_EQ((*acks)[1], HexLine(0, 0, {0x41, 0x1E, 0x00}));
  EXPECT_EQ(HexData(32), Cat({kD1, kD2}));
}

// --- types 1, 2, 6, 7, 8: Intel HEX lines sent --------------------------------------------

TEST_F(Transactions, Type1_WaitsForCharacter_ThenSendsLinesOnePerTick) {
  // The engine sends P, waits for 'W', then sends lines at 0x0100 and 0x0120 and the end line.
  auto x = MakeTx(1, "P");
  x->t.blockAckMode = 0;
  x->stepSpec.waitCharacter = 'W';
  x->stepSpec.endLine = 1;
  x->stepSpec.startAddress = 0x0100;
  SetData(*x, Seq(40));
  Script(peer, {{B("P"), B("W"), 30}});
  EXPECT_EQ(Run(*x), 0);
  ExpectEndedCleanly();
  const auto lines = WrittenHexLines(peer.heard);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], HexLine(0x0100, 0, Seq(32)));
  EXPECT_EQ(lines[1], HexLine(0x0120, 0, Bytes(x->data.begin() + 32, x->data.end())));
  EXPECT_EQ(lines[2], ":00000001FF");
  const auto& writes = fake.Writes();
  // Lines go out one per tick, so the last three writes span at least 200 ms.
  EXPECT_GE(writes.back().tickMs - writes[writes.size() - 3].tickMs, 200);
}

TEST_F(Transactions, Type1_OtherCharacterWhileWaiting_Gives9) {
  auto x = MakeTx(1, "P", 1);
  x->stepSpec.waitCharacter = 'W';
  SetData(*x, Seq(4));
  Script(peer, {{B("P"), B("x"), 0}});
  // A character other than the awaited one gives 9, and no lines are sent.
  EXPECT_EQ(Run(*x), 9);
  ExpectEndedCleanly();
  EXPECT_TRUE(WrittenHexLines(peer.heard).empty());
}

TEST_F(Transactions, Type2_LinesThenHexReply) {
  auto x = MakeTx(2, "P");
  x->t.blockAckMode = 0;
  x->stepSpec.waitCharacter = 'W';
  x->stepSpec.endLine = 1;
  SetData(*x, Seq(8));
  // Type 2 sends its lines, and after the end line it reads a HEX reply as type 0 does.
  Script(peer, {{B("P"), B("W"), 0}, {B(":00000001FF"), HexReply(), 20}});
  EXPECT_EQ(Run(*x), 0);
  EXPECT_EQ(HexData(32), Cat({kD1, kD2}));
}

// A logger taking Intel HEX lines: answers each complete line with ACK (or
// NAK for the first nakFirst lines), then sends its reply line.
void HexTaker(FnPeer& peer, int nakFirst, const std::string& reply, bool ackLines) {
  auto seen = std::make_shared<std::string>();
  auto naks = std::make_shared<int>(nakFirst);
  auto base = std::make_shared<int>(-1);
  peer.onBytes = [=](const Bytes& w, serial::PeerOutput& out) {
    *seen += S(w);
    const auto lines = WrittenHexLines(B(*seen));
    if (lines.empty()) return;
    seen->clear();
    for (const auto& l : lines) {
      if (*naks > 0) {
        --*naks;
        FnPeer::Send(out, ackLines ? B(HexLine(0, 0, {0x41, 0xEE, 0xEE}) + "\r\n") : Bytes{0x15});
        continue;
      }
      if (ackLines) {
        // The base is taken from the first accepted line's address characters 3-6.
        if (*base < 0) *base = std::stoi(l.substr(3, 4), nullptr, 16);
        // (length - 13) / 2 is n - 1, so the answer is one short of the line's end. For example,
        // 0x0040 with 32 bytes answers 0x005F.
        const int value = (*base + static_cast<int>(l.size() - 13) / 2) & 0xFFFF;
        *base = value;
        FnPeer::Send(out, B(HexLine(0, 0, {0x41, static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)}) + "\r\n"));
      } else {
        FnPeer::Send(out, Bytes{0x06});
      }
      if (l == ":00000001FF" && !reply.empty()) FnPeer::Send(out, B(reply + "\r\n"), 20);
    }
  };
}

TEST_F(Transactions, Type6_LinesAckedByCharacter_ThenReplyLineRecorded) {
  auto x = MakeTx(6, "");
  x->stepSpec.endLine = 1;
  x->stepSpec.startAddress = 0x0200;
  SetData(*x, Seq(40));
  HexTaker(peer, 1, HexLine(0, 0, {'H', 1, 2}), false);
  EXPECT_EQ(Run(*x), 0);
  ExpectEndedCleanly();
  const auto lines = WrittenHexLines(peer.heard);
  // The lines are the first line, its resend, the second line and the end line.
  ASSERT_EQ(lines.size(), 4u);  // the first line twice after its NAK
  EXPECT_EQ(lines[0], lines[1]);
  const Bytes decoded = Decoded();
  ASSERT_EQ(decoded.size(), CLoggerComms::kHexRecordSize);
  // The reply line fills one record, and its data start at offset 6.
  EXPECT_EQ(decoded[6], 'H');
}

TEST_F(Transactions, Type6_NakStorm_StopsAfterFourResends_Gives3) {
  auto x = MakeTx(6, "", 1);
  x->stepSpec.endLine = 1;
  SetData(*x, Seq(8));
  HexTaker(peer, 1000, "", false);
  EXPECT_EQ(Run(*x), 3);
  ExpectEndedCleanly();
  // With NAK to every line, the engine sends the first line and four resends, then gives 3.
  EXPECT_EQ(WrittenHexLines(peer.heard).size(), 5u);
}

TEST_F(Transactions, Type7_LinesThenHexReply) {
  auto x = MakeTx(7, "");
  x->t.blockAckMode = 0;
  x->stepSpec.endLine = 1;
  SetData(*x, Seq(4));
  Script(peer, {{B(":00000001FF"), HexReply(), 0}});
  EXPECT_EQ(Run(*x), 0);
  EXPECT_EQ(HexData(32), Cat({kD1, kD2}));
}

TEST_F(Transactions, Type8_AcknowledgementLines_ThenReplyLine) {
  auto x = MakeTx(8, "");
  // blockAckMode 2 makes the engine expect acknowledgement lines in place of ACK characters.
  x->t.blockAckMode = 2;
  x->stepSpec.endLine = 1;
  x->stepSpec.startAddress = 0x0040;
  SetData(*x, Seq(40));
  HexTaker(peer, 1, HexLine(0, 0, {'J', 9}), true);
  EXPECT_EQ(Run(*x), 0);
  ExpectEndedCleanly();
  EXPECT_EQ(WrittenHexLines(peer.heard).size(), 4u);
  const Bytes decoded = Decoded();
  ASSERT_EQ(decoded.size(), CLoggerComms::kHexRecordSize);
  EXPECT_EQ(decoded[6], 'J');
}

// --- type 3: modem reply ---------------------------------------------------------------------------

TEST_F(Transactions, Type3_ModemReplies_GiveTheirCodes) {
  struct Case {
    std::string command;
    std::string reply;
    int error;
    int sends;
  };
  // OK or "0" gives 0, "7" or NO CARRIER after dialling gives 10, ERROR gives 11 and RING gives
  // 12, each of the last two with a resend. NO CARRIER after ATH0 is 0, and silence gives 16 after
  // two sends.
  const Case cases[] = {
      {"ATZ", "\r\nOK\r\n", 0, 1},        {"ATZ", "0\r", 0, 1},
      {"ATD123", "7\r", 10, 1},           {"ATD123", "\r\nNO CARRIER\r\n", 10, 1},
      {"ATZ", "\r\nERROR\r\n", 11, 2},    {"ATA", "\r\nRING\r\n", 12, 2},
      {"ATH0", "\r\nNO CARRIER\r\n", 0, 1}, {"ATZ", "", 16, 2},
      {"ATD1", "\r\nCONNECT 9600\r\n", 0, 1},
      {"ATD0", "ATD0\r\r\nNO CARRIER\r\n", 10, 1},
  };
  for (const Case& c : cases) {
    // Calling SetUp again rebuilds the engine and fake port, so each case starts fresh.
    SetUp();
    auto x = MakeTx(3, c.command + "\r", 1);
    Script(peer, {{B(c.command), B(c.reply), 10}});
    EXPECT_EQ(Run(*x), c.error) << c.command << " / " << c.reply;
    EXPECT_EQ(comms->doneCount, 1);
    std::size_t sends = 0;
    const std::string heard = S(peer.heard);
    // Counts the command in what was heard, so a resend shows as 2.
    for (std::size_t p = heard.find(c.command); p != std::string::npos; p = heard.find(c.command, p + 1)) ++sends;
    EXPECT_EQ(sends, static_cast<std::size_t>(c.sends)) << c.command << " / " << c.reply;
    peer.heard.clear();
  }
}

// --- types 4, 14, 16: blocks sent ---------------------------------------------------------------------

TEST_F(Transactions, Type4_BlockInPiecesOf20_ThenAck) {
  auto x = MakeTx(4, "B");
  x->stepSpec.waitCharacter = 'Y';
  SetData(*x, Seq(45));
  // Triggering on the last 5 data bytes sends ACK only after the whole block.
  Script(peer, {{B("B"), B("Y"), 0}, {Bytes(x->data.end() - 5, x->data.end()), Bytes{0x06}, 10}});
  EXPECT_EQ(Run(*x), 0);
  ExpectEndedCleanly();
  const auto& writes = fake.Writes();
  ASSERT_GE(writes.size(), 4u);
  // 45 bytes go out in writes of 20, 20 and 5.
  EXPECT_EQ(writes[writes.size() - 3].bytes.size(), 20u);
  EXPECT_EQ(writes[writes.size() - 1].bytes.size(), 5u);
  EXPECT_EQ(Bytes(peer.heard.begin() + 1, peer.heard.end()), x->data);
}

TEST_F(Transactions, Type4_NakStorm_Gives13) {
  auto x = MakeTx(4, "B", 1);
  x->stepSpec.waitCharacter = 'Y';
  SetData(*x, Seq(10));
  peer.onBytes = [](const Bytes& w, serial::PeerOutput& out) {
    if (w == B("B")) FnPeer::Send(out, B("Y"));
    else FnPeer::Send(out, Bytes(5, 0x15), 5);
  };
  // NAKs in place of ACK give 13.
  EXPECT_EQ(Run(*x), 13);
  ExpectEndedCleanly();
}

TEST_F(Transactions, Type4_WithoutBlockAcks_DoesNotWaitForAck) {
  // The final wait follows the mode held when the transaction starts.
  auto first = MakeTx(5, "x");
  first->t.blockAckMode = 0;
  Run(*first);
  // Resetting makes the check count only the block transaction, which gets no ACK from the script
  // yet ends with 0.
  comms->doneCount = 0;
  auto x = MakeTx(4, "B");
  x->stepSpec.waitCharacter = 'Y';
  SetData(*x, Seq(10));
  Script(peer, {{B("B"), B("Y"), 0}});
  EXPECT_EQ(Run(*x), 0);
  EXPECT_EQ(comms->doneCount, 1);
}

TEST_F(Transactions, Type14_WaitPauseThenBlock) {
  auto x = MakeTx(14, "C");
  x->stepSpec.waitCharacter = 'Y';
  SetData(*x, Seq(30));
  Script(peer, {{B("C"), B("Y"), 0}});
  EXPECT_EQ(Run(*x), 0);
  EXPECT_EQ(Bytes(peer.heard.begin() + 1, peer.heard.end()), x->data);
  const auto& writes = fake.Writes();
  ASSERT_GE(writes.size(), 3u);
  // At least 200 ms pass between the command and the block.
  EXPECT_GE(writes[1].tickMs - writes[0].tickMs, 200);
}

TEST_F(Transactions, Type16_BlockThenAck_NakGives13) {
  struct Case {
    std::uint8_t answer;
    int error;
  };
  // ACK gives 0 and NAK gives 13.
  for (const Case& c : {Case{0x06, 0}, Case{0x15, 13}}) {
    SetUp();
    auto x = MakeTx(16, "C", 1);
    x->stepSpec.waitCharacter = 'Y';
    SetData(*x, Seq(25));
    Script(peer, {{B("C"), B("Y"), 0}, {Bytes(x->data.end() - 5, x->data.end()), Bytes{c.answer}, 0}});
    EXPECT_EQ(Run(*x), c.error);
    EXPECT_EQ(comms->doneCount, 1);
  }
}

// --- types 5, 13, 15, 24: send only, wait for a character, wait ------------------------------------------

TEST_F(Transactions, Type5_SendOnly_CrModeAddsCr) {
  ASSERT_EQ(comms->SetLine(9600, 1, 0, 0), 0);
  auto x = MakeTx(5, "HELLO");
  EXPECT_EQ(Run(*x), 0);
  EXPECT_EQ(S(peer.heard), "HELLO\r");
  // The last two bytes go out as one write in CR mode.
  EXPECT_EQ(fake.Writes().back().bytes, B("O\r"));
}

// Gaps are 150 ms for the first two bytes and 300 ms after.
TEST_F(Transactions, Type5_ByteGap_ChangesAfterCount) {
  auto x = MakeTx(5, "ABCD");
  x->t.byteGapMs = 150;
  x->t.gapChangeAfter = 2;
  x->t.laterGapMs = 300;
  EXPECT_EQ(Run(*x), 0);
  const auto& w = fake.Writes();
  ASSERT_EQ(w.size(), 4u);
  EXPECT_GE(w[1].tickMs - w[0].tickMs, 150);
  EXPECT_GE(w[3].tickMs - w[2].tickMs, 300);
}

TEST_F(Transactions, Type5_PortAcceptsNoData_Gives15) {
  fake.RefuseWrites();
  auto x = MakeTx(5, "HELLO");
  // A port that takes no data gives 15.
  EXPECT_EQ(Run(*x), 15);
  ExpectEndedCleanly();
  EXPECT_TRUE(peer.heard.empty());
}

// In CR mode, 1000 characters plus CR (1001) fit. 1001 characters are refused with 3 and nothing
// is sent.
TEST_F(Transactions, Type5_TextTooLongForTheSendBuffer_IsRefused) {
  ASSERT_EQ(comms->SetLine(9600, 1, 0, 0), 0);
  auto fits = MakeTx(5, std::string(1000, 'a'));
  EXPECT_EQ(Run(*fits), 0);
  EXPECT_EQ(peer.heard.size(), 1001u);
  peer.heard.clear();
  auto x = MakeTx(5, std::string(1001, 'a'));
  EXPECT_EQ(Run(*x), 3);
  EXPECT_TRUE(peer.heard.empty());
}

TEST_F(Transactions, Type13_CommandThenCharacter) {
  auto x = MakeTx(13, "...TERM");
  x->stepSpec.waitCharacter = 't';
  // The engine waits for 't' and passes over the 'x' before it.
  Script(peer, {{B("TERM"), B("xt"), 0}});
  EXPECT_EQ(Run(*x), 0);
  EXPECT_EQ(comms->progress.back(), 4);
}

TEST_F(Transactions, Type15_WaitOnly) {
  auto x = MakeTx(15, "");
  EXPECT_EQ(Run(*x), 0);
  // A plain wait ends after one tick. A pre-delay runs the tick at 50 ms and sets it back to 100
  // ms after.
  EXPECT_EQ(comms->ticks, 1);
  SetUp();
  auto delayed = MakeTx(15, "");
  delayed->t.preDelayMs = 1;
  comms->StartTransaction(delayed->t);
  EXPECT_EQ(comms->interval, 50);
  EXPECT_EQ(comms->Run(), 0);
  EXPECT_EQ(comms->ticks, 1);
  EXPECT_EQ(comms->interval, 100);
}

TEST_F(Transactions, WaitTransaction_WaitsTheGivenTime) {
  const std::int64_t start = Clock().TickMs();
  // The wait ends between 1000 and 1200 ms after it starts.
  comms->WaitTransaction(1000);
  EXPECT_EQ(comms->Run(), 0);
  EXPECT_GE(Clock().TickMs() - start, 1000);
  EXPECT_LT(Clock().TickMs() - start, 1200);
}

TEST_F(Transactions, Type24_WaitForCharacter_WithoutCommand) {
  auto x = MakeTx(24, "");
  x->stepSpec.waitCharacter = 'y';
  // The character arrives 300 ms in, with no command sent.
  fake.InjectNoise("..y", 300);
  EXPECT_EQ(Run(*x), 0);
  EXPECT_TRUE(peer.heard.empty());
}

// --- types 9 and 10, 17, 21: texts ----------------------------------------------------------------

TEST_F(Transactions, Type9_ClearReplies) {
  struct Case {
    std::string reply;
    int error;
  };
  // "CLR CONF" gives 0, and "CLR n" gives 1000 + n for n up to 255. Above that, or for ERR, it
  // gives 14. "*", "COM", silence and an unreadable first byte give 0.
  const Case cases[] = {{"CLR CONF\r", 0}, {"CLR 7\r", 1007}, {"CLR 255\n", 1255}, {"CLR 300\r", 14},
                        {"ERR 3\r", 14},   {"*\r", 0},       {"COM\r", 0},        {"", 0},
                        {"\xC3LR\r", 0}};
  for (const Case& c : cases) {
    SetUp();
    auto x = MakeTx(9, "CLR", 1);
    Script(peer, {{B("CLR"), B(c.reply), 0}});
    EXPECT_EQ(Run(*x), c.error) << c.reply;
    EXPECT_EQ(comms->doneCount, 1);
  }
}

TEST_F(Transactions, Type10_TextStream_ToDecodedFileAndOwner) {
  auto x = MakeTx(10, "...SIGSTRENGTH", 1);
  Script(peer, {{B("SIGSTRENGTH"), B("SIG=23"), 100}});
  EXPECT_EQ(Run(*x), 0);
  ExpectEndedCleanly();
  // The text reaches both the owner's texts and the decoded file.
  EXPECT_EQ(comms->texts, "SIG=23");
  EXPECT_EQ(S(Decoded()), "SIG=23");
}

TEST_F(Transactions, Type21_TextStreamWithoutCommand) {
  auto x = MakeTx(21, "", 1);
  fake.InjectNoise("ABC", 200);
  EXPECT_EQ(Run(*x), 0);
  EXPECT_EQ(S(Decoded()), "ABC");
  EXPECT_TRUE(peer.heard.empty());
}

TEST_F(Transactions, Type17_SignalQuality) {
  auto x = MakeTx(17, "...AT+CSQ\r", 2);
  Script(peer, {{B("AT+CSQ"), B("\r\n+CSQ:"), 50}, {B("AT+CSQ"), B(" 17,0\r\n"), 0}});
  // The wrapper adds " 17,0" 300 ms after any write holding CR, so the answer comes in two parts
  // and is stored joined.
  peer.onBytes = [inner = peer.onBytes](const Bytes& w, serial::PeerOutput& out) {
    inner(w, out);
    if (S(w).find('\r') != std::string::npos) FnPeer::Send(out, B(" 17,0\r\n"), 300);
  };
  EXPECT_EQ(Run(*x), 0);
  EXPECT_EQ(S(Decoded()), "\r\n+CSQ: 17,0\r\n");
  SetUp();
  auto silent = MakeTx(17, "...AT+CSQ\r", 1);
  // With no answer, type 17 gives 3.
  EXPECT_EQ(Run(*silent), 3);
}

// --- type 11: SOH frames ---------------------------------------------------------------------------

// A frame whose data fail their CRC is dropped, and the read is not whole:
// error 2, as for every other failed check.
TEST_F(Transactions, Type11_SohFrameSent_FramesBackDecoded) {
  struct Case {
    const char* name;
    bool badFrame;
    int error;
  };
  for (const Case& c : {Case{"all good", false, 0}, Case{"one frame fails its CRC", true, 2}}) {
    SetUp();
    auto x = MakeTx(11, "READ");
    const Bytes a = Seq(20);
    const Bytes b = Seq(7, 50);
    // The frames are noise, frame a, an optional frame with a bad CRC, a lone SOH and frame b
    // marked last.
    Bytes frames = Cat({B("noise"), LoggerSohFrame(a, false)});
    if (c.badFrame) frames = Cat({frames, LoggerSohFrame(Seq(5), false, true)});
    frames = Cat({frames, B("\x01"), LoggerSohFrame(b, true)});
    Script(peer, {{B("\r"), frames, 10}});
    EXPECT_EQ(Run(*x), c.error) << c.name;
    ExpectEndedCleanly();
    ASSERT_GE(peer.heard.size(), 17u);
    // The command goes out as an SOH frame ending in CR.
    EXPECT_EQ(peer.heard[0], 0x01);
    EXPECT_EQ(peer.heard.back(), 0x0D);
    const Bytes decoded = Decoded();
    ASSERT_EQ(decoded.size(), 2 * CLoggerComms::kSohRecordSize) << c.name;
    EXPECT_EQ(decoded[1], 20);
    EXPECT_EQ(Bytes(decoded.begin() + 2, decoded.begin() + 22), a);
    // The data offsets 2 and 132 put records 130 bytes apart. The second record's first byte has
    // 0x20 set for the last frame.
    EXPECT_EQ(decoded[130] & 0x20, 0x20);
    EXPECT_EQ(Bytes(decoded.begin() + 132, decoded.begin() + 139), b);
  }
}

TEST_F(Transactions, Type11_NoLastFrame_Gives3) {
  auto x = MakeTx(11, "READ", 1);
  Script(peer, {{B("\r"), LoggerSohFrame(Seq(20), false), 10}});
  EXPECT_EQ(Run(*x), 3);
  ExpectEndedCleanly();
  // Without a last frame, nothing reaches the decoded file.
  EXPECT_TRUE(Decoded().empty());
}

// --- types 12 and 20: framed blocks ------------------------------------------------------------------

// A logger sending SYN blocks: each next one after the engine's answer.
struct BlockLogger {
  std::vector<Bytes> frames;
  std::size_t next = 0;
  std::vector<ParsedBlock> answers;
  Bytes pending;
  bool started = false;
  std::string command;
  // On NAK, next steps back so the same frame goes again.
  std::size_t resendOnNak = 1;  // 0: a NAK moves on anyway

  void Attach(FnPeer& peer) {
    peer.onBytes = [this](const Bytes& w, serial::PeerOutput& out) {
      pending.insert(pending.end(), w.begin(), w.end());
      if (!started) {
        if (S(pending).find(command) == std::string::npos) return;
        started = true;
        pending.clear();
        SendNext(out);
        return;
      }
      // An answer is whole only when it ends in EOT CR.
      if (pending.size() < 2 || pending[pending.size() - 2] != 0x04 || pending.back() != 0x0D) return;
      answers.push_back(ParseSynBlockIndependently(pending));
      pending.clear();
      const bool nak = answers.back().answer == 0x15;
      if (nak && resendOnNak && next > 0) --next;
      SendNext(out);
    };
  }
  void SendNext(serial::PeerOutput& out) {
    if (next < frames.size()) FnPeer::Send(out, frames[next++], 20);
  }
};

TEST_F(Transactions, Type12_Blocks_AckedAndRecorded) {
  auto x = MakeTx(12, "D");
  BlockLogger logger;
  logger.command = "D";
  const Bytes p1 = Seq(100);
  // p2 starts with EOT, CR, DLE and SYN to exercise stuffing, and p3 goes in a type 64 long block.
  const Bytes p2 = Cat({Bytes{0x04, 0x0D, 0x10, 0x16}, Seq(50)});
  const Bytes p3 = Seq(300, 7);
  logger.frames = {LoggerBlock(0, 0, p1), LoggerBlock(0, 100, p2), LoggerBlock(64, 154, p3),
                   LoggerBlock(1, 454, {})};
  logger.Attach(peer);
  EXPECT_EQ(Run(*x), 0);
  ExpectEndedCleanly();
  ASSERT_EQ(logger.answers.size(), 4u);
  for (const auto& a : logger.answers) {
    EXPECT_TRUE(a.ok) << a.problem;
    EXPECT_EQ(a.type, 3);
    EXPECT_EQ(a.answer, 0x06);
  }
  // Each answer is type 3 with the byte count expected next: 100 after p1, and 454 (154 + 300)
  // after p3.
  EXPECT_EQ(logger.answers[0].number, 100u);
  EXPECT_EQ(logger.answers[2].number, 454u);
  Bytes all(454);
  EXPECT_EQ(comms->ReadDecodedBlocks(all.data(), all.size(), 1), 0);
  EXPECT_EQ(all, Cat({p1, p2, p3}));
  // Three short records (two blocks and the end) and one long record.
  EXPECT_EQ(Decoded().size(), 3 * CLoggerComms::kShortBlockRecordSize + CLoggerComms::kLongBlockRecordSize);
}

TEST_F(Transactions, Type12_RepeatAckedAgain_NotWrittenTwice) {
  auto x = MakeTx(12, "D");
  BlockLogger logger;
  logger.command = "D";
  const Bytes p1 = Seq(10);
  const Bytes p2 = Seq(10, 9);
  const Bytes p3 = Seq(10, 77);
  logger.frames = {LoggerBlock(0, 0, p1), LoggerBlock(0, 10, p2), LoggerBlock(0, 20, p3), LoggerBlock(0, 20, p3),
                   LoggerBlock(1, 30, {})};
  logger.Attach(peer);
  EXPECT_EQ(Run(*x), 0);
  ASSERT_EQ(logger.answers.size(), 5u);
  // The repeated block is acknowledged again, but only four records are written.
  EXPECT_EQ(logger.answers[3].answer, 0x06);
  Bytes all(30);
  EXPECT_EQ(comms->ReadDecodedBlocks(all.data(), all.size(), 1), 0);
  EXPECT_EQ(all, Cat({p1, p2, p3}));
  EXPECT_EQ(Decoded().size(), 4 * CLoggerComms::kShortBlockRecordSize);
}

TEST_F(Transactions, Type12_BadSum_NakedAndResent) {
  auto x = MakeTx(12, "D");
  BlockLogger logger;
  logger.command = "D";
  const Bytes p1 = Seq(10);
  // The first copy has a bad sum and gets NAK. With resendOnNak 0 the logger goes on to the good
  // copy, and p1 is kept once.
  logger.frames = {LoggerBlock(0, 0, p1, true), LoggerBlock(0, 0, p1), LoggerBlock(1, 10, {})};
  logger.resendOnNak = 0;
  logger.Attach(peer);
  EXPECT_EQ(Run(*x), 0);
  ASSERT_EQ(logger.answers.size(), 3u);
  EXPECT_EQ(logger.answers[0].answer, 0x15);
  Bytes all(10);
  EXPECT_EQ(comms->ReadDecodedBlocks(all.data(), all.size(), 1), 0);
  EXPECT_EQ(all, p1);
}

TEST_F(Transactions, Type12_BadInput_EndsWithItsCode) {
  struct Case {
    const char* name;
    std::vector<Bytes> frames;
    int error;
  };
  const Bytes p = Seq(10);
  Bytes cut = LoggerBlock(0, 20, p);
  cut.resize(6);
  // NAKs only give 2, a number of 99 where 20 was due gives 4, 8193 bytes give 2, and a count past
  // the frame gives 2. A cut-off frame and unknown type 9 give 3.
  const Case cases[] = {
      {"NAK storm", {LoggerBlock(0, 0, p, true)}, 2},
      {"out of sequence", {LoggerBlock(0, 0, p), LoggerBlock(0, 10, p), LoggerBlock(0, 99, p)}, 4},
      {"over-long", {LoggerBlock(128, 0, Bytes(8193, 1))}, 2},
      {"count larger than the frame", {Cat({LoggerBlock(0, 0, p, false, 200), LoggerBlock(1, 0, {})})}, 2},
      {"cut short", {Cat({cut, B("garbage")})}, 3},
      {"unknown type", {LoggerBlock(9, 0, p)}, 3},
  };
  for (const Case& c : cases) {
    SetUp();
    auto x = MakeTx(12, "D", 1);
    BlockLogger logger;
    logger.command = "D";
    logger.frames = c.frames;
    logger.Attach(peer);
    EXPECT_EQ(Run(*x), c.error) << c.name;
    EXPECT_EQ(comms->doneCount, 1) << c.name;
    EXPECT_FALSE(comms->filesOpen()) << c.name;
    // Answers are bounded, so repeated NAKs stop.
    EXPECT_LE(logger.answers.size(), 4u + c.frames.size()) << c.name;
  }
}

TEST_F(Transactions, Type20_HeaderThenBlocks_HeaderAnsweredWithD) {
  auto x = MakeTx(20, "H");
  BlockLogger logger;
  logger.command = "H";
  const Bytes p1 = Seq(12);
  logger.frames = {LoggerBlock(0, 0, {1, 2, 3, 4, 30, 6}), LoggerBlock(0, 0, p1), LoggerBlock(1, 12, {})};
  logger.Attach(peer);
  EXPECT_EQ(Run(*x), 0);
  ASSERT_EQ(logger.answers.size(), 3u);
  // The header block is answered type 4 with 'D', and later blocks as in type 12.
  EXPECT_EQ(logger.answers[0].type, 4);
  EXPECT_EQ(logger.answers[0].answer, 'D');
  EXPECT_EQ(logger.answers[1].type, 3);
  Bytes all(12);
  EXPECT_EQ(comms->ReadDecodedBlocks(all.data(), all.size(), 1), 0);
  EXPECT_EQ(all, p1);
}

// --- types 18, 19: lines; 22: raw; 23: escape-framed -----------------------------------------------

TEST_F(Transactions, Type18_LinesOfferedToOwner_TimeoutGives3) {
  auto x = MakeTx(18, "", 1);
  // Returning 0 keeps the text, so it leads the next offer. Returning 1 clears it, as "THREE\r"
  // shows.
  comms->onLine = [](const std::string& l) { return l.find("TWO") != std::string::npos ? 1 : 0; };
  fake.InjectNoise("ONE\r", 200);
  fake.InjectNoise("TWO\r", 400);
  fake.InjectNoise("THREE\r", 600);
  EXPECT_EQ(Run(*x), 3);
  ExpectEndedCleanly();
  ASSERT_EQ(comms->lines.size(), 3u);
  EXPECT_EQ(comms->lines[0], "ONE\r");
  EXPECT_EQ(comms->lines[1], "ONE\rTWO\r");
  EXPECT_EQ(comms->lines[2], "THREE\r");
}

TEST_F(Transactions, Type19_SendsThenReceivesLines) {
  auto x = MakeTx(19, "S", 1);
  Script(peer, {{B("S"), B("LINE\r"), 0}});
  // After sending, type 19 offers lines and times out with 3.
  EXPECT_EQ(Run(*x), 3);
  EXPECT_EQ(comms->lines, std::vector<std::string>{"LINE\r"});
}

TEST_F(Transactions, Type22_RawReceive_TimeoutIsNoError) {
  auto x = MakeTx(22, "", 1);
  fake.InjectNoise(std::string("\x00\x01\x02zz", 5), 100);
  EXPECT_EQ(Run(*x), 0);
  // A raw receive keeps NUL bytes and ends without error on timeout.
  EXPECT_EQ(comms->rawBytes, Bytes({0, 1, 2, 'z', 'z'}));
}

TEST_F(Transactions, Type23_EscapeFramedReply) {
  struct Case {
    Bytes reply;
    int error;
    Bytes data;
  };
  const Bytes data = {0x0A, 0x41, 0x0D, 0x1B, 0x00};
  // Noise before the reply is passed over, and a reply tagged 'R' is skipped for the 'Q' one. A
  // corrupted reply gives 2 and writes nothing.
  const Case cases[] = {
      {Cat({B("xx"), LoggerEscReply('Q', data)}), 0, data},
      {Cat({LoggerEscReply('R', data), LoggerEscReply('Q', {7})}), 0, {7}},
      {LoggerEscReply('Q', data, true), 2, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    auto x = MakeTx(23, "\n\n\n\nQ\xEF\r", 1);
    x->stepSpec.extraByte = 'Q';
    Script(peer, {{B("\r"), c.reply, 10}});
    EXPECT_EQ(Run(*x), c.error);
    EXPECT_EQ(Decoded(), c.data);
  }
}

// --- cancel in every step --------------------------------------------------------------------------------

TEST_F(Transactions, Cancel_InEveryWaitingStep_Gives5_FilesClosed) {
  struct Case {
    int type;
    int hexAck;
    int blockAck;
  };
  // Types 7 and 8 need ack modes 0 and 2 so they wait for line answers.
  const Case cases[] = {{0, 0, 1},  {1, 0, 1},  {2, 0, 1},  {3, 0, 1},  {4, 0, 1},  {6, 0, 1},
                        {7, 0, 0},  {8, 0, 2},  {9, 0, 1},  {10, 0, 1}, {11, 0, 1}, {12, 0, 1},
                        {13, 0, 1}, {14, 0, 1}, {16, 0, 1}, {17, 0, 1}, {18, 0, 1}, {19, 0, 1},
                        {20, 0, 1}, {21, 0, 1}, {22, 0, 1}, {23, 0, 1}, {24, 0, 1}};
  for (const Case& c : cases) {
    SetUp();
    auto x = MakeTx(c.type, "Q", 5);
    x->t.hexAckMode = c.hexAck;
    x->t.blockAckMode = c.blockAck;
    x->stepSpec.waitCharacter = 'W';
    x->stepSpec.endLine = 1;
    SetData(*x, Seq(8));
    // Types 6-8 wait for answers to their lines; the rest for the logger.
    comms->beforeTick = [&](int tick) {
      if (tick == 3) comms->SetCancelFlag(1);
    };
    // Cancelling at tick 3 gives 5 within 10 ticks, with one notification and the files closed.
    EXPECT_EQ(Run(*x), 5) << "type " << c.type;
    EXPECT_EQ(comms->doneCount, 1) << "type " << c.type;
    EXPECT_FALSE(comms->filesOpen()) << "type " << c.type;
    EXPECT_LT(comms->ticks, 10) << "type " << c.type;
    if (c.type == 18 || c.type == 19) {
      // Line types end by sending four ESC bytes.
      EXPECT_EQ(std::count(peer.heard.begin(), peer.heard.end(), 27), 4) << "type " << c.type;
    }
    peer.heard.clear();
  }
}

TEST_F(Transactions, Cancel_DuringTheDelayStep_EndsAfterIt) {
  auto x = MakeTx(16, "C", 1);
  x->stepSpec.waitCharacter = 'Y';
  SetData(*x, Seq(25));
  Script(peer, {{B("C"), B("Y"), 0}});
  comms->beforeTick = [&](int tick) {
    if (tick == 1) comms->SetCancelFlag(1);
  };
  EXPECT_EQ(Run(*x), 5);
  // Cancelling in the pause after 'Y' ends with 5 before the block is sent.
  EXPECT_EQ(S(peer.heard), "C");
}

TEST_F(Transactions, ResetTransaction_GoesIdleWithoutNotification) {
  auto x = MakeTx(0, "R1");
  comms->StartTransaction(x->t);
  comms->ResetTransaction();
  EXPECT_TRUE(comms->ended());
  EXPECT_EQ(comms->errorCode(), 0);
  EXPECT_FALSE(comms->filesOpen());
  // After ResetTransaction, ticks return 0 and nothing is notified.
  EXPECT_EQ(comms->OnTick(), 0);
  EXPECT_EQ(comms->doneCount, 0);
}

TEST_F(Transactions, ConnectionLimit_Gives17) {
  // An engine built with 1 ends this transaction with 17.
  comms = std::make_unique<TestComms>(1);
  ASSERT_EQ(comms->OpenPort(0, 9600, 0), 0);
  comms->StartTimer(100);
  auto x = MakeTx(0, "R1", 5);
  EXPECT_EQ(Run(*x), 17);
}

}  // namespace

namespace {

using namespace commstest;

class TransactionsMore : public CommsFixture {};

// Same as MakeTx, but with 2 seconds as the default timeout.
std::unique_ptr<Tx> MakeTx2(int type, const std::string& text, int timeoutSeconds = 2) {
  return MakeTx(type, text, timeoutSeconds);
}

TEST_F(TransactionsMore, LineCallback_StartsTheNextTransaction_Safely) {
  auto lines = MakeTx2(18, "", 1);
  auto next = MakeTx2(5, "NEXT");
  // Starting another transaction inside the callback replaces the line step. Only "A\r" is
  // offered, then NEXT is sent, with one notification.
  comms->onLine = [&](const std::string&) {
    comms->StartTransaction(next->t);
    return 0;
  };
  fake.InjectNoise("A\rB\rC\r", 200);
  comms->StartTransaction(lines->t);
  EXPECT_EQ(comms->Run(), 0);
  EXPECT_EQ(comms->lines.size(), 1u);
  EXPECT_EQ(S(peer.heard), "NEXT");
  EXPECT_EQ(comms->doneCount, 1);
}

TEST_F(TransactionsMore, LineCallback_NextStep_EndsTheLinesStep) {
  auto lines = MakeTx2(18, "", 5);
  comms->onLine = [&](const std::string&) {
    // NextStep from the callback ends the line step long before its 5 seconds.
    comms->NextStep();
    return 1;
  };
  fake.InjectNoise("DONE\r", 200);
  comms->StartTransaction(lines->t);
  EXPECT_EQ(comms->Run(), 0);
  EXPECT_LT(comms->ticks, 10);
}

TEST_F(TransactionsMore, HexAckMode2_Silence_ReacknowledgesExpectedAddressUpTo4Times) {
  auto x = MakeTx2(0, "R1", 1);
  x->t.hexAckMode = 2;
  Script(peer, {{B("R1"), B(HexLine(0x0000, 0, kD1) + "\r\n"), 0}});
  comms->StartTransaction(x->t);
  EXPECT_EQ(comms->Run(), 3);
  const auto acks = WrittenHexLines(peer.heard);
  // With silence after one line, the engine repeats its answer for address 0x0F four times, then
  // gives 3.
  ASSERT_EQ(acks.size(), 5u);  // the line's own, then four repeats
  for (const auto& a : acks) EXPECT_EQ(a, HexLine(0, 0, {0x41, 0x0F, 0x00}));
}

TEST_F(TransactionsMore, HexAckMode1_CrMode_AnswersCarryCr) {
  ASSERT_EQ(comms->SetLine(9600, 1, 0, 0), 0);
  auto x = MakeTx2(0, "R1");
  x->t.hexAckMode = 1;
  HexLogger logger({HexLine(0, 0, kD1), ":00000001FF"});
  logger.Attach(peer, "R1");
  comms->StartTransaction(x->t);
  EXPECT_EQ(comms->Run(), 0);
  // In CR mode each ACK is followed by CR.
  EXPECT_EQ(logger.answers, "\x06\r\x06\r");
}

TEST_F(TransactionsMore, HeaderReply_LengthensTheStepTimeoutUntilTheFirstBlock) {
  auto x = MakeTx2(20, "H", 1);
  BlockLogger logger;
  logger.command = "H";
  logger.frames = {LoggerBlock(0, 0, {1, 2, 3, 4, 6, 6})};  // then silence
  logger.Attach(peer);
  const std::int64_t start = Clock().TickMs();
  comms->StartTransaction(x->t);
  EXPECT_EQ(comms->Run(), 3);
  const std::int64_t waited = Clock().TickMs() - start;
  // With a 1-second timeout, the header reply still makes the engine wait 7 to 9 seconds for the
  // first block.
  EXPECT_GE(waited, 7000);
  EXPECT_LT(waited, 9000);
}

TEST_F(TransactionsMore, HexReplyLiveMode_OutOfSequenceLine_Gives4_RepeatGives1ThenCleared) {
  struct Case {
    std::vector<std::string> lines;
    int error;
  };
  // A jump to 0x0033 gives 4, and a repeated line is accepted. 0x0110 has 0x10 as its low byte,
  // the same as 0x0010, so it passes.
  const Case cases[] = {
      {{HexLine(0, 0, kD1), HexLine(0x0033, 0, kD2), ":00000001FF"}, 4},
      {{HexLine(0, 0, kD1), HexLine(0, 0, kD1), HexLine(0x0010, 0, kD2), ":00000001FF"}, 0},
      {{HexLine(0, 0, kD1), HexLine(0, 0, kD1), ":00000001FF"}, 0},
      {{HexLine(0, 0, kD1), HexLine(0x0110, 0, kD2), ":00000001FF"}, 0},  // same low byte: one jump
  };
  for (const Case& c : cases) {
    SetUp();
    auto x = MakeTx2(0, "R1", 1);
    x->t.hexAckMode = 1;
    std::string all;
    for (const auto& l : c.lines) all += l + "\r\n";
    Script(peer, {{B("R1"), B(all), 0}});
    comms->StartTransaction(x->t);
    EXPECT_EQ(comms->Run(), c.error) << all;
  }
}

}  // namespace

namespace {

using namespace commstest;

class LineNoise : public CommsFixture {};

// Whatever a broken line delivers, every receiving step ends with one of its
// codes, reports once and leaves the temporary files closed.
TEST_F(LineNoise, RandomBytes_EveryReceivingStep_EndsCleanly) {
  const int types[] = {0, 9, 10, 11, 12, 17, 20, 23, 3, 13};
  const std::uint8_t heavy[] = {':', '0', 0x16, 0x10, 0x01, 0x0A, 0x0D, 0x1B, 0x06, 0x15, 0x04, 'F'};
  // A fixed seed gives the same noise on every run.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // A 32-bit linear step. The low 8 bits are dropped from each value.
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int type : types) {
    for (int round = 0; round < 6; ++round) {
      SetUp();
      Bytes noise(200 + next() % 3000);
      // About one byte in three comes from the frame-start bytes.
      for (auto& b : noise) b = (next() % 3 == 0) ? heavy[next() % sizeof heavy] : static_cast<std::uint8_t>(next());
      if (round % 2 == 1) {
        // Plausible starts: hex digits after ':' and small SYN headers.
        for (std::size_t i = 0; i + 22 < noise.size(); i += 40) {
          noise[i] = ':';
          noise[i + 1] = '0';
          noise[i + 2] = '2';
          noise[i + 20] = 0x16;
          noise[i + 21] = 0x00;
        }
      }
      auto x = MakeTx(type, "Q", 1);
      x->t.hexAckMode = round % 3;
      x->stepSpec.extraByte = 'Q';
      x->stepSpec.waitCharacter = 0xFE;
      Script(peer, {{B("Q"), noise, 5}});
      comms->StartTransaction(x->t);
      const int e = comms->Run(5000);
      EXPECT_TRUE(comms->ended()) << "type " << type << " round " << round << " step " << int(comms->currentStep()) << " error " << e << " ticks " << comms->ticks;
      EXPECT_EQ(comms->doneCount, 1) << "type " << type;
      EXPECT_FALSE(comms->filesOpen()) << "type " << type;
      // Allowed codes are 0, 1-18 and 1000-1255.
      EXPECT_TRUE(e == 0 || (e >= 1 && e <= 18) || (e >= 1000 && e <= 1255)) << e;
      const auto size = files::FileSize(comms->decodedPath());
      if (size > 0 && (type == 0 || type == 20 || type == 12)) {
        // For type 0 the file must hold whole 42-byte records.
        EXPECT_EQ(size % (type == 0 ? 42 : 1), 0) << "type " << type;
      }
    }
  }
}

}  // namespace

namespace {

using namespace commstest;

// The logger layer goes on with the next chunk from its end-of-transaction
// slot instead of reporting; the kept files collect every chunk.
class ChainingComms : public TestComms {
 public:
  // After a success with requests queued, the next request is started and 1 returned in place of
  // the report. Only the last transaction reports.
  int OnTransactionEnd() override {
    if (errorCode() == 0 && !requests.empty()) {
      StartTransaction(requests.front()->t);
      requests.erase(requests.begin());
      return 1;
    }
    return TestComms::OnTransactionEnd();
  }
  std::vector<std::unique_ptr<Tx>> requests;
};

class Chained : public CommsFixture {};

TEST_F(Chained, KeptFiles_CollectEveryChunk) {
  comms.reset();
  auto chaining = std::make_unique<ChainingComms>();
  ASSERT_EQ(chaining->OpenPort(0, 9600, 0), 0);
  chaining->StartTimer(100);
  auto first = MakeTx(23, "\n\n\n\nA\xBF\r", 1);
  first->stepSpec.extraByte = 'A';
  auto second = MakeTx(23, "\n\n\n\nB\xBE\r", 1);
  second->stepSpec.extraByte = 'B';
  // keepFiles makes the second chunk add to the files the first one wrote.
  second->t.keepFiles = 1;
  second->t.chainedRequest = 1;
  chaining->requests.push_back(std::move(second));
  Script(peer, {{B("A\xBF\r"), LoggerEscReply('A', {1, 2, 3}), 10}, {B("B\xBE\r"), LoggerEscReply('B', {4, 5}), 10}});
  chaining->StartTransaction(first->t);
  EXPECT_EQ(chaining->Run(), 0);
  EXPECT_EQ(chaining->doneCount, 1);
  Bytes decoded;
  files::ReadWholeFile(chaining->decodedPath(), decoded);
  EXPECT_EQ(decoded, Bytes({1, 2, 3, 4, 5}));

  // A continuation started after the files were closed appends to them.
  auto third = MakeTx(23, "\n\n\n\nC\xBD\r", 1);
  third->stepSpec.extraByte = 'C';
  third->t.keepFiles = 1;
  Script(peer, {{B("C\xBD\r"), LoggerEscReply('C', {6}), 10}});
  chaining->StartTransaction(third->t);
  EXPECT_EQ(chaining->Run(), 0);
  files::ReadWholeFile(chaining->decodedPath(), decoded);
  EXPECT_EQ(decoded, Bytes({1, 2, 3, 4, 5, 6}));
}

}  // namespace

namespace {

using namespace commstest;

class Estimate : public CommsFixture {};

TEST_F(Estimate, SteadyBlocks_ReportTheTimeLeft) {
  auto x = MakeTx(12, "D", 2);
  x->t.progressSegments = 60;
  // Forty blocks, one every 250 ms: after the first few seconds the estimate
  // is the blocks still to come times the pace so far.
  auto sent = std::make_shared<int>(0);
  // After "D", the peer answers only two-byte writes that start with EOT, one block 250 ms later
  // each.
  peer.onBytes = [sent](const Bytes& w, serial::PeerOutput& out) {
    if (*sent == 0 && S(w) != "D") return;
    if (*sent > 0 && (w.size() != 2 || w[0] != 0x04)) return;
    const int n = (*sent)++;
    if (n < 40) FnPeer::Send(out, LoggerBlock(0, static_cast<std::uint32_t>(n * 4), {1, 2, 3, 4}), 250);
    else if (n == 40) FnPeer::Send(out, LoggerBlock(1, 160, {}), 250);
  };
  comms->StartTransaction(x->t);
  EXPECT_EQ(comms->Run(), 0);
  ASSERT_FALSE(comms->remaining.empty());
  // 16 blocks after about 4 s: (60 - 16) x 4 / 15, about 11 s.
  EXPECT_GE(comms->remaining.front(), 8);
  EXPECT_LE(comms->remaining.front(), 14);
  // The estimate falls as blocks arrive.
  EXPECT_LT(comms->remaining.back(), comms->remaining.front());
}

}  // namespace

namespace {

using namespace commstest;

// What the engine builds, the engine reads back.
class RoundTrip : public CommsFixture {
 protected:
  int Run2(const std::unique_ptr<Tx>& x) {
    comms->StartTransaction(x->t);
    return comms->Run();
  }
};

TEST_F(RoundTrip, FramedBlock_BuiltByTheEngine_IsAcceptedByItsBlockReader) {
  Bytes payload(400);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i ^ 0x16);
  const Bytes block = EngineFramedBlock(payload);
  auto x = MakeTx(12, "D");
  // The end block is numbered 401: the 400 payload bytes plus the '_' that framing adds.
  Script(peer, {{B("D"), Cat({block, LoggerBlock(1, 401, {})}), 10}});
  EXPECT_EQ(Run2(x), 0);
  Bytes back(401);
  EXPECT_EQ(comms->ReadDecodedBlocks(back.data(), back.size(), 1), 0);
  EXPECT_EQ(Bytes(back.begin(), back.begin() + 400), payload);
  EXPECT_EQ(back[400], '_');
}

TEST_F(RoundTrip, HexLines_BuiltByTheEngine_DecodeBackToTheData) {
  Bytes data(77);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(200 - i);
  // The engine's own lines at 0x0400, with the end line, come back as a type 0 reply.
  comms->BuildIntelHexLines(data.data(), data.size(), 1, 0x0400, 0);
  std::string reply;
  for (const auto& l : comms->hexLines()) reply += l + "\r\n";
  auto x = MakeTx(0, "R");
  Script(peer, {{B("R"), B(reply), 10}});
  EXPECT_EQ(Run2(x), 0);
  Bytes back(77);
  EXPECT_EQ(comms->ReadDecodedRecords(back.data(), back.size(), 1), 0);
  EXPECT_EQ(back, data);
}

TEST_F(RoundTrip, SohFrame_BuiltByTheEngine_DecodesBack) {
  const std::string text = "0123456789ABCDEF";
  ASSERT_EQ(Access::BuildSoh(*comms, text), text.size() + 13);
  const Bytes frame = Access::SendText(*comms, text.size() + 13);
  auto x = MakeTx(11, "GET");
  Script(peer, {{B("\r"), frame, 10}});
  EXPECT_EQ(Run2(x), 0);
  Bytes decoded;
  files::ReadWholeFile(comms->decodedPath(), decoded);
  ASSERT_EQ(decoded.size(), CLoggerComms::kSohRecordSize);
  // One record, with the length at byte 1 and the text from byte 2.
  EXPECT_EQ(decoded[1], text.size());
  EXPECT_EQ(std::string(decoded.begin() + 2, decoded.begin() + 2 + static_cast<long>(text.size())), text);
}

}  // namespace
