/*
 * Keeps tagged records in one container file. Ahead of the records lie a checksum field and an
 * identification record (tag 0x81) with a total-length field and an identification text. Each
 * record has a tag byte, an id byte and a 16-bit length that counts the 4-byte head. Every
 * operation loads the whole file into a MemoryFile, and readers walk heads from the identification
 * record until a head is too short or runs past the end. Writers edit the copy through
 * RecordFileEdit, refresh the length and checksum with UpdateHeader, then commit. Deleting sets a
 * record's tag to 255, so walks step over it and keyed writes may reuse its space.
 */
#include "common/record_file.h"

#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"

namespace files = platform::files;

namespace {

// Payload size of element size x count, 0 when it is no valid payload (empty,
// or too long for the 16-bit record length).
std::uint32_t PayloadSize(std::uint32_t elementSize, std::uint32_t count) {
  // The product is taken in 64 bits so that it cannot wrap into a small valid size: 65536 x 65536
  // would wrap to 0 in 32 bits.
  const std::uint64_t n = static_cast<std::uint64_t>(elementSize) * count;
  return n == 0 || n > CRecordFile::kMaxPayload ? 0 : static_cast<std::uint32_t>(n);
}

// Tag 255 marks dead records and 0x81 the identification record, which a
// replacing or keyed write would otherwise kill or overwrite.
bool Writable(std::uint8_t tag) { return tag != CRecordFile::kDeadTag && tag != CRecordFile::kIdentTag; }

std::uint64_t Capacity(std::uint32_t elementSize, std::uint32_t count) {
  return static_cast<std::uint64_t>(elementSize) * count;
}

void WriteHead(MemoryFile& file, std::uint8_t tag, std::uint8_t id, std::uint32_t payloadLength) {
  std::uint8_t head[4] = {tag, id, 0, 0};
  // The stored length includes the head, so a 6000-byte payload is written with length 6004.
  bytes::PutU16(head + 2, static_cast<std::uint16_t>(payloadLength + 4));
  file.Write(head, sizeof head);
}

bool PayloadBeginsWith(const MemoryFile& file, const RecordHead& h, const void* key, std::uint32_t keyLength) {
  // A key longer than the payload can never match, and an empty key matches every record.
  if (keyLength > h.PayloadLength()) return false;
  return keyLength == 0 ||
         std::memcmp(file.bytes().data() + h.PayloadPosition(), key, keyLength) == 0;
}

void CopyPayload(const MemoryFile& file, const RecordHead& h, void* buffer) {
  // The caller has already checked that the buffer holds at least PayloadLength() bytes.
  std::memcpy(buffer, file.bytes().data() + h.PayloadPosition(), h.PayloadLength());
}

}  // namespace

// --- RecordFileEdit -------------------------------------------------------------

namespace {

// The bytes of a freshly formatted empty container, passed to the edit's Open.
std::vector<std::uint8_t> EmptyContainer() {
  MemoryFile empty;
  CRecordFile::CreateEmpty(empty);
  return empty.data();
}

}  // namespace

bool RecordFileEdit::Open(const std::string& path, bool create) {
  const std::vector<std::uint8_t> empty = EmptyContainer();
  if (!edit_.Open(path, create, empty, CRecordFile::kMaxFileLength)) return false;
  MemoryFile& m = edit_.file();
  // A zero-length file is formatted before any record goes in.
  if (m.Length() == 0) {
    CRecordFile::CreateEmpty(m);
    return true;
  }
  // Our records go behind a whole identification record that holds the
  // total length; into anything else they would destroy what is there.
  RecordHead ident;
  // The identification record must be whole and reach past the total-length field. Otherwise the
  // edit is closed and Open fails, leaving the file as it was.
  m.Seek(CRecordFile::kIdentOffset);
  if (!CRecordFile::ReadHead(m, ident) || ident.tag != CRecordFile::kIdentTag ||
      ident.length < CRecordFile::kTotalLengthOffset + 4 - CRecordFile::kIdentOffset) {
    edit_.Close();
    return false;
  }
  return true;
}

