// A site's unit files as a user or another program may leave them: the
// unit record found always has a name read within its 30 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "parameter_files_fuzz_support.h"
#include "params/model/unit_files.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::DataFolder& folder = fuzz_support::SharedDataFolder();
  std::size_t first = 0, rest = 0;
  fuzz_support::SplitInput(data, size, first, rest);
  const int code = size > 1 ? data[size - 1] % 101 : 0;
  char name[32];
  std::snprintf(name, sizeof name, "/S%04d001.SOR", code);
  platform::files::WriteFileAtomic(folder.path + name, data + (size ? 1 : 0), first);
  const std::string text = folder.path + "/units.ltr";
  platform::files::WriteFileAtomic(text, data + (size ? 1 : 0) + first, rest);
  UnitRecord unit;
  UnitExtensionRecord extension;
  FindChannelUnit(code, text, unit, extension);
  // Read the way every caller reads it: within the field.
  const void* end = std::memchr(unit.name, 0, sizeof unit.name);
  (void)end;
  (void)ParseDecimalText(std::string(reinterpret_cast<const char*>(data), size > 64 ? 64 : size));
  return 0;
}
