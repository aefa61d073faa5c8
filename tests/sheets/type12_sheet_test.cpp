/*
 * Drives the parameter sheet of types 12, 13, 14, 15, 56, 60, 65 and 68 through scripted dialog
 * sessions and checks what it builds and does. Each test first prepares the fixture's block,
 * settings or session and queues a script of presses and message-box answers with Play. It then
 * constructs the sheet against the fixture's session and runs DoModal. Afterwards it compares the
 * registered templates, tree, title, block bytes, site-file records or message boxes with the
 * expected ones. Hooks such as onInit run inside DoModal while the pages exist, so anything read
 * from a page must be captured there.
 */
#include "sheets/type12_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "block426_sheets_support.h"
#include "common/container_bytes.h"
#include "common/parameter_page_manager.h"
#include "common/system_settings.h"
#include "params/model/parameter_files.h"
#include "platform/files.h"
#include "sheets/block426_ext_pages.h"
#include "support/test_names.h"

namespace {

using sheets::CType12ParametersSheetDlg;
using sheets::Type12UploadRoute;
using Sheet = sheets_test::Observed<CType12ParametersSheetDlg>;
namespace cb = container_bytes;

// Gives these tests the shared fixture's block, settings, session, site file, zone and location,
// scripted player and message-box log.
class Type12Sheet : public sheets_test::Block426SheetTest {};

using sheets_test::CountOf;
using sheets_test::StatusLines;

// --- pages, templates, captions, headings, title, note, GSM clock ---------------------

struct BuildCase {
  // Names each instantiated case through test_names::ByName.
  const char* name;
  // Logger type passed to the sheet constructor as a byte.
  int type;
  // Fourth constructor argument; in every case below, 1 adds the Status entry and puts the version
  // into the title.
  int status;
  // Passed to SetCapability before the sheet is built; in these cases a non-zero value puts GPRS
  // where Call times would be.
  int capability;
  // Host flag; with 1 the sheet registers a Production page ahead of General.
  int production;
  // Template id of each registered page, in registration order.
  std::vector<int> templates;
  std::vector<std::string> tree;  // after the root
  // Expected both as the root tree item and as the sheet title.
  std::string title;
  // Whether the opened sheet shows the note "One record set only."; in these cases it is true
  // exactly when the tree has no Second recording.
  bool note;
  // True here only with status 1, and false for types 14 and 56 even then.
  bool gsmClock;
  // False only for types 14 and 15 in these cases.
  bool siteInfo;
};

// The tree has two more entries than there are templates, because Logging and Dialling are
// headings without pages. Compare Type12WithStatus and Type12WithoutStatus: status 0 drops the
// second 7002 and the 7006 templates along with the Second recording and Status headings, and the
// title loses its version.
const BuildCase kBuildCases[] = {
    {"Type12WithStatus", 12, 1, 0, 0, {9, 7036, 7002, 7003, 7002, 7008, 7006, 7107, 7005},
     {"General", "Logging", "Channels", "Recording", "Logging mode", "Second recording", "Calibration", "Status",
      "Dialling", "Call times", "Power windows"},
     "Type 12 - v2.35", false, true, true},
    {"Type12WithoutStatus", 12, 0, 0, 0, {9, 7036, 7002, 7003, 7008, 7107, 7005},
     {"General", "Logging", "Channels", "Recording", "Logging mode", "Calibration", "Dialling", "Call times",
      "Power windows"},
     "Type 12", true, false, true},
    {"Type12Gprs", 12, 1, 2, 0, {9, 7036, 7002, 7003, 7002, 7008, 7006, 7101, 7005},
     {"General", "Logging", "Channels", "Recording", "Logging mode", "Second recording", "Calibration", "Status",
      "Dialling", "GPRS", "Power windows"},
     "Type 12 - v2.35", false, true, true},
    {"Type65GprsWithoutStatus", 65, 0, 1, 0, {9, 7036, 7002, 7003, 7008, 7101, 7005},
     {"General", "Logging", "Channels", "Recording", "Logging mode", "Calibration", "Dialling", "GPRS",
      "Power windows"},
     "Type 65", true, false, true},
    {"Type13", 13, 1, 0, 0, {9, 7002, 7003, 7002, 7008, 7006, 7107},
     {"General", "Logging", "Recording", "Logging mode", "Second recording", "Calibration", "Status", "Dialling",
      "Call times"},
     "Type 13 - v2.35", false, true, true},
    {"Type68WithoutStatus", 68, 0, 0, 0, {9, 7002, 7003, 7008, 7107},
     {"General", "Logging", "Recording", "Logging mode", "Calibration", "Dialling", "Call times"}, "Type 68", true,
     false, true},
    {"Type14", 14, 1, 0, 0, {9, 7002, 7003, 7008, 7006, 7107},
     {"General", "Logging", "Recording", "Logging mode", "Calibration", "Status", "Dialling", "Call times"},
     "Type 14 - v7.9", true, false, false},
    {"Type15WithoutStatus", 15, 0, 0, 0, {9, 7002, 7003, 7008, 7107},
     {"General", "Logging", "Recording", "Logging mode", "Calibration", "Dialling", "Call times"}, "Type 15", true,
     false, false},
    // Type 56 never gets call times, so no page under the dialling heading.
    {"Type56", 56, 1, 0, 0, {9, 7036, 7002, 7003, 7002, 7006},
     {"General", "Logging", "Channels", "Recording", "Logging mode", "Second recording", "Status"},
     "Type 56 - v2.35", false, false, true},
    {"Type60", 60, 1, 0, 0, {9, 7036, 7002, 7003, 7002, 7006, 7107, 7005},
     {"General", "Logging", "Channels", "Recording", "Logging mode", "Second recording", "Status", "Dialling",
      "Call times", "Power windows"},
     "Type 60 - v2.35", false, true, true},
    {"Type12Production", 12, 0, 0, 1, {7073, 9, 7036, 7002, 7003, 7008, 7107, 7005},
     {"Production", "General", "Logging", "Channels", "Recording", "Logging mode", "Calibration", "Dialling",
      "Call times", "Power windows"},
     "Type 12", true, false, true},
};

class Type12SheetBuild : public Type12Sheet, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(Type12SheetBuild, RegistersThePagesOfItsOptions) {
  const BuildCase& c = GetParam();
  SetCapability(c.capability);
  settings_.SetHostFlag(c.production);
  Block()[538] = 7;  // the version of types 14 and 15
  // With byte 538 at 7 and this byte at 9, the Type14 case's title reads "Type 14 - v7.9".
  Block()[539] = 9;
  // The script is queued before the sheet exists; its last press ends the modal loop that DoModal
  // runs.
  Play("press 2\n");
  Sheet sheet(nullptr, static_cast<std::uint8_t>(c.type), nullptr, c.status, 0, nullptr, session_);
  sheets_test::Opened opened;
  // Records the tree, note, GSM clock and site-info state as the sheet opens, since they are read
  // while it is shown.
  sheets_test::ObserveOpening(sheet, opened);
  sheet.DoModal();
  const std::vector<int> templates = sheets_test::Templates(sheet);
  EXPECT_EQ(templates, c.templates);
  // Guards front() and begin() + 1 below.
  ASSERT_FALSE(opened.tree.empty());
  EXPECT_EQ(opened.tree.front(), c.title);
  EXPECT_EQ(std::vector<std::string>(opened.tree.begin() + 1, opened.tree.end()), c.tree);
  EXPECT_EQ(sheet.GetTitle(), c.title);
  EXPECT_EQ(opened.note, c.note ? "One record set only." : "");
  EXPECT_EQ(opened.gsmClock, c.gsmClock);
  EXPECT_EQ(opened.siteInfo, c.siteInfo);
  // The page count computed from the type's recipe and status may exceed the registered pages but
  // must never be smaller.
  EXPECT_LE(static_cast<int>(templates.size()), CType12ParametersSheetDlg::CountPages(
                                                    CType12ParametersSheetDlg::Recipe(c.type), c.type, c.status));
}

// ByName uses each case's name field as the instance name.
INSTANTIATE_TEST_SUITE_P(Cases, Type12SheetBuild, ::testing::ValuesIn(kBuildCases), test_names::ByName{});

TEST(Type12Options, ByType) {
  struct Case {
    int type;
    sheets::Type12Options options;
  };
  // Options come in identical pairs: 12 and 65 have every option, 13 and 68 match, and 14 and 15
  // match. Types 14 and 15 differ from 13 and 68 only in secondRecordSet.
  const Case cases[] = {
      {12, {true, true, true, true, true}},   {65, {true, true, true, true, true}},
      {13, {false, true, true, true, false}}, {68, {false, true, true, true, false}},
      {14, {false, false, true, true, false}}, {15, {false, false, true, true, false}},
      {56, {true, true, false, false, true}}, {60, {true, true, false, true, true}},
  };
  // Each field is compared on its own so a failure names the option; the braces fill Type12Options
  // in its declaration order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const sheets::Type12Options o = sheets::Type12OptionsFor(c.type);
    EXPECT_EQ(o.channelConfig, c.options.channelConfig);
    EXPECT_EQ(o.secondRecordSet, c.options.secondRecordSet);
    EXPECT_EQ(o.dataCalibration, c.options.dataCalibration);
    EXPECT_EQ(o.callTimes, c.options.callTimes);
    EXPECT_EQ(o.powerWindows, c.options.powerWindows);
  }
}

