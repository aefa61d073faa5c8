// One large memory read over a pseudo-terminal against the simulated logger,
// which sends at the line's rate: payload and wire bytes per second against
// the line's bound (bits per second / 10), the time against the pace that the
// tick and the acknowledgements allow, and the CPU share of the thread that
// ticks the engine. Beside it, the reference: the same line carrying a plain
// stream, read as fast as the port gives it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "comms_bench_support.h"
#include "e2e/road_support.h"
#include "loggersim/sim_logger_peer.h"
#include "loggersim/simulator.h"
#include "platform/serial/posix_serial_port.h"
#include "platform/serial/scripted_peer.h"
#include "store/decoded_download_readers.h"

namespace {

using commsbench::ScratchFolder;
using commsbench::ThreadCpuSeconds;

constexpr int kPortIndex = 8;  // COM9
constexpr double kTickSeconds = 0.1;

// The simulated device with COM9 pointed at it.
class SimulatedLine : public commsbench::SimulatedLine {
 public:
  explicit SimulatedLine(platform::serial::FakePeer& peer) : commsbench::SimulatedLine(peer, kPortIndex) {}
};

// The engine ticked as the comms window's timer ticks it: each tick due one
// interval after the last one fired, whatever the tick's own work took.
class TimedRoad : public e2e::RoadProtocol {
 public:
  TimedRoad() : e2e::RoadProtocol(1) {}
  int RunTimed(int limitSeconds) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::seconds(limitSeconds);
    const auto interval = std::chrono::milliseconds(static_cast<int>(kTickSeconds * 1000));
    auto due = clock::now() + interval;
    while (!ended() && clock::now() < deadline) {
      std::this_thread::sleep_until(due);
      due = clock::now() + interval;
      OnTick();
    }
    return ended() ? errorCode() : -1;
  }
};

double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct ReadFigures {
  double seconds = 0;
  double cpuSeconds = 0;
  std::size_t wireBytes = 0;
  int error = -1;
};

int TypeCode(bool streamed) { return streamed ? 75 : 56; }

// The simulated logger's data blocks: 128 bytes of type 0, 8192 of the long types.
std::size_t BlockBytes(int blockType) { return blockType == 0 ? 128 : 8192; }

// A main-family logger answers 'U' with a lead-in, its parameter block and
// its memory; type 75 with the flag clear streams its blocks without waiting
// for acknowledgements.
ReadFigures TimeRead(std::uint32_t rate, std::size_t size, int blockType, bool streamed) {
  ScratchFolder folder;
  loggersim::SimLoggerPeer::Options options;
  options.typeCode = TypeCode(streamed);
  options.baudRate = rate;
  options.blockType = blockType;
  options.memory.resize(size);
  for (std::size_t i = 0; i < size; ++i) options.memory[i] = static_cast<std::uint8_t>(i * 13 + (i >> 8));
  loggersim::SimLoggerPeer peer(options);
  SimulatedLine line(peer);
  TimedRoad road;
  if (road.OpenPort(kPortIndex, rate, 0) != 0) std::abort();
  road.StartTimer(100);
  ReadFigures f;
  const double start = Seconds();
  const double cpu = ThreadCpuSeconds();
  if (streamed) {
    road.SendBinaryCommandB('U', nullptr, 0, 0, 0, 0, nullptr, 0);
  } else {
    road.SendBinaryCommand('U', nullptr, 0, 0, 0, 0, nullptr, 50);
  }
  f.error = road.RunTimed(600);
  f.seconds = Seconds() - start;
  f.cpuSeconds = ThreadCpuSeconds() - cpu;
  const auto leadIn = static_cast<std::size_t>(BlockRecordLeadIn(options.typeCode, true));
  std::vector<std::uint8_t> back(leadIn + size);
  if (f.error == 0 && road.ReadDecodedBlocks(back.data(), back.size(), 1) != 0) f.error = -2;
  if (f.error == 0 && !std::equal(options.memory.begin(), options.memory.end(), back.begin() + static_cast<long>(leadIn)))
    f.error = -3;
  road.ClosePort();
  f.wireBytes = line.Stop();
  return f;
}

