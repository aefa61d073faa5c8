#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The serial port as the comms engine uses it: open by name, line settings,
// DTR pulse, reads that return within about 10 ms with what has arrived,
// whole writes, purge and error clearing.
namespace platform::serial {

// Open results, as the engine reports them.
enum OpenResult : int {
  kOpened = 0,
  kOpenFailed = -1,       // any other failure
  kSettingsRefused = -3,  // the line settings were refused
  kNotFound = -5,         // no such port
  kAccessDenied = -9,     // in use or access refused
};

struct LineSettings {
  std::uint32_t baudRate = 9600;
  // Data bits and parity by framing code: 1 = 7E, 2 = 8E, 3 = 8O, 4 = 7N,
  // 5 = 7O, anything else = 8N. Always one stop bit, no flow control.
  int framing = 0;
  bool dtr = true;
  bool rts = true;
};

// Data bits and parity of a framing code; parity is 'N', 'E' or 'O'.
struct Framing {
  int dataBits = 8;
  char parity = 'N';
};
Framing FramingOf(int framingCode);
// The framing code of data bits and parity (0 for 8N and anything unknown).
int FramingCode(int dataBits, char parity);

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // name: "COM<n>", "\\.\COM<n>" or a device path. Returns an OpenResult.
  virtual int Open(const std::string& name) = 0;
  virtual bool IsOpen() const = 0;
  // 0, or -1 when closing failed (the port then stays open).
  virtual int Close() = 0;
  // False when the device refuses the settings (the rate included).
  virtual bool ApplyLine(const LineSettings& settings) = 0;
  virtual bool SetDtr(bool on) = 0;
  // Writes the whole buffer if it can; returns the count written.
  virtual std::size_t Write(const std::uint8_t* data, std::size_t length) = 0;
  // Returns with what has arrived, at most max bytes: at once when bytes are
  // waiting, else as soon as the first ones come, or empty after about 10 ms.
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t max) = 0;
  // Returns at once with the bytes already waiting, at most max; none when
  // none are.
  virtual std::size_t ReadPending(std::uint8_t* buffer, std::size_t max) = 0;
  // Discards pending input. Writes are complete when they return, so no
  // output is left to discard.
  virtual void Purge() = 0;
  virtual void ClearErrors() = 0;
};

// The device a port name opens: "COM<n>" and "\\.\COM<n>" give the value of
// the environment variable BRELVINOR_COM<n>, else /dev/ttyS<n-1>; any other
// name is used as it stands.
std::string ResolvePortName(const std::string& name);

// Ports are made through one factory so tests can hand the engine a fake.
using PortFactory = std::function<std::unique_ptr<SerialPort>()>;
std::unique_ptr<SerialPort> CreatePort();
// Installs a factory; an empty one restores the default (POSIX ports).
PortFactory SetPortFactory(PortFactory factory);

}  // namespace platform::serial
