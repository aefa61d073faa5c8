/*
 * Reads and writes the files behind a download. BlockRecordReader walks fixed block records, short
 * or long by their type byte, and skips a short record that repeats the one before it.
 * HexRecordReader yields only type-0 records that differ from the last one it returned.
 * CountDataBytes and ReadDataBytes treat a file as a run of equal blocks, each a head followed by
 * payload. WriteRadioDownload stores a byte vector in one exclusive write.
 */
#include "common/decoded_file.h"

#include <algorithm>
#include <cstring>

#include "common/retry_stdio_file.h"
#include "platform/bytes.h"

namespace files = platform::files;

namespace decoded_file {

// Types 64 and 128 are long records and type 0 is a short one.
bool IsDataBlockType(std::uint8_t type) { return type == 0 || type == 64 || type == 128; }

namespace {

bool IsLongBlockType(std::uint8_t type) { return type == 64 || type == 128; }

std::size_t BlockRecordSize(std::uint8_t type) { return IsLongBlockType(type) ? kLongBlockSize : kShortBlockSize; }

}  // namespace

BlockRecordReader::BlockRecordReader(files::File& file)
    : file_(file), record_(kLongBlockSize, 0), previous_(kLongBlockSize, 0) {}

std::uint32_t BlockRecordReader::count() const { return bytes::U32(record_.data() + kBlockCount); }

bool BlockRecordReader::Next() {
  for (;;) {
    // The swap keeps the last record in previous_ and reuses its buffer for the next read. The
    // first call has nothing to keep.
    if (havePrevious_) previous_.swap(record_);
    // Only the short part is read first, because the type byte decides whether the rest follows. A
    // short read means the end.
    if (file_.Read(record_.data(), kShortBlockSize) != kShortBlockSize) return false;
    const bool wasFirst = !havePrevious_;
    havePrevious_ = true;
    // Long records are returned without any repeat check.
    if (IsLongBlockType(type())) {
      const std::size_t rest = kLongBlockSize - kShortBlockSize;
      return file_.Read(record_.data() + kShortBlockSize, rest) == rest;
    }
    const std::uint32_t n = count();
    // A repeat needs the same type, number and count, and, for a nonzero count that fits in the
    // short payload, the same payload bytes. A count too large for the short payload is never a
    // repeat. The first record is never a repeat.
    const bool repeat =
        !wasFirst && previous_[kBlockType] == type() &&
        bytes::U32(previous_.data() + kBlockNumber) == bytes::U32(record_.data() + kBlockNumber) &&
        bytes::U32(previous_.data() + kBlockCount) == n &&
        (n == 0 || (n <= kShortBlockSize - kBlockPayload &&
                    std::memcmp(previous_.data() + kBlockPayload, record_.data() + kBlockPayload, n) == 0));
    if (!repeat) return true;
  }
}

bool BlockRecordReader::Payload(std::span<const std::uint8_t>& out) const {
  out = {};
  const std::uint32_t n = count();
  // A count of zero, or one larger than the record's payload room, gives false and an empty span.
  if (n == 0 || n > BlockRecordSize(type()) - kBlockPayload) return false;
  out = std::span<const std::uint8_t>(record_.data() + kBlockPayload, n);
  return true;
}

bool HexRecordReader::Next() { return file_.Read(record_, kHexRecordSize) == kHexRecordSize; }

std::uint16_t HexRecordReader::type() const { return bytes::U16(record_ + kHexType); }

bool HexRecordReader::NextData() {
  while (Next()) {
    if (type() != 0) continue;
    // Only the last returned data record is compared, and records of other types do not clear it.
    // An equal data record is skipped even with other records between them.
    if (havePreviousData_ && std::memcmp(record_, previousData_, kHexRecordSize) == 0) continue;
    std::memcpy(previousData_, record_, kHexRecordSize);
    havePreviousData_ = true;
    // The result is CountFits for this record, so false can also come from that check and not only
    // from the end of the file.
    return CountFits();
  }
  return false;
}

namespace {

bool OpenForReading(files::File& f, const std::string& path) {
  return f.Open(path, files::File::kRead) == files::OpenError::None;
}

// Calls take(payload) for every data block until it returns false.
template <typename Take>
void ForEachDataBlock(const std::string& path, Take&& take) {
  files::File f;
  if (!OpenForReading(f, path)) return;
  // Each read takes one whole block. A read shorter than the head plus one byte ends the walk, but
  // a shorter final block with payload is still handed on.
  std::uint8_t block[kDataBlockSize];
  for (;;) {
    const std::size_t got = f.Read(block, sizeof block);
    if (got < kDataHeadSize + 1) return;
    if (!take(std::span<const std::uint8_t>(block + kDataHeadSize, got - kDataHeadSize))) return;
  }
}

}  // namespace

std::size_t CountDataBytes(const std::string& path) {
  std::size_t total = 0;
  ForEachDataBlock(path, [&](std::span<const std::uint8_t> payload) {
    total += payload.size();
    return true;
  });
  return total;
}

bool ReadDataBytes(const std::string& path, std::uint8_t* out, std::size_t n) {
  std::size_t copied = 0;
  // Nothing is requested, so this succeeds without opening the file.
  if (n == 0) return true;
  ForEachDataBlock(path, [&](std::span<const std::uint8_t> payload) {
    const std::size_t take = std::min(payload.size(), n - copied);
    std::memcpy(out + copied, payload.data(), take);
    copied += take;
    // Reading stops once n bytes are copied. A file with fewer data bytes gives false, with the
    // copied bytes left in out.
    return copied < n;
  });
  return copied == n;
}

bool WriteRadioDownload(const std::string& path, const std::vector<std::uint8_t>& data) {
  CRetryStdioFile file;
  const unsigned flags = files::File::kWrite | files::File::kCreate | files::File::kShareExclusive;
  // An empty path, or a file that cannot be opened, gives false without any log entry.
  if (path.empty() || !file.Open(path, flags)) return false;
  const bool written = file.Write(data.data(), data.size()) && file.Flush();
  file.Close();
  // Only a failed write or flush is logged, with the disk-full cause; the file is closed in every
  // case.
  if (!written) LogFileError(path, 1, CRetryStdioFile::kCauseDiskFull);
  return written;
}

}  // namespace decoded_file
