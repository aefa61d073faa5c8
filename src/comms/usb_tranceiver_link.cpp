/*
 * Speaks a framed binary protocol to a USB radio link over the serial engine. SendFrame builds
 * requests, OnBytesReceived collects bytes, Scan cuts them into frames, and ParseFrame checks and
 * decodes each frame and calls the On... handlers. Block reads are tracked in blocks_: each
 * Request...Block adds an entry with zeroed data and arrived flags, then sends the read. Read
 * replies copy bytes in and mark them, so IsComplete, RequestFirstGap, IsGapRefilled and CopyBlock
 * can check and read the result. A read with progress resets the bar to one segment per byte, and
 * each reply fills it further.
 */
#include "comms/usb_tranceiver_link.h"

#include <algorithm>
#include <cstring>

#include "comms/segmented_progress_ctrl.h"
#include "platform/clock.h"

namespace {

constexpr int kProgressColour = 4;
constexpr std::size_t kHeadSize = 6;  // 02, L, three address bytes, command
// The length byte counts itself, the three address bytes and the command, plus the data; so 5
// means no data.
constexpr std::uint8_t kMinLength = 5;
// Data of a '1' reply before its bytes: one byte, offset (3), count (1).
constexpr std::size_t kBlockDataHead = 5;

// Big-endian; bits above 24 are dropped.
void Put24(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 16);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v);
}

std::uint32_t Get24(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
}

std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

}  // namespace

// lastHeard_ starts at construction time, so HeardWithin holds before any byte arrives.
CUSBTranceiverLink::CUSBTranceiverLink(int portIndex, CSegmentedProgressCtrl* progress, int progressFlag)
    : CSerialCommsWnd(portIndex, 1),
      progressFlag_(progressFlag),
      buffer_(kReceiveSize, 0),
      lastHeard_(platform::clock::NowUtc()) {
  SetProgressCtrl(progress);
}

CUSBTranceiverLink::~CUSBTranceiverLink() = default;

// --- requests ----------------------------------------------------------------------------------

void CUSBTranceiverLink::SendFrame(std::uint32_t address, std::uint8_t command, const std::uint8_t* data,
                                   int length) {
  // Data is clamped to kMaxFrameData, and is zero bytes when data is null. An empty frame is 02
  // 05, address, command, check, 03 03, nine bytes in all.
  const std::size_t n =
      data ? static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(kMaxFrameData))) : 0;
  std::vector<std::uint8_t> frame(n + 9);
  frame[0] = kStart;
  frame[1] = static_cast<std::uint8_t>(n + kMinLength);
  Put24(&frame[2], address);
  frame[5] = command;
  if (n > 0) std::memcpy(&frame[kHeadSize], data, n);
  // The check is 0xFF XOR-ed with every byte from the length byte through the last data byte;
  // ParseFrame checks it the same way.
  std::uint8_t check = 0xFF;
  for (std::size_t i = 1; i < kHeadSize + n; ++i) check ^= frame[i];
  frame[kHeadSize + n] = check;
  frame[kHeadSize + n + 1] = kEnd;
  frame[kHeadSize + n + 2] = kEnd;
  WritePort(frame.data(), frame.size(), 1);
}

void CUSBTranceiverLink::SendCommandB() {
  SendFrame(0, kCommandB, nullptr, 0);
}

void CUSBTranceiverLink::SendCommandR() {
  static constexpr std::uint8_t kData[] = {0x91, 0xD3, 0x00, 0x8B, 0x00};
  SendFrame(0, kCommandR, kData, sizeof kData);
}

void CUSBTranceiverLink::RequestBlock(std::uint32_t address, int kind, std::int32_t start,
                                      std::int32_t length, int progress) {
  // Ten seconds per 4096 bytes, at least 5: 8192 bytes gives 20 and 512 gives 5. 64-bit math keeps
  // large lengths from overflowing.
  timeout_ = std::max<std::int32_t>(5, static_cast<std::int32_t>(10LL * length / 4096));
  CSegmentedProgressCtrl* bar = GetProgressCtrl();
  // The bar is reset only when the caller asks and progressFlag_ is set, with one segment per
  // requested byte.
  if (progress && progressFlag_ && bar) {
    progressPosition_ = 0;
    bar->ResetSegments(length, nullptr);
    bar->UpdateWindow();
  }
  std::uint8_t data[7];
  data[0] = static_cast<std::uint8_t>(kind);
  Put24(&data[1], static_cast<std::uint32_t>(start));
  // Request data: kind, start (3 bytes) and a length clamped to 0..kMaxRequestLength.
  Put24(&data[4], static_cast<std::uint32_t>(std::clamp(length, 0, kMaxRequestLength)));
  SendFrame(address, kRead, data, sizeof data);
}

