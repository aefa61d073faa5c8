// A site's parameter file as found on a shared disk: a load either fills
// the buffer with exactly the record asked for or leaves it as it was.
//
// Input: a flags byte (bit 0: repair the container's checksum and length so
// the records behind the check are reached), then the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "parameter_files_fuzz_support.h"
#include "params/model/parameter_files.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz_support::InFreshFolder in;
  fuzz_support::DataFolder& folder = fuzz_support::SharedDataFolder();
  std::vector<std::uint8_t> file(data + 1, data + size);
  if (data[0] & 1) fuzz_support::RepairContainer(file);
  platform::files::WriteFileAtomic(folder.location + "/R0001002.HHH", file.data(), file.size());
  // The id of the first record, so that a mutated file is asked for its own.
  const std::uint8_t id = file.size() > 36 ? file[36] : 1;
  for (std::size_t want : {std::size_t{74}, std::size_t{426}, std::size_t{1}, std::size_t{3201}}) {
    std::vector<std::uint8_t> buffer(want, 0xA5);
    const int result = LoadParameterBlock("0001", "002", buffer.data(), buffer.size(), id);
    if (result != 0 && result != -1) __builtin_trap();
    if (result == -1) {
      for (std::uint8_t b : buffer)
        if (b != 0xA5) __builtin_trap();
    }
  }
  return 0;
}
