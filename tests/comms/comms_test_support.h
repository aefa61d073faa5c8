/*
 * Gives the comms tests an engine whose window hooks are recorded, a serial peer answering through
 * a function, and a fixture that wires both to a fake port on a manual clock. It also holds
 * byte-level builders and a reader for the logger's frame formats. A test builds a Tx with MakeTx,
 * lets FnPeer answer each write, and calls TestComms::Run, which advances the clock by one timer
 * interval per tick until the engine has ended. Only EngineFramedBlock reuses the engine's own
 * encoder; the other frame helpers compute stuffing and checksums themselves.
 */
#pragma once

// Test side of the comms engine: a timer that ticks the engine on the manual
// clock, a peer built from a function, and the logger's own framing written
// here independently of the engine's code.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "comms/logger_comms.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/serial/fake_serial_port.h"
#include "support/temp_folder.h"

namespace commstest {

using Bytes = std::vector<std::uint8_t>;

// B and S convert between text and bytes, one char per byte, with no terminator.
inline Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }
inline std::string S(const Bytes& b) { return std::string(b.begin(), b.end()); }

// An engine class with its window's timer recorded, ticked on the manual
// clock as the window would tick it, and its ends counted.
template <typename Engine>
class RecordedTimer : public Engine {
 public:
  using Engine::Engine;

  void StartTimer(std::int32_t ms) override {
    interval = ms;
    started = true;
    paused = false;
  }
  void ResumeTimer() override {
    paused = false;
    // A resume with no earlier start begins at 1000 ms, replacing whatever interval was recorded.
    if (!started) StartTimer(1000);
  }
  void PauseTimer() override { paused = true; }
  void SetTimerInterval(std::int32_t ms) override { interval = ms; }
  int OnTransactionDone() override {
    ++doneCount;
    // The error is read before the base OnTransactionDone runs, so doneError holds the code as the
    // transaction ended.
    doneError = this->errorCode();
    return Engine::OnTransactionDone();
  }

  // Ticks until the transaction has ended, or for at most `maxTicks`.
  int TickUntilEnded(int maxTicks) {
    auto* clock = platform::clock::Manual();
    // Each tick first advances the manual clock by the current interval, so the engine's time
    // limits see time pass. beforeTick runs after OnTick with the 1-based tick count, and an
    // interval it changes applies from the next tick.
    for (int i = 0; i < maxTicks && !this->ended(); ++i) {
      clock->Advance(interval);
      ++ticks;
      this->OnTick();
      if (beforeTick) beforeTick(ticks);
    }
    // Returns the error code whether or not the engine ended; running out of maxTicks is not
    // reported separately.
    return this->errorCode();
  }

  // interval is 100 ms until StartTimer or SetTimerInterval sets it. started and paused are only
  // recorded: TickUntilEnded ticks regardless of them.
  std::int32_t interval = 100;
  bool started = false;
  bool paused = true;
  std::function<void(int)> beforeTick;
  int ticks = 0;
  int doneCount = 0;
  // doneError stays -1 until OnTransactionDone is first called.
  int doneError = -1;
};

// The engine with the window's timer and notification slots recorded.
class TestComms : public RecordedTimer<CLoggerComms> {
 public:
  // The default limit of 3600 seconds goes to the engine's constructor through RecordedTimer.
  explicit TestComms(std::int32_t limitSeconds = 3600) : RecordedTimer(limitSeconds) {}

