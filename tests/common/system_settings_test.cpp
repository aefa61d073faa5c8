/*
 * Checks the settings item tables and the accessors that read CSystemSettings' byte block. It then
 * checks the free functions around it: which logger types are offered under the host context, how
 * remote paths and the settings file path are built, and how date orders are probed from text and
 * from locales. OfferedTypes and the HostContext test change a process-wide copy of the host
 * context and zero it afterwards, so later tests see no limits. SettingsClock pins a manual clock
 * and a time zone for each zone case, so every clock reading follows the local wall time the test
 * sets.
 */
#include "common/system_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "common/host_context.h"
#include "common_test_util.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/text.h"

namespace sp = settings_pos;
using common_test::Wall;

namespace {

void PutText(CSystemSettings& s, std::size_t pos, std::size_t size, const char* text) {
  text::CopyText(reinterpret_cast<char*>(s.Bytes() + pos), size, text);
}

// The read list has 120 items and the write list 108; the 12 left out are exactly the legacy ids,
// each 129 bytes long and marked not written.
TEST(SettingsItems, ReadListHas120ItemsAndWriteListThe108NonLegacyOnesInFileOrder) {
  const auto read = SettingsReadItems();
  const auto write = SettingsWriteItems();
  ASSERT_EQ(read.size(), 120u);
  ASSERT_EQ(write.size(), 108u);
  const std::set<int> legacy = {11, 12, 13, 14, 15, 16, 24, 25, 41, 45, 48, 60};
  for (const SettingsItem& item : write) EXPECT_EQ(legacy.count(item.id), 0u) << int(item.id);
  for (const SettingsItem& item : read) {
    EXPECT_EQ(item.written, legacy.count(item.id) == 0) << int(item.id);
    if (legacy.count(item.id)) {
      EXPECT_EQ(item.size(), 129u);
    }
  }
  // The write list opens with these eleven ids in this order, with 23 before 22, and ends with
  // 132.
  const int head[] = {0, 1, 2, 18, 19, 20, 21, 23, 22, 26, 31};
  for (std::size_t i = 0; i < std::size(head); ++i) EXPECT_EQ(write[i].id, head[i]);
  EXPECT_EQ(write.back().id, 132);
  // Item 22 is twenty one-byte elements; the daylight table and the
  // web-service records sit where the readers of the block expect them.
  EXPECT_EQ(FindSettingsItem(22)->elementSize, 1u);
  EXPECT_EQ(FindSettingsItem(22)->count, 20u);
  EXPECT_EQ(FindSettingsItem(119)->position, sp::kDaylightTable);
  EXPECT_EQ(FindSettingsItem(114)->position, sp::kWebServiceRecords);
  EXPECT_EQ(FindSettingsItem(60)->written, false);
  // Id 17 is in neither list, so the lookup gives null.
  EXPECT_EQ(FindSettingsItem(17), nullptr);
}

TEST(SystemSettings, FolderAndNameAccessors) {
  CSystemSettings s;
  s.SetSettingsFolder("/srv/suite");
  PutText(s, sp::kDataFolder, sp::kDataFolderSize, "/srv/data");
  PutText(s, sp::kMirrorFolder, sp::kMirrorFolderSize, "/srv/mirror");
  EXPECT_EQ(s.GetDataFolder(), "/srv/data");
  EXPECT_EQ(s.GetMirrorFolder(), "/srv/mirror");
  EXPECT_EQ(s.GetSettingsFolder(), "/srv/suite");
  // With no site folder in the block, the site folder falls back to the settings folder.
  EXPECT_EQ(s.GetSiteFolder(), "/srv/suite");
  PutText(s, sp::kSiteFolder, sp::kSiteFolderSize, "/srv/sites");
  EXPECT_EQ(s.GetSiteFolder(), "/srv/sites");
  EXPECT_EQ(CSystemSettings::GetZoneDbName(), "zonedb");
  EXPECT_EQ(CSystemSettings::GetLoggerDbName(), "loggerdb");
  EXPECT_EQ(GetAllUsersName(), "allusers");
  EXPECT_EQ(GetLastDownloadFileName(), "lastdnld.nam");
}

TEST(SystemSettings, DataFolderNeverReadsPastItsField) {
  CSystemSettings s;
  // The data folder field is filled to its end with no terminator, and the byte at kUnitsOption is
  // set to 'b', so a read running past the field would show it.
  std::memset(s.Bytes() + sp::kDataFolder, 'a', sp::kDataFolderSize);
  s.Bytes()[sp::kUnitsOption] = 'b';
  EXPECT_EQ(s.GetDataFolder(), std::string(sp::kDataFolderSize, 'a'));
}

TEST(SystemSettings, GetPortName_HostNamesElseComIndexPlusOne) {
  CSystemSettings s;
  // With no host names set, index n gives "COM" followed by n+1.
  EXPECT_EQ(s.GetPortName(0), "COM1");
  EXPECT_EQ(s.GetPortName(7), "COM8");
  s.SetPortNames({"/dev/ttyUSB0", "radio"});
  EXPECT_EQ(s.GetPortName(1), "radio");
  // Indexes beyond the host names, and negative ones, fall back to the COM form: 2 gives COM3 and
  // -1 gives COM0.
  EXPECT_EQ(s.GetPortName(2), "COM3");
  EXPECT_EQ(s.GetPortName(-1), "COM0");
}

TEST(SystemSettings, OptionBytes) {
  CSystemSettings s;
  int a = 0, b = 0;
  s.GetIdPartLengths(a, b);
  // The defaults read 4 then 3, checked together as 4*10+3.
  EXPECT_EQ(a * 10 + b, 43);
  s.SetIdPartLengths(3, 4);
  EXPECT_EQ(s.GetIdPart1Length(), 3);
  EXPECT_EQ(s.GetIdPart2Length(), 4);
  // The free-form flag reads true when its byte is 0 and false when it is 1.
  EXPECT_TRUE(s.IsFreeFormId());
  s.Bytes()[sp::kFreeFormId] = 1;
  EXPECT_FALSE(s.IsFreeFormId());
  struct Units {
    std::int8_t option;
    float scale;
  };
  // Unit options 1 and 2 give a scale of 4; any other value, -1 included, gives 100.
  for (const Units u : {Units{1, 4.0f}, Units{2, 4.0f}, Units{0, 100.0f}, Units{3, 100.0f}, Units{-1, 100.0f}}) {
    s.Bytes()[sp::kUnitsOption] = static_cast<std::uint8_t>(u.option);
    EXPECT_EQ(s.GetUnitsScale(), u.scale) << int(u.option);
  }
  s.Bytes()[sp::kTimeOption] = 9;
  EXPECT_EQ(s.GetTimeOption(), 9);
  s.SetHostFlag(0x12345678);
  EXPECT_EQ(s.GetHostFlag(), 0x12345678);
  // Each date order from 0 to 7 maps to a day-first or month-first pattern: 0 gives "dd/MM", 1
  // gives "MM/dd".
  const char* patterns[] = {"dd/MM", "MM/dd", "MM/dd", "dd/MM", "MM/dd", "MM/dd", "dd/MM", "dd/MM"};
  for (int order = 0; order < 8; ++order) {
    s.Bytes()[sp::kDateOrder] = static_cast<std::uint8_t>(order);
    EXPECT_EQ(s.GetDatePattern(), patterns[order]) << order;
  }
}

TEST(SystemSettings, ProxySettingsAreTheFirstWebServiceRecordsWhateverTheIndex) {
  CSystemSettings s;
  s.Bytes()[sp::kProxySettings] = 2;
  // Whatever the index, the proxy span starts at byte 49753 of the block, is 118 bytes long and
  // begins with the proxy mode.
  EXPECT_EQ(s.GetProxySettings(5).data(), s.Bytes() + 49753);
  EXPECT_EQ(s.GetProxySettings(0).size(), 118u);
  EXPECT_EQ(s.GetProxySettings(3)[0], 2);
}

TEST(MakeRemotePath, FolderThenSubFolder) {
  // The folder is a 21-byte field at 201 and the sub-folder a 31-byte field at 325; the 51-byte
  // text at 273 never enters the path.
  std::uint8_t record[376] = {};
  text::CopyText(reinterpret_cast<char*>(record + 201), 21, "/exports");
  text::CopyText(reinterpret_cast<char*>(record + 325), 31, "/site7");
  text::CopyText(reinterpret_cast<char*>(record + 273), 51, "secret");
  EXPECT_EQ(MakeRemotePath(record), "/exports/site7");
  std::memset(record + 201, 'f', 21);  // an unterminated folder stops at its field's end
  EXPECT_EQ(MakeRemotePath(record), std::string(21, 'f').append("/site7"));
}

class OfferedTypes : public ::testing::Test {
 protected:
  // The host context is process-wide, so it is zeroed before and after each test to keep limits
  // from leaking into other tests.
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    HostContext zero{};
    StoreHostContext(&zero);
  }
  static void SetContextByte(std::size_t i, std::uint8_t v) {
    // Copies the stored context, changes one byte and stores it back, so bytes set earlier are
    // kept.
    HostContext c = *GetHostContext();
    c.bytes[i] = v;
    StoreHostContext(&c);
  }
};

