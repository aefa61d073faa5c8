/*
 * Checks how zone and location folder paths are built under a data folder and when they are made
 * on disk. Ids are padded on the left with underscores to the environment's part lengths and come
 * out upper case. Each folder is named R, then the padded zone, then the padded location or
 * underscores in its place. Unsafe ids are refused before any output is written, and the Ensure
 * functions make folders only for ids found in the zone or location table.
 */
#include "store/location_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/text.h"
#include "store/location_table.h"
#include "store/store_fixture.h"
#include "store/store_test_support.h"
#include "store/store_version.h"
#include "store/zone_table.h"
#include "support/test_names.h"

namespace fx = store_fixture;
namespace fs = std::filesystem;

namespace {

struct FolderCase {
  const char* zone;  // null: built from the key
  // A null location builds only the zone folder, and a null key is passed on as an empty key.
  const char* location;
  const char* key;
  int part1, part2;
  const char* expect;  // relative to the data folder
};

class FolderNames : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderNames, FollowThePaddingRules) {
  const auto& c = GetParam();
  StoreEnvironment env;
  env.idPart1Length = c.part1;
  env.idPart2Length = c.part2;
  std::string path;
  if (!c.location) {
    ASSERT_TRUE(BuildZoneFolder(env, "/data", c.zone, path));
  } else {
    std::optional<std::string_view> zone;
    if (c.zone) zone = c.zone;
    ASSERT_TRUE(BuildLocationFolder(env, "/data", zone, c.location, c.key ? c.key : "", path));
  }
  EXPECT_EQ(path, std::string("/data/") + c.expect);
}

std::string FolderCaseName(const FolderCase& c) {
  if (c.key) return test_names::Join("key", c.key);
  if (c.location) return test_names::Join("zone", c.zone, "location", c.location);
  return test_names::Join("zone", c.zone);
}

// Traces with lengths 4 and 3: zone "1" becomes "___1" and location "2" becomes "__2". Zone
// "000123" is cut to "0001". A null zone takes its first four characters from the key, and the
// short key "0001" is used exactly as written.
INSTANTIATE_TEST_SUITE_P(Examples, FolderNames,
                         ::testing::Values(FolderCase{"0001", nullptr, nullptr, 4, 3, "R0001___"},
                                           FolderCase{"0001", "2", nullptr, 4, 3, "R0001___/R0001__2"},
                                           FolderCase{nullptr, "", "0001002", 4, 3, "R0001___/R0001002"},
                                           FolderCase{"1", "2", nullptr, 4, 3, "R___1___/R___1__2"},
                                           FolderCase{"000123", "4", nullptr, 4, 3, "R0001___/R0001__4"},
                                           FolderCase{"ab", "c", nullptr, 4, 3, "R__AB___/R__AB__C"},
                                           FolderCase{"12345", "67", nullptr, 5, 2, "R12345__/R1234567"},
                                           FolderCase{nullptr, "", "0001", 4, 3, "R0001___/R0001"}),
                         [](const auto& i) { return FolderCaseName(i.param); });

// Returns how many input characters were kept. Short input is right aligned after underscores, and
// long input keeps its leading characters.
TEST(FolderNames, PadLeftWithUnderscores_RightAlignsOrCuts) {
  std::string out;
  EXPECT_EQ(PadLeftWithUnderscores("2", out, 3), 1);
  EXPECT_EQ(out, "__2");
  EXPECT_EQ(PadLeftWithUnderscores("12345", out, 3), 3);
  EXPECT_EQ(out, "123");
  EXPECT_EQ(PadLeftWithUnderscores("", out, 2), 0);
  EXPECT_EQ(out, "__");
}

// The out-parameters receive the padded ids, which shows the default environment pads zones to
// four characters and locations to three.
TEST(FolderNames, ShortIdsComeBackPaddedWithoutChangingTheCallersText) {
  StoreEnvironment env;
  const std::string zone = "1", location = "2";
  std::string path, paddedZone, paddedLocation;
  ASSERT_TRUE(BuildLocationFolder(env, "/d", std::string_view(zone), location, "", path, &paddedZone,
                                  &paddedLocation));
  EXPECT_EQ(paddedZone, "___1");
  EXPECT_EQ(paddedLocation, "__2");
  EXPECT_EQ(zone, "1");
}

class UnsafeIds : public ::testing::TestWithParam<const char*> {};

