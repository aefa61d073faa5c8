/*
 * Exercises CLocationWriter against the store folder that StoreUiFixture prepares. The tests cover
 * saving zones and locations, the memo file, change marks in the .acl file, channel change flags,
 * telemetry export files and mirroring. Each test builds records with the fixture helpers, saves
 * through a fresh writer, and then checks the result by reading back through CLocationTable or by
 * reading raw file bytes. Message boxes are answered by Play scripts and recorded in user_->boxes.
 */
#include "params/model/location_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "python_csv.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/zone_table.h"
#include "store_ui_fixture.h"

namespace {

namespace files = platform::files;
namespace lr = location_record;

class LocationWriter : public StoreUiFixture {
 protected:
  // site_ is the folder the writer uses for the default key "0001002": the zone folder R0001___
  // with R0001002 inside it.
  LocationWriter() { site_ = folder_ + "/R0001___/R0001002"; }

  // Zero-initialised apart from id and name; an empty id is how the rejection case is built.
  static ZoneRecord Zone(const char* id) {
    ZoneRecord z{};
    text::CopyText(z.zoneId, id);
    text::CopyText(z.zoneName, "North");
    return z;
  }
  // The default key is the one site_ and the expected file names are built from.
  static LocationRecord Site(const char* key = "0001002") {
    LocationRecord r;
    InitLocationRecord(r);
    LocationView v(r);
    v.SetKey(key);
    v.SetName("Pump");
    return r;
  }
  // All 16 map slots are cleared first, so channels from an earlier map cannot survive a remap;
  // channels then fill the slots in order from slot 0.
  static void Map(LocationRecord& r, std::initializer_list<int> channels) {
    r.bytes[lr::kChannelMapInUse] = 1;
    std::memset(r.bytes.data() + lr::kChannelMap, 0, 16);
    int i = 0;
    for (int c : channels) r.bytes[lr::kChannelMap + static_cast<std::size_t>(i++)] = static_cast<std::uint8_t>(c);
  }
  int Save(LocationRecord& r, const char* memo = nullptr, int check = 1) {
    CLocationWriter writer;
    return writer.SaveLocation(r, memo, nullptr, nullptr, check, 1);
  }
  std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::vector<std::uint8_t> b;
    files::ReadWholeFile(path, b);
    return b;
  }
  std::string site_;
};

// SaveZone returns 2 for a new zone, 1 when it already existed and 0 for an empty id; a saved zone
// also gets its folder.
TEST_F(LocationWriter, SaveZone_FirstSaveIsNewSecondExisted) {
  CLocationWriter writer;
  EXPECT_EQ(writer.SaveZone(Zone("0001")), 2);
  EXPECT_EQ(writer.SaveZone(Zone("0001")), 1);
  EXPECT_TRUE(files::IsDirectory(folder_ + "/R0001___"));
  EXPECT_EQ(writer.SaveZone(Zone("")), 0);
}

// An empty memo still gives a 133-byte file: 128 head bytes, a 32-bit length at 128 equal to the
// whole file size, then one NUL. No .acl file is made, and the XML page must pass xmllint, which
// exits with 0 only for well-formed XML.
TEST_F(LocationWriter, SaveLocation_NewSite_TableFolderMemoAndXml) {
  LocationRecord r = Site();
  EXPECT_EQ(Save(r, ""), 1);
  CLocationTable table;
  table.Open(folder_, false);
  LocationRecord stored;
  ASSERT_EQ(table.Read("0001002", stored), 0);
  EXPECT_EQ(LocationView(stored).Name(), "Pump");
  const auto memo = Bytes(site_ + "/R0001002.mmo");
  ASSERT_EQ(memo.size(), 133u);
  EXPECT_EQ(bytes::I32(memo.data() + 128), 133);
  EXPECT_EQ(memo[132], 0);
  EXPECT_FALSE(files::Exists(site_ + "/R0001002.acl"));
  const std::string xml = folder_ + "/WebDocs/fennicdb0001002.xml";
  ASSERT_TRUE(files::IsFile(xml));
  EXPECT_EQ(std::system(("xmllint --noout '" + xml + "'").c_str()), 0);
}

// Five text bytes give 128 + 4 + 5 + 1 = 138 bytes, and the 128-byte head stays all zero.
TEST_F(LocationWriter, MemoWithText_HeadLengthAndNul) {
  LocationRecord r = Site();
  ASSERT_EQ(Save(r, "hello"), 1);
  const auto memo = Bytes(site_ + "/R0001002.mmo");
  ASSERT_EQ(memo.size(), 138u);
  EXPECT_EQ(bytes::I32(memo.data() + 128), 138);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(memo.data() + 132)), "hello");
  for (int i = 0; i < 128; ++i) ASSERT_EQ(memo[static_cast<std::size_t>(i)], 0);
}

// markFrom is added to the current time to give the mark-from time; marked tells whether byte 0 of
// the .acl should become 255 and the stamp at byte 12 become now.
struct MarkCase {
  const char* name;
  bool change;
  std::int32_t markFrom;  // relative to now
  bool marked;
};

