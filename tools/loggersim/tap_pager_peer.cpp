/*
 * Plays a TAP paging service over what the port under test writes: OnBytes appends to a bounded
 * buffer and Take runs a three-state machine (Idle, LoggedOn, Paging) that consumes complete
 * pieces from the buffer's front and answers each after a fixed delay. Take loops until the
 * current state lacks a complete piece, so several pieces arriving in one chunk are all handled.
 */
#include "loggersim/tap_pager_peer.h"

namespace loggersim {

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kAck = 0x06;
constexpr char kCr = 0x0D;
constexpr char kNak = 0x15;
constexpr char kEsc = 0x1B;
constexpr std::int64_t kAnswerDelayMs = 30;

// Sum of the block from STX to ETX, twelve bits, as three characters of
// four bits each, 0x30 added.
std::string Checksum(const std::string& block) {
  // Bits above the low twelve are masked off; for example a sum of 0x1A3 gives the characters
  // 0x31, 0x3A, 0x33.
  unsigned sum = 0;
  for (unsigned char c : block) sum += c;
  const char out[] = {static_cast<char>(((sum >> 8) & 0xF) + 0x30), static_cast<char>(((sum >> 4) & 0xF) + 0x30),
                      static_cast<char>((sum & 0xF) + 0x30), 0};
  return out;
}

}  // namespace

void TapPagerPeer::OnConnect(platform::serial::PeerOutput&) {
  state_ = State::Idle;
  heard_.clear();
}

void TapPagerPeer::OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) {
  heard_.append(reinterpret_cast<const char*>(written.data()), written.size());
  // Once more than 4096 bytes pile up, only the last 2048 are kept, so input without an awaited
  // delimiter cannot grow without bound.
  if (heard_.size() > 4096) heard_.erase(0, heard_.size() - 2048);
  Take(out);
}

void TapPagerPeer::Take(platform::serial::PeerOutput& out) {
  for (;;) {
    switch (state_) {
      case State::Idle: {
        const auto cr = heard_.find(kCr);
        if (cr == std::string::npos) return;
        heard_.erase(0, cr + 1);
        ++wakeUps_;
        // Ignored CRs are still consumed and counted.
        if (wakeUps_ <= options_.ignoredWakeUps) continue;
        out.SendText(std::string("ID=") + kCr, kAnswerDelayMs);
        state_ = State::LoggedOn;
        continue;
      }
      case State::LoggedOn: {
        const std::string logon = std::string{kEsc} + "PG1" + kCr;
        const auto at = heard_.find(logon);
        if (at == std::string::npos) {
          // Further wake-up CRs before the log-on get "ID=" again.
          if (heard_.find(kEsc) == std::string::npos && heard_.find(kCr) != std::string::npos) {
            heard_.erase(0, heard_.find(kCr) + 1);
            out.SendText(std::string("ID=") + kCr, kAnswerDelayMs);
            continue;
          }
          return;
        }
        heard_.erase(0, at + logon.size());
        out.SendText(std::string("110 1.8") + kCr + kEsc + "[p" + kCr, kAnswerDelayMs);
        state_ = State::Paging;
        continue;
      }
      case State::Paging: {
        const auto stx = heard_.find(kStx);
        if (stx == std::string::npos) return;
        const auto etx = heard_.find(kEtx, stx);
        // A block needs ETX, three checksum characters and a CR: with STX at 0 and ETX at 10, at
        // least 15 bytes.
        if (etx == std::string::npos || heard_.size() < etx + 5) return;
        const std::string block = heard_.substr(stx, etx - stx + 1);
        const std::string check = heard_.substr(etx + 1, 3);
        const bool ended = heard_[etx + 4] == kCr;
        heard_.erase(0, etx + 5);
        ++blocks_;
        const std::string body = block.substr(1, block.size() - 2);  // id CR message CR
        const auto idEnd = body.find(kCr);
        const bool wellFormed = ended && idEnd != std::string::npos && body.size() >= idEnd + 2 &&
                                body.back() == kCr;
        // The first nakBlocks blocks get NAK even when sound, but only a real fault sets problem_.
        if (!wellFormed || check != Checksum(block) || blocks_ <= options_.nakBlocks) {
          if (!wellFormed || check != Checksum(block)) problem_ = "bad message block";
          out.SendText(std::string{kNak, kCr}, kAnswerDelayMs);
          continue;
        }
        messages_.push_back({body.substr(0, idEnd), body.substr(idEnd + 1, body.size() - idEnd - 2)});
        out.SendText(std::string{kAck, kCr}, kAnswerDelayMs);
        continue;
      }
    }
  }
}

}  // namespace loggersim
