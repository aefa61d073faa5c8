// A site's parameter file as found on a shared disk: a load either fills
// the buffer with exactly the record asked for or leaves it as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "parameter_files_fuzz_support.h"
#include "params/model/parameter_files.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::DataFolder& folder = fuzz_support::SharedDataFolder();
  platform::files::WriteFileAtomic(folder.location + "/R0001002.HHH", data, size);
  const std::uint8_t id = size > 40 ? data[36] : 1;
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
