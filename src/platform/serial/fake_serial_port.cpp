/*
 * Implements an in-memory serial device for tests. Any number of Handle objects, each a
 * SerialPort, share one FakeSerialPort; only the handle recorded in holder_ may use it, and every
 * call goes through a ...By method that checks this. Bytes a FakePeer sends back, and injected
 * noise, go through Enqueue, which stamps each byte with an arrival time on the process clock
 * (spaced by the line rate when line timing is on) and applies the scripted drops and corruptions
 * by input position; ReadBy hands out only bytes whose time has come. Opens, writes, line and DTR
 * changes, purges and clears are recorded for the test, and scripted failures are used up as the
 * calls happen.
 */
#include "platform/serial/fake_serial_port.h"

#include <algorithm>

#include "platform/clock.h"

namespace platform::serial {

// Made on the stack for a single peer callback; it feeds Enqueue, so peer replies and injected
// noise share one ordered timeline.
class FakeSerialPort::Output final : public PeerOutput {
 public:
  explicit Output(FakeSerialPort& port) : port_(port) {}
  void Send(std::span<const std::uint8_t> bytes, std::int64_t delayMs) override {
    port_.Enqueue(bytes, delayMs);
  }

 private:
  FakeSerialPort& port_;
};

class FakeSerialPort::Handle final : public SerialPort {
 public:
  explicit Handle(FakeSerialPort& fake) : fake_(fake) {}
  // Bypasses CloseBy, so a scripted close failure cannot leave a destroyed handle holding the
  // device.
  ~Handle() override {
    // A port object that goes away closes its device, as a process exit does.
    if (fake_.holder_ == this) {
      fake_.holder_ = nullptr;
      fake_.input_.clear();
    }
  }
  int Open(const std::string& name) override { return fake_.OpenBy(this, name); }
  bool IsOpen() const override { return fake_.holder_ == this; }
  int Close() override { return fake_.CloseBy(this); }
  bool ApplyLine(const LineSettings& settings) override { return fake_.ApplyLineBy(this, settings); }
  bool SetDtr(bool on) override { return fake_.SetDtrBy(this, on); }
  std::size_t Write(const std::uint8_t* data, std::size_t length) override {
    return fake_.WriteBy(this, data, length);
  }
  std::size_t Read(std::uint8_t* buffer, std::size_t max) override {
    // Read waits up to the time-out for a first byte; ReadPending returns only bytes already due.
    return fake_.ReadBy(this, buffer, max, true);
  }
  std::size_t ReadPending(std::uint8_t* buffer, std::size_t max) override {
    return fake_.ReadBy(this, buffer, max, false);
  }
  void Purge() override { fake_.PurgeBy(this); }
  void ClearErrors() override { fake_.ClearErrorsBy(this); }

 private:
  FakeSerialPort& fake_;
};

// Every call gives a new handle, and all of them compete for the same device through holder_.
std::unique_ptr<SerialPort> FakeSerialPort::MakeHandle() { return std::make_unique<Handle>(*this); }

// Any other code is returned by every later open of name; an empty name applies to every open that
// has no failure of its own (see OpenBy).
void FakeSerialPort::FailOpen(int code, const std::string& name) {
  if (code == kOpened) {
    openFailures_.erase(name);
  } else {
    openFailures_[name] = code;
  }
}

void FakeSerialPort::RefuseRate(std::uint32_t baudRate) { refusedRates_.push_back(baudRate); }

void FakeSerialPort::InjectNoise(std::span<const std::uint8_t> bytes, std::int64_t delayMs) {
  Enqueue(bytes, delayMs);
}

void FakeSerialPort::InjectNoise(const std::string& bytes, std::int64_t delayMs) {
  Enqueue(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                        bytes.size()),
          delayMs);
}

void FakeSerialPort::CorruptInput(std::size_t position, std::uint8_t xorMask) {
  // Masks XOR together: two calls with 0x01 on the same position cancel out.
  corruptions_[position] ^= xorMask;
}

void FakeSerialPort::DropInput(std::size_t position, std::size_t count) {
  // Drops positions position to position + count - 1; a zero count is ignored.
  if (count > 0) drops_.emplace_back(position, count);
}

void FakeSerialPort::Stall(std::int64_t ms) {
  // A stall is only ever extended: Stall(50) at 100 ms, then Stall(20) at 110 ms, still ends at
  // 150 ms.
  stallUntilMs_ = std::max(stallUntilMs_, clock::TickMs() + ms);
}

