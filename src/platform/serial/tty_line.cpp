// The kernel's own termios definitions (termios2 and BOTHER) clash with the
// C library's <termios.h>, so this file is the only one that sees them.
#include <asm/termbits.h>
#include <errno.h>
#include <sys/ioctl.h>

#include <cstdlib>

#include "platform/serial/tty_line.h"

namespace platform::serial::tty {

namespace {

struct RateCode {
  std::uint32_t rate;
  unsigned code;
};

constexpr RateCode kRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

unsigned CodeOfRate(std::uint32_t rate) {
  for (const RateCode& r : kRates) {
    if (r.rate == rate) return r.code;
  }
  return BOTHER;
}

std::uint32_t OutputRate(const struct termios2& t) {
  const unsigned code = t.c_cflag & CBAUD;
  return code == BOTHER ? t.c_ospeed : RateOfCode(code);
}

// A driver may report the rate its divisor really gives; within the line's
// tolerance that is the rate asked for, anything further is a refusal.
bool CloseEnough(std::uint32_t asked, std::uint32_t got) {
  const long long diff = std::llabs(static_cast<long long>(asked) - static_cast<long long>(got));
  return diff * 50 <= static_cast<long long>(asked);
}

bool ModemLine(int fd, int bit, bool on) {
  int bits = bit;
  if (ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0) return true;
  return errno == ENOTTY || errno == EINVAL;
}

}  // namespace

std::uint32_t RateOfCode(unsigned code) {
  for (const RateCode& r : kRates) {
    if (r.code == code) return r.rate;
  }
  return 0;
}

bool ApplyLine(int fd, const LineSettings& settings) {
  if (settings.baudRate == 0) return false;
  struct termios2 before {};
  if (ioctl(fd, TCGETS2, &before) != 0) return false;

  struct termios2 t = before;
  const Framing framing = FramingOf(settings.framing);
  t.c_iflag = IGNBRK;
  // Bytes with a parity or framing error are dropped, as the original's
  // reads aborted on them and lost the byte.
  if (framing.parity != 'N') t.c_iflag |= INPCK | IGNPAR;
  t.c_oflag = 0;
  t.c_lflag = 0;
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CBAUD | CIBAUD);
  t.c_cflag |= CREAD | CLOCAL | (framing.dataBits == 7 ? CS7 : CS8);
  if (framing.parity != 'N') t.c_cflag |= PARENB;
  if (framing.parity == 'O') t.c_cflag |= PARODD;
  t.c_cflag |= CodeOfRate(settings.baudRate);
  t.c_ispeed = settings.baudRate;
  t.c_ospeed = settings.baudRate;
  for (auto& c : t.c_cc) c = 0;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;

  if (ioctl(fd, TCSETS2, &t) != 0) return false;
  struct termios2 after {};
  if (ioctl(fd, TCGETS2, &after) != 0 || !CloseEnough(settings.baudRate, OutputRate(after))) {
    ioctl(fd, TCSETS2, &before);
    return false;
  }
  return true;
}

bool ReadLine(int fd, LineSettings& line) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  line.baudRate = OutputRate(t);
  const int dataBits = (t.c_cflag & CSIZE) == CS7 ? 7 : (t.c_cflag & CSIZE) == CS8 ? 8 : 0;
  const char parity = (t.c_cflag & PARENB) == 0 ? 'N' : (t.c_cflag & PARODD) != 0 ? 'O' : 'E';
  line.framing = FramingCode(dataBits, parity);
  return true;
}

bool SetDtr(int fd, bool on) { return ModemLine(fd, TIOCM_DTR, on); }
bool SetRts(int fd, bool on) { return ModemLine(fd, TIOCM_RTS, on); }

bool DiscardInput(int fd) { return ioctl(fd, TCFLSH, TCIFLUSH) == 0; }

}  // namespace platform::serial::tty
