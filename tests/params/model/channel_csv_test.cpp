/*
 * Checks the channel CSV writer end to end. Each test fills a ChannelCsvArgs, writes it to a file
 * under the fixture's data folder, and reads the file back either as raw bytes or through a CSV
 * reader to see how each item splits. Basic supplies the header fields every case shares, and
 * tests add values, status words, texts, an interval or a location record on top. The host-poll
 * cases first store a location row and saved comms parameters, then check the HostPoll and
 * PowerWindow lines.
 */
#include "params/model/channel_csv.h"

#include <gtest/gtest.h>

#include "common/common_test_util.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/comms_settings_image.h"
#include "params/model/parameter_files.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "python_csv.h"
#include "session_store_fixture.h"
#include "store/location_record.h"
#include "store/location_table.h"

namespace {

using Rows = python_csv::Rows;

using common_test::Wall;

class ChannelCsv : public SessionStoreFixture {
 protected:
  std::string Write(const ChannelCsvArgs& a) {
    const std::string path = data_.Path("out.SLI");
    // 1 is the success result. The unwritable-folder test expects 0, so a failed write here fails
    // every test that calls Write.
    EXPECT_EQ(WriteChannelCsv(path, a), 1);
    return path;
  }
  static std::string Bytes(const std::string& path) {
    std::string s;
    platform::files::ReadWholeFile(path, s);
    return s;
  }
  ChannelCsvArgs Basic() {
    ChannelCsvArgs a;
    a.signalStatus = 'U';
    // In the first test this reads back as StartTime:04/03/10,05:06.07: the 4 comes before the 3,
    // then a two-digit year, then hours:minutes.seconds.
    a.startTime = Wall(2010, 3, 4, 5, 6, 7);
    // 900 seconds is written as IntervalType:min with Interval:15.
    a.interval = 900;
    a.siteName = "North";
    a.deviceNumber = "0001002";
    a.pointNumber = 3;
    return a;
  }
};

TEST_F(ChannelCsv, LinesInOrderEachEndingInExactlyCrLf) {
  const float values[] = {1.0f, 2.5f, -0.125f};
  // Status 0x0002 blanks the second value to an empty line, while 0 and 0x0004 leave theirs.
  // Values print with three decimals, so 1.0f becomes 1.000.
  const std::uint16_t status[] = {0, 0x0002, 0x0004};
  ChannelCsvArgs a = Basic();
  a.values = values;
  a.statusWords = status;
  // Status words blank values only with useStatus set; StatusWordsBlankValuesOnlyWhenAsked leaves
  // it unset.
  a.useStatus = true;
  a.count = 3;
  // unitFlag 1 gives Units:l/s.
  a.unitFlag = 1;
  a.description = "Inlet";
  a.assetReference = "ASSET-1";
  const std::string path = Write(a);
  // Every line ends in CR LF and each quoted text has a type tag before it. The start line holds
  // three tag/value pairs on one line.
  EXPECT_EQ(Bytes(path),
            "\"text\",\"SignalStatus:U\"\r\n"
            "\"text\",\"DeviceType:KY\"\r\n"
            "\"text\",\"SiteName:North\"\r\n"
            "\"text\",\"DeviceNumber:0001002\"\r\n"
            "\"text\",\"PointType:AI\"\r\n"
            "\"text\",\"PointNumber:3\"\r\n"
            "\"text\",\"PointDescription:Inlet\"\r\n"
            "\"text\",\"SignalAssetReference:ASSET-1\"\r\n"
            "\"text\",\"Units:l/s\"\r\n"
            "\"time\",\"StartTime:04/03/10,05:06.07\",\"text\",\"IntervalType:min\",\"int\",\"Interval:15\"\r\n"
            "1.000\r\n"
            "\r\n"
            "-0.125\r\n");
  // Ten header lines plus three value lines make 13 rows.
  const Rows rows = python_csv::Read(path);
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[11], (std::vector<std::string>{""}));  // the blanked value
  // The comma inside the quoted start time stays within one item, so the start line reads as six
  // items.
  EXPECT_EQ(rows[9], (std::vector<std::string>{"time", "StartTime:04/03/10,05:06.07", "text", "IntervalType:min", "int",
                                               "Interval:15"}));
}

// One interval in seconds, with the IntervalType and Interval texts the writer should give for it;
// name labels the test instance.
struct IntervalCase {
  const char* name;
  std::int32_t seconds;
  const char* type;
  const char* amount;
};

class IntervalForms : public ChannelCsv, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(IntervalForms, StartLine_TakesTheIntervalsForm) {
  ChannelCsvArgs a = Basic();
  a.interval = GetParam().seconds;
  // No values are set, so the last row is the start line; its items 3 and 5 hold the type and the
  // amount.
  const Rows rows = python_csv::Read(Write(a));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back()[3], std::string("IntervalType:") + GetParam().type);
  EXPECT_EQ(rows.back()[5], std::string("Interval:") + GetParam().amount);
}

