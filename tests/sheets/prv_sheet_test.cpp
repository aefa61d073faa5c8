/*
 * Tests the PRV parameter sheet for logger types 81, 82 and 84, and its pages, against a session's
 * working image. The PRVSheet fixture builds a block that holds a controller area and a logger
 * area with the same logger id, and stores it as a location. Each test writes raw bytes through
 * Control() and LevelAt(), drives a page directly or opens a sheet whose user input is scripted by
 * Play, then checks the bytes, page list, UI state or files it finds. Play must queue its script
 * before DoModal, and each script ends by pressing 2, which closes the sheet. Parameterised suites
 * take their cases from const tables, and test_names::ByName names each case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "common/container_bytes.h"
#include "common/parameter_page_manager.h"
#include "common/system_settings.h"
#include "params/model/block426_ext_view.h"
#include "params/model/parameter_files.h"
#include "params/model/prv_control_view.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/list_view.h"
#include "resources/params_templates.h"
#include "resources/prv_editors_templates.h"
#include "sheets/type81_pages.h"
#include "sheets/type81_sheet.h"
#include "sheets_test_support.h"
#include "store/location_folders.h"
#include "support/test_names.h"

namespace {

namespace cb = container_bytes;
using sheets::CType81ParametersSheetDlg;
namespace mod = sheets::modulation;

// Offset of the controller area inside the block; Control() adds it, so every prv_control offset
// and raw index used on Control() is relative to this area.
constexpr int kPRV = prv_control::kAreaOffset;

// Word-table texts that the fixture installs, so that headings and the status tree show these
// strings; the status-tree expectations such as "Identity", "Mode" and "C1" come from here.
constexpr std::pair<int, const char*> kPRVWords[] = {
    {216, "Control"},    {217, "Profile"},   {921, "Secondary"}, {213, "Modulation"}, {922, "Override"},
    {1459, "PRV"},       {1460, "Logger"},   {1461, "Comms"},    {355, "Identity"},   {304, "Model"},
    {305, "Serial"},     {306, "Made"},      {307, "Tested"},    {926, "Status"},     {318, "Enabled"},
    {319, "Unused"},     {336, "Mode"},      {338, "Auto"},      {339, "Manual"},     {943, "Open"},
    {944, "Shut"},       {935, "C1"},        {936, "C2"},        {937, "C3"},         {938, "C4"},
};

// A session whose working image holds a PRV controller of id "0012"/"0034"
// in both blocks, stored as a location.
class PRVSheet : public sheets_test::TypeSheetTest {
 protected:
  // The steps run in this order: the image is cleared, the id is written through the controller
  // view and read back, and the read-back form is copied into the logger view. Only then is the
  // location stored under zone_ + location_, because the folder lookup needs it to exist.
  PRVSheet() {
    for (const auto& [number, text] : kPRVWords) words_.Set(number, text);
    // Gives types 81, 82 and 84 the name "Type N", which every expected sheet title begins with.
    for (int type : {81, 82, 84}) words_.Set(FindLoggerType(type).nameText, "Type " + std::to_string(type));
    session_.GetWorkingImage().Clear();
    CPRVControlView control(Block());
    control.SetLoggerId("0012", "0034");
    // zone_ and location_ take the form the view stores, not the literal arguments, and later
    // tests compare against these members.
    control.GetLoggerId(zone_, location_);
    CBlock426ExtView(Block()).SetLoggerId(zone_.c_str(), location_.c_str());
    const std::uint8_t version[] = {0, 2, 1, 5};
    // Firmware digits 0, 2, 1, 5 give the title "v2.15"; the build cases set the first digit to 1
    // to get "v12.15".
    std::copy(std::begin(version), std::end(version), Control() + prv_control::kFirmwareDigits);
    StoreLocation(zone_ + location_);
    std::string folder;
    EXPECT_EQ(FindLocationFolder(zone_, location_, folder), 0);
    // The container file that the Save test reads its records back from.
    siteFile_ = folder + "/R" + zone_ + location_ + ".HHH";
  }
  std::uint8_t* Control() { return Block() + kPRV; }
  // The table has 32 levels of 4 bytes each: a flow word, then a pressure word whose bit 15 marks
  // the last enabled level.
  std::uint8_t* LevelAt(int i) { return Control() + prv_control::kFlowLevels + 4 * i; }
  void PutLevel(int i, std::uint16_t flow, std::uint16_t pressure) {
    bytes::PutU16(LevelAt(i), flow);
    bytes::PutU16(LevelAt(i) + 2, pressure);
  }
  // Lists every level whose pressure word has the marker bit set; a well-formed table yields
  // exactly one index.
  std::vector<int> Marked() {
    std::vector<int> marked;
    for (int i = 0; i < 32; ++i)
      if (bytes::U16(LevelAt(i) + 2) & 0x8000) marked.push_back(i);
    return marked;
  }
};

using Observed = sheets_test::Observed<CType81ParametersSheetDlg>;
using S = CType81ParametersSheetDlg;

// --- the flow-modulation table ----------------------------------------------------------------

TEST_F(PRVSheet, Modulation_OnlyMarkerOnLevel3ReadsAsLevels0To3) {
  // Every row gets an ascending flow (100 to 3200) and pressure 10, and only level 3 carries the
  // marker.
  for (int i = 0; i < 32; ++i) PutLevel(i, static_cast<std::uint16_t>(100 * (i + 1)), 10);
  PutLevel(3, 400, 0x8000 | 10);
  CPRVControlView control(Block());
  sheets::CType81FlowControlListDlg page(&control);
  // The count is read from the marker alone and equals its index, 3, while levels 0 to 3 read as
  // enabled.
  EXPECT_EQ(page.GetEnabledLevelCount(), 3);  // before any list fill
  EXPECT_EQ(page.IsLevelEnabled(3), 1);
  EXPECT_EQ(page.IsLevelEnabled(4), 0);
  // The sheet closes after init, so onInit sees the list exactly as the page first fills it.
  Play("press 2\n");
  sheet_test::TestSheet sheet(81, {{&page, resources::kFlowControlListPageTemplate, "Modulation"}});
  std::vector<std::string> pressures;
  sheet.onInit = [&] {
    ui::ListView* list = page.LevelList();
    for (int i = 0; i < list->GetItemCount(); ++i) pressures.push_back(list->GetItemText(i, 1));
  };
  sheet.DoModal();
  ASSERT_EQ(pressures.size(), 32u);
  // The pressure word 10 displays as "1.0", so pressures are kept in tenths; disabled rows show
  // "---".
  EXPECT_EQ(pressures[3], "1.0");
  EXPECT_EQ(pressures[4], "---");
  EXPECT_EQ(pressures[31], "---");
  // Filling the list must not move or add a marker.
  EXPECT_EQ(Marked(), std::vector<int>{3});
}

// Flows fall from 3200 to 100 and no row is marked. Expand reports -1 when it finds no marker,
// Order sorts the rows by flow and returns 31, and Collapse places the marker on that last level.
TEST_F(PRVSheet, Modulation_NoMarkerBecomes32LevelsOrderedByFlow) {
  for (int i = 0; i < 32; ++i) PutLevel(i, static_cast<std::uint16_t>(3200 - 100 * i), static_cast<std::uint16_t>(i));
  const int lastBefore = mod::Expand(Control());
  EXPECT_EQ(lastBefore, -1);
  const int last = mod::Order(Control());
  mod::Collapse(Control(), last, 0);
  EXPECT_EQ(last, 31);
  EXPECT_EQ(Marked(), std::vector<int>{31});
  // After ordering, the flows rise strictly from one level to the next.
  for (int i = 1; i < 32; ++i) EXPECT_LT(bytes::U16(LevelAt(i - 1)), bytes::U16(LevelAt(i)));
}

// One enable or disable call on a table marked at markerAt, with the last level and marker
// positions that must follow.
struct EnableCase {
  const char* name;
  int markerAt;  // the end marker before
  int level;
  int on;
  int lastLevel;
  std::vector<int> marked;
};

// Disabling the marked level 3 moves the marker to 2. Disabling level 0 when it is the only level
// reports -1 but leaves level 0 marked. Enabling level 5 with the marker on 2 only extends the
// table by one, to 3.
const EnableCase kEnables[] = {
    {"DisableLastMovesMarkerDown", 3, 3, 0, 2, {2}},
    {"DisableOnlyLevelKeepsLevel0Marked", 0, 0, 0, -1, {0}},
    {"EnableNextLevel", 2, 5, 1, 3, {3}},
};

class ModulationEnable : public PRVSheet, public ::testing::WithParamInterface<EnableCase> {};

// The flows are distinct and ascending, so reordering cannot move rows and only the marker
// position is under test.
TEST_P(ModulationEnable, MovesTheMarkerAndKeepsTheTableOrdered) {
  const EnableCase& c = GetParam();
  for (int i = 0; i < 32; ++i) PutLevel(i, static_cast<std::uint16_t>(100 * (i + 1)), 50);
  PutLevel(c.markerAt, static_cast<std::uint16_t>(100 * (c.markerAt + 1)), 0x8000 | 50);
  CPRVControlView control(Block());
  sheets::CType81FlowControlListDlg page(&control);
  page.SetLevelEnabled(c.level, c.on);
  EXPECT_EQ(page.GetLastLevel(), c.lastLevel);
  EXPECT_EQ(Marked(), c.marked);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModulationEnable, ::testing::ValuesIn(kEnables), test_names::ByName{});

// Flow is kept in hundredths and rounded: 12.347 gives 1234.7, which rounds to 1235. The largest
// flow, 655.29, gives 65529. Pressure is kept in tenths in the low 15 bits, and bit 15 is left as
// it was.
TEST_F(PRVSheet, Modulation_ValuesRoundAndNeverTouchTheMarker) {
  PutLevel(0, 0, 0x8000);
  CPRVControlView control(Block());
  sheets::CType81FlowControlListDlg page(&control);
  page.SetLevelFlowRate(0, 12.347f);
  EXPECT_EQ(bytes::U16(LevelAt(0)), 1235);
  page.SetLevelFlowRate(0, 655.29f);  // the dialog's largest flow
  EXPECT_EQ(bytes::U16(LevelAt(0)), 65529);
  EXPECT_FLOAT_EQ(page.GetLevelFlowRate(0), 655.29f);
  // 2.25 is 22.5 tenths, which rounds up to 23, and the marker bit is kept.
  page.SetLevelPressure(0, 2.25f);  // halves away from zero
  EXPECT_EQ(bytes::U16(LevelAt(0) + 2), 0x8000 | 23);
  // 6552.9 gives 65529, which exceeds 15 bits and is masked to 65529 & 0x7FFF, so the value cannot
  // set or clear the marker.
  page.SetLevelPressure(0, 6552.9f);  // past the 15-bit field: the marker stays
  EXPECT_EQ(bytes::U16(LevelAt(0) + 2), 0x8000 | (65529 & 0x7FFF));
  PutLevel(1, 0, 0);
  // The same value on the unmarked level 1 must not set bit 15.
  page.SetLevelPressure(1, 6552.9f);
  EXPECT_EQ(bytes::U16(LevelAt(1) + 2) & 0x8000, 0);
}

// --- control status bindings -----------------------------------------------------------------

TEST_F(PRVSheet, ControlStatus_TruncatesTenthsAndAppliesTheMode) {
  // The callback counts how often the page applies a mode change; SetControlMode must call it
  // exactly once.
  CPRVControlView control(Block());
  int applied = 0;
  sheets::CType81ControlStatusDlg page(&control, 1, [&] { ++applied; });
  // Dead band and fault pressure drop the fraction rather than rounding: 12.9 gives 12 and 99.99
  // gives 99. TruncatedWord clamps negative values to 0 and too-large values to 0xFFFF.
  page.SetDeadBand(12.9f);
  EXPECT_EQ(bytes::U16(Control() + prv_control::kDeadBand), 12);
  page.SetFaultPressure(99.99f);
  EXPECT_EQ(bytes::U16(Control() + prv_control::kFaultPressure), 99);
  EXPECT_EQ(sheets::CType81ControlStatusDlg::TruncatedWord(-3.5f), 0);
  EXPECT_EQ(sheets::CType81ControlStatusDlg::TruncatedWord(1e9f), 0xFFFF);
  // The upper bits are set first, and the test checks only that the low two bits read back as mode
  // 2.
  Control()[prv_control::kControlByte] = 0xF0;
  page.SetControlMode(2);
  EXPECT_EQ(Control()[prv_control::kControlByte] & 3, 2);
  EXPECT_EQ(applied, 1);
}

TEST_F(PRVSheet, ManualOverride_LongDurationKeepsTheLargestWord) {
  CPRVControlView control(Block());
  sheets::CType81ManualOverrideDlg page(&control);
  // The duration is stored as a word: 3725 fits, while 20 hours (72000) exceeds 65535 and is
  // clamped to 0xFFFF.
  page.SetManualOverrideDuration(3725);
  EXPECT_EQ(bytes::U16(Control() + prv_control::kOverrideDuration), 3725);
  page.SetManualOverrideDuration(20 * 3600);
  EXPECT_EQ(bytes::U16(Control() + prv_control::kOverrideDuration), 0xFFFF);
}

// The name goes to the controller area and to logger block offset 120. The identity, "0056" plus
// "078", reads back as "0056078", and the 8 id-text bytes of both blocks match.
TEST_F(PRVSheet, General_WritesBothBlocks) {
  CPRVControlView control(Block());
  CBlock426ExtView logger(Block());
  sheets::CType81GeneralDlg page(&control, &logger, 81, zone_.c_str(), location_.c_str(), 0, nullptr, nullptr);
  page.SetName("Valve one");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Control() + prv_control::kName)), "Valve one");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Block() + 120), 9), "Valve one");
  page.SetIdentity("0056", "078");
  std::string a, b;
  control.GetLoggerId(a, b);
  EXPECT_EQ(a + b, "0056078");
  EXPECT_EQ(std::memcmp(Control() + prv_control::kIdText, Block() + block426::kIdText, 8), 0);
}

TEST_F(PRVSheet, Production_WritesTheLoggerBlockAndCopiesIntoTheControlBlock) {
  CPRVControlView control(Block());
  CBlock426ExtView logger(Block());
  sheets::CType81ProductionDlg page(&logger, &control);
  // A preset model letter at 550 shows that the production page does not write that byte.
  Control()[550] = 'Q';
  page.SetCommsType('G');
  page.SetChannelCount('4');
  page.SetSensorType(2, 'P');
  page.SetModelSuffix('A');
  const std::uint8_t date[] = {14, 12, 126};
  // 135732 is 0x21234. The low word 0x1234 goes to 560 in the controller area and to 290 in the
  // logger block; the top nibble 2 goes into the date bytes.
  page.SetSerialAndDate("135732", date);  // 0x21234
  EXPECT_EQ(Block()[274], 'G');
  EXPECT_EQ(Control()[548], 'G');
  EXPECT_EQ(Control()[549], '4');
  EXPECT_EQ(Control()[553], 'P');
  EXPECT_EQ(Control()[555], 'A');
  EXPECT_EQ(Control()[550], 'Q');  // the model letter is the controller's
  EXPECT_EQ(bytes::U16(Control() + 560), 0x1234);
  EXPECT_EQ(bytes::U16(Block() + 290), 0x1234);
  EXPECT_EQ((std::vector<int>{Control()[562], Control()[563], Control()[564]}),
            (std::vector<int>{Block()[292], Block()[293], Block()[294]}));
  // Byte 563 holds month 12 (0xC) in its low nibble and serial nibble 2 in its high nibble, giving
  // 0x2C; GetSerialNumber recombines them into "135732".
  EXPECT_EQ(Control()[563], 0x2C);
  EXPECT_EQ(page.GetSerialNumber(), "135732");
}

// --- the sheet: pages, headings, title, control mode -------------------------------------------

struct BuildCase {
  const char* name;
  int type;
  int status;
  // Written to the session block area before the sheet is built, since it decides whether a type
  // 84 sheet gets the call-time pages.
  std::uint8_t byte55;  // of the block as read from the logger
  std::uint8_t firstDigit;
  std::vector<int> templates;
  std::string title;
};

// The controller half, then the logger half (channel configuration, both
// record sets, logging mode, data calibration).
#define PRV_CONTROLLER 9, 7082, 7079, 7083, 7068, 7081
// The PRV_CONTROLLER and PRV_LOGGER macros are page template id lists, shared by every case below.
#define PRV_LOGGER 7036, 7002, 7003, 7002, 7008
// Type 81 with status 1 adds 7006 after each half and puts the firmware version in the title. Type
// 82 always adds 7107 and 7005. Type 84 adds them only when byte 55 has bit 0x02 set. The status 0
// cases show no version.
const BuildCase kBuild[] = {
    {"Type81WithStatus", 81, 1, 0, 0, {PRV_CONTROLLER, 7006, PRV_LOGGER, 7006}, "Type 81 - v2.15"},
    {"Type81FourDigitVersion", 81, 1, 0, 1, {PRV_CONTROLLER, 7006, PRV_LOGGER, 7006}, "Type 81 - v12.15"},
    {"Type82CallTimes", 82, 0, 0, 0, {PRV_CONTROLLER, PRV_LOGGER, 7107, 7005}, "Type 82"},
    {"Type84CallTimesByByte55", 84, 0, 0x02, 0, {PRV_CONTROLLER, PRV_LOGGER, 7107, 7005}, "Type 84"},
    {"Type84WithoutCallTimes", 84, 0, 0x00, 0, {PRV_CONTROLLER, PRV_LOGGER}, "Type 84"},
};
#undef PRV_CONTROLLER
#undef PRV_LOGGER

class PRVSheetBuild : public PRVSheet, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(PRVSheetBuild, RegistersThePagesOfItsOptions) {
  const BuildCase& c = GetParam();
  session_.BlockArea()[55] = c.byte55;
  Control()[prv_control::kFirmwareDigits] = c.firstDigit;
  Play("press 2\n");
  Observed sheet(nullptr, static_cast<std::uint8_t>(c.type), nullptr, c.status, 0, nullptr, session_);
  sheet.DoModal();
  std::vector<int> templates;
  CParameterPageManager* pages = sheet.GetPageManager();
  for (int i = 0; i < pages->GetPageCount(); ++i)
    templates.push_back(pages->GetPage(i) ? pages->GetPage(i)->GetTemplateId() : -1);
  EXPECT_EQ(templates, c.templates);
  EXPECT_EQ(sheet.GetTitle(), c.title);
}

INSTANTIATE_TEST_SUITE_P(Cases, PRVSheetBuild, ::testing::ValuesIn(kBuild), test_names::ByName{});

// byte58 is the control byte. Bit 1 of its low two bits enables the modulation control, and bit 0
// enables the time-pressure and secondary controls.
struct ModeCase {
  const char* name;
  std::uint8_t byte58;
  bool modulation;
  bool timed;
};

// 0xFE has low bits 2, so only modulation is enabled; its upper bits must not matter.
const ModeCase kModes[] = {
    {"Mode0", 0x00, false, false},
    {"Mode1", 0x01, false, true},
    {"Mode2UpperBitsIgnored", 0xFE, true, false},
    {"Mode3", 0x03, true, true},
};

class PRVSheetMode : public PRVSheet, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PRVSheetMode, EnablesThePagesTheModeUses) {
  const ModeCase& c = GetParam();
  Control()[prv_control::kControlByte] = c.byte58;
  Play("press 2\n");
  Observed sheet(nullptr, 81, nullptr, 0, 0, nullptr, session_);
  bool modulation = false;
  bool timed = false;
  bool secondary = false;
  // During init, reads whether one control on each mode-dependent page is enabled.
  sheet.onInit = [&](Observed& s) {
    modulation = s.GetPage(S::kFlowModulation)->GetDlgItem(7048)->IsWindowEnabled();
    timed = s.GetPage(S::kTimePressure)->GetDlgItem(7056)->IsWindowEnabled();
    secondary = s.GetPage(S::kSecondaryTimeControl)->GetDlgItem(7141)->IsWindowEnabled();
  };
  sheet.DoModal();
  EXPECT_EQ(modulation, c.modulation);
  EXPECT_EQ(timed, c.timed);
  EXPECT_EQ(secondary, c.timed);
}

INSTANTIATE_TEST_SUITE_P(Cases, PRVSheetMode, ::testing::ValuesIn(kModes), test_names::ByName{});

// Mode 2, set through the status page during init, must change the other pages' enabled state
// within the same init, with no reopen.
TEST_F(PRVSheet, ModeChangeOnTheStatusPage_ReachesTheOtherPagesAtOnce) {
  Control()[prv_control::kControlByte] = 0x00;
  Play("press 2\n");
  Observed sheet(nullptr, 81, nullptr, 0, 0, nullptr, session_);
  std::vector<bool> before;
  std::vector<bool> after;
  const auto states = [](Observed& s) {
    return std::vector<bool>{s.GetPage(S::kFlowModulation)->GetDlgItem(7048)->IsWindowEnabled(),
                             s.GetPage(S::kTimePressure)->GetDlgItem(7056)->IsWindowEnabled(),
                             s.GetPage(S::kSecondaryTimeControl)->GetDlgItem(7141)->IsWindowEnabled()};
  };
  sheet.onInit = [&](Observed& s) {
    before = states(s);
    static_cast<sheets::CType81ControlStatusDlg*>(s.GetPage(S::kControlStatus))->SetControlMode(2);
    after = states(s);
  };
  sheet.DoModal();
  EXPECT_EQ(before, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(after, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Control()[prv_control::kControlByte] & 3, 2);
}

// --- controller status tree ----------------------------------------------------------------------

TEST_F(PRVSheet, ControllerStatus_ShowsTheTwentyBitSerialAndTheLowMonth) {
  // Bytes 548 to 555 hold the model text, and the tree shows "G4L" after a fixed prefix, then the
  // remaining five letters after a slash. The serial is 0x1234 plus nibble 2 from byte 563, that
  // is 135732; the low nibble 5 of that byte is the month.
  std::uint8_t* c = Control();
  const char model[] = "G4LABCDE";
  std::copy(model, model + 8, c + 548);
  bytes::PutU16(c + 560, 0x1234);
  c[562] = 14;
  c[563] = 0x25;
  // Year byte 49 shows as 2049, while the tested year 50 below shows as 1950.
  c[564] = 49;
  c[565] = 1;
  c[566] = 2;
  c[567] = 50;
  c[59] = 0x84;
  c[52] = 0x00;
  // C1 and C4 read 32-bit counters at 530 and 542. C2 and C3 stay 0 because the image was cleared.
  bytes::PutU32(c + 530, 7);
  bytes::PutU32(c + 542, 4000000000u);
  CPRVControlView control(Block());
  sheets::CType81StatusDlg page(&control, 81);
  Play("press 2\n");
  sheet_test::TestSheet sheet(81, {{&page, resources::kStatusPageTemplate, "Status"}});
  std::vector<std::string> tree;
  sheet.onInit = [&] {
    ui::TreeView* t = page.GetTree();
    for (ui::TreeItem item : t->AllItems()) tree.push_back(t->GetItemText(item));
  };
  sheet.DoModal();
  const std::vector<std::string> expected = {
      "Type 81 - v2.15", "Identity", "Model  -  VEK6G4L/ABCDE", "Serial  -  135732", "Made  -  14/05/2049",
      "Tested  -  01/02/1950", "Control", "Status  -  Enabled", "Mode  -  Auto", "Mode  -  Shut", "C1  -  7",
      "C2  -  0", "C3  -  0", "C4  -  4000000000"};
  EXPECT_EQ(tree, expected);
}

// --- the upload loop's time zone -------------------------------------------------------------------

struct ZoneCase {
  const char* name;
  bool page1;
  std::uint8_t page1Code;
  std::uint8_t previous;
  std::uint8_t expected;
};

// With page 1 given, its byte 125 is kept at 104 and at 152 but replaced by the default 130 at 103
// and at 153. Without page 1, the previous code 120 is kept, while 7 falls back to the default.
const ZoneCase kZones[] = {
    {"Page1Code104Stays", true, 104, 120, 104},  {"Page1Code152Stays", true, 152, 120, 152},
    {"Page1Code103IsDefault", true, 103, 120, 130}, {"Page1Code153IsDefault", true, 153, 120, 130},
    {"NoPage1KeepsPrevious", false, 0, 120, 120}, {"NoPage1BadPreviousIsDefault", false, 0, 7, 130},
};

class PRVZoneCode : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(PRVZoneCode, FiltersTheCode) {
  const ZoneCase& c = GetParam();
  std::vector<std::uint8_t> page1(256, 0);
  page1[125] = c.page1Code;
  EXPECT_EQ(CType81ParametersSheetDlg::PassZoneCode(c.page1 ? page1.data() : nullptr, c.previous, 130), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PRVZoneCode, ::testing::ValuesIn(kZones), test_names::ByName{});

// A sheet whose upload passes report the zone and the clock they ran under.
class ZoneWatch : public CType81ParametersSheetDlg {
 public:
  using CType81ParametersSheetDlg::CType81ParametersSheetDlg;
  // Records the zone offset and the code under which each pass runs, then returns the next
  // scripted result, or -1 once the script is used up.
  int UploadPassOnce() override {
    offsets.push_back(platform::clock::Zone().StandardOffset());
    codes.push_back(GetUploadZoneCode());
    const int pass = passes.empty() ? -1 : passes.front();
    if (!passes.empty()) passes.erase(passes.begin());
    return pass;
  }
  std::vector<int> passes;
  std::vector<int> offsets;
  std::vector<int> codes;
};

struct LoopCase {
  const char* name;
  int production;
  std::vector<int> passes;
  int result;
};

// Without the production flag, the first pass decides the result: 1 gives 1 and -1 gives 0. With
// it, passes repeat until -1, and the result is 0.
const LoopCase kLoops[] = {
    {"OkClosesWithOne", 0, {1}, 1},
    {"CancelGivesZero", 0, {-1}, 0},
    {"ProductionRepeatsAndGivesZero", 1, {1, 0, -1}, 0},
};

class PRVUploadLoop : public PRVSheet, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(PRVUploadLoop, RunsInUtcAndRestoresTheZoneOnEveryWayOut) {
  const LoopCase& c = GetParam();
  settings_.SetHostFlag(c.production);
  settings_.Bytes()[settings_pos::kTimeOption] = 130;
  // The local zone is fixed at +3600. Every pass must see offset 0, and the zone must read 3600
  // again after RunUpload, whichever way it ends.
  const platform::clock::ScopedZone local(platform::clock::TimeZone::Fixed(3600));
  ZoneWatch sheet(nullptr, 81, nullptr, 0, 0, nullptr, session_);
  sheet.passes = c.passes;
  EXPECT_EQ(sheet.RunUpload(), c.result);
  EXPECT_EQ(sheet.offsets, std::vector<int>(c.passes.size(), 0));
  // The time option 130 set in the settings is the code every pass uses.
  EXPECT_EQ(sheet.codes, std::vector<int>(c.passes.size(), 130));
  EXPECT_EQ(platform::clock::Zone().StandardOffset(), 3600);
}

INSTANTIATE_TEST_SUITE_P(Cases, PRVUploadLoop, ::testing::ValuesIn(kLoops), test_names::ByName{});

// A fresh settings file holds code 0: every pass offers UTC.
TEST_F(PRVSheet, UploadLoop_FreshSettings_EveryPassOffersUtc) {
  settings_.SetHostFlag(1);
  settings_.Bytes()[settings_pos::kTimeOption] = 0;
  ZoneWatch sheet(nullptr, 81, nullptr, 0, 0, nullptr, session_);
  sheet.passes = {1, 0, -1};
  EXPECT_EQ(sheet.RunUpload(), 0);
  // With settings code 0, every pass uses 128, just as PassZoneCode does when both the previous
  // code and the default are 0.
  EXPECT_EQ(sheet.codes, (std::vector<int>{128, 128, 128}));
  EXPECT_EQ(CType81ParametersSheetDlg::PassZoneCode(nullptr, 0, 0), 128);
}

// Connection kinds 3 and 6 take the dialog's choice to the remote upload
// (text messages or a command file), not to a session.
class PRVRemoteUpload : public PRVSheet, public ::testing::WithParamInterface<int> {};

TEST_P(PRVRemoteUpload, OpensTheRemoteUploadAfterTheDialog) {
  const int kind = GetParam();
  // The text-message route writes its request file into this folder, so it must exist before the
  // sheet runs.
  ASSERT_TRUE(platform::files::CreateFolderPath(folder_ + "/allusers"));
  ConnectionJob job{};
  InitDefaultJob(job, 0);
  job.loggerType = 84;
  job.connectionKind = static_cast<std::uint8_t>(kind);
  text::CopyText(job.smsNumber, "+123");
  // The dialog's method list: 5 is the text-message kind, 8 the command file.
  Play("press 1\nwhen dialog 7037 is shown\nselect combo 7136 by data " + std::to_string(kind == 3 ? 5 : 8) +
       "\ncheck list item 7014 by data 1\npress 1\nwhen dialog 7050 is shown\n" +
       // No command folder is set up: the file route reports that and
       // closes, and the sheet stays open.
       (kind == 6 ? "answer message box with ok\npress 2\n" : "press 1\n"));
  // The job's connection kind, 3 or 6, selects the remote route after the dialog.
  Observed sheet(&job, 84, nullptr, 0, 0, nullptr, session_);
  sheet.SetUploadVisible(1);
  sheet.DoModal();
  EXPECT_TRUE(user_->Finished());
  // Only the command-file route shows a message box, and no box may contain the text "not built".
  EXPECT_EQ(Boxes().size(), kind == 6 ? 1u : 0u);
  for (const std::string& box : Boxes()) EXPECT_EQ(box.find("not built"), std::string::npos) << box;
  // By text message the requests go to the communications server's queue.
  EXPECT_EQ(platform::files::Exists(folder_ + "/allusers/remoterequest.001"), kind == 3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PRVRemoteUpload, ::testing::Values(3, 6),
                         [](const auto& kind) { return "Kind" + std::to_string(kind.param); });

// --- Load and Save -------------------------------------------------------------------------------

TEST_F(PRVSheet, Save_WritesRecords80And56And254) {
  // A marker byte in the controller area lets the record payload be checked.
  Control()[700] = 0x5A;
  // Presses button 7003, then closes the sheet.
  Play("press 7003\npress 2\n");
  Observed sheet(nullptr, 81, nullptr, 0, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].id, 80);
  // Record 80 holds the 768-byte controller area, record 56 holds block bytes 0 to 425, and record
  // 254 holds bytes 426 to 535.
  EXPECT_EQ(records[0].payload, std::vector<std::uint8_t>(Control(), Control() + 768));
  EXPECT_EQ(records[1].id, 56);
  EXPECT_EQ(records[1].payload, BlockBytes(426));
  EXPECT_EQ(records[2].id, 254);
  EXPECT_EQ(records[2].payload, std::vector<std::uint8_t>(Block() + 426, Block() + 536));
  EXPECT_TRUE(Boxes().empty());
}

struct LoadCase {
  const char* name;
  std::vector<int> stored;
  std::vector<std::string> boxes;
  bool controlReplaced;
  bool loggerReplaced;
};

// A missing controller record gives one box and loading goes on, so the logger area is still
// replaced. A missing logger record gives a box and loading stops, so the logger area is left
// untouched.
const LoadCase kLoads[] = {
    {"AllRecords", {80, 56, 254}, {}, true, true},
    {"NoControlRecordGoesOn", {56, 254}, {"No parameter file."}, false, true},
    {"NoLoggerRecordEnds", {80}, {"No parameter file."}, true, false},
};

class PRVSheetLoad : public PRVSheet, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(PRVSheetLoad, LoadsTheHalvesApart) {
  const LoadCase& c = GetParam();
  for (int id : c.stored) {
    // The sizes match what Save writes. Each block is filled with its own id byte, so
    // Control()[700] == 80 and Block()[200] == 56 show which records were loaded.
    const int size = id == 80 ? 768 : id == 56 ? 426 : 110;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(size), static_cast<std::uint8_t>(id));
    ASSERT_EQ(SaveParameterBlock(zone_.c_str(), location_.c_str(), block.data(), block.size(), id), 1);
  }
  // Button 7002 is pressed, then one "ok" is queued for each expected box.
  std::string script = "press 7002\n";
  for (std::size_t i = 0; i < c.boxes.size(); ++i) script += "answer message box with ok\n";
  Play(script + "press 2\n");
  Observed sheet(nullptr, 81, nullptr, 0, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  EXPECT_EQ(Boxes(), c.boxes);
  EXPECT_EQ(Control()[700], c.controlReplaced ? 80 : 0);
  EXPECT_EQ(Block()[200], c.loggerReplaced ? 56 : 0);
  // The logger id must still read as the fixture's, even after the loaded blocks overwrote those
  // bytes with id values.
  std::string zone, location;
  CPRVControlView(Block()).GetLoggerId(zone, location);
  EXPECT_EQ(zone + location, zone_ + location_);
}

INSTANTIATE_TEST_SUITE_P(Cases, PRVSheetLoad, ::testing::ValuesIn(kLoads), test_names::ByName{});

}  // namespace