std::vector<std::uint8_t> FakeSerialPort::Written() const {
  std::vector<std::uint8_t> all;
  // All accepted writes in order, across every open.
  for (const auto& w : writes_) all.insert(all.end(), w.bytes.begin(), w.bytes.end());
  return all;
}

std::string FakeSerialPort::WrittenText() const {
  const std::vector<std::uint8_t> all = Written();
  return std::string(all.begin(), all.end());
}

int FakeSerialPort::OpenBy(const void* who, const std::string& name) {
  // The name is recorded even when the open fails, and a failure set for this exact name is
  // checked before one set for the empty name.
  openNames_.push_back(name);
  for (const std::string& key : {name, std::string()}) {
    auto it = openFailures_.find(key);
    if (it != openFailures_.end()) return it->second;
  }
  // The holder may open again: the count rises and pending input is dropped; any other handle is
  // denied.
  if (holder_ != nullptr && holder_ != who) return kAccessDenied;
  holder_ = who;
  ++openCount_;
  input_.clear();
  if (peer_ != nullptr) {
    Output out(*this);
    // Input was cleared first, so what the peer sends on connect survives.
    peer_->OnConnect(out);
  }
  return kOpened;
}

int FakeSerialPort::CloseBy(const void* who) {
  // A handle that is not the holder gets 0 with no effect; each scripted failure returns -1 once
  // and leaves the port held.
  if (holder_ != who) return 0;
  if (closeFailures_ > 0) {
    --closeFailures_;
    return -1;
  }
  holder_ = nullptr;
  // What was still on its way is lost with the port.
  input_.clear();
  return 0;
}

bool FakeSerialPort::LineAccepted(const LineSettings& line) const {
  if (std::find(refusedRates_.begin(), refusedRates_.end(), line.baudRate) != refusedRates_.end()) {
    return false;
  }
  // Refused rates are checked first, then the optional check the test installed.
  return !lineCheck_ || lineCheck_(line);
}

bool FakeSerialPort::ApplyLineBy(const void* who, const LineSettings& settings) {
  if (holder_ != who || holder_ == nullptr) return false;
  if (!LineAccepted(settings)) {
    ++refusedLines_;
    return false;
  }
  const std::int64_t now = clock::TickMs();
  // A DTR change is logged only when it differs; the whole line is logged on every accepted apply,
  // before the peer hears of it.
  if (settings.dtr != line_.dtr) dtrChanges_.push_back({now, settings.dtr});
  line_ = settings;
  lines_.push_back({now, settings});
  if (peer_ != nullptr) {
    Output out(*this);
    peer_->OnLine(line_, out);
  }
  return true;
}

bool FakeSerialPort::SetDtrBy(const void* who, bool on) {
  if (holder_ != who || holder_ == nullptr) return false;
  // The whole line is checked with the new DTR, so a line holding a refused rate also fails here.
  // Every accepted call logs a DTR entry, even an unchanged one, but nothing goes to lines_.
  LineSettings next = line_;
  next.dtr = on;
  if (!LineAccepted(next)) {
    ++refusedLines_;
    return false;
  }
  line_ = next;
  dtrChanges_.push_back({clock::TickMs(), on});
  if (peer_ != nullptr) {
    Output out(*this);
    peer_->OnLine(line_, out);
  }
  return true;
}

std::size_t FakeSerialPort::WriteBy(const void* who, const std::uint8_t* data, std::size_t length) {
  if (holder_ != who || holder_ == nullptr || data == nullptr || length == 0) return 0;
  // A negative count refuses every write; a positive one counts down to zero.
  if (refusedWrites_ != 0) {
    if (refusedWrites_ > 0) --refusedWrites_;
    return 0;
  }
  // With a limit of 4, a 10-byte write records, passes on and returns 4 bytes; the caller must
  // send the rest.
  const std::size_t n = writeLimit_ > 0 ? std::min(length, writeLimit_) : length;
  writes_.push_back({clock::TickMs(), std::vector<std::uint8_t>(data, data + n)});
  if (peer_ != nullptr) {
    Output out(*this);
    peer_->OnBytes(std::span<const std::uint8_t>(data, n), out);
  }
  return n;
}

std::size_t FakeSerialPort::ReadyCount(std::int64_t nowMs) const {
  // Counting from the front is enough because Enqueue keeps due times in non-decreasing order; a
  // stall hides all input.
  if (nowMs < stallUntilMs_) return 0;
  std::size_t n = 0;
  while (n < input_.size() && input_[n].dueMs <= nowMs) ++n;
  return n;
}

