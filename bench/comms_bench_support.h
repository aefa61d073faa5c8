#pragma once

// What the comms benchmarks share: a folder of their own for the engine's
// temporary files, the simulated device on a pty with a COM port pointed at
// it, and the CPU time of the thread that ticks the engine.
#include <stdlib.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "loggersim/simulator.h"
#include "platform/serial/fake_peer.h"

namespace commsbench {

inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A folder of its own, current while it lives.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "commsbench.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

 private:
  std::string path_;
  std::string previous_;
};

// The simulated device on a pty of its own, the port of the index (COM1 = 0)
// pointed at it, running until stopped.
class SimulatedLine {
 public:
  SimulatedLine(platform::serial::FakePeer& peer, int portIndex)
      : variable_("BRELVINOR_COM" + std::to_string(portIndex + 1)), sim_(peer, Endless()) {
    if (!sim_.Opened()) std::abort();
    setenv(variable_.c_str(), sim_.SlavePath().c_str(), 1);
  }
  ~SimulatedLine() { unsetenv(variable_.c_str()); }
  SimulatedLine(const SimulatedLine&) = delete;
  SimulatedLine& operator=(const SimulatedLine&) = delete;

  const std::string& Device() const { return sim_.SlavePath(); }
  // Ends the simulator; the bytes it put on the line.
  std::size_t Stop() {
    sim_.Stop();
    return sim_.simulator().Said().size();
  }

 private:
  static loggersim::Simulator::Options Endless() {
    loggersim::Simulator::Options options;
    options.limitMs = 0;
    return options;
  }
  std::string variable_;
  loggersim::SimulatorThread sim_;
};

}  // namespace commsbench
