/*
 * Checks the location table on top of the record store files loggerdb.idx, loggerdb.nmx and
 * loggerdb.000. Records are written, replaced, deleted and read back. The tests then damage the
 * files by cutting the data file, putting back older files, copying in another store's data file
 * or making the medium read-only, and check what reads and lists still give. Reading completes
 * each record. Iteration gathers keys too short to be complete, and closing or listing deletes
 * those records together with their empty folders.
 */
#include "store/location_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/text.h"
#include "store/location_list.h"
#include "store/store_fixture.h"
#include "store/store_test_support.h"
#include "store/store_version.h"
#include "store/zone_table.h"
#include "support/test_names.h"
#include "support/unwritable_folder.h"

namespace fx = store_fixture;
namespace fs = std::filesystem;

namespace {

class LocationTableTest : public store_test::DataFolderTest {
 protected:
  // Builds an initialised record holding the key and name without storing it.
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
  // Listing purges incomplete keys and their folders, so this call also changes the store.
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (const auto& e : ListLocations(dir.path(), env)) keys.push_back(e.key);
    return keys;
  }

  // Listing works on a local copy when the data folder is on another device.
  TempFolder work;
  ScopedCurrentFolder cwd{work.path()};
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
  // The index is its 132-byte header plus one 24-byte entry, so replacing the record under the
  // same key reused the entry.
  EXPECT_EQ(fs::file_size(dir / "loggerdb.idx"), 132u + 24);
  ASSERT_EQ(t.store().Delete("0001002"), 0);
  // Delete goes straight to the store, and the table's Read then reports the key as -1.
  EXPECT_EQ(t.Read("0001002", out), -1);
}

// The sequence a user met: a location saved again after the table's data
// file lost its last bytes, then a new location saved. Both read back and
// both are listed.
TEST_F(LocationTableTest, LocationSavedAgainAfterTheDataFileWasCut_SurvivesTheNextNewLocation) {
  for (const char* key : {"0001002", "0002002", "0003002"}) Put(key, std::string("Site ") + key);
  // Cutting 100 bytes leaves the last record written shorter than a full record before it is saved
  // again.
  fs::resize_file(dir / "loggerdb.000", fs::file_size(dir / "loggerdb.000") - 100);
  Put("0003002", "Third again");
  CLocationTable t(env);
  t.Open(dir.path(), false);
  LocationRecord out;
  ASSERT_EQ(t.Read("0003002", out), 0);
  EXPECT_EQ(LocationView(out).Name(), "Third again");
  // The table is closed before Put, which opens the files itself, and reopened to read what Put
  // wrote.
  t.Close();
  Put("0004002", "Fourth");
  t.Open(dir.path(), false);
  ASSERT_EQ(t.Read("0003002", out), 0);
  EXPECT_EQ(LocationView(out).Name(), "Third again");
  ASSERT_EQ(t.Read("0004002", out), 0);
  EXPECT_EQ(LocationView(out).Name(), "Fourth");
  t.Close();
  bool damaged = true;
  std::vector<std::string> listed;
  for (const auto& e : ListLocations(dir.path(), env, &damaged)) listed.push_back(e.key + " " + e.name);
  EXPECT_EQ(listed, (std::vector<std::string>{"0001002 Site 0001002", "0002002 Site 0002002",
                                              "0003002 Third again", "0004002 Fourth"}));
  EXPECT_FALSE(damaged);
}

// A new location takes the place of a deleted one of its length, so after
// an older index or data file is put back, or a data file of another store
// is copied in, an entry can name the record of another location. Each
// location record carries its own key: a record under another key reads as
// missing, and the list leaves it out and says the table is damaged.
struct CrossedCase {
  const char* what;
  // Files of the table after 0001002 and 0002002 were saved, and after
  // 0001002 was deleted and 0003002 saved in its place.
  void (*damage)(const std::string& folder, const std::string& before, const std::string& after);
  std::vector<std::string> readable;  // keys that still read their own record
};

void PutBack(const std::string& from, const std::string& to, const char* ext) {
  fs::copy_file(from + "/loggerdb" + ext, to + "/loggerdb" + ext, fs::copy_options::overwrite_existing);
}

