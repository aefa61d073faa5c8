#pragma once

#include <cstdint>

#include "platform/serial/serial_port.h"

// Line settings on a terminal device, for the POSIX port and for the
// simulator's side of a pseudo-terminal. Rates without a termios constant go
// through the kernel's custom-rate interface.
namespace platform::serial::tty {

// Raw mode, rate, data bits and parity of the framing code, one stop bit, no
// flow control, receiver on, modem status ignored. False when the device
// refuses or cannot keep the rate; the device is then left as it was.
bool ApplyLine(int fd, const LineSettings& settings);

// Rate and framing in force (on a pseudo-terminal's master side: those its
// slave side was given). DTR and RTS are not read.
bool ReadLine(int fd, LineSettings& line);

// Raises or drops DTR (or RTS). A device without modem lines (a
// pseudo-terminal) has nothing to switch and counts as done.
bool SetDtr(int fd, bool on);
bool SetRts(int fd, bool on);

// Discards received bytes not read yet.
bool DiscardInput(int fd);

// The rate of a standard termios constant, for rates the kernel reports.
std::uint32_t RateOfCode(unsigned code);

}  // namespace platform::serial::tty
