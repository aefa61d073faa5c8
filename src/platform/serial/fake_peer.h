#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/serial_port.h"

// The far end of a test line: a logger, modem or transceiver played by a test
// object. The same peer runs in-process behind FakeSerialPort (on the process
// clock) and behind a pseudo-terminal in the simulator (on the real clock).
namespace platform::serial {

// Where a peer puts what it sends back.
class PeerOutput {
 public:
  virtual ~PeerOutput() = default;
  // Sends bytes delayMs after now, never before anything sent earlier: a
  // device answers in sequence.
  virtual void Send(std::span<const std::uint8_t> bytes, std::int64_t delayMs) = 0;
  void SendText(std::string_view text, std::int64_t delayMs = 0) {
    Send(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
         delayMs);
  }
};

class FakePeer {
 public:
  virtual ~FakePeer() = default;
  // The line comes up (the port was opened, or the simulator started).
  virtual void OnConnect(PeerOutput& /*out*/) {}
  // Bytes the port wrote, as they arrive.
  virtual void OnBytes(std::span<const std::uint8_t> written, PeerOutput& out) = 0;
  // The line settings changed (rate, framing, DTR).
  virtual void OnLine(const LineSettings& /*line*/, PeerOutput& /*out*/) {}
  // Called often whatever happens on the line (every read of a fake port,
  // about every 10 ms in the simulator), for behaviour driven by time rather
  // than by bytes; the time is the process clock's.
  virtual void OnPoll(PeerOutput& /*out*/) {}
  // True when the peer has played its part (a script ran to its end).
  virtual bool Done() const { return false; }
  // Empty while all went as the peer expected; else what went wrong.
  virtual std::string Problem() const { return {}; }
};

}  // namespace platform::serial
