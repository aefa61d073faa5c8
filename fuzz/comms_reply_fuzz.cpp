// Whatever a logger sends back, in whatever pieces and at whatever pace,
// every transaction type of the engine must end with a code and with its
// temporary files closed, cancelled or not.
//
// Input: type, flags (CR mode, HEX and block acknowledgement modes, a tick
// to cancel at), piece length, gap between pieces, the wait character, then
// the reply.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "comms/logger_comms.h"
#include "comms_fuzz_support.h"

namespace {

// Sends the reply in pieces once the engine has written something.
class Replier : public platform::serial::FakePeer {
 public:
  void OnBytes(std::span<const std::uint8_t>, platform::serial::PeerOutput& out) override {
    if (sent_) return;
    sent_ = true;
    std::int64_t at = 5;
    for (std::size_t i = 0; i < reply.size(); i += piece) {
      out.Send(reply.subspan(i, std::min(piece, reply.size() - i)), at);
      at += gapMs;
    }
  }
  std::span<const std::uint8_t> reply;
  std::size_t piece = 1;
  std::int64_t gapMs = 0;

 private:
  bool sent_ = false;
};

constexpr std::size_t kHead = 5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHead) return 0;
  fuzz_support::InFreshFolder folder;
  fuzz_support::FakeLine line;
  Replier peer;
  peer.reply = std::span<const std::uint8_t>(data + kHead, size - kHead);
  peer.piece = data[2] == 0 ? std::max<std::size_t>(peer.reply.size(), 1) : data[2];
  peer.gapMs = data[3] * 10;
  line.fake.SetPeer(&peer);
  fuzz_support::Ticked<CLoggerComms> comms(3600);
  const std::uint8_t flags = data[1];
  if (comms.OpenPort(0, 9600, flags & 1) != 0) abort();

  // What the sending steps send: Intel HEX lines and blocks.
  static const std::uint8_t kData[40] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x0D, 0x10, 0x16, 0x04, 0x3A};
  CommsStepSpec stepSpec;
  stepSpec.transactionType = static_cast<std::uint8_t>(data[0] % 25);
  stepSpec.waitCharacter = data[4];
  stepSpec.data = kData;
  stepSpec.dataLength = sizeof kData;
  stepSpec.endLine = flags >> 7;
  stepSpec.startAddress = 0x0100;
  stepSpec.extraByte = 'Q';
  CommsTransaction t;
  t.data = reinterpret_cast<const std::uint8_t*>("Q");
  t.length = 1;
  t.stepSpec = &stepSpec;
  t.stepTimeoutSeconds = 1;
  t.hexAckMode = (flags >> 1) & 3;
  t.blockAckMode = (flags >> 3) & 1;
  t.preDelayMs = data[3] & 1 ? 30 : 0;
  comms.StartTransaction(t);

  const int cancelAt = ((flags >> 4) & 7) * 3;
  for (int tick = 0; tick < 100000 && !comms.ended(); ++tick) {
    if (cancelAt > 0 && tick == cancelAt) comms.RequestCancel();
    platform::clock::Manual()->Advance(comms.interval);
    comms.OnTick();
  }
  if (!comms.ended() || comms.filesOpen()) abort();
  return 0;
}