class ChangeMark : public LocationWriter, public ::testing::WithParamInterface<MarkCase> {};

// A 20-byte .acl filled with 7 is planted after the first save. Only the second save can mark it,
// and only bytes 0 and 12 to 15 may change; 0x07070707 is the untouched fill read as a 32-bit
// value.
TEST_P(ChangeMark, AclIsMarkedOnlyForAChangeOnceItsTimeHasCome) {
  const MarkCase& c = GetParam();
  LocationRecord r = Site();
  r.bytes[lr::kMarkChanges] = 1;
  const auto now = static_cast<std::int32_t>(platform::clock::NowUtc());
  bytes::PutI32(r.bytes.data() + lr::kMarkFromTime, now + c.markFrom);
  ASSERT_EQ(Save(r), 1);
  std::vector<std::uint8_t> acl(20, 7);
  ASSERT_TRUE(files::WriteFileAtomic(site_ + "/R0001002.acl", acl.data(), acl.size()));
  // Read back what the store completed, so an unchanged save is truly unchanged.
  CLocationTable table;
  table.Open(folder_, false);
  ASSERT_EQ(table.Read("0001002", r), 0);
  table.Close();
  if (c.change) LocationView(r).SetName("Pump 2");
  ASSERT_EQ(Save(r), 1);
  const auto after = Bytes(site_ + "/R0001002.acl");
  ASSERT_EQ(after.size(), 20u);
  EXPECT_EQ(after[0], c.marked ? 255 : 7);
  EXPECT_EQ(bytes::I32(after.data() + 12), c.marked ? now : 0x07070707);
  EXPECT_EQ(after[1], 7);
  EXPECT_EQ(after[16], 7);
}