// The four digit bytes at kFirmwareDigits form the version: {0,2,3,5} reads v2.35 and {1,0,2,3}
// reads v10.23. The first two digits are the major number, with a leading zero dropped, and the
// last two are the minor.
TEST_F(Type12Sheet, Title_DigitBytes) {
  struct Case {
    std::uint8_t digits[4];
    const char* title;
  };
  for (const Case& c : {Case{{0, 2, 3, 5}, "Type 12 - v2.35"}, Case{{1, 0, 2, 3}, "Type 12 - v10.23"}}) {
    std::copy(std::begin(c.digits), std::end(c.digits), Block() + block426::kFirmwareDigits);
    Play("press 2\n");
    // A new sheet each pass, so the title is built from the digits just copied.
    Sheet sheet(nullptr, 12, nullptr, 1, 0, nullptr, session_);
    sheet.DoModal();
    EXPECT_EQ(sheet.GetTitle(), c.title);
  }
}

// --- bindings the sheet chooses -------------------------------------------------------------

TEST_F(Type12Sheet, Type14_RecordAndLoggingPagesKeepChannelOptionsAndListsOff) {
  // Type 14 has no second record set, so only the first record page exists.
  Play("press 2\n");
  Sheet sheet(nullptr, 14, nullptr, 1, 0, nullptr, session_);
  sheet.DoModal();
  // GetPage by slot returns null for pages the type does not register; the static_cast presumes
  // the class that slot holds.
  auto* record = static_cast<sheets::CBlock426ExtRecordPage*>(sheet.GetPage(CType12ParametersSheetDlg::kRecord0));
  auto* mode = static_cast<sheets::CBlock426ExtLoggingModePage*>(sheet.GetPage(CType12ParametersSheetDlg::kLoggingMode));
  ASSERT_NE(record, nullptr);
  ASSERT_NE(mode, nullptr);
  // Type 14's record page keeps channel options read-only, and its logging-mode page lacks discard
  // and average.
  EXPECT_EQ(record->AreChannelOptionsEditable(), 0);
  EXPECT_EQ(mode->HasDiscardAndAverage(), 0);
  EXPECT_EQ(sheet.GetPage(CType12ParametersSheetDlg::kRecord1), nullptr);
}

