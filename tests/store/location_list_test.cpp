/*
 * Checks the location list and the number helpers around it. MatchNumberTails compares two pairs
 * of phone numbers by their trailing digits. NormaliseRadioId rewrites a record's mobile number
 * according to its logger type. The connection-kind helpers read and write single port bytes in a
 * settings block. ListLocations reads a freshly created store, leaving out incomplete keys and
 * reporting a damaged data file, and FindLocationWithSameNumbers finds another stored location
 * whose numbers share a six-digit tail.
 */
#include "store/location_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "store/location_table.h"
#include "store/store_fixture.h"
#include "store/store_version.h"
#include "support/temp_folder.h"
#include "support/test_names.h"

namespace fx = store_fixture;

namespace {

struct TailCase {
  int digits;
  const char* a1;
  const char* a2;
  const char* b1;
  const char* b2;
  bool f1, f2, f3, f4;
};

class NumberTails : public ::testing::TestWithParam<TailCase> {};

// Flags start true, so each expected false proves the function writes every flag. Their order is
// first against first, first against second, second against first, then second against second, and
// the result is true when any flag is.
TEST_P(NumberTails, SetTheFlagsOfMatchingPairs) {
  const auto& c = GetParam();
  bool flags[4] = {true, true, true, true};
  const bool any = MatchNumberTails(c.digits, c.a1, c.a2, c.b1, c.b2, flags);
  EXPECT_EQ(flags[0], c.f1);
  EXPECT_EQ(flags[1], c.f2);
  EXPECT_EQ(flags[2], c.f3);
  EXPECT_EQ(flags[3], c.f4);
  EXPECT_EQ(any, c.f1 || c.f2 || c.f3 || c.f4);
}

// "+44 1234567890" and "01234567890" share their last six digits. An empty number never matches,
// and zero or negative digit counts match any two non-empty numbers. "555" matches "555" though it
// is shorter than six digits, while texts differing only in letter case do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTails,
    ::testing::Values(TailCase{6, "+44 1234567890", "", "", "01234567890", false, true, false, false},
                      TailCase{0, "123", "456", "789", "", true, false, true, false},
                      TailCase{6, "", "", "123", "123", false, false, false, false},
                      TailCase{6, "555", "ABCdef", "555", "abcDEF", true, false, false, false},
                      TailCase{3, "99123", "88123", "123", "7123", true, true, true, true},
                      TailCase{-2, "1", "", "2", "", true, false, false, false}),
    [](const auto& i) {
      return test_names::Join(i.param.digits, "digits", test_names::Spelled{i.param.a1},
                              test_names::Spelled{i.param.a2}, "against", test_names::Spelled{i.param.b1},
                              test_names::Spelled{i.param.b2});
    });

struct RadioCase {
  std::uint8_t type;
  const char* stored;
  const char* expect;
};

class RadioIds : public ::testing::TestWithParam<RadioCase> {};

// Types 161, 73 and 163 give fifteen digits ending in the stored digits, and a seventeen-digit
// input keeps only its tail. For type 12 the input keeps its length of eight, and text starting
// with + stays as stored.
TEST_P(RadioIds, GetFifteenDigitsWithTheTypesPrefix) {
  LocationRecord r;
  InitLocationRecord(r, StoreEnvironment{});
  LocationView v(r);
  v.SetLoggerType(GetParam().type);
  v.SetMobileNumber(GetParam().stored);
  NormaliseRadioId(r);
  EXPECT_EQ(v.MobileNumber(), GetParam().expect);
}

INSTANTIATE_TEST_SUITE_P(Cases, RadioIds,
                         ::testing::Values(RadioCase{161, "12345", "615927800012345"},
                                           RadioCase{161, "582030000012345", "615927800012345"},
                                           RadioCase{73, "1", "582030000000001"},
                                           RadioCase{163, "99999999999999999", "618359999999999"},
                                           RadioCase{12, "58203777", "00000777"},
                                           RadioCase{12, "+441234", "+441234"}),
                         [](const auto& i) {
                           return test_names::Join("type", i.param.type, test_names::Spelled{i.param.stored});
                         });

// Kinds 0 to 8 are written with 10 to 18. Each checked byte keeps its own kind's value, so no
// later write lands on an earlier kind's byte. Kinds 3 and 6 read kind 1's byte at 150.
TEST(ConnectionMethods, LastPortBytesPerConnectionKind) {
  std::vector<std::uint8_t> block(84603, 0);
  for (int kind = 0; kind <= 8; ++kind)
    SetLastPortForConnectionKind(block, kind, static_cast<std::uint8_t>(10 + kind));
  EXPECT_EQ(block[152], 10);
  EXPECT_EQ(block[150], 11);
  EXPECT_EQ(block[154], 12);
  EXPECT_EQ(block[2714], 14);
  EXPECT_EQ(block[2718], 15);
  EXPECT_EQ(block[2722], 17);
  EXPECT_EQ(GetLastPortForConnectionKind(block, 3), 11);  // read from the shared byte, never written
  EXPECT_EQ(GetLastPortForConnectionKind(block, 6), 11);
  EXPECT_EQ(GetLastPortForConnectionKind(block, 7), 17);
}

