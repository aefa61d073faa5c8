/*
 * Tests CDataFolderTransfer, which copies one location of a data folder into a mirror folder: the
 * zone and location records go into the mirror's tables, and the files of the location folder go
 * into the mirror's matching R0001___/R0001002 folder. The MirrorTransfer fixture stores a zone, a
 * location and a set of files in the data folder, runs a transfer for key 0001002 and reads the
 * mirror back. files::testing hooks make renames fail so that the backup path is taken, and
 * TearDown resets them so that one test's failures do not carry into the next. Other cases put a
 * file or symbolic links at the names of the B and T folders beside the location folder.
 */
#include "store/data_folder_transfer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/record_store.h"
#include "store/store_test_support.h"
#include "store/zone_table.h"
#include "support/temp_folder.h"

namespace {

namespace files = platform::files;

class MirrorTransfer : public store_test::DataFolderTest {
 protected:
  // The source folder lies inside the base fixture's data folder; the mirror is a subfolder that
  // does not exist until a transfer makes it.
  MirrorTransfer() {
    mirror = mirrorDir.path() + "/mirror";
    source = dir.path() + "/R0001___/R0001002";
  }
  void TearDown() override {
    // Hooks are reset before the base TearDown removes the folders.
    files::testing::Reset();
    store_test::DataFolderTest::TearDown();
  }

  // Zone 0001 "North" and its location 0001002 "Pump" with files in its folder.
  void StoreSite(const char* zoneName = "North", const char* siteName = "Pump") {
    CZoneTable zones(env);
    zones.Open(dir.path(), false);
    ZoneRecord z{};
    text::CopyText(z.zoneId, "0001");
    text::CopyText(z.zoneName, zoneName);
    ASSERT_EQ(zones.Write(z, "0001", zoneName, 1), 0);
    CLocationTable locations(env);
    locations.Open(dir.path(), false);
    LocationRecord r;
    LocationView v(r);
    v.SetKey("0001002");
    v.SetName(siteName);
    ASSERT_EQ(locations.Write(r, "0001002", siteName, 1), 0);
    ASSERT_TRUE(files::CreateFolderPath(source));
    // Only the two files with an extension are expected in the mirror; README and sub.dir show
    // what is left out.
    Put(source + "/M0001001.01D", "data");
    Put(source + "/R0001002.mmo", "memo");
    Put(source + "/README", "no extension");
    ASSERT_TRUE(files::CreateFolderPath(source + "/sub.dir"));
    Put(source + "/sub.dir/inner.txt", "inner");
  }
  static void Put(const std::string& path, const std::string& s) { ASSERT_TRUE(files::WriteFileAtomic(path, s)); }
  static std::string Get(const std::string& path) {
    std::string s;
    files::ReadWholeFile(path, s);
    return s;
  }
  void Run() {
    // A null zone with key 0001002 makes the constructor split the key into zone 0001 and location
    // 002.
    CDataFolderTransfer transfer(mirror, nullptr, "0001002", env);
    transfer.Run();
  }
  std::string Target() const { return mirror + "/R0001___/R0001002"; }
  // What the mirror's tables hold for zone 0001 and location 0001002; "(none)" when missing.
  std::string MirrorZoneName() {
    CZoneTable zones(env);
    zones.Open(mirror, false);
    ZoneRecord z{};
    // Read returns 0 when the record is found.
    return zones.Read("0001", z) == 0 ? std::string(z.zoneName) : "(none)";
  }
  std::string MirrorLocationName() {
    CLocationTable locations(env);
    locations.Open(mirror, false);
    LocationRecord r;
    return locations.Read("0001002", r) == 0 ? std::string(LocationView(r).Name()) : "(none)";
  }

