// Whatever a modem, paging service or logger sends back, the modem dialogue,
// the paging script, a chunked memory read, the identification with its baud
// search and the command words must end with a code and with their temporary
// files closed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "comms/logger_protocol.h"
#include "comms/modem_dialogue.h"
#include "comms_fuzz_support.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz_support::InFreshFolder folder;
  fuzz_support::FakeLine line;
  Replier peer;
  peer.reply = std::span<const std::uint8_t>(data + 1, size - 1);
  line.fake.SetPeer(&peer);
  fuzz_support::Ticked<CLoggerProtocol> comms(1);
  if (comms.OpenPort(0, 9600, 0) != 0) abort();
  auto script = BuildPagerScript("1234", "HI");
  switch (data[0] % 9) {
    case 0: comms.ModemDial("5551234", "9", 0, 1, 0, 1, 0); break;
    case 1: comms.SendClear(); break;
    case 2: comms.RunScriptNode(script.get()); break;
    case 3: comms.ReadMemory(14, 0x1000, 1200, 0); break;
    case 4: comms.StartBaudSearch(); break;
    case 5: comms.SendRegistrationQuery(); break;
    case 6: comms.RequestSignalStrength(0); break;
    case 7: comms.SendCommandH(data[0] & 0x80 ? 1 : 3, nullptr, 1, 0, 0); break;
    default: comms.StartIdentification(); break;
  }
  comms.RunToTheEnd(200000);
  return 0;
}
