// Whatever a modem, paging service or logger sends back, the modem dialogue,
// the paging script and a chunked memory read must end with a code and with
// their temporary files closed.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "comms/logger_protocol.h"
#include "comms/modem_dialogue.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/serial/fake_serial_port.h"

namespace {

// Answers every write with the next slice of the input.
class Replier : public platform::serial::FakePeer {
 public:
  void OnBytes(std::span<const std::uint8_t>, platform::serial::PeerOutput& out) override {
    if (reply.empty()) return;
    const std::size_t n = std::min<std::size_t>(reply.size(), 1 + reply[0] % 64);
    out.Send(reply.first(n), 5);
    reply = reply.subspan(n);
  }
  std::span<const std::uint8_t> reply;
};

class FuzzProtocol : public CLoggerProtocol {
 public:
  FuzzProtocol() : CLoggerProtocol(1) {}
  void SetTimerInterval(std::int32_t ms) override { interval = ms; }
  std::int32_t interval = 100;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static bool moved = [] {
    char folder[] = "/tmp/protocol_fuzz_XXXXXX";
    return mkdtemp(folder) && platform::files::SetCurrentFolder(folder);
  }();
  (void)moved;
  platform::clock::ScopedClock clock(std::make_unique<platform::clock::ManualClock>());
  platform::serial::FakeSerialPort fake;
  platform::serial::ScopedFakePortFactory factory(fake);
  Replier peer;
  peer.reply = std::span<const std::uint8_t>(data + 1, size - 1);
  fake.SetPeer(&peer);
  FuzzProtocol comms;
  if (comms.OpenPort(0, 9600, 0) != 0) abort();
  auto script = BuildPagerScript("1234", "HI");
  switch (data[0] % 5) {
    case 0: comms.ModemDial("5551234", "9", 0, 1, 0, 1, 0); break;
    case 1: comms.SendClear(); break;
    case 2: comms.RunScriptNode(script.get()); break;
    case 3: comms.ReadMemory(14, 0x1000, 1200, 0); break;
    default: comms.StartIdentification(); break;
  }
  for (int i = 0; i < 200000 && !comms.ended(); ++i) {
    platform::clock::Manual()->Advance(comms.interval);
    comms.OnTick();
  }
  if (!comms.ended() || comms.filesOpen()) abort();
  return 0;
}
