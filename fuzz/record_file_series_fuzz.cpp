// Series part files as found on a shared disk: the readers must stay inside
// the caller's buffer and the parts, whatever lengths and gaps the parts
// claim, and the writers must leave parts that still verify.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/record_file.h"
#include "fuzz_folder.h"
#include "platform/files.h"

namespace files = platform::files;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  fuzz_support::InFreshFolder in;
  const std::string& folder = fuzz_support::FreshFolder();
  const std::uint8_t id = data[0];
  const std::uint32_t elementSize = data[1] % 6;  // 0 must be refused
  const std::int32_t first = data[2];
  const std::size_t split = 4 + (size - 4) * data[3] / 255;
  const std::string part1 = folder + "/M0001001.01D";
  const std::string part2 = folder + "/M0001002.01D";
  files::DeleteFile(folder + "/M0001003.01D");
  files::WriteFileAtomic(part1, data + 4, split - 4);
  files::WriteFileAtomic(part2, data + split, size - split);

  CRecordFile rf;
  const std::int32_t count = 40;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(count) * (elementSize ? elementSize : 1));
  (void)rf.ReadSeriesValues(part1, id, buffer.data(), elementSize, count, 0xEE);
  if (rf.ReadSeriesRange(part1, id, buffer.data(), elementSize, first, count, 0xEE) > count) __builtin_trap();
  std::vector<std::uint8_t> list;
  std::int32_t listBytes = 0;
  if (rf.ReadSeriesList(part1, id, list, listBytes) == 1 && listBytes != static_cast<std::int32_t>(list.size()))
    __builtin_trap();
  std::int64_t total = 0;
  if (rf.CountSeriesBytes(part1, id, total) < 0) __builtin_trap();

  const std::vector<std::uint8_t> values(400, 0x3C);
  (void)rf.WriteSeries(folder, 'M', 'D', 1, 1, id, first, values.data(), elementSize, 10);
  (void)rf.WriteChannelSeries(folder, 'M', 'D', 1, 1, id, values.data(), elementSize, 70);
  for (const std::string& path : {part1, part2}) {
    MemoryFile m;
    std::vector<std::uint8_t> before;
    if (CRecordFile::Load(path, m) && m.Length() > 4 && CRecordFile::Verify(m) != 0) {
      // Only parts the writers never touched may fail; a touched part verifies.
      files::ReadWholeFile(path, before);
      const bool untouched = path == part1 ? before == std::vector<std::uint8_t>(data + 4, data + split)
                                           : before == std::vector<std::uint8_t>(data + split, data + size);
      if (!untouched) __builtin_trap();
    }
  }
  return 0;
}
