#include "store/location_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/location_list.h"
#include "store/store_fixture.h"
#include "store/store_version.h"
#include "store/zone_table.h"

namespace fx = store_fixture;
namespace fs = std::filesystem;

namespace {

class LocationTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LastStoreVersion = CurrentStoreVersion = 0;
    env.dataFolder = dir.path();
    for (const char* name : {"zonedb", "loggerdb"}) {
      CRecordStore s;
      s.Open(dir.path(), name, false, false);
      ASSERT_EQ(s.Create(4, 3), 0);
    }
  }
  void TearDown() override { LastStoreVersion = CurrentStoreVersion = 0; }

  LocationRecord Location(const std::string& key, const std::string& name) {
    LocationRecord r;
    InitLocationRecord(r, env);
    LocationView(r).SetKey(key);
    LocationView(r).SetName(name);
    return r;
  }
  void Put(const std::string& key, const std::string& name) {
    CLocationTable t(env);
    t.Open(dir.path(), false);
    ASSERT_EQ(t.Write(Location(key, name), key, name, 1), 0);
    t.Close();
  }
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (const auto& e : ListLocations(dir.path(), env)) keys.push_back(e.key);
    return keys;
  }

  fx::TempFolder dir;
  // Listing works on a local copy when the data folder is on another device.
  fx::TempFolder work;
  fx::ScopedCurrentFolder cwd{work.path()};
  StoreEnvironment env;
};

TEST_F(LocationTableTest, WriteReplaceDelete_ReadBackExactly) {
  CLocationTable t(env);
  t.Open(dir.path(), false);
  LocationRecord a = Location("0001002", "Reservoir");
  ASSERT_EQ(t.Write(a, "0001002", "Reservoir", 1), 0);
  LocationRecord out;
  ASSERT_EQ(t.Read("0001002", out), 0);
  EXPECT_EQ(out.bytes, a.bytes);
  LocationView(a).SetName("Reservoir east");
  ASSERT_EQ(t.Write(a, "0001002", "Reservoir east", 1), 0);
  ASSERT_EQ(t.Read("0001002", out), 0);
  EXPECT_EQ(LocationView(out).Name(), "Reservoir east");
  EXPECT_EQ(fs::file_size(dir / "loggerdb.idx"), 132u + 24);
  ASSERT_EQ(t.store().Delete("0001002"), 0);
  EXPECT_EQ(t.Read("0001002", out), -1);
}

TEST_F(LocationTableTest, ReadCompletesTheRecord) {
  LocationRecord a = Location("0001002", "Site");
  LocationView(a).SetScale(0.0f);
  CRecordStore s;
  s.Open(dir.path(), "loggerdb", false, false);
  ASSERT_EQ(s.Write(a.bytes.data(), 12476, "0001002", "Site", 1, true), 0);
  env.unitsScale = 4.0f;
  CLocationTable t(env);
  t.Open(dir.path(), false);
  LocationRecord out;
  ASSERT_EQ(t.Read("0001002", out), 0);
  EXPECT_EQ(LocationView(out).Scale(), 4.0f);
  ASSERT_EQ(t.ReadFirst(out), 1);
  EXPECT_EQ(LocationView(out).Scale(), 4.0f);
}

TEST_F(LocationTableTest, IncompleteKeys_AreListedNeitherKeptNorLeftAsFolders) {
  Put("0001002", "Two");
  Put("0001", "Incomplete");
  Put("0001003", "Three");
  fs::create_directories(dir / "R0001___/R0001");
  EXPECT_EQ(Keys(), (std::vector<std::string>{"0001002", "0001003"}));
  CRecordStore s;
  s.Open(dir.path(), "loggerdb", false, false);
  std::vector<std::uint8_t> buf(12476);
  EXPECT_EQ(s.Read("0001", buf.data(), 12476), 255);
  EXPECT_EQ(s.Read("0001002", buf.data(), 12476), 0);
  EXPECT_FALSE(fs::exists(dir / "R0001___/R0001"));
  EXPECT_FALSE(fs::exists(dir / "R0001___"));  // zone 0001 is not in the zone table
}

TEST_F(LocationTableTest, Purge_KeepsZoneFolderOfAStoredZoneAndFoldersWithFiles) {
  Put("0001", "Incomplete");
  Put("0002", "Incomplete");
  CZoneTable zones(env);
  zones.Open(dir.path(), false);
  ZoneRecord z{};
  ASSERT_EQ(zones.Write(z, "0001", "North", 1), 0);
  zones.Close();
  fs::create_directories(dir / "R0002___/R0002");
  fx::WriteFile(dir / "R0002___/R0002/R0002.mmo", {1});
  EXPECT_TRUE(Keys().empty());
  EXPECT_TRUE(fs::is_directory(dir / "R0001___"));  // EnsureZone made it
  EXPECT_TRUE(fs::exists(dir / "R0002___/R0002/R0002.mmo"));
}

TEST_F(LocationTableTest, StoppingEarlyAndClosing_PurgesOnlyKeysSeen) {
  Put("0001", "Incomplete");
  Put("0001002", "Two");
  Put("0002", "Incomplete later");
  CLocationTable t(env);
  t.Open(dir.path(), false);
  LocationRecord r;
  ASSERT_EQ(t.ReadFirst(r), 1);
  EXPECT_EQ(LocationView(r).Key(), "0001002");
  EXPECT_EQ(t.incompleteKeys(), (std::vector<std::string>{"0001"}));
  t.Close();
  CRecordStore s;
  s.Open(dir.path(), "loggerdb", false, false);
  std::vector<std::uint8_t> buf(12476);
  EXPECT_EQ(s.Read("0001", buf.data(), 12476), 255);
  EXPECT_EQ(s.Read("0002", buf.data(), 12476), 0);
}

TEST_F(LocationTableTest, UnsafeIncompleteKey_IsDeletedWithoutTouchingFolders) {
  Put("../..", "Bad");
  fs::create_directories(dir / "R.._____");
  EXPECT_TRUE(Keys().empty());
  CRecordStore s;
  s.Open(dir.path(), "loggerdb", false, false);
  std::vector<std::uint8_t> buf(12476);
  EXPECT_EQ(s.Read("../..", buf.data(), 12476), 255);
  EXPECT_TRUE(fs::is_directory(dir / "R.._____"));
}

TEST_F(LocationTableTest, MissingStore_ReadFailsAndIterationGivesNothing) {
  fx::TempFolder empty;
  CLocationTable t(env);
  t.Open(empty.path(), false);
  LocationRecord r;
  EXPECT_EQ(t.Read("0001002", r), -1);
  EXPECT_EQ(t.ReadFirst(r), 0);
}

TEST_F(LocationTableTest, PurgeOnALocalCopy_AlsoDeletesFromTheDataFolder) {
  Put("0001", "Incomplete");
  Put("0001002", "Two");
  CLocationTable t(env);
  t.Open(dir.path(), true, {}, true);
  ASSERT_NE(t.store().folder(), t.store().givenFolder());
  LocationRecord r;
  ASSERT_EQ(t.ReadFirst(r), 1);
  EXPECT_EQ(t.ReadNext(r), 255);
  t.Close();
  CRecordStore original;
  original.Open(dir.path(), "loggerdb", false, false);
  std::vector<std::uint8_t> buf(12476);
  EXPECT_EQ(original.Read("0001", buf.data(), 12476), 255);
  EXPECT_EQ(original.Read("0001002", buf.data(), 12476), 0);
}

}  // namespace
