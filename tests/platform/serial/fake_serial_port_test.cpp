/*
 * Tests the in-memory serial port double against a manual clock that an empty Read moves forward
 * by up to the read time-out, so tests measure virtual milliseconds exactly. A peer (a
 * ScriptedPeer built by calls or parsed from a script, or a custom FakePeer) hears written bytes
 * through OnBytes, is polled through OnPoll, and queues output that becomes readable at its due
 * time. Fault hooks refuse writes, corrupt, drop or stall input, refuse rates, and fail opens and
 * closes. The port records open names, lines, DTR changes and written text for later checks.
 * ScopedFakePortFactory makes CreatePort hand out handles that compete for one fake.
 */
#include "platform/serial/fake_serial_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serial/scripted_peer.h"

namespace platform::serial {
namespace {

using clock::ManualClock;
using clock::ScopedClock;

class FakeSerialPortTest : public ::testing::Test {
 protected:
  // scoped_ is declared before clock_, so the ManualClock is installed before clock::Manual() is
  // asked for it. Declaring them the other way round would bind clock_ before that clock exists.
  FakeSerialPortTest()
      : scoped_(std::make_unique<ManualClock>()), clock_(*clock::Manual()) {}

  std::size_t WriteText(SerialPort& port, const std::string& s) {
    return port.Write(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  }
  // Reads once. The fake may move the clock forward while it waits for the first byte.
  std::string ReadText(SerialPort& port, std::size_t max = 16384) {
    std::vector<std::uint8_t> buf(max);
    const std::size_t n = port.Read(buf.data(), buf.size());
    return std::string(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
  }
  // Reads until want bytes came or limitMs of clock time passed.
  std::string ReadFor(SerialPort& port, std::int64_t limitMs) {
    std::string all;
    // The end time is fixed before the loop. The loop only ends because each Read advances the
    // manual clock.
    const std::int64_t end = clock_.TickMs() + limitMs;
    while (clock_.TickMs() < end) all += ReadText(port);
    return all;
  }

  ScopedClock scoped_;
  ManualClock& clock_;
};

TEST_F(FakeSerialPortTest, ScriptedExchange_RepliesBecomeReadableAtTheirTime) {
  ScriptedPeer peer;
  // Each reply's delay counts from the moment its expected bytes were written: OK comes 200 ms
  // after ATZ, and CONNECT comes 1500 ms after ATD123.
  peer.Expect("ATZ\r").Reply("OK\r\n", 200).Expect("ATD123\r").Reply("CONNECT 9600\r\n", 1500);
  FakeSerialPort fake(&peer);
  ASSERT_EQ(fake.Open("COM3"), kOpened);
  ASSERT_TRUE(fake.ApplyLine({9600, 0, true, true}));

  const std::int64_t start = clock_.TickMs();
  EXPECT_EQ(WriteText(fake, "ATZ\r"), 4u);
  std::string got;
  while (got.empty()) got += ReadText(fake);
  // The first read at or after 200 ms sees the whole reply; reads step 10 ms.
  EXPECT_EQ(got, "OK\r\n");
  EXPECT_EQ(clock_.TickMs() - start, 200);

  EXPECT_EQ(WriteText(fake, "ATD123\r"), 7u);
  // The second reply is due 1500 ms after this write. Reads covering 1490 ms see nothing, and the
  // next 20 ms window crosses the 1500 ms mark.
  EXPECT_EQ(ReadFor(fake, 1490), "");
  EXPECT_EQ(ReadFor(fake, 20), "CONNECT 9600\r\n");
  EXPECT_TRUE(peer.Done());
  EXPECT_EQ(peer.Problem(), "");
  // WrittenText keeps every accepted byte in write order, across both commands.
  EXPECT_EQ(fake.WrittenText(), "ATZ\rATD123\r");
}

// A peer that speaks unasked, on time alone.
class RingingPeer : public FakePeer {
 public:
  void OnBytes(std::span<const std::uint8_t>, PeerOutput&) override {}
  // The first poll arms next_ 1000 ms ahead. Each poll at or past that mark sends one RING and
  // moves the mark by exactly 1000, so rings stay on whole seconds however often polls come. A
  // next_ of 0 means not yet armed.
  void OnPoll(PeerOutput& out) override {
    const std::int64_t now = clock::TickMs();
    if (next_ == 0) next_ = now + 1000;
    if (now >= next_) {
      out.SendText("RING\r\n");
      next_ += 1000;
    }
  }

 private:
  std::int64_t next_ = 0;
};

TEST_F(FakeSerialPortTest, OnPoll_LetsAPeerSpeakOnTime) {
  RingingPeer peer;
  FakeSerialPort fake(&peer);
  ASSERT_EQ(fake.Open("COM1"), kOpened);
  // Polls over 2500 ms pass the 1000 ms and 2000 ms marks, which gives two RINGs.
  EXPECT_EQ(ReadFor(fake, 2500), "RING\r\nRING\r\n");
}

TEST_F(FakeSerialPortTest, Read_NothingArrived_ReturnsEmptyAfterTheReadTimeout) {
  FakeSerialPort fake;
  ASSERT_EQ(fake.Open("COM1"), kOpened);
  const std::int64_t start = clock_.TickMs();
  EXPECT_EQ(ReadText(fake), "");
  // With nothing queued, one Read costs exactly the read time-out on the clock.
  EXPECT_EQ(clock_.TickMs() - start, FakeSerialPort::kReadTimeoutMs);
}

TEST_F(FakeSerialPortTest, Read_TakesAtMostMax_RestStaysForTheNextRead) {
  FakeSerialPort fake;
  ASSERT_EQ(fake.Open("COM1"), kOpened);
  // Noise injected without a delay is readable at once.
  fake.InjectNoise(std::string("abcdef"));
  EXPECT_EQ(ReadText(fake, 4), "abcd");
  EXPECT_EQ(ReadText(fake, 4), "ef");
}

TEST_F(FakeSerialPortTest, ScriptedPeer_UnexpectedByte_IsReportedWithTheStep) {
  ScriptedPeer peer;
  std::string error;
  // The # starts a comment, so only the expect and the send 06 become steps.
  ASSERT_TRUE(peer.Parse("expect \"AB\"   # first\nsend 06\n", error)) << error;
  FakeSerialPort fake(&peer);
  ASSERT_EQ(fake.Open("COM1"), kOpened);
  WriteText(fake, "AX");
  EXPECT_FALSE(peer.Done());
  // The report names the script line and the 1-based byte position, and shows both the expected
  // and the received byte in hex and as characters.
  EXPECT_EQ(peer.Problem(), "script line 1: byte 2 of the expected bytes should be 42 'B', got 58 'X'");
  // The peer stops at the mismatch, so the send step after it never plays.
  EXPECT_EQ(ReadFor(fake, 100), "");
}

TEST_F(FakeSerialPortTest, RefuseWrites_WriteReturnsZeroAndPeerHearsNothing) {
  ScriptedPeer peer;
  peer.Expect("x").Send("y");
  FakeSerialPort fake(&peer);
  ASSERT_EQ(fake.Open("COM1"), kOpened);
  // The first two writes are refused and the peer hears nothing of them. The third reaches the
  // peer, which answers "y", and WrittenText holds only that accepted byte.
  fake.RefuseWrites(2);
  EXPECT_EQ(WriteText(fake, "x"), 0u);
  EXPECT_EQ(WriteText(fake, "x"), 0u);
  EXPECT_EQ(WriteText(fake, "x"), 1u);
  EXPECT_EQ(ReadText(fake), "y");
  EXPECT_EQ(fake.WrittenText(), "x");

  // Without a count, every later write is refused.
  fake.RefuseWrites();
  for (int i = 0; i < 60; ++i) EXPECT_EQ(WriteText(fake, "x"), 0u);
}

TEST_F(FakeSerialPortTest, InputFaults_CorruptDropAndStallApplyByStreamPosition) {
  ScriptedPeer peer;
  peer.Expect("?").Send("0123456789");
  FakeSerialPort fake(&peer);
  ASSERT_EQ(fake.Open("COM1"), kOpened);
  // Positions count bytes of the incoming stream from 0, so position 1 is the '1'.
  fake.CorruptInput(1, 0x01);  // '1' -> '0'
  fake.DropInput(4, 3);        // "456"
  // The stall holds all input back until 500 ms after it is set.
  fake.Stall(500);
  WriteText(fake, "?");
  EXPECT_EQ(ReadFor(fake, 490), "");
  // Of the 10 bytes, position 1 becomes '0' and positions 4 to 6 are dropped, which leaves 0 0 2 3
  // 7 8 9.
  EXPECT_EQ(ReadFor(fake, 20), "0023789");
  // InputCount counts every byte the peer sent, dropped ones included.
  EXPECT_EQ(fake.InputCount(), 10u);
}

TEST_F(FakeSerialPortTest, SimulateLineTime_BytesTakeTheirCharacterTime) {
  ScriptedPeer peer;
  peer.Expect("?").Send(std::string(96, 'z'));
  FakeSerialPort fake(&peer);
  // Line timing is switched on before Open and then uses the rate given by ApplyLine.
  fake.SimulateLineTime(true);
  ASSERT_EQ(fake.Open("COM1"), kOpened);
  ASSERT_TRUE(fake.ApplyLine({9600, 0, true, true}));  // 10 bits a byte: 96 bytes in 100 ms
  const std::int64_t start = clock_.TickMs();
  WriteText(fake, "?");
  std::string got;
  std::vector<std::size_t> sizes;
  while (got.size() < 96) {
    const std::string part = ReadText(fake);
    sizes.push_back(part.size());
    got += part;
  }
  // At 960 bytes a second, 96 bytes take exactly 100 ms. A read returns on the first byte to
  // arrive, so the bytes come in many small parts.
  EXPECT_EQ(clock_.TickMs() - start, 100);
  // Each read returns with the first bytes to arrive, none waits in vain.
  EXPECT_GT(sizes.size(), 10u);
  EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 0u), 0);
}

// A read returns at once with what is there; with nothing there it waits
// for the first byte, at most the read time-out; a pending read never waits.
TEST_F(FakeSerialPortTest, Read_ReturnsAsSoonAsSomethingArrived_PendingReadNeverWaits) {
  FakeSerialPort fake;
  ASSERT_EQ(fake.Open("COM1"), kOpened);
  // dueIn 25 lies past the 10 ms read time-out, so that Read gives up empty after 10 ms. A pending
  // read never waits, so "ab" due in 3 ms is not seen.
  struct Case {
    const char* name;
    std::int64_t dueIn;  // -1: nothing on its way
    bool pending;
    std::string got;
    std::int64_t waited;
  } cases[] = {
      {"bytes there", 0, false, "ab", 0},
      {"first byte in 3 ms", 3, false, "ab", 3},
      {"first byte after the time-out", 25, false, "", 10},
      {"nothing on its way", -1, false, "", 10},
      {"pending, bytes there", 0, true, "ab", 0},
      {"pending, bytes in 3 ms", 3, true, "", 0},
  };
  for (const Case& c : cases) {
    // Drains whatever is left from the previous case before injecting new bytes.
    while (!ReadText(fake).empty()) {
    }
    if (c.dueIn >= 0) fake.InjectNoise(std::string("ab"), c.dueIn);
    const std::int64_t start = clock_.TickMs();
    std::uint8_t buffer[16];
    const std::size_t n = c.pending ? fake.ReadPending(buffer, sizeof buffer) : fake.Read(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, buffer + n), c.got) << c.name;
    EXPECT_EQ(clock_.TickMs() - start, c.waited) << c.name;
    // Moving 100 ms forward lets a late "ab" (the 25 ms case) arrive, so the next case's drain
    // removes it instead of reading it as its own result.
    clock_.Advance(100);
  }
}

TEST_F(FakeSerialPortTest, Purge_DropsWhatArrivedButNotWhatIsOnItsWay) {
  ScriptedPeer peer;
  // "early" is sent right after the "?", and "late" follows 100 ms later.
  peer.Expect("?").Send("early").Wait(100).Send("late");
  FakeSerialPort fake(&peer);
  ASSERT_EQ(fake.Open("COM1"), kOpened);
  WriteText(fake, "?");
  clock_.Advance(50);
  // At 50 ms, "early" has arrived and "late" is still on its way. Purge drops only what has
  // arrived.
  fake.Purge();
  EXPECT_EQ(ReadFor(fake, 100), "late");
  EXPECT_EQ(fake.PurgeCount(), 1);
}

TEST_F(FakeSerialPortTest, LineAndDtr_AreRecordedAndRefusalsChangeNothing) {
  FakeSerialPort fake;
  ASSERT_EQ(fake.Open("COM1"), kOpened);
  // Only ApplyLine calls that ask for this rate are refused.
  fake.RefuseRate(256000);
  ASSERT_TRUE(fake.ApplyLine({9600, 2, false, true}));
  clock_.Advance(250);
  ASSERT_TRUE(fake.SetDtr(true));
  // A refused line leaves Line and Lines unchanged and is counted separately.
  EXPECT_FALSE(fake.ApplyLine({256000, 0, true, true}));
  EXPECT_EQ(fake.Line().baudRate, 9600u);
  EXPECT_EQ(fake.RefusedLineCount(), 1);
  ASSERT_EQ(fake.Lines().size(), 1u);
  EXPECT_EQ(fake.Lines()[0].line.framing, 2);
  ASSERT_EQ(fake.DtrChanges().size(), 2u);
  EXPECT_FALSE(fake.DtrChanges()[0].on);
  EXPECT_TRUE(fake.DtrChanges()[1].on);
  // Each DTR change is stamped with the clock. The 250 ms gap equals the Advance between ApplyLine
  // and SetDtr.
  EXPECT_EQ(fake.DtrChanges()[1].tickMs - fake.DtrChanges()[0].tickMs, 250);
}

TEST_F(FakeSerialPortTest, FailOpen_GivesTheCodeForTheNameAsked) {
  FakeSerialPort fake;
  // A failure tied to a name applies only to that exact string, so the "\\\\.\\COM10" form still
  // opens. OpenNames records both attempts.
  fake.FailOpen(kNotFound, "COM10");
  EXPECT_EQ(fake.Open("COM10"), kNotFound);
  EXPECT_EQ(fake.Open("\\\\.\\COM10"), kOpened);
  EXPECT_EQ(fake.OpenNames(), (std::vector<std::string>{"COM10", "\\\\.\\COM10"}));

  for (int code : {kOpenFailed, kNotFound, kAccessDenied}) {
    FakeSerialPort other;
    // Without a name, the failure applies to any name, and the port stays closed.
    other.FailOpen(code);
    EXPECT_EQ(other.Open("COM2"), code);
    EXPECT_FALSE(other.IsOpen());
  }
}

TEST_F(FakeSerialPortTest, Handles_HoldTheFakeExclusivelyAndFailedCloseKeepsItOpen) {
  FakeSerialPort fake;
  // For this scope, CreatePort returns handles onto fake.
  ScopedFakePortFactory factory(fake);
  auto first = CreatePort();
  auto second = CreatePort();
  ASSERT_EQ(first->Open("COM4"), kOpened);
  // The fake is held by one handle at a time, so the second handle gets kAccessDenied.
  EXPECT_EQ(second->Open("COM4"), kAccessDenied);
  // Only the next Close fails: it returns -1 and the port stays open. The Close after it succeeds.
  fake.FailClose();
  EXPECT_EQ(first->Close(), -1);
  EXPECT_TRUE(first->IsOpen());
  EXPECT_EQ(first->Close(), 0);
  EXPECT_EQ(second->Open("COM4"), kOpened);
  // Destroying a handle that holds the fake open releases it, so the first handle can open again.
  second.reset();
  EXPECT_EQ(first->Open("COM4"), kOpened);
}

}  // namespace
}  // namespace platform::serial
