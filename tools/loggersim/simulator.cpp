#include "loggersim/simulator.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/bytes.h"

namespace loggersim {

namespace {
// The simulator runs on the real clock even inside a test process that has
// a manual clock installed: it plays a device, not the library.
std::int64_t NowUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
std::int64_t NowMs() {
  return NowUs() / 1000;
}

// The master is looked at this often even when nothing happens, so that
// rate changes and Stop are seen.
constexpr std::int64_t kPollMs = 10;
}  // namespace

class Simulator::Output final : public platform::serial::PeerOutput {
 public:
  explicit Output(Simulator& sim) : sim_(sim) {}
  void Send(std::span<const std::uint8_t> bytes, std::int64_t delayMs) override {
    sim_.Schedule(bytes, delayMs);
  }

 private:
  Simulator& sim_;
};

void Simulator::Schedule(std::span<const std::uint8_t> bytes, std::int64_t delayMs) {
  if (bytes.empty()) return;
  const std::int64_t due =
      std::max(NowMs() + std::max<std::int64_t>(delayMs, 0), lastDueMs_);
  lastDueMs_ = due;
  pending_.push_back({due, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
}

void Simulator::RefreshLine(bool notify) {
  platform::serial::LineSettings now;
  if (!link_.ReadLine(now)) return;
  if (haveLine_ && now.baudRate == line_.baudRate) return;
  line_ = now;
  haveLine_ = true;
  if (trace_) std::fprintf(stderr, "loggersim: line %u\n", line_.baudRate);
  if (notify) {
    Output out(*this);
    peer_.OnLine(line_, out);
  }
}

namespace {
// What is written ahead of the line: at least five milliseconds or four bytes,
// so that the line never runs dry between two turns of the loop.
double AheadUs(double byteUs) {
  return std::max(5000.0, 4 * byteUs);
}
}  // namespace

std::int64_t Simulator::LineBusyMs() const {
  if (!paced_ || line_.baudRate == 0) return 0;
  const double byteUs = 10e6 / line_.baudRate;
  // Come back when half of what was written ahead has gone.
  const double busyUs = lineFreeUs_ - AheadUs(byteUs) / 2 - static_cast<double>(NowUs());
  return busyUs <= 0 ? 0 : static_cast<std::int64_t>(busyUs / 1000) + 1;
}

void Simulator::Flush(std::int64_t nowMs) {
  while (!pending_.empty() && pending_.front().dueMs <= nowMs) {
    Pending& p = pending_.front();
    std::size_t allowed = p.bytes.size();
    double byteUs = 0;
    if (paced_ && line_.baudRate > 0) {
      // The bytes whose time on the line comes within what may be written ahead.
      byteUs = 10e6 / line_.baudRate;
      const double nowUs = static_cast<double>(NowUs());
      if (lineFreeUs_ < nowUs) lineFreeUs_ = nowUs;
      const auto room = static_cast<std::size_t>((nowUs + AheadUs(byteUs) - lineFreeUs_) / byteUs);
      if (room == 0) return;
      allowed = std::min(allowed, room);
    }
    const long n = link_.Write(p.bytes.data(), allowed);
    if (n <= 0) return;  // the line is full; try again on the next turn
    const auto sent = static_cast<std::size_t>(n);
    lineFreeUs_ += byteUs * static_cast<double>(sent);
    said_.insert(said_.end(), p.bytes.begin(), p.bytes.begin() + static_cast<std::ptrdiff_t>(sent));
    if (trace_) {
      std::fprintf(stderr, "loggersim: < %s\n",
                   bytes::ToHex(bytes::Span(p.bytes.data(), sent)).c_str());
    }
    if (sent < p.bytes.size()) {
      p.bytes.erase(p.bytes.begin(), p.bytes.begin() + static_cast<std::ptrdiff_t>(sent));
      if (sent < allowed) return;
      continue;
    }
    pending_.pop_front();
  }
}

Simulator::Outcome Simulator::Run(const Options& options) {
  trace_ = options.trace;
  paced_ = options.paced;
  const std::int64_t start = NowMs();
  std::int64_t doneAt = -1;
  RefreshLine(true);
  {
    Output out(*this);
    peer_.OnConnect(out);
  }
  for (;;) {
    const std::int64_t now = NowMs();
    if (stop_) {
      // What the port wrote before the stop still reaches the peer.
      Drain();
      return Outcome::Stopped;
    }
    if (!peer_.Problem().empty()) return Outcome::Problem;
    if (options.limitMs > 0 && now - start >= options.limitMs) return Outcome::TimedOut;
    if (peer_.Done() && pending_.empty()) {
      if (doneAt < 0) doneAt = now;
      if (now - doneAt >= options.lingerMs) return Outcome::Done;
    } else {
      doneAt = -1;
    }
    {
      Output out(*this);
      peer_.OnPoll(out);
    }
    Flush(now);

    std::int64_t wait = kPollMs;
    if (!pending_.empty()) {
      const std::int64_t due = std::max(pending_.front().dueMs - now, LineBusyMs());
      wait = std::clamp<std::int64_t>(due, 0, kPollMs);
    }
    pollfd p{link_.MasterFd(), POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait)) <= 0 || (p.revents & POLLIN) == 0) {
      // A master with nobody on the slave side reports a hang-up at once;
      // wait out the turn rather than spin.
      if ((p.revents & (POLLHUP | POLLERR)) != 0) poll(nullptr, 0, static_cast<int>(wait));
      RefreshLine(true);
      continue;
    }
    ReadOnce();
  }
}

bool Simulator::ReadOnce() {
  std::uint8_t buffer[4096];
  const long n = link_.Read(buffer, sizeof buffer);
  if (n <= 0) return false;
  // The rate the bytes came at is the one set before they were written.
  RefreshLine(true);
  const auto got = static_cast<std::size_t>(n);
  heard_.insert(heard_.end(), buffer, buffer + got);
  if (trace_) std::fprintf(stderr, "loggersim: > %s\n", bytes::ToHex(bytes::Span(buffer, got)).c_str());
  Output out(*this);
  peer_.OnBytes(std::span<const std::uint8_t>(buffer, got), out);
  return true;
}

void Simulator::Drain() {
  while (ReadOnce()) {
  }
}

SimulatorThread::SimulatorThread(platform::serial::FakePeer& peer, Simulator::Options options)
    : sim_(link_, peer) {
  opened_ = link_.Open(error_);
  if (opened_) runner_ = std::thread([this, options] { outcome_ = sim_.Run(options); });
}

SimulatorThread::~SimulatorThread() {
  Stop();
}

Simulator::Outcome SimulatorThread::Join() {
  if (runner_.joinable()) runner_.join();
  return outcome_;
}

Simulator::Outcome SimulatorThread::Stop() {
  sim_.Stop();
  return Join();
}

}  // namespace loggersim
