/*
 * Tests that CDownloadedDataStore turns a decoded download into a numbered series of channel
 * header and data files, and that it records the series' base name. The fixture first puts state
 * in place: it may store a zone and a location with a mobile number, it places a type-12 block in
 * the session's working image, and it writes a download whose sample length may or may not agree
 * with that block. StoreDownload and ConfirmStore then run against that state. Scripted answers
 * given to Play decide how each message box is dismissed, and user_->boxes keeps the text and
 * caption of every box shown.
 */
#include "params/model/downloaded_data_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/stamp_conversions.h"
#include "decoded_download.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/series_base_name.h"
#include "store/zone_table.h"
#include "store_ui_fixture.h"

namespace {

namespace dd = decoded_download;
namespace files = platform::files;
using Bytes = std::vector<std::uint8_t>;

// The text expected in the length-mismatch box: text 1481 and text 1482 joined by a blank line.
constexpr char kLengthBox[] = "t1481\n\nt1482";

class DataStore : public StoreUiFixture {
 protected:
  // The folder the stored location's M series go into, as the stored-location cases assert; its
  // name carries the zone "0001" and location "0001002" that StoreSite writes.
  DataStore() { site_ = folder_ + "/R0001___/R0001002"; }

  // Writes zone 0001 and location 0001002 into their tables, both with version 1. A case that
  // skips this takes the unstored path, where a temporary T series goes into folder_ itself. The
  // mobile number reappears in export file names without its plus sign ("4477").
  void StoreSite(const char* mobile = "+4477") {
    CZoneTable zones;
    zones.Open(folder_, false);
    ZoneRecord z{};
    text::CopyText(z.zoneId, "0001");
    ASSERT_EQ(zones.Write(z, "0001", "", 1), 0);
    LocationRecord r;
    InitLocationRecord(r);
    LocationView v(r);
    v.SetKey("0001002");
    v.SetMobileNumber(mobile);
    CLocationTable table;
    table.Open(folder_, false);
    ASSERT_EQ(table.Write(r, "0001002", "site", 1), 0);
  }

  // A type-12 block (record set 0): channel 1 recorded, logging, memory from
  // 0x1000 with the write position `bytes` further on, the logger clock given.
  void PlaceBlock(std::int32_t bytes, std::int64_t clock) {
    std::uint8_t* a = session_.GetWorkingImage().blockArea;
    a[56] = 0x80;
    bytes::PutU32(a + 136, 0x1000);
    bytes::PutU32(a + 140, 0x8FFF);
    // The write position lies `bytes` past the 0x1000 start. WriteDownload with the same count
    // therefore agrees with the block, while 1002 bytes against 1000 makes the mismatch case.
    bytes::PutU32(a + 144, 0x1000 + static_cast<std::uint32_t>(bytes));
    // The NotLogging case clears this byte to 0, which brings up the not-logging confirmation.
    a[270] = 2;
    a[20] = 0;
    a[21] = 15;
    TimeStamp s;
    StampConversions::SecondsToStamp(clock, s);
    s.ToBytes(a + 46);
    TimeStamp start;
    // The block's start stamp is put one day (86400 seconds) before the logger clock.
    StampConversions::SecondsToStamp(clock - 86400, start);
    start.ToBytes(a + 8);
  }
  // The decoded download: the lead-in, the 426-byte block and `bytes` of samples.
  void WriteDownload(std::size_t bytes) {
    // 12 zero bytes of lead-in and 426 zero bytes for the block, then `bytes` samples counting 0,
    // 1, 2 and wrapping at 256 through the uint8_t cast. The data file therefore differs from any
    // "old" text left in place.
    Bytes payload(12 + 426, 0);
    for (std::size_t i = 0; i < bytes; ++i) payload.push_back(static_cast<std::uint8_t>(i));
    dd::WriteFile(path_, dd::BlockRecords(payload, true));
  }
  // UTC seconds; the clock cases set the logger clock as an offset from this.
  std::int64_t Now() const { return platform::clock::NowUtc(); }
  static std::string Read(const std::string& path) {
    std::string s;
    files::ReadWholeFile(path, s);
    return s;
  }

