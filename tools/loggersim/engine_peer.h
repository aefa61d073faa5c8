#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/serial/fake_peer.h"

namespace loggersim {

// A logger answering a block read: after its command it sends the data as
// SYN blocks (DLE-stuffed, pair-summed), each next block once the previous
// one was acknowledged, then the end block. A NAK makes it send the block
// again. It checks every acknowledgement frame it gets.
class BlockReadPeer : public platform::serial::FakePeer {
 public:
  BlockReadPeer(std::string command, std::vector<std::uint8_t> data, std::size_t blockSize);

  void OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) override;
  bool Done() const override { return done_; }
  std::string Problem() const override { return problem_; }

  int naksSeen() const { return naks_; }

 private:
  std::vector<std::uint8_t> Block(std::uint8_t type, std::uint32_t number, std::size_t from,
                                  std::size_t count) const;
  void SendCurrent(platform::serial::PeerOutput& out);
  void Answer(const std::vector<std::uint8_t>& frame, platform::serial::PeerOutput& out);

  std::string command_;
  std::vector<std::uint8_t> data_;
  std::size_t blockSize_;
  std::vector<std::uint8_t> heard_;
  bool started_ = false;
  std::size_t sent_ = 0;  // bytes acknowledged so far
  bool endSent_ = false;
  bool done_ = false;
  int naks_ = 0;
  std::string problem_;
};

}  // namespace loggersim
