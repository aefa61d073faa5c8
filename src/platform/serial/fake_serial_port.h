#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/serial/fake_peer.h"
#include "platform/serial/serial_port.h"

// An in-process serial port for tests. What the code under test writes goes
// to a FakePeer; what the peer sends back becomes readable when the process
// clock reaches its time, so under ManualClock a whole exchange runs at once
// and exactly. Faults are injected here, between the port and the peer.
//
//   ScopedClock clock(std::make_unique<ManualClock>());
//   ScriptedPeer peer;
//   peer.Expect("ATZ\r").Reply("OK\r\n", 200);
//   FakeSerialPort fake(&peer);
//   ScopedFakePortFactory ports(fake);   // CreatePort() now opens the fake
//   ... run the code under test ...
//   EXPECT_TRUE(peer.Done()) << peer.Problem();
//   EXPECT_EQ(fake.WrittenText(), "ATZ\r");
//
// A Read returns at once with the bytes that are due; when none are, it
// waits on the process clock for the first to arrive, at most the 10 ms read
// time-out, so a ManualClock moves to that byte or 10 ms on. ReadPending
// never waits.
namespace platform::serial {

class FakeSerialPort : public SerialPort {
 public:
  static constexpr std::int64_t kReadTimeoutMs = 10;
  static constexpr int kForever = -1;

  struct WriteRecord {
    std::int64_t tickMs = 0;
    std::vector<std::uint8_t> bytes;  // what was accepted
  };
  struct LineChange {
    std::int64_t tickMs = 0;
    LineSettings line;
  };
  struct DtrChange {
    std::int64_t tickMs = 0;
    bool on = true;
  };

  FakeSerialPort() = default;
  explicit FakeSerialPort(FakePeer* peer) : peer_(peer) {}
  ~FakeSerialPort() override = default;
  FakeSerialPort(const FakeSerialPort&) = delete;
  FakeSerialPort& operator=(const FakeSerialPort&) = delete;

  // The peer is not owned; null leaves the line silent.
  void SetPeer(FakePeer* peer) { peer_ = peer; }

  // SerialPort, used directly.
  int Open(const std::string& name) override { return OpenBy(this, name); }
  bool IsOpen() const override { return holder_ == this; }
  int Close() override { return CloseBy(this); }
  bool ApplyLine(const LineSettings& settings) override { return ApplyLineBy(this, settings); }
  bool SetDtr(bool on) override { return SetDtrBy(this, on); }
  std::size_t Write(const std::uint8_t* data, std::size_t length) override {
    return WriteBy(this, data, length);
  }
  std::size_t Read(std::uint8_t* buffer, std::size_t max) override {
    return ReadBy(this, buffer, max, true);
  }
  std::size_t ReadPending(std::uint8_t* buffer, std::size_t max) override {
    return ReadBy(this, buffer, max, false);
  }
  void Purge() override { PurgeBy(this); }
  void ClearErrors() override { ClearErrorsBy(this); }

  // A port object for code that owns its port (through CreatePort): it
  // drives this fake, which must outlive it. Like the device it stands for,
  // the fake can be held by one port at a time; another open gets -9.
  std::unique_ptr<SerialPort> MakeHandle();

  // --- faults ---------------------------------------------------------------
  // Opens of name (any name when empty) fail with code until set back to
  // kOpened.
  void FailOpen(int code, const std::string& name = {});
  // The next count closes fail (-1, the port stays open).
  void FailClose(int count = 1) { closeFailures_ = count; }
  // The next count writes (kForever: all) accept nothing and return 0.
  void RefuseWrites(int count = kForever) { refusedWrites_ = count; }
  // Each write accepts at most max bytes (0: no limit).
  void LimitWrites(std::size_t max) { writeLimit_ = max; }
  // Line settings for which check returns false are refused (ApplyLine and
  // SetDtr give false and change nothing). Empty: all are taken.
  void SetLineCheck(std::function<bool(const LineSettings&)> check) { lineCheck_ = std::move(check); }
  // Refuses one rate, as a driver that cannot make it would.
  void RefuseRate(std::uint32_t baudRate);
  // Bytes that arrive on the line from nowhere, delayMs from now.
  void InjectNoise(std::span<const std::uint8_t> bytes, std::int64_t delayMs = 0);
  void InjectNoise(const std::string& bytes, std::int64_t delayMs = 0);
  // Faults on the input stream, by position: the n-th byte that enters the
  // line from the peer or as noise (0-based; see InputCount).
  void CorruptInput(std::size_t position, std::uint8_t xorMask = 0xFF);
  void DropInput(std::size_t position, std::size_t count = 1);
  // Nothing arrives for ms from now; what was due meanwhile arrives after.
  void Stall(std::int64_t ms);
  // Replies take the time their characters need on the line at its rate.
  void SimulateLineTime(bool on) { lineTime_ = on; }

