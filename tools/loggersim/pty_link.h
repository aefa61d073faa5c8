#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/serial/serial_port.h"

namespace loggersim {

// The simulator's end of a pseudo-terminal pair. The port under test opens
// the slave device by its path; the simulator reads and writes the master.
class PtyLink {
 public:
  PtyLink() = default;
  ~PtyLink();
  PtyLink(const PtyLink&) = delete;
  PtyLink& operator=(const PtyLink&) = delete;

  // False with the reason in error.
  bool Open(std::string& error);
  const std::string& SlavePath() const { return slavePath_; }
  int MasterFd() const { return master_; }

  // The settings the port under test gave the line. A pseudo-terminal shows
  // the rate but not the data bits and parity: framing is -1 (unknown).
  bool ReadLine(platform::serial::LineSettings& line) const;

  // Non-blocking; -1 when nothing could be moved.
  long Read(std::uint8_t* buffer, std::size_t max);
  long Write(const std::uint8_t* data, std::size_t length);

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

}  // namespace loggersim
