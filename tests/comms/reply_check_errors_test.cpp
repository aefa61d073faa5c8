#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comms/logger_comms.h"
#include "comms_test_support.h"

// A reply whose check fails leaves error 2 when nothing good follows, and a
// good reply after it clears the error: the reply-line step (types 6 and 8),
// the acknowledgement-line step (type 8) and the header reply (type 20).

namespace {

using namespace commstest;
namespace serial = platform::serial;
namespace files = platform::files;

// A transaction that ends with the end line, timing out after one second.
std::unique_ptr<Tx> MakeEndLineTx(int type, const std::string& text, const Bytes& data = {}) {
  auto x = MakeTx(type, text, 1);
  x->stepSpec.endLine = 1;
  SetData(*x, data);
  return x;
}

// Complete Intel HEX lines the engine wrote so far.
std::vector<std::string> HexLinesIn(const std::string& s) {
  std::vector<std::string> lines;
  std::size_t i = s.find(':');
  while (i != std::string::npos && i + 3 <= s.size()) {
    const std::size_t len = 2 * std::stoul(s.substr(i + 1, 2), nullptr, 16) + 11;
    if (i + len > s.size()) break;
    lines.push_back(s.substr(i, len));
    i = s.find(':', i + len);
  }
  return lines;
}

class ReplyChecks : public CommsFixture {
 protected:
  int Run(Tx& x) {
    comms->StartTransaction(x.t);
    return comms->Run();
  }
  Bytes Decoded() {
    Bytes b;
    files::ReadWholeFile(comms->decodedPath(), b);
    return b;
  }

  // A logger that takes the engine's Intel HEX lines, answers each with
  // ACK or with an acknowledgement line naming the next address, and after
  // the end line sends the replies given.
  void LineTaker(bool ackLines, std::vector<std::string> replies) {
    auto seen = std::make_shared<std::string>();
    auto base = std::make_shared<int>(-1);
    peer.onBytes = [=](const Bytes& w, serial::PeerOutput& out) {
      *seen += S(w);
      const auto lines = HexLinesIn(*seen);
      if (lines.empty()) return;
      seen->clear();
      for (const auto& l : lines) {
        if (ackLines) {
          if (*base < 0) *base = std::stoi(l.substr(3, 4), nullptr, 16);
          const int value = (*base + static_cast<int>(l.size() - 13) / 2) & 0xFFFF;
          *base = value;
          FnPeer::Send(
              out,
              B(HexLine(0, 0,
                        {0x41, static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)}) +
                "\r\n"));
        } else {
          FnPeer::Send(out, Bytes{0x06});
        }
        if (l == ":00000001FF") {
          for (const auto& r : replies) FnPeer::Send(out, B(r + "\r\n"), 20);
        }
      }
    };
  }
};

TEST_F(ReplyChecks, ReplyLine_BadChecksumOnlyGives2_GoodOneAfterItGives0) {
  const std::string bad = HexLine(0, 0, {'H', 1, 2}, 1);
  const std::string good = HexLine(0, 0, {'H', 7, 8});
  struct Case {
    const char* name;
    int type;
    std::vector<std::string> replies;
    int error;
    std::size_t records;
  };
  const Case cases[] = {
      {"type 6, bad reply only", 6, {bad}, 2, 0},
      {"type 6, bad then good", 6, {bad, good}, 0, 1},
      {"type 8, bad reply only", 8, {bad}, 2, 0},
      {"type 8, bad then good", 8, {bad, good}, 0, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    auto x = MakeEndLineTx(c.type, "", Bytes(8, 0x33));
    if (c.type == 8) x->t.blockAckMode = 2;
    LineTaker(c.type == 8, c.replies);
    EXPECT_EQ(Run(*x), c.error) << c.name;
    EXPECT_FALSE(comms->filesOpen()) << c.name;
    const Bytes decoded = Decoded();
    ASSERT_EQ(decoded.size(), c.records * CLoggerComms::kHexRecordSize) << c.name;
    if (c.records == 1) {
      EXPECT_EQ(decoded[CLoggerComms::HexRecord::kData], 'H') << c.name;
      EXPECT_EQ(decoded[CLoggerComms::HexRecord::kData + 1], 7) << c.name;
    }
  }
}

TEST_F(ReplyChecks, AcknowledgementLine_BadChecksum_Gives2AndTheLineIsNotTakenAsAcknowledged) {
  auto x = MakeEndLineTx(8, "", Bytes(8, 0x44));
  x->t.blockAckMode = 2;
  // The first line's acknowledgement arrives with a bad checksum, and nothing else.
  auto answered = std::make_shared<bool>(false);
  auto seen = std::make_shared<std::string>();
  peer.onBytes = [answered, seen](const Bytes& w, serial::PeerOutput& out) {
    *seen += S(w);
    if (*answered || HexLinesIn(*seen).empty()) return;
    *answered = true;
    FnPeer::Send(out, B(HexLine(0, 0, {0x41, 0x07, 0x00}, 1) + "\r\n"));
  };
  EXPECT_EQ(Run(*x), 2);
  EXPECT_FALSE(comms->filesOpen());
  // Only the first data line went out: the end line waits for an acknowledgement.
  const auto lines = HexLinesIn(S(peer.heard));
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines) EXPECT_NE(l, ":00000001FF");
}

