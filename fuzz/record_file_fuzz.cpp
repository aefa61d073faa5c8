// Tagged-record containers as found on a shared disk: the readers must stay
// inside the file, and a write into any container must leave one that
// verifies and reads the record back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/record_file.h"
#include "fuzz_folder.h"
#include "platform/files.h"

// Each input is first read as it is, through a MemoryFile over its bytes, and is then written to
// disk under the fresh folder, where the readers and writers that take a path are run on it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::InFreshFolder folder;
  const std::string path = platform::files::JoinPath(fuzz_support::FreshFolder(), "record.cfg");
  std::vector<std::uint8_t> bytes(data, data + size);

  // Verify and Checksum are run only so that they scan arbitrary bytes; their results are not
  // checked.
  MemoryFile m(bytes);
  (void)CRecordFile::Verify(m);
  (void)CRecordFile::Checksum(m);
  // The last two bytes choose the tag and id searched for. An empty input uses tag 1 and id 0.
  const std::uint8_t tag = size > 0 ? data[size - 1] : 1;
  const std::uint8_t id = size > 1 ? data[size - 2] : 0;
  m.Seek(0);
  std::uint32_t payload = 0;
  while (CRecordFile::FindRecord(m, tag, id, &payload)) {
    // Every record found must have its 4 bytes after the position plus its payload inside the
    // file. The seek past them makes the next FindRecord search onward.
    if (m.Position() + 4 + static_cast<std::int64_t>(payload) > m.Length()) __builtin_trap();
    m.Seek(m.Position() + 4 + payload);
  }

  platform::files::WriteFileAtomic(path, bytes.data(), bytes.size());
  CRecordFile rf;
  std::vector<std::uint8_t> a(64, 0xA5), b(300, 0x5A);
  RecordDescriptor d2{tag, id, b.data(), 3, 100, 0, nullptr};
  // d1 links to d2 through its last field, so one ReadItems call fills both buffers. Each filled
  // count must lie between 0 and its buffer's size.
  RecordDescriptor d1{tag, id, a.data(), 1, 64, 0, &d2};
  if (rf.ReadItems(path, &d1) == 0) {
    if (d1.filled < 0 || d1.filled > 64 || d2.filled < 0 || d2.filled > 300) __builtin_trap();
  }
  (void)rf.ReadRecord(path, tag, id, a.data(), 1, 64, false);
  (void)rf.HasKeyedRecord(path, tag, id, "K", 1, 1, 8);
  std::vector<std::uint8_t> one(4);
  rf.ForEachRecord(path, tag, id, one.data(), 2, 2);

  const std::uint8_t record[8] = {'K', 1, 2, 3, 4, 5, 6, 7};
  // The write never uses the dead or ident tag; 7 is written instead.
  const std::uint8_t writeTag = tag == CRecordFile::kDeadTag || tag == CRecordFile::kIdentTag ? 7 : tag;
  // Bytes 6 and 7 hold a little-endian length. For example, 0x10 and 0x00 give 16, so the input
  // counts as a container only if byte 4 is the ident tag and the input has at least 20 bytes.
  const std::size_t identLength = size >= 8 ? data[6] | (data[7] << 8) : 0;
  const bool wasContainer = size >= 8 && data[4] == CRecordFile::kIdentTag && identLength >= 8 &&
                            4 + identLength <= size;
  const bool written = rf.WriteKeyedRecord(path, writeTag, id, record, "K", 1, 1, 8);
  // The keyed write must succeed exactly when the input looked like a container, or was empty.
  if (written != (wasContainer || size == 0)) __builtin_trap();
  if (written) {
    MemoryFile after;
    // After a successful write, the file must load, verify and hold the keyed record. A plain
    // write of 8 bytes must then read back whole.
    if (!CRecordFile::Load(path, after) || CRecordFile::Verify(after) != 0) __builtin_trap();
    if (!rf.HasKeyedRecord(path, writeTag, id, "K", 1, 1, 8)) __builtin_trap();
    rf.DeleteKeyedRecord(path, writeTag, id, "K", 1, 1, 8);
    if (!rf.WriteRecord(path, writeTag, id, record, 8, 1, true)) __builtin_trap();
    std::uint8_t back[8] = {};
    if (rf.ReadRecord(path, writeTag, id, back, 8, 1, true) != 8) __builtin_trap();
  }
  return 0;
}