std::int64_t FakeSerialPort::NextArrivalMs() const {
  if (input_.empty()) return -1;
  // A stall pushes the next arrival to its end; -1 means nothing is on its way.
  return std::max(input_.front().dueMs, stallUntilMs_);
}

std::size_t FakeSerialPort::ReadBy(const void* who, std::uint8_t* buffer, std::size_t max, bool wait) {
  if (holder_ != who || holder_ == nullptr || buffer == nullptr || max == 0) return 0;
  if (peer_ != nullptr) {
    Output out(*this);
    // The peer runs first on every read, so replies driven by time are queued before readiness is
    // checked.
    peer_->OnPoll(out);
  }
  const std::int64_t now = clock::TickMs();
  std::size_t ready = ReadyCount(now);
  if (ready == 0 && wait) {
    // As the real port does: wait for the first byte, at most the time-out.
    const std::int64_t next = NextArrivalMs();
    // A single wait and recheck: at 100 ms with the next byte due at 130 ms it sleeps 30 ms (at
    // most the time-out); with nothing queued it sleeps the full time-out.
    clock::Sleep(next < 0 ? kReadTimeoutMs : std::clamp<std::int64_t>(next - now, 0, kReadTimeoutMs));
    ready = ReadyCount(clock::TickMs());
  }
  const std::size_t n = std::min(ready, max);
  for (std::size_t i = 0; i < n; ++i) buffer[i] = input_[i].value;
  input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

void FakeSerialPort::PurgeBy(const void* who) {
  if (holder_ != who || holder_ == nullptr) return;
  // Only bytes already due are removed; later ones still arrive.
  ++purges_;
  // Only what has reached the port is thrown away; bytes still on their way
  // arrive later.
  const std::int64_t now = clock::TickMs();
  while (!input_.empty() && input_.front().dueMs <= now) input_.pop_front();
}

void FakeSerialPort::ClearErrorsBy(const void* who) {
  if (holder_ != who || holder_ == nullptr) return;
  ++clears_;
}

std::int64_t FakeSerialPort::CharBits() const {
  const Framing f = FramingOf(line_.framing);
  // Start bit, data bits, an optional parity bit and one stop bit: 8N1 gives 10 bits, and 7E1
  // gives 10 as well.
  return 1 + f.dataBits + (f.parity == 'N' ? 0 : 1) + 1;
}

void FakeSerialPort::Enqueue(std::span<const std::uint8_t> bytes, std::int64_t delayMs) {
  // Times are kept in microseconds so the spacing stays exact at high rates; the start never
  // precedes the last byte queued, which keeps arrivals in order.
  const std::int64_t nowUs = clock::TickMs() * 1000;
  const std::int64_t startUs =
      std::max(nowUs + std::max<std::int64_t>(delayMs, 0) * 1000, lastDueUs_);
  const std::int64_t bits = lineTime_ && line_.baudRate > 0 ? CharBits() : 0;
  std::int64_t sent = 0;
  for (std::uint8_t value : bytes) {
    const std::size_t position = inputPosition_++;
    ++sent;
    const std::int64_t rate = line_.baudRate;
    // Byte k arrives at start + ceil(k * bits * 1000000 / rate) us: at 9600 baud with 8N1, byte 1
    // comes at 1042 us and byte 2 at 2084 us. Without line timing, or at rate 0, all bytes share
    // the start time.
    const std::int64_t dueUs = bits > 0 ? startUs + (sent * bits * 1000000 + rate - 1) / rate : startUs;
    lastDueUs_ = dueUs;
    // Positions count every byte sent, dropped ones included, and a dropped byte still takes up
    // its time slot.
    const bool dropped = std::any_of(drops_.begin(), drops_.end(), [position](const auto& d) {
      return position >= d.first && position - d.first < d.second;
    });
    if (dropped) continue;
    auto corrupt = corruptions_.find(position);
    if (corrupt != corruptions_.end()) value ^= corrupt->second;
    // Rounding up to the next millisecond keeps a byte from being readable early: 1042 us becomes
    // 2 ms and 2084 us becomes 3 ms.
    input_.push_back({(dueUs + 999) / 1000, value});
  }
}

// Installs a factory that makes handles on fake for this object's lifetime; the destructor puts
// back the previous factory, and fake must outlive this object.
ScopedFakePortFactory::ScopedFakePortFactory(FakeSerialPort& fake)
    : previous_(SetPortFactory([&fake] { return fake.MakeHandle(); })) {}

ScopedFakePortFactory::~ScopedFakePortFactory() { SetPortFactory(std::move(previous_)); }

}  // namespace platform::serial
