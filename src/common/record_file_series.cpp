/*
 * Stores runs of fixed-size values as tag-34 records spread over numbered part files, and builds
 * the names and search patterns for those files. WriteSeriesParts builds whole parts in memory and
 * writes them in batches. WriteChannelSeries appends to the last part of a channel and continues
 * into new parts through WriteSeriesParts. WriteSeries overwrites values in place from an index
 * and hands what is left to WriteChannelSeries. The readers load each part, verify it, walk its
 * records and step to the next part by rewriting the three part digits with NextPart, so a series
 * ends at the first part that is missing or cannot be read.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "common/record_file.h"
#include "common/retry_stdio_file.h"
#include "platform/bytes.h"
#include "platform/file_batch.h"
#include "platform/files.h"
#include "platform/text.h"

namespace files = platform::files;

namespace {

// The highest value three part digits hold; NextPart and SeriesPartPath refuse anything past it.
constexpr int kLastPart = 999;
// In "P0012003.01H" (12 characters) the part digits are the substring at 12 - 7 = 5, three long:
// "003".
constexpr std::size_t kPartFromEnd = 7;     // "nnn.ccX": the part digits end 5 before the end
// In "P0012003.01H" the series number is the four characters at 12 - 11 = 1: "0012".
constexpr std::size_t kNumberFromEnd = 11;  // "ssssnnn.ccX"
// Gap payload layout: owner series id at byte 0, one reserved byte, then the u32 byte count at
// byte 2.
constexpr std::size_t kGapPayload = 6;
constexpr std::size_t kGapOwnerOffset = 0;
constexpr std::size_t kGapBytesOffset = 2;
static_assert(CRecordFile::kGapRecordLength == 4 + kGapPayload);

// Parts written to disk together: enough to share one flush, few enough to
// keep the copies in memory and the files open small.
constexpr std::size_t kPartsPerWrite = 64;
// A batch goes to disk as soon as it holds 64 parts or at least 16 MiB, whichever comes first.
constexpr std::size_t kBytesPerWrite = 16u << 20;

// Accumulates the decimal value; false on an empty view or any non-digit. Callers pass three or
// four characters, so the value stays at most 9999.
bool Digits(std::string_view s, int& value) {
  if (s.empty()) return false;
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// The cast to unsigned char keeps std::isalnum defined for characters with the high bit set.
bool IsNameLetter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The parts of a series file name must give exactly the widths of the name.
bool ValidSeriesName(char prefix, char suffix, int seriesNumber, int channel) {
  // Each range is what one fixed-width name field holds: four digits for the series number, two
  // for the channel.
  return IsNameLetter(prefix) && IsNameLetter(suffix) && seriesNumber >= 0 && seriesNumber <= 9999 &&
         channel >= 0 && channel <= 99;
}

// Needs at least seven characters; on a non-digit part may hold a partial value, but the false
// result tells callers to ignore it.
bool PartOf(const std::string& path, int& part) {
  return path.size() >= kPartFromEnd && Digits(std::string_view(path).substr(path.size() - kPartFromEnd, 3), part);
}

// Steps path to the next part; false for a name without a part number or
// past the last part the three digits can hold.
bool NextPart(std::string& path) {
  // For example "P0001009.01H" becomes "P0001010.01H"; a path already at part 999 stays unchanged
  // and gives false.
  int part = 0;
  if (!PartOf(path, part) || part >= kLastPart) return false;
  path.replace(path.size() - kPartFromEnd, 3, text::Format("%03d", part + 1));
  return true;
}

// Whole values that fit in one 64,000-byte record, rounded down: an elementSize of 6 gives 10666
// values, or 63996 bytes. Zero tells callers that elementSize is unusable.
std::int32_t ValuesPerRecord(std::uint32_t elementSize) {
  if (elementSize == 0 || elementSize > static_cast<std::uint32_t>(CRecordFile::MaxSeriesRecordBytes)) return 0;
  return CRecordFile::MaxSeriesRecordBytes / static_cast<std::int32_t>(elementSize);
}

// 16 records per part for multi-record ids, 1 for every other id.
int RecordsPerPart(std::uint8_t id) {
  return CRecordFile::IsMultiRecordSeries(id) ? CRecordFile::kMultiRecordsPerPart : 1;
}

// The gap id never counts as a series id, even when a caller asks for it.
bool IsSeriesRecord(const RecordHead& h, std::uint8_t id) {
  return h.tag == CRecordFile::kSeriesTag && h.id == id && id != CRecordFile::kGapId;
}

// The byte count of h when it is a gap record of series id.
bool GapBytes(const MemoryFile& file, const RecordHead& h, std::uint8_t id, std::uint32_t& gapBytes) {
  // Only a 10-byte record can be a gap. Its owner byte must equal id, so gaps of other series in
  // the same part are passed over.
  if (h.tag != CRecordFile::kSeriesTag || h.id != CRecordFile::kGapId || h.length != CRecordFile::kGapRecordLength)
    return false;
  const auto data = file.bytes();
  const auto at = static_cast<std::size_t>(h.PayloadPosition());
  std::uint8_t owner = 0;
  return bytes::ReadU8(data, at + kGapOwnerOffset, owner) && owner == id &&
         bytes::ReadU32(data, at + kGapBytesOffset, gapBytes);
}

// Calls visit(head) for every whole record from offset 4 until it returns false.
template <typename Visit>
void Walk(MemoryFile& file, Visit&& visit) {
  // Starts at offset 4, so the identification record is visited too; every caller filters by tag
  // and id.
  RecordHead h;
  file.Seek(CRecordFile::kIdentOffset);
  while (CRecordFile::ReadHead(file, h)) {
    if (!visit(h)) return;
    // Seeking to the record's end skips its payload, since ReadHead leaves the position just
    // behind the head. The walk ends at the first head ReadHead refuses.
    file.Seek(h.End());
  }
}

// Unreadable covers a missing part, which the readers use as the end of a series; Invalid is a
// part that loaded but failed Verify.
enum class PartState { Unreadable, Invalid, Valid };

PartState LoadPart(const std::string& path, MemoryFile& file) {
  if (!CRecordFile::Load(path, file)) return PartState::Unreadable;
  return CRecordFile::Verify(file) == 0 ? PartState::Valid : PartState::Invalid;
}

// One series record or gap as the readers and the overwriting writer meet it.
struct SeriesItem {
  // Values count whole elements only; a trailing partial element is dropped by the integer
  // division.
  bool isGap = false;
  std::uint64_t values = 0;
};

// elementSize must be nonzero; every caller checks this before walking.
bool SeriesItemOf(const MemoryFile& file, const RecordHead& h, std::uint8_t id, std::uint32_t elementSize,
                  SeriesItem& item) {
  std::uint32_t gapBytes = 0;
  if (IsSeriesRecord(h, id)) {
    item = {false, h.PayloadLength() / elementSize};
    return true;
  }
  if (GapBytes(file, h, id, gapBytes)) {
    item = {true, gapBytes / elementSize};
    return true;
  }
  return false;
}

}  // namespace

// These ids hold up to kMultiRecordsPerPart records per part; every other id holds one record per
// part.
bool CRecordFile::IsMultiRecordSeries(std::uint8_t id) { return (id >= 81 && id <= 88) || (id >= 113 && id <= 117); }

bool CRecordFile::WriteSeriesParts(const std::string& path, std::uint8_t id, const void* values,
                                   std::uint32_t elementSize, std::int32_t count, std::int32_t gapCount) {
  // Nothing to store counts as success, with no file touched.
  if (count <= 0) return true;
  const std::int32_t perRecord = ValuesPerRecord(elementSize);
  if (perRecord == 0 || id == kGapId || !values) return false;
  // The gap covers the first gap values of the run. They are never written, only skipped in
  // values.
  const std::int32_t gap = std::clamp(gapCount, 0, count);
  const std::uint64_t gapBytes = static_cast<std::uint64_t>(elementSize) * static_cast<std::uint64_t>(gap);
  // A gap record stores its byte count in a u32, so a larger gap is refused before any part is
  // built.
  if (gapBytes > 0xFFFFFFFFu) return false;

  // The parts are made whole in memory and written a batch at a time, each
  // new file under its own name only once the batch is on disk. A part that
  // exists is held locked, as any writer of it would hold it, until it has
  // been replaced.
  struct Part {
    // The part's complete new contents; an existing file is replaced by this image, not merged
    // with it.
    MemoryFile image;
    std::string path;
    // Set only for a part that already exists. It holds that file open exclusively until the batch
    // holding it has been written.
    std::unique_ptr<CRetryStdioFile> lock;
  };
  std::vector<Part> batch;
  std::size_t batchBytes = 0;
  // Clearing the batch after the write destroys the locks, so locked files are released only once
  // their replacements are on disk. The batch is emptied even when the write fails.
  auto writeBatch = [&] {
    std::vector<files::WholeFile> whole;
    whole.reserve(batch.size());
    for (const Part& p : batch) whole.push_back({p.path, p.image.bytes()});
    const bool ok = files::WriteFilesAtomic(whole);
    batch.clear();
    batchBytes = 0;
    return ok;
  };

  const auto* next = static_cast<const std::uint8_t*>(values);
  std::int32_t left = count;
  std::string partPath = path;
  for (bool firstPart = true;; firstPart = false) {
    Part& part = batch.emplace_back();
    part.path = partPath;
    if (files::Exists(partPath)) part.lock = std::make_unique<CRetryStdioFile>();
    // An open that fails because the file has vanished since the Exists check is not an error. Any
    // other failure drops this part, writes the parts already built and reports failure.
    if (part.lock && !part.lock->OpenWithRetry(partPath, files::File::kReadWrite | files::File::kShareExclusive) &&
        part.lock->lastCause() != CRetryStdioFile::kCauseNotFound) {
      batch.pop_back();
      writeBatch();
      return false;
    }
    MemoryFile& file = part.image;
    CreateEmpty(file);
    // Example: count 100, gapCount 30, elementSize 4 gives one 120-byte gap record, moves next by
    // 120 bytes and leaves 70 values for the records.
    if (firstPart && gap > 0) {
      std::uint8_t payload[kGapPayload] = {id, 0};
      bytes::PutU32(payload + kGapBytesOffset, static_cast<std::uint32_t>(gapBytes));
      AppendRecord(file, kSeriesTag, kGapId, payload, sizeof payload);
      next += gapBytes;
      left -= gap;
    }
    // With elementSize 8 (8000 values per record), a single-record id and 20000 values, this gives
    // parts of 8000, 8000 and 4000 values.
    for (int r = 0; r < RecordsPerPart(id) && left > 0; ++r) {
      const std::int32_t n = std::min(perRecord, left);
      const std::uint32_t size = elementSize * static_cast<std::uint32_t>(n);
      AppendRecord(file, kSeriesTag, id, next, size);
      next += size;
      left -= n;
    }
    // Run after all appends so the checksum and total length cover every record.
    UpdateHeader(file);
    batchBytes += file.bytes().size();
    // The last part flushes the batch, and its result is the call's result.
    if (left == 0) return writeBatch();
    if (batch.size() >= kPartsPerWrite || batchBytes >= kBytesPerWrite) {
      if (!writeBatch()) return false;
    }
    // Past part 999 the rest cannot be named: what is batched is written and the call fails,
    // leaving the remaining values unstored.
    if (!NextPart(partPath)) {
      writeBatch();
      return false;
    }
  }
}

// Returns the number of values stored. Series number 0 stands for series 1, the same series
// WriteSeries resolves to.
std::int32_t CRecordFile::WriteChannelSeries(const std::string& folder, char prefix, char suffix, int channel,
                                             int seriesNumber, std::uint8_t id, const void* values,
                                             std::uint32_t elementSize, std::int32_t count) {
  const std::int32_t perRecord = ValuesPerRecord(elementSize);
  if (count <= 0 || perRecord == 0 || id == kGapId || !values) return 0;
  if (seriesNumber == 0) seriesNumber = 1;
  if (!ValidSeriesName(prefix, suffix, seriesNumber, channel)) return 0;

  std::string path;
  int lastPart = 0;
  FindLastSeriesPart(prefix, suffix, folder, seriesNumber, channel, lastPart);
  // A channel with no parts gets part 1 built whole, so the result is all of count or 0.
  if (lastPart == 0) {
    SeriesPartPath(folder, prefix, seriesNumber, 1, channel, suffix, path);
    return WriteSeriesParts(path, id, values, elementSize, count, 0) ? count : 0;
  }

  const auto* next = static_cast<const std::uint8_t*>(values);
  std::int32_t left = count;
  SeriesPartPath(folder, prefix, seriesNumber, lastPart, channel, suffix, path);
  RecordFileEdit edit;
  // If the last part cannot be opened as a container, nothing is added to it and all values go to
  // the parts after it.
  if (edit.Open(path, false)) {
    MemoryFile& file = edit.file();
    const bool multi = IsMultiRecordSeries(id);
    const int limit = RecordsPerPart(id);
    int records = 0;
    RecordHead last;
    // For a single-record id the walk stops at the first matching record, so records is at most 1.
    // For a multi-record id, last ends as the part's final record of the series.
    Walk(file, [&](const RecordHead& h) {
      if (!IsSeriesRecord(h, id)) return true;
      ++records;
      last = h;
      return multi;
    });
    // Room is counted in values. A last payload of 63000 bytes with elementSize 4 leaves (64000 -
    // 63000) / 4 = 250; a part with no record of the series offers a whole record.
    const std::int64_t room =
        records > 0 ? (MaxSeriesRecordBytes - static_cast<std::int64_t>(last.PayloadLength())) / elementSize
                    : perRecord;
    // A full part is closed unwritten and the values move on to the next part.
    if (room <= 0 && records >= limit) {
      edit.Close();
    } else {
      // The record can only grow in place when it ends the walk. Otherwise growing it would
      // overwrite the records behind it, so new records are appended instead.
      if (room > 0 && records > 0 && last.End() == WalkEnd(file)) {
        // The series' last record ends the file: it grows in place.
        const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(room, left));
        const std::uint32_t size = elementSize * static_cast<std::uint32_t>(n);
        // Cutting the file at the record's end drops any bytes no walk reaches before the new
        // payload is written there.
        file.SetLength(static_cast<std::size_t>(last.End()));
        file.Seek(last.End());
        file.Write(next, size);
        // Patches the u16 length field at head offset 2. A payload of at most 64,000 bytes plus
        // the 4-byte head fits.
        bytes::PutU16(file.data().data() + last.position + 2, static_cast<std::uint16_t>(last.length + size));
        next += size;
        left -= n;
      }
      for (; records < limit && left > 0; ++records) {
        const std::int32_t n = std::min(perRecord, left);
        const std::uint32_t size = elementSize * static_cast<std::uint32_t>(n);
        AppendRecord(file, kSeriesTag, id, next, size);
        next += size;
        left -= n;
      }
      UpdateHeader(file);
      // Nothing of this call is stored then; later parts would leave a hole.
      if (!edit.Commit()) return 0;
      if (left == 0) return count;
    }
  }
  // Part 1000 cannot be named, so only the values placed in the existing part are reported.
  if (!SeriesPartPath(folder, prefix, seriesNumber, lastPart + 1, channel, suffix, path)) return count - left;
  // If the new parts fail, the result still counts only the values placed in the existing part.
  return WriteSeriesParts(path, id, next, elementSize, left, 0) ? count : count - left;
}

std::int32_t CRecordFile::WriteSeries(const std::string& folder, char prefix, char suffix, int channel,
                                      int seriesNumber, std::uint8_t id, std::int32_t firstIndex, const void* values,
                                      std::uint32_t elementSize, std::int32_t count) {
  // firstIndex counts values from the start of the series, gap values included.
  if (firstIndex < 0 || count <= 0 || !values || ValuesPerRecord(elementSize) == 0 || id == kGapId) return 0;
  // The same series the appending step below writes to.
  if (seriesNumber == 0) seriesNumber = 1;
  if (!ValidSeriesName(prefix, suffix, seriesNumber, channel)) return 0;

  const auto* next = static_cast<const std::uint8_t*>(values);
  std::uint64_t skip = static_cast<std::uint64_t>(firstIndex);
  std::int32_t left = count;
  std::int32_t done = 0;
  bool append = true;
  for (int part = 1; left > 0 && part <= kLastPart; ++part) {
    std::string path;
    SeriesPartPath(folder, prefix, seriesNumber, part, channel, suffix, path);
    // The overwrite ends at the first missing part; the values still left are appended after the
    // walk.
    if (!files::Exists(path)) break;
    RecordFileEdit edit;
    // A part that cannot be opened ends the call with no append, so later values are not placed at
    // a wrong position.
    if (!edit.Open(path, false)) {
      append = false;
      break;
    }
    MemoryFile& file = edit.file();
    std::int32_t partDone = 0;
    bool changed = false;
    Walk(file, [&](const RecordHead& h) {
      SeriesItem item;
      if (!SeriesItemOf(file, h, id, elementSize, item)) return true;
      if (item.values <= skip) {
        skip -= item.values;
        return true;
      }
      // Example: a 10-value gap, then a 100-value record, with firstIndex 5 and count 20. Five
      // values fall in the gap, and the next 15 overwrite the record from its payload start. All
      // 20 count as done.
      const auto n = static_cast<std::int32_t>(std::min<std::uint64_t>(item.values - skip, left));
      const std::size_t size = static_cast<std::size_t>(elementSize) * n;
      if (!item.isGap) {
        // Values that fall into a gap were never received: passed over.
        std::memcpy(file.data().data() + h.PayloadPosition() + skip * elementSize, next, size);
        changed = true;
      }
      next += size;
      left -= n;
      partDone += n;
      skip = 0;
      return left > 0;
    });
    if (changed) {
      UpdateHeader(file);
      // A failed commit stores nothing of this part, so its values are not counted and the append
      // is skipped.
      if (!edit.Commit()) {
        append = false;
        break;
      }
    } else {
      // An untouched part is released without being rewritten.
      edit.Close();
    }
    done += partDone;
  }
  // Values left once the walk has passed the last existing value are appended to the series
  // through WriteChannelSeries.
  if (append && left > 0)
    done += WriteChannelSeries(folder, prefix, suffix, channel, seriesNumber, id, next, elementSize, left);
  return done;
}

int CRecordFile::ReadSeriesValues(const std::string& path, std::uint8_t id, void* buffer, std::uint32_t elementSize,
                                  std::int32_t count, std::uint8_t fill, std::int32_t* valuesRead) {
  std::uint64_t filled = 0;
  // Whatever was placed stays where it is; the caller may keep it.
  auto end = [&](int result) {
    if (valuesRead) *valuesRead = elementSize == 0 ? 0 : static_cast<std::int32_t>(filled / elementSize);
    return result;
  };
  // Returns 1 only when the buffer filled exactly and every item fitted.
  if (!buffer || count <= 0 || elementSize == 0 || id == kGapId) return end(0);
  auto* out = static_cast<std::uint8_t*>(buffer);
  const std::uint64_t capacity = static_cast<std::uint64_t>(elementSize) * static_cast<std::uint64_t>(count);
  // A multi-record part holds more than one record; reading only its first
  // would join the next part's values to the wrong place.
  const bool wholePart = IsMultiRecordSeries(id);
  bool fitted = true;
  std::string partPath = path;
  for (;;) {
    MemoryFile file;
    // Any part that is missing or fails Verify ends the read with 0, yet the values already placed
    // stay and are reported through valuesRead.
    if (LoadPart(partPath, file) != PartState::Valid) return end(0);
    bool gaveRecord = false;
    Walk(file, [&](const RecordHead& h) {
      std::uint32_t gapBytes = 0;
      if (GapBytes(file, h, id, gapBytes)) {
        // A gap is rounded down to whole elements and written as the fill byte.
        const std::uint64_t n = static_cast<std::uint64_t>(gapBytes / elementSize) * elementSize;
        // An item that does not fit is skipped, not cut short. The walk goes on and a later,
        // smaller item may still be placed, but the result becomes 0.
        if (n > capacity - filled) {
          fitted = false;
          return true;
        }
        std::memset(out + filled, fill, static_cast<std::size_t>(n));
        filled += n;
        return true;
      }
      if (!IsSeriesRecord(h, id)) return true;
      if (h.PayloadLength() > capacity - filled) {
        fitted = false;
        return true;
      }
      std::memcpy(out + filled, file.bytes().data() + h.PayloadPosition(), h.PayloadLength());
      filled += h.PayloadLength();
      gaveRecord = true;
      // For a single-record id only the part's first series record is read; gaps before it are
      // still placed.
      return wholePart;
    });
    // The check runs only after a whole part has been walked.
    if (filled >= capacity) break;
    // A part that gave no series record also ends the read, since the next part would join its
    // values to the wrong place.
    if (!gaveRecord || !NextPart(partPath)) return end(0);
  }
  return end(fitted ? 1 : 0);
}

std::int32_t CRecordFile::ReadSeriesRange(const std::string& path, std::uint8_t id, void* buffer,
                                          std::uint32_t elementSize, std::int32_t firstIndex, std::int32_t count,
                                          std::uint8_t fill) {
  // Returns how many values were placed, which may be fewer than count; the buffer must hold count
  // elements.
  if (!buffer || count <= 0 || firstIndex < 0 || elementSize == 0 || id == kGapId) return 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint64_t skip = static_cast<std::uint64_t>(firstIndex);
  std::int32_t delivered = 0;
  std::string partPath = path;
  while (delivered < count) {
    MemoryFile file;
    if (LoadPart(partPath, file) != PartState::Valid) break;
    Walk(file, [&](const RecordHead& h) {
      SeriesItem item;
      if (!SeriesItemOf(file, h, id, elementSize, item)) return true;
      if (item.values <= skip) {
        skip -= item.values;
        return true;
      }
      // The first item that reaches past firstIndex is read from its skip-th value onward; later
      // items start at their beginning because skip is then zero.
      const auto n = static_cast<std::int32_t>(std::min<std::uint64_t>(item.values - skip, count - delivered));
      const std::size_t size = static_cast<std::size_t>(elementSize) * n;
      std::uint8_t* to = out + static_cast<std::size_t>(elementSize) * delivered;
      if (item.isGap)
        std::memset(to, fill, size);
      else
        std::memcpy(to, file.bytes().data() + h.PayloadPosition() + skip * elementSize, size);
      delivered += n;
      skip = 0;
      return delivered < count;
    });
    // The next iteration loads the stepped path, and a missing part there ends the range through
    // the LoadPart check.
    if (!NextPart(partPath)) break;
  }
  return delivered;
}

int CRecordFile::ReadSeriesList(const std::string& path, std::uint8_t id, std::vector<std::uint8_t>& buffer,
                                std::int32_t& byteCount) {
  buffer.clear();
  byteCount = 0;
  if (id == kGapId) return 0;
  std::vector<std::uint8_t> joined;
  std::string partPath = path;
  for (;;) {
    MemoryFile file;
    const PartState state = LoadPart(partPath, file);
    // A part that cannot be loaded ends the list normally, but one that loads and fails Verify
    // fails the whole call.
    if (state == PartState::Unreadable) break;
    if (state == PartState::Invalid) return 0;
    bool tooLong = false;
    Walk(file, [&](const RecordHead& h) {
      std::uint32_t gapBytes = 0;
      const bool gap = GapBytes(file, h, id, gapBytes);
      if (!gap && !IsSeriesRecord(h, id)) return true;
      const std::uint64_t n = gap ? gapBytes : h.PayloadLength();
      // The check comes before anything is added, so a refused list never grows past 256 MiB. That
      // limit also keeps byteCount within int32.
      if (joined.size() + n > CRecordFile::kMaxSeriesReadBytes) {
        tooLong = true;
        return false;
      }
      if (gap) {
        // A gap adds its full byte count as zeros, with no rounding to elements.
        joined.resize(joined.size() + gapBytes, 0);
      } else {
        const auto* p = file.bytes().data() + h.PayloadPosition();
        joined.insert(joined.end(), p, p + h.PayloadLength());
      }
      return true;
    });
    if (tooLong) return 0;
    if (!NextPart(partPath)) break;
  }
  // A series with no bytes, including a missing first part, reports 0.
  if (joined.empty()) return 0;
  byteCount = static_cast<std::int32_t>(joined.size());
  buffer = std::move(joined);
  return 1;
}

// Result: -1 when the first part is missing or no part could be loaded, 1 when bytes were counted,
// 0 otherwise.
int CRecordFile::CountSeriesBytes(const std::string& path, std::uint8_t id, std::int64_t& total) {
  total = 0;
  if (!files::Exists(path)) return -1;
  bool opened = false;
  std::string partPath = path;
  for (;;) {
    MemoryFile file;
    if (!Load(partPath, file)) break;
    opened = true;
    // No verification here, and a short head does not end the walk; a record
    // that runs past the end of the part does.
    const auto data = file.bytes();
    std::size_t pos = kIdentOffset;
    while (pos + 4 <= data.size()) {
      const std::uint8_t tag = data[pos];
      const std::uint8_t recordId = data[pos + 1];
      const std::uint16_t length = bytes::U16(data.data() + pos + 2);
      // A length of 4 or less moves on by one head size, so the scan always advances.
      if (length <= 4) {
        pos += 4;
        continue;
      }
      // This bound also covers the fixed-offset gap reads below, since a gap record is exactly 10
      // bytes long.
      if (pos + length > data.size()) break;
      if (tag == kSeriesTag && recordId == id && id != kGapId) {
        total += length - 4;
      } else if (tag == kSeriesTag && recordId == kGapId && length == kGapRecordLength &&
                 data[pos + 4 + kGapOwnerOffset] == id) {
        total += bytes::U32(data.data() + pos + 4 + kGapBytesOffset);
      }
      pos += length;
    }
    // The next part's existence is checked before loading it, so a gap in part numbers ends the
    // count.
    if (!NextPart(partPath) || !files::Exists(partPath)) break;
  }
  if (!opened) return -1;
  return total > 0 ? 1 : 0;
}

// --- series file names --------------------------------------------------------------

bool SeriesPartPath(const std::string& folder, char prefix, int seriesNumber, int part, int channel, char kind,
                    std::string& out) {
  // Example: folder "d", prefix 'P', series 12, part 3, channel 1, kind 'H' give "d/P0012003.01H".
  if (!ValidSeriesName(prefix, kind, seriesNumber, channel) || part < 1 || part > kLastPart) return false;
  out = text::Format("%s/%c%04d%03d.%02d%c", folder.c_str(), prefix, seriesNumber, part, channel, kind);
  return true;
}

std::string SeriesHeadersPattern(const std::string& folder, char prefix) {
  // Seven wildcards span the four series digits and the three part digits; only the 'H' kind is
  // matched.
  return text::Format("%s/%c???????.??H", folder.c_str(), prefix);
}

std::string SeriesFirstHeadersPattern(const std::string& folder, char prefix) {
  // Part digits fixed at 001 match each series' first header part.
  return text::Format("%s/%c????001.??H", folder.c_str(), prefix);
}

std::string SeriesNumberHeadersPattern(const std::string& folder, char prefix, int seriesNumber) {
  return text::Format("%s/%c%04d???.??H", folder.c_str(), prefix, seriesNumber);
}

std::string SeriesChannelPartsPattern(const std::string& folder, char prefix, int seriesNumber, int channel,
                                      char kind) {
  return text::Format("%s/%c%04d???.%02d%c", folder.c_str(), prefix, seriesNumber, channel, kind);
}

std::string SeriesFilesPattern(const std::string& folder, char prefix, int seriesNumber) {
  // Matches every channel and kind of one series.
  return text::Format("%s/%c%04d???.*", folder.c_str(), prefix, seriesNumber);
}

int SeriesFileNumber(std::string_view name) {
  if (name.size() <= kNumberFromEnd) return -1;
  int number = 0;
  // Counting from the end lets a full path work as well as a bare name: "P0012003.01H" gives 12.
  return Digits(name.substr(name.size() - kNumberFromEnd, 4), number) ? number : -1;
}

int FindLastSeriesPart(char prefix, char suffix, const std::string& folder, int seriesNumber, int channel,
                       int& part) {
  part = 0;
  if (!ValidSeriesName(prefix, suffix, seriesNumber, channel)) return 0;
  for (const files::FoundFile& f : files::Find(SeriesChannelPartsPattern(folder, prefix, seriesNumber, channel, suffix))) {
    int p = 0;
    // The part digits are read from fixed positions 5 to 7 of the found name, so this needs bare
    // file names: "P0012003.01H" gives 3.
    if (!f.isDirectory && f.name.size() >= 8 && Digits(std::string_view(f.name).substr(5, 3), p))
      part = std::max(part, p);
  }
  return part;
}

void FindSeriesChannels(char prefix, const std::string& folder, int& seriesNumber, std::uint8_t* flags,
                        int flagCount) {
  // A null flags array is treated as having no room, so only the series number is found.
  if (!flags) flagCount = 0;
  if (flagCount > 0) std::memset(flags, 0, static_cast<std::size_t>(flagCount));
  // The incoming seriesNumber is an exclusive upper bound; 0 or less means no bound.
  const int below = seriesNumber;
  int kept = 0;
  std::vector<files::FoundFile> found;
  if (IsNameLetter(prefix)) found = files::Find(SeriesHeadersPattern(folder, prefix));
  for (const files::FoundFile& f : found) {
    const int n = f.isDirectory ? -1 : SeriesFileNumber(f.name);
    // kept stays 0 when no header qualifies, and 0 is what the caller then receives.
    if (n > kept && (below <= 0 || n < below)) kept = n;
  }
  for (const files::FoundFile& f : found) {
    int channel = 0;
    // The channel digits sit at positions 9 and 10 of the name: "P0012003.01H" gives channel 1.
    if (f.isDirectory || SeriesFileNumber(f.name) != kept || f.name.size() < 11 ||
        !Digits(std::string_view(f.name).substr(9, 2), channel))
      continue;
    // Channels outside 1..flagCount are ignored, so a short flags array is never overrun.
    if (channel >= 1 && channel <= flagCount) flags[channel - 1] = 1;
  }
  seriesNumber = kept;
}

void FindSeriesChannelsCleared(char prefix, const std::string& folder, int& seriesNumber, std::uint8_t* flags,
                               int flagCount) {
  // Zeroing first removes the upper bound, so the latest series of the letter is found.
  seriesNumber = 0;
  FindSeriesChannels(prefix, folder, seriesNumber, flags, flagCount);
}
