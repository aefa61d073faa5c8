/*
 * TestProtocol overrides the engine's window hooks so that timer, progress, baud and completion
 * calls are recorded in public fields. Run stands in for the window's timer by stepping the manual
 * clock. ProtocolFixture connects a fake serial port and a peer to a new TestProtocol. Open must
 * come before any dialogue, and it empties the write log so each test sees only its own bytes.
 */
#pragma once

// The logger layer under test: the window's slots recorded, ticked on the
// manual clock, against a peer behind the fake port.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comms/comms_test_support.h"
#include "comms/logger_protocol.h"

namespace commstest {

class TestProtocol : public CLoggerProtocol {
 public:
  explicit TestProtocol(int mode) : CLoggerProtocol(mode) {}

  void StartTimer(std::int32_t ms) override {
    interval = ms;
    started = true;
    paused = false;
  }
  void ResumeTimer() override {
    paused = false;
    // Resuming a timer that was never started starts it at 1000 ms.
    if (!started) StartTimer(1000);
  }
  void PauseTimer() override { paused = true; }
  void SetTimerInterval(std::int32_t ms) override { interval = ms; }
  void ProgressReset(std::int32_t segments) override { progressResets.push_back(segments); }
  void ProgressStep(std::int32_t colour) override { progress.push_back(colour); }
  void OnBaudRateChanged(std::uint32_t baud) override { bauds.push_back(baud); }
  int OnTransactionDone() override {
    ++doneCount;
    doneError = errorCode();
    events.push_back("done");
    // The error is captured at completion, and then the base handling still runs and supplies the
    // return value.
    return CLoggerProtocol::OnTransactionDone();
  }

  // Ticks as the window would until the engine is idle.
  int Run(int maxTicks = 200000) {
    auto* clock = platform::clock::Manual();
    // Each tick first advances the clock by the current interval, so the engine's delays elapse in
    // virtual time. If the engine never ends, Run stops after maxTicks and returns whatever error
    // stands.
    for (int i = 0; i < maxTicks && !ended(); ++i) {
      clock->Advance(interval);
      ++ticks;
      OnTick();
    }
    return errorCode();
  }

  std::int32_t interval = 100;
  bool started = false;
  // Starts paused; only StartTimer or ResumeTimer clear it.
  bool paused = true;
  std::vector<std::int32_t> progressResets;
  std::vector<std::int32_t> progress;
  std::vector<std::uint32_t> bauds;
  std::vector<std::string> events;
  int ticks = 0;
  int doneCount = 0;
  // Stays -1 until OnTransactionDone runs.
  int doneError = -1;
};

// A fake port on the manual clock with a peer, and the logger layer on it.
class ProtocolFixture : public ::testing::Test {
 protected:
  void Open(int mode, platform::serial::FakePeer* peer, std::uint32_t baud = 9600, int crMode = 0) {
    fake.SetPeer(peer);
    comms = std::make_unique<TestProtocol>(mode);
    // A failed open stops the test here, before the timer starts.
    ASSERT_EQ(comms->OpenPort(0, baud, crMode), 0);
    comms->StartTimer(100);
    fake.ClearWritten();
  }
  platform::clock::ManualClock& Clock() { return *platform::clock::Manual(); }

  platform::clock::ScopedClock clock_{std::make_unique<platform::clock::ManualClock>()};
  TempFolder folder_;
  platform::serial::FakeSerialPort fake;
  platform::serial::ScopedFakePortFactory factory_{fake};
  std::unique_ptr<TestProtocol> comms;
};

inline Bytes ReadFileBytes(const std::string& path) {
  Bytes out;
  platform::files::File f;
  // A file that cannot be opened yields empty bytes, the same result as an empty file.
  if (f.Open(path, platform::files::File::kRead) != platform::files::OpenError::None) return out;
  std::uint8_t buf[4096];
  for (;;) {
    const std::size_t n = f.Read(buf, sizeof buf);
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  return out;
}

}  // namespace commstest