TEST_F(Type12Sheet, Type12_RecordSetZeroBindsTheSmsTypeAndSetOneDoesNot) {
  // With the SMS kind byte at 20 and bit 0x40 of the log bytes set, only record set 0 reports an
  // SMS message type.
  Block()[block426ext::kSmsKindByte] = 20;
  Block()[block426::kLogBytes] |= 0x40;
  Play("press 2\n");
  Sheet sheet(nullptr, 12, nullptr, 1, 0, nullptr, session_);
  sheet.DoModal();
  auto* set0 = static_cast<sheets::CBlock426ExtRecordPage*>(sheet.GetPage(CType12ParametersSheetDlg::kRecord0));
  auto* set1 = static_cast<sheets::CBlock426ExtRecordPage*>(sheet.GetPage(CType12ParametersSheetDlg::kRecord1));
  ASSERT_NE(set0, nullptr);
  ASSERT_NE(set1, nullptr);
  EXPECT_EQ(set0->GetSmsMessageType(), 1);
  // -1 means set 1 gets no SMS message type, even though the block carries one.
  EXPECT_EQ(set1->GetSmsMessageType(), -1);
  EXPECT_EQ(set0->AreChannelOptionsEditable(), 1);
  // Set 1 is still bound to record set index 1; only the SMS type is withheld.
  EXPECT_EQ(set1->Binding().recordSet, 1);
}

// --- status tree --------------------------------------------------------------------------

