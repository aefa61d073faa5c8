/*
 * Drives the parameter sheets of types 63 and 67 through scripted runs on the Block426 fixture.
 * Each test queues its script with Play before the sheet is built and runs DoModal, so the presses
 * must already be waiting when the sheet opens. The tests check the page templates and title tree
 * each sheet registers, what the record, status and GPRS pages report, which records a save leaves
 * in the site file, and how an SMS upload kind is routed. State seen during opening or in onInit
 * is captured into locals and asserted only after DoModal returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "block426_sheets_support.h"
#include "common/container_bytes.h"
#include "common/parameter_page_manager.h"
#include "common/system_settings.h"
#include "params/model/parameter_files.h"
#include "platform/bytes.h"
#include "sheets/block426_ext_pages.h"
#include "sheets/type63_sheet.h"
#include "sheets/type67_sheet.h"
#include "transfer/type63_upload_dlg.h"
#include "support/test_names.h"

namespace {

using sheets::CType63ParametersSheetDlg;
using sheets::CType67ParametersSheetDlg;
using Sheet63 = sheets_test::Observed<CType63ParametersSheetDlg>;
using Sheet67 = sheets_test::Observed<CType67ParametersSheetDlg>;
namespace cb = container_bytes;

// Gives these tests their own suite name over the shared Block426 fixture, which provides the
// session, settings, parameter block, site file, script player and message-box log.
class Block426ExtSheets : public sheets_test::Block426SheetTest {};

using sheets_test::CountOf;
using sheets_test::StatusLines;

// The pages and tree a sheet of a type opened with.
struct BuildCase {
  // Becomes the instance name through test_names::ByName, so it must be unique within its table.
  const char* name;
  // Passed to the sheet constructor as a byte; the type 67 sheet is also opened with 69 and 72.
  int type;
  // Fourth constructor argument; in these rows 1 adds a "Status" page and a versioned root title,
  // and 0 gives neither.
  int status;
  // Applied only by the type 67 build through SetCapability; its rows pair 0 with "Call times" and
  // 1 or 2 with "GPRS".
  int capability;
  // Host flag applied only by the type 63 build; 1 puts template 7073 first and a "Production"
  // entry second in the tree.
  int production;
  // Expected template ids in the order the sheet registers them.
  std::vector<int> templates;
  std::vector<std::string> tree;
  // True in exactly the rows with status 1.
  bool gsmClock;
};

template <class SheetT>
void CheckBuild(CLoggerSession& session, const BuildCase& c) {
  // Only the type, status and session vary; every other constructor argument is null or zero.
  SheetT sheet(nullptr, static_cast<std::uint8_t>(c.type), nullptr, c.status, 0, nullptr, session);
  sheets_test::Opened opened;
  // Hooks the sheet before DoModal so that the tree and clock state are recorded while the sheet
  // opens.
  sheets_test::ObserveOpening(sheet, opened);
  sheet.DoModal();
  EXPECT_EQ(sheets_test::Templates(sheet), c.templates);
  EXPECT_EQ(opened.tree, c.tree);
  EXPECT_EQ(opened.gsmClock, c.gsmClock);
}

// --- type 63 --------------------------------------------------------------------------------

const BuildCase kBuild63[] = {
    {"WithStatus", 63, 1, 0, 0, {9, 7036, 7002, 7006, 7107, 7005},
     {"Type 63 - v2.35", "General", "Logging", "Channels", "Recording", "Status", "Dialling", "Call times",
      "Power windows"},
     true},
    {"WithoutStatus", 63, 0, 0, 0, {9, 7036, 7002, 7107, 7005},
     {"Type 63", "General", "Logging", "Channels", "Recording", "Dialling", "Call times", "Power windows"}, false},
    {"Production", 63, 0, 0, 1, {7073, 9, 7036, 7002, 7107, 7005},
     {"Type 63", "Production", "General", "Logging", "Channels", "Recording", "Dialling", "Call times",
      "Power windows"},
     false},
};

class Type63Build : public Block426ExtSheets, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(Type63Build, RegistersThePagesOfItsOptions) {
  // Set before the script and the sheet, because the production row expects its extra page when
  // the sheet opens.
  settings_.SetHostFlag(GetParam().production);
  Play("press 2\n");
  CheckBuild<Sheet63>(session_, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, Type63Build, ::testing::ValuesIn(kBuild63), test_names::ByName{});

TEST_F(Block426ExtSheets, Type63_RecordPageKeepsTheDefaultsOfModeListAndSms) {
  // Writes a nonzero SMS kind into the block so the test can show the record page ignores it and
  // still reports -1.
  Block()[block426ext::kSmsKindByte] = 20;
  Play("press 2\n");
  Sheet63 sheet(nullptr, 63, nullptr, 1, 0, nullptr, session_);
  sheet.DoModal();
  // The page comes back as a base pointer; the cast assumes kRecord holds the extension record
  // page, and the null check stops the test before it is used.
  auto* record = static_cast<sheets::CBlock426ExtRecordPage*>(sheet.GetPage(CType63ParametersSheetDlg::kRecord));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->AreChannelOptionsEditable(), 1);
  EXPECT_EQ(record->GetSmsMessageType(), -1);
}

TEST_F(Block426ExtSheets, Type63_StatusShowsChannelsZeroAndOneOnly) {
  std::vector<std::string> lines;
  Play("press 2\n");
  Sheet63 sheet(nullptr, 63, nullptr, 1, 0, nullptr, session_);
  // Read in onInit because the status text is taken while the sheet is open rather than after it
  // closes.
  sheet.onInit = [&](Sheet63& s) { lines = StatusLines(s.GetPage(CType63ParametersSheetDlg::kStatus)); };
  sheet.DoModal();
  ASSERT_FALSE(lines.empty());
  // The first line repeats the versioned root title seen in the tree of the status-1 row.
  EXPECT_EQ(lines[0], "Type 63 - v2.35");
  EXPECT_EQ(CountOf(lines, "Channel 01"), 1);
  EXPECT_EQ(CountOf(lines, "Channel 02"), 1);
  // Channels 03 and 04 and the second set must be absent: type 63 shows only the first two
  // channels.
  EXPECT_EQ(CountOf(lines, "Channel 03"), 0);
  EXPECT_EQ(CountOf(lines, "Channel 04"), 0);
  EXPECT_EQ(CountOf(lines, "Second set"), 0);
}

TEST_F(Block426ExtSheets, Type63_SaveWritesRecord56OnlyAndLoadLeavesTheExtension) {
  // A file that also holds an extension record for this logger.
  std::vector<std::uint8_t> extension(block426ext::kExtensionSize, 0x99);
  // Stores a 0x99-filled extension as record 254 first, so the file holds a record the sheet did
  // not write.
  ASSERT_EQ(SaveParameterBlock(zone_.c_str(), location_.c_str(), extension.data(), extension.size(), 254), 1);
  // Marks the in-memory extension area so any write of it, to the block or to the file, would show
  // up.
  Block()[block426ext::kExtension + 3] = 0x12;
  const auto before = AreaBytes(block426ext::kExtension, block426ext::kExtensionSize);
  Play("press 7003\npress 7002\npress 2\n");
  Sheet63 sheet(nullptr, 63, nullptr, 1, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  // No message boxes means the load and save ran without reporting an error.
  EXPECT_TRUE(Boxes().empty());
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 2u);
  // Record 254 stays first and unchanged; the sheet adds record 56 after it.
  EXPECT_EQ(records[0].id, 254);
  EXPECT_EQ(records[0].payload, extension);  // untouched by the sheet
  EXPECT_EQ(records[1].id, 56);
  // Record 56 carries exactly the first block426::kSize bytes of the block.
  EXPECT_EQ(records[1].payload, AreaBytes(0, block426::kSize));
  EXPECT_EQ(AreaBytes(block426ext::kExtension, block426ext::kExtensionSize), before);
}

TEST_F(Block426ExtSheets, Type63_UploadRouteAndItsHours) {
  settings_.Bytes()[settings_pos::kDaylightTableInUse] = 0;
  // 7200 seconds is the 2 hours the Session route expects, with the daylight table switched off so
  // that the fixed offset is the one used.
  bytes::PutI32(settings_.Bytes() + settings_pos::kFixedDaylightOffset, 7200);
  struct Case {
    int kind;
    sheets::SmsUploadRoute route;
    std::int32_t hours;
  };
  // Kinds 3 and 6 go to Sms and keep the dialog's -5 hours; kinds 1 and 0 go to Session and take
  // the settings' 2 hours.
  for (const Case& c : {Case{3, sheets::SmsUploadRoute::Sms, -5}, Case{6, sheets::SmsUploadRoute::Sms, -5},
                        Case{1, sheets::SmsUploadRoute::Session, 2},
                        Case{0, sheets::SmsUploadRoute::Session, 2}}) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(sheets::RouteSmsUpload(c.kind), c.route);
    // The session gets the settings' daylight offset, not the dialog's.
    EXPECT_EQ(sheets::Type63UploadHours(c.route, -5), c.hours);
    // Without a choice a route runs nothing (no dialog comes up).
    EXPECT_EQ((sheets::RunSmsUploadRoute<CType63SMSUploadDlg, CType63UploadSessionDlg, UploadChoice63>(
                  c.route, nullptr, c.hours, nullptr, nullptr, nullptr)),
              0);
  }
}

// --- types 67, 69, 72 --------------------------------------------------------------------------

const BuildCase kBuild67[] = {
    {"Type67CallTimes", 67, 1, 0, 0, {9, 7002, 7008, 7006, 7107},
     {"Type 67 - v2.35", "General", "Logging", "Recording", "Calibration", "Status", "Dialling", "Call times"},
     true},
    {"Type69Gprs", 69, 1, 2, 0, {9, 7002, 7008, 7006, 7101},
     {"Type 69 - v2.35", "General", "Logging", "Recording", "Calibration", "Status", "Dialling", "GPRS"}, true},
    {"Type72WithoutStatus", 72, 0, 1, 0, {9, 7002, 7008, 7101},
     {"Type 72", "General", "Logging", "Recording", "Calibration", "Dialling", "GPRS"}, false},
};

class Type67Build : public Block426ExtSheets, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(Type67Build, RegistersThePagesOfItsOptions) {
  // Capability is set before the script and the sheet so the sheet picks its call-times or GPRS
  // page when it opens.
  SetCapability(GetParam().capability);
  Play("press 2\n");
  CheckBuild<Sheet67>(session_, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, Type67Build, ::testing::ValuesIn(kBuild67), test_names::ByName{});

TEST(Type67Options, ByType) {
  // Every listed type has both data calibration and call times.
  for (int type : {12, 13, 65, 67, 68, 69, 72}) {
    EXPECT_TRUE(sheets::Type67OptionsFor(type).dataCalibration) << type;
    EXPECT_TRUE(sheets::Type67OptionsFor(type).callTimes) << type;
  }
  // Type 60 has call times without calibration; type 56 has no call times.
  EXPECT_FALSE(sheets::Type67OptionsFor(60).dataCalibration);
  EXPECT_TRUE(sheets::Type67OptionsFor(60).callTimes);
  EXPECT_FALSE(sheets::Type67OptionsFor(56).callTimes);
}

TEST_F(Block426ExtSheets, Type67_GprsCountsBothChannelsWhateverTheAveraging) {
  // Capability 2 is the one the type 69 build row pairs with a GPRS page, so kGprs is present
  // here.
  SetCapability(2);
  CBlock426ExtView view(Block());
  view.SetChannelEnabled(0, 0, 1);
  view.SetChannelEnabled(0, 1, 1);
  // Three channels are enabled and two are averaged, yet the GPRS page must count 2 call channels,
  // so neither the third enable nor the averaging changes the count.
  view.SetChannelEnabled(0, 2, 1);
  view.SetChannelAveraged(0, 1);
  view.SetChannelAveraged(1, 1);
  Play("press 2\n");
  Sheet67 sheet(nullptr, 67, nullptr, 1, 0, nullptr, session_);
  sheet.DoModal();
  auto* gprs = static_cast<CLoggerParametersGPRSSettingsDlg*>(sheet.GetPage(CType67ParametersSheetDlg::kGprs));
  ASSERT_NE(gprs, nullptr);
  EXPECT_EQ(gprs->GetCallChannelCount(), 2);
  auto* record = static_cast<sheets::CBlock426ExtRecordPage*>(sheet.GetPage(CType67ParametersSheetDlg::kRecord));
  ASSERT_NE(record, nullptr);
  // The record page keeps its defaults on the type 67 sheet as well.
  EXPECT_EQ(record->AreChannelOptionsEditable(), 1);
  EXPECT_EQ(record->GetSmsMessageType(), -1);
}

TEST_F(Block426ExtSheets, Type67_StatusAndSaveOfRecord56) {
  std::vector<std::string> lines;
  Play("press 7003\npress 2\n");
  // Opened as type 72 through the type 67 sheet; with no extension saved beforehand, record 56 is
  // the only record in the file.
  Sheet67 sheet(nullptr, 72, nullptr, 1, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.onInit = [&](Sheet67& s) { lines = StatusLines(s.GetPage(CType67ParametersSheetDlg::kStatus)); };
  sheet.DoModal();
  // As with type 63, only channels 01 and 02 are listed.
  EXPECT_EQ(CountOf(lines, "Channel 01"), 1);
  EXPECT_EQ(CountOf(lines, "Channel 02"), 1);
  EXPECT_EQ(CountOf(lines, "Channel 03"), 0);
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, 56);
  EXPECT_EQ(records[0].payload, AreaBytes(0, block426::kSize));
}

TEST_F(Block426ExtSheets, Type67_UploadMakesItsDialogOnceAndRoutesByKind) {
  // The upload dialog comes up; its Cancel ends the loop and the sheet stays.
  Play("press 1\nwhen dialog 7037 is shown\npress 2\npress 2\n");
  Sheet67 sheet(nullptr, 67, nullptr, 1, 0, nullptr, session_);
  sheet.SetUploadVisible(1);
  // IDCANCEL from DoModal, one dialog made and no message boxes show that the Cancel ended the
  // loop without an error.
  EXPECT_EQ(sheet.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(sheet.UploadDialogsMade(), 1);
  EXPECT_TRUE(Boxes().empty());
  // The type 67 sheet uses the same kind-to-route table as type 63.
  EXPECT_EQ(sheets::RouteSmsUpload(3), sheets::SmsUploadRoute::Sms);
  EXPECT_EQ(sheets::RouteSmsUpload(6), sheets::SmsUploadRoute::Sms);
  EXPECT_EQ(sheets::RouteSmsUpload(1), sheets::SmsUploadRoute::Session);
}

}  // namespace
