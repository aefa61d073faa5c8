#pragma once

// What the whole-road tests share: the engine ticked on the real clock as a
// comms window would tick it, and the COM port mapped to the simulator's pty.
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "comms/logger_protocol.h"

namespace e2e {

using Bytes = std::vector<std::uint8_t>;

// The engine with a window timer of its own: ticks at the interval the
// engine asks for, on the real clock.
class RoadProtocol : public CLoggerProtocol {
 public:
  explicit RoadProtocol(int mode) : CLoggerProtocol(mode) {}
  void StartTimer(std::int32_t ms) override {
    interval_ = ms;
    started_ = true;
  }
  void ResumeTimer() override {
    if (!started_) StartTimer(1000);
  }
  void SetTimerInterval(std::int32_t ms) override { interval_ = ms; }

  // Runs the current transaction to its end; the error code (-1 when it
  // did not end in time).
  int Run(int limitSeconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    while (!ended() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(interval_));
      OnTick();
    }
    return ended() ? errorCode() : -1;
  }

 private:
  std::int32_t interval_ = 100;
  bool started_ = false;
};

// Makes "COM<n>" open the device for the life of the object.
class ScopedCom {
 public:
  ScopedCom(int number, const std::string& device) : name_("BRELVINOR_COM" + std::to_string(number)) {
    setenv(name_.c_str(), device.c_str(), 1);
  }
  ~ScopedCom() { unsetenv(name_.c_str()); }
  ScopedCom(const ScopedCom&) = delete;
  ScopedCom& operator=(const ScopedCom&) = delete;

 private:
  std::string name_;
};

inline Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace e2e