TEST_F(OfferedTypes, FlagOfTheTypesIndex) {
  // The flags are indexed by each type's own position in the array, not by its number, and a
  // flag's value is returned as it is.
  std::uint8_t flags[104] = {};
  flags[8] = 1;   // type 1
  flags[30] = 1;  // type 58
  flags[27] = 1;  // type 75
  flags[63] = 1;  // type 168
  flags[66] = 2;  // type 15: the flag is returned as it stands
  EXPECT_EQ(IsLoggerTypeOffered(1, flags), 1);
  EXPECT_EQ(IsLoggerTypeOffered(2, flags), 0);
  EXPECT_EQ(IsLoggerTypeOffered(58, flags), 1);
  EXPECT_EQ(IsLoggerTypeOffered(168, flags), 1);
  EXPECT_EQ(IsLoggerTypeOffered(15, flags), 2);
  // Types with no position, such as 54 and 200, read as 0 whatever the flags hold.
  EXPECT_EQ(IsLoggerTypeOffered(54, flags), 0);  // not in the table
  EXPECT_EQ(IsLoggerTypeOffered(200, flags), 0);
}

TEST_F(OfferedTypes, HostContextLimitsTheTypes) {
  std::uint8_t flags[104];
  // Every flag is set, so only the host context can turn a type off.
  std::memset(flags, 1, sizeof flags);
  // With the meter byte at 1, only types 75, 77 and 79 to 84 are offered.
  SetContextByte(host_context::kOnlyMeterTypes, 1);
  for (int type : {75, 77, 79, 81, 82, 83, 84}) EXPECT_EQ(IsLoggerTypeOffered(type, flags), 1) << type;
  for (int type : {1, 58, 73}) EXPECT_EQ(IsLoggerTypeOffered(type, flags), 0) << type;
  // The meter byte is cleared first, so the next checks see only the type 58 limit.
  SetContextByte(host_context::kOnlyMeterTypes, 0);
  SetContextByte(host_context::kOnlyType58, 1);
  EXPECT_EQ(IsLoggerTypeOffered(58, flags), 1);
  EXPECT_EQ(IsLoggerTypeOffered(75, flags), 0);
  // Only the value 1 limits.
  SetContextByte(host_context::kOnlyType58, 2);
  EXPECT_EQ(IsLoggerTypeOffered(75, flags), 1);
}

