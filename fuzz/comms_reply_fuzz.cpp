// Whatever a logger sends back, every receiving transaction of the engine must
// end with a code and with its temporary files closed.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "comms/logger_comms.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/serial/fake_serial_port.h"

namespace {

class Replier : public platform::serial::FakePeer {
 public:
  void OnBytes(std::span<const std::uint8_t>, platform::serial::PeerOutput& out) override {
    if (sent_) return;
    sent_ = true;
    out.Send(reply, 5);
  }
  std::span<const std::uint8_t> reply;

 private:
  bool sent_ = false;
};

class FuzzComms : public CLoggerComms {
 public:
  FuzzComms() : CLoggerComms(3600) {}
  void SetTimerInterval(std::int32_t ms) override { interval = ms; }
  std::int32_t interval = 100;
};

const int kTypes[] = {0, 3, 9, 10, 11, 12, 17, 19, 20, 23};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static bool moved = [] {
    char folder[] = "/tmp/comms_fuzz_XXXXXX";
    return mkdtemp(folder) && platform::files::SetCurrentFolder(folder);
  }();
  (void)moved;
  platform::clock::ScopedClock clock(std::make_unique<platform::clock::ManualClock>());
  platform::serial::FakeSerialPort fake;
  platform::serial::ScopedFakePortFactory factory(fake);
  Replier peer;
  peer.reply = std::span<const std::uint8_t>(data + 2, size - 2);
  fake.SetPeer(&peer);
  FuzzComms comms;
  if (comms.OpenPort(0, 9600, data[1] & 1) != 0) abort();
  CommsStepSpec spec;
  spec.transactionType = static_cast<std::uint8_t>(kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])]);
  spec.extraByte = 'Q';
  CommsTransaction t;
  t.data = reinterpret_cast<const std::uint8_t*>("Q");
  t.length = 1;
  t.stepSpec = &spec;
  t.stepTimeoutSeconds = 1;
  t.hexAckMode = (data[1] >> 1) % 3;
  t.blockAckMode = (data[1] >> 3) & 1;
  comms.StartTransaction(t);
  for (int i = 0; i < 100000 && !comms.ended(); ++i) {
    platform::clock::Manual()->Advance(comms.interval);
    comms.OnTick();
  }
  if (!comms.ended() || comms.filesOpen()) abort();
  return 0;
}
