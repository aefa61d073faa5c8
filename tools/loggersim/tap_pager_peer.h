#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/serial/fake_peer.h"

namespace loggersim {

// A paging service that takes messages by TAP: a CR gets "ID=", ESC "PG1" CR
// gets the go-ahead ESC "[p" CR, and each message block (STX, pager id, CR,
// message, CR, ETX, three checksum characters, CR) is checked and answered
// with ACK CR, or NAK CR when its checksum is wrong.
class TapPagerPeer : public platform::serial::FakePeer {
 public:
  struct Message {
    std::string pagerId;
    std::string text;
  };
  struct Options {
    // Wake-up CRs that go unanswered first (a slow service).
    int ignoredWakeUps = 0;
    // Blocks answered with NAK before the first ACK.
    int nakBlocks = 0;
  };

  TapPagerPeer() = default;
  explicit TapPagerPeer(Options options) : options_(options) {}

  void OnConnect(platform::serial::PeerOutput& out) override;
  void OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) override;
  bool Done() const override { return !messages_.empty(); }
  std::string Problem() const override { return problem_; }

  const std::vector<Message>& messages() const { return messages_; }
  int wakeUps() const { return wakeUps_; }
  int blocks() const { return blocks_; }

 private:
  enum class State { Idle, LoggedOn, Paging };
  void Take(platform::serial::PeerOutput& out);

  Options options_;
  State state_ = State::Idle;
  std::string heard_;
  std::vector<Message> messages_;
  int wakeUps_ = 0;
  int blocks_ = 0;
  std::string problem_;
};

}  // namespace loggersim