  void ProgressReset(std::int32_t segments) override { progressSegments = segments; }
  void ProgressStep(std::int32_t colour) override { progress.push_back(colour); }
  // ProgressReset records only the segment count and does not clear progress, so the position
  // counts every step since construction.
  std::int32_t GetProgressPosition() override { return static_cast<std::int32_t>(progress.size()); }
  std::int32_t GetProgressCount() override { return progressSegments; }
  void OnTimeRemaining(std::int32_t seconds) override { remaining.push_back(seconds); }
  void OnBaudRateChanged(std::uint32_t baud) override { bauds.push_back(baud); }
  void OnTextReceived(const char* text) override { texts += text; }
  void OnBytesReceived(const std::uint8_t* data, std::int32_t length) override {
    rawBytes.insert(rawBytes.end(), data, data + length);
  }
  int OnLineReceived(const char* line) override {
    lines.emplace_back(line);
    // With no onLine set, every line is answered with 0.
    return onLine ? onLine(line) : 0;
  }
  int OnTransactionDone() override {
    // filesOpen is sampled before the chain to RecordedTimer and the engine, so it shows whether
    // files were still open when the transaction ended.
    doneFilesOpen = filesOpen();
    return RecordedTimer::OnTransactionDone();
  }

  // 20000 ticks at the default 100 ms interval is 2000 seconds of manual time.
  int Run(int maxTicks = 20000) { return TickUntilEnded(maxTicks); }

  Bytes SendTextBytes(std::size_t n) const {
    // n must not exceed the size of sendText_, because the iterator arithmetic is not
    // range-checked.
    return Bytes(sendText_.begin(), sendText_.begin() + static_cast<long>(n));
  }
  std::size_t receiveFill() const { return receiveFill_; }

  std::int32_t progressSegments = 0;
  std::vector<std::int32_t> progress;
  std::vector<std::int32_t> remaining;
  std::vector<std::uint32_t> bauds;
  std::string texts;
  Bytes rawBytes;
  std::vector<std::string> lines;
  std::function<int(const std::string&)> onLine;
  bool doneFilesOpen = false;
};

struct Access {
  static std::size_t BuildSoh(TestComms& c, const std::string& text) {
    return c.BuildSohFrame(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  static Bytes SendText(TestComms& c, std::size_t n) { return c.SendTextBytes(n); }
};

// A peer whose answers are a function of what the engine wrote.
class FnPeer : public platform::serial::FakePeer {
 public:
  using Fn = std::function<void(const Bytes& written, platform::serial::PeerOutput& out)>;
  void OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) override {
    // heard keeps every write in order across calls, while onBytes sees only the current write,
    // copied into a fresh vector.
    heard.insert(heard.end(), written.begin(), written.end());
    if (onBytes) onBytes(Bytes(written.begin(), written.end()), out);
  }
  static void Send(platform::serial::PeerOutput& out, const Bytes& b, std::int64_t delayMs = 0) {
    // delayMs is passed straight to the fake port's output along with the bytes.
    out.Send(std::span<const std::uint8_t>(b.data(), b.size()), delayMs);
  }
  Fn onBytes;
  Bytes heard;
};

class CommsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The peer is attached before the port opens, so anything written during OpenPort reaches it.
    fake.SetPeer(&peer);
    comms = std::make_unique<TestComms>();
    // Opens port index 0 at 9600 baud; a failed open stops the test here.
    ASSERT_EQ(comms->OpenPort(0, 9600, 0), 0);
    comms->StartTimer(100);
    // Writes made while opening are cleared, so a test's checks of fake's output see only its own
    // traffic.
    fake.ClearWritten();
  }
  platform::clock::ManualClock& Clock() { return *platform::clock::Manual(); }

  // Members are built in declaration order, so the manual clock is installed before the port
  // factory and engine exist. The engine is declared last and is therefore destroyed first.
  platform::clock::ScopedClock clock_{std::make_unique<platform::clock::ManualClock>()};
  CurrentTempFolder folder_;
  platform::serial::FakeSerialPort fake;
  // The factory refers to fake, which is why fake is declared before it.
  platform::serial::ScopedFakePortFactory factory_{fake};
  FnPeer peer;
  std::unique_ptr<TestComms> comms;
};

// --- the logger's framing, written from the wire formats -------------------------

inline std::string Hex2(unsigned v) {
  static const char d[] = "0123456789ABCDEF";
  // Gives two upper-case digits of the low byte: 0x3A gives "3A", and so does 0x13A.
  return {d[(v >> 4) & 15], d[v & 15]};
}

