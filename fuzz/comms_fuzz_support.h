#pragma once

// What the comms fuzz targets share: a folder of their own for the engine's
// temporary files, the manual clock and the fake port, and the rule that a
// transaction must end with its files closed whatever came back.
#include <cstdlib>
#include <memory>

#include "fuzz_folder.h"
#include "platform/clock.h"
#include "platform/serial/fake_serial_port.h"

namespace fuzz_support {

// The manual clock and the fake port, for the life of one input.
struct FakeLine {
  platform::clock::ScopedClock clock{std::make_unique<platform::clock::ManualClock>()};
  platform::serial::FakeSerialPort fake;
  platform::serial::ScopedFakePortFactory factory{fake};
};

// An engine class ticked at the interval it asks for.
template <typename Engine>
class Ticked : public Engine {
 public:
  using Engine::Engine;
  void SetTimerInterval(std::int32_t ms) override { interval = ms; }

  // A transaction that never ends or leaves its files open is a finding.
  void RunToTheEnd(int maxTicks) {
    for (int i = 0; i < maxTicks && !this->ended(); ++i) {
      platform::clock::Manual()->Advance(interval);
      this->OnTick();
    }
    if (!this->ended() || this->filesOpen()) abort();
  }

  std::int32_t interval = 100;
};

}  // namespace fuzz_support
