// Readers of the decoded temporary file.
#include <cstring>

#include "comms/logger_comms.h"
#include "platform/bytes.h"

namespace files = platform::files;

namespace {

// The value every reader here returns when the file cannot supply what was asked; 0 means success.
constexpr int kFailed = 255;

bool OpenForReading(files::File& f, const std::string& path) {
  return f.Open(path, files::File::kRead) == files::OpenError::None;
}

// Types 64 and 128 use the full 8201-byte record; every other type uses the 264-byte short record,
// whose payload holds at most 255 bytes.
bool IsLongBlock(std::uint8_t type) { return type == 64 || type == 128; }

// Reads the next block record, passing over exact repeats of the previous one.
bool ReadNextDecodedRecord(std::vector<std::uint8_t>& record, std::vector<std::uint8_t>& previous,
                           bool& havePrevious, files::File& f) {
  for (;;) {
    // Keeps the record read last time, so that a record which follows and matches it can be passed
    // over.
    if (havePrevious) previous = record;
    record.assign(CLoggerComms::kLongBlockRecordSize, 0);
    if (f.Read(record.data(), CLoggerComms::kShortBlockRecordSize) !=
        CLoggerComms::kShortBlockRecordSize) {
      return false;
    }
    // A long record has only its first 264 bytes read so far, so the rest is read here; long
    // records are never checked for repeats.
    if (IsLongBlock(record[CLoggerComms::BlockRecord::kType])) {
      const std::size_t rest = CLoggerComms::kLongBlockRecordSize - CLoggerComms::kShortBlockRecordSize;
      const bool whole = f.Read(record.data() + CLoggerComms::kShortBlockRecordSize, rest) == rest;
      havePrevious = true;
      return whole;
    }
    using R = CLoggerComms::BlockRecord;
    const std::uint32_t count = bytes::U32(record.data() + R::kCount);
    // A repeat needs the same type, number, count and payload. A count above 255 cannot fit a
    // short record, so such a record is never taken as a repeat.
    const bool repeat =
        havePrevious && previous[R::kType] == record[R::kType] &&
        bytes::U32(previous.data() + R::kNumber) == bytes::U32(record.data() + R::kNumber) &&
        bytes::U32(previous.data() + R::kCount) == count &&
        (count == 0 ||
         (count <= CLoggerComms::kShortBlockRecordSize - R::kPayload &&
          std::memcmp(previous.data() + R::kPayload, record.data() + R::kPayload, count) == 0));
    havePrevious = true;
    if (!repeat) return true;
  }
}

}  // namespace

std::string CLoggerComms::ResolveReadPath(const std::string& path) {
  // An empty path closes the engine's own decoded file and reads the path that CloseDecodedFile
  // returns.
  if (!path.empty()) return path;
  return CloseDecodedFile();
}

int CLoggerComms::ReadDecodedBlocks(std::uint8_t* destination, std::size_t n, int exact,
                                    const std::string& path, int skip, std::uint8_t* rest,
                                    std::size_t restCapacity, std::size_t* restCount) {
  // With skip set, the first 12 payload bytes are passed over. Example: skip=1, n=100 puts payload
  // bytes 12-111 into destination and later bytes into rest, up to restCapacity.
  const std::size_t skipped = skip ? 12 : 0;
  files::File f;
  std::size_t position = 0;
  std::size_t restFill = 0;
  std::uint8_t lastType = 0xFF;
  if (OpenForReading(f, ResolveReadPath(path))) {
    std::vector<std::uint8_t> record;
    std::vector<std::uint8_t> previous;
    bool havePrevious = false;
    while (ReadNextDecodedRecord(record, previous, havePrevious, f)) {
      const std::uint8_t type = record[BlockRecord::kType];
      lastType = type;
      // Only types 0, 64 and 128 carry payload, but every record, type 1 included, updates
      // lastType first.
      if (type != 0 && !IsLongBlock(type)) continue;
      const std::size_t capacity =
          (IsLongBlock(type) ? kLongBlockRecordSize : kShortBlockRecordSize) - BlockRecord::kPayload;
      const std::size_t count = std::min<std::size_t>(bytes::U32(record.data() + BlockRecord::kCount), capacity);
      for (std::size_t i = 0; i < count; ++i, ++position) {
        if (position < skipped) continue;
        if (position < skipped + n) {
          if (destination) destination[position - skipped] = record[BlockRecord::kPayload + i];
        } else if (rest && restFill < restCapacity) {
          rest[restFill++] = record[BlockRecord::kPayload + i];
        }
      }
    }
  }
  if (restCount) *restCount = restFill;
  // Fewer bytes than wanted always fails. With exact set, surplus bytes fail too.
  if (position < skipped + n) return kFailed;
  if (exact && position != skipped + n) return kFailed;
  // The last record in the file must be type 1, so a read that stops before that block fails even
  // when enough bytes came.
  if (lastType != 1) return kFailed;
  return 0;
}