// One Intel HEX line as a logger sends it (no line end).
inline std::string HexLine(std::uint16_t address, std::uint8_t type, const Bytes& data, int sumDelta = 0) {
  // The address is written high byte first. For address 0x0010, type 0 and data {0x01}, the line
  // is ":01001000" then "01", with sum 0x01+0x00+0x10+0x00+0x01 = 0x12 and check byte 0x100-0x12 =
  // 0xEE.
  std::string s = ":" + Hex2(static_cast<unsigned>(data.size())) + Hex2(address >> 8) + Hex2(address & 0xFF) + Hex2(type);
  unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) + type;
  for (auto b : data) {
    s += Hex2(b);
    sum += b;
  }
  // sumDelta shifts the check byte, so a test can send a line whose checksum is wrong by a known
  // amount.
  s += Hex2((0x100 - (sum & 0xFF) + static_cast<unsigned>(sumDelta)) & 0xFF);
  return s;
}

inline Bytes StuffA(const Bytes& plain) {
  Bytes out;
  for (auto b : plain) {
    // Each of the four reserved bytes goes out as 0x10 followed by the byte plus 0x20, so 0x0D
    // becomes 0x10 0x2D. The results 0x24, 0x2D, 0x30 and 0x36 are not reserved themselves.
    if (b == 0x04 || b == 0x0D || b == 0x10 || b == 0x16) {
      out.push_back(0x10);
      out.push_back(static_cast<std::uint8_t>(b + 0x20));
    } else {
      out.push_back(b);
    }
  }
  return out;
}

inline void PairSumOf(const Bytes& plain, std::uint8_t& first, std::uint8_t& second) {
  std::uint8_t s = 0;
  std::uint8_t t = 0;
  for (auto b : plain) {
    s = static_cast<std::uint8_t>(s + b);
    // t adds up the running sums, so it depends on each byte's position as well as its value.
    t = static_cast<std::uint8_t>(t + s);
  }
  // first makes s+t+first come to zero modulo 256. For plain {1,2}: s=1, t=1, then s=3, t=4, so
  // first = 0x100-7 = 0xF9 and second = 4.
  first = static_cast<std::uint8_t>(0x100 - ((s + t) & 0xFF));
  second = t;
}

// A SYN block as a logger sends it: SYN, then type, number, count, payload
// and the pair sum, stuffed.
inline Bytes LoggerBlock(std::uint8_t type, std::uint32_t number, const Bytes& payload, bool badSum = false,
                         std::int64_t countOverride = -1) {
  // The block number takes three bytes, low byte first; bits of number above 24 are dropped.
  Bytes plain = {type, static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                 static_cast<std::uint8_t>(number >> 16)};
  // countOverride lets a test state a count that disagrees with the payload length.
  const std::uint32_t count = countOverride >= 0 ? static_cast<std::uint32_t>(countOverride)
                                                 : static_cast<std::uint32_t>(payload.size());
  // Types 64 and 128 carry a two- and three-byte count; every other type gets one byte, so a count
  // above 255 wraps there.
  const int width = type == 64 ? 2 : type == 128 ? 3 : 1;
  for (int i = 0; i < width; ++i) plain.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
  plain.insert(plain.end(), payload.begin(), payload.end());
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  PairSumOf(plain, a, b);
  // badSum changes only the first sum byte, after it was computed over the correct bytes.
  if (badSum) a = static_cast<std::uint8_t>(a + 1);
  plain.push_back(a);
  plain.push_back(b);
  // SYN itself is not stuffed; only what follows it is.
  Bytes out = {0x16};
  const Bytes stuffed = StuffA(plain);
  out.insert(out.end(), stuffed.begin(), stuffed.end());
  return out;
}

struct ParsedBlock {
  bool ok = false;
  std::string problem;
  std::uint8_t type = 0;
  std::uint32_t number = 0;
  Bytes payload;
  std::string trailer;
  std::uint8_t answer = 0;  // block acknowledgements: the answer byte
};