// The boundary case markFrom 0 counts as a time that has come, so a change is marked.
INSTANTIATE_TEST_SUITE_P(Saves, ChangeMark,
                         ::testing::Values(MarkCase{"Unchanged", false, -10, false},
                                           MarkCase{"ChangedTimePassed", true, -10, true},
                                           MarkCase{"ChangedTimeNow", true, 0, true},
                                           MarkCase{"ChangedTimeToCome", true, 10, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// A 5-byte .acl is neither written to nor extended, even though the name changed and marking is
// on.
TEST_F(LocationWriter, ShortAclFile_IsLeftAlone) {
  LocationRecord r = Site();
  r.bytes[lr::kMarkChanges] = 1;
  ASSERT_EQ(Save(r), 1);
  ASSERT_TRUE(files::WriteFileAtomic(site_ + "/R0001002.acl", std::string("short")));
  LocationView(r).SetName("other");
  ASSERT_EQ(Save(r), 1);
  EXPECT_EQ(Bytes(site_ + "/R0001002.acl").size(), 5u);
}

// For logger type 48, mark changes is refused. Save returns 0, shows one Error box and clears the
// flag in the caller's record, yet the record still reaches the table.
TEST_F(LocationWriter, Type48WithMarkChanges_IsReportedClearedAndStillSaved) {
  LocationRecord r = Site();
  LocationView(r).SetLoggerType(48);
  r.bytes[lr::kMarkChanges] = 1;
  Play("answer message box containing \"*****\" with ok\n");
  EXPECT_EQ(Save(r), 0);
  EXPECT_EQ(r.bytes[lr::kMarkChanges], 0);
  ASSERT_EQ(user_->boxes.size(), 1u);
  EXPECT_EQ(user_->boxes[0].caption, "Error");
  CLocationTable table;
  table.Open(folder_, false);
  LocationRecord stored;
  EXPECT_EQ(table.Read("0001002", stored), 0);
}

// A key holding a slash or starting with dots is rejected with a message box. Nothing goes into
// the table, and the folder listing stays exactly as it was.
TEST_F(LocationWriter, KeyThatIsNoFolderName_WritesNothing) {
  const auto before = files::ListFolder(folder_);
  for (const char* key : {"00/1002", "..01002"}) {
    LocationRecord r = Site(key);
    Play("answer message box containing \"*****\" with ok\n");
    EXPECT_EQ(Save(r), 0) << key;
    CLocationTable table;
    table.Open(folder_, false);
    LocationRecord stored;
    EXPECT_NE(table.Read(key, stored), 0) << key;
  }
  EXPECT_EQ(files::ListFolder(folder_), before);
}

// Flags are indexed by channel number minus one. Channel 1, only in the old map, gives D; channel
// 2, in both, gives U; channel 3, only in the new map, gives N. Slot value 17 sets nothing.
TEST(ChannelChangeFlags, OldAndNewMapsGiveDeletedUpdatedNew) {
  LocationRecord o, n;
  o.bytes[lr::kChannelMapInUse] = 1;
  o.bytes[lr::kChannelMap] = 1;
  o.bytes[lr::kChannelMap + 1] = 2;
  n.bytes[lr::kChannelMapInUse] = 1;
  n.bytes[lr::kChannelMap] = 2;
  n.bytes[lr::kChannelMap + 1] = 3;
  n.bytes[lr::kChannelMap + 2] = 17;  // no channel
  char flags[16];
  GetChannelChangeFlags(&n, &o, flags);
  EXPECT_EQ(std::string(flags, 3), "DUN");
  for (int i = 3; i < 16; ++i) EXPECT_EQ(flags[i], 0);
  // A missing record, or a map not in use, contributes no channels, so only the other side's
  // channels are flagged.
  GetChannelChangeFlags(&n, nullptr, flags);
  EXPECT_EQ(std::string(flags, 3), std::string("\0NN", 3));
  GetChannelChangeFlags(nullptr, &o, flags);
  EXPECT_EQ(std::string(flags, 3), std::string("DD\0", 3));
  n.bytes[lr::kChannelMapInUse] = 0;
  GetChannelChangeFlags(&n, nullptr, flags);
  EXPECT_EQ(flags[1], 0);
}

// Each mapped channel gets its own .SLI file, named from the key, the channel number and the
// clock's date and time. The bytes written at +32 and +41 belong to channel 2, as its file shows.
// python_csv checks that the quoted site name parses back.
TEST_F(LocationWriter, TelemetryFiles_OnePerChangedChannelReadByPythonCsv) {
  settings_.Bytes()[settings_pos::kLoggerListOptions] = 1;
  const std::string exports = data_.Path("Telemetry");
  text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + 6734), 334, exports);
  LocationRecord r = Site();
  LocationView(r).SetName("The \"Mill\"");
  Map(r, {1, 2});
  bytes::PutI16(r.bytes.data() + lr::kChannelTypes + 32 + lr::kChannelTypeUnitKind, 2);
  std::memcpy(r.bytes.data() + lr::kChannelTexts + 41, "Outlet", 6);
  ASSERT_EQ(Save(r), 1);
  const auto names = files::ListFolder(exports);
  ASSERT_EQ(names, (std::vector<std::string>{"KY0001002-AI1-20100101-000000.SLI", "KY0001002-AI2-20100101-000000.SLI"}));
  const auto rows = python_csv::Read(exports + "/" + names[1]);
  auto item = [&](const std::string& head) {
    for (const auto& row : rows)
      if (row.size() >= 2 && row[1].rfind(head, 0) == 0) return row[1];
    return std::string("(none)");
  };
  // A first save marks every channel's status as N.
  EXPECT_EQ(rows[0][1], "SignalStatus:N");
  EXPECT_EQ(item("SiteName:"), "SiteName:The \"Mill\"");
  EXPECT_EQ(item("DeviceNumber:"), "DeviceNumber:0001002");
  EXPECT_EQ(item("PointNumber:"), "PointNumber:2");
  EXPECT_EQ(item("PointDescription:"), "PointDescription:Outlet");
  EXPECT_EQ(item("Units:"), "Units:l/s");
  ASSERT_EQ(rows.back().size(), 6u);
  EXPECT_EQ(rows.back()[3], "IntervalType:min");
  EXPECT_EQ(rows.back()[5], "Interval:15");

  // Channels 1 and 2 become 2 and 3 a minute later.
  platform::clock::Manual()->Advance(60000);
  CLocationTable table;
  table.Open(folder_, false);
  ASSERT_EQ(table.Read("0001002", r), 0);
  table.Close();
  Map(r, {2, 3});
  ASSERT_EQ(Save(r), 1);
  // Advancing the clock by 60000 ms moves the time part of each file name from 000000 to 000100.
  auto later = [&](int point) {
    return exports + text::Format("/KY0001002-AI%d-20100101-000100.SLI", point);
  };
  // Remapping {1, 2} to {2, 3} follows GetChannelChangeFlags: channel 1 deleted, 2 updated, 3 new.
  EXPECT_EQ(python_csv::Read(later(1))[0][1], "SignalStatus:D");
  EXPECT_EQ(python_csv::Read(later(2))[0][1], "SignalStatus:U");
  EXPECT_EQ(python_csv::Read(later(3))[0][1], "SignalStatus:N");
}

// With the mirror flag and folder set in the settings, both SaveZone and SaveLocation also write
// the table and the memo under the mirror folder.
TEST_F(LocationWriter, Mirroring_CopiesTheZoneAndTheLocation) {
  const std::string mirror = data_.Path("mirror");
  settings_.Bytes()[settings_pos::kMirrorFlag] = 1;
  text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kMirrorFolder), settings_pos::kMirrorFolderSize,
                 mirror);
  CLocationWriter writer;
  EXPECT_EQ(writer.SaveZone(Zone("0001")), 2);
  LocationRecord r = Site();
  ASSERT_EQ(Save(r, "memo"), 1);
  CLocationTable table;
  table.Open(mirror, false);
  LocationRecord stored;
  EXPECT_EQ(table.Read("0001002", stored), 0);
  EXPECT_TRUE(files::IsFile(mirror + "/R0001___/R0001002/R0001002.mmo"));
}

}  // namespace
