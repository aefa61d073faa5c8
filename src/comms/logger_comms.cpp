// The engine's state, its port and line, the read and write primitives and
// the temporary files.
#include "comms/logger_comms.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/text.h"

namespace files = platform::files;
namespace serial = platform::serial;

namespace {

// Milliseconds from the platform clock, used for the drain deadline.
std::int64_t NowMs() { return platform::clock::Get().TickMs(); }

// One line appended to the comms log; the file is created when missing.
void AppendLogLine(const std::string& path, const std::string& line) {
  // The file is made with a write open when missing, then reopened read-write without truncation
  // and positioned at its end, so earlier lines survive.
  if (!files::Exists(path)) {
    CRetryStdioFile create;
    if (!create.Open(path, files::File::kWrite | files::File::kCreate | CRetryStdioFile::kText)) return;
    create.Close();
  }
  CRetryStdioFile f;
  if (!f.Open(path, files::File::kReadWrite | files::File::kNoTruncate | CRetryStdioFile::kText)) return;
  f.Seek(0, files::File::Origin::End);
  f.WriteLine(line + "\n");
  f.Close();
}

}  // namespace

CLoggerComms::CLoggerComms(std::int32_t connectionLimitSeconds)
    : receive_(kReceiveBufferSize, 0),
      sendText_(kSendTextSize, 0),
      record_(kRecordBufferSize, 0) {
  reply_.reserve(kReplyTextSize);
  // Turns seconds into ticks with integer division: with a 100 ms tick, 30 seconds gives 300
  // ticks.
  connectionLimit_ = connectionLimitSeconds * (1000 / tickLengthMs_);
  hexAckMode_ = 1;
  blockAckMode_ = 1;
  ClearSteps();
  ResetLineState();
}

// The port is purged before it is closed, so unsent and unread bytes are discarded.
CLoggerComms::~CLoggerComms() {
  hexLines_.clear();
  CloseTempFiles();
  if (port_ && port_->IsOpen()) {
    port_->Purge();
    port_->Close();
  }
}

// --- notification and timer slots: the window supplies them -----------------

void CLoggerComms::Log(const char* format, ...) {
  // Logging is off while no log path is set.
  if (logPath_.empty()) return;
  char buffer[1000];
  va_list args;
  va_start(args, format);
  // Longer texts are cut to the line buffer.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // Each line is prefixed with the port, for example "COM01 - " for port index 0.
  AppendLogLine(logPath_, text::Format("COM%02d - ", portIndex_ + 1) + buffer);
}

// The base engine does nothing for timers, windows or progress, and reports a progress of 1 of 1.
void CLoggerComms::StartTimer(std::int32_t) {}
void CLoggerComms::StopTimer() {}
void CLoggerComms::ResumeTimer() {}
void CLoggerComms::PauseTimer() {}
void CLoggerComms::SetTimerInterval(std::int32_t) {}
ui::Handle CLoggerComms::GetOwnerWindow() { return 0; }
void CLoggerComms::OnTimeRemaining(std::int32_t) {}
void CLoggerComms::ProgressReset(std::int32_t) {}
void CLoggerComms::ProgressStep(std::int32_t) {}
std::int32_t CLoggerComms::GetProgressPosition() { return 1; }
std::int32_t CLoggerComms::GetProgressCount() { return 1; }
void CLoggerComms::OnBaudRateChanged(std::uint32_t) {}
int CLoggerComms::OnTransactionEnd() { return OnTransactionDone(); }

int CLoggerComms::OnTransactionDone() {
  // ended_ keeps EndTransaction from running twice when both end notifications arrive.
  if (!ended_) EndTransaction();
  return 1;
}

void CLoggerComms::OnTextReceived(const char*) {}
void CLoggerComms::OnBytesReceived(const std::uint8_t*, std::int32_t) {}
void CLoggerComms::ReadPort() { DrainInput(); }
int CLoggerComms::OnLineReceived(const char*) { return 0; }

// --- port and line ------------------------------------------------------------

int CLoggerComms::OpenPort(int portIndex, std::uint32_t baudRate, int crMode) {
  // Opening again closes the earlier port first.
  if (port_ && port_->IsOpen()) ClosePort();
  portIndex_ = portIndex;
  baudRate_ = baudRate;
  // Both temporary names come from the port index with sequence 0, so port 2 uses "coma0200.tmp"
  // and "comn0200.tmp".
  MakeDecodedFileName(decodedPath_, 0);
  rawPath_ = text::Format("comn%02d%02d.tmp", portIndex_, 0);
  ResetLineState();

  port_ = serial::CreatePort();
  if (!port_) return serial::kOpenFailed;
  portName_ = text::Format("COM%1d", portIndex + 1);
  // "COM3" is tried first, then the device name "\\.\COM3".
  int r = port_->Open(portName_);
  if (r != serial::kOpened) {
    portName_ = text::Format("\\\\.\\COM%d", portIndex + 1);
    r = port_->Open(portName_);
  }
  if (r != serial::kOpened) {
    Log("Error %d: %s.", r, "Open Port");
    port_.reset();
    // Only not-found and access-denied keep their own codes; every other failure is reported as
    // kOpenFailed.
    return r == serial::kNotFound || r == serial::kAccessDenied ? r : serial::kOpenFailed;
  }
  const int line = SetLine(baudRate, crMode, 0, 0);
  // A line-setting failure returns its code with the port still open.
  if (line != 0) return line;
  port_->ClearErrors();
  // Errors are cleared and 200 ms pass before success is reported.
  Wait(0, 200);
  return 0;
}