TEST_F(Type12Sheet, Status_SectionsAndChannelsWithSensors) {
  // The view writes the fixture's block before any sheet exists, so both loop passes see channel 2
  // without a sensor.
  CBlock426ExtView view(Block());
  view.SetChannelSensorKind(1, 0);  // no sensor on channel 2
  struct Case {
    int type;
    int perChannel;  // sections each channel with a sensor appears in
    bool secondSet;
  };
  // Type 12 has a second record set, so each channel with a sensor appears under both sets; type
  // 14 lists it once.
  for (const Case c : {Case{12, 2, true}, Case{14, 1, false}}) {
    SCOPED_TRACE(c.type);
    std::vector<std::string> lines;
    Play("press 2\n");
    Sheet sheet(nullptr, static_cast<std::uint8_t>(c.type), nullptr, 1, 0, nullptr, session_);
    // The status lines are taken inside DoModal, while the status page is alive.
    sheet.onInit = [&](Sheet& s) { lines = StatusLines(s.GetPage(CType12ParametersSheetDlg::kStatus)); };
    sheet.DoModal();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Type " + std::to_string(c.type) + " - v2.35");
    EXPECT_EQ(CountOf(lines, "Identity"), 1);
    EXPECT_EQ(CountOf(lines, "First set"), 1);
    EXPECT_EQ(CountOf(lines, "Second set"), c.secondSet ? 1 : 0);
    EXPECT_EQ(CountOf(lines, "Channel 01"), c.perChannel);
    // Sensor index 1 is the tree's "Channel 02", which is absent from every section.
    EXPECT_EQ(CountOf(lines, "Channel 02"), 0);
    EXPECT_EQ(CountOf(lines, "Channel 03"), c.perChannel);
    EXPECT_EQ(CountOf(lines, "Channel 04"), c.perChannel);
  }
}

// --- Load and Save ----------------------------------------------------------------------------

TEST_F(Type12Sheet, Save_WritesTheBlockAndItsExtension) {
  // A marker in the extension shows that the second record carries the extension area.
  Block()[block426ext::kExtension + 5] = 0x77;
  Play("press 7003\npress 2\n");
  Sheet sheet(nullptr, 12, nullptr, 1, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  // An empty box log means the save raised no message.
  EXPECT_TRUE(Boxes().empty());
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 2u);
  // Record 56 holds the block's first kSize bytes, and record 254 holds the extension.
  EXPECT_EQ(records[0].id, 56);
  EXPECT_EQ(records[0].payload, AreaBytes(0, block426::kSize));
  EXPECT_EQ(records[1].id, 254);
  EXPECT_EQ(records[1].payload, AreaBytes(block426ext::kExtension, block426ext::kExtensionSize));
}

