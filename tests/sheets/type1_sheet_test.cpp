/*
 * Checks the parameter sheet of types 1, 2, 51, 52 and 144, whose block is read through
 * CBlock74View. It covers the pages the sheet registers with their templates and captions, and how
 * the record page maps channel settings onto block bytes. It also covers how Load and Save move
 * the block through the site's parameter file, and how the upload loop decides when the dialog
 * closes. Most tests queue a script with Play, build the sheet against the fixture's session and
 * run DoModal. They then inspect the page manager, tree, block bytes, file records and message
 * boxes.
 */
#include "sheets/type1_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/parameter_page_manager.h"
#include "common/connection_job.h"
#include "common/system_settings.h"
#include "params/model/parameter_files.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "sheets_test_support.h"
#include "support/test_names.h"

namespace {

using sheets::CType1ParametersSheetDlg;
using Sheet = sheets_test::Observed<CType1ParametersSheetDlg>;
namespace cb = container_bytes;

class Type1Sheet : public sheets_test::TypeSheetTest {};

// --- pages, templates, captions, headings and title -----------------------------------

struct BuildCase {
  const char* name;
  int type;
  int status;
  std::vector<int> templates;         // by page index
  std::vector<std::string> captions;  // by page index
  // Root title first, then headings and pages as TreeItems returns them.
  std::vector<std::string> tree;
  std::string title;
};

// Status 0 drops the Status page and the version from the title, as the two type 1 cases show.
// Types 51 and 52 add Call times and Power windows under a Dialling heading that has no page.
const BuildCase kBuildCases[] = {
    {"Type1WithStatus", 1, 1, {9, 7004, 7006}, {"General", "Record", "Status"},
     {"Type 1 v2.3", "General", "Logging", "Record", "Status"}, "Type 1 v2.3"},
    {"Type1WithoutStatus", 1, 0, {9, 7004}, {"General", "Record"},
     {"Type 1", "General", "Logging", "Record"}, "Type 1"},
    {"Type2LikeType1", 2, 1, {9, 7004, 7006}, {"General", "Record", "Status"},
     {"Type 2 v2.3", "General", "Logging", "Record", "Status"}, "Type 2 v2.3"},
    {"Type51ListGroup", 51, 1, {9, 7004, 7006, 7107, 7005},
     {"General", "Record", "Status", "Call times", "Power windows"},
     {"Type 51 v2.3", "General", "Logging", "Record", "Status", "Dialling", "Call times", "Power windows"},
     "Type 51 v2.3"},
    {"Type52ListGroupWithoutStatus", 52, 0, {9, 7004, 7107, 7005},
     {"General", "Record", "Call times", "Power windows"},
     {"Type 52", "General", "Logging", "Record", "Dialling", "Call times", "Power windows"}, "Type 52"},
    {"Type144", 144, 1, {9, 7004, 7006}, {"General", "Record", "Status"},
     {"Type 144 v2.3", "General", "Logging", "Record", "Status"}, "Type 144 v2.3"},
};

class Type1SheetBuild : public Type1Sheet, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(Type1SheetBuild, RegistersThePagesOfItsOptions) {
  const BuildCase& c = GetParam();
  Play("press 2\n");
  Sheet sheet(nullptr, static_cast<std::uint8_t>(c.type), nullptr, c.status, 0, nullptr, session_);
  std::vector<std::string> tree;
  // The tree exists only while the sheet is shown, so it is copied in onInit.
  sheet.onInit = [&](Sheet& s) { tree = s.TreeItems(); };
  sheet.DoModal();
  CParameterPageManager* pages = sheet.GetPageManager();
  // Asserting the count keeps the index loop inside both expected tables.
  ASSERT_EQ(pages->GetPageCount(), static_cast<int>(c.templates.size()));
  for (int i = 0; i < pages->GetPageCount(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(pages->GetPage(i), nullptr);
    EXPECT_EQ(pages->GetPage(i)->GetTemplateId(), c.templates[static_cast<std::size_t>(i)]);
    EXPECT_EQ(pages->GetPage(i)->GetCaption(), c.captions[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(tree, c.tree);
  EXPECT_EQ(sheet.GetTitle(), c.title);
  // Only types 51 and 52 set the list-group flag.
  EXPECT_EQ(sheet.GetListGroupFlag(), c.type == 51 || c.type == 52 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type1SheetBuild, ::testing::ValuesIn(kBuildCases),
                         test_names::ByName{});

// --- Record page bindings -----------------------------------------------------------------

TEST_F(Type1Sheet, RecordPage_ForwardsEachChannelToItsOwnBytes) {
  CBlock74View view(Block());
  // The page writes straight into the block through the view; no sheet or script is involved.
  sheets::CType1RecordDlg page(&view, nullptr, 1);
  page.SetChannelInterval(1, 3723);  // 1 h 2 min 3 s
  page.SetCalibrationX(1, 0x1234);
  page.SetCalibrationY(0, 0x0506);
  page.SetChannelOffset(1, -2);
  page.SetPulsePowerPoints(1, 9);
  page.SetChannelEnabled(1, 1);
  const std::uint8_t* b = Block();
  // 3723 s is stored as seconds, minutes and hours in bytes 13, 14 and 15: 3, 2, 1. Channel 0
  // still reads 0, so these bytes belong to channel 1.
  EXPECT_EQ((std::vector<int>{b[13], b[14], b[15]}), (std::vector<int>{3, 2, 1}));
  // Calibration X of channel 1 lands at byte 20, and Y of channel 0 at byte 18.
  EXPECT_EQ(bytes::U16(b + 20), 0x1234);
  EXPECT_EQ(bytes::U16(b + 18), 0x0506);
  EXPECT_EQ(bytes::I16(b + 26), -2);
  EXPECT_EQ(b[37], 9);
  // Enabling channel 1 sets bit 0 of byte 3.
  EXPECT_EQ(b[3] & 1, 1);
  EXPECT_EQ(page.GetChannelInterval(1), 3723);
  EXPECT_EQ(page.GetChannelInterval(0), 0);
  Block()[block74::kOptionByte] = 0x40;  // channel 0 a pulse channel
  // Bit 0x40 marks only channel 0 as pulse; channel 1 stays non-pulse.
  EXPECT_EQ(page.IsNonPulseChannel(0), 0);
  EXPECT_EQ(page.IsNonPulseChannel(1), 1);
}

// --- Load and Save ------------------------------------------------------------------------

TEST_F(Type1Sheet, Save_WritesRecordOneOfTheShownLogger) {
  Play("press 7003\npress 2\n");
  Sheet sheet(nullptr, 1, nullptr, 1, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 1u);
  // The whole block goes into one record with tag 1 and id 1.
  EXPECT_EQ(records[0].tag, 1);
  EXPECT_EQ(records[0].id, 1);
  EXPECT_EQ(records[0].payload, BlockBytes());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Type1Sheet, Load_TakesTheFilesBlockButKeepsTheShownId) {
  // Another logger's block in the site's file.
  std::vector<std::uint8_t> stored(block74::kSize, 0);
  CBlock74View other(stored.data());
  other.SetLoggerNumber("0007", "009");
  other.SetChannelInterval(900, 0);
  stored[block74::kFirmware] = 0x45;
  // Stored as record 1 under the shown logger's zone and location.
  ASSERT_EQ(SaveParameterBlock(zone_.c_str(), location_.c_str(), stored.data(), stored.size(), 1), 1);

  Play("press 7002\npress 2\n");
  Sheet sheet(nullptr, 1, nullptr, 1, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  EXPECT_TRUE(Boxes().empty());
  CBlock74View view(Block());
  std::string zone, location;
  view.GetLoggerId(zone, location);
  EXPECT_EQ(zone + location, zone_ + location_);
  EXPECT_EQ(view.GetChannelInterval(0), 900);
  // The firmware byte comes from the file, unlike the id.
  EXPECT_EQ(Block()[block74::kFirmware], 0x45);
}

struct LoadFailure {
  const char* name;
  const char* zone;      // the shown logger
  // Writes a file whose content the loader rejects; it is reported like a missing file.
  bool damageFile;
  const char* box;
};

// With zone "__99" the lookup finds no location, so the text differs from the file cases.
const LoadFailure kLoadFailures[] = {
    {"NoParameterFile", "__12", false, "No parameter file."},
    {"DamagedFile", "__12", true, "No parameter file."},
    {"NoLocationRecord", "__99", false, "No such location."},
};

class Type1SheetLoadFailure : public Type1Sheet, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(Type1SheetLoadFailure, ShowsItsTextAndChangesNothing) {
  const LoadFailure& c = GetParam();
  CBlock74View(Block()).SetLoggerNumber(c.zone, kLocation);
  if (c.damageFile) {
    // The folder must exist before the damaged file can be written.
    ASSERT_TRUE(platform::files::CreateFolderPath(siteFile_.substr(0, siteFile_.rfind('/'))));
    ASSERT_TRUE(platform::files::WriteFileAtomic(siteFile_, std::string("MARKAL FOR WINDOWS V1.0 broken")));
  }
  // Snapshot used to show that a failed load leaves the block untouched.
  const std::vector<std::uint8_t> before = BlockBytes();
  Play("press 7002\nanswer message box with ok\npress 2\n");
  Sheet sheet(nullptr, 1, nullptr, 1, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
  EXPECT_EQ(BlockBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type1SheetLoadFailure, ::testing::ValuesIn(kLoadFailures),
                         test_names::ByName{});

TEST_F(Type1Sheet, Save_OfALoggerWithoutLocationShowsItsText) {
  CBlock74View(Block()).SetLoggerNumber("__99", kLocation);
  Play("press 7003\nanswer message box with ok\npress 2\n");
  Sheet sheet(nullptr, 1, nullptr, 0, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Not saved."});
  // No file named with 99 appears in the folder after the refused save.
  for (const std::string& name : platform::files::ListFolder(folder_)) EXPECT_EQ(name.find("99"), std::string::npos);
}

// --- Upload and its loop ------------------------------------------------------------------

struct LoopCase {
  const char* name;
  int production;
  std::vector<int> passes;  // what each upload pass gave
  // How many passes the loop ran before stopping.
  int passesRun;
  // Whether DoModal returned IDOK.
  bool closed;
};

// Outside production, one pass runs and only a result of 1 closes the sheet. In production the
// loop repeats after 1 and after 0 and stops at -1 without closing, so four passes run.
const LoopCase kLoopCases[] = {
    {"SessionOkCloses", 0, {1}, 1, true},
    {"SessionFailedStays", 0, {0}, 1, false},
    {"DialogCancelledStays", 0, {-1}, 1, false},
    {"ProductionRepeatsUntilCancelled", 1, {1, 0, 1, -1}, 4, false},
};

class Type1SheetUpload : public Type1Sheet, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(Type1SheetUpload, RunsTheLoopAndClosesOnlyAfterAnOkSession) {
  const LoopCase& c = GetParam();
  settings_.SetHostFlag(c.production);
  // A closing run needs no final press to end the modal loop.
  Play(c.closed ? "press 1\n" : "press 1\npress 2\n");
  Sheet sheet(nullptr, 1, nullptr, 1, 0, nullptr, session_);
  sheet.SetUploadVisible(1);
  sheet.passes = c.passes;
  const int code = sheet.DoModal();
  EXPECT_EQ(sheet.passCount, c.passesRun);
  EXPECT_EQ(code, c.closed ? ui::IDOK : ui::IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type1SheetUpload, ::testing::ValuesIn(kLoopCases), test_names::ByName{});

TEST_F(Type1Sheet, Upload_StampsTheGeneralPagesIdBeforeTheLoop) {
  Play("press 1\npress 2\n");
  Sheet sheet(nullptr, 1, nullptr, 0, 0, nullptr, session_);
  sheet.SetUploadVisible(1);
  // The block changed behind the sheet; Upload stamps the page's id again.
  sheet.onInit = [&](Sheet&) { CBlock74View(Block()).SetLoggerNumber("__56", "_78"); };
  // A result of 0 keeps the sheet open, so the final press ends it.
  sheet.passes = {0};
  sheet.DoModal();
  std::string zone, location;
  CBlock74View(Block()).GetLoggerId(zone, location);
  EXPECT_EQ(zone + location, zone_ + location_);
}

TEST_F(Type1Sheet, Upload_WithoutAJobMakesTheSheetsOwn) {
  // No Play or DoModal is needed: GetUploadJob builds a job for type 52 with its channel count and
  // returns that same job on later calls.
  Sheet sheet(nullptr, 52, nullptr, 0, 0, nullptr, session_);
  ConnectionJob* job = sheet.GetUploadJob();
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->loggerType, 52);
  EXPECT_EQ(job->channelCount, TypeChannelCount(52));
  EXPECT_EQ(sheet.GetUploadJob(), job);
}

}  // namespace