TEST(HostContextCopy, NullKeepsThePreviousCopy) {
  HostContext c{};
  c.bytes[19] = 7;
  StoreHostContext(&c);
  // A null pointer leaves the stored copy as it was; the zero store afterwards clears byte 19 for
  // later tests.
  StoreHostContext(nullptr);
  EXPECT_EQ(GetHostContext()->bytes[19], 7);
  HostContext zero{};
  StoreHostContext(&zero);
}

TEST(DateOrder, FromTheProbeDatesText) {
  struct Case {
    const char* text;
    int order;
  };
  // Each text is 30 October 2011 as some short-date format writes it; where day, month and year
  // stand and how wide the year is choose the order, and empty text gives 0.
  const Case cases[] = {
      {"30/10/2011", 3}, {"10/30/2011", 4}, {"2011-10-30", 5}, {"30.10.11", 0},
      {"10/30/11", 1},   {"11/10/30", 2},   {"2011/10/30", 5},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CSystemSettings::DateOrderFromText(c.text), c.order) << c.text;
}

struct LocaleOrder {
  const char* name;
  const char* locale;
  int order;
};

class DateOrderOfLocale : public ::testing::TestWithParam<LocaleOrder> {};

TEST_P(DateOrderOfLocale, ProbedFromTheLocalesShortDateFormat) {
  std::string probe;
  // The same date is first formatted under the locale, and a locale that cannot format it is
  // skipped rather than failed.
  if (!platform::locale::FormatShortDate(2011, 10, 30, GetParam().locale, probe)) {
    GTEST_SKIP() << "locale " << GetParam().locale << " is not installed here";
  }
  EXPECT_EQ(CSystemSettings::ProbeDateOrderOf(GetParam().locale), GetParam().order);
}