int CLoggerComms::ClosePort() {
  if (!port_ || !port_->IsOpen()) return 0;
  PauseTimer();
  port_->Purge();
  if (port_->Close() != 0) return -1;
  port_.reset();
  return 0;
}

int CLoggerComms::SetLine(std::uint32_t baudRate, int crMode, int framingCode, int powerUpPulse) {
  baudRate_ = baudRate;
  framingCode_ = framingCode;
  crMode_ = crMode;
  // The settings are kept even when no port is open, and then -3 is returned.
  if (!port_ || !port_->IsOpen()) return -3;
  // Framing codes outside 1-5 fall back to 0.
  line_.framing = framingCode >= 1 && framingCode <= 5 ? framingCode : 0;
  // The radio transceiver's line really runs at 256000 when 230400 is asked
  // for; the owner is still told the rate it asked for.
  line_.baudRate = baudRate == 230400 ? 256000 : baudRate;
  line_.rts = true;
  int result = 0;
  // The pulse drops DTR for 250 ms before raising it. A failure there still raises DTR but returns
  // -3 and skips the baud notification.
  if (powerUpPulse == 1) {
    line_.dtr = false;
    if (!port_->ApplyLine(line_)) result = -3;
    Wait(0, 250);
  }
  line_.dtr = true;
  if (!port_->ApplyLine(line_)) return -3;
  if (result == 0) OnBaudRateChanged(baudRate);
  return result;
}

std::size_t CLoggerComms::WritePort(const std::uint8_t* data, std::size_t length, int counted) {
  std::size_t written = 0;
  if (port_ && port_->IsOpen() && length > 0) written = port_->Write(data, length);
  // Any byte written resets the run of empty writes.
  if (written > 0) {
    emptyWrites_ = 0;
    if (counted == 1) ProgressStep(1);
    return written;
  }
  if (port_) port_->ClearErrors();
  // More than 50 empty writes in a row set error 15 and end the step at the next tick.
  if (++emptyWrites_ > 50) {
    errorCode_ = 15;
    EndStepAtNextTick();
  }
  return 0;
}

std::size_t CLoggerComms::ReadPortBytes(std::uint8_t* buffer, std::size_t max, int progress,
                                        int stripNul) {
  if (!port_ || !port_->IsOpen() || max == 0) return 0;
  // A step finds a quiet line quiet at once; once something came, each read
  // waits its time-out for more, so what is still arriving stays together.
  std::size_t n = lineHeard_ ? port_->Read(buffer, max) : port_->ReadPending(buffer, max);
  if (n > 0) lineHeard_ = true;
  // Guards against a port reporting more than was asked for.
  if (n > max) n = max;
  // NUL bytes are removed in place and the count shrinks to match.
  if (stripNul == 1) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (buffer[i] != 0) buffer[kept++] = buffer[i];
    }
    n = kept;
  }
  // Only reads that returned data advance the progress, by 4.
  if (progress == 1 && n > 0) ProgressStep(4);
  return n;
}

void CLoggerComms::DrainInput() {
  if (!port_ || !port_->IsOpen()) return;
  std::uint8_t scratch[1024];
  // The limit is stepTimeout_ ticks turned into milliseconds from now.
  const std::int64_t limit = NowMs() + static_cast<std::int64_t>(stepTimeout_) * tickLengthMs_;
  // What is waiting is thrown away, and what follows on its heels; an empty
  // line is done at once. A peer that never falls quiet must not hold the
  // tick for ever, even under a clock that only moves when told to.
  if (port_->ReadPending(scratch, sizeof scratch) == 0) return;
  for (int reads = 0; reads < 4096; ++reads) {
    if (port_->Read(scratch, sizeof scratch) == 0) break;
    if (NowMs() >= limit) break;
  }
}

void CLoggerComms::Wait(std::int32_t seconds, std::int32_t milliseconds) {
  auto& clock = platform::clock::Get();
  // Sleeps again until the clock reaches the deadline, so a sleep that wakes early does not cut
  // the wait short.
  const std::int64_t deadline = clock.TickMs() + seconds * 1000LL + milliseconds;
  while (clock.TickMs() < deadline) clock.Sleep(deadline - clock.TickMs());
}

