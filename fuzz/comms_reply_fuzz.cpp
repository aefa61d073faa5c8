// Whatever a logger sends back, every receiving transaction of the engine must
// end with a code and with its temporary files closed.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "comms/logger_comms.h"
#include "comms_fuzz_support.h"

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

const int kTypes[] = {0, 3, 9, 10, 11, 12, 17, 19, 20, 23};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz_support::MoveToFreshFolder();
  fuzz_support::FakeLine line;
  Replier peer;
  peer.reply = std::span<const std::uint8_t>(data + 2, size - 2);
  line.fake.SetPeer(&peer);
  fuzz_support::Ticked<CLoggerComms> comms(3600);
  if (comms.OpenPort(0, 9600, data[1] & 1) != 0) abort();
  CommsStepSpec stepSpec;
  stepSpec.transactionType = static_cast<std::uint8_t>(kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])]);
  stepSpec.extraByte = 'Q';
  CommsTransaction t;
  t.data = reinterpret_cast<const std::uint8_t*>("Q");
  t.length = 1;
  t.stepSpec = &stepSpec;
  t.stepTimeoutSeconds = 1;
  t.hexAckMode = (data[1] >> 1) % 3;
  t.blockAckMode = (data[1] >> 3) & 1;
  comms.StartTransaction(t);
  comms.RunToTheEnd(100000);
  return 0;
}