// Each value is tried as a zone, a location, the zone of a location and a key. A refusal must
// leave the path unchanged.
TEST_P(UnsafeIds, AreRefusedBeforeAnyPathIsBuilt) {
  StoreEnvironment env;
  std::string path = "untouched";
  EXPECT_FALSE(BuildZoneFolder(env, "/d", GetParam(), path));
  EXPECT_FALSE(BuildLocationFolder(env, "/d", std::string_view("0001"), GetParam(), "", path));
  EXPECT_FALSE(BuildLocationFolder(env, "/d", std::string_view(GetParam()), "2", "", path));
  EXPECT_FALSE(BuildLocationFolder(env, "/d", std::nullopt, "", GetParam(), path));
  EXPECT_EQ(path, "untouched");
}

INSTANTIATE_TEST_SUITE_P(Ids, UnsafeIds,
                         ::testing::Values("", "..", "a/b", "a\\b", "x..y", ".", "ab\ncd", "\x01", "a\x7f"),
                         [](const auto& i) { return test_names::Join(test_names::Spelled{i.param}); });

class EnsureTest : public store_test::DataFolderTest {
 protected:
  void PutZone(const std::string& id, const std::string& name) {
    ZoneRecord z{};
    text::CopyText(z.zoneId, id);
    text::CopyText(z.zoneName, name);
    CZoneTable t(env);
    t.Open(dir.path(), false);
    ASSERT_EQ(t.Write(z, id, name, 1), 0);
  }
  void PutLocation(const std::string& key) {
    LocationRecord r;
    InitLocationRecord(r, env);
    LocationView(r).SetKey(key);
    CLocationTable t(env);
    t.Open(dir.path(), false);
    ASSERT_EQ(t.Write(r, key, "x", 1), 0);
  }
};

TEST_F(EnsureTest, EnsureZone_MakesTheFolderOfAStoredZoneOnly) {
  PutZone("0001", "North");
  ZoneRecord z{};
  // A stored zone is copied out and its folder made. Repeating the call on the existing folder
  // still succeeds, while unknown or empty ids return -1.
  EXPECT_EQ(EnsureZone("0001", &z, nullptr, env), 0);
  EXPECT_EQ(text::FieldText(z.zoneName), "North");
  EXPECT_TRUE(fs::is_directory(dir / "R0001___"));
  EXPECT_EQ(EnsureZone("0001", nullptr, nullptr, env), 0);  // already there
  EXPECT_EQ(EnsureZone("0009", nullptr, nullptr, env), -1);
  EXPECT_FALSE(fs::exists(dir / "R0009___"));
  EXPECT_EQ(EnsureZone("", nullptr, nullptr, env), -1);
}

TEST_F(EnsureTest, EnsureLocation_LooksUpThePaddedKeyAndMakesBothFolders) {
  PutLocation("___1__2");
  LocationRecord r;
  // The ids are padded and joined into the key "___1__2" for the lookup, and both folders appear
  // only when that record exists.
  EXPECT_EQ(EnsureLocation("1", "2", &r, nullptr, env), 0);
  EXPECT_EQ(LocationView(r).Key(), "___1__2");
  EXPECT_TRUE(fs::is_directory(dir / "R___1___/R___1__2"));
  EXPECT_EQ(EnsureLocation("1", "3", nullptr, nullptr, env), -1);
  EXPECT_FALSE(fs::exists(dir / "R___1___/R___1__3"));
}

TEST_F(EnsureTest, UnsafeIdsNeverReachTheDisk) {
  // Records with unsafe keys are stored on purpose, so the refusal must come from the id check and
  // not from a failed lookup. Afterwards no folder of any name may exist in the data folder.
  PutZone("..", "Bad");
  PutLocation("../..");
  EXPECT_EQ(EnsureZone("..", nullptr, nullptr, env), -1);
  EXPECT_EQ(EnsureLocation("..", "/..", nullptr, nullptr, env), -1);
  for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_FALSE(e.is_directory()) << e.path();
}

TEST_F(EnsureTest, GetFoldersUseTheEnvironmentsDataFolder) {
  std::string path;
  ASSERT_TRUE(GetZoneFolder("0001", path, env));
  EXPECT_EQ(path, dir / "R0001___");
  ASSERT_TRUE(GetLocationFolder(std::nullopt, {}, "0001002", path, env));
  EXPECT_EQ(path, dir / "R0001___/R0001002");
}

}  // namespace
