/*
 * Covers the flow-control sheets of types 75, 77, 79 and 83 over a 512-byte block view and, for 75
 * and 77, a second block after offset 512. The tests check which pages and tree headings each
 * sheet registers, the field bindings of single pages on hand-built blocks, the status trees, and
 * the records that Load and Save move through the site's file. FlowSheet clears the working image,
 * stamps the logger id and firmware digits, sets both channel factors, stores the location and
 * points siteFile_ at that location's record file. Sheets run modally through scripted presses.
 * State is read in onInit while the pages exist, or from the block and files afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/parameter_page_manager.h"
#include "common/system_settings.h"
#include "params/model/block512_view.h"
#include "params/model/parameter_files.h"
#include "platform/bytes.h"
#include "resources/params_templates.h"
#include "sheets/type75_pages.h"
#include "sheets/type75_sheet.h"
#include "sheets/type79_sheet.h"
#include "sheets_test_support.h"
#include "store/location_folders.h"
#include "support/test_names.h"

namespace {

namespace cb = container_bytes;
using sheets::CType75ParametersSheetDlg;
using sheets::CType77ParametersSheetDlg;
using sheets::CType79ParametersSheetDlg;

// The words of these sheets and status trees.
constexpr std::pair<int, const char*> kFlowWords[] = {
    {221, "Calibration"},   {349, "Record"},        {213, "Flow control"}, {217, "Switching"},
    {1459, "Control"},      {355, "Identity"},      {304, "Model"},        {305, "Serial"},
    {306, "Made"},          {307, "Tested"},        {379, "Battery"},      {353, "Recording"},
    {216, "Flow"},          {187, "Logging"},       {188, "State"},        {322, "Stopped"},
    {323, "Waiting"},       {173, "Running"},       {324, "Time"},         {325, "Alarm"},
    {326, "Raised"},        {191, "None"},          {179, "Counters"},     {180, "A"},
    {181, "B"},             {182, "C"},             {183, "Full"},         {184, "Free"},
    {185, "Memory"},        {186, "Count"},         {386, "Channel"},      {174, "Factor"},
    {330, "Pulses"},        {331, "Stamp"},         {332, "Total"},        {446, "Value"},
    {303, "Status"},        {334, "Counter"},       {335, "Valve"},        {287, "On"},
    {288, "Off"},           {345, "Other"},         {337, "Left"},         {336, "Mode"},
    {338, "Auto"},          {339, "Manual"},        {340, "Fault"},        {341, "Yes"},
    {342, "No"},            {286, "Limit"},         {343, "Reached"},      {344, "Clear"},
};

class FlowSheet : public sheets_test::TypeSheetTest {
 protected:
  FlowSheet() {
    for (const auto& [number, text] : kFlowWords) words_.Set(number, text);
    // Each type's name word reads "Type N", which the titles then extend with " - v" and the
    // version.
    for (int type : {75, 77, 79, 83}) words_.Set(FindLoggerType(type).nameText, "Type " + std::to_string(type));
    session_.GetWorkingImage().Clear();
    CBlock512View view(Block());
    view.SetLoggerId("0012", "0034");
    view.GetLoggerId(zone_, location_);
    // Firmware digits 0, 2, 1, 5 show as "v2.15". A first digit of 1 makes "v12.15", so a leading
    // 0 digit is dropped.
    const std::uint8_t version[] = {0, 2, 1, 5};
    std::copy(std::begin(version), std::end(version), Block() + sheets::flow512::kFirmwareDigits);
    // Factors of 1.0: the calibration page refuses to store 0.
    view.SetChannelFactor(0, 1.0);
    view.SetChannelFactor(1, 1.0);
    StoreLocation(zone_ + location_);
    std::string folder;
    EXPECT_EQ(FindLocationFolder(zone_, location_, folder), 0);
    // Record file of the stored location: "R" + zone + location + ".HHH" in its folder. The save
    // and load tests read and write records there.
    siteFile_ = folder + "/R" + zone_ + location_ + ".HHH";
  }

  // Defaults to both blocks, so comparisons cover the second block as well.
  std::vector<std::uint8_t> Area(int size = block512::kBothSize) { return BlockBytes(size); }
  // Collects every .rdo file anywhere under folder_. Only the type-83 save is expected to write
  // one.
  std::vector<std::string> RdoFiles() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_))
      if (entry.path().extension() == ".rdo") found.push_back(entry.path().filename().string());
    return found;
  }
  // A block of another logger with its own flow sample rate and mark byte.
  static std::vector<std::uint8_t> OtherBlock(int size, int rate, std::uint8_t mark) {
    std::vector<std::uint8_t> b(static_cast<std::size_t>(size), mark);
    if (size == block512::kSize) {
      CBlock512View view(b.data());
      view.SetLoggerId("0099", "0099");
      view.SetFlowSampleRate(rate);
    }
    return b;
  }
  // Runs a sheet with Load and Save through the script.
  template <class Sheet>
  void RunLoadSave(int type, const std::string& script) {
    Play(script);
    // Status 0, so no status page is added.
    sheets_test::Observed<Sheet> sheet(nullptr, static_cast<std::uint8_t>(type), nullptr, 0, 0, nullptr, session_);
    sheet.SetLoadSaveVisible(1);
    sheet.DoModal();
  }
  void SaveRecord(int id, const std::vector<std::uint8_t>& block) {
    // SaveParameterBlock returns 1 on success here; the assert stops the test if setup failed.
    ASSERT_EQ(SaveParameterBlock(zone_.c_str(), location_.c_str(), block.data(), block.size(), id), 1);
  }
};

template <class Sheet>
using Observed = sheets_test::Observed<Sheet>;

// Runs a sheet of the type's class through the script and hands it back.
template <class Sheet>
std::vector<std::string> RunSheet(CLoggerSession& session, int type, int status, std::vector<int>& templates,
                                  std::vector<std::string>& captions, std::string& title) {
  Observed<Sheet> sheet(nullptr, static_cast<std::uint8_t>(type), nullptr, status, 0, nullptr, session);
  std::vector<std::string> tree;
  sheet.onInit = [&](Observed<Sheet>& s) { tree = s.TreeItems(); };
  sheet.DoModal();
  CParameterPageManager* pages = sheet.GetPageManager();
  for (int i = 0; i < pages->GetPageCount(); ++i) {
    templates.push_back(pages->GetPage(i) ? pages->GetPage(i)->GetTemplateId() : -1);
    captions.push_back(pages->GetPage(i) ? pages->GetPage(i)->GetCaption() : "");
  }
  title = sheet.GetTitle();
  return tree;
}

std::vector<std::string> RunAnySheet(CLoggerSession& session, int type, int status, std::vector<int>& templates,
                                     std::vector<std::string>& captions, std::string& title) {
  if (type == 75) return RunSheet<CType75ParametersSheetDlg>(session, type, status, templates, captions, title);
  if (type == 77) return RunSheet<CType77ParametersSheetDlg>(session, type, status, templates, captions, title);
  // Type 83 falls through to the type-79 sheet class, as in the Save83 tests.
  return RunSheet<CType79ParametersSheetDlg>(session, type, status, templates, captions, title);
}

// --- pages, indexes, headings, title --------------------------------------------------------------

struct BuildCase {
  const char* name;
  int type;
  int status;
  // Host flag set before the sheet opens; 1 adds the Production page first.
  int production;
  // First firmware digit, which controls whether the version gains a leading digit.
  std::uint8_t firstDigit;
  std::vector<int> templates;
  std::vector<std::string> captions;
  std::vector<std::string> tree;
};

// Status puts page 7006 last for 75 and 77, but right after Production for 79 and first for 83.
// Type 77 lacks Switching (7069), 79 and 83 lack Record (7070), and 83 adds Call times (7107) and
// Power windows (7005). Tree headings such as Logging, Control and Dialling have no page of their
// own.
const BuildCase kBuild[] = {
    {"Type75StatusProduction", 75, 1, 1, 0, {7073, 9, 7071, 7070, 7067, 7069, 7006},
     {"Production", "General", "Calibration", "Record", "Flow control", "Switching", "Status"},
     {"Type 75 - v2.15", "Production", "General", "Calibration", "Logging", "Record", "Control", "Flow control",
      "Switching", "Status"}},
    {"Type75PlainTitleHasNoVersion", 75, 0, 0, 0, {9, 7071, 7070, 7067, 7069},
     {"General", "Calibration", "Record", "Flow control", "Switching"},
     {"Type 75", "General", "Calibration", "Logging", "Record", "Control", "Flow control", "Switching"}},
    {"Type75FourDigitVersion", 75, 1, 0, 1, {9, 7071, 7070, 7067, 7069, 7006},
     {"General", "Calibration", "Record", "Flow control", "Switching", "Status"},
     {"Type 75 - v12.15", "General", "Calibration", "Logging", "Record", "Control", "Flow control", "Switching",
      "Status"}},
    {"Type77HasNoSwitchingTimes", 77, 1, 0, 0, {9, 7071, 7070, 7067, 7006},
     {"General", "Calibration", "Record", "Flow control", "Status"},
     {"Type 77 - v2.15", "General", "Calibration", "Logging", "Record", "Control", "Flow control", "Status"}},
    {"Type79StatusBeforeGeneral", 79, 1, 1, 0, {7073, 7006, 9, 7071, 7067, 7069},
     {"Production", "Status", "General", "Calibration", "Flow control", "Switching"},
     {"Type 79 - v2.15", "Production", "Status", "General", "Calibration", "Control", "Flow control",
      "Switching"}},
    {"Type83ListGroup", 83, 1, 0, 0, {7006, 9, 7071, 7067, 7069, 7107, 7005},
     {"Status", "General", "Calibration", "Flow control", "Switching", "Call times", "Power windows"},
     {"Type 83 - v2.15", "Status", "General", "Calibration", "Control", "Flow control", "Switching", "Dialling",
      "Call times", "Power windows"}},
    {"Type83WithoutStatus", 83, 0, 0, 0, {9, 7071, 7067, 7069, 7107, 7005},
     {"General", "Calibration", "Flow control", "Switching", "Call times", "Power windows"},
     {"Type 83", "General", "Calibration", "Control", "Flow control", "Switching", "Dialling", "Call times",
      "Power windows"}},
};

class FlowSheetBuild : public FlowSheet, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(FlowSheetBuild, RegistersThePagesOfItsOptions) {
  const BuildCase& c = GetParam();
  settings_.SetHostFlag(c.production);
  Block()[sheets::flow512::kFirmwareDigits] = c.firstDigit;
  Play("press 2\n");
  std::vector<int> templates;
  std::vector<std::string> captions;
  std::string title;
  const std::vector<std::string> tree = RunAnySheet(session_, c.type, c.status, templates, captions, title);
  EXPECT_EQ(templates, c.templates);
  EXPECT_EQ(captions, c.captions);
  EXPECT_EQ(tree, c.tree);
  // The window title equals the tree's root text.
  EXPECT_EQ(title, c.tree.front());
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowSheetBuild, ::testing::ValuesIn(kBuild), test_names::ByName{});

// With the host flag set, the production page writes 'L' into the model letter even though the
// sheet is closed with 2.
TEST_F(FlowSheet, ProductionPage_WritesTheModelLetterWhenShownEvenOnCancel) {
  settings_.SetHostFlag(1);
  Block()[sheets::flow512::kModelLetter] = 'X';
  Play("press 2\n");
  Observed<CType75ParametersSheetDlg> sheet(nullptr, 75, nullptr, 0, 0, nullptr, session_);
  sheet.DoModal();
  EXPECT_EQ(Block()[sheets::flow512::kModelLetter], 'L');
}

// --- bindings on hand-built blocks -------------------------------------------------------------------

TEST_F(FlowSheet, FlowControlAndRecordPages_WriteTheirFields) {
  CBlock512View view(Block());
  sheets::CType75FlowControlDlg control(&view);
  control.SetFlowUpperLimit(12.347f);
  // The upper limit is kept in hundredths, rounded: 12.347 becomes 1235 and reads back as 12.35.
  EXPECT_EQ(bytes::I16(Block() + block512::kFlowUpperLimit), 1235);
  EXPECT_FLOAT_EQ(control.GetFlowUpperLimit(), 12.35f);
  control.SetFlowSampleRate(3725);  // the hour is dropped
  // 3725 s is 1 h 2 min 5 s. The hour is dropped, seconds go to byte 26 and minutes to byte 27, so
  // it reads back as 2 × 60 + 5 = 125.
  EXPECT_EQ(Block()[26], 5);
  EXPECT_EQ(Block()[27], 2);
  EXPECT_EQ(control.GetFlowSampleRate(), 125);
  // Fault condition 1 sets bit 0x40 of the control flags, and 2 clears it.
  control.SetFaultCondition(1);
  EXPECT_EQ(Block()[block512::kControlFlags] & 0x40, 0x40);
  control.SetFaultCondition(2);
  EXPECT_EQ(Block()[block512::kControlFlags] & 0x40, 0);

  sheets::CType75RecordDlg record(&view);
  record.SetRecordSampleRate(3725);
  // The record rate keeps its hour: bytes 544 to 546 hold 5, 2, 1 and the full 3725 reads back.
  EXPECT_EQ((std::vector<int>{Block()[544], Block()[545], Block()[546]}), (std::vector<int>{5, 2, 1}));
  EXPECT_EQ(record.GetRecordSampleRate(), 3725);
  record.SetChannelEnabled(1, 1);
  // Enabling channel 1 sets bit 7 of byte 560.
  EXPECT_EQ(Block()[560] & 0x80, 0x80);
  record.SetChannelLogCode(0, 3);  // not a code of the list: 0, bits 5-7 kept
  Block()[548] = 0xE4;
  record.SetChannelLogCode(0, 16);
  // The top bits 0xE0 of 0xE4 stay, and code 16 (0x10) replaces the low bits: 0xE0 | 0x10 = 0xF0.
  EXPECT_EQ(Block()[548], 0xF0);
}

TEST_F(FlowSheet, FlowCalibration75_KeepsFactorAndMeterCountNeverTheOffset) {
  CBlock512View view(Block());
  sheets::CType75FlowCalibrationDlg page(&view, 75);
  const std::vector<std::uint8_t> before = Area();
  page.SetFlowCalibration(1, 1.5f, 9.9f, 123456);
  // 1.5 per pulse is stored in tenths as 15 in word 30 for channel 1, and the meter count as a
  // 32-bit value at 44. The offset argument is not stored and reads back as 0.
  EXPECT_EQ(bytes::U16(Block() + 30), 15);
  EXPECT_EQ(bytes::I32(Block() + 44), 123456);
  float perPulse = 0;
  float offset = 1;
  int count = 0;
  page.GetFlowCalibration(1, perPulse, offset, count);
  EXPECT_FLOAT_EQ(perPulse, 1.5f);
  EXPECT_EQ(offset, 0.0f);
  EXPECT_EQ(count, 123456);
  std::vector<std::uint8_t> after = Area();
  // The bytes the call may change are copied back, so the comparison shows that every other byte
  // of both blocks is untouched.
  for (int i : {30, 31, 44, 45, 46, 47}) after[static_cast<std::size_t>(i)] = before[static_cast<std::size_t>(i)];
  EXPECT_EQ(after, before);
}

struct LayoutCase {
  const char* name;
  std::uint8_t layout;
  int channel;
  // Word at offset 28 after storing 2.5 (25 in tenths); the next field is the word at offset 30.
  std::uint16_t word0;  // after storing 2.5 for the channel
  std::uint16_t word1;
};

// Layout 9 with channel index 1 writes both words. Layout 0 with index 1 writes only word 30, and
// layout 9 with index 0 writes only word 28.
const LayoutCase kLayouts[] = {
    {"Layout9Channel2ReachesBoth", 9, 1, 25, 25},
    {"Layout0Channel2OnlyItsOwn", 0, 1, 7, 25},
    {"Layout9Channel1OnlyItsOwn", 9, 0, 25, 8},
};

class FlowCalibration79 : public FlowSheet, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FlowCalibration79, StoresTheFactorByLayoutAndNeverTheMeter) {
  const LayoutCase& c = GetParam();
  CBlock512View view(Block());
  bytes::PutU16(Block() + 28, 7);
  bytes::PutU16(Block() + 30, 8);
  bytes::PutU32(Block() + 44, 99);
  sheets::CType79FlowCalibrationDlg page(&view, 79, c.layout);
  float perPulse = 0;
  float offset = 1;
  int count = 1;
  page.GetFlowCalibration(c.channel, perPulse, offset, count);
  // Word 28 (7 tenths) is read for layout 9 or channel 0; otherwise word 30 (8 tenths) is read.
  EXPECT_FLOAT_EQ(perPulse, (c.layout == 9 || c.channel == 0) ? 0.7f : 0.8f);
  EXPECT_EQ(count, 0);
  page.SetFlowCalibration(c.channel, 2.5f, 3.0f, 555);
  EXPECT_EQ(bytes::U16(Block() + 28), c.word0);
  EXPECT_EQ(bytes::U16(Block() + 30), c.word1);
  // The meter at 44 keeps 99, and the count always reads 0 on this page.
  EXPECT_EQ(bytes::U32(Block() + 44), 99u);
  EXPECT_EQ(page.GetChannelLayout(), c.layout);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowCalibration79, ::testing::ValuesIn(kLayouts), test_names::ByName{});

TEST_F(FlowSheet, SwitchingList_ReadsDatesAsDayAndMonthAndSortsRawCodes) {
  CBlock512View view(Block());
  sheets::CType75TimeControlListDlg page(&view);
  TimeStamp summer;
  summer.day = 29;
  summer.month = 3;
  summer.hour = 7;
  page.SetSummerTimeDate(summer);
  // Day and month go to bytes 60 and 61. The hour is not kept, so only day and month compare equal
  // on read.
  EXPECT_EQ(Block()[60], 29);
  EXPECT_EQ(Block()[61], 3);
  TimeStamp read;
  page.GetSummerTimeDate(read);
  TimeStamp expected;
  expected.day = 29;
  expected.month = 3;
  EXPECT_EQ(read, expected);
  // Entry 0: code 8 in use; entry 1: 0x0B with bit 7 clear.
  std::uint8_t* e = Block() + block512::kSwitchEntries;
  // Entries are 4 bytes each, and bit 7 of the first byte marks an entry in use.
  const std::uint8_t entries[] = {0x88, 0, 6, 0, 0x0B, 30, 5, 0};
  std::copy(std::begin(entries), std::end(entries), e);
  // Entry 1 is not in use, so its day reads 0.
  EXPECT_EQ(page.GetSwitchDay(1), 0);
  page.SortSwitchTimes(nullptr, 0);
  // Sorting compares the raw first bytes, so 0x0B moves ahead of 0x88 even though its entry is not
  // in use.
  EXPECT_EQ(e[0], 0x0B);
  EXPECT_EQ(e[4], 0x88);
}

TEST_F(FlowSheet, Production_KeepsModelSerialAndDateInTheBlock) {
  CBlock512View view(Block());
  sheets::CType75ProductionDlg page(&view);
  // Creating the page writes 'L' into byte 206 as well as reading it.
  EXPECT_EQ(page.GetModelLetter(), 'L');
  EXPECT_EQ(Block()[206], 'L');
  page.SetCommsType('G');
  page.SetSensorType(3, 'P');
  page.SetModelSuffix('A');
  const std::uint8_t date[] = {14, 12, 126};
  page.SetSerialAndDate("70000", date);
  EXPECT_EQ(Block()[204], 'G');
  EXPECT_EQ(Block()[210], 'P');
  EXPECT_EQ(Block()[211], 'A');
  // "70000" does not fit 16 bits; it is stored as 70000 − 65536 = 4464 and reads back as "4464".
  EXPECT_EQ(bytes::U16(Block() + 216), 4464);
  EXPECT_EQ(page.GetSerialNumber(), "4464");
  EXPECT_EQ((std::vector<int>{Block()[218], Block()[219], Block()[220]}), (std::vector<int>{14, 12, 126}));
  // The manufacture date is returned as a pointer into the block at 218, not as a copy.
  EXPECT_EQ(page.GetManufactureDate(), Block() + 218);
}

// --- status trees ---------------------------------------------------------------------------------

struct StatusCase {
  const char* name;
  int type;
  std::uint16_t battery;
  // 32-bit flow counter at offset 70, shown as "Counter" in the Flow status.
  std::int32_t counter70;
  // Word at 602: 0x8005 shows Memory Full and Count 5, while 0x0003 shows Free and Count 3.
  std::uint16_t word602;
  std::uint8_t layout;
  std::vector<std::string> tree;
};

// Battery 4000 shows 100.0%, and so does 4400, which is capped; 2000 shows 50.0%. Types 79 and 83
// list only the first block's flow status. Layout 9 names the channel "Channel 02" and layout 0
// names it "Channel 01".
const StatusCase kStatus[] = {
    {"Type75", 75, 4000, 365, 0x8005, 0,
     {"Type 75 - v1.23", "Identity", "Model  -  VEK6G2L/ABCDE", "Serial  -  4464", "Made  -  14/12/2026",
      "Tested  -  01/02/2025", "Battery  -  100.0%", "Recording", "Logging", "State  -  Waiting",
      "Time  -  13:02:01", "Alarm  -  Raised", "Counters", "A  -  70000", "B  -  2", "C  -  3", "Memory  -  Full",
      "Count  -  5", "Channel 01", "Factor  -  3/4", "Pulses  -  9", "Stamp  -  10:20:30 14/12/2026",
      "Total  -  -5.0", "Value  -  -7", "Channel 02", "Factor  -  0/0", "Pulses  -  0",
      "Stamp  -  10:20:30 14/12/2026", "Total  -  0.0", "Value  -  0", "Flow", "Status", "Counter  -  365",
      "Valve  -  Off", "Left  -  99.00", "Mode  -  Auto", "Fault  -  No", "Limit  -  Reached", "Channel 01",
      "Stamp  -  01:02:03 02/01/2026", "Total  -  120.0", "Value  -  -1.50", "Channel 02",
      "Stamp  -  01:02:03 02/01/2026", "Total  -  0.0", "Value  -  0.00"}},
    {"Type77CappedBatteryZeroCounter", 77, 4400, 0, 0x0003, 0,
     {"Type 77 - v1.23", "Identity", "Model  -  VEK6G2L/ABCDE", "Serial  -  4464", "Made  -  14/12/2026",
      "Tested  -  01/02/2025", "Battery  -  100.0%", "Recording", "Logging", "State  -  Waiting",
      "Time  -  13:02:01", "Alarm  -  Raised", "Counters", "A  -  70000", "B  -  2", "C  -  3", "Memory  -  Free",
      "Count  -  3", "Channel 01", "Factor  -  3/4", "Pulses  -  9", "Stamp  -  10:20:30 14/12/2026",
      "Total  -  -5.0", "Value  -  -7", "Channel 02", "Factor  -  0/0", "Pulses  -  0",
      "Stamp  -  10:20:30 14/12/2026", "Total  -  0.0", "Value  -  0", "Flow", "Status", "Counter  -  0",
      "Valve  -  Off", "Left  -  100.00", "Mode  -  Auto", "Fault  -  No", "Limit  -  Reached", "Channel 01",
      "Stamp  -  01:02:03 02/01/2026", "Total  -  120.0", "Value  -  -1.50", "Channel 02",
      "Stamp  -  01:02:03 02/01/2026", "Total  -  0.0", "Value  -  0.00"}},
    {"Type79Layout9HeadsChannel02", 79, 2000, 0, 0, 9,
     {"Type 79 - v2.15", "Identity", "Model  -  VEK6H1L/PQRST", "Serial  -  77", "Made  -  01/06/2024",
      "Tested  -  02/07/2024", "Battery  -  50.0%", "Flow", "Status", "Valve  -  Off", "Mode  -  Auto",
      "Fault  -  No", "Limit  -  Reached", "Channel 02", "Value  -  -1.50"}},
    {"Type83Layout0", 83, 2000, 0, 0, 0,
     {"Type 83 - v2.15", "Identity", "Model  -  VEK6H1L/PQRST", "Serial  -  77", "Made  -  01/06/2024",
      "Tested  -  02/07/2024", "Battery  -  50.0%", "Flow", "Status", "Valve  -  Off", "Mode  -  Auto",
      "Fault  -  No", "Limit  -  Reached", "Channel 01", "Value  -  -1.50"}},
};

class FlowStatus : public FlowSheet, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(FlowStatus, FillsTheTreeFromTheBlocks) {
  const StatusCase& c = GetParam();
  std::uint8_t* a = Block();
  // The block (types 79 and 83 read identity and battery here).
  const char model79[] = "H1LPQRST";
  std::copy(model79, model79 + 8, a + 204);
  // The model letters, serial and dates at 204 to 223 are what types 79 and 83 show as
  // "VEK6H1L/PQRST", "77" and the two dates.
  bytes::PutU16(a + 216, 77);
  const std::uint8_t dates79[] = {1, 6, 24, 2, 7, 24};
  std::copy(std::begin(dates79), std::end(dates79), a + 218);
  bytes::PutU16(a + 74, c.battery);
  a[block512::kControlFlags] = 0x10 | 0x20 | 0x04 | 0x80;  // off wins over on
  bytes::PutU32(a + 70, static_cast<std::uint32_t>(c.counter70));
  bytes::PutU32(a + 32, 1200);
  // -150 in hundredths shows as "-1.50", and the 1200 at 32 in tenths shows as "120.0".
  bytes::PutU16(a + 48, static_cast<std::uint16_t>(-150));
  const std::uint8_t flowStamp[] = {3, 2, 1, 2, 1, 26};
  std::copy(std::begin(flowStamp), std::end(flowStamp), a + 354);
  // The second block (types 75 and 77).
  const std::uint8_t recordStamp[] = {30, 20, 10, 14, 12, 26};
  std::copy(std::begin(recordStamp), std::end(recordStamp), a + 538);
  bytes::PutU16(a + 562, 3);
  bytes::PutU16(a + 564, 4);
  bytes::PutU16(a + 570, 1);
  bytes::PutU32(a + 574, 70000);
  bytes::PutU32(a + 578, 2);
  bytes::PutU32(a + 582, 3);
  // The signed value -7 shows unscaled, while the -50 at 604 shows in tenths as "-5.0".
  bytes::PutU16(a + 586, static_cast<std::uint16_t>(-7));
  a[590] = 1;
  a[591] = 2;
  a[592] = 13;
  bytes::PutU32(a + 594, 9);
  bytes::PutU16(a + 602, c.word602);
  bytes::PutU32(a + 604, static_cast<std::uint32_t>(-50));
  a[612] = 1;
  a[613] = 0x10;
  bytes::PutU16(a + 614, c.battery);
  const char model75[] = "G2LABCDE";
  std::copy(model75, model75 + 8, a + 616);
  const std::uint8_t version75[] = {0, 1, 2, 3};
  // Version bytes 0, 1, 2, 3 give "v1.23" for types 75 and 77; types 79 and 83 show the fixture's
  // "v2.15".
  std::copy(std::begin(version75), std::end(version75), a + 624);
  bytes::PutU16(a + 628, 4464);
  const std::uint8_t dates75[] = {14, 12, 26, 1, 2, 25};
  std::copy(std::begin(dates75), std::end(dates75), a + 630);

  CBlock512View view(a);
  sheets::CType75StatusDlg twoBlocks(&view, c.type);
  sheets::CType79StatusDlg blockAlone(&view, c.type, c.layout);
  // Types 75 and 77 use the page that reads both blocks; the others use the single-block page with
  // the case's layout.
  CLoggerParametersStatusDlg* page = c.type == 75 || c.type == 77 ? static_cast<CLoggerParametersStatusDlg*>(&twoBlocks)
                                                                  : &blockAlone;
  Play("press 2\n");
  sheet_test::TestSheet sheet(static_cast<std::uint8_t>(c.type), {{page, resources::kStatusPageTemplate, "Status"}});
  std::vector<std::string> tree;
  sheet.onInit = [&] {
    ui::TreeView* t = page->GetTree();
    for (ui::TreeItem item : t->AllItems()) tree.push_back(t->GetItemText(item));
  };
  sheet.DoModal();
  EXPECT_EQ(tree, c.tree);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowStatus, ::testing::ValuesIn(kStatus), test_names::ByName{});

// --- Load and Save ----------------------------------------------------------------------------------

TEST_F(FlowSheet, Save75_WritesTheSecondBlockThenTheMainBlock) {
  // This marker byte in the second block must appear in record 75's payload.
  Block()[600] = 0x5A;
  Play("press 7003\npress 2\n");
  Observed<CType75ParametersSheetDlg> sheet(nullptr, 75, nullptr, 0, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].id, 75);
  // Record 75, holding the second block's 252 bytes from 512, is written before record 74, which
  // holds the main 512 bytes. No message box is shown.
  EXPECT_EQ(records[0].payload, std::vector<std::uint8_t>(Block() + 512, Block() + 764));
  EXPECT_EQ(records[1].id, 74);
  EXPECT_EQ(records[1].payload, Area(block512::kSize));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(FlowSheet, Save77_UsesItsOwnRecordIds) {
  Play("press 7003\npress 2\n");
  Observed<CType77ParametersSheetDlg> sheet(nullptr, 77, nullptr, 0, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].id, 77);
  // Type 77 writes record 77 before record 76.
  EXPECT_EQ(records[1].id, 76);
}

struct LoadCase {
  const char* name;
  int sheetType;
  // The ids 74, 76 and 78 are main records; the others are second-block records.
  std::vector<int> stored;  // record ids in the site's file
  const char* box;          // "" for none
  bool mainReplaced;
  bool secondReplaced;
};

// A sheet replaces anything only when its main record (74, 76 or 78) reads. Without it, "No
// parameter file." is shown even if the second record exists, and a type-75 sheet finds no 74 in a
// type-77 file.
const LoadCase kLoads[] = {
    {"Type75BothRecords", 75, {74, 75}, "", true, true},
    {"Type75MainOnlyKeepsTheSecondBlock", 75, {74}, "", true, false},
    {"Type75SecondOnlyReplacesNothing", 75, {75}, "No parameter file.", false, false},
    {"Type77FileReadByType75", 75, {76, 77}, "No parameter file.", false, false},
    {"Type77BothRecords", 77, {76, 77}, "", true, true},
    {"Type79", 79, {78}, "", true, false},
    {"Type79WithoutRecord", 79, {74}, "No parameter file.", false, false},
};

class FlowSheetLoad : public FlowSheet, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(FlowSheetLoad, ReplacesTheBlocksOnlyWhenTheMainRecordReads) {
  const LoadCase& c = GetParam();
  for (int id : c.stored) {
    const bool main = id == 74 || id == 76 || id == 78;
    // Main records are filled with 0x11 and carry rate 1234; second records are filled with 0x22.
    SaveRecord(id, OtherBlock(main ? block512::kSize : block512::kSecondSize, 1234, main ? 0x11 : 0x22));
  }
  const std::vector<std::uint8_t> before = Area();
  const std::string box = c.box;
  // The message-box answer is scripted only when a box is expected.
  const std::string script = box.empty() ? "press 7002\npress 2\n" : "press 7002\nanswer message box with ok\npress 2\n";
  if (c.sheetType == 75) RunLoadSave<CType75ParametersSheetDlg>(75, script);
  if (c.sheetType == 77) RunLoadSave<CType77ParametersSheetDlg>(77, script);
  if (c.sheetType == 79) RunLoadSave<CType79ParametersSheetDlg>(79, script);
  EXPECT_EQ(Boxes(), box.empty() ? std::vector<std::string>{} : std::vector<std::string>{box});
  CBlock512View view(Block());
  std::string zone, location;
  view.GetLoggerId(zone, location);
  // The loaded block carries 0099/0099, yet the shown logger's id is what remains.
  EXPECT_EQ(zone + location, zone_ + location_);  // the shown logger stays
  // A rate of 1234 stays 1234, since 1234 % 3600 = 1234. Without a load the rate stays at the
  // fixture's 0.
  EXPECT_EQ(view.GetFlowSampleRate(), c.mainReplaced ? 1234 % 3600 : 0);
  // Byte 300 lies in the main block and byte 600 in the second block.
  EXPECT_EQ(Block()[300], c.mainReplaced ? 0x11 : before[300]);
  EXPECT_EQ(Block()[600], c.secondReplaced ? 0x22 : before[600]);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowSheetLoad, ::testing::ValuesIn(kLoads), test_names::ByName{});

TEST_F(FlowSheet, Save79_WritesRecord78AndNoSettingsFile) {
  RunLoadSave<CType79ParametersSheetDlg>(79, "press 7003\npress 2\n");
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, 78);
  EXPECT_EQ(records[0].payload, Area(block512::kSize));
  // Type 79 writes only record 78, with no .rdo settings file.
  EXPECT_TRUE(RdoFiles().empty());
}

TEST_F(FlowSheet, Save83_WritesRecord78AndTheSettingsFile) {
  RunLoadSave<CType79ParametersSheetDlg>(83, "press 7003\npress 2\n");
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, 78);
  // Type 83 uses the same sheet class but also writes one .rdo file.
  EXPECT_EQ(RdoFiles().size(), 1u);
}

TEST_F(FlowSheet, Save83_OfALoggerWithoutLocationWritesNoSettingsFile) {
  // Id 0099/0099 has no stored location, so the save shows "Not saved." and writes no .rdo file.
  CBlock512View(Block()).SetLoggerId("0099", "0099");
  RunLoadSave<CType79ParametersSheetDlg>(83, "press 7003\nanswer message box with ok\npress 2\n");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Not saved."});
  EXPECT_TRUE(RdoFiles().empty());
}

// --- Upload ----------------------------------------------------------------------------------------

// Upload stamps the id and opens the family's upload dialog; its Cancel
// ends the loop and leaves the sheet open.
TEST_F(FlowSheet, Upload_StampsTheIdAndOpensTheUploadDialog) {
  // Press 1 uploads. The dialog 7037 is closed with 2, and a second 2 closes the sheet, which then
  // returns IDCANCEL.
  Play("press 1\nwhen dialog 7037 is shown\npress 2\npress 2\n");
  Observed<CType75ParametersSheetDlg> sheet(nullptr, 75, nullptr, 0, 0, nullptr, session_);
  sheet.SetUploadVisible(1);
  sheet.onInit = [&](auto&) { CBlock512View(Block()).SetLoggerId("0056", "0078"); };
  EXPECT_EQ(sheet.DoModal(), ui::IDCANCEL);
  std::string zone, location;
  CBlock512View(Block()).GetLoggerId(zone, location);
  // The id set to 0056/0078 in onInit is replaced by the shown logger's id.
  EXPECT_EQ(zone + location, zone_ + location_);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
