#include "params/model/link_data_reads.h"

#include <algorithm>
#include <limits>
#include <span>

#include "comms/logger_protocol.h"
#include "common/connection_job.h"
#include "common/parameter_image.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "store/block_bytes.h"
#include "store/channel_series_writer.h"
#include "store/type_set.h"

namespace {

// Job actions.
constexpr std::uint32_t kAllData = 1;
constexpr std::uint32_t kLastHours = 2;
constexpr std::uint32_t kAddressRange = 3;

// --- the recent-hours range ---------------------------------------------------

enum class Variant { A, B, C, D };

// Where a family's block keeps what the range needs: the logging interval
// {second, minute, hour}, the channels to count (kind and how many), the
// memory's write, first and last address, and how many channels have a read
// address that may lag behind the write address.
struct RangeRow {
  TypeSet types;
  Variant variant;
  std::size_t interval;
  int enabledKind;
  int enabledCount;
  std::size_t write;
  std::size_t first;
  std::size_t last;
  int lagChannels;
};
constexpr RangeRow kRangeRows[] = {
    {{11, 66}, Variant::A, 20, 66, 2, 144, 136, 140, 2},
    {{{12, 15}, 56, 60, 63, 65, {67, 69}, 72, 81, 82, 84}, Variant::B, 20, 56, 8, 144, 136, 140, 4},
    {{10, 61, 62}, Variant::C, 14, 61, 16, 30, 22, 26, 0},
    {{58}, Variant::D, 14, 58, 8, 30, 22, 26, 0},
};

// The lag and wrap state of the families with read addresses.
constexpr std::size_t kChannelFlags = 56;    // + 2k, bit 7: enabled
constexpr std::size_t kLogFlags = 30;        // + k, bit 7: logged
constexpr std::size_t kReadAddresses = 178;  // + 4k, 32-bit
constexpr std::size_t kCyclicByte = 28;      // bit 7
constexpr std::size_t kWrapWord = 202;       // bit 15 wrapped, bits 0-14 the wrap count
// The same for the 384-byte and type-58 layouts.
constexpr std::size_t kCyclicByteC = 34;  // bit 7
constexpr std::size_t kWrapWordC = 36;    // bit 15 wrapped, bits 0-14 the wrap count

struct Range {
  std::int64_t start = 0;
  std::int64_t length = 0;
};

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

}  // namespace