// Each test gets a new store named loggerdb in its temporary folder, with the environment pointing
// there and a six-digit tail length. The store version globals are zeroed before and after, so no
// test sees another's value.
class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LastStoreVersion = CurrentStoreVersion = 0;
    env.dataFolder = dir.path();
    env.numberTailDigits = 6;
    CRecordStore s;
    s.Open(dir.path(), "loggerdb", false, false);
    ASSERT_EQ(s.Create(4, 3), 0);
  }
  void TearDown() override { LastStoreVersion = CurrentStoreVersion = 0; }
  LocationRecord Put(const std::string& key, const std::string& name, const std::string& data,
                     const std::string& mobile, std::uint8_t type) {
    LocationRecord r;
    InitLocationRecord(r, env);
    LocationView v(r);
    v.SetKey(key);
    v.SetName(name);
    v.SetDataNumber(data);
    v.SetMobileNumber(mobile);
    v.SetLoggerType(type);
    CLocationTable t(env);
    t.Open(dir.path(), false);
    EXPECT_EQ(t.Write(r, key, name, 1), 0);
    return r;
  }
  TempFolder dir;
  // Listing works on a local copy when the data folder is on another device.
  TempFolder work;
  ScopedCurrentFolder cwd{work.path()};
  StoreEnvironment env;
};

TEST_F(ListTest, ListLocations_GivesEveryCompleteLocationInTableOrder) {
  Put("0001002", "Two", "0123", "0777", 12);
  // The four-character key is incomplete and is left out of the list.
  Put("0001", "Incomplete", "", "", 1);
  Put("0002001", "Other", "0456", "", 49);
  const auto list = ListLocations(dir.path(), env);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].key, "0001002");
  EXPECT_EQ(list[0].name, "Two");
  EXPECT_EQ(list[0].dataNumber, "0123");
  EXPECT_EQ(list[0].mobileNumber, "0777");
  EXPECT_EQ(list[0].loggerType, 12);
  EXPECT_EQ(list[1].key, "0002001");
}

// The location table's data file cut back to its header beside its index,
// then one more location saved: the list shows the new location once, not
// again under the keys whose records the file lost.
TEST_F(ListTest, ListLocations_AfterTheDataFileWasCutShort_ShowsEachLocationOnce) {
  for (const char* key : {"0001002", "0002002", "0003002"}) Put(key, std::string("Site ") + key, "", "", 12);
  std::filesystem::resize_file(dir / "loggerdb.000", 132);
  Put("0004002", "Four", "", "", 12);
  // Cutting the data file to 132 bytes loses all three earlier records. The damaged flag starts
  // true so the call is seen to clear it.
  bool damaged = true;
  const auto list = ListLocations(dir.path(), env, &damaged);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].key, "0004002");
  EXPECT_EQ(list[0].name, "Four");
  EXPECT_FALSE(damaged);
}

TEST_F(ListTest, ListLocations_DataFilePastItsBound_IsReportedDamaged) {
  Put("0001002", "Two", "0123", "0777", 12);
  bool damaged = false;
  EXPECT_EQ(ListLocations(dir.path(), env, &damaged).size(), 1u);
  EXPECT_FALSE(damaged);
  // A 200 MiB data file is past the size the list accepts, so nothing is listed and the flag is
  // set.
  std::filesystem::resize_file(dir / "loggerdb.000", 200u << 20);
  EXPECT_TRUE(ListLocations(dir.path(), env, &damaged).empty());
  EXPECT_TRUE(damaged);
}

TEST_F(ListTest, FindLocationWithSameNumbers_SkipsItselfAndFindsTailMatch) {
  const LocationRecord me = Put("0001002", "Me", "+44 123456", "", 12);
  Put("0001003", "Unrelated", "999", "888", 12);
  Put("0002001", "Twin", "", "0123456", 12);
  // Me's data number "+44 123456" and Twin's mobile "0123456" share the tail 123456, and Me's own
  // stored record is skipped. Changing the data number to 5550000 leaves no match.
  const auto found = FindLocationWithSameNumbers(me, dir.path(), env);
  ASSERT_TRUE(found);
  EXPECT_EQ(LocationView(*const_cast<LocationRecord*>(found.get())).Key(), "0002001");
  LocationRecord lonely = me;
  LocationView(lonely).SetDataNumber("5550000");
  EXPECT_FALSE(FindLocationWithSameNumbers(lonely, dir.path(), env));
}

}  // namespace