void CUSBTranceiverLink::WriteMemory(std::uint32_t address, int kind, std::int32_t offset,
                                     const std::uint8_t* data, int count) {
  // The count travels in one byte and the frame holds 250 data bytes.
  const int n = data ? std::clamp(count, 0, static_cast<int>(kMaxFrameData) - 5) : 0;
  // Layout: kind, offset (3 bytes), count (1 byte), then the bytes.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(n) + 5);
  out[0] = static_cast<std::uint8_t>(kind);
  Put24(&out[1], static_cast<std::uint32_t>(offset));
  out[4] = static_cast<std::uint8_t>(n);
  if (n > 0) std::memcpy(&out[5], data, static_cast<std::size_t>(n));
  SendFrame(address, kWrite, out.data(), static_cast<int>(out.size()));
}

// --- the block map ------------------------------------------------------------------------------

void CUSBTranceiverLink::AddBlock(std::uint32_t address, std::int32_t start, std::int32_t size, int kind) {
  // A negative size gives an empty entry. Adding the same address and start again makes a second
  // entry: StoreBlockData fills both, and CopyBlock reads the first.
  const std::size_t n = static_cast<std::size_t>(std::max(size, 0));
  blocks_.push_back(
      BlockEntry{address, start, kind, std::vector<std::uint8_t>(n, 0), std::vector<std::uint8_t>(n, 0)});
}

void CUSBTranceiverLink::RequestIdentityBlock(std::uint32_t address) {
  AddBlock(address, 4, 12, kIdentityKind);
  RequestBlock(address, kIdentityKind, 4, 12, 1);
}

void CUSBTranceiverLink::RequestSetupBlock(std::uint32_t address) {
  AddBlock(address, 0, 512, kSetupKind);
  RequestBlock(address, kSetupKind, 0, 512, 1);
}

void CUSBTranceiverLink::RequestStatusBlock(std::uint32_t address) {
  AddBlock(address, 256, 161, kStatusKind);
  RequestBlock(address, kStatusKind, 256, 161, 1);
}

void CUSBTranceiverLink::RequestDataBlock(std::uint32_t address, std::int32_t start, std::int32_t size) {
  AddBlock(address, start, size, kDataKind);
  RequestBlock(address, kDataKind, start, size, 1);
}

// An address with no entries also counts as complete.
bool CUSBTranceiverLink::IsComplete(std::uint32_t address) const {
  for (const BlockEntry& e : blocks_) {
    if (e.address != address) continue;
    if (std::find(e.arrived.begin(), e.arrived.end(), 0) != e.arrived.end()) return false;
  }
  return true;
}

// Finds the first run of zero flags at or after from. Flags 1 1 0 0 1 0 from 0 give index 2 and
// length 2; from 4 they give index 5 and length 1. With no run, length is 0.
void CUSBTranceiverLink::FindMissingRun(const BlockEntry& entry, std::size_t from, std::size_t& index,
                                        std::size_t& length) {
  const auto& a = entry.arrived;
  const auto first = std::find(a.begin() + static_cast<std::ptrdiff_t>(std::min(from, a.size())), a.end(), 0);
  const auto end = std::find(first, a.end(), 1);
  index = static_cast<std::size_t>(first - a.begin());
  length = static_cast<std::size_t>(end - first);
}

