/*
 * Tests CZoneTable over its record store: records written through the table read back by key and
 * in listing order, stores left by older versions read back in the current layout, a data file put
 * back from before reads as missing and damaged, and a missing store yields nothing. Reads record
 * the store's version in LastStoreVersion and the layout they convert to in CurrentStoreVersion.
 * The fixture clears both globals around each test, so each test's version checks see only its own
 * reads.
 */
#include "store/zone_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"
#include "store/store_fixture.h"
#include "store/store_version.h"
#include "support/temp_folder.h"

namespace fx = store_fixture;

namespace {

class ZoneTableTest : public ::testing::Test {
 protected:
  void SetUp() override { LastStoreVersion = CurrentStoreVersion = 0; }
  void TearDown() override { LastStoreVersion = CurrentStoreVersion = 0; }
  TempFolder dir;
};

// Starts from a zero-initialised record, so bytes past each copied text stay zero and whole-record
// memcmp comparisons are repeatable.
ZoneRecord Zone(const std::string& id, const std::string& name) {
  ZoneRecord z{};
  text::CopyText(z.zoneId, id);
  text::CopyText(z.zoneName, name);
  return z;
}

// Builds the 46-byte old layout: id at offset 0, name at offset 5, every other byte zero so
// shorter texts end in a terminator.
std::vector<std::uint8_t> Zone46(const std::string& id, const std::string& name) {
  std::vector<std::uint8_t> b(46, 0);
  fx::PutText(b, 0, id);
  fx::PutText(b, 5, name);
  return b;
}

TEST_F(ZoneTableTest, WrittenZonesReadBackByKeyAndInOrder) {
  CRecordStore create;
  create.Open(dir.path(), "zonedb", false, false);
  // The store must exist before CZoneTable opens it; without this, the table behaves as in the
  // MissingStore test.
  ASSERT_EQ(create.Create(4, 3), 0);
  CZoneTable table;
  table.Open(dir.path(), false);
  ASSERT_EQ(table.Write(Zone("0001", "North"), "0001", "North", 1), 0);
  ASSERT_EQ(table.Write(Zone("0002", "South"), "0002", "South", 1), 0);
  ZoneRecord z{};
  ASSERT_EQ(table.Read("0002", z), 0);
  EXPECT_EQ(text::FieldText(z.zoneName), "South");
  // A store created by this code reads as version 310.
  EXPECT_EQ(LastStoreVersion, 310);
  EXPECT_EQ(table.Read("0003", z), -1);
  std::vector<std::string> ids;
  // ReadFirst and ReadNext return 1 while they deliver a record; any other value ends the loop.
  for (auto r = table.ReadFirst(z); r == 1; r = table.ReadNext(z))
    ids.emplace_back(text::FieldText(z.zoneId));
  EXPECT_EQ(ids, (std::vector<std::string>{"0001", "0002"}));
}

TEST_F(ZoneTableTest, Version21Store_Reads46ByteZonesWithNameMovedTo8) {
  fx::Write(
      {dir.path(),
       "zonedb",
       2.1f,
       9,
       9,
       {{"0001", "North", Zone46("0001", "North side")}, {"0002", "South", Zone46("0002", "South side")}}});
  CZoneTable table;
  table.Open(dir.path(), false);
  ZoneRecord z{};
  // Fills every byte with 0x55 first, so the text checks below pass only if unpacking wrote the id
  // and name fields itself.
  std::memset(&z, 0x55, sizeof z);
  ASSERT_EQ(table.Read("0002", z), 0);
  // The file's own version (2.1 gives 210) goes to LastStoreVersion, while CurrentStoreVersion
  // names the layout the record was converted into.
  EXPECT_EQ(LastStoreVersion, 210);
  EXPECT_EQ(CurrentStoreVersion, 310);
  EXPECT_EQ(text::FieldText(z.zoneId), "0002");
  // The key's name is "South" but the record holds "South side", so the name comes from the
  // converted record bytes, not from the key.
  EXPECT_EQ(text::FieldText(z.zoneName), "South side");
  std::vector<std::string> names;
  for (auto r = table.ReadFirst(z); r == 1; r = table.ReadNext(z))
    names.emplace_back(text::FieldText(z.zoneName));
  EXPECT_EQ(names, (std::vector<std::string>{"North side", "South side"}));
}

TEST_F(ZoneTableTest, Version22Store_Reads49ByteZonesAsTheyAre) {
  const ZoneRecord zone = Zone("0001", "North");
  // The raw bytes of a current record, written into a 2.2 store; the memcmp below shows they come
  // back with no conversion.
  std::vector<std::uint8_t> bytes(sizeof zone);
  std::memcpy(bytes.data(), &zone, sizeof zone);
  fx::Write({dir.path(), "zonedb", 2.2f, 4, 3, {{"0001", "North", bytes}}});
  CZoneTable table;
  table.Open(dir.path(), false);
  ZoneRecord z{};
  ASSERT_EQ(table.Read("0001", z), 0);
  EXPECT_EQ(LastStoreVersion, 220);
  EXPECT_EQ(std::memcmp(&z, &zone, sizeof z), 0);
}

// Zone 0003 took the place of deleted zone 0001; the data file from before
// put back holds 0001's record there. Each zone record carries its own id:
// 0003 reads as missing, 0001 stays deleted, and the listing passes the
// record over as damage.
TEST_F(ZoneTableTest, OlderDataFilePutBack_ZoneUnderAnotherKeyReadsMissingAndIsReportedDamaged) {
  CRecordStore create;
  create.Open(dir.path(), "zonedb", false, false);
  ASSERT_EQ(create.Create(4, 3), 0);
  CZoneTable table;
  table.Open(dir.path(), false);
  ASSERT_EQ(table.Write(Zone("0001", "North"), "0001", "North", 1), 0);
  ASSERT_EQ(table.Write(Zone("0002", "South"), "0002", "South", 1), 0);
  // A snapshot of the data file holding 0001 and 0002, taken before the delete and the new write.
  const auto older = fx::ReadFile(dir / "zonedb.000");
  ASSERT_EQ(table.store().Delete("0001"), 0);
  ASSERT_EQ(table.Write(Zone("0003", "East"), "0003", "East", 1), 0);
  fx::WriteFile(dir / "zonedb.000", older);

  // Prefilled so the id check below shows that a failed Read leaves the caller's record unchanged.
  ZoneRecord z = Zone("9999", "Untouched");
  EXPECT_EQ(table.Read("0003", z), -1);
  EXPECT_EQ(table.Read("0001", z), -1);
  EXPECT_EQ(text::FieldText(z.zoneId), "9999");
  ASSERT_EQ(table.Read("0002", z), 0);
  EXPECT_EQ(text::FieldText(z.zoneName), "South");
  std::vector<std::string> ids;
  for (auto r = table.ReadFirst(z); r == 1; r = table.ReadNext(z))
    ids.emplace_back(text::FieldText(z.zoneId));
  EXPECT_EQ(ids, (std::vector<std::string>{"0002"}));
  EXPECT_TRUE(table.store().Damaged());
}

// Nothing is created in the folder, so the table opens onto no store at all.
TEST_F(ZoneTableTest, MissingStore_ReadFailsAndIterationGivesNothing) {
  CZoneTable table;
  table.Open(dir.path(), false);
  ZoneRecord z{};
  EXPECT_EQ(table.Read("0001", z), -1);
  // ReadFirst returns 0 rather than 1, so the usual listing loop runs no times.
  EXPECT_EQ(table.ReadFirst(z), 0);
}

// Old fields with no terminators are still bounded: the id stops at 5 characters and the name at
// 40, so neither runs into the bytes that follow.
TEST(ZoneRecordConvert, UnpackCopiesTextsUpToTheirEnd) {
  std::vector<std::uint8_t> old(46, 'x');  // no terminators at all
  ZoneRecord z{};
  UnpackZoneRecord46(old, z);
  EXPECT_EQ(text::FieldText(z.zoneId), "xxxxx");
  EXPECT_EQ(text::FieldText(z.zoneName), std::string(40, 'x'));
}

}  // namespace