// 5400 seconds (1.5 hours) shows as hour 1, so only whole units are written. 60 seconds becomes
// min 1, while 59 stays sec 59.
INSTANTIATE_TEST_SUITE_P(Seconds, IntervalForms,
                         ::testing::Values(IntervalCase{"Hours5400", 5400, "hour", "1"},
                                           IntervalCase{"Seconds59", 59, "sec", "59"},
                                           IntervalCase{"Minutes60", 60, "min", "1"},
                                           IntervalCase{"Hours3600", 3600, "hour", "1"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ChannelCsv, QuotesInTexts_AreDoubledSoEachItemReadsWhole) {
  ChannelCsvArgs a = Basic();
  // Quote marks and a comma; because each quote is doubled on writing, the CSV reader returns
  // every item whole.
  a.siteName = "The \"Old\" Mill, east";
  a.description = "say \"hi\"";
  a.assetReference = "\"";
  const Rows rows = python_csv::Read(Write(a));
  ASSERT_GE(rows.size(), 8u);
  EXPECT_EQ(rows[2], (std::vector<std::string>{"text", "SiteName:The \"Old\" Mill, east"}));
  EXPECT_EQ(rows[6], (std::vector<std::string>{"text", "PointDescription:say \"hi\""}));
  EXPECT_EQ(rows[7], (std::vector<std::string>{"text", "SignalAssetReference:\""}));
}

TEST_F(ChannelCsv, StatusWordsBlankValuesOnlyWhenAsked) {
  const float values[] = {1.0f, 2.0f};
  const std::uint16_t status[] = {0x0001, 0x0002};
  ChannelCsvArgs a = Basic();
  a.values = values;
  a.statusWords = status;
  a.count = 2;
  const std::string s = Bytes(Write(a));
  // With useStatus left unset, status 0x0001 and 0x0002 blank nothing and both values print.
  EXPECT_NE(s.find("\r\n1.000\r\n2.000\r\n"), std::string::npos);
}

// The logger type and connection kind for the location row, whether power windows are saved, the
// expected HostPoll text, and whether a PowerWindow line is expected.
struct PollCase {
  const char* name;
  int type;
  int connectionKind;
  bool window;
  const char* poll;
  bool windowLine;
};

class HostPoll : public ChannelCsv, public ::testing::WithParamInterface<PollCase> {};

TEST_P(HostPoll, PowerWindowsAndConnectionKindDecide) {
  const PollCase& c = GetParam();
  LocationRecord r;
  InitLocationRecord(r);
  LocationView v(r);
  v.SetKey("0001002");
  v.SetLoggerType(static_cast<std::uint8_t>(c.type));
  v.SetConnectionKind(static_cast<std::uint8_t>(c.connectionKind));
  CLocationTable table;
  table.Open(folder_, false);
  ASSERT_EQ(table.Write(r, "0001002", "site", 1), 0);
  CommsSettingsImage image{};
  image.SetDefaults();
  if (c.window) {
    // Windows are six bytes each, so +6 skips window 0 and fills window 1 as {enabled, byte 1
    // untouched, start minute, start hour, end minute, end hour}. w2 is window 2, 22:00-23:00.
    std::uint8_t* w = image.bytes + CommsSettingsImage::kCallWindows + 6;
    w[0] = 1;
    w[2] = 30;  // 08:30-09:45
    w[3] = 8;
    w[4] = 45;
    w[5] = 9;
    std::uint8_t* w2 = w + 6;
    w2[0] = 1;
    w2[3] = 22;
    w2[5] = 23;
  }
  // The folder for key 0001002 is created before SaveLastKnownParameters, whose success is
  // asserted next.
  ASSERT_TRUE(platform::files::CreateFolderPath(folder_ + "/R0001___/R0001002"));
  ASSERT_TRUE(SaveLastKnownParameters(&image, "0001002", c.type, nullptr));
  ChannelCsvArgs a = Basic();
  a.location = &r;
  const std::string s = Bytes(Write(a));
  EXPECT_NE(s.find(std::string("\"bool\",\"HostPoll:") + c.poll + "\"\r\n"), std::string::npos) << s;
  // The PowerWindow line follows whether windows were saved, not the poll answer: OtherKind has
  // windows yet answers HostPoll No.
  EXPECT_EQ(s.find("\"text\",\"PowerWindow:08:30-09:45,22:00-23:00\"\r\n") != std::string::npos, c.windowLine) << s;
}

// In these cases type 12 answers Yes only with kind 2, while type 3 answers Yes with kind 5 and No
// with kind 3.
INSTANTIATE_TEST_SUITE_P(Types, HostPoll,
                         ::testing::Values(PollCase{"WindowType_NoWindow", 12, 0, false, "No", false},
                                           PollCase{"WindowType_Window", 12, 2, true, "Yes", true},
                                           PollCase{"WindowType_OtherKind", 12, 1, true, "No", true},
                                           PollCase{"PlainType_Kind5", 3, 5, false, "Yes", false},
                                           PollCase{"PlainType_Kind3", 3, 3, false, "No", false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ChannelCsv, UnwritableFolder_GivesZeroAndNoFile) {
  // A missing parent folder makes the writer return 0, and the writer does not create that folder.
  EXPECT_EQ(WriteChannelCsv(data_.Path("missing/out.SLI"), Basic()), 0);
  EXPECT_FALSE(platform::files::Exists(data_.Path("missing")));
}

}  // namespace
