#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "loggersim/radio_frames.h"
#include "platform/serial/fake_peer.h"

namespace loggersim {

// A status report (reply 0x8B) that a radio logger sends while the
// transceiver relays: who sends it, when, and what it carries.
struct ChirpReport {
  std::uint32_t address = 0;
  std::int64_t gapMs = 1000;  // after the report before it (the first: after 'R')
  std::uint8_t signal = 0x60;
  bool firmware = false;
  std::uint8_t firmwareMajor = 0;
  std::uint8_t firmwareMinor = 0;
  std::optional<std::uint16_t> first;
  std::optional<std::uint16_t> second;
};

// The report's frame data: flags, firmware, the two values (high byte
// first), the signal byte.
radio::Bytes ChirpReportData(const ChirpReport& report);

// Reports from text, one a line: "ADDRESS GAP_MS SIGNAL FIRMWARE FIRST
// SECOND", where FIRMWARE is MAJOR.MINOR and a value may be "-" for none;
// '#' starts a comment. False with why on a line it cannot read.
bool ParseChirpReports(const std::string& text, std::vector<ChirpReport>& out, std::string& why);

// Sends the reports in turn once relaying has begun, each its gap after the
// one before; with repeat they start again after the last.
class ChirpRelay {
 public:
  ChirpRelay(std::vector<ChirpReport> reports, bool repeat) : reports_(std::move(reports)), repeat_(repeat) {}

  bool empty() const { return reports_.empty(); }
  // The transceiver was told to relay ('R'): the first report is due its gap
  // from now. Only the first 'R' starts the reports.
  void Start(std::int64_t nowMs);
  void Poll(std::int64_t nowMs, platform::serial::PeerOutput& out);
  int sent() const { return sent_; }

 private:
  std::vector<ChirpReport> reports_;
  bool repeat_;
  bool started_ = false;
  bool running_ = false;
  std::size_t next_ = 0;
  std::int64_t dueMs_ = 0;
  int sent_ = 0;
};

}  // namespace loggersim
