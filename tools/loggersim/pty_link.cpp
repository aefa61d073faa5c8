/*
 * Wraps a pseudo-terminal pair: Open creates both ends, sets the slave's line settings and makes
 * the master non-blocking. From then on the simulator moves bytes through the master with Read and
 * Write, while the port under test opens SlavePath. The destructor closes whichever descriptors
 * were opened.
 */
#include "loggersim/pty_link.h"

#include <errno.h>
#include <fcntl.h>
#include <pty.h>
#include <string.h>
#include <unistd.h>

#include "platform/serial/tty_line.h"

namespace loggersim {

PtyLink::~PtyLink() {
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

bool PtyLink::Open(std::string& error) {
  char name[256] = {};
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    error = std::string("openpty: ") + strerror(errno);
    return false;
  }
  slavePath_ = name;
  // The slave stays open here too: without it the master would read a
  // hang-up whenever the port under test is closed between sessions.
  platform::serial::LineSettings raw;
  platform::serial::tty::ApplyLine(slave_, raw);
  // With the master non-blocking, Read returns -1 instead of waiting when the port under test has
  // sent nothing.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Close-on-exec keeps both descriptors out of any program the simulator starts.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  return true;
}

bool PtyLink::ReadLine(platform::serial::LineSettings& line) const {
  if (!platform::serial::tty::ReadLine(master_, line)) return false;
  line.framing = -1;
  return true;
}

long PtyLink::Read(std::uint8_t* buffer, std::size_t max) {
  const ssize_t n = read(master_, buffer, max);
  return n < 0 ? -1 : static_cast<long>(n);
}

long PtyLink::Write(const std::uint8_t* data, std::size_t length) {
  const ssize_t n = write(master_, data, length);
  return n < 0 ? -1 : static_cast<long>(n);
}

}  // namespace loggersim
