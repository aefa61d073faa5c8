// Keyed stores as found on a shared disk, damaged in any way: reads, the
// iteration, replaces and deletes must stay inside the files and buffers.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "store/record_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = [] {
    const std::string f = "/tmp/brelvinor-store-fuzz-" + std::to_string(getpid());
    std::filesystem::create_directories(f);
    return f;
  }();
  if (size < 2) return 0;
  const std::size_t split =
      std::min<std::size_t>(size - 2, static_cast<std::size_t>(data[0] | (data[1] << 8)));
  const std::uint8_t* body = data + 2;
  platform::files::WriteFileAtomic(folder + "/s.idx", body, split);
  platform::files::WriteFileAtomic(folder + "/s.000", body + split, size - 2 - split);
  std::vector<std::uint8_t> names(132 + 68 * 4, 0);
  platform::files::WriteFileAtomic(folder + "/s.nmx", names.data(), names.size());
  std::filesystem::remove(folder + "/s.001");

  CRecordStore store;
  store.Open(folder, "s", false, false);
  std::vector<std::uint8_t> buffer(64, 0xA5);
  for (const char* key : {"", "K", "0001002"}) (void)store.Read(key, buffer.data(), 64);
  std::int32_t version = 0, current = 0;
  for (auto r = store.ReadFirst(buffer.data(), 64, version, current); r == 1;
       r = store.ReadNext(buffer.data(), 64)) {
  }
  const std::vector<std::uint8_t> record(size % 97, 0x3C);
  (void)store.Write(record.data(), static_cast<std::int32_t>(record.size()), "K", "k", 1, false);
  (void)store.Delete("0001002");
  (void)store.Read("K", buffer.data(), 64);
  return 0;
}
