/*
 * Reads and edits a file of head-plus-body records. A read walk opens the file with retries, may
 * copy it whole into memory, and steps record by record from the current position, keeping only
 * valid records of the requested length; reaching the end closes the file. Write and Delete
 * instead edit a locked memory copy through SharedFileEdit: they first repair any cut-off tail,
 * then Commit writes the whole file back and they close.
 */
#include "common/record_list_file.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/bytes.h"
#include "platform/files.h"

namespace files = platform::files;

namespace {

// A copy of a file larger than this is not made; the walk then reads the file.
constexpr std::int64_t kMaxMemoryCopy = 64ll * 1024 * 1024;

// One record as a walk sees it. End is where the next head starts: for example, a head at 10 with
// length 4 has its body at 16 and ends at 20.
struct Head {
  std::int64_t offset = 0;
  std::uint16_t state = 0;
  std::uint32_t length = 0;
  std::int64_t BodyOffset() const { return offset + CRecordListFile::kHeadSize; }
  std::int64_t End() const { return BodyOffset() + length; }
};

// Reads the head at offset of an in-memory file; false when fewer than six
// bytes are left.
bool HeadAt(const MemoryFile& file, std::int64_t offset, Head& h) {
  const auto data = file.bytes();
  if (offset < 0 || !bytes::Fits(data.size(), static_cast<std::size_t>(offset), CRecordListFile::kHeadSize))
    return false;
  const std::uint8_t* p = data.data() + offset;
  h.offset = offset;
  h.state = bytes::U16(p + CRecordListFile::kStateOffset);
  h.length = bytes::U32(p + CRecordListFile::kLengthOffset);
  return true;
}

void PutHead(MemoryFile& file, std::int64_t offset, std::uint16_t state, std::uint32_t length) {
  std::uint8_t head[CRecordListFile::kHeadSize];
  bytes::PutU16(head + CRecordListFile::kStateOffset, state);
  bytes::PutU32(head + CRecordListFile::kLengthOffset, length);
  file.Seek(offset);
  file.Write(head, sizeof head);
}

}  // namespace

CRecordListFile::CRecordListFile(const char* name, const std::string& folder, const char* subFolder) {
  std::string p = folder;
  if (subFolder) p = files::JoinPath(p, subFolder);
  if (name) p = files::JoinPath(p, name);
  path_ = p;
}

CRecordListFile::~CRecordListFile() { Close(); }

void CRecordListFile::SetPath(const char* name, const char* folder) {
  path_ = folder ? files::JoinPath(folder, name ? name : "") : std::string(name ? name : "");
  open_ = 0;
  locked_ = 0;
}

// The base never matches, so a Write without append can only reuse a free slot or append;
// replacing a record in place needs a subclass override.
bool CRecordListFile::IsSameRecord(void*, const void*, std::uint32_t) { return false; }

bool CRecordListFile::Compare(const void* key, const void* stored, std::uint32_t length) {
  return length == 0 || std::memcmp(key, stored, length) == 0;
}

void CRecordListFile::Close() {
  file_.Close();
  edit_.Close();
  memory_.reset();
  open_ = 0;
}

bool CRecordListFile::OpenForRead() {
  Close();
  locked_ = 0;
  if (!file_.OpenWithRetry(path_, files::File::kRead)) {
    // Every failure except a missing file sets locked(), so a caller can tell an absent list from
    // one it could not open.
    locked_ = file_.lastCause() != CRetryStdioFile::kCauseNotFound ? 1 : 0;
    return false;
  }
  open_ = 1;
  return true;
}

bool CRecordListFile::OpenForChange(bool create) {
  Close();
  locked_ = 0;
  if (!edit_.Open(path_, create)) {
    locked_ = edit_.missing() ? 0 : 1;
    return false;
  }
  open_ = 1;
  return true;
}

void CRecordListFile::EndWalk() { Close(); }

std::int64_t CRecordListFile::ReadFirst(void* out, std::uint32_t length) {
  otherLength_ = 0;
  memory_.reset();
  if (!OpenForRead()) return -1;
  if (loadIntoMemory_) {
    const std::int64_t size = file_.Length();
    if (size >= 0 && size <= kMaxMemoryCopy) {
      std::vector<std::uint8_t> buffer;
      try {
        buffer.resize(static_cast<std::size_t>(size));
      } catch (const std::bad_alloc&) {
        buffer.clear();
      }
      // A failed allocation leaves the buffer short, and so does a short read; either way memory_
      // stays null and the walk reads the file instead.
      if (buffer.size() == static_cast<std::size_t>(size) &&
          file_.Read(buffer.data(), buffer.size()) == buffer.size())
        memory_ = std::make_unique<MemoryFile>(std::move(buffer));
    }
    // Reading the copy moved the position to the end, so the position is rewound for a disk walk
    // that starts at the first head.
    file_.Seek(0);
  }
  return ReadNext(out, length);
}

std::int64_t CRecordListFile::ReadNext(void* out, std::uint32_t length) {
  if (!open_) return -1;
  return memory_ ? NextFromMemory(out, length) : NextFromFile(out, length);
}