TEST_F(Type12Sheet, Load_TakesBothRecordsButKeepsTheShownId) {
  // One buffer spans from the block start to the end of the extension, so it can feed both
  // records' payloads.
  std::vector<std::uint8_t> stored(block426ext::kExtension + block426ext::kExtensionSize, 0);
  CBlock426ExtView other(stored.data());
  // Another logger's id and an interval of 300 make it visible which parts the load takes.
  other.SetDefaults("0007", "009");
  other.SetInterval(300, 0);
  stored[block426ext::kExtension + 5] = 0x66;
  // Both records are stored under the shown logger's zone and location, with ids 56 and 254.
  ASSERT_EQ(SaveParameterBlock(zone_.c_str(), location_.c_str(), stored.data(), block426::kSize, 56), 1);
  ASSERT_EQ(SaveParameterBlock(zone_.c_str(), location_.c_str(), stored.data() + block426ext::kExtension,
                               block426ext::kExtensionSize, 254),
            1);
  Play("press 7002\npress 2\n");
  Sheet sheet(nullptr, 12, nullptr, 1, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  EXPECT_TRUE(Boxes().empty());
  CBlock426ExtView view(Block());
  std::string zone, location;
  view.GetLoggerId(zone, location);
  // The id stays the shown logger's, although the stored block carried "0007" and "009".
  EXPECT_EQ(zone + location, zone_ + location_);
  EXPECT_EQ(view.GetInterval(0), 300);
  // The 0x66 marker proves that record 254 was loaded into the extension.
  EXPECT_EQ(Block()[block426ext::kExtension + 5], 0x66);
}

TEST_F(Type12Sheet, Load_WithoutAnExtensionRecordLeavesTheExtension) {
  // Starts from the current block, so the interval of 600 is the only difference in the stored
  // record.
  std::vector<std::uint8_t> stored(AreaBytes(0, block426::kSize));
  CBlock426ExtView(stored.data()).SetInterval(600, 0);
  ASSERT_EQ(SaveParameterBlock(zone_.c_str(), location_.c_str(), stored.data(), block426::kSize, 56), 1);
  // Set after saving; an untouched 0x55 shows that a missing record 254 leaves the extension as it
  // was.
  Block()[block426ext::kExtension + 5] = 0x55;
  const auto extension = AreaBytes(block426ext::kExtension, block426ext::kExtensionSize);
  Play("press 7002\npress 2\n");
  Sheet sheet(nullptr, 12, nullptr, 1, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(CBlock426ExtView(Block()).GetInterval(0), 600);
  EXPECT_EQ(AreaBytes(block426ext::kExtension, block426ext::kExtensionSize), extension);
}

TEST_F(Type12Sheet, Load_WithoutAFileShowsItsTextAndChangesNothing) {
  // No site file exists here; the snapshot covers the block and the extension.
  const auto before = AreaBytes(0, block426ext::kExtension + block426ext::kExtensionSize);
  // The script must answer the message box, or the modal loop would not reach the final press.
  Play("press 7002\nanswer message box with ok\npress 2\n");
  Sheet sheet(nullptr, 12, nullptr, 1, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"No parameter file."});
  EXPECT_EQ(AreaBytes(0, block426ext::kExtension + block426ext::kExtensionSize), before);
}

// --- Upload -------------------------------------------------------------------------------

TEST_F(Type12Sheet, Upload_StampsTheIdAndRunsTheFamilysDialogThenItsRoute) {
  // Row 1, the second recording, is there because the sheet has a second
  // record set; a direct connection goes to the session, which finds no
  // port here and says so.
  Play("press 1\nwhen dialog 7037 is shown\ncheck list item 7014 by data 2\npress 1\n"
       "answer message box with ok\npress 2\n");
  Sheet sheet(nullptr, 12, nullptr, 1, 0, nullptr, session_);
  sheet.SetUploadVisible(1);
  // Overwrites the id behind the sheet after it opens; the block holding the fixture's id
  // afterwards shows that Upload stamps it again.
  sheet.onInit = [&](Sheet&) { CBlock426ExtView(Block()).SetLoggerId("__56", "_78"); };
  // The failed direct connection leaves the sheet open, so the final press ends it with IDCANCEL.
  EXPECT_EQ(sheet.DoModal(), ui::IDCANCEL);
  ASSERT_EQ(Boxes().size(), 1u);
  // The one box comes from the session, not from a route that is absent.
  EXPECT_EQ(Boxes()[0].find("not built"), std::string::npos);
  std::string zone, location;
  CBlock426ExtView(Block()).GetLoggerId(zone, location);
  EXPECT_EQ(zone + location, zone_ + location_);
}

TEST_F(Type12Sheet, UploadTimeZoneCode_FallsBackOutside104To152) {
  // The settings' time option, 128, is the fallback code.
  settings_.Bytes()[settings_pos::kTimeOption] = 128;
  struct Case {
    int type;
    std::uint8_t stored;
    int code;
  };
  // For types 14 and 15, a stored code from 104 to 152 inclusive is kept, and 103 or 153 gives the
  // fallback. Type 12 gets 128 even for 120, so the stored code counts only for types 14 and 15
  // here.
  for (const Case c : {Case{14, 120, 120}, Case{15, 104, 104}, Case{14, 152, 152}, Case{14, 103, 128},
                       Case{15, 153, 128}, Case{12, 120, 128}}) {
    SCOPED_TRACE(c.stored);
    // The logger's stored code sits in block byte 2813; each case rewrites it before building a
    // fresh sheet.
    Block()[2813] = c.stored;
    Sheet sheet(nullptr, static_cast<std::uint8_t>(c.type), nullptr, 1, 0, nullptr, session_);
    EXPECT_EQ(sheet.UploadTimeZoneCode(), c.code);
  }
}

// A fresh settings file holds code 0: a logger code outside 104-152 then
// gives UTC, not 0.
TEST_F(Type12Sheet, UploadTimeZoneCode_FreshSettings_UtcOutside104To152) {
  // With the option at 0, stored 130 comes through while 0, 200, 103 and type 12's 140 all give
  // 128.
  settings_.Bytes()[settings_pos::kTimeOption] = 0;
  struct Case {
    int type;
    std::uint8_t stored;
    int code;
  };
  for (const Case c :
       {Case{14, 0, 128}, Case{15, 200, 128}, Case{14, 103, 128}, Case{14, 130, 130}, Case{12, 140, 128}}) {
    SCOPED_TRACE(c.stored);
    Block()[2813] = c.stored;
    Sheet sheet(nullptr, static_cast<std::uint8_t>(c.type), nullptr, 1, 0, nullptr, session_);
    EXPECT_EQ(sheet.UploadTimeZoneCode(), c.code);
  }
}

struct RouteCase {
  const char* name;
  int type;
  // Second argument to RouteType12Upload.
  int kind;
  Type12UploadRoute route;
  // Expected message-box text, or null when none should appear; every case here is null.
  const char* box;
};

// Types 14 and 15 get Type14 routes, and the others get Type12 routes. Kind 3 sends nothing for 14
// and 15 but picks SMS for 12; kind 6 picks SMS in both families; kinds 0, 1 and 4 pick the
// session.
const RouteCase kRouteCases[] = {
    {"Type14Kind3SendsNothing", 14, 3, Type12UploadRoute::Nothing, nullptr},
    {"Type15Kind3SendsNothing", 15, 3, Type12UploadRoute::Nothing, nullptr},
    // Without a choice or a session no route runs anything.
    {"Type14Kind6Sms", 14, 6, Type12UploadRoute::Type14Sms, nullptr},
    {"Type15Kind1Session", 15, 1, Type12UploadRoute::Type14Session, nullptr},
    {"Type14Kind0Session", 14, 0, Type12UploadRoute::Type14Session, nullptr},
    {"Type12Kind3Sms", 12, 3, Type12UploadRoute::Type12Sms, nullptr},
    {"Type65Kind6Sms", 65, 6, Type12UploadRoute::Type12Sms, nullptr},
    {"Type60Kind1Session", 60, 1, Type12UploadRoute::Type12Session, nullptr},
    {"Type56Kind4Session", 56, 4, Type12UploadRoute::Type12Session, nullptr},
};

class Type12SheetRoute : public Type12Sheet, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(Type12SheetRoute, RunsTheDialogOfTheTypeAndKind) {
  const RouteCase& c = GetParam();
  // The route choice is checked on its own, apart from running it.
  EXPECT_EQ(sheets::RouteType12Upload(c.type, c.kind), c.route);
  // A box answer is queued only when the case expects a box.
  Play(c.box ? "answer message box with ok\n" : "");
  EXPECT_EQ(sheets::RunType12UploadRoute(c.route), 0);
  EXPECT_EQ(Boxes(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, Type12SheetRoute, ::testing::ValuesIn(kRouteCases), test_names::ByName{});

}  // namespace

namespace {

// The sheet hands its session to the GPRS page: the downloaded block's
// firmware decides the alarm call mode, page 1 the mode itself.
TEST_F(Type12Sheet, GprsPageReadsTheSessionsDownloadedBlockAndPages) {
  struct Case {
    std::uint8_t firmware[4];
    bool allowed;
  };
  // Firmware {0,3,2,0} allows the alarm call mode and {0,3,1,9} does not; the mode read back is 3
  // in both cases.
  for (const Case& c : {Case{{0, 3, 2, 0}, true}, Case{{0, 3, 1, 9}, false}}) {
    SCOPED_TRACE(c.allowed);
    SetCapability(2);
    session_.SetType(12, 1, 0);
    // The digits go into the session's downloaded block, not the fixture's block, because that is
    // where the GPRS page reads them.
    std::copy(std::begin(c.firmware), std::end(c.firmware), session_.BlockArea() + block426::kFirmwareDigits);
    // Extra pages are reset before byte 101 of page 0 is written, so that byte is the one the page
    // sees.
    session_.ResetExtraPages();
    (*session_.GetPage(0))[101] = 0xFE;
    CommsSettingsImage& settings = session_.GetCommsSettings();
    settings.bytes[CommsSettingsImage::kFrequency1] = 0xF7;
    settings.bytes[CommsSettingsImage::kFrequency2] = 0xFD;
    Play("press 2\n");
    Sheet sheet(nullptr, 12, nullptr, 1, 0, nullptr, session_);
    int mode = -1;
    // Both start at the opposite of the expected values, so a hook that never ran fails the
    // checks.
    bool allowed = !c.allowed;
    sheet.onInit = [&](Sheet& s) {
      auto* gprs = static_cast<CLoggerParametersGPRSSettingsDlg*>(s.GetPage(CType12ParametersSheetDlg::kGprs));
      ASSERT_NE(gprs, nullptr);
      mode = gprs->GetCallMode();
      allowed = gprs->AlarmModeAllowed();
    };
    sheet.DoModal();
    EXPECT_EQ(allowed, c.allowed);
    EXPECT_EQ(mode, 3);
  }
}

}  // namespace