  TempFolder mirrorDir;
  std::string mirror;
  std::string source;
};

TEST_F(MirrorTransfer, EmptyMirror_GetsStoresZoneLocationAndTheFilesWithAnExtension) {
  StoreSite();
  Run();
  CRecordStore store;
  store.Open(mirror, "zonedb", false, false);
  std::int32_t version = 0, current = 0;
  int p1 = 0, p2 = 0;
  // The mirror store exists only because the first transfer created it.
  ASSERT_EQ(store.GetStoreVersion(version, current, p1, p2), 1);
  EXPECT_EQ(p1, 4);
  EXPECT_EQ(p2, 3);
  EXPECT_EQ(MirrorZoneName(), "North");
  EXPECT_EQ(MirrorLocationName(), "Pump");
  EXPECT_EQ(files::ListFolder(Target()), (std::vector<std::string>{"M0001001.01D", "R0001002.mmo"}));
  EXPECT_EQ(Get(Target() + "/M0001001.01D"), "data");
}

TEST_F(MirrorTransfer, ZoneAlreadyInTheMirror_IsKeptAndTheLocationReplaced) {
  StoreSite("North", "Old name");
  Run();
  // The second run has a renamed zone, but the mirror keeps its existing zone record and only the
  // location record is overwritten.
  StoreSite("Renamed zone", "New name");
  Run();
  EXPECT_EQ(MirrorZoneName(), "North");
  EXPECT_EQ(MirrorLocationName(), "New name");
}

TEST_F(MirrorTransfer, ExistingMirrorFolder_HoldsExactlyTheSourceFilesAfterwards) {
  StoreSite();
  ASSERT_TRUE(files::CreateFolderPath(Target()));
  Put(Target() + "/M0000999.01D", "stale");
  Put(Target() + "/R0001002.mmo", "old memo");
  Run();
  // The stale file is gone and the memo is replaced, and neither a backup nor a temporary folder
  // is left beside the location folder.
  EXPECT_EQ(files::ListFolder(Target()), (std::vector<std::string>{"M0001001.01D", "R0001002.mmo"}));
  EXPECT_EQ(Get(Target() + "/R0001002.mmo"), "memo");
  EXPECT_FALSE(files::Exists(mirror + "/R0001___/B0001002"));
  EXPECT_FALSE(files::Exists(mirror + "/R0001___/T0001002"));
}

TEST_F(MirrorTransfer, MirrorFolderInUse_FilesGoThroughItsBackupSubfolder) {
  StoreSite();
  ASSERT_TRUE(files::CreateFolderPath(Target()));
  Put(Target() + "/R0001002.mmo", "old memo");
  Put(Target() + "/M0000999.01D", "stale");
  // With renames out of the target failing, files are copied through its backup subfolder: the
  // target, backup and the T folder all end up holding the new files.
  files::testing::FailRenamesFrom(Target());
  Run();
  EXPECT_EQ(Get(Target() + "/R0001002.mmo"), "memo");
  EXPECT_EQ(Get(Target() + "/M0001001.01D"), "data");
  EXPECT_EQ(Get(Target() + "/backup/M0001001.01D"), "data");
  EXPECT_EQ(Get(mirror + "/R0001___/T0001002/M0001001.01D"), "data");
  EXPECT_EQ(files::ListFolder(Target() + "/backup"), (std::vector<std::string>{"M0001001.01D", "R0001002.mmo"}));
}

TEST_F(MirrorTransfer, FailedCopyIntoTheTemporaryFolder_LeavesTheMirrorFolderAsItWas) {
  StoreSite();
  ASSERT_TRUE(files::CreateFolderPath(Target()));
  Put(Target() + "/M0001001.01D", "complete");
  // The temporary folder cannot be made: a file stands where it would go.
  Put(mirror + "/R0001___/T0001002", "in the way");
  Run();
  // The copy failed before the mirror folder was touched, so its one file keeps its content.
  EXPECT_EQ(Get(Target() + "/M0001001.01D"), "complete");
  EXPECT_EQ(files::ListFolder(Target()), (std::vector<std::string>{"M0001001.01D"}));
}

// Links planted at the names of the backup and temporary folders, each to
// a folder of someone else's: nothing there is deleted or written, and the
// mirror location folder ends as a folder of its own with the source files.
TEST_F(MirrorTransfer, LinksPlantedAtTheBackupAndTemporaryNames_AreNeitherFollowedNorLeft) {
  StoreSite();
  ASSERT_TRUE(files::CreateFolderPath(Target()));
  TempFolder other;
  for (const char* name : {"B", "T"}) {
    ASSERT_TRUE(files::CreateFolder(other / name));
    Put(other / name + "/kept.dat", "someone else's");
    // Links named B0001002 and T0001002 point at folders outside the mirror.
    ASSERT_EQ(::symlink((other / name).c_str(), (mirror + "/R0001___/" + name + "0001002").c_str()), 0);
  }
  Run();
  for (const char* name : {"B", "T"}) {
    EXPECT_EQ(files::ListFolder(other / name), std::vector<std::string>{"kept.dat"}) << name;
    EXPECT_EQ(Get(other / name + "/kept.dat"), "someone else's") << name;
  }
  EXPECT_FALSE(files::IsLink(Target()));
  EXPECT_EQ(files::ListFolder(Target()), (std::vector<std::string>{"M0001001.01D", "R0001002.mmo"}));
  // Both links are gone, and only the location folder is left under the zone folder.
  EXPECT_EQ(files::ListFolder(mirror + "/R0001___"), std::vector<std::string>{"R0001002"});
}

TEST_F(MirrorTransfer, LocationNotStored_CopiesNothing) {
  // Without a stored location, nothing is created in the mirror.
  Run();
  EXPECT_FALSE(files::Exists(Target()));
}

TEST_F(MirrorTransfer, ZoneMissingInTheDataFolder_GoesOverWithItsIdAndNoName) {
  StoreSite();
  CRecordStore zones;
  zones.Open(dir.path(), "zonedb", false, false);
  // Delete returns 0 once zone 0001 is removed from the data folder's zonedb store.
  ASSERT_EQ(zones.Delete("0001"), 0);
  Run();
  CZoneTable mirrorZones(env);
  mirrorZones.Open(mirror, false);
  ZoneRecord z{};
  ASSERT_EQ(mirrorZones.Read("0001", z), 0);
  EXPECT_STREQ(z.zoneId, "0001");
  EXPECT_STREQ(z.zoneName, "");
  EXPECT_TRUE(files::Exists(Target() + "/M0001001.01D"));
}

// With a null zone, the key's first four characters are the zone and the rest the location; with
// both given, the zone is cut to four characters and the location is kept as given.
TEST_F(MirrorTransfer, Constructor_SplitsKeyOrTakesZoneAndLocation) {
  CDataFolderTransfer byKey(mirror, nullptr, "0001002", env);
  EXPECT_EQ(byKey.zoneId(), "0001");
  EXPECT_EQ(byKey.locationId(), "002");
  CDataFolderTransfer byParts(mirror, "000123", "2", env);
  EXPECT_EQ(byParts.zoneId(), "0001");
  EXPECT_EQ(byParts.locationId(), "2");
}

TEST_F(MirrorTransfer, FolderOperations_KeepFilesWithoutExtensionAndSubfolders) {
  const std::string a = dir.path() + "/a";
  ASSERT_TRUE(files::CreateFolderPath(a + "/sub"));
  Put(a + "/x.dat", "1");
  Put(a + "/.hidden.dat", "2");
  Put(a + "/plain", "3");
  Put(a + "/trailing.", "4");
  Put(a + "/sub/y.dat", "5");
  ::chmod((a + "/x.dat").c_str(), 0600);
  // Only x.dat is copied: a leading-dot name, a trailing dot, a name with no dot and subfolders
  // are left out, and the file's mode is kept.
  EXPECT_EQ(CDataFolderTransfer::CopyFolderFiles(a, dir.path() + "/b"), 1);
  EXPECT_EQ(files::ListFolder(dir.path() + "/b"), (std::vector<std::string>{"x.dat"}));
  struct stat st {};
  ASSERT_EQ(::stat((dir.path() + "/b/x.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // DeleteFolderFiles removes the same set that CopyFolderFiles copies and leaves the rest.
  EXPECT_EQ(CDataFolderTransfer::DeleteFolderFiles(a), 1);
  EXPECT_EQ(files::ListFolder(a), (std::vector<std::string>{".hidden.dat", "plain", "sub", "trailing."}));
  EXPECT_EQ(CDataFolderTransfer::DeleteFolderTree(dir.path() + "/b"), 1);
  EXPECT_FALSE(files::Exists(dir.path() + "/b"));
  // A missing folder counts as deleted.
  EXPECT_EQ(CDataFolderTransfer::DeleteFolderTree(dir.path() + "/none"), 1);
  EXPECT_EQ(CDataFolderTransfer::DeleteFolderTree(a), 0);  // "plain" stays, so does the folder
}

}  // namespace