// Args: rate, bytes, block type (0, 64, 128), 1 for the streamed family.
void BM_MemoryRead(benchmark::State& state) {
  const auto rate = static_cast<std::uint32_t>(state.range(0));
  const auto size = static_cast<std::size_t>(state.range(1));
  const int blockType = static_cast<int>(state.range(2));
  const bool streamed = state.range(3) == 1;
  ReadFigures empty;
  ReadFigures full;
  for (auto _ : state) {
    // The command and the end block alone, then the whole read: the
    // difference is the time the data took.
    empty = TimeRead(rate, 0, blockType, streamed);
    full = TimeRead(rate, size, blockType, streamed);
  }
  if (empty.error != 0 || full.error != 0) {
    state.SkipWithError("the read failed");
    return;
  }
  const double dataSeconds = full.seconds - empty.seconds;
  const double bound = rate / 10.0;
  const auto wire = static_cast<double>(full.wireBytes - empty.wireBytes);
  // The pace the engine allows. Streamed blocks: the line's. Acknowledged
  // blocks: the engine takes and answers one a tick, and the logger sends the
  // next once answered, so each block costs its time on the line rounded up
  // to whole ticks.
  const std::size_t leadIn = static_cast<std::size_t>(BlockRecordLeadIn(TypeCode(streamed), true));
  const std::size_t block = BlockBytes(blockType);
  const auto blocks = static_cast<double>((leadIn + size + block - 1) / block - (leadIn + block - 1) / block);
  const double lineSeconds = wire / bound;
  const double modelSeconds =
      streamed ? lineSeconds : blocks * kTickSeconds * std::ceil(lineSeconds / blocks / kTickSeconds);
  state.counters["payload_Bps"] = static_cast<double>(size) / dataSeconds;
  state.counters["line_bound_Bps"] = bound;
  state.counters["payload_of_line_pct"] = 100.0 * static_cast<double>(size) / dataSeconds / bound;
  // The same with the framing: block heads, stuffing, checks and the end block.
  state.counters["wire_of_line_pct"] = 100.0 * wire / dataSeconds / bound;
  // 1 when the tick's pace, not the line, bounds the read.
  state.counters["tick_binds"] = modelSeconds > lineSeconds * 1.0001 ? 1 : 0;
  state.counters["model_s"] = modelSeconds;
  state.counters["achieved/model"] = dataSeconds / modelSeconds;
  state.counters["read_s"] = full.seconds;
  state.counters["command_s"] = empty.seconds;
  state.counters["engine_cpu_ms"] = 1000.0 * full.cpuSeconds;
  state.counters["engine_cpu_pct"] = 100.0 * full.cpuSeconds / full.seconds;
}

// The reference: the paced line carrying a plain stream of the same size,
// read by a loop that takes what the port gives.
void BM_PacedLine(benchmark::State& state) {
  const auto rate = static_cast<std::uint32_t>(state.range(0));
  const auto size = static_cast<std::size_t>(state.range(1));
  double seconds = 0;
  for (auto _ : state) {
    platform::serial::ScriptedPeer peer;
    peer.ExpectLine(rate).Expect("go").Send(std::string(size, 'x'));
    SimulatedLine line(peer);
    platform::serial::PosixSerialPort port;
    if (port.Open(line.Device()) != platform::serial::kOpened) std::abort();
    port.ApplyLine(platform::serial::LineSettings{rate, 0, true, true});
    port.Write(reinterpret_cast<const std::uint8_t*>("go"), 2);
    std::vector<std::uint8_t> buffer(16384);
    std::size_t got = 0;
    double first = 0;
    while (got < size) {
      const std::size_t n = port.Read(buffer.data(), buffer.size());
      if (n > 0 && got == 0) first = Seconds();
      got += n;
    }
    seconds = Seconds() - first;
    port.Close();
  }
  state.counters["stream_Bps"] = static_cast<double>(size) / seconds;
  state.counters["line_bound_Bps"] = rate / 10.0;
  state.counters["of_bound_pct"] = 100.0 * static_cast<double>(size) / seconds / (rate / 10.0);
}

}  // namespace

BENCHMARK(BM_PacedLine)
    ->Args({115200, 65536})
    ->Args({9600, 8192})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryRead)
    ->Args({115200, 65536, 128, 0})
    ->Args({9600, 16384, 128, 0})
    ->Args({115200, 65536, 0, 0})
    ->Args({9600, 16384, 0, 0})
    ->Args({115200, 65536, 0, 1})
    ->Args({9600, 16384, 0, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
