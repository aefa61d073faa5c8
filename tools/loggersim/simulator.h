#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "loggersim/pty_link.h"
#include "platform/serial/fake_peer.h"

namespace loggersim {

// Runs a peer (a logger, modem or transceiver responder, or a replayed
// exchange) on the master side of a pseudo-terminal, on the real clock: what
// the port under test writes goes to the peer, what the peer sends goes back
// at its time.
class Simulator {
 public:
  struct Options {
    // Stop this long after the peer is done (late bytes still count).
    std::int64_t lingerMs = 200;
    // Give up after this long in all (0: never).
    std::int64_t limitMs = 30000;
    // Trace of the traffic, one line per chunk, to stderr.
    bool trace = false;
    // What the peer sends leaves at the line's rate (ten bit times a byte),
    // as it would on a real line; else at once.
    bool paced = true;
  };
  enum class Outcome { Done, Problem, TimedOut, Stopped };

  Simulator(PtyLink& link, platform::serial::FakePeer& peer) : link_(link), peer_(peer) {}

  Outcome Run(const Options& options);
  // Ends Run from another thread or a signal handler.
  void Stop() { stop_ = true; }

  // Bytes read from the port under test and written to it, all of them.
  const std::vector<std::uint8_t>& Heard() const { return heard_; }
  const std::vector<std::uint8_t>& Said() const { return said_; }

 private:
  class Output;
  struct Pending {
    std::int64_t dueMs;
    std::vector<std::uint8_t> bytes;
  };

  void Schedule(std::span<const std::uint8_t> bytes, std::int64_t delayMs);
  void RefreshLine(bool notify);
  void Flush(std::int64_t nowMs);
  // Reads what the port wrote and hands it to the peer; false when nothing came.
  bool ReadOnce();
  void Drain();
  // Milliseconds until the line can take the next byte (0: now).
  std::int64_t LineBusyMs() const;

  PtyLink& link_;
  platform::serial::FakePeer& peer_;
  std::deque<Pending> pending_;
  std::int64_t lastDueMs_ = 0;
  platform::serial::LineSettings line_{};
  bool haveLine_ = false;
  bool trace_ = false;
  bool paced_ = true;
  // When the line has sent the last byte written, in microseconds.
  double lineFreeUs_ = 0;
  std::atomic<bool> stop_{false};
  std::vector<std::uint8_t> heard_;
  std::vector<std::uint8_t> said_;
};

// A simulator on a thread of its own over a pty of its own, for a process
// that plays both ends (tests, benchmarks). Stopped and joined at the end.
class SimulatorThread {
 public:
  SimulatorThread(platform::serial::FakePeer& peer, Simulator::Options options);
  ~SimulatorThread();
  SimulatorThread(const SimulatorThread&) = delete;
  SimulatorThread& operator=(const SimulatorThread&) = delete;

  // False (with the reason in error) when the pty could not be opened.
  bool Opened() const { return opened_; }
  const std::string& error() const { return error_; }
  const std::string& SlavePath() const { return link_.SlavePath(); }
  // Waits for the simulator to end by itself.
  Simulator::Outcome Join();
  // Ends it now.
  Simulator::Outcome Stop();
  // Both directions of the traffic, once it has ended.
  const Simulator& simulator() const { return sim_; }

 private:
  PtyLink link_;
  Simulator sim_;
  std::string error_;
  bool opened_ = false;
  Simulator::Outcome outcome_ = Simulator::Outcome::Stopped;
  std::thread runner_;
};

}  // namespace loggersim
