/*
 * Maps COM-style names to device paths, converts framing codes to data bits and parity and back,
 * and creates ports through a process-wide, mutex-guarded factory that falls back to
 * PosixSerialPort.
 */
#include "platform/serial/serial_port.h"

#include <cstdlib>
#include <mutex>

#include "platform/serial/posix_serial_port.h"
#include "platform/text.h"

namespace platform::serial {

namespace {

// The number n of "COM<n>" or "\\.\COM<n>", or 0 when name is neither.
int ComNumber(const std::string& name) {
  std::string_view rest = name;
  if (text::StartsWithNoCase(rest, "\\\\.\\")) rest.remove_prefix(4);
  if (!text::StartsWithNoCase(rest, "COM")) return 0;
  rest.remove_prefix(3);
  // Up to six digits, so n stays below a million and fits in an int.
  if (rest.empty() || rest.size() > 6) return 0;
  int n = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::mutex& FactoryMutex() {
  static std::mutex m;
  return m;
}

PortFactory& FactorySlot() {
  static PortFactory factory;
  return factory;
}

}  // namespace

std::string ResolvePortName(const std::string& name) {
  const int n = ComNumber(name);
  if (n <= 0) return name;
  const std::string variable = text::Format("BRELVINOR_COM%d", n);
  const char* mapped = std::getenv(variable.c_str());
  // An environment variable named for the COM number overrides the path; an empty value counts as
  // unset.
  if (mapped != nullptr && *mapped != '\0') return mapped;
  return text::Format("/dev/ttyS%d", n - 1);
}

Framing FramingOf(int framingCode) {
  switch (framingCode) {
    case 1: return {7, 'E'};
    case 2: return {8, 'E'};
    case 3: return {8, 'O'};
    case 4: return {7, 'N'};
    case 5: return {7, 'O'};
    default: return {8, 'N'};
  }
}

int FramingCode(int dataBits, char parity) {
  for (int code = 1; code <= 5; ++code) {
    const Framing f = FramingOf(code);
    if (f.dataBits == dataBits && f.parity == parity) return code;
  }
  // Any combination outside codes 1 to 5 gives 0, including 8 bits without parity, which is
  // FramingOf's default.
  return 0;
}

std::unique_ptr<SerialPort> CreatePort() {
  PortFactory factory;
  {
    std::lock_guard<std::mutex> lock(FactoryMutex());
    // The factory is copied under the lock and called outside it, so a factory may itself call
    // SetPortFactory without deadlock.
    factory = FactorySlot();
  }
  if (factory) {
    // A factory that returns null falls back to the real port.
    if (auto port = factory()) return port;
  }
  return std::make_unique<PosixSerialPort>();
}

PortFactory SetPortFactory(PortFactory factory) {
  std::lock_guard<std::mutex> lock(FactoryMutex());
  // The previous factory is returned so that a scope can restore it.
  PortFactory previous = std::move(FactorySlot());
  FactorySlot() = std::move(factory);
  return previous;
}

}  // namespace platform::serial
