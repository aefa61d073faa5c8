#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "loggersim/logger_wire.h"
#include "platform/serial/fake_peer.h"

namespace loggersim {

// A logger of one type on the line. It hears only at its own rate (bytes at
// any other rate are garbage to it), answers its family's header command
// ('H' word, 'H' command frame or the escape-framed ' ' request) with its
// header, and reads its memory image for escape-framed '"' requests: each
// reply carries a 5-byte head (the chunk's address, little-endian, and a
// status byte) before the chunk.
class SimLoggerPeer : public platform::serial::FakePeer {
 public:
  struct Options {
    int typeCode = 56;
    std::uint32_t baudRate = 0;  // 0: any rate
    // What the header command returns; empty: a header made for the type.
    wire::Bytes header;
    // Memory the '"' reads see, from baseAddress on.
    std::uint32_t baseAddress = 0;
    wire::Bytes memory;
    // Faults: answer only this many read requests, then fall silent (-1: all).
    int readsAnswered = -1;
    // Extra bytes put after the chunk of every read reply.
    int extraReplyBytes = 0;
  };

  explicit SimLoggerPeer(Options options);

  void OnConnect(platform::serial::PeerOutput& out) override;
  void OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) override;
  void OnLine(const platform::serial::LineSettings& line, platform::serial::PeerOutput& out) override;
  std::string Problem() const override { return problem_; }

  // The header a logger of the type gives when none is set.
  static wire::Bytes DefaultHeader(int typeCode);

  int headerAnswers() const { return headerAnswers_; }
  int readsSeen() const { return readsSeen_; }
  std::uint32_t rate() const { return line_.baudRate; }

 private:
  enum class Family { TenWord, TwentyWord, Frame, Escape, None };
  static Family FamilyOf(int typeCode);
  bool Hears() const { return options_.baudRate == 0 || options_.baudRate == line_.baudRate; }
  void Scan(platform::serial::PeerOutput& out);
  void StartHexReply(platform::serial::PeerOutput& out);
  void StartBlockReply(platform::serial::PeerOutput& out);
  void SendNextLine(platform::serial::PeerOutput& out);
  void SendNextBlock(platform::serial::PeerOutput& out);
  void AnswerEscRequest(const wire::Bytes& plain, platform::serial::PeerOutput& out);

  Options options_;
  Family family_;
  platform::serial::LineSettings line_;
  wire::Bytes heard_;
  // Intel HEX reply in progress: lines waiting for ACK.
  std::vector<std::string> lines_;
  std::size_t lineIndex_ = 0;
  bool awaitingLineAck_ = false;
  // Block reply in progress: blocks waiting for their acknowledgement frame.
  std::vector<wire::Bytes> blocks_;
  std::size_t blockIndex_ = 0;
  bool awaitingBlockAck_ = false;
  int headerAnswers_ = 0;
  int readsSeen_ = 0;
  std::string problem_;
};

}  // namespace loggersim