  // --- what happened ---------------------------------------------------------
  std::size_t InputCount() const { return inputPosition_; }
  // Every byte accepted by writes, in order.
  std::vector<std::uint8_t> Written() const;
  std::string WrittenText() const;
  const std::vector<WriteRecord>& Writes() const { return writes_; }
  void ClearWritten() { writes_.clear(); }
  const std::vector<LineChange>& Lines() const { return lines_; }
  const std::vector<DtrChange>& DtrChanges() const { return dtrChanges_; }
  const LineSettings& Line() const { return line_; }
  // Names asked of Open, failed ones included.
  const std::vector<std::string>& OpenNames() const { return openNames_; }
  int OpenCount() const { return openCount_; }
  int PurgeCount() const { return purges_; }
  int ClearErrorsCount() const { return clears_; }
  int RefusedLineCount() const { return refusedLines_; }
  // Bytes on the line that have not been read yet (due or not).
  std::size_t PendingInput() const { return input_.size(); }

 private:
  class Output;
  class Handle;
  struct InputByte {
    std::int64_t dueMs;
    std::uint8_t value;
  };

  int OpenBy(const void* who, const std::string& name);
  int CloseBy(const void* who);
  bool ApplyLineBy(const void* who, const LineSettings& settings);
  bool SetDtrBy(const void* who, bool on);
  std::size_t WriteBy(const void* who, const std::uint8_t* data, std::size_t length);
  std::size_t ReadBy(const void* who, std::uint8_t* buffer, std::size_t max, bool wait);
  void PurgeBy(const void* who);
  void ClearErrorsBy(const void* who);

  void Enqueue(std::span<const std::uint8_t> bytes, std::int64_t delayMs);
  std::size_t ReadyCount(std::int64_t nowMs) const;
  // When the next byte on its way can be read; -1 when none is.
  std::int64_t NextArrivalMs() const;
  bool LineAccepted(const LineSettings& line) const;
  std::int64_t CharBits() const;

  FakePeer* peer_ = nullptr;
  const void* holder_ = nullptr;
  LineSettings line_;

  std::deque<InputByte> input_;
  std::int64_t lastDueUs_ = 0;
  std::size_t inputPosition_ = 0;
  std::int64_t stallUntilMs_ = 0;
  bool lineTime_ = false;

  std::map<std::string, int> openFailures_;
  int closeFailures_ = 0;
  int refusedWrites_ = 0;
  std::size_t writeLimit_ = 0;
  std::function<bool(const LineSettings&)> lineCheck_;
  std::vector<std::uint32_t> refusedRates_;
  std::map<std::size_t, std::uint8_t> corruptions_;
  std::vector<std::pair<std::size_t, std::size_t>> drops_;

  std::vector<WriteRecord> writes_;
  std::vector<LineChange> lines_;
  std::vector<DtrChange> dtrChanges_;
  std::vector<std::string> openNames_;
  int openCount_ = 0;
  int purges_ = 0;
  int clears_ = 0;
  int refusedLines_ = 0;
};

// Makes CreatePort hand out ports onto one fake for the life of the object.
class ScopedFakePortFactory {
 public:
  explicit ScopedFakePortFactory(FakeSerialPort& fake);
  ~ScopedFakePortFactory();
  ScopedFakePortFactory(const ScopedFakePortFactory&) = delete;
  ScopedFakePortFactory& operator=(const ScopedFakePortFactory&) = delete;

 private:
  PortFactory previous_;
};

}  // namespace platform::serial