const LocaleOrder kLocaleOrders[] = {
    {"C", "C", 1}, {"en_US", "en_US.UTF-8", 4}, {"en_GB", "en_GB.UTF-8", 0}, {"de_DE", "de_DE.UTF-8", 3}};
INSTANTIATE_TEST_SUITE_P(Locales, DateOrderOfLocale, ::testing::ValuesIn(kLocaleOrders),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(DateOrder, MissingLocaleReadsAsTheCLibrarysFormat) {
  // An unknown locale gives order 1, the same as "C".
  EXPECT_EQ(CSystemSettings::ProbeDateOrderOf("xx_NOPE.UTF-8"), 1);
}

TEST(SettingsFilePath, FolderElseSettingsFolderElseCurrent) {
  CSystemSettings s;
  // Without any folder the path is the bare file name, an empty folder counts as none, and
  // backslashes become slashes.
  EXPECT_EQ(s.SettingsFilePath(nullptr), "fennic.cfg");
  s.SetSettingsFolder("/srv/suite");
  EXPECT_EQ(s.SettingsFilePath(nullptr), "/srv/suite/fennic.cfg");
  EXPECT_EQ(s.SettingsFilePath(""), "/srv/suite/fennic.cfg");
  EXPECT_EQ(s.SettingsFilePath("/tmp/other"), "/tmp/other/fennic.cfg");
  EXPECT_EQ(s.SettingsFilePath("C:\\suite"), "C:/suite/fennic.cfg");
}

// Clock readings run under zones either side of UTC with a pinned clock.
class SettingsClock : public ::testing::TestWithParam<common_test::ZoneCase> {
 protected:
  // zone_ is declared before clock_, so the zone is in place before the manual clock starting at 0
  // is installed, and both are undone when the fixture ends.
  SettingsClock()
      : zone_(common_test::ZoneOf(GetParam())),
        clock_(std::make_unique<platform::clock::ManualClock>(0)) {}
  platform::clock::ManualClock& Clock() { return *platform::clock::Manual(); }
  // A daylight row holds four 16-bit values at r rows into the table: day, month, year and
  // minutes.
  void SetDaylightRow(std::size_t r, int day, int month, int year, int minutes) {
    std::uint8_t* row = s_.Bytes() + sp::kDaylightTable + r * sp::kDaylightRowSize;
    bytes::PutI16(row, static_cast<std::int16_t>(day));
    bytes::PutI16(row + 2, static_cast<std::int16_t>(month));
    bytes::PutI16(row + 4, static_cast<std::int16_t>(year));
    bytes::PutI16(row + 6, static_cast<std::int16_t>(minutes));
  }
  platform::clock::ScopedZone zone_;
  platform::clock::ScopedClock clock_;
  CSystemSettings s_;
};

TEST_P(SettingsClock, GetNowStamp_IsTheLocalWallClockCountedAsUtc) {
  common_test::SetLocalNow(Clock(), 2026, 3, 7, 13, 4, 5);
  TimeStamp stamp;
  // The local wall time is returned as if it were UTC; the stamp holds second, minute, hour, day,
  // month and a two-digit year, and the second argument adds that many seconds.
  EXPECT_EQ(CSystemSettings::GetNowStamp(&stamp, 0), Wall(2026, 3, 7, 13, 4, 5));
  EXPECT_EQ(stamp, (TimeStamp{5, 4, 13, 7, 3, 26}));
  EXPECT_EQ(CSystemSettings::GetNowStamp(nullptr, 3600), Wall(2026, 3, 7, 14, 4, 5));
}

TEST_P(SettingsClock, FixedOffsetWhenTheTableIsOff) {
  common_test::SetLocalNow(Clock(), 2026, 7, 1, 12, 0, 0);
  // With the daylight table off, the fixed offset in the block is the offset: 3600 moves 12:00 to
  // 13:00.
  bytes::PutI32(s_.Bytes() + sp::kFixedDaylightOffset, 3600);
  EXPECT_EQ(s_.GetDaylightOffset(), 3600);
  EXPECT_EQ(s_.NowWithDaylight(nullptr), Wall(2026, 7, 1, 13));
  bytes::PutI32(s_.Bytes() + sp::kFixedDaylightOffset, -1800);
  TimeStamp stamp;
  EXPECT_EQ(s_.NowForLogger(&stamp), Wall(2026, 7, 1, 11, 30));
  // With this byte set, the logger time ignores the offset and the stamp holds the plain hour.
  s_.Bytes()[sp::kNoDaylightForLogger] = 1;
  EXPECT_EQ(s_.NowForLogger(&stamp), Wall(2026, 7, 1, 12));
  EXPECT_EQ(stamp.hour, 12);
}

TEST_P(SettingsClock, DaylightTableMovesTheOffsetFrom0100OfTheFirstDateTo0100OfTheNext) {
  s_.Bytes()[sp::kDaylightTableInUse] = 1;
  bytes::PutI32(s_.Bytes() + sp::kFixedDaylightOffset, 999);  // not used with the table
  // Row 0's -60 minutes gives an offset of 3600 seconds from 01:00 on 29 March, and row 1's 0 ends
  // it at 01:00 on 25 October.
  SetDaylightRow(0, 29, 3, 2026, -60);
  SetDaylightRow(1, 25, 10, 2026, 0);
  struct Case {
    int month, day, hour, minute, second;
    std::int64_t offset;
  };
  // One second before each switch the old offset holds; at the switch the new one applies.
  const Case cases[] = {
      {3, 29, 0, 59, 59, 0},   {3, 29, 1, 0, 0, 3600},   {7, 1, 12, 0, 0, 3600},
      {10, 25, 0, 59, 59, 3600}, {10, 25, 1, 0, 0, 0},   {12, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    common_test::SetLocalNow(Clock(), 2026, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(s_.GetDaylightOffset(), c.offset) << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
  }
  // Rows with two-digit years are completed like any other date.
  SetDaylightRow(0, 29, 3, 26, -60);
  common_test::SetLocalNow(Clock(), 2026, 7, 1, 12, 0, 0);
  // The year 26 is completed to 2026, so 1 July still gets 3600.
  EXPECT_EQ(s_.GetDaylightOffset(), 3600);
  EXPECT_EQ(s_.NowWithDaylight(nullptr), Wall(2026, 7, 1, 13));
}

// Every SettingsClock test runs once for each zone case.
INSTANTIATE_TEST_SUITE_P(Zones, SettingsClock, ::testing::ValuesIn(common_test::kZones), common_test::ZoneName);

}  // namespace