// Reads a SYN block or block acknowledgement written by the engine.
inline ParsedBlock ParseSynBlockIndependently(const Bytes& frame) {
  ParsedBlock r;
  if (frame.empty() || frame[0] != 0x16) {
    r.problem = "no SYN";
    return r;
  }
  Bytes plain;
  std::size_t i = 1;
  for (; i < frame.size(); ++i) {
    // EOT ends the stuffed part, and it and everything after it go to trailer. A 0x10 as the very
    // last byte has no partner and is kept as it stands.
    if (frame[i] == 0x04) break;  // EOT ends what is stuffed
    if (frame[i] == 0x10 && i + 1 < frame.size()) {
      plain.push_back(static_cast<std::uint8_t>(frame[++i] - 0x20));
    } else {
      plain.push_back(frame[i]);
    }
  }
  r.trailer = std::string(frame.begin() + static_cast<long>(i), frame.end());
  // Seven bytes is the least an ordinary block can have: type, three number bytes, one count byte
  // and two sum bytes.
  if (plain.size() < 7) {
    r.problem = "short";
    return r;
  }
  r.type = plain[0];
  r.number = plain[1] | (plain[2] << 8) | (plain[3] << 16);
  std::size_t head = 5;
  std::uint32_t count = plain[4];
  if (r.type == 64) {
    count |= plain[5] << 8;
    head = 6;
  } else if (r.type == 128) {
    count |= (plain[5] << 8) | (plain[6] << 16);
    head = 7;
  }
  // For acknowledgements, the count byte at index 4 is not checked, the count is forced to one,
  // and index 5 is the answer, so a well-formed acknowledgement unstuffs to eight bytes.
  if (r.type == 3 || r.type == 4) {
    // Acknowledgement: 03|04, number, 01, answer.
    r.answer = plain[5];
    head = 5;
    count = 1;
  }
  // The size must be exactly head plus count plus the two sum bytes; for an ordinary type with
  // count 3 that is 5+3+2 = 10.
  if (plain.size() != head + count + 2) {
    r.problem = "length " + std::to_string(plain.size()) + " for count " + std::to_string(count);
    return r;
  }
  const Bytes summed(plain.begin(), plain.end() - 2);
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  PairSumOf(summed, a, b);
  if (a != plain[plain.size() - 2] || b != plain[plain.size() - 1]) {
    r.problem = "bad pair sum";
    return r;
  }
  // For an acknowledgement, the payload is the single answer byte.
  r.payload.assign(plain.begin() + static_cast<long>(head), plain.end() - 2);
  r.ok = true;
  return r;
}

inline std::uint16_t ModbusCrc(const std::uint8_t* p, std::size_t n) {
  // This is the Modbus form of CRC-16: it starts at 0xFFFF and works bit by bit with the reflected
  // polynomial 0xA001.
  std::uint16_t crc = 0xFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
  }
  return crc;
}

inline void PrintableCrc(const Bytes& data, std::size_t from, std::size_t n, Bytes& out) {
  const std::uint16_t crc = ModbusCrc(data.data() + from, n);
  // Each CRC byte keeps only its low seven bits, high byte first. Values below 32 are raised by 64
  // so both come out printable: 0x05 goes out as 0x45, and 0x41 stays 0x41.
  for (unsigned v : {static_cast<unsigned>((crc >> 8) & 0x7F), static_cast<unsigned>(crc & 0x7F)}) {
    out.push_back(static_cast<std::uint8_t>(v < 32 ? v + 64 : v));
  }
}

// The data block an upload sends after 'W', as the engine's own block
// builder makes it (the upload sessions use it so).
inline Bytes EngineFramedBlock(const Bytes& payload) {
  Bytes buffer;
  // Capacity is twice the payload, enough if every byte were stuffed into two, plus 64.
  std::size_t position = CLoggerComms::BeginFramedBlock(buffer, payload.size() * 2 + 64);
  std::uint32_t raw = 0;
  CLoggerComms::AppendStuffed(buffer, position, payload.data(), payload.size(), raw);
  std::size_t start = 0;
  std::size_t length = 0;
  // The frame need not start at index 0 of buffer, so only start..start+length is returned.
  CLoggerComms::FinishFramedBlock(buffer, position, raw, start, length, 0);
  return Bytes(buffer.begin() + static_cast<long>(start), buffer.begin() + static_cast<long>(start + length));
}

