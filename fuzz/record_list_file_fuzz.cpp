// Record-list files written by other programs: reading stays inside the
// file, and a write always lands where the next read finds it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/record_list_file.h"
#include "fuzz_folder.h"
#include "platform/files.h"

namespace {

// Two records are the same when their first two bytes match, so Write and Delete find the
// harness's record by its 0xFE 0xED mark.
class Marked : public CRecordListFile {
 public:
  using CRecordListFile::CRecordListFile;
  bool IsSameRecord(void* record, const void* stored, std::uint32_t) override {
    return std::memcmp(record, stored, 2) == 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::InFreshFolder in;
  const std::string name = "list.001";
  const std::string& folder = fuzz_support::FreshFolder();
  fuzz_support::PutFile(name, data, size);
  // The record length ranges from 2 to 25, so the two-byte mark always fits. An empty input uses
  // 8.
  const std::uint32_t length = size > 0 ? data[0] % 24 + 2 : 8;
  // Reading is checked both with the file loaded into memory and read from disk.
  for (bool memory : {true, false}) {
    Marked f(name.c_str(), folder.c_str());
    f.setLoadIntoMemory(memory);
    std::vector<std::uint8_t> out(length);
    int guard = 0;
    for (std::int64_t at = f.ReadFirst(out.data(), length); at >= 0; at = f.ReadNext(out.data(), length)) {
      // Every offset read plus 6 plus the length must fit inside the file. The guard stops a walk
      // that would never end.
      if (at < 0 || static_cast<std::size_t>(at) + 6 + length > size || ++guard > 100000) __builtin_trap();
    }
  }
  Marked f(name.c_str(), folder.c_str());
  std::vector<std::uint8_t> rec(length, 0xC3);
  rec[0] = 0xFE;
  rec[1] = 0xED;
  // Byte parity picks the write's flag. Either way, the write must report 1.
  if (f.Write(rec.data(), length, size % 2 == 0) != 1) __builtin_trap();
  std::vector<std::uint8_t> out(length);
  bool found = false;
  // A full walk must meet a record equal to the one just written.
  for (std::int64_t at = f.ReadFirst(out.data(), length); at >= 0; at = f.ReadNext(out.data(), length))
    found = found || out == rec;
  if (!found) __builtin_trap();
  // Deleting by the mark must report exactly 1.
  if (f.Delete(rec.data(), length, -1) != 1) __builtin_trap();
  return 0;
}