bool RecordFileEdit::Create(const std::string& path) {
  const std::vector<std::uint8_t> empty = EmptyContainer();
  // Whatever the file held, its content is replaced by an empty container.
  if (!edit_.Open(path, true, empty)) return false;
  CRecordFile::CreateEmpty(edit_.file());
  return true;
}

// --- open-file level ------------------------------------------------------------

void CRecordFile::OnRecord(void*, std::int64_t) {}

// Builds the container from nothing: four zero bytes, the identification head, its length word and
// text. UpdateHeader then fills in the total length and checksum.
void CRecordFile::CreateEmpty(MemoryFile& file) {
  file.SetLength(0);
  file.Seek(0);
  std::uint8_t zero[4] = {};
  file.Write(zero, 4);
  WriteHead(file, kIdentTag, 0, kIdentTextLength + 4);
  std::uint8_t length[4];
  bytes::PutU32(length, kIdentLength);
  file.Write(length, 4);
  file.Write(kIdentText, kIdentTextLength);
  UpdateHeader(file);
}

bool CRecordFile::CreateFile(RecordFileEdit& file, const std::string& path) { return file.Create(path); }

std::uint32_t CRecordFile::Checksum(const MemoryFile& file, std::int64_t* length) {
  const auto data = file.bytes();
  if (length) *length = static_cast<std::int64_t>(data.size());
  // Eight bytes at a time in 16-bit lanes, emptied before they can
  // overflow: a series part is summed at every write.
  std::uint32_t sum = 0;
  // Only bytes from kIdentOffset onward are summed, as unsigned values.
  std::size_t i = kIdentOffset;
  constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
  while (i + 8 <= data.size()) {
    std::uint64_t lanes = 0;
    for (int k = 0; k < 128 && i + 8 <= data.size(); ++k, i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, data.data() + i, 8);
      // Each 64-bit word is split into its even and odd bytes across four 16-bit lanes, so a lane
      // gains at most 2 x 255 = 510 per word. After at most 128 words a lane holds at most 65,280,
      // which still fits in 16 bits, and the lanes are added to sum before they can overflow.
      lanes += (word & kLowBytes) + ((word >> 8) & kLowBytes);
    }
    for (int lane = 0; lane < 4; ++lane) sum += static_cast<std::uint32_t>((lanes >> (16 * lane)) & 0xFFFF);
  }
  // The last 0 to 7 bytes are added one by one. The result equals a plain byte sum modulo 2^32.
  for (; i < data.size(); ++i) sum += data[i];
  return sum;
}

void CRecordFile::UpdateHeader(MemoryFile& file) {
  auto& data = file.data();
  if (data.size() < kIdentOffset) return;
  // The total length is written only when the file reaches past its field and holds the
  // identification tag at kIdentOffset. The checksum is computed after that, so it sees the new
  // length.
  if (data.size() >= kTotalLengthOffset + 4 && data[kIdentOffset] == kIdentTag)
    bytes::PutU32(data.data() + kTotalLengthOffset, static_cast<std::uint32_t>(data.size()));
  bytes::PutU32(data.data() + kChecksumOffset, Checksum(file));
}

int CRecordFile::Verify(const MemoryFile& file) {
  const auto data = file.bytes();
  std::uint32_t stored = 0;
  // Checked in this order: 2 for a missing or wrong checksum, 3 for a missing identification tag,
  // 1 for a total length that differs from the file size. A file damaged in several ways reports
  // the first of these.
  if (!bytes::ReadU32(data, kChecksumOffset, stored) || stored != Checksum(file)) return 2;
  std::uint8_t tag = 0;
  if (!bytes::ReadU8(data, kIdentOffset, tag) || tag != kIdentTag) return 3;
  std::uint32_t total = 0;
  if (!bytes::ReadU32(data, kTotalLengthOffset, total) || total != data.size()) return 1;
  return 0;
}

bool CRecordFile::ReadHead(MemoryFile& file, RecordHead& head) {
  const std::int64_t pos = file.Position();
  std::uint8_t raw[4];
  if (file.Read(raw, 4) < 4) return false;
  head.position = pos;
  head.tag = raw[0];
  head.id = raw[1];
  head.length = bytes::U16(raw + 2);
  // A length of 4 or less (no payload) or an end past the file stops every walk, so a damaged head
  // cannot loop or read out of bounds.
  return head.length > 4 && head.End() <= file.Length();
}