// With the older index back, 0001002's entry points at the place 0003002 now fills, and 0003002
// has no entry, so only 0002002 reads. With the older data file back, 0003002's entry finds
// 0001002's old record and 0001002 is deleted, again leaving only 0002002. The other store holds
// the two keys in swapped places, so no entry finds its own record.
const CrossedCase kCrossedCases[] = {
    {"older index put back",
     [](const std::string& folder, const std::string& before, const std::string&) {
       PutBack(before, folder, ".idx");
       PutBack(before, folder, ".nmx");
     },
     {"0002002"}},
    {"older data file put back",
     [](const std::string& folder, const std::string& before, const std::string&) {
       PutBack(before, folder, ".000");
     },
     {"0002002"}},
    // The other store saved the same locations in the other order.
    {"data file of another store copied in",
     [](const std::string& folder, const std::string&, const std::string& other) {
       PutBack(other, folder, ".000");
     },
     {}},
};

class CrossedRecords : public LocationTableTest, public ::testing::WithParamInterface<CrossedCase> {};

TEST_P(CrossedRecords, RecordUnderAnotherKeyReadsMissingAndIsReportedDamaged) {
  TempFolder before, other;
  Put("0001002", "First");
  Put("0002002", "Second");
  // Snapshot of all three files after the first two saves, used by the put-back cases.
  for (const char* ext : {".idx", ".nmx", ".000"}) PutBack(dir.path(), before.path(), ext);
  {
    // A second store saves the same locations in reverse order, so its data file holds them in
    // swapped places.
    CRecordStore s;
    s.Open(other.path(), "loggerdb", false, false);
    ASSERT_EQ(s.Create(4, 3), 0);
    CLocationTable t(env);
    t.Open(other.path(), false);
    ASSERT_EQ(t.Write(Location("0002002", "Second"), "0002002", "Second", 1), 0);
    ASSERT_EQ(t.Write(Location("0001002", "First"), "0001002", "First", 1), 0);
  }
  {
    CLocationTable t(env);
    t.Open(dir.path(), false);
    ASSERT_EQ(t.store().Delete("0001002"), 0);
    ASSERT_EQ(t.Write(Location("0003002", "Third"), "0003002", "Third", 1), 0);
  }
  ASSERT_EQ(fs::file_size(dir / "loggerdb.idx"), 132u + 2 * 24) << "the third took the first's place";
  GetParam().damage(dir.path(), before.path(), other.path());

  CLocationTable t(env);
  t.Open(dir.path(), false);
  const std::vector<std::string>& readable = GetParam().readable;
  for (const std::string key : {"0001002", "0002002", "0003002"}) {
    // Each read starts from a record keyed 9999999, so a failed read is also seen to leave the
    // output untouched.
    LocationRecord out = Location("9999999", "Untouched");
    const bool own = std::find(readable.begin(), readable.end(), key) != readable.end();
    EXPECT_EQ(t.Read(key, out), own ? 0 : -1) << key;
    EXPECT_EQ(LocationView(out).Key(), own ? key : "9999999") << key;
  }
  t.Close();
  bool damaged = false;
  std::vector<std::string> listed;
  for (const auto& e : ListLocations(dir.path(), env, &damaged)) listed.push_back(e.key);
  EXPECT_EQ(listed, readable);
  EXPECT_TRUE(damaged);
}

INSTANTIATE_TEST_SUITE_P(Damage, CrossedRecords, ::testing::ValuesIn(kCrossedCases),
                         [](const auto& i) { return test_names::Join(i.param.what); });

