#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "comms/logger_comms.h"
#include "decoded_download.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/channel_record.h"
#include "store/channel_settings_set.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/record_store.h"
#include "store/store_environment.h"
#include "store/store_version.h"
#include "support/temp_folder.h"
#include "session_store_fixture.h"

// After a download is read, the session's channels take the settings stored
// for the logger's location; after a failed read they take every channel in
// use from it.

namespace dd = decoded_download;

namespace {

constexpr char kKey[] = "__12_34";  // logger number 1234 with id-part lengths 4 and 3

class SessionStoredChannels : public SessionStoreFixture {
 protected:
  // The logger's location with the given transducer kinds on channels 0 and 1.
  void StoreLocation(const std::string& key, std::uint8_t kind0, std::uint8_t kind1) {
    LocationRecord r;
    InitLocationRecord(r);
    LocationView view(r);
    view.SetKey(key);
    const std::uint8_t kinds[2] = {kind0, kind1};
    for (int k = 0; k < 2; ++k) {
      view.Channel(k).data()[channel_record::kTransducerKind] = kinds[k];
      text::CopyText(reinterpret_cast<char*>(view.ChannelType(k).data()), 30, "Stored " + std::to_string(k));
    }
    CLocationTable table;
    table.Open(folder_, false);
    ASSERT_EQ(table.Write(r, key, "site", 1), 0);
  }

  // A type-1 download of logger 1234 recording two plain inputs; a short
  // one fails to read.
  int Read(bool whole) {
    std::vector<std::uint8_t> block(whole ? 74 : 40, 0);
    block[0] = 0xD2;
    block[1] = 0x84;
    block[2] = block[3] = 1;
    block[16] = 50;  // channel 1: 50 / 10, offset -2
    block[18] = 10;
    block[24] = 0xFE;
    block[25] = 0xFF;
    if (whole) block[71] = 0xC0;
    dd::WriteFile(path_, dd::HexRecords(block, true));
    return session_.ReadParameters(&comms_, 1, 1, path_.c_str(), 0);
  }

  std::string TypeEntry(int k) {
    const std::uint8_t* entry = session_.GetChannelSettings().typeEntries[k];
    return entry ? std::string(reinterpret_cast<const char*>(entry)) : std::string("<none>");
  }
};

TEST_F(SessionStoredChannels, ReadTakesTheStoredChannelsWhoseKindFits) {
  struct Case {
    const char* name;
    const char* storedKey;  // null: nothing stored
    std::uint8_t kind0, kind1;
    bool taken0, taken1;
  };
  const Case cases[] = {
      {"kinds that fit", kKey, 3, 6, true, true},
      {"one kind that does not fit", kKey, 3, 1, true, false},
      {"another location", "__12_35", 3, 6, false, false},
      {"nothing stored", nullptr, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One session reads every case in turn, as a frame reads logger after logger.
    UseDataFolder("data_" + std::to_string(&c - cases));
    if (c.storedKey) StoreLocation(c.storedKey, c.kind0, c.kind1);

    ASSERT_EQ(Read(true), 1);
    ASSERT_STREQ(session_.GetIdString(0), "__12");
    ASSERT_STREQ(session_.GetIdString(2), "_34");
    EXPECT_EQ(TypeEntry(0) == "Stored 0", c.taken0);
    EXPECT_EQ(TypeEntry(1) == "Stored 1", c.taken1);
    if (c.taken0) {
      EXPECT_EQ(session_.GetChannelSettings().records[0][channel_record::kTransducerKind], c.kind0);
    }
    // Type 1 has two channels: the others stay out of use.
    EXPECT_EQ(session_.GetChannelSettings().records[2], nullptr);
  }
}

TEST_F(SessionStoredChannels, ReadGivesTheChannelsTheBlocksClassesScalesAndDefaults) {
  UseDataFolder("data");
  ASSERT_EQ(Read(true), 1);
  const CChannelSettingsSet& set = session_.GetChannelSettings();
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    ASSERT_NE(set.records[k], nullptr);
    EXPECT_EQ(set.InputClass(k), 0);  // bits 6 and 7 of byte 71 set: no pulse inputs
    EXPECT_EQ(set.records[k][channel_record::kTransducerKind], 2);
    EXPECT_EQ(bytes::F32(set.records[k] + channel_record::kCalibrationFactor), k == 0 ? 5.0f : 0.0f);
    EXPECT_EQ(bytes::F32(set.records[k] + channel_record::kCalibrationOffset), k == 0 ? -2.0f : 0.0f);
    EXPECT_EQ(bytes::U16(set.typeEntries[k] + 30), 1);
  }
  EXPECT_EQ(session_.IsChannelLogged(0), 1);
  EXPECT_EQ(session_.IsChannelLogged(2), 0);
}

TEST_F(SessionStoredChannels, FailedReadTakesEveryChannelInUseWhateverItsKind) {
  StoreLocation(kKey, 0, 5);
  ASSERT_EQ(Read(true), 1);
  // Kind 0 does not fit the channel of a fresh read.
  EXPECT_NE(TypeEntry(0), "Stored 0");
  EXPECT_EQ(TypeEntry(1), "Stored 1");

  ASSERT_EQ(Read(false), 0);
  EXPECT_EQ(session_.IsValid(), 0);
  EXPECT_EQ(TypeEntry(0), "Stored 0");
  EXPECT_EQ(TypeEntry(1), "Stored 1");
  EXPECT_EQ(session_.GetChannelSettings().InputClass(0), 1);
  EXPECT_EQ(session_.GetChannelSettings().InputClass(1), 0);
}

}  // namespace