bool CRecordFile::FindRecord(MemoryFile& file, std::uint8_t tag, std::uint8_t id, std::uint32_t* payloadLength) {
  // A search starts at the current position, never before the identification record. On success
  // the position is left at the match's head, so callers can read that head again.
  std::int64_t pos = file.Position() < static_cast<std::int64_t>(kIdentOffset) ? kIdentOffset : file.Position();
  RecordHead h;
  for (;;) {
    file.Seek(pos);
    if (!ReadHead(file, h)) return false;
    if (h.tag == tag && h.id == id) {
      file.Seek(h.position);
      if (payloadLength) *payloadLength = h.PayloadLength();
      return true;
    }
    pos = h.End();
  }
}

std::int64_t CRecordFile::WalkEnd(MemoryFile& file) {
  std::int64_t pos = kIdentOffset;
  RecordHead h;
  file.Seek(pos);
  while (ReadHead(file, h)) {
    // Returns the end of the last readable record. Bytes after it are unreachable by any walk.
    pos = h.End();
    file.Seek(pos);
  }
  return pos;
}

void CRecordFile::AppendRecord(MemoryFile& file, std::uint8_t tag, std::uint8_t id, const void* data,
                               std::uint32_t payloadLength) {
  // Behind a broken head no reader would ever find the new record.
  const std::int64_t end = WalkEnd(file);
  // Truncating at the walk's end drops the unreachable bytes so that the new record joins the
  // chain.
  file.SetLength(static_cast<std::size_t>(end));
  file.Seek(end);
  WriteHead(file, tag, id, payloadLength);
  file.Write(data, payloadLength);
}

void CRecordFile::WriteReplacing(MemoryFile& file, std::uint8_t tag, std::uint8_t id, const void* data,
                                 std::uint32_t payloadLength) {
  file.Seek(kIdentOffset);
  RecordHead h;
  // Every record of this tag and id with another size is killed on the way. The first one with the
  // same size is overwritten in place and ends the loop. Replacing a 10-byte record with 12 bytes
  // therefore kills it and appends a new one.
  while (FindRecord(file, tag, id)) {
    ReadHead(file, h);
    if (h.PayloadLength() == payloadLength) {
      file.Seek(h.position);
      WriteHead(file, tag, id, payloadLength);
      file.Write(data, payloadLength);
      return;
    }
    // Only the tag byte changes, so the length still lets walks step over the dead record.
    file.data()[static_cast<std::size_t>(h.position)] = kDeadTag;
    file.Seek(h.End());
  }
  AppendRecord(file, tag, id, data, payloadLength);
}

void CRecordFile::CreateOwnerOnly(const std::string& path) {
  // An empty container is made only when no file exists. It is written whole under a temporary
  // name with permission bits 0600, then renamed without overwriting, so the path is either absent
  // or complete.
  if (files::Exists(path)) return;
  MemoryFile empty;
  CreateEmpty(empty);
  static unsigned counter = 0;
  // The tick count and a rising counter make the temporary name differ between calls.
  const std::string temp = text::Format("%s.%lld-%u.new", path.c_str(),
                                        static_cast<long long>(platform::clock::TickMs()), ++counter);
  const auto data = empty.bytes();
  if (!files::WriteFileAtomic(temp, data.data(), data.size(), 0600)) return;
  // Never over a file that a racing writer made in the meantime.
  if (!files::RenameFile(temp, path, false)) files::DeleteFile(temp);
}

// --- record level ------------------------------------------------------------------

bool CRecordFile::Load(const std::string& path, MemoryFile& file) {
  CRetryStdioFile f;
  // Files longer than kMaxFileLength are not loaded.
  return f.OpenWithRetry(path, files::File::kRead) && file.Load(f, kMaxFileLength);
}

bool CRecordFile::Create(const std::string& path) {
  RecordFileEdit edit;
  return CreateFile(edit, path) && edit.Commit();
}

