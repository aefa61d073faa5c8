#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "common/record_file.h"
#include "comms/logger_comms.h"
#include "common/container_bytes.h"
#include "decoded_download.h"
#include "params/model/logger_session.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/record_store.h"
#include "store/store_environment.h"
#include "store/store_version.h"
#include "support/temp_folder.h"
#include "session_store_fixture.h"

namespace dd = decoded_download;

namespace {

// The 184-byte block keeps its logger id at 14 in the stored form; the
// logger may give it in any case and with any filler.
constexpr int kIdOffset = 14;
constexpr char kLoggerId[] = "_ab-1xyz";  // normalised: _AB_1XYZ

class StoredIdTest : public SessionStoreFixture {
 protected:
  void Store(const std::string& key) {
    LocationRecord r;
    InitLocationRecord(r);
    LocationView(r).SetKey(key);
    CLocationTable table;
    table.Open(folder_, false);
    ASSERT_EQ(table.Write(r, key, "site", 1), 0) << key;
  }

  // Reads a type-50 download whose block carries the logger id; the parts
  // the session keeps.
  std::pair<std::string, std::string> Read() {
    std::vector<std::uint8_t> block(184);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 5 + 1);
    std::memcpy(block.data() + kIdOffset, kLoggerId, 8);
    dd::WriteFile(path_, dd::HexRecords(block, true));
    EXPECT_EQ(session_.ReadParameters(&comms_, 50, 1, path_.c_str(), 0), 1);
    const char* p1 = session_.GetIdString(0);
    const char* p2 = session_.GetIdString(2);
    return {p1 ? p1 : "", p2 ? p2 : ""};
  }
};

TEST_F(StoredIdTest, TheFormUnderWhichTheLocationIsStoredIsUsed) {
  struct Case {
    const char* name;
    int idForm;
    std::vector<std::string> stored;  // location keys in "loggerdb"
    const char* part1;
    const char* part2;
  };
  const Case cases[] = {
      {"nothing stored: plain split", 0, {}, "AB_1", "XYZ"},
      {"plain form stored", 0, {"AB_1XYZ"}, "AB_1", "XYZ"},
      {"short form stored", 0, {"B_1X_YZ"}, "B_1X", "_YZ"},
      {"short form, id form 1", 1, {"B_1X_YZ"}, "B_1X", "_YZ"},
      {"numeric form stored", 0, {"__1X_YZ"}, "__1X", "_YZ"},
      {"plain wins over short", 0, {"B_1X_YZ", "AB_1XYZ"}, "AB_1", "XYZ"},
      {"short wins over numeric", 0, {"__1X_YZ", "B_1X_YZ"}, "B_1X", "_YZ"},
      {"numeric form not tried for id form 1", 1, {"__1X_YZ"}, "AB_1", "XYZ"},
      {"other forms not tried for id form 2", 2, {"B_1X_YZ"}, "AB_1", "XYZ"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseDataFolder("case" + std::to_string(n++));
    settings_.Bytes()[settings_pos::kLoggerIdForm] = static_cast<std::uint8_t>(c.idForm);
    for (const std::string& key : c.stored) Store(key);
    const auto [part1, part2] = Read();
    EXPECT_EQ(part1, c.part1);
    EXPECT_EQ(part2, c.part2);
    // The block keeps the id normalised, whatever form matched.
    EXPECT_EQ(std::memcmp(session_.BlockArea() + kIdOffset, "_AB_1XYZ", 8), 0);
  }
}

TEST_F(StoredIdTest, MatchedLocationGetsItsFolder) {
  settings_.Bytes()[settings_pos::kLoggerIdForm] = 0;
  Store("B_1X_YZ");
  Read();
  EXPECT_TRUE(std::filesystem::is_directory(folder_ + "/RB_1X___/RB_1X_YZ"));
}

// A save after the match stores the block as the session holds it: the id
// normalised, not as the logger spelled it. The block is saved as the
// parameter files keep it (a record of tag 1) and read back from the bytes.
TEST_F(StoredIdTest, SaveAfterTheMatch_StoresTheNormalisedId) {
  settings_.Bytes()[settings_pos::kLoggerIdForm] = 0;
  Store("AB_1XYZ");
  Read();
  const std::string file = folder_ + "/saved.HHH";
  CRecordFile records;
  ASSERT_TRUE(records.WriteRecord(file, 1, 50, session_.BlockArea(), 184, 1, true));
  const auto saved = container_bytes::Records(file);
  ASSERT_EQ(saved.size(), 1u);
  ASSERT_EQ(saved[0].payload.size(), 184u);
  EXPECT_EQ(std::string(saved[0].payload.begin() + kIdOffset, saved[0].payload.begin() + kIdOffset + 8),
            "_AB_1XYZ");
}

}  // namespace
