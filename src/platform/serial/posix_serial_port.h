#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/serial/serial_port.h"

namespace platform::serial {

// The open result for an errno of open or of taking the port's lock.
int OpenResultOfErrno(int error);

// A serial port over a POSIX terminal device, held exclusively while open.
class PosixSerialPort final : public SerialPort {
 public:
  static constexpr int kReadTimeoutMs = 10;

  PosixSerialPort() = default;
  ~PosixSerialPort() override;
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  int Open(const std::string& name) override;
  bool IsOpen() const override { return fd_ >= 0; }
  int Close() override;
  bool ApplyLine(const LineSettings& settings) override;
  bool SetDtr(bool on) override;
  std::size_t Write(const std::uint8_t* data, std::size_t length) override;
  std::size_t Read(std::uint8_t* buffer, std::size_t max) override;
  std::size_t ReadPending(std::uint8_t* buffer, std::size_t max) override;
  void Purge() override;
  void ClearErrors() override { failed_ = false; }

  // The device the port has open, and whether a read or write failed since
  // the errors were last cleared.
  const std::string& Device() const { return device_; }
  bool HasFailed() const { return failed_; }

 private:
  int fd_ = -1;
  std::string device_;
  LineSettings line_;
  bool failed_ = false;
};

}  // namespace platform::serial