// Re-requests the first missing run of the first entry, in blocks_ order, that has one. It asks
// for no progress and remembers the run in gap_. Returns false when nothing is missing.
bool CUSBTranceiverLink::RequestFirstGap(std::uint32_t address) {
  for (const BlockEntry& e : blocks_) {
    if (e.address != address) continue;
    std::size_t index = 0;
    std::size_t length = 0;
    FindMissingRun(e, 0, index, length);
    if (length == 0) continue;
    const Gap gap{address, e.start + static_cast<std::int32_t>(index), static_cast<std::int32_t>(length)};
    gap_ = gap;
    RequestBlock(address, e.kind, gap.start, gap.count, 0);
    return true;
  }
  return false;
}

// Returns true, and forgets the gap, once no missing run matches it exactly. If a gap of start 10
// and count 4 gets bytes 10 and 11, the missing run becomes 12..13, so this counts as refilled.
bool CUSBTranceiverLink::IsGapRefilled(std::uint32_t address) {
  if (!gap_ || gap_->address != address) return false;
  for (const BlockEntry& e : blocks_) {
    if (e.address != address) continue;
    for (std::size_t from = 0; from < e.arrived.size();) {
      std::size_t index = 0;
      std::size_t length = 0;
      FindMissingRun(e, from, index, length);
      if (length == 0) break;
      if (e.start + static_cast<std::int32_t>(index) == gap_->start &&
          static_cast<std::int32_t>(length) == gap_->count)
        return false;
      from = index + length;
    }
  }
  gap_.reset();
  return true;
}

// The start must match exactly, and the range must fit the stored data. Bytes that never arrived
// are copied as zeros.
bool CUSBTranceiverLink::CopyBlock(std::uint32_t address, std::int32_t start, std::uint8_t* destination,
                                   std::int32_t length, std::int32_t offset) const {
  for (const BlockEntry& e : blocks_) {
    if (e.address != address || e.start != start) continue;
    if (offset < 0 || length < 0 || !destination ||
        static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) > e.data.size())
      return false;
    std::memcpy(destination, e.data.data() + offset, static_cast<std::size_t>(length));
    return true;
  }
  return false;
}

void CUSBTranceiverLink::ClearBlocks() {
  blocks_.clear();
}

bool CUSBTranceiverLink::HeardWithin(std::int64_t seconds) const {
  // Inclusive: exactly seconds after the last bytes still counts.
  return platform::clock::NowUtc() <= lastHeard_ + seconds;
}

// --- receiving ----------------------------------------------------------------------------------

int CUSBTranceiverLink::OnTransactionDone() {
  // After the end, the call returns 1 without calling the base or the hook. Otherwise it returns
  // the base's result after the hook runs.
  if (ended()) return 1;
  const int r = CSerialCommsWnd::OnTransactionDone();
  OnTransactionHook();
  return r;
}

void CUSBTranceiverLink::EmptyBuffer() {
  std::fill(buffer_.begin(), buffer_.end(), 0);
  received_ = 0;
  // emptied_ lets Scan see that a handler emptied the buffer during ParseFrame.
  emptied_ = true;
}

void CUSBTranceiverLink::OnBytesReceived(const std::uint8_t* data, std::int32_t length) {
  lastHeard_ = platform::clock::NowUtc();
  // The arrival time is updated even for a chunk that is ignored. A chunk that would overflow
  // first discards everything held, including any partial frame.
  if (!data || length <= 0 || static_cast<std::size_t>(length) > kReceiveSize) return;
  const auto n = static_cast<std::size_t>(length);
  if (received_ + n > kReceiveSize) EmptyBuffer();
  std::memcpy(buffer_.data() + received_, data, n);
  received_ += n;
  Scan();
}

