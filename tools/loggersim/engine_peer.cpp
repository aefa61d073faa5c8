/*
 * Plays a logger serving a block read: it waits for a command string, then sends its data in
 * numbered SYN frames, stepping on only when each frame is acknowledged. OnBytes buffers what it
 * hears, spots the command, and cuts acknowledgement frames at EOT CR. Answer checks each frame
 * and then resends, advances or finishes. SendCurrent picks the data block or the end block from
 * sent_, and Block builds the frame. A malformed answer is recorded in problem_ and gets no reply.
 */
#include "loggersim/engine_peer.h"

#include <algorithm>

namespace loggersim {

namespace {

constexpr std::uint8_t kSyn = 0x16;
constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kEot = 0x04;
constexpr std::uint8_t kCr = 0x0D;

bool Escaped(std::uint8_t b) { return b == 0x04 || b == 0x0D || b == 0x10 || b == 0x16; }

// Keeps two running byte sums over the plain bytes. The first result is chosen so that it plus
// both sums wraps to zero mod 256, and the second result is the second sum. For bytes 01 02 the
// sums end at 3 and 4, giving F9 and 04.
void Sums(const std::vector<std::uint8_t>& plain, std::uint8_t& first, std::uint8_t& second) {
  unsigned s = 0;
  unsigned t = 0;
  for (std::uint8_t b : plain) {
    s = (s + b) & 0xFF;
    t = (t + s) & 0xFF;
  }
  first = static_cast<std::uint8_t>((0x100 - ((s + t) & 0xFF)) & 0xFF);
  second = static_cast<std::uint8_t>(t);
}

}  // namespace

BlockReadPeer::BlockReadPeer(std::string command, std::vector<std::uint8_t> data, std::size_t blockSize)
    : command_(std::move(command)), data_(std::move(data)), blockSize_(std::clamp<std::size_t>(blockSize, 1, 255)) {}

std::vector<std::uint8_t> BlockReadPeer::Block(std::uint8_t type, std::uint32_t number, std::size_t from,
                                               std::size_t count) const {
  // The frame number is the block's byte offset, little-endian in three bytes.
  std::vector<std::uint8_t> plain = {type, static_cast<std::uint8_t>(number),
                                     static_cast<std::uint8_t>(number >> 8),
                                     static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(count)};
  plain.insert(plain.end(), data_.begin() + static_cast<long>(from),
               data_.begin() + static_cast<long>(from + count));
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  Sums(plain, a, b);
  plain.push_back(a);
  plain.push_back(b);
  std::vector<std::uint8_t> out = {kSyn};
  // The leading SYN goes out bare; any SYN, DLE, EOT or CR in the body goes as DLE followed by the
  // byte plus 0x20, so those bytes never appear inside a frame.
  for (std::uint8_t v : plain) {
    if (Escaped(v)) {
      out.push_back(kDle);
      out.push_back(static_cast<std::uint8_t>(v + 0x20));
    } else {
      out.push_back(v);
    }
  }
  return out;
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
  std::vector<std::uint8_t> plain;
  for (std::size_t i = 1; i < frame.size(); ++i) {
    if (frame[i] == kDle && i + 1 < frame.size()) {
      plain.push_back(static_cast<std::uint8_t>(frame[++i] - 0x20));
    } else {
      plain.push_back(frame[i]);
    }
  }
  if (frame.empty() || frame[0] != kSyn || plain.size() != 8 || plain[0] != 0x03 || plain[4] != 0x01) {
    problem_ = "not an acknowledgement frame";
    return;
  }
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  Sums(std::vector<std::uint8_t>(plain.begin(), plain.begin() + 6), a, b);
  if (a != plain[6] || b != plain[7]) {
    problem_ = "acknowledgement with a bad pair sum";
    return;
  }
  // The acknowledged number is the offset just past the block, which is the number of the next
  // block.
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
  // For 600 data bytes and block size 255, the acknowledgements must carry 255, then 510, then 600
  // for the short last block.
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
    // Bytes before a SYN are dropped, and a frame is taken only once the byte after its EOT has
    // arrived, so a split write waits for more.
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