// An SOH frame as a logger sends it.
inline Bytes LoggerSohFrame(const Bytes& data, bool last, bool badCrc = false) {
  // code is the data length plus 12, split into its low six bits in the second byte and bit 6 in
  // the third. Four data bytes give code 16, so the second byte is 0x50 and, for a frame that is
  // not last, the third is 0x50 as well.
  const unsigned code = static_cast<unsigned>(data.size() + 12);
  Bytes f = {0x01, static_cast<std::uint8_t>(0x40 + (code & 0x3F)),
             static_cast<std::uint8_t>((last ? 0x70 : 0x50) + ((code >> 6) & 1)), '!', 'A', 'A', 'A', 'A'};
  // The first CRC covers the eight header bytes and lands at indexes 8 and 9; the second covers
  // the data from index 10 onward.
  PrintableCrc(f, 0, 8, f);
  f.insert(f.end(), data.begin(), data.end());
  PrintableCrc(f, 10, data.size(), f);
  // badCrc flips the lowest bit of the data CRC's second byte.
  if (badCrc) f.back() ^= 1;
  f.push_back(0x0D);
  return f;
}

// An escape-framed reply: LF, command + 0x80, data, check, CR with the ESC rule.
inline Bytes LoggerEscReply(std::uint8_t command, const Bytes& data, bool badCheck = false) {
  Bytes plain = {static_cast<std::uint8_t>(command + 0x80)};
  plain.insert(plain.end(), data.begin(), data.end());
  std::uint8_t sum = 0;
  for (auto b : plain) sum = static_cast<std::uint8_t>(sum + b);
  // The check makes command, data and check sum to zero modulo 256; badCheck adds one to it.
  plain.push_back(static_cast<std::uint8_t>(0x100 - sum + (badCheck ? 1 : 0)));
  Bytes out = {0x0A};
  for (auto b : plain) {
    // LF, CR and ESC inside the body go out as ESC then the inverted byte, so 0x0D becomes 0x1B
    // 0xF2.
    if (b == 0x0A || b == 0x0D || b == 0x1B) {
      out.push_back(0x1B);
      out.push_back(static_cast<std::uint8_t>(~b));
    } else {
      out.push_back(b);
    }
  }
  out.push_back(0x0D);
  return out;
}

// One transaction's argument block and the data it points to.
struct Tx {
  CommsStepSpec stepSpec;
  // t points into text and stepSpec of the same Tx, so a Tx must not move, which is why MakeTx
  // returns it on the heap.
  CommsTransaction t;
  std::string text;
  Bytes data;
};

inline std::unique_ptr<Tx> MakeTx(int type, const std::string& text, int timeoutSeconds = 2) {
  auto x = std::make_unique<Tx>();
  x->text = text;
  x->stepSpec.transactionType = static_cast<std::uint8_t>(type);
  x->t.data = reinterpret_cast<const std::uint8_t*>(x->text.data());
  x->t.length = static_cast<std::int32_t>(x->text.size());
  x->t.stepSpec = &x->stepSpec;
  x->t.stepTimeoutSeconds = timeoutSeconds;
  // Block acknowledgement mode 1 and hex acknowledgement mode 0 are the defaults for each Tx made
  // here; timeoutSeconds defaults to 2.
  x->t.blockAckMode = 1;
  x->t.hexAckMode = 0;
  return x;
}

inline void SetData(Tx& x, const Bytes& data) {
  x.data = data;
  // The step spec is pointed at the copy held in x, so the caller's vector may go away, and a
  // later SetData repoints it.
  x.stepSpec.data = x.data.data();
  x.stepSpec.dataLength = static_cast<std::int32_t>(x.data.size());
}

}  // namespace commstest
