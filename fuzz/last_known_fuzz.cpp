// Last-known files as found on a shared disk: whatever the ".rdo" and
// ".HHH" files hold, the settings image keeps terminated dial numbers and
// call destinations of 0-4, and the block stays within its own bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/parameter_image.h"
#include "parameter_files_fuzz_support.h"
#include "params/model/parameter_files.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::DataFolder& folder = fuzz_support::SharedDataFolder();
  std::size_t first = 0, rest = 0;
  fuzz_support::SplitInput(data, size, first, rest);
  platform::files::WriteFileAtomic(folder.location + "/R0001002.rdo", data + (size ? 1 : 0), first);
  platform::files::WriteFileAtomic(folder.location + "/R0001002.HHH", data + (size ? 1 : 0) + first, rest);
  static constexpr int kTypes[] = {1, 3, 10, 12, 50, 51, 52, 56, 61, 62, 63, 65, 83, 84};
  const int type = kTypes[(size > 1 ? data[size - 1] : 0) % (sizeof kTypes / sizeof kTypes[0])];

  CommsSettingsImage image;
  ParameterImage block;
  std::memset(&block, 0xA5, sizeof block);
  LoadLastKnownParameters(image, "0001002", block.blockArea, type);
  for (std::size_t i = 0; i < 4; ++i)
    if (!std::memchr(image.bytes + CommsSettingsImage::kDialNumbers + 29 * i, 0, 29)) __builtin_trap();
  for (std::size_t k = 0; k < 24; ++k)
    if (image.bytes[CommsSettingsImage::kCallTimes + 3 * k + 2] > 4) __builtin_trap();
  for (std::size_t i = 536; i < kBlockAreaSize; ++i)
    if (block.blockArea[i] != 0xA5) __builtin_trap();
  return 0;
}
