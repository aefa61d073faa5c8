// A site's unit files as a user or another program may leave them: the
// unit record found always has a name read within its 30 bytes.
//
// Input: how many bytes (in 16s) go to the site file, the site file, the
// units text, then a byte that picks the site (bit 7: repair the site
// file's checksum and length).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "parameter_files_fuzz_support.h"
#include "params/model/unit_files.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::InFreshFolder in;
  fuzz_support::DataFolder& folder = fuzz_support::SharedDataFolder();
  std::size_t first = 0, rest = 0;
  fuzz_support::SplitInput(data, size, first, rest);
  const std::uint8_t last = size > 1 ? data[size - 1] : 0;
  const int code = (last & 0x7F) % 101;
  char name[32];
  std::snprintf(name, sizeof name, "/S%04d001.SOR", code);
  std::vector<std::uint8_t> site(data + (size ? 1 : 0), data + (size ? 1 : 0) + first);
  if (last & 0x80) fuzz_support::RepairContainer(site);
  platform::files::WriteFileAtomic(folder.path + name, site.data(), site.size());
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