std::int64_t CRecordListFile::NextFromMemory(void* out, std::uint32_t length) {
  MemoryFile& m = *memory_;
  Head h;
  // The position moves past each record before it is judged, so the next ReadNext resumes right
  // behind the record returned.
  while (HeadAt(m, m.Position(), h)) {
    // A cut-off tail ends the walk; the next Write or Delete repairs it.
    if (h.End() > m.Length()) break;
    m.Seek(h.End());
    if (h.state != kValid) continue;
    if (h.length != length) {
      otherLength_ = 1;
      continue;
    }
    if (length > 0) std::memcpy(out, m.bytes().data() + h.BodyOffset(), length);
    return h.offset;
  }
  EndWalk();
  return -1;
}

std::int64_t CRecordListFile::NextFromFile(void* out, std::uint32_t length) {
  for (;;) {
    const std::int64_t offset = file_.Position();
    std::uint8_t raw[kHeadSize];
    if (offset < 0 || file_.Read(raw, kHeadSize) != kHeadSize) break;
    const std::uint16_t state = bytes::U16(raw + kStateOffset);
    // The length is read signed here. A zero or negative length has no body, so the loop goes on
    // with the six bytes right after the head.
    const std::int32_t bodyLength = bytes::I32(raw + kLengthOffset);
    if (bodyLength <= 0) {
      if (bodyLength == 0 && state == kValid && length == 0) return offset;
      continue;
    }
    const std::int64_t body = offset + static_cast<std::int64_t>(kHeadSize);
    if (body + bodyLength > file_.Length()) break;
    if (state == kValid && static_cast<std::uint32_t>(bodyLength) == length) {
      if (file_.Read(out, length) != length) break;
      return offset;
    }
    if (state == kValid) otherLength_ = 1;
    file_.Seek(body + bodyLength);
  }
  EndWalk();
  return -1;
}

void CRecordListFile::RepairTail(MemoryFile& file) {
  Head h;
  std::int64_t pos = 0;
  while (HeadAt(file, pos, h) && h.End() <= file.Length()) pos = h.End();
  const std::int64_t left = file.Length() - pos;
  if (left <= 0) return;
  if (left < static_cast<std::int64_t>(kHeadSize)) {
    // Too short to be a record: an append behind it would be misread.
    file.SetLength(static_cast<std::size_t>(pos));
    return;
  }
  // The rest becomes one deleted record. For example, in a 20-byte file whose head at 10 claims
  // 100 bytes, the rest is 10 bytes, so a deleted head with length 4 goes at 10 and ends exactly
  // at 20.
  PutHead(file, pos, kDeleted, static_cast<std::uint32_t>(left - static_cast<std::int64_t>(kHeadSize)));
}

int CRecordListFile::Write(void* record, std::uint32_t length, bool append) {
  if (!record && length > 0) return 0;
  if (!OpenForWrite()) return 0;
  MemoryFile& m = edit_.file();
  // The repair comes first, so the slot search below sees only whole records and an append lands
  // on a head boundary.
  RepairTail(m);
  std::int64_t target = -1;
  if (!append) {
    std::int64_t freeSlot = -1;
    Head h;
    // freeSlot keeps the last non-valid slot of exactly this length. A live record that matches
    // wins over it and stops the search.
    for (std::int64_t pos = 0; HeadAt(m, pos, h); pos = h.End()) {
      if (h.length != length) continue;
      if (h.state != kValid) {
        freeSlot = h.offset;
        continue;
      }
      if (IsSameRecord(record, m.bytes().data() + h.BodyOffset(), length)) {
        target = h.offset;
        break;
      }
    }
    if (target < 0) target = freeSlot;
  }
  if (target < 0) target = m.Length();
  PutHead(m, target, kValid, length);
  m.Write(record, length);
  const int result = edit_.Commit() ? 1 : 0;
  Close();
  return result;
}

int CRecordListFile::Delete(const void* key, std::uint32_t length, std::int64_t offset) {
  if (!key && length > 0) return 0;
  if (!OpenForChange(false)) return 0;
  MemoryFile& m = edit_.file();
  const std::int64_t before = m.Length();
  std::vector<std::uint8_t> original(m.bytes().begin(), m.bytes().end());
  RepairTail(m);
  int result = 0;
  Head h;
  // Only offsets that a walk reaches are heads; anything else would be read
  // from the middle of a body.
  for (std::int64_t pos = 0; HeadAt(m, pos, h); pos = h.End()) {
    // With an offset, only the head exactly there is tried. An offset that falls between heads is
    // passed over, and the next line stops the loop with nothing deleted.
    if (offset >= 0 && h.offset < offset) continue;
    if (offset >= 0 && h.offset > offset) break;
    if (h.state == kValid && h.length == length && Compare(key, m.bytes().data() + h.BodyOffset(), length)) {
      PutHead(m, h.offset, kDeleted, length);
      result = 1;
      break;
    }
    // A head at the offset that does not match ends the search. Without an offset, the first match
    // in file order is deleted.
    if (offset >= 0) break;
  }
  // A repaired tail is written back even when nothing was deleted. The byte comparison runs only
  // when the length is unchanged, because a length difference already decides the result.
  const bool changed = result == 1 || m.Length() != before ||
                       !std::equal(original.begin(), original.end(), m.bytes().begin());
  if (changed && !edit_.Commit()) result = 0;
  Close();
  return result;
}
