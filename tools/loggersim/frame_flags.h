#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loggersim/logger_wire.h"

namespace loggersim {

// The command frames of the families whose frames say whether the logger
// should acknowledge (the 512-byte flow-control loggers, the type-58 and
// PRV controller families): the first byte of the frame's body is 0x02 when
// it should and 0x00 when not. Every 'W' and 'Q' frame is kept in order with
// its selector and that flag, so a saved run tells how each was asked.
class FrameFlagLog {
 public:
  struct Frame {
    char letter = 0;
    std::uint8_t selector = 0;
    bool acknowledged = false;
  };

  // body: the frame's body from its flag byte on (flag, letter, selector, ...).
  void Note(const wire::Bytes& body);
  const std::vector<Frame>& frames() const { return frames_; }
  // One line per frame: "W 02 1", the letter, the selector in hex and the
  // acknowledgement flag.
  std::string Text() const;

 private:
  std::vector<Frame> frames_;
};

}  // namespace loggersim
