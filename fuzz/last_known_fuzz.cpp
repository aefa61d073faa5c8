// Last-known files as found on a shared disk: whatever the ".rdo" and
// ".HHH" files hold, the settings image keeps terminated dial numbers and
// call destinations of 0-4, and the block stays within its own bytes.
//
// Input: how many bytes (in 16s) go to the ".rdo" file, the ".rdo" file,
// the ".HHH" file, then a byte that picks the type (bit 7: repair both
// containers' checksums and lengths).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/parameter_image.h"
#include "parameter_files_fuzz_support.h"
#include "params/model/parameter_files.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::InFreshFolder in;
  fuzz_support::DataFolder& folder = fuzz_support::SharedDataFolder();
  std::size_t first = 0, rest = 0;
  fuzz_support::SplitInput(data, size, first, rest);
  const std::uint8_t last = size > 1 ? data[size - 1] : 0;
  const std::uint8_t* body = data + (size ? 1 : 0);
  std::vector<std::uint8_t> rdo(body, body + first), hhh(body + first, body + first + rest);
  if (last & 0x80) {
    fuzz_support::RepairContainer(rdo);
    fuzz_support::RepairContainer(hhh);
  }
  platform::files::WriteFileAtomic(folder.location + "/R0001002.rdo", rdo.data(), rdo.size());
  platform::files::WriteFileAtomic(folder.location + "/R0001002.HHH", hhh.data(), hhh.size());
  static constexpr int kTypes[] = {1, 3, 10, 12, 50, 51, 52, 56, 61, 62, 63, 65, 83, 84};
  const int type = kTypes[(last & 0x7F) % (sizeof kTypes / sizeof kTypes[0])];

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
