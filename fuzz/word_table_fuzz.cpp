// Word files and "default.lan" from a translator's hand.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/word_table.h"

namespace {

// Its constructor loads a list naming a file that does not exist. It has no host folder, so the
// table's words come only from ReadWords.
class FuzzWordTable : public CWordTable {
 public:
  FuzzWordTable() { Load({{"\x01-no-such-file", 0, 64}}); }

 protected:
  std::string HostProgramFolder() const override { return {}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so the load in the constructor runs once for all runs.
  static FuzzWordTable table;
  const std::span<const std::uint8_t> bytes(data, size);
  // The first word index is data[0] % 8; for example, 13 gives 5. An empty input gives 0.
  const int first = size > 0 ? data[0] % 8 : 0;
  const int result = table.ReadWords(bytes, first, 56);
  if (result != 0 && result != 255) __builtin_trap();
  // Runs from -1 to count() inclusive. GetText must give a text, not null, even outside the table.
  for (int n = -1; n <= table.count(); ++n) {
    const char* t = table.GetText(n);
    if (!t) __builtin_trap();
    (void)table.GetString(n);
  }
  std::string name, ext;
  if (CWordTable::ParseLanguageFile(bytes, name, ext)) {
    // A parsed extension has 1 to 3 characters and no '/', and the name stays under 100
    // characters.
    if (ext.empty() || ext.size() > 3 || ext.find('/') != std::string::npos || name.size() > 99) __builtin_trap();
  }
  return 0;
}