void CUSBTranceiverLink::Scan() {
  for (;;) {
    // A frame starts at the first 0x02; what lies before it is noise.
    if (received_ > 0 && buffer_[0] != kStart) {
      const auto at =
          std::find(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(received_), kStart);
      const auto skip = static_cast<std::size_t>(at - buffer_.begin());
      // With no start byte anywhere, everything is discarded.
      if (skip == received_) {
        EmptyBuffer();
        return;
      }
      // The frame is shifted down and the vacated tail zeroed, so stale bytes cannot look like a
      // frame.
      std::memmove(buffer_.data(), buffer_.data() + skip, received_ - skip);
      std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(received_ - skip),
                buffer_.begin() + static_cast<std::ptrdiff_t>(received_), 0);
      received_ -= skip;
    }
    if (received_ == 0) return;
    // The frame ends at the 03 03 pair that follows its check byte; a pair
    // before that is data, one after it means the frame was broken.
    bool decided = false;
    // Index of the first 03 of the closing pair: length byte plus 2. An empty frame (length 5)
    // ends at 03 03 in positions 7 and 8.
    const std::size_t frameEnd = static_cast<std::size_t>(buffer_[1]) + 2;
    for (std::size_t i = 0; i + 1 < received_; ++i) {
      if (buffer_[i] != kEnd || buffer_[i + 1] != kEnd || i < frameEnd) continue;
      // Clearing byte 0 makes the next pass look for the next start byte. A handled frame is
      // zeroed whole, so the search moves past it. An unhandled one loses only its start byte, so
      // a start byte inside it can begin a new frame.
      if (i == frameEnd) {
        emptied_ = false;
        const bool handled = ParseFrame();
        if (emptied_) return;
        buffer_[0] = 0;
        if (handled)
          std::fill(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(frameEnd + 2), 0);
      } else {
        buffer_[0] = 0;
      }
      decided = true;
      break;
    }
    // With no pair at or after frameEnd yet, Scan waits for more bytes.
    if (!decided) return;
  }
}

bool CUSBTranceiverLink::ParseFrame() {
  const std::size_t l = buffer_[1];
  // The address and command lie inside every frame.
  if (l < kMinLength) return false;
  std::uint8_t check = 0xFF;
  for (std::size_t i = 1; i <= l; ++i) check ^= buffer_[i];
  // A frame whose check does not match is not handled.
  if (check != buffer_[l + 1]) return false;
  const std::uint32_t address = Get24(&buffer_[2]);
  const std::uint8_t command = buffer_[5];
  const std::uint8_t* data = &buffer_[kHeadSize];
  // The number of data bytes after the command.
  const std::size_t n = l - kMinLength;
  switch (command) {
    case kRead: {
      if (n < kBlockDataHead) return false;
      const std::size_t count = data[4];
      // The bytes it names must all lie inside the frame.
      if (kBlockDataHead + count > n) return false;
      const auto offset = static_cast<std::int32_t>(Get24(&data[1]));
      CSegmentedProgressCtrl* bar = GetProgressCtrl();
      // The bar is filled to the running byte total. FillTo stops one short of full if the total
      // passes the count.
      if (bar && progressFlag_) {
        progressPosition_ += static_cast<std::int32_t>(count);
        FillProgressTo(kProgressColour, progressPosition_);
      }
      // The handler runs before the bytes are stored, so blocks_ does not yet show them.
      OnBlockData(address, offset, static_cast<std::int32_t>(count));
      // data + 1 points at the offset field, after the leading byte.
      StoreBlockData(address, data + 1, count);
      return true;
    }
    case kWrite:
      // Exactly 5 data bytes; the handler gets the fifth.
      if (l != 10) return false;
      OnWriteAck(address, data[4]);
      return true;
    case kReply81: {
      // 8 data bytes. Bytes 0 to 2 are copied, byte 3 is skipped, bytes 4 to 5 form a big-endian
      // value, and bytes 6 and 7 are kept.
      if (l != 13) return false;
      Reply81Record record;
      record.address = address;
      record.command = command;
      std::memcpy(record.bytes, data, 3);
      record.value = Get16(&data[4]);
      record.byte6 = data[6];
      record.byte7 = data[7];
      OnReply81(data[6], record);
      return true;
    }
    case kReply85: {
      if (l != 7) return false;
      const std::uint8_t answer[2] = {data[0], data[1]};
      // A nonzero answer empties the buffer, and Scan stops on seeing emptied_.
      if (OnReply85(answer) != 0) EmptyBuffer();
      return true;
    }
    case kStatus: {
      // At least two data bytes: the flags and the signal.
      if (l <= 6) return false;
      const auto report = ParseStatusReport(address, data, n);
      if (!report) return false;
      OnStatusReport(*report);
      return true;
    }
    default:
      return false;
  }
}

