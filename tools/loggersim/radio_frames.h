#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The USB radio transceiver's frames as the transceiver sees them, written
// from the frame format alone: 02, L (data + 5), the radio address (three
// bytes, high first), the command, the data, a check (FF XOR the bytes from L
// to the last data byte) and 03 03.
namespace loggersim::radio {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEtx = 0x03;
constexpr std::size_t kMaxData = 250;

struct Frame {
  std::uint32_t address = 0;
  std::uint8_t command = 0;
  Bytes data;
};

// A whole frame; badCheck flips the check so that it is wrong.
Bytes BuildFrame(std::uint32_t address, std::uint8_t command, std::span<const std::uint8_t> data,
                 bool badCheck = false);

// Three-byte big-endian numbers of the frames' data.
void Put24(Bytes& out, std::uint32_t value);
std::uint32_t Get24(const std::uint8_t* p);

// Takes the frames out of a byte stream. A frame is known by its length
// byte: it is whole once L + 4 bytes are there, and kept when it ends in
// 03 03 with a good check; anything else is passed over a byte at a time
// until the next 02.
class FrameReader {
 public:
  void Feed(std::span<const std::uint8_t> bytes);
  // The next whole, good frame, if one is there.
  bool Next(Frame& out);
  // Frames passed over: a bad check, a wrong end or a length below 5.
  int rejected() const { return rejected_; }

 private:
  Bytes pending_;
  int rejected_ = 0;
};

}  // namespace loggersim::radio
