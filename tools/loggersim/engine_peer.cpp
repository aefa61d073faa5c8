#include "loggersim/engine_peer.h"

#include <algorithm>

#include "loggersim/logger_wire.h"

namespace loggersim {

using wire::kCr;
using wire::kEot;
using wire::kSyn;

BlockReadPeer::BlockReadPeer(std::string command, std::vector<std::uint8_t> data, std::size_t blockSize)
    : command_(std::move(command)), data_(std::move(data)), blockSize_(std::clamp<std::size_t>(blockSize, 1, 255)) {}

std::vector<std::uint8_t> BlockReadPeer::Block(std::uint8_t type, std::uint32_t number, std::size_t from,
                                               std::size_t count) const {
  return wire::SynBlock(type, number, data_.data() + from, count);
}

void BlockReadPeer::SendCurrent(platform::serial::PeerOutput& out) {
  std::vector<std::uint8_t> frame;
  if (sent_ < data_.size()) {
    frame = Block(0, static_cast<std::uint32_t>(sent_), sent_, std::min(blockSize_, data_.size() - sent_));
  } else {
    frame = Block(1, static_cast<std::uint32_t>(sent_), sent_, 0);
    endSent_ = true;
  }
  out.Send(frame, 5);
}

void BlockReadPeer::Answer(const std::vector<std::uint8_t>& frame, platform::serial::PeerOutput& out) {
  // SYN, then stuffed 03, number, 01, answer, pair sum; EOT CR follow.
  const wire::Bytes plain =
      frame.empty() ? wire::Bytes{} : wire::UnstuffA(wire::Bytes(frame.begin() + 1, frame.end()));
  if (frame.empty() || frame[0] != kSyn || plain.size() != 8 || plain[0] != 0x03 || plain[4] != 0x01) {
    problem_ = "not an acknowledgement frame";
    return;
  }
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  wire::PairSum(wire::Bytes(plain.begin(), plain.begin() + 6), a, b);
  if (a != plain[6] || b != plain[7]) {
    problem_ = "acknowledgement with a bad pair sum";
    return;
  }
  const std::uint32_t number = plain[1] | (plain[2] << 8) | (plain[3] << 16);
  if (plain[5] == 0x15) {
    ++naks_;
    SendCurrent(out);
    return;
  }
  if (plain[5] != 0x06) {
    problem_ = "unknown answer";
    return;
  }
  if (endSent_) {
    done_ = true;
    return;
  }
  const std::size_t next = sent_ + std::min(blockSize_, data_.size() - sent_);
  if (number != next) {
    problem_ = "acknowledged number " + std::to_string(number) + ", expected " + std::to_string(next);
    return;
  }
  sent_ = next;
  SendCurrent(out);
}

void BlockReadPeer::OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) {
  heard_.insert(heard_.end(), written.begin(), written.end());
  if (!started_) {
    const std::string text(heard_.begin(), heard_.end());
    const auto at = text.find(command_);
    if (at == std::string::npos) return;
    heard_.erase(heard_.begin(), heard_.begin() + static_cast<long>(at + command_.size()));
    started_ = true;
    SendCurrent(out);
  }
  // Each answer ends with EOT CR, which the stuffing keeps out of the frame.
  for (;;) {
    const auto syn = std::find(heard_.begin(), heard_.end(), kSyn);
    heard_.erase(heard_.begin(), syn);
    auto eot = std::find(heard_.begin(), heard_.end(), kEot);
    if (eot == heard_.end() || eot + 1 == heard_.end()) return;
    const std::vector<std::uint8_t> frame(heard_.begin(), eot);
    if (*(eot + 1) != kCr) problem_ = "acknowledgement without EOT CR";
    heard_.erase(heard_.begin(), eot + 2);
    Answer(frame, out);
  }
}

}  // namespace loggersim
