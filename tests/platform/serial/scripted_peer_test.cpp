#include "platform/serial/scripted_peer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::serial {
namespace {

// Collects what the peer sends, with the delays asked.
class Recorder : public PeerOutput {
 public:
  struct Sent {
    std::string bytes;
    std::int64_t delayMs;
    bool operator==(const Sent&) const = default;
  };
  // The span only lives for the call, so the bytes are copied into the record.
  void Send(std::span<const std::uint8_t> bytes, std::int64_t delayMs) override {
    sent.push_back({std::string(bytes.begin(), bytes.end()), delayMs});
  }
  std::vector<Sent> sent;
};

void Feed(ScriptedPeer& peer, const std::string& s, PeerOutput& out) {
  peer.OnBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()),
               out);
}

TEST(ScriptedPeerTest, Parse_BytesInHexTextAndEscapes) {
  ScriptedPeer peer;
  std::string error;
  // Hex tokens accept either case and several bytes per token. Quoted text takes escapes and keeps
  // '#' as a byte, while a '#' outside quotes starts a comment.
  ASSERT_TRUE(peer.Parse("send 02 0d0A \"a#b\\r\\n\\t\\0\\\\\\\"\\x7f\" FF  # note\n", error)) << error;
  ASSERT_EQ(peer.Steps().size(), 1u);
  EXPECT_EQ(peer.Steps()[0].bytes,
            (std::vector<int>{0x02, 0x0D, 0x0A, 'a', '#', 'b', '\r', '\n', '\t', 0, '\\', '"', 0x7F, 0xFF}));
  EXPECT_EQ(peer.Steps()[0].sourceLine, 1);
}

TEST(ScriptedPeerTest, Parse_BadLines_AreRefusedWithTheLineNumber) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"expect 0G", "line 1: bad byte at \"0G\""},
      {"\n\nsend \"abc", "line 3: unterminated text"},
      {"send \"\\q\"", "line 1: unknown escape \\q"},
      {"send \"\\x4\"", "line 1: \\x needs two hex digits"},
      {"send ??", "line 1: ?? is only allowed in expect"},
      {"expect", "line 1: no bytes"},
      {"wait -5", "line 1: wait needs milliseconds (0 to 3600000)"},
      {"wait soon", "line 1: wait needs milliseconds (0 to 3600000)"},
      {"line", "line 1: line needs a rate and may have a framing code"},
      {"line 9600 2 1", "line 1: line needs a rate and may have a framing code"},
      {"# fine\nreply 00", "line 2: unknown step \"reply\""},
  };
  for (const Case& c : cases) {
    ScriptedPeer peer;
    // One step exists before each parse, so the later size check shows a failed parse kept it.
    peer.Send("kept");
    std::string error;
    EXPECT_FALSE(peer.Parse(c.script, error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
    // A script that failed to parse leaves the peer as it was.
    EXPECT_EQ(peer.Steps().size(), 1u);
  }
}

TEST(ScriptedPeerTest, Play_SendsWithDelaysCountedFromTheLastExpect) {
  ScriptedPeer peer;
  std::string error;
  ASSERT_TRUE(peer.Parse("send \"hello\"\n"
                         "expect \"A\" ?? \"C\"\n"
                         "wait 100\nsend \"one\"\nwait 50\nsend \"two\"\n"
                         "expect \"D\"\nsend \"three\"\n",
                         error))
      << error;
  Recorder out;
  // OnConnect plays the sends that come before the first expect, with delay 0.
  peer.OnConnect(out);
  EXPECT_EQ(out.sent, (std::vector<Recorder::Sent>{{"hello", 0}}));
  Feed(peer, "A", out);
  Feed(peer, "\xff", out);
  EXPECT_EQ(out.sent.size(), 1u);
  Feed(peer, "CD", out);
  // The waits add up: "one" at 100 ms and "two" at 100 + 50 = 150 ms. After expect "D" the delay
  // starts again from 0.
  EXPECT_EQ(out.sent, (std::vector<Recorder::Sent>{{"hello", 0}, {"one", 100}, {"two", 150}, {"three", 0}}));
  EXPECT_TRUE(peer.Done());
  Feed(peer, "E", out);
  EXPECT_FALSE(peer.Done());
  // 'E' is reported as 45 hex together with its character.
  EXPECT_EQ(peer.Problem(), "byte 45 'E' after the end of the script");
}

TEST(ScriptedPeerTest, LineStep_ChecksTheRateOfTheNextExpectedBytes) {
  struct Case {
    LineSettings line;
    bool ok;
  };
  const Case cases[] = {
      {{9600, 2, true, true}, true},
      {{9600, 0, true, true}, false},   // framing 8N, 8E asked
      {{19200, 2, true, true}, false},  // rate
      {{9600, -1, true, true}, true},   // framing unknown (a pty)
  };
  for (const Case& c : cases) {
    ScriptedPeer peer;
    // The line step is checked when the next expected bytes arrive, so OnLine must come before the
    // Feed. A framing of -1 is accepted as unknown.
    peer.ExpectLine(9600, 2).Expect("x").Send("y");
    Recorder out;
    peer.OnLine(c.line, out);
    Feed(peer, "x", out);
    EXPECT_EQ(peer.Done(), c.ok) << c.line.baudRate << " " << c.line.framing;
    EXPECT_EQ(peer.Problem().empty(), c.ok) << peer.Problem();
  }
}

}  // namespace
}  // namespace platform::serial