// A logger that answers the command with the frames given, each next one
// after the engine's answer to the previous one.
struct HeaderLogger {
  std::vector<Bytes> frames;
  std::size_t next = 0;
  std::vector<ParsedBlock> answers;
  Bytes pending;
  bool started = false;

  void Attach(FnPeer& peer) {
    peer.onBytes = [this](const Bytes& w, serial::PeerOutput& out) {
      pending.insert(pending.end(), w.begin(), w.end());
      if (!started) {
        if (S(pending).find('H') == std::string::npos) return;
        started = true;
        pending.clear();
        Send(out);
        return;
      }
      if (pending.size() < 2 || pending[pending.size() - 2] != 0x04 || pending.back() != 0x0D) return;
      answers.push_back(ParseSynBlockIndependently(pending));
      pending.clear();
      Send(out);
    };
  }
  void Send(serial::PeerOutput& out) {
    if (next < frames.size()) FnPeer::Send(out, frames[next++], 20);
  }
};

TEST_F(ReplyChecks, Type20_BadHeader_IsNakedAndGives2_GoodHeaderAfterItIsAnsweredWithD) {
  const Bytes header = {1, 2, 3, 4, 0, 6};
  const Bytes payload = {9, 8, 7, 6, 5};
  const Bytes badHeader = LoggerBlock(0, 0, header, true);
  struct Case {
    const char* name;
    std::vector<Bytes> frames;
    int error;
    std::vector<std::uint8_t> answers;  // the answer byte of each of the engine's frames
  };
  const Case cases[] = {
      {"bad header only", {badHeader}, 2, {0x15}},
      {"bad header, then good",
       {badHeader, LoggerBlock(0, 0, header), LoggerBlock(0, 0, payload), LoggerBlock(1, 5, {})},
       0,
       {0x15, 'D', 0x06, 0x06}},
  };
  for (const Case& c : cases) {
    SetUp();
    auto x = MakeEndLineTx(20, "H");
    HeaderLogger logger;
    logger.frames = c.frames;
    logger.Attach(peer);
    EXPECT_EQ(Run(*x), c.error) << c.name;
    EXPECT_FALSE(comms->filesOpen()) << c.name;
    ASSERT_EQ(logger.answers.size(), c.answers.size()) << c.name;
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      EXPECT_TRUE(logger.answers[i].ok) << c.name << " " << logger.answers[i].problem;
      EXPECT_EQ(logger.answers[i].answer, c.answers[i]) << c.name << " answer " << i;
    }
    if (c.error == 0) {
      Bytes all(payload.size());
      EXPECT_EQ(comms->ReadDecodedBlocks(all.data(), all.size(), 1), 0) << c.name;
      EXPECT_EQ(all, payload) << c.name;
    }
  }
}

}  // namespace
