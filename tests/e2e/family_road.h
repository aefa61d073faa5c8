#pragma once

// One logger of a family on a pseudo-terminal: loggersim started with the
// logger's parameter block and memory image, the engine on the port, and
// what the logger holds afterwards read back from its --save files.
#include <gtest/gtest.h>

#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "loggersim_process.h"
#include "road_support.h"
#include "support/temp_folder.h"

namespace e2e {

// Bytes below 100 throughout, so the year bytes the readers reduce modulo
// 100 keep their value, with the given bytes set over them.
inline Bytes Block(std::size_t size, int seed,
                   std::initializer_list<std::pair<std::size_t, std::uint8_t>> set = {}) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i)
    b[i] = static_cast<std::uint8_t>((i * 37 + static_cast<std::size_t>(seed)) % 100);
  for (const auto& [at, v] : set) b[at] = v;
  return b;
}

// Memory whose every byte differs from its neighbours.
inline Bytes Memory(std::size_t size) {
  Bytes m(size);
  for (std::size_t i = 0; i < size; ++i) m[i] = static_cast<std::uint8_t>((i * 13) ^ (i >> 3) ^ 0x5C);
  return m;
}

inline Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class FamilyRoad {
 public:
  static constexpr int kPortIndex = 4;  // COM5

  FamilyRoad() = default;
  FamilyRoad(const FamilyRoad&) = delete;
  FamilyRoad& operator=(const FamilyRoad&) = delete;
  // After a failure, what the simulated logger said goes with it.
  ~FamilyRoad() {
    if (::testing::Test::HasFailure() && !stopped_) {
      Stop();
      std::cerr << "loggersim: " << sim_.Errors() << '\n';
    }
  }

  // Starts the simulated logger and opens the port at the rate; false
  // (with a test failure) when either fails.
  bool Start(int type, std::uint32_t rate, int mode, const Bytes& header, const Bytes& memory,
             std::uint32_t base, const std::vector<std::string>& more = {}) {
    header_ = header;
    memory_ = memory;
    std::vector<std::string> args = {"--logger", std::to_string(type),
                                     "--rate",   std::to_string(rate),
                                     "--base",   std::to_string(base),
                                     "--save",   folder_.Path("saved"),
                                     "--limit",  "120000"};
    if (!header.empty()) {
      WriteAll(folder_.Path("params.bin"), header);
      args.insert(args.end(), {"--params", folder_.Path("params.bin")});
    }
    if (!memory.empty()) {
      WriteAll(folder_.Path("memory.bin"), memory);
      args.insert(args.end(), {"--memory", folder_.Path("memory.bin")});
    }
    args.insert(args.end(), more.begin(), more.end());
    // The traffic, for a failure to be read (it comes with the errors).
    if (getenv("BRELVINOR_TRACE_LOGGERSIM") != nullptr) args.push_back("--trace");
    if (!sim_.Start(args)) {
      ADD_FAILURE() << "loggersim did not start";
      return false;
    }
    com_ = std::make_unique<ScopedCom>(kPortIndex + 1, sim_.SlavePath());
    road_ = std::make_unique<RoadProtocol>(mode);
    if (road_->OpenPort(kPortIndex, rate, 0) != 0) {
      ADD_FAILURE() << "the port did not open";
      return false;
    }
    road_->StartTimer(100);
    return true;
  }

  RoadProtocol& road() { return *road_; }
  const Bytes& header() const { return header_; }
  const Bytes& memory() const { return memory_; }

  // Stops the logger: its exit status (0 unless it saw something wrong).
  int Stop() {
    if (road_) road_->ClosePort();
    stopped_ = true;
    return sim_.Stop();
  }
  const std::string& SimErrors() const { return sim_.Errors(); }
  // What the logger holds after Stop.
  Bytes SavedMemory() const { return ReadAll(folder_.Path("saved")); }
  Bytes SavedHeader() const { return ReadAll(folder_.Path("saved.params")); }
  std::vector<std::string> SavedWrites() const {
    std::vector<std::string> lines;
    const Bytes all = ReadAll(folder_.Path("saved.writes"));
    std::string line;
    for (std::uint8_t c : all) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += static_cast<char>(c);
      }
    }
    return lines;
  }

 private:
  CurrentTempFolder folder_;
  LoggersimProcess sim_;
  std::unique_ptr<ScopedCom> com_;
  std::unique_ptr<RoadProtocol> road_;
  Bytes header_;
  Bytes memory_;
  bool stopped_ = false;
};

// "W 02 00000000 0A0B..." as loggersim writes its writes.
inline std::string WriteLine(char command, int selector, std::uint32_t address, const Bytes& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s(1, command);
  s += ' ';
  s += digits[(selector >> 4) & 15];
  s += digits[selector & 15];
  s += ' ';
  for (int shift = 28; shift >= 0; shift -= 4) s += digits[(address >> shift) & 15];
  s += ' ';
  for (std::uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

}  // namespace e2e