// A data folder on a read-only medium: saving a location fails within
// moments instead of waiting out every open, and the table still reads.
TEST_F(LocationTableTest, SaveOnAReadOnlyMedium_FailsAtOnceAndTheTableStillReads) {
  Put("0001002", "First");
  platform::clock::ScopedClock clock{std::make_unique<platform::clock::ManualClock>(1700000000)};
  const std::int64_t start = platform::clock::Manual()->TickMs();
  // Write returns 255 here, and the manual clock's tick count must not move across it. Reading the
  // earlier record must still work.
  UnwritableFolder medium(dir.path(), UnwritableFolder::Kind::ReadOnlyMedium);
  SCOPED_TRACE("made by " + medium.how());
  CLocationTable t(env);
  t.Open(dir.path(), false);
  EXPECT_EQ(t.Write(Location("0002002", "Second"), "0002002", "Second", 1), 255);
  EXPECT_EQ(platform::clock::Manual()->TickMs() - start, 0) << "no open was waited for";
  LocationRecord out;
  ASSERT_EQ(t.Read("0001002", out), 0);
  EXPECT_EQ(LocationView(out).Name(), "First");
  EXPECT_EQ(t.Read("0002002", out), -1);
}

TEST_F(LocationTableTest, ReadCompletesTheRecord) {
  LocationRecord a = Location("0001002", "Site");
  LocationView(a).SetScale(0.0f);
  CRecordStore s;
  s.Open(dir.path(), "loggerdb", false, false);
  // The record goes through the store directly at its full 12476 bytes, so the zero scale reaches
  // the disk uncompleted.
  ASSERT_EQ(s.Write(a.bytes.data(), 12476, "0001002", "Site", 1, true), 0);
  env.unitsScale = 4.0f;
  CLocationTable t(env);
  t.Open(dir.path(), false);
  LocationRecord out;
  ASSERT_EQ(t.Read("0001002", out), 0);
  EXPECT_EQ(LocationView(out).Scale(), 4.0f);
  // ReadFirst returns 1 when it gives a record, and it completes the record just as Read does.
  ASSERT_EQ(t.ReadFirst(out), 1);
  EXPECT_EQ(LocationView(out).Scale(), 4.0f);
}

TEST_F(LocationTableTest, IncompleteKeys_AreListedNeitherKeptNorLeftAsFolders) {
  Put("0001002", "Two");
  Put("0001", "Incomplete");
  Put("0001003", "Three");
  // A folder for the incomplete key is made beforehand so that its removal by the listing can be
  // checked.
  fs::create_directories(dir / "R0001___/R0001");
  EXPECT_EQ(Keys(), (std::vector<std::string>{"0001002", "0001003"}));
  CRecordStore s;
  s.Open(dir.path(), "loggerdb", false, false);
  std::vector<std::uint8_t> buf(12476);
  // The store's own Read reports a missing key as 255, unlike the table's -1.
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
  text::CopyText(z.zoneId, "0001");
  ASSERT_EQ(zones.Write(z, "0001", "North", 1), 0);
  zones.Close();
  // The incomplete location's folder holds a file, so the folder stays even though its record is
  // purged.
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
  // ReadFirst skips 0001, returns 0001002 and records 0001 as incomplete. Close then deletes only
  // 0001, and 0002, which iteration never reached, stays in the store.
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
  // A folder with dots in its name is made beside the data. Purging the unsafe key must leave it
  // in place.
  fs::create_directories(dir / "R.._____");
  EXPECT_TRUE(Keys().empty());
  CRecordStore s;
  s.Open(dir.path(), "loggerdb", false, false);
  std::vector<std::uint8_t> buf(12476);
  EXPECT_EQ(s.Read("../..", buf.data(), 12476), 255);
  EXPECT_TRUE(fs::is_directory(dir / "R.._____"));
}

TEST_F(LocationTableTest, MissingStore_ReadFailsAndIterationGivesNothing) {
  TempFolder empty;
  CLocationTable t(env);
  t.Open(empty.path(), false);
  LocationRecord r;
  // With no store files, Read fails with -1 and ReadFirst returns 0 for no record.
  EXPECT_EQ(t.Read("0001002", r), -1);
  EXPECT_EQ(t.ReadFirst(r), 0);
}

TEST_F(LocationTableTest, PurgeOnALocalCopy_AlsoDeletesFromTheDataFolder) {
  Put("0001", "Incomplete");
  Put("0001002", "Two");
  CLocationTable t(env);
  // Opened so the store works on a copy in another folder, as the next assertion requires.
  // ReadFirst returns 1 and ReadNext returns 255 at the end. Close must delete the incomplete key
  // from the original data folder as well.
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