  std::string site_;
};

// No location is stored, so series 1 is written to folder_ as T0001001. Series 1's old files are
// replaced: .01D is rewritten, and .05H, for a channel the download does not produce, is deleted.
// Series 2's file T0002001.01D stays untouched.
TEST_F(DataStore, LocationNotStored_TemporarySeriesReplacesTheOldOne) {
  files::WriteFileAtomic(folder_ + "/T0001001.01D", std::string("old"));
  files::WriteFileAtomic(folder_ + "/T0001002.05H", std::string("old"));
  files::WriteFileAtomic(folder_ + "/T0002001.01D", std::string("kept"));
  PlaceBlock(1000, Now());
  WriteDownload(1000);
  CDownloadedDataStore store(&session_);
  EXPECT_EQ(store.StoreDownload(12, 1, path_.c_str(), "0001", "002", "comment", 0, nullptr), 1);
  EXPECT_EQ(store.lastBaseName(), folder_ + "/T0001001");
  // The last-download file holds the base name followed by CRLF.
  EXPECT_EQ(Read(kLastDownloadFileName), folder_ + "/T0001001\r\n");
  EXPECT_FALSE(files::Exists(folder_ + "/T0001002.05H"));
  EXPECT_TRUE(files::Exists(folder_ + "/T0002001.01D"));
  EXPECT_NE(Read(folder_ + "/T0001001.01D"), "old");
  EXPECT_TRUE(files::Exists(folder_ + "/T0001001.01H"));
}

TEST_F(DataStore, StoredLocation_FirstSeriesIsOneAndTheNextIsAboveTheHighest) {
  StoreSite();
  PlaceBlock(1000, Now());
  WriteDownload(1000);
  CDownloadedDataStore store(&session_);
  ASSERT_EQ(store.StoreDownload(12, 1, path_.c_str(), "0001", "002", "c", 0, nullptr), 1);
  EXPECT_EQ(store.lastBaseName(), site_ + "/M0001001");
  EXPECT_TRUE(files::Exists(site_ + "/M0001001.01D"));
  EXPECT_TRUE(files::Exists(site_ + "/M0001001.01H"));
  // Series 2 and 5 now exist next to series 1. The next number is one above the highest (6); the
  // gaps at 3 and 4 are not reused.
  for (const char* name : {"M0002001.01H", "M0005001.01H"}) files::WriteFileAtomic(site_ + "/" + name, std::string("x"));
  std::string base;
  int number = 0;
  // A null argument is passed where StoreDownload's callers pass nullptr too; the number is
  // returned through `number` and the full path through `base`.
  ASSERT_TRUE(MakeNextSeriesBaseName(base, "0001", "002", nullptr, number));
  EXPECT_EQ(number, 6);
  EXPECT_EQ(base, site_ + "/M0006001");
}

TEST_F(DataStore, LengthDisagreeingWithTheBlock_FailsWithTexts1481And1482) {
  StoreSite();
  PlaceBlock(1000, Now());
  WriteDownload(1002);
  // Two OK answers, one for each call below: ConfirmStore and StoreDownload each check the length,
  // show the box and return 0.
  Play("answer message box containing \"t1481\" with ok\nanswer message box containing \"t1481\" with ok\n");
  CDownloadedDataStore store(&session_);
  EXPECT_EQ(store.ConfirmStore(12, 1, path_.c_str(), 0, nullptr), 0);
  EXPECT_EQ(store.StoreDownload(12, 1, path_.c_str(), "0001", "002", "c", 0, nullptr), 0);
  ASSERT_EQ(user_->boxes.size(), 2u);
  EXPECT_EQ(user_->boxes[0].text, kLengthBox);
  // The failed store leaves no header for series 1.
  EXPECT_FALSE(files::Exists(site_ + "/M0001001.01H"));
}

struct ClockCase {
  const char* name;
  std::int64_t behindSeconds;
  bool warned;
};

class ClockWarning : public DataStore, public ::testing::WithParamInterface<ClockCase> {};

// The block's clock lags Now() by behindSeconds. Only more than 1440 whole minutes behind warns:
// 1440*60+59 = 86459 s is still 1440 whole minutes, so no box, while 1441*60 = 86460 s warns. A
// clock 2000 minutes ahead (a negative lag) gives no box. ConfirmStore returns 1 in every case,
// because the warning box is answered with OK.
TEST_P(ClockWarning, OnlyPast1440MinutesBehind) {
  StoreSite();
  PlaceBlock(1000, Now() - GetParam().behindSeconds);
  WriteDownload(1000);
  // A box is scripted only when one is expected, so an unexpected box shows up as a box-count
  // mismatch.
  if (GetParam().warned) Play("answer message box containing \"t1490\" with ok\n");
  CDownloadedDataStore store(&session_);
  EXPECT_EQ(store.ConfirmStore(12, 1, path_.c_str(), 0, nullptr), 1);
  ASSERT_EQ(user_->boxes.size(), GetParam().warned ? 1u : 0u);
  if (GetParam().warned) {
    EXPECT_EQ(user_->boxes[0].text, "t1490\n\nt1491");
    EXPECT_EQ(user_->boxes[0].caption, "t1489");
  }
}

INSTANTIATE_TEST_SUITE_P(Minutes, ClockWarning,
                         ::testing::Values(ClockCase{"Behind1440", 1440 * 60, false},
                                           ClockCase{"Behind1440AndSeconds", 1440 * 60 + 59, false},
                                           ClockCase{"Behind1441", 1441 * 60, true},
                                           ClockCase{"AheadADay", -2000 * 60, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DataStore, NotLogging_AsksAndCancelStops) {
  StoreSite();
  PlaceBlock(1000, Now());
  // Clearing the logging byte that PlaceBlock set to 2 makes ConfirmStore ask before storing.
  session_.GetWorkingImage().blockArea[270] = 0;
  WriteDownload(1000);
  // The first answer cancels, so ConfirmStore returns 0; the second presses OK, so it returns 1.
  // The same box appears both times.
  Play("answer message box containing \"t1514\" with cancel\nanswer message box containing \"t1514\" with ok\n");
  CDownloadedDataStore store(&session_);
  EXPECT_EQ(store.ConfirmStore(12, 1, path_.c_str(), 0, nullptr), 0);
  EXPECT_EQ(store.ConfirmStore(12, 1, path_.c_str(), 0, nullptr), 1);
  ASSERT_EQ(user_->boxes.size(), 2u);
  // The not-logging box joins texts 1493, 1491 and 1514 with blank lines, under caption 1492.
  EXPECT_EQ(user_->boxes[0].text, "t1493\n\nt1491\n\nt1514");
  EXPECT_EQ(user_->boxes[0].caption, "t1492");
}

// No block is placed and no download is written. Types 7, 58 and 59 still return 1, and they write
// the base name M0001001 to the last-download file, yet no file is created in the site folder.
TEST_F(DataStore, TypeWithoutAFamily_StoresNothingAndSucceeds) {
  StoreSite();
  CDownloadedDataStore store(&session_);
  for (int type : {7, 58, 59}) {
    EXPECT_EQ(store.StoreDownload(type, 1, path_.c_str(), "0001", "002", "c", 0, nullptr), 1) << type;
    // Because nothing is created, every iteration names the same first series.
    EXPECT_EQ(Read(kLastDownloadFileName), site_ + "/M0001001\r\n");
  }
  EXPECT_TRUE(files::ListFolder(site_).empty());
}

TEST_F(DataStore, ExportDestination_ExportsTheNewSeries) {
  StoreSite();
  // Two bytes of the port table are set so that an export destination exists; the store then
  // writes an export of the new series.
  settings_.Bytes()[settings_pos::kPortTable] = 1;
  settings_.Bytes()[settings_pos::kPortTable + 2] = 20;
  PlaceBlock(1000, Now());
  WriteDownload(1000);
  CDownloadedDataStore store(&session_);
  ASSERT_EQ(store.StoreDownload(12, 1, path_.c_str(), "0001", "002", "c", 0, nullptr), 1);
  const auto exported = files::ListFolder(folder_ + "/FTP2AutoExport");
  ASSERT_FALSE(exported.empty());
  // The export's name starts with "FTP2", then the mobile number without its plus sign, then an
  // underscore.
  EXPECT_EQ(exported[0].rfind("FTP24477_", 0), 0u) << exported[0];
}

TEST_F(DataStore, Type48_StoredButNeverExported) {
  StoreSite();
  settings_.Bytes()[settings_pos::kPortTable] = 1;
  settings_.Bytes()[settings_pos::kPortTable + 2] = 20;
  std::uint8_t* a = session_.GetWorkingImage().blockArea;
  a[2] = 0x01;  // channel 1 recorded; not both state bits, so one record stream
  // The download here starts with a 74-byte block and no lead-in. Twenty little-endian 16-bit
  // values, 1 to 20, follow it.
  Bytes data(74, 0);  // the block the download begins with
  for (unsigned v = 1; v <= 20; ++v) {
    data.push_back(static_cast<std::uint8_t>(v));
    data.push_back(0);
  }
  dd::WriteFile(path_, dd::HexRecords(data, true));
  CDownloadedDataStore store(&session_);
  // Type 48 is stored like the others, as data file .01D of series 1, but with the same export
  // destination set, no export folder appears.
  ASSERT_EQ(store.StoreDownload(48, 1, path_.c_str(), "0001", "002", "c", 0, nullptr), 1);
  EXPECT_TRUE(files::Exists(site_ + "/M0001001.01D"));
  EXPECT_FALSE(files::Exists(folder_ + "/FTP2AutoExport"));
}

}  // namespace