// Four ESC bytes go out 100 ms apart, uncounted for progress; only the last write's count is
// returned.
std::size_t CLoggerComms::SendEscapes() {
  const std::uint8_t esc = 27;
  std::size_t n = 0;
  for (int i = 0; i < 4; ++i) {
    n = WritePort(&esc, 1, 0);
    if (i < 3) Wait(0, 100);
  }
  return n;
}

std::size_t CLoggerComms::SendCR() {
  const std::uint8_t cr = 13;
  // Unlike the escapes, the CR counts for progress.
  return WritePort(&cr, 1, 1);
}

int CLoggerComms::GetResult(const std::uint8_t** receiveBuffer) const {
  if (receiveBuffer) *receiveBuffer = receive_.data();
  return errorCode_;
}

std::string CLoggerComms::CloseDecodedFile() {
  decodedFile_.Close();
  return decodedPath_;
}

int CLoggerComms::RequestCancel() {
  // When both acknowledgement modes are 0 nothing changes, and the earlier cancel_ value is
  // returned.
  if (hexAckMode_ != 0 || blockAckMode_ != 0) {
    ack_[0] = 't';
    nak_[0] = 't';
    cancel_ = 1;
  }
  return cancel_;
}

void CLoggerComms::ResetLineState() {
  cancel_ = 0;
  connectionTicks_ = 0;
  ack_[0] = 6;
  nak_[0] = 21;
  ack_[1] = nak_[1] = 13;
  // ACK (6) and NAK (21) are each followed by CR, but the CR is sent only when crMode_ is set,
  // making the length 2 instead of 1.
  ackLength_ = nakLength_ = crMode_ ? 2 : 1;
}

void CLoggerComms::MakeDecodedFileName(std::string& out, int sequence) const {
  out = text::Format("coma%02d%02d.tmp", portIndex_, sequence);
}

void MakeSequenceFileName(const std::string& source, std::string& out, int number) {
  // The last six characters, a two-digit sequence and ".tmp", are replaced. "coma0200.tmp" with 3
  // becomes "coma0203.tmp". A shorter name is replaced whole.
  const std::size_t keep = source.size() >= 6 ? source.size() - 6 : 0;
  out = source.substr(0, keep) + text::Format("%02d.tmp", number);
}

// --- receive buffer and temporary files ------------------------------------------

std::size_t CLoggerComms::ReadChunk(int stripNul) {
  // A full buffer is not read from at all. Otherwise at most kMaxRead bytes are appended after
  // what is kept.
  if (receiveFill_ >= kReceiveBufferSize) return 0;
  const std::size_t room = std::min(kMaxRead, kReceiveBufferSize - receiveFill_);
  const std::size_t n = ReadPortBytes(receive_.data() + receiveFill_, room, 0, stripNul);
  receiveFill_ += n;
  if (n > 0) ReceivedSomething();
  return n;
}

void CLoggerComms::Consume(std::size_t count) {
  // Dropping as much as is stored or more simply empties the buffer. Otherwise the rest moves to
  // the front.
  if (count >= receiveFill_) {
    receiveFill_ = 0;
    return;
  }
  std::memmove(receive_.data(), receive_.data() + count, receiveFill_ - count);
  receiveFill_ -= count;
}

void CLoggerComms::ReceivedSomething() {
  // While a cancel is pending, received data no longer resets the tick counter.
  if (!cancel_) tickCounter_ = 0;
}

void CLoggerComms::WriteRaw(const std::uint8_t* data, std::size_t length) {
  if (rawFile_.IsOpen() && length > 0) rawFile_.Write(data, length);
}

void CLoggerComms::WriteDecoded(const void* data, std::size_t length, bool raw) {
  if (!decodedFile_.IsOpen() || length == 0) return;
  // Text-mode files take text through WriteString; raw data, and all data for binary files, goes
  // straight to the underlying file.
  if (decodedFile_.textMode() && !raw) {
    decodedFile_.WriteString(std::string_view(static_cast<const char*>(data), length));
  } else {
    decodedFile_.file().Write(data, length);
  }
}

bool CLoggerComms::OpenTempFile(CRetryStdioFile& file, const std::string& path, bool textFile, bool append) {
  file.Close();
  // Without append the old file is deleted first, so each transfer starts empty.
  if (!append) files::DeleteFile(path);
  // Text files are opened write-only and binary files read-write, so binary data can be read back.
  unsigned flags = textFile ? files::File::kWrite | files::File::kCreate | CRetryStdioFile::kText
                            : files::File::kReadWrite | files::File::kCreate;
  if (append) flags |= files::File::kNoTruncate;
  if (!file.Open(path, flags)) return false;
  // Append keeps the content and positions the file at its end.
  if (append) file.Seek(0, files::File::Origin::End);
  return true;
}

void CLoggerComms::CloseTempFiles() {
  decodedFile_.Close();
  rawFile_.Close();
}
