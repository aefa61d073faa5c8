/*
 * Turns status reports into radio frame data, reads them from a text format of one report a line,
 * and plays them out on a timer. ParseChirpReports builds the ChirpReport list that a ChirpRelay
 * owns. Start arms the relay on the first relay command. Each Poll then sends every report whose
 * due time has passed, framed by radio::BuildFrame with the 0x8B reply code.
 */
#include "loggersim/chirp_reports.h"

#include <sstream>

#include "platform/text.h"

namespace loggersim {

namespace {

constexpr std::uint8_t kStatusReport = 0x8B;
constexpr std::uint8_t kFirmwareFlag = 0x20;
constexpr std::uint8_t kFirstFlag = 0x08;
constexpr std::uint8_t kSecondFlag = 0x04;

void PutBe16(radio::Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}

bool ReadNumber(const std::string& word, long long max, long long& out) {
  long long v = 0;
  if (!text::ParseInt(word, v) || v < 0 || v > max) return false;
  out = v;
  return true;
}

bool ReadValue(const std::string& word, std::optional<std::uint16_t>& out) {
  if (word == "-") return true;
  long long v = 0;
  if (!ReadNumber(word, 0xFFFF, v)) return false;
  out = static_cast<std::uint16_t>(v);
  return true;
}

bool ReadFirmware(const std::string& word, ChirpReport& r) {
  if (word == "-") return true;
  const std::size_t dot = word.find('.');
  long long major = 0;
  long long minor = 0;
  if (dot == std::string::npos || !ReadNumber(word.substr(0, dot), 255, major) ||
      !ReadNumber(word.substr(dot + 1), 255, minor))
    return false;
  r.firmware = true;
  r.firmwareMajor = static_cast<std::uint8_t>(major);
  r.firmwareMinor = static_cast<std::uint8_t>(minor);
  return true;
}

}  // namespace

// The flags byte says which optional parts follow, in a fixed order; for firmware 1.2, first
// 0x0102, no second and signal 0x60, the data is 28 01 02 01 02 60.
radio::Bytes ChirpReportData(const ChirpReport& report) {
  std::uint8_t flags = 0;
  if (report.firmware) flags |= kFirmwareFlag;
  if (report.first) flags |= kFirstFlag;
  if (report.second) flags |= kSecondFlag;
  radio::Bytes data{flags};
  if (report.firmware) {
    data.push_back(report.firmwareMajor);
    data.push_back(report.firmwareMinor);
  }
  if (report.first) PutBe16(data, *report.first);
  if (report.second) PutBe16(data, *report.second);
  data.push_back(report.signal);
  return data;
}

bool ParseChirpReports(const std::string& text, std::vector<ChirpReport>& out, std::string& why) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // Everything from '#' on is dropped before the words are split, so a line holding only a
    // comment or blanks is skipped but still counted in number for the error message.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    ChirpReport r;
    long long address = 0;
    long long gap = 0;
    long long signal = 0;
    // A line needs exactly six words; the gap is capped at an hour (3600000 ms) and the address at
    // 24 bits.
    if (w.size() != 6 || !ReadNumber(w[0], 0xFFFFFF, address) || !ReadNumber(w[1], 3600000, gap) ||
        !ReadNumber(w[2], 255, signal) || !ReadFirmware(w[3], r) || !ReadValue(w[4], r.first) ||
        !ReadValue(w[5], r.second)) {
      why = text::Format("report line %d: expected ADDRESS GAP_MS SIGNAL FIRMWARE FIRST SECOND", number);
      return false;
    }
    r.address = static_cast<std::uint32_t>(address);
    r.gapMs = gap;
    r.signal = static_cast<std::uint8_t>(signal);
    out.push_back(r);
  }
  return true;
}

void ChirpRelay::Start(std::int64_t nowMs) {
  // The reports are played once (or round and round with repeat), whatever
  // number of 'R' comes.
  if (started_ || reports_.empty()) return;
  started_ = true;
  // Reports without gaps cannot repeat: they would never end.
  bool gaps = false;
  // Repeat is kept only when some report has a positive gap; without one, dueMs_ would never
  // advance and Poll would loop forever inside one call.
  for (const ChirpReport& r : reports_) gaps = gaps || r.gapMs > 0;
  if (!gaps) repeat_ = false;
  running_ = true;
  next_ = 0;
  dueMs_ = nowMs + reports_[0].gapMs;
}

void ChirpRelay::Poll(std::int64_t nowMs, platform::serial::PeerOutput& out) {
  // Due times build on the previous due time rather than on nowMs, so a late poll sends every
  // overdue report at once and the schedule does not drift. With gaps 1000 and 500 and Start at 0,
  // a poll at 1600 sends both.
  while (running_ && nowMs >= dueMs_) {
    const ChirpReport& r = reports_[next_];
    const radio::Bytes frame = radio::BuildFrame(r.address, kStatusReport, ChirpReportData(r));
    out.Send(std::span<const std::uint8_t>(frame.data(), frame.size()), 0);
    ++sent_;
    // next_ always indexes a report: it wraps to 0 on repeat, and without repeat running_ drops
    // before next_ is used again.
    if (++next_ == reports_.size()) {
      if (!repeat_) {
        running_ = false;
        return;
      }
      next_ = 0;
    }
    dueMs_ += reports_[next_].gapMs;
  }
}

}  // namespace loggersim