void ComputeRecentRange(ConnectionJob& job, const CLoggerSession& session, std::uint8_t& code) {
  const int type = job.loggerType;
  const RangeRow* row = FindTypeRow(kRangeRows, type);
  if (!row) return;
  const BlockSpan area(session.BlockArea(), kBlockAreaSize);
  const BlockBytes b(area);

  const std::int64_t interval = 3600 * b.U8(row->interval + 2) + 60 * b.U8(row->interval + 1) + b.U8(row->interval);
  std::uint8_t flags[kSettingsChannels] = {};
  const int a = CChannelSeriesWriter().GetEnabledChannels(row->enabledKind, area, flags, row->enabledCount, 0);
  std::int64_t recordBytes = 2 * a;
  if (row->variant == Variant::B) recordBytes = session.GetExtraChannelIndex(type, a);
  if (row->variant == Variant::D) {
    recordBytes = 0;
    for (int k = 0; k < 4; ++k) recordBytes += (flags[2 * k] ? 4 : 0) + (flags[2 * k + 1] ? 2 : 0);
  }
  const std::int64_t write = b.U32(row->write);
  const std::int64_t first = b.U32(row->first);
  const std::int64_t last = b.U32(row->last);
  const std::int64_t memory = last - first + 1;

  auto store = [&](const Range& r) {
    job.memoryAddress = static_cast<std::uint32_t>(r.start);
    job.memoryLength = static_cast<std::uint32_t>(r.length);
    job.actionCode = kAddressRange;
    code = kReadRangeCode;
  };
  // Nothing to divide by: no range, nothing read.
  if (interval == 0 || a == 0 || recordBytes == 0) {
    store(Range{write, 0});
    return;
  }

  std::int64_t end = write;
  std::int64_t available = 0;  // words; values for variant D
  if (row->variant == Variant::A || row->variant == Variant::B) {
    std::int64_t lag = 0;
    bool readAhead = false;
    for (int k = 0; k < row->lagChannels; ++k) {
      if (!b.Bit(kChannelFlags + 2 * static_cast<std::size_t>(k), 7) || !b.Bit(kLogFlags + static_cast<std::size_t>(k), 7))
        continue;
      const std::int64_t read = b.U32(kReadAddresses + 4 * static_cast<std::size_t>(k));
      if (read < write) lag = std::max(lag, write - read);
      // A read address a record or more ahead of the write address counts
      // as memory that has wrapped once more than the block says.
      if (read >= write + recordBytes) readAhead = true;
    }
    std::int64_t lagWords = 0;
    if (lag > 0) {
      const std::int64_t lagRecords = CeilDiv(lag, recordBytes);
      end = write - lagRecords * recordBytes;
      lagWords = lagRecords * recordBytes / 2;
    }
    const std::uint16_t wrap = b.U16(kWrapWord);
    std::int64_t wrapCount = wrap & 0x7FFF;
    if (readAhead) {
      end = write;
      lagWords = memory / 2;
      --wrapCount;
    }
    available = (end - first) / 2;
    if (readAhead) {
      if (wrapCount != 0) available = 0;
    } else if (b.Bit(kCyclicByte, 7) && (wrap & 0x8000) && wrapCount != 0) {
      available = memory / 2 - lagWords;
    }
  } else {
    const std::uint16_t wrap = b.U16(kWrapWordC);
    const bool wrapped = b.Bit(kCyclicByteC, 7) && (wrap & 0x8000);
    if (row->variant == Variant::C) {
      available = wrapped && (wrap & 0x7FFF) != 0 ? memory / 2 : (write - first) / 2;
    } else {
      available = a * (wrapped ? memory / recordBytes : (write - first) / recordBytes);
    }
  }

  std::int64_t records = static_cast<std::int64_t>(job.hourCount) * 3600 / interval;
  if (records * a > available) records = available / a;
  Range r{end - records * recordBytes, records * recordBytes};
  if (r.start < first) r.start += memory;
  // The oldest records right after the end may be overwritten while they
  // are read: keep a safety distance of ten seconds, at least a record.
  const std::int64_t skip = recordBytes * (interval < 10 ? 10 / interval : 1);
  const std::int64_t ahead = r.start >= end ? r.start - end : r.start + memory - end;
  if (ahead < skip && (row->variant != Variant::B || r.length != 0)) {
    r.start += skip;
    if (r.start > last) r.start -= memory;
    r.length -= skip;
  }
  r.length = std::max<std::int64_t>(r.length, 0);
  if (row->variant == Variant::B && (type == 14 || type == 15) && r.start + r.length > last) {
    job.actionCode = kAllData;
    code = kReadAllDataCode;
    return;
  }
  store(r);
}

namespace {

// --- the data commands ------------------------------------------------------------

enum class Family { Ten, Twenty, D, Main120, MainFlag, Memory, C, Fifty, Forty, F71, TenOwn };
// What action 2 asks of a family: the 'Y' command with the hours index, a
// recent-hours range read with 'w', or nothing of its own ('H').
enum class Hours { Y, Range, None };

struct DataRow {
  TypeSet types;
  Family family;
  Hours hours;
  int tenFamily;  // the family argument of the ten-family words
};
constexpr DataRow kDataRows[] = {
    {{1, 2, 51, 52}, Family::Ten, Hours::Y, 1},
    {{4, 5, 6}, Family::Ten, Hours::Y, 5},
    {{48}, Family::Ten, Hours::Y, 48},
    {{3, 50}, Family::Twenty, Hours::Y, 0},
    {{10, 61, 62}, Family::D, Hours::Range, 0},
    {{11, 66}, Family::Main120, Hours::Range, 0},
    {{12, 13, 56, 60, 63, 65, {67, 69}, 72, 81, 82, 84}, Family::MainFlag, Hours::Range, 0},
    {{14, 15}, Family::Memory, Hours::Range, 0},
    {{58}, Family::C, Hours::Range, 0},
    {{49}, Family::Fifty, Hours::None, 0},
    {{53}, Family::Forty, Hours::None, 0},
    {{71}, Family::F71, Hours::None, 0},
    {{{144, 146}}, Family::TenOwn, Hours::None, 0},
};

constexpr std::int32_t kWordTimeoutArgument = 1500;
constexpr std::int32_t kFrameGapMs = 50;

// Where types 14 and 15 keep their recorded area.
constexpr std::size_t kRecordStart = 4256;   // 32-bit
constexpr std::size_t kRecordLength = 4260;  // 32-bit, once the memory has wrapped
constexpr std::size_t kRecordWrite = 4264;   // 32-bit

}  // namespace

