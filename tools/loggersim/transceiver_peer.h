#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "loggersim/chirp_reports.h"
#include "loggersim/radio_frames.h"
#include "platform/serial/fake_peer.h"

namespace loggersim {

// The USB radio transceiver with radio loggers behind it. It relays '1'
// reads of a logger's memory (answered in frames of at most 245 bytes) and
// '2' writes into it (applied, acknowledged and kept for the report); 'R'
// makes every logger send a status report, 'B' gets the transceiver's
// firmware. Faults are set by option, counted over the reply frames of
// reads.
class TransceiverPeer : public platform::serial::FakePeer {
 public:
  // Memory kinds of a radio logger.
  static constexpr int kStatusKind = 1;
  static constexpr int kSetupKind = 2;
  static constexpr int kDataKind = 3;
  static constexpr int kIdentityKind = 6;

  struct Radio {
    std::uint32_t address = 0;
    std::map<int, radio::Bytes> memory;  // by kind
  };

  struct Faults {
    int dropChunk = -1;     // this read reply frame is not sent
    int badCheck = -1;      // this one goes with a wrong check
    int splitFrame = -1;    // this one goes in two writes, the second later
    int foreignReply = -1;  // a copy for another address goes before this one
    bool noise = false;     // bytes that are no frame between the frames
    int silentAfter = -1;   // requests answered before it falls silent
  };

  struct Options {
    std::vector<Radio> radios;
    Faults faults;
    // Done once this many reads and writes were answered (-1: never).
    int requestsToDone = -1;
    std::size_t chunk = 245;
    std::int64_t answerDelayMs = 20;
    // Status reports relayed after 'R' in place of one report per logger.
    std::vector<ChirpReport> chirps;
    bool repeatChirps = false;
    std::uint8_t firmware[2] = {1, 0};  // the transceiver's own, for 'B'
  };

  struct Write {
    std::uint32_t address = 0;
    int kind = 0;
    std::uint32_t offset = 0;
    radio::Bytes bytes;
  };

  explicit TransceiverPeer(Options options);

  // A radio logger with memory of every kind: a two-channel logger whose
  // second channel uses a scale curve, recording in cyclic memory that has
  // not wrapped, its setup area in use.
  static Radio DefaultRadio(std::uint32_t address);
  // With 03 03 pairs inside its data memory.
  static void PutEndPairsInData(Radio& radio);

  void OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) override;
  void OnPoll(platform::serial::PeerOutput& out) override;
  bool Done() const override;
  std::string Problem() const override { return problem_; }

  const std::vector<Write>& Writes() const { return writes_; }
  // One line a write applied: "write RADIO kind K offset O: HEX".
  std::string Report() const;
  const radio::Bytes* Memory(std::uint32_t address, int kind) const;
  int requests() const { return requests_; }
  int readFramesSent() const { return chunks_; }
  int chirpsSent() const { return relay_.sent(); }
  int rejectedFrames() const { return reader_.rejected(); }
  const std::vector<radio::Frame>& Heard() const { return heard_; }

 private:
  Radio* Find(std::uint32_t address);
  void Answer(const radio::Frame& request, platform::serial::PeerOutput& out);
  void AnswerRead(Radio& radio, const radio::Frame& request, platform::serial::PeerOutput& out);
  void AnswerWrite(Radio& radio, const radio::Frame& request, platform::serial::PeerOutput& out);
  void SendFrame(const radio::Bytes& frame, platform::serial::PeerOutput& out);
  void SendReadChunk(std::uint32_t address, const radio::Bytes& data, platform::serial::PeerOutput& out);

  Options options_;
  ChirpRelay relay_;
  radio::FrameReader reader_;
  std::vector<radio::Frame> heard_;
  std::vector<Write> writes_;
  int requests_ = 0;
  int chunks_ = 0;
  bool first_ = true;  // the next frame is the first of its answer
  std::string problem_;
};

}  // namespace loggersim