std::int32_t CRecordFile::ReadRecord(const std::string& path, std::uint8_t tag, std::uint8_t id, void* buffer,
                                     std::uint32_t elementSize, std::uint32_t count, bool verifyFirst) {
  MemoryFile file;
  // Returns the payload length of the first live record of this tag and id that fits elementSize x
  // count bytes. It returns 0 when there is none, when the load fails, or, with verifyFirst, when
  // Verify fails. A record too large for the buffer is skipped, not cut.
  if (tag == kDeadTag || !buffer || !Load(path, file)) return 0;
  if (verifyFirst && Verify(file) != 0) return 0;
  const std::uint64_t capacity = Capacity(elementSize, count);
  RecordHead h;
  file.Seek(kIdentOffset);
  while (ReadHead(file, h)) {
    if (h.tag == tag && h.id == id && h.PayloadLength() <= capacity) {
      CopyPayload(file, h, buffer);
      return static_cast<std::int32_t>(h.PayloadLength());
    }
    file.Seek(h.End());
  }
  return 0;
}

void CRecordFile::ForEachRecord(const std::string& path, std::uint8_t tag, std::uint8_t id, void* buffer,
                                std::uint32_t elementSize, std::uint32_t count, const Callback& callback) {
  MemoryFile file;
  // Always verifies first. Every fitting record is copied into the same buffer, so the callback
  // must use it before the next record overwrites it. Without a callback, OnRecord gets the buffer
  // and the record's file offset.
  if (tag == kDeadTag || !buffer || !Load(path, file) || Verify(file) != 0) return;
  const std::uint64_t capacity = Capacity(elementSize, count);
  RecordHead h;
  file.Seek(kIdentOffset);
  while (ReadHead(file, h)) {
    if (h.tag == tag && h.id == id && h.PayloadLength() <= capacity) {
      CopyPayload(file, h, buffer);
      if (callback)
        callback(buffer);
      else
        OnRecord(buffer, h.position);
    }
    file.Seek(h.End());
  }
}

int CRecordFile::ReadItems(const std::string& path, RecordDescriptor* list) {
  MemoryFile file;
  // Returns -1 for a file that is missing, 4 bytes or shorter, or fails Verify. Otherwise it
  // returns 0, and each descriptor's filled holds its payload length, or 0 when no record matched.
  if (!Load(path, file) || file.Length() <= 4 || Verify(file) != 0) return -1;
  int unfilled = 0;
  for (RecordDescriptor* d = list; d; d = d->next) {
    d->filled = 0;
    ++unfilled;
  }
  RecordHead h;
  file.Seek(kIdentOffset);
  while (unfilled > 0 && ReadHead(file, h)) {
    for (RecordDescriptor* d = list; d; d = d->next) {
      // A record fills at most one descriptor, the first unfilled one that matches, so a second
      // record with the same tag and id goes to the next matching descriptor. The walk stops once
      // every descriptor is filled.
      if (d->filled == 0 && d->buffer && h.tag != kDeadTag && d->tag == h.tag && d->id == h.id &&
          Capacity(d->elementSize, d->count) >= h.PayloadLength()) {
        CopyPayload(file, h, d->buffer);
        d->filled = static_cast<std::int32_t>(h.PayloadLength());
        --unfilled;
        break;
      }
    }
    file.Seek(h.End());
  }
  return 0;
}

bool CRecordFile::WriteRecord(const std::string& path, std::uint8_t tag, std::uint8_t id, const void* data,
                              std::uint32_t elementSize, std::uint32_t count, bool replace) {
  // A one-element list, so a single record follows the same checks and edit as WriteItems.
  RecordDescriptor one{tag, id, const_cast<void*>(data), elementSize, count, 0, nullptr};
  return WriteItems(path, &one, replace);
}

