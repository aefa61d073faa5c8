#include "platform/serial/posix_serial_port.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/serial/tty_line.h"

namespace platform::serial {

namespace {

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Waits for events on fd until deadlineMs; false on time-out.
bool WaitFor(int fd, short events, std::int64_t deadlineMs) {
  for (;;) {
    const std::int64_t left = std::max<std::int64_t>(deadlineMs - NowMs(), 0);
    pollfd p{fd, events, 0};
    const int r = poll(&p, 1, static_cast<int>(left));
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

int OpenResultOfErrno(int error) {
  switch (error) {
    case ENOENT: return kNotFound;
    case EACCES:
    case EBUSY:
    case EWOULDBLOCK: return kAccessDenied;  // a held lock
    default: return kOpenFailed;
  }
}

PosixSerialPort::~PosixSerialPort() { Close(); }

int PosixSerialPort::Open(const std::string& name) {
  Close();
  const std::string device = ResolvePortName(name);
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenResultOfErrno(errno);
  // No sharing: TIOCEXCL keeps other opens out, and the advisory lock does
  // so for root too, whom TIOCEXCL lets through.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    return OpenResultOfErrno(error);
  }
  if (!isatty(fd) || ioctl(fd, TIOCEXCL) != 0) {
    ::close(fd);
    return kOpenFailed;
  }
  fd_ = fd;
  device_ = device;
  failed_ = false;
  return kOpened;
}

int PosixSerialPort::Close() {
  if (fd_ < 0) return 0;
  // The exclusive flag belongs to the device, not to this descriptor: left
  // set, it would lock out the next open while anyone else holds the device.
  ioctl(fd_, TIOCNXCL);
  // Let the last bytes written leave, for as long as they need at the rate;
  // the line has no flow control, so nothing can hold them for longer.
  int queued = 0;
  if (ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0) {
    const std::uint64_t rate = line_.baudRate > 0 ? line_.baudRate : 9600;
    const std::int64_t deadline =
        NowMs() + 50 + static_cast<std::int64_t>(static_cast<std::uint64_t>(queued) * 20000 / rate);
    while (NowMs() < deadline && ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0) {
      poll(nullptr, 0, 5);
    }
  }
  tty::DiscardInput(fd_);
  const int r = ::close(fd_);
  // Linux frees the descriptor even when close reports an error.
  fd_ = -1;
  device_.clear();
  return r == 0 ? 0 : -1;
}

bool PosixSerialPort::ApplyLine(const LineSettings& settings) {
  if (fd_ < 0) return false;
  if (!tty::ApplyLine(fd_, settings)) return false;
  line_ = settings;
  return tty::SetDtr(fd_, settings.dtr) && tty::SetRts(fd_, settings.rts);
}

bool PosixSerialPort::SetDtr(bool on) {
  if (fd_ < 0) return false;
  if (!tty::SetDtr(fd_, on)) return false;
  line_.dtr = on;
  return true;
}

std::size_t PosixSerialPort::Write(const std::uint8_t* data, std::size_t length) {
  if (fd_ < 0 || data == nullptr || length == 0) return 0;
  // A line that takes nothing (no reader, a stuck device) must not hold the
  // caller for good: allow twice the time the bytes need at the rate, plus a
  // second, then report what went.
  const std::uint64_t rate = line_.baudRate > 0 ? line_.baudRate : 9600;
  const std::int64_t budgetMs = 1000 + static_cast<std::int64_t>(length * 20 * 1000 / rate);
  const std::int64_t deadline = NowMs() + budgetMs;
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(fd_, data + done, length - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd_, POLLOUT, deadline)) {
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) failed_ = true;
    break;
  }
  return done;
}

std::size_t PosixSerialPort::Read(std::uint8_t* buffer, std::size_t max) {
  if (fd_ < 0 || buffer == nullptr || max == 0) return 0;
  // A read with a 10 ms time-out that does not wait out the rest of it once
  // something has come: what is waiting, else the first bytes to arrive.
  if (!WaitFor(fd_, POLLIN, NowMs() + kReadTimeoutMs)) return 0;
  return ReadPending(buffer, max);
}

std::size_t PosixSerialPort::ReadPending(std::uint8_t* buffer, std::size_t max) {
  if (fd_ < 0 || buffer == nullptr || max == 0) return 0;
  std::size_t got = 0;
  // A raw line without a minimum reads 0 when empty, so ask first; a line
  // that says it is readable and then gives nothing has hung up.
  while (got < max && WaitFor(fd_, POLLIN, 0)) {
    const ssize_t n = ::read(fd_, buffer + got, max - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // A hung-up or failed line reads as nothing until the errors are cleared.
    failed_ = true;
    break;
  }
  return got;
}

void PosixSerialPort::Purge() {
  // Written bytes are already on their way, as the original's completed
  // writes were; on a pseudo-terminal, discarding output would take back
  // bytes the peer has not read yet.
  if (fd_ >= 0) tty::DiscardInput(fd_);
}

}  // namespace platform::serial
