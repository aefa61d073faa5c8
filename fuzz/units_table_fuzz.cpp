// Units files as a translator or a user may leave them: every line is read
// into fixed fields without running past them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/units_table.h"
#include "fuzz_folder.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::InFreshFolder folder;
  const std::string path = fuzz_support::PutFile("units.txt", data, size);
  CUnitsTable table;
  table.Load(path);
  for (int kind = 0; kind <= 29; ++kind) {
    for (int i = 0; i < 3; ++i) {
      const UnitEntry* e = table.GetUnit(i, kind);
      if (!e || std::memchr(e->name, '\0', sizeof e->name) == nullptr) __builtin_trap();
      if (e->kind != kind) __builtin_trap();
      // The first unit of a name is found; the head is past every unit of its kind.
      const int position = table.FindUnit(e->name, kind);
      if (position != CUnitsTable::kNotFound && position > i) __builtin_trap();
    }
  }
  return 0;
}