bool CRecordFile::WriteItems(const std::string& path, RecordDescriptor* list, bool replace) {
  // A record the format cannot hold is refused before anything is written:
  // an empty one would end every later walk, a longer one would wrap its length.
  for (const RecordDescriptor* d = list; d; d = d->next)
    if (!Writable(d->tag) || !d->buffer || PayloadSize(d->elementSize, d->count) == 0) return false;
  RecordFileEdit edit;
  if (!edit.Open(path)) return false;
  for (const RecordDescriptor* d = list; d; d = d->next) {
    const std::uint32_t size = PayloadSize(d->elementSize, d->count);
    // With replace, a record of the same tag, id and size is overwritten. Otherwise a new copy is
    // appended behind any older ones, and ReadRecord keeps returning the older one because it
    // takes the first match.
    if (replace)
      WriteReplacing(edit.file(), d->tag, d->id, d->buffer, size);
    else
      AppendRecord(edit.file(), d->tag, d->id, d->buffer, size);
  }
  // The length and checksum are refreshed once after all records are written, and the result of
  // Commit is the call's result.
  UpdateHeader(edit.file());
  return edit.Commit();
}

bool CRecordFile::HasKeyedRecord(const std::string& path, std::uint8_t tag, std::uint8_t id, const void* key,
                                 std::uint32_t elementSize, std::uint32_t keyLength, std::uint32_t count) {
  MemoryFile file;
  const std::uint32_t size = PayloadSize(elementSize, count);
  // Finds a record of this tag and id that is exactly elementSize x count bytes long and whose
  // payload begins with the key.
  if (tag == kDeadTag || size == 0 || (keyLength > 0 && !key) || !Load(path, file)) return false;
  file.Seek(kIdentOffset);
  RecordHead h;
  while (FindRecord(file, tag, id)) {
    ReadHead(file, h);
    if (h.PayloadLength() == size && PayloadBeginsWith(file, h, key, keyLength)) return true;
    file.Seek(h.End());
  }
  return false;
}

bool CRecordFile::WriteKeyedRecord(const std::string& path, std::uint8_t tag, std::uint8_t id, const void* data,
                                   const void* key, std::uint32_t elementSize, std::uint32_t keyLength,
                                   std::uint32_t count) {
  const std::uint32_t size = PayloadSize(elementSize, count);
  if (!Writable(tag) || size == 0 || !data || keyLength > size || (keyLength > 0 && !key)) return false;
  RecordFileEdit edit;
  if (!edit.Open(path)) return false;
  MemoryFile& file = edit.file();
  RecordHead h;
  bool placed = false;
  // Two passes. First, a live record of the same size that carries the key is overwritten. Failing
  // that, a dead record with this id and the same size is revived. Only when neither exists is the
  // record appended.
  for (std::uint8_t walkTag : {tag, kDeadTag}) {
    file.Seek(kIdentOffset);
    while (!placed && FindRecord(file, walkTag, id)) {
      ReadHead(file, h);
      // A live record must carry the key; a dead one of the same size is reused.
      if (h.PayloadLength() == size && (walkTag == kDeadTag || PayloadBeginsWith(file, h, key, keyLength))) {
        file.Seek(h.position);
        WriteHead(file, tag, id, size);
        file.Write(data, size);
        placed = true;
      }
      file.Seek(h.End());
    }
    if (placed) break;
  }
  if (!placed) AppendRecord(file, tag, id, data, size);
  UpdateHeader(file);
  return edit.Commit();
}

void CRecordFile::DeleteKeyedRecord(const std::string& path, std::uint8_t tag, std::uint8_t id, const void* key,
                                    std::uint32_t elementSize, std::uint32_t keyLength, std::uint32_t count) {
  const std::uint32_t size = PayloadSize(elementSize, count);
  // Deleting needs the same size and key as the keyed write; an empty key kills the first record
  // of that size.
  if (!Writable(tag) || size == 0 || (keyLength > 0 && !key)) return;
  RecordFileEdit edit;
  // Opened without create, so a missing file stays missing.
  if (!edit.Open(path, false)) return;
  MemoryFile& file = edit.file();
  file.Seek(kIdentOffset);
  RecordHead h;
  while (FindRecord(file, tag, id)) {
    ReadHead(file, h);
    // Only the first matching record is killed. The header is refreshed and committed at once;
    // when nothing matches, nothing is committed.
    if (h.PayloadLength() == size && PayloadBeginsWith(file, h, key, keyLength)) {
      file.data()[static_cast<std::size_t>(h.position)] = kDeadTag;
      UpdateHeader(file);
      edit.Commit();
      return;
    }
    file.Seek(h.End());
  }
}
