// The id the upload and download wizards stamp into a logger's block is the
// id every reader of that block finds: a view that wrote it somewhere else
// handed the wizard the logger's old id back, and the location was then
// stored under it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "params/model/parameter_view_factory.h"
#include "wizards/logger_id_write.h"
#include "wizards/upload_wizard_families.h"

namespace {

struct OldId {
  const char* name;
  int step;  // byte i of the block is i * step + seed (the simulated logger's pattern), or 0x5C
};

// 0x5C is a backslash: an old id of those could never name a folder.
constexpr OldId kOldIds[] = {{"Patterned", 7}, {"Backslashes", 0}};

TEST(LoggerIdWrite, EveryTypeOfTheUploadWizard_ReadsBackTheIdItWrote) {
  int checked = 0;
  for (const OldId& old : kOldIds) {
    for (int type = 0; type < 256; ++type) {
      if (!UploadFamilyOf(type)) continue;
      std::array<std::uint8_t, 8192> block{};
      for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(old.step ? i * static_cast<std::size_t>(old.step) + type : 0x5C);
      std::string zone = "__12", location = "_34";
      WriteLoggerIdThroughView(type, block.data(), zone, location);
      EXPECT_EQ(zone + "|" + location, "__12|_34") << old.name << " block, type " << type;
      std::string part1, part2;
      GetLoggerIdFromView(type, block.data(), part1, part2);
      EXPECT_EQ(part1 + "|" + part2, "__12|_34") << old.name << " block, type " << type;
      ++checked;
    }
  }
  EXPECT_GT(checked, 2 * 30);
}

}  // namespace
