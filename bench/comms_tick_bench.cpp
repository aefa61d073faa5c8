// A block read and a chunked memory read over a pseudo-terminal at 115200
// baud against the simulated logger, on the real clock. The engine's tick
// allows one block or one chunk per 100 ms tick; each run reports the time it
// took against that bound, and the share of a core the engine's thread used.
//
// Ticks are driven two ways: as the comms window's timer fires them (each
// tick due one interval after the last one fired), and with the interval
// slept after each tick's own work, which shows that work in the figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "comms/logger_protocol.h"
#include "comms_bench_support.h"
#include "loggersim/engine_peer.h"
#include "loggersim/sim_logger_peer.h"

namespace {

constexpr int kPortIndex = 6;  // COM7
constexpr std::uint32_t kBaud = 115200;
constexpr std::int64_t kTickMs = 100;
constexpr std::size_t kBlockSize = 200;
constexpr std::size_t kBlocks = 10;
constexpr std::size_t kChunks = 8;

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The engine with a window timer of its own.
class BenchProtocol : public CLoggerProtocol {
 public:
  BenchProtocol() : CLoggerProtocol(0) {}
  void StartTimer(std::int32_t ms) override { interval_ = ms; }
  void SetTimerInterval(std::int32_t ms) override { interval_ = ms; }
  int OnTransactionDone() override {
    result = errorCode();
    return CLoggerProtocol::OnTransactionDone();
  }

  // Ticks until the transaction ends; the time its ticks kept the thread busy.
  double Run(bool periodic) {
    double busy = 0;
    ticks = 0;
    std::int64_t due = NowMs() + interval_;
    for (int i = 0; i < 1000 && !ended(); ++i) {
      if (periodic) {
        const std::int64_t wait = due - NowMs();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        due = NowMs() + interval_;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(interval_));
      }
      const auto start = std::chrono::steady_clock::now();
      ++ticks;
      OnTick();
      busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return busy;
  }

  int result = -1;
  int ticks = 0;

 private:
  std::int32_t interval_ = kTickMs;
};

// The simulated logger behind a pseudo-terminal that the engine opens as
// COM7, the engine's temporary files in a folder of their own.
struct Line {
  explicit Line(platform::serial::FakePeer& peer) : device(peer, kPortIndex) {}
  commsbench::ScratchFolder folder;
  commsbench::SimulatedLine device;
};

void Report(benchmark::State& state, double wall, double bound, double cpu, double busy, int ticks) {
  state.counters["achieved/bound"] = wall / bound;
  state.counters["cpu_share"] = cpu / wall;
  state.counters["busy_ms/tick"] = ticks > 0 ? busy * 1000.0 / ticks : 0;
  state.counters["ticks/run"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
}

// 2000 bytes in ten 200-byte blocks and the end block, each block answered
// before the logger sends the next: the model takes one block a tick.
void BM_BlockReadOverPty(benchmark::State& state) {
  const bool periodic = state.range(0) == 1;
  std::vector<std::uint8_t> data(kBlockSize * kBlocks);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13);
  double wall = 0, cpu = 0, busy = 0;
  int ticks = 0;
  for (auto _ : state) {
    loggersim::BlockReadPeer peer("D", data, kBlockSize);
    Line line(peer);
    BenchProtocol comms;
    if (comms.OpenPort(kPortIndex, kBaud, 0) != 0) std::abort();
    comms.StartTimer(kTickMs);
    CommsStepSpec step;
    step.transactionType = 12;
    CommsTransaction t;
    t.data = reinterpret_cast<const std::uint8_t*>("D");
    t.length = 1;
    t.stepSpec = &step;
    t.stepTimeoutSeconds = 3;
    t.blockAckMode = 1;
    const double cpu0 = commsbench::ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    comms.StartTransaction(t);
    busy += comms.Run(periodic);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += commsbench::ThreadCpuSeconds() - cpu0;
    ticks += comms.ticks;
    if (comms.result != 0) state.SkipWithError("the block read failed");
    comms.ClosePort();
  }
  const double runs = static_cast<double>(state.iterations());
  const double bound = runs * static_cast<double>(kBlocks + 1) * kTickMs / 1000.0;
  Report(state, wall, bound, cpu, busy, ticks);
}

// 4000 bytes of memory in eight chunks of 500, each chunk one request and
// its reply, without a pre-delay. The first request waits 50 ms before each
// of its first five bytes (the gap drops to 0 once the four LF bytes are
// out); after that the model needs a tick for each chunk.
void BM_ChunkedMemoryReadOverPty(benchmark::State& state) {
  const bool periodic = state.range(0) == 1;
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 14;
  o.baseAddress = 0x43F000;
  o.memory.resize(500 * kChunks);
  for (std::size_t i = 0; i < o.memory.size(); ++i) o.memory[i] = static_cast<std::uint8_t>(i * 7);
  double wall = 0, cpu = 0, busy = 0;
  int ticks = 0;
  for (auto _ : state) {
    loggersim::SimLoggerPeer peer(o);
    Line line(peer);
    BenchProtocol comms;
    if (comms.OpenPort(kPortIndex, kBaud, 0) != 0) std::abort();
    comms.StartTimer(kTickMs);
    const double cpu0 = commsbench::ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    comms.ReadMemory(14, o.baseAddress, static_cast<std::int32_t>(o.memory.size()), 0);
    busy += comms.Run(periodic);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += commsbench::ThreadCpuSeconds() - cpu0;
    ticks += comms.ticks;
    std::vector<std::uint8_t> back(o.memory.size());
    if (comms.result != 0 || comms.ReadDecodedData(back.data(), back.size()) != 0 || back != o.memory) {
      state.SkipWithError("the memory read failed");
    }
    comms.ClosePort();
  }
  const double runs = static_cast<double>(state.iterations());
  const double bound = runs * (5 * 50 + static_cast<double>(kChunks) * kTickMs) / 1000.0;
  Report(state, wall, bound, cpu, busy, ticks);
}

// Argument 1: ticks as the window timer fires them; 0: interval slept after each tick.
BENCHMARK(BM_BlockReadOverPty)->ArgName("windowTimer")->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkedMemoryReadOverPty)
    ->ArgName("windowTimer")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