int CLinkDataReads::StartDataRead(std::uint8_t& code) {
  const int type = job_.loggerType;
  const DataRow* row = FindTypeRow(kDataRows, type);
  if (!row) return -1;
  if (job_.actionCode == kLastHours && row->hours == Hours::Range) ComputeRecentRange(job_, session_, code);
  if (row->family == Family::Memory) return ReadRecordedMemory();

  const std::uint32_t action = job_.actionCode;
  const ParameterImage* image = &session_.GetWorkingImage();
  const std::uint32_t start = job_.memoryAddress;
  const std::uint32_t length = job_.memoryLength;
  const char allOrHeader = action == kAllData ? 'U' : 'H';
  char letter = 'H';
  if (action == kAllData) letter = 'U';
  if (action == kAddressRange) letter = 'w';
  if (action == kLastHours && row->hours == Hours::Y) letter = 'Y';
  const char digit = letter == 'Y' ? static_cast<char>('0' + job_.hoursIndex) : '0';

  switch (row->family) {
    case Family::Ten:
      if (letter == 'w') {
        bytes::PutU16(arguments_, static_cast<std::uint16_t>(start));
        bytes::PutU16(arguments_ + 2, static_cast<std::uint16_t>(length));
        engine_.SendCommand10(letter, digit, arguments_, 4, row->tenFamily, image);
      } else {
        engine_.SendCommand10(letter, digit, nullptr, 0, row->tenFamily, image);
      }
      break;
    case Family::Twenty:
      if (letter == 'w') {
        // The block holds the length too, but its argument length is 4.
        bytes::PutU32(arguments_, start);
        bytes::PutU16(arguments_ + 4, static_cast<std::uint16_t>(length));
        engine_.SendCommand20(letter, digit, arguments_, 4, image);
      } else {
        engine_.SendCommand20(letter, digit, nullptr, 0, image);
      }
      break;
    case Family::D: engine_.SendBinaryCommandD(letter, nullptr, 0, 0, start, length, image, 1); break;
    case Family::Main120: engine_.SendBinaryData(letter, nullptr, 0, start, length, image); break;
    case Family::MainFlag:
      engine_.SendBinaryCommand(letter, nullptr, 0, job_.operationFlag, start, length, image, kFrameGapMs);
      break;
    case Family::C:
      engine_.SendBinaryCommandC(letter, nullptr, 0, 0, start, length, image, job_.connectionKind != 1 ? 1 : 0);
      break;
    case Family::Fifty: engine_.SendCommand50(allOrHeader, nullptr, 0, image, kWordTimeoutArgument); break;
    case Family::Forty:
      engine_.SendCommand40(action == kAllData ? 'c' : 'H', nullptr, 0, image, kWordTimeoutArgument);
      break;
    case Family::F71: engine_.SendBinaryCommand71(allOrHeader, nullptr, 0, 0, 0, image, kFrameGapMs); break;
    case Family::TenOwn: engine_.SendCommand10(allOrHeader, '0', nullptr, 0, type, image); break;
    case Family::Memory: break;
  }
  return 0;
}

int CLinkDataReads::ReadRecordedMemory() {
  std::int64_t start = job_.memoryAddress;
  std::int64_t length = job_.memoryLength;
  if (job_.actionCode != kLastHours && job_.actionCode != kAddressRange) {
    const BlockBytes b(BlockSpan(session_.BlockArea(), kBlockAreaSize));
    start = b.U32(kRecordStart);
    length = (b.U16(kWrapWord) & 0x7FFF) != 0 ? b.U32(kRecordLength)
                                               : static_cast<std::int64_t>(b.U32(kRecordWrite)) - start;
  }
  // A write address behind the start records nothing either.
  if (length > 0 && length <= std::numeric_limits<std::int32_t>::max()) {
    engine_.ReadMemory(job_.loggerType, static_cast<std::uint32_t>(start), static_cast<std::int32_t>(length),
                       kDataReadPreDelayMs);
    return 0;
  }
  platform::files::DeleteFile(engine_.CloseDecodedFile());
  return -1;
}
