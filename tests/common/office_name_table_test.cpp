/*
 * Checks COfficeNameTable, which reads the container file officena.mes from a data folder and
 * copies the 6000-byte block of one record into a table of code and name entries. The tests build
 * the container by hand with RawRecord and Container. They check which record is used, and that a
 * damaged or absent file leaves every entry empty.
 */
#include "common/office_name_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/container_bytes.h"
#include "common/temp_folder.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"

namespace files = platform::files;
namespace clk = platform::clock;
using namespace container_bytes;

namespace {

// The 6000-byte block with the given entries, written by hand.
Bytes OfficeBlock(std::initializer_list<std::pair<const char*, const char*>> entries) {
  // 6000 bytes at 60 bytes per entry leave room for 100 entries, which is why entry 99 can be
  // checked.
  Bytes block(6000, 0);
  std::size_t at = 0;
  for (const auto& [code, name] : entries) {
    std::memcpy(block.data() + at, code, std::strlen(code));
    // The name starts 10 bytes into its entry, after the code field.
    std::memcpy(block.data() + at + 10, name, std::strlen(name));
    at += 60;
  }
  return block;
}

class OfficeNameTableTest : public ::testing::Test {
 protected:
  std::string File() const { return folder_.Path("officena.mes"); }
  TempFolder folder_;
  // A manual clock replaces the platform clock for as long as the fixture lives.
  clk::ScopedClock clock_{std::make_unique<clk::ManualClock>()};
};

TEST_F(OfficeNameTableTest, Constructor_LoadsTheBlockOfTheDataFolder) {
  // This record is marked 1 and filled with 'x'. It comes first, so the test shows that the table
  // skips it and uses the record marked 0.
  const Bytes other = RawRecord('A', 1, 4 + 6000, Bytes(6000, 'x'));
  Bytes records = other;
  const Bytes block = RawRecord('A', 0, 4 + 6000, OfficeBlock({{"N01", "North office"}, {"S002", "South"}}));
  records.insert(records.end(), block.begin(), block.end());
  PutFile(File(), Container(records));

  COfficeNameTable table(folder_.path());
  EXPECT_EQ(text::FieldText(table.entries()[0].code), "N01");
  EXPECT_EQ(text::FieldText(table.entries()[0].name), "North office");
  EXPECT_EQ(text::FieldText(table.entries()[1].code), "S002");
  EXPECT_EQ(text::FieldText(table.entries()[1].name), "South");
  EXPECT_EQ(text::FieldText(table.entries()[99].name), "");
  EXPECT_EQ(table.dataFolder(), folder_.path());
}

TEST_F(OfficeNameTableTest, Load_MissingOrBrokenFile_LeavesEveryEntryEmpty) {
  PutFile(File(), Container(RawRecord('A', 0, 4 + 6000, OfficeBlock({{"N01", "North office"}}))));
  COfficeNameTable table(folder_.path());
  ASSERT_EQ(text::FieldText(table.entries()[0].name), "North office");

  Bytes broken;
  ASSERT_TRUE(files::ReadWholeFile(File(), broken));
  // One flipped bit inside the container is enough for Load to reject the whole file.
  broken[50] ^= 0x20;
  PutFile(File(), broken);
  // Reloading the same object also clears the entries it had loaded before, not only the ones the
  // broken file would fill.
  table.Load();
  for (const OfficeNameEntry& e : table.entries()) {
    EXPECT_EQ(text::FieldText(e.code), "");
    EXPECT_EQ(text::FieldText(e.name), "");
  }

  // A folder without the file leaves every entry empty instead of failing the constructor.
  COfficeNameTable none(folder_.Path("missing"));
  EXPECT_EQ(text::FieldText(none.entries()[0].code), "");
}

}  // namespace