int CLoggerComms::ReadDecodedRecords(std::uint8_t* destination, std::size_t n, int endRequired,
                                     const std::string& path) {
  files::File f;
  std::size_t total = 0;
  bool lastWasEnd = false;
  if (OpenForReading(f, ResolveReadPath(path))) {
    std::uint8_t record[kHexRecordSize];
    std::uint8_t previous[kHexRecordSize];
    bool havePrevious = false;
    while (f.Read(record, sizeof record) == sizeof record) {
      // lastWasEnd ends up describing only the file's last record; end records add no bytes.
      lastWasEnd = bytes::U16(record + HexRecord::kType) == 1;
      if (lastWasEnd) continue;
      // Back-to-back identical records are counted once.
      if (havePrevious && std::memcmp(record, previous, sizeof record) == 0) continue;
      std::memcpy(previous, record, sizeof record);
      havePrevious = true;
      // At most 33 bytes are taken from a record: its data and the checksum byte that follows.
      const std::size_t count = std::min<std::size_t>(record[HexRecord::kCount], kMaxHexLineData + 1);
      for (std::size_t i = 0; i < count; ++i, ++total) {
        if (total < n && destination) destination[total] = record[HexRecord::kData + i];
      }
    }
  }
  if (total < n) return kFailed;
  if (endRequired == 1 && !lastWasEnd) return kFailed;
  return 0;
}

std::size_t CLoggerComms::CountDecodedBytes(const std::string& path) {
  files::File f;
  if (!OpenForReading(f, ResolveReadPath(path))) return 0;
  std::uint8_t block[kDataBlockSize];
  std::size_t total = 0;
  for (;;) {
    const std::size_t got = f.Read(block, sizeof block);
    // Each 505-byte block adds what follows its 5-byte head; a short final block counts what it
    // holds. Example: reads of 505, 505 and 105 bytes give 500+500+100=1100.
    if (got < kDataHeadSize + 1) break;
    total += got - kDataHeadSize;
  }
  return total;
}

int CLoggerComms::ReadDecodedData(std::uint8_t* destination, std::size_t n, const std::string& path) {
  files::File f;
  std::size_t copied = 0;
  if (OpenForReading(f, ResolveReadPath(path))) {
    std::uint8_t block[kDataBlockSize];
    while (copied < n) {
      const std::size_t got = f.Read(block, sizeof block);
      if (got < kDataHeadSize + 1) break;
      // Chunks are copied in file order until n bytes are in; any further bytes are left unread.
      const std::size_t take = std::min(got - kDataHeadSize, n - copied);
      std::memcpy(destination + copied, block + kDataHeadSize, take);
      copied += take;
    }
  }
  return copied < n ? kFailed : 0;
}

int CLoggerComms::ReadDecodedHead(std::uint8_t* destination, std::size_t length,
                                  const std::string& path) {
  files::File f;
  if (!OpenForReading(f, ResolveReadPath(path))) return kFailed;
  // Copies the file's first length bytes as stored, heads included.
  return f.Read(destination, length) == length ? 0 : kFailed;
}
