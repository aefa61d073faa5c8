// Data-header files as they come with stored downloads: a block is placed
// only for a listed record id, and a file that is no sound record file
// leaves the image as it was.
//
// Input: a flags byte (bit 0: repair the container's checksum and length so
// the readers behind the check are reached), then the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/memory_file.h"
#include "common/record_file.h"
#include "fuzz_folder.h"
#include "params/model/parameter_files.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz_support::InFreshFolder folder;
  std::vector<std::uint8_t> file(data + 1, data + size);
  if (data[0] & 1) fuzz_support::RepairContainer(file);
  const std::string path = fuzz_support::PutFile("M0001001.01H", file.data(), file.size());
  ParameterImage image;
  std::memset(&image, 0xA5, sizeof image);
  int type = -1, second = -1;
  const int result = ReadDataHeaderFile(path.c_str(), image, &type, &second);
  if (result != 0 && result != 1) __builtin_trap();
  if (second != 0 && second != 1) __builtin_trap();
  if (result == 1 && type == 0) __builtin_trap();
  if (second == 1 && type != 74 && type != 76) __builtin_trap();
  MemoryFile m(file);
  if (CRecordFile::Verify(m) != 0) {
    if (result != 0 || type != 0) __builtin_trap();
    for (std::size_t i = 0; i < kBlockAreaSize; ++i)
      if (image.blockArea[i] != 0xA5) __builtin_trap();
  }
  return 0;
}