void CUSBTranceiverLink::StoreBlockData(std::uint32_t address, const std::uint8_t* head, std::size_t count) {
  // head points at the offset; the bytes follow after the count byte.
  const auto offset = static_cast<std::int64_t>(Get24(head));
  const std::uint8_t* bytes = head + 4;
  for (BlockEntry& e : blocks_) {
    if (e.address != address) continue;
    const std::int64_t at = offset - e.start;
    // Only entries that hold the whole range are written. For start 256 and size 161, an offset of
    // 300 with 20 bytes fills positions 44 to 63; partial overlaps are skipped.
    if (at < 0 || at + static_cast<std::int64_t>(count) > static_cast<std::int64_t>(e.data.size())) continue;
    std::memcpy(e.data.data() + at, bytes, count);
    std::fill(e.arrived.begin() + at, e.arrived.begin() + at + static_cast<std::ptrdiff_t>(count), 1);
  }
}

std::optional<RadioStatusReport> CUSBTranceiverLink::ParseStatusReport(std::uint32_t address,
                                                                       const std::uint8_t* data,
                                                                       std::size_t length) {
  if (!data || length < 1) return std::nullopt;
  RadioStatusReport r;
  r.radioSerial = address;
  r.command = kStatus;
  const std::uint8_t flags = data[0];
  std::size_t at = 1;
  // Hands out the next n bytes and advances at, or returns null if they would pass the end.
  auto take = [&](std::size_t n) -> const std::uint8_t* {
    if (at + n > length) return nullptr;
    const std::uint8_t* p = data + at;
    at += n;
    return p;
  };
  // Fields follow the flags in bit order: 0x20 firmware (2 bytes), 0x10 a 32-bit value (4), 0x08
  // and 0x04 channels (2 each), 0x01 one skipped byte. The signal byte always comes last. Any
  // field that runs short fails the whole report.
  if (flags & 0x20) {
    const std::uint8_t* p = take(2);
    if (!p) return std::nullopt;
    r.firmwarePresent = true;
    r.firmwareMajor = p[0];
    r.firmwareMinor = p[1];
  }
  if (flags & 0x10) {
    const std::uint8_t* p = take(4);
    if (!p) return std::nullopt;
    r.valuePresent = true;
    r.value = (static_cast<std::uint32_t>(Get16(p)) << 16) | Get16(p + 2);
  }
  if (flags & 0x08) {
    const std::uint8_t* p = take(2);
    if (!p) return std::nullopt;
    r.channel1Present = true;
    r.channel1 = Get16(p);
  }
  if (flags & 0x04) {
    const std::uint8_t* p = take(2);
    if (!p) return std::nullopt;
    r.channel2Present = true;
    r.channel2 = Get16(p);
  }
  if ((flags & 0x01) && !take(1)) return std::nullopt;
  const std::uint8_t* signal = take(1);
  if (!signal) return std::nullopt;
  r.signalPercent = SignalPercent(*signal);
  return r;
}

int CUSBTranceiverLink::SignalPercent(std::uint8_t signal) {
  // The byte is a signed level in half steps.
  const int v = signal < 128 ? signal / 2 : (signal - 256) / 2;
  // Adding 0.5 then truncating rounds. Byte 0 gives 50, byte 127 gives 100, and byte 128 (level
  // -64) gives 0.
  const double percent = (v - 76 + 12.5) / 127.5 * 100.0 + 100.0 + 0.5;
  return std::min(100, static_cast<int>(percent));
}

// --- the owner's side ---------------------------------------------------------------------------

int CUSBTranceiverLink::OnStatusReport(const RadioStatusReport&) {
  // The default handlers do nothing and return 0. For OnReply85, a 0 leaves the receive buffer as
  // it is.
  return 0;
}
int CUSBTranceiverLink::OnReply81(std::uint8_t, const Reply81Record&) {
  return 0;
}
int CUSBTranceiverLink::OnReply85(const std::uint8_t[2]) {
  return 0;
}
int CUSBTranceiverLink::OnTransactionHook() {
  return 0;
}
int CUSBTranceiverLink::OnBlockData(std::uint32_t, std::int32_t, std::int32_t) {
  return 0;
}
int CUSBTranceiverLink::OnWriteAck(std::uint32_t, std::uint8_t) {
  return 0;
}
