/*
 * Builds and parses the transceiver's radio frames. BuildFrame writes one whole frame. FrameReader
 * gathers a byte stream through Feed, and Next takes good frames off the front of what is
 * buffered, leaving a partial frame in place for the next Feed. Put24 and Get24 carry the
 * three-byte address, high byte first.
 */
#include "loggersim/radio_frames.h"

#include <algorithm>

namespace loggersim::radio {

namespace {
constexpr std::size_t kOverhead = 9;  // 02, L, address, command, check, 03 03
// Once more than this is buffered, Feed keeps only the newest 32768 bytes.
constexpr std::size_t kKeepLimit = 65536;
}  // namespace

void Put24(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

std::uint32_t Get24(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

Bytes BuildFrame(std::uint32_t address, std::uint8_t command, std::span<const std::uint8_t> data,
                 bool badCheck) {
  // Data past 250 bytes is dropped, so L is at most 255 and fits its byte.
  const std::size_t n = std::min(data.size(), kMaxData);
  Bytes f;
  f.reserve(n + kOverhead);
  f.push_back(kStx);
  f.push_back(static_cast<std::uint8_t>(n + 5));
  Put24(f, address);
  f.push_back(command);
  f.insert(f.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
  std::uint8_t check = 0xFF;
  // With two data bytes L is 7, the check covers indices 1 to 7, and the frame is 11 bytes long,
  // which is L + 4.
  for (std::size_t i = 1; i < f.size(); ++i) check = static_cast<std::uint8_t>(check ^ f[i]);
  f.push_back(badCheck ? static_cast<std::uint8_t>(~check) : check);
  f.push_back(kEtx);
  f.push_back(kEtx);
  return f;
}

void FrameReader::Feed(std::span<const std::uint8_t> bytes) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  // A stream that never makes a frame is not kept for ever.
  if (pending_.size() > kKeepLimit) pending_.erase(pending_.begin(), pending_.end() - kKeepLimit / 2);
}

bool FrameReader::Next(Frame& out) {
  for (;;) {
    const auto start = std::find(pending_.begin(), pending_.end(), kStx);
    pending_.erase(pending_.begin(), start);
    if (pending_.size() < 2) return false;
    const std::size_t length = pending_[1];
    const std::size_t total = length + 4;
    // A length below 5 is not waited for; it is rejected at once below.
    if (length >= 5 && pending_.size() < total) return false;
    bool good = length >= 5 && pending_[total - 2] == kEtx && pending_[total - 1] == kEtx;
    if (good) {
      std::uint8_t check = 0xFF;
      // The check sits at L + 1 and covers indices 1 to L, the same bytes BuildFrame folds.
      for (std::size_t i = 1; i <= length; ++i) check = static_cast<std::uint8_t>(check ^ pending_[i]);
      good = check == pending_[length + 1];
    }
    if (!good) {
      ++rejected_;
      // Only the 02 is dropped, so a real frame that starts inside the rejected bytes is still
      // found on the next pass.
      pending_.erase(pending_.begin());
      continue;
    }
    out.address = Get24(&pending_[2]);
    out.command = pending_[5];
    // Data runs from index 6 to index L. With L equal to 5 it is empty.
    out.data.assign(pending_.begin() + 6, pending_.begin() + static_cast<std::ptrdiff_t>(length + 1));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(total));
    return true;
  }
}

}  // namespace loggersim::radio
