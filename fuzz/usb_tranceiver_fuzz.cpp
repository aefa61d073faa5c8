// Whatever the USB radio transceiver sends back, in whatever pieces: the link
// cuts it into frames, checks them and hands each reply on; the block map
// keeps only bytes that lie inside a registered block, a status report names
// only the fields its flags carry, and a block the map calls whole has no
// gap left to ask for.
//
// Input: the piece length (0: all at once), a flags byte (bit 0: give every
// frame in the stream its right check byte, so mutated frames reach the
// handlers; bit 1: the owner empties the buffer on a reply 0x85), three
// bytes of a radio address, then the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "comms/usb_tranceiver_link.h"
#include "comms_fuzz_support.h"
#include "operations/chirp_calibration_dlg.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

class Owner : public CUSBTranceiverLink {
 public:
  using CUSBTranceiverLink::CUSBTranceiverLink;

  int OnStatusReport(const RadioStatusReport& r) override {
    Check(r.command == kStatus && r.radioSerial <= 0xFFFFFF);
    Check(r.signalPercent >= 0 && r.signalPercent <= 100);
    for (int channel = 0; channel < 2; ++channel) {
      const bool present = channel == 0 ? r.channel1Present : r.channel2Present;
      Check(CChirpCalibrationDlg::ReadingOf(r, channel).has_value() == present);
    }
    Check(!CChirpCalibrationDlg::ReadingOf(r, 2).has_value());
    return 0;
  }
  int OnReply85(const std::uint8_t data[2]) override { return emptyOn85 ? data[0] | 1 : 0; }
  int OnBlockData(std::uint32_t address, std::int32_t offset, std::int32_t length) override {
    Check(address <= 0xFFFFFF && offset >= 0 && offset <= 0xFFFFFF);
    Check(length >= 0 && static_cast<std::size_t>(length) <= kMaxFrameData + 5);
    return 0;
  }
  bool emptyOn85 = false;
};

// Frames as the transceiver would check them: the check byte after the
// length's bytes is the complement of their exclusive or.
void RepairChecks(std::vector<std::uint8_t>& s) {
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != CUSBTranceiverLink::kStart) continue;
    const std::size_t l = s[i + 1];
    if (l < 5 || i + l + 1 >= s.size()) continue;
    std::uint8_t check = 0xFF;
    for (std::size_t k = 1; k <= l; ++k) check ^= s[i + k];
    s[i + l + 1] = check;
    i += l + 1;
  }
}

struct Block {
  std::uint32_t address;
  std::int32_t start, size;
  int kind;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  fuzz_support::FakeLine line;
  Owner link(0, nullptr, 0);
  (void)link.OpenPort(0, 115200, 0);
  link.emptyOn85 = (data[1] & 2) != 0;
  const std::uint32_t address = data[2] | (data[3] << 8) | (data[4] << 16);
  const Block blocks[] = {{address, 4, 12, CUSBTranceiverLink::kIdentityKind},
                          {address, 0, 512, CUSBTranceiverLink::kSetupKind},
                          {address, 256, 161, CUSBTranceiverLink::kStatusKind},
                          {address, 0x1000, 300, CUSBTranceiverLink::kDataKind},
                          {address ^ 1, 0, 64, CUSBTranceiverLink::kDataKind}};
  for (const Block& b : blocks) link.AddBlock(b.address, b.start, b.size, b.kind);

  std::vector<std::uint8_t> stream(data + 5, data + size);
  if (data[1] & 1) RepairChecks(stream);
  const std::size_t piece = data[0] == 0 ? std::max<std::size_t>(stream.size(), 1) : data[0];
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    const std::size_t n = std::min(piece, stream.size() - at);
    link.OnBytesReceived(stream.data() + at, static_cast<std::int32_t>(n));
    Check(link.receivedCount() <= CUSBTranceiverLink::kReceiveSize);
  }

  // Every registered block copies whole, nothing past it.
  for (const Block& b : blocks) {
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(b.size) + 1);
    Check(link.CopyBlock(b.address, b.start, copy.data(), b.size, 0));
    Check(!link.CopyBlock(b.address, b.start, copy.data(), b.size, 1));
    Check(!link.CopyBlock(b.address, b.start, copy.data(), -1, 0));
  }
  for (std::uint32_t a : {address, address ^ 1}) {
    const bool complete = link.IsComplete(a);
    const bool asked = link.RequestFirstGap(a);
    Check(complete != asked);
    if (asked) Check(!link.IsGapRefilled(a));
  }
  link.ClearBlocks();
  Check(link.blockCount() == 0);
  return 0;
}
