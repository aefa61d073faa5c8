#pragma once

// A simulated device on its own: what it says is kept, and what the host
// writes is handed to it.
#include <cstdint>
#include <span>
#include <string>

#include "platform/serial/fake_peer.h"

namespace e2e {

class Recorder : public platform::serial::PeerOutput {
 public:
  void Send(std::span<const std::uint8_t> bytes, std::int64_t) override { said.append(bytes.begin(), bytes.end()); }
  // What was said since the last time, and forget it.
  std::string Take() {
    std::string s;
    s.swap(said);
    return s;
  }
  std::string said;
};

inline void Write(platform::serial::FakePeer& peer, Recorder& out, const std::string& text) {
  peer.OnBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), out);
}

}  // namespace e2e
