// The sheets of types 10/61/62 (384-byte block) and 71 (its own 224-byte
// block): type 71's view, the production pages with the serial bits kept in
// the month byte, the pages by type and options, the status trees and the
// records each sheet writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "block426_sheets_support.h"
#include "block_sheets_fixture.h"
#include "common/container_bytes.h"
#include "common/stamp_conversions.h"
#include "common/time_stamp.h"
#include "platform/files.h"
#include "params/model/block512_view.h"
#include "params/model/parameter_view_factory.h"
#include "platform/bytes.h"
#include "resources/params_templates.h"
#include "sheets/type10_sheet.h"
#include "sheets/type71_sheet.h"
#include "support/test_names.h"

namespace {

using Sheet10 = sheets_test::Observed<sheets::CType10ParametersSheetDlg>;
using Sheet71 = sheets_test::Observed<sheets::CType71ParametersSheetDlg>;
using S10 = sheets::CType10ParametersSheetDlg;
using S71 = sheets::CType71ParametersSheetDlg;
namespace cb = container_bytes;
namespace b71 = block224_71;

// Seconds of a stamp {second, minute, hour, day, month, year}.
std::int32_t Seconds(std::array<std::uint8_t, 6> stamp) {
  // The six stamp bytes go through TimeStamp::FromBytes and then StampToSeconds, and the result is
  // narrowed to 32 bits.
  return static_cast<std::int32_t>(StampConversions::StampToSeconds(TimeStamp::FromBytes(stamp.data())));
}

// Adds type names for 10, 61, 62 and 71 and the words of the identity, logging, counter and
// channel lines that the status trees print.
class Type10And71Sheets : public sheets_test::OtherBlockTest {
 protected:
  Type10And71Sheets() {
    for (int type : {10, 61, 62, 71}) words_.Set(FindLoggerType(type).nameText, "Type " + std::to_string(type));
    for (auto [n, t] : {std::pair{355, "Identity"}, {304, "Model"}, {305, "Serial"}, {306, "Made"},
                        {307, "Tested"}, {379, "Charge"}, {325, "Alarms"}, {191, "None"}, {380, "Alarm "},
                        {375, "Baud"}, {187, "Logging state"}, {188, "State"}, {322, "Stopped"}, {173, "Logging"},
                        {324, "Time"}, {179, "Counters"}, {183, "Yes"}, {184, "No"}, {386, "Channel"},
                        {446, "Value"}, {211, "Level"}, {353, "Logging"}, {1242, "Tolerance"}})
      words_.Set(n, t);
  }
  // Defaults are written through the 384-byte view, then four digit bytes are placed at byte 220.
  // The build cases expect titles reading "v1.23" for these types.
  void Use384() {
    UseView<CBlock384View>([](CBlock384View& v, const char* z, const char* l) { v.SetDefaults(z, l); });
    const std::uint8_t digits[] = {0, 1, 2, 3};
    std::copy(std::begin(digits), std::end(digits), Block() + 220);
  }
  // Same pattern as Use384 for the 224-byte block. Its digits {1, 2, 3, 4} match the "v12.34"
  // titles expected for type 71.
  void Use71() {
    UseView<CBlock224View71>([](CBlock224View71& v, const char* z, const char* l) { v.SetDefaults(z, l); });
    const std::uint8_t digits[] = {1, 2, 3, 4};
    std::copy(std::begin(digits), std::end(digits), Block() + b71::kFirmwareDigits);
  }
  // The lines of a status page run in a sheet of its own.
  std::vector<std::string> StatusTree(CLoggerParametersStatusDlg& page, int type) {
    // The input script is queued before the sheet is built. The lines are read in onInit, while
    // the sheet and its page are open.
    Play("press 2\n");
    sheet_test::TestSheet sheet(static_cast<std::uint8_t>(type), {{&page, resources::kStatusPageTemplate, "Status"}});
    std::vector<std::string> tree;
    sheet.onInit = [&] { tree = sheets_test::StatusLines(&page); };
    sheet.DoModal();
    return tree;
  }
};

// --- type 71's view ----------------------------------------------------------------------

struct StopCase {
  const char* name;
  // Bit 7 of this byte is the stop-off flag; the low bits are the stop second.
  std::uint8_t stopFirstByte;  // the seconds byte with the stop-off bit
  std::array<std::uint8_t, 6> start;
  int enabled;
  // The expected stop byte after IsStopTimeEnabled has read it, since that read can set bit 7.
  std::uint8_t firstByteAfter;
};

// Stop stamp 12:00:xx on 14/12/26.
const StopCase kStops[] = {
    {"StopOffReadsDisabledUntouched", 0x85, {0, 0, 11, 14, 12, 26}, 0, 0x85},
    {"LaterStopEnabled", 0x05, {0, 0, 11, 14, 12, 26}, 1, 0x05},
    {"StopEqualToStartEnabled", 0x05, {5, 0, 12, 14, 12, 26}, 1, 0x05},
    {"EarlierStopSwitchedOffByTheRead", 0x05, {0, 0, 13, 14, 12, 26}, 0, 0x85},
};

class Type71Stop : public Type10And71Sheets, public ::testing::WithParamInterface<StopCase> {};

// The stop is always 12:00 with second 5 on 14/12/26. A start at 11:00 leaves the flag as written.
// A start equal to the stop, 12:00:05, still counts as enabled. A start at 13:00 is later than the
// stop, so the read sets bit 7 (0x05 becomes 0x85) and reports 0.
TEST_P(Type71Stop, AnEnabledStopBeforeTheStartIsSwitchedOff) {
  const StopCase& c = GetParam();
  Use71();
  std::uint8_t* b = Block();
  std::copy(c.start.begin(), c.start.end(), b + b71::kStartStamp);
  const std::uint8_t stop[6] = {c.stopFirstByte, 0, 12, 14, 12, 26};
  std::copy(stop, stop + 6, b + b71::kStopStamp);
  CBlock224View71 view(b);
  EXPECT_EQ(view.IsStopTimeEnabled(), c.enabled);
  EXPECT_EQ(b[b71::kStopStamp], c.firstByteAfter);
  // GetStopTime masks the flag off: 0x85 and 0x05 both give second 5.
  EXPECT_EQ(view.GetStopTime(), Seconds({5, 0, 12, 14, 12, 26}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Type71Stop, ::testing::ValuesIn(kStops), test_names::ByName{});

// With the stop off, SetStopTime keeps bit 7: second 30 is stored as 0x80 | 30 = 158. Enabling
// clears it to 30, and a later time written while enabled stays clear (31). The memory byte's bit
// 7 is the cyclic flag: 0 clears it (0x81 becomes 0x01) and any non-zero value, here 7, sets it.
// Bytes 40 and 41 hold the rate and tolerance as raw values.
TEST_F(Type10And71Sheets, Type71View_FieldsAndTheStopFlagKeptByTheStopTime) {
  Use71();
  CBlock224View71 view(Block());
  view.SetStopTimeEnabled(0);
  view.SetStopTime(Seconds({30, 15, 10, 1, 2, 26}));
  EXPECT_EQ(Block()[b71::kStopStamp], 0x80 | 30);
  view.SetStopTimeEnabled(1);
  EXPECT_EQ(Block()[b71::kStopStamp], 30);
  view.SetStopTime(Seconds({31, 15, 10, 1, 2, 26}));
  EXPECT_EQ(Block()[b71::kStopStamp], 31);
  view.SetSampleRate(25);
  view.SetDataTolerance(200);
  Block()[b71::kMemoryByte] = 0x81;
  view.SetCyclicMemory(0);
  EXPECT_EQ(Block()[b71::kMemoryByte], 0x01);
  EXPECT_EQ(view.IsCyclicMemory(), 0);
  view.SetCyclicMemory(7);
  EXPECT_EQ(Block()[b71::kMemoryByte], 0x81);
  EXPECT_EQ((std::vector<int>{Block()[40], Block()[41], view.GetSampleRate(), view.GetDataTolerance()}),
            (std::vector<int>{25, 200, 25, 200}));
  // The id text lies where the 512-byte block keeps it.
  std::uint8_t other[512] = {};
  // The 8 id bytes from offset 2 must equal those the 512-byte view writes for the same zone and
  // location.
  CBlock512View(other).SetLoggerId("__56", "_78");
  view.SetLoggerId("__56", "_78");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Block() + 2), 8), std::string(reinterpret_cast<const char*>(other + 2), 8));
}

TEST_F(Type10And71Sheets, Type71View_TheIdItWritesIsTheOneTheTypesIdReaderFinds) {
  Use71();
  CBlock224View71(Block()).SetLoggerId("__56", "_78");
  std::string zone, location, viewZone, viewLocation;
  GetLoggerIdFromView(71, Block(), zone, location);
  CBlock224View71(Block()).GetLoggerId(viewZone, viewLocation);
  EXPECT_EQ(zone + location, viewZone + viewLocation);
  // The id differs from the one set up for the test, so the match above cannot come from the
  // defaults alone.
  EXPECT_NE(zone + location, zone_ + location_);
}

// Bytes 0 to 439 are first filled with 0xAA. SetDefaults zeroes bytes 224 to 425 and leaves byte
// 426, besides setting its own fields inside the 224-byte block.
TEST_F(Type10And71Sheets, Type71Defaults_Clear426BytesAndSetTheModel) {
  std::uint8_t* b = Block();
  std::fill(b, b + 440, 0xAA);
  CBlock224View71 view(b);
  view.SetDefaults(kZone, kLocation);
  EXPECT_EQ(b[426], 0xAA);  // the extension is not this type's
  EXPECT_TRUE(std::all_of(b + 224, b + 426, [](std::uint8_t v) { return v == 0; }));
  std::string zone, location;
  view.GetLoggerId(zone, location);
  EXPECT_EQ(zone + location, zone_ + location_);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 61), 8), "71L3    ");
  EXPECT_EQ(b[40], 20);
  EXPECT_EQ(b[42], 0x80);
  EXPECT_EQ(b[34] & 0x80, 0x80);
  EXPECT_EQ(view.IsStopTimeEnabled(), 0);
  EXPECT_EQ((std::vector<int>{b[28 + 0], b[28 + 1], b[28 + 2]}), (std::vector<int>{0, 45, 23}));
  EXPECT_EQ(bytes::U16(b + 10), 0);
  EXPECT_TRUE(std::all_of(b + 80, b + 224, [](std::uint8_t v) { return v == 0; }));

  // With null zone and location the id text falls back to "_0000000".
  view.SetDefaults(nullptr, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 2), 8), "_0000000");
}

// --- production pages: the serial word, the month nibble and the model letter ----------------

struct SerialCase {
  const char* name;
  // Offsets of the serial word and of the manufacture date for each type. The date's middle byte
  // keeps the month in its low nibble and serial bits 16 to 19 in its high nibble.
  int type;  // 10: bytes 224/226, 71: bytes 10/69
  const char* serial;
  std::uint8_t monthByteBefore;
  std::uint8_t month;
  std::uint16_t word;
  std::uint8_t monthByteAfter;
  // High nibble of the month byte times 65536 plus the word.
  std::uint32_t statusSerial;  // the 20-bit number of the status tree
};

// "70000" is 0x11170, so the word keeps 0x1170 = 4464 and bit 16 is lost, giving status serial
// 4464. With 0x13 before, the high nibble 1 stays and month 12 fills the low nibble (0x1C): 65536
// + 4464 = 70000. 0xF1 gives 15 * 65536 + 65535 = 1048575. Type 71 with 0x23 gives 2 * 65536 +
// 4464 = 135536. "x1" is not a number, so the word is 0, and 0x50 keeps 5 for 327680.
const SerialCase kSerials[] = {
    {"Type10Serial70000KeepsLow16Bits", 10, "70000", 0x00, 4, 4464, 0x04, 4464},
    {"Type10HighNibbleKept", 10, "4464", 0x13, 12, 4464, 0x1C, 70000},
    {"Type10FullHighNibble", 10, "65535", 0xF1, 1, 65535, 0xF1, 1048575},
    {"Type71Serial70000KeepsLow16Bits", 71, "70000", 0x00, 4, 4464, 0x04, 4464},
    {"Type71HighNibbleKept", 71, "4464", 0x23, 12, 4464, 0x2C, 135536},
    {"Type71NotANumberStoresZero", 71, "x1", 0x50, 6, 0, 0x56, 327680},
};

class ProductionSerial : public Type10And71Sheets, public ::testing::WithParamInterface<SerialCase> {};

TEST_P(ProductionSerial, LowSixteenBitsIntoTheWordAndTheMonthKeepsSerialBits16To19) {
  const SerialCase& c = GetParam();
  // Day 14, the case's month and year byte 126. Day and year are stored as given; only the month
  // is merged with the old high nibble.
  const std::uint8_t date[3] = {14, c.month, 126};
  std::uint8_t* b = Block();
  // The page is handed a raw view pointer, so the view is held in this scope next to it.
  std::unique_ptr<sheets::CModelCodeProductionPage> page;
  std::unique_ptr<CBlock384View> v384;
  std::unique_ptr<CBlock224View71> v71;
  int word = 0, made = 0;
  sheets::ModelCodeLayout layout{};
  if (c.type == 10) {
    Use384();
    v384 = std::make_unique<CBlock384View>(b);
    page = std::make_unique<sheets::CType10ProductionDlg>(v384.get());
    word = 224, made = 226, layout = sheets::kBlock384Model;
  } else {
    Use71();
    v71 = std::make_unique<CBlock224View71>(b);
    page = std::make_unique<sheets::CType71ProductionDlg>(v71.get());
    word = 10, made = 69, layout = sheets::kBlock224Type71Model;
  }
  b[made + 1] = c.monthByteBefore;
  page->SetSerialAndDate(c.serial, date);
  EXPECT_EQ(bytes::U16(b + word), c.word);
  EXPECT_EQ((std::vector<int>{b[made], b[made + 1], b[made + 2]}), (std::vector<int>{14, c.monthByteAfter, 126}));
  EXPECT_EQ(sheets::ModelSerialNumber(b, layout), c.statusSerial);
  // The page shows the word alone.
  EXPECT_EQ(page->GetSerialNumber(), std::to_string(c.word));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProductionSerial, ::testing::ValuesIn(kSerials), test_names::ByName{});

// Reading the model letter writes 'L' over whatever is stored (byte 202 on 384, byte 63 on type
// 71). Only the 384 page keeps modem bauds, at bytes 216 and 217. On type 71 the baud setter
// changes none of the 224 bytes and the getter returns 0.
TEST_F(Type10And71Sheets, ProductionModelLetterIsWrittenAsLAndBaudsOnlyOn384) {
  Use384();
  CBlock384View v384(Block());
  sheets::CType10ProductionDlg p10(&v384);
  Block()[202] = 'X';
  EXPECT_EQ(p10.GetModelLetter(), 'L');
  EXPECT_EQ(Block()[202], 'L');
  p10.SetInternalModemBaud(4);
  p10.SetExternalModemBaud(6);
  p10.SetSensorType(3, '7');
  p10.SetModelSuffix('A');
  EXPECT_EQ((std::vector<int>{Block()[216], Block()[217], Block()[206], Block()[207]}),
            (std::vector<int>{4, 6, '7', 'A'}));
  EXPECT_EQ(p10.ShowsModemBauds(), 1);
  EXPECT_EQ(p10.GetModelDigit(), '6');

  Use71();
  CBlock224View71 v71(Block());
  sheets::CType71ProductionDlg p71(&v71);
  Block()[63] = 'X';
  EXPECT_EQ(p71.GetModelLetter(), 'L');
  EXPECT_EQ(Block()[63], 'L');
  EXPECT_EQ(p71.ShowsModemBauds(), 0);
  const std::vector<std::uint8_t> before(Block(), Block() + 224);
  p71.SetInternalModemBaud(4);
  EXPECT_EQ(p71.GetInternalModemBaud(), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(Block(), Block() + 224), before);
  // Type 71 keeps comms type, channel count and sensor type at bytes 61, 62 and 64.
  p71.SetCommsType('3');
  p71.SetChannelCount('1');
  p71.SetSensorType(0, '6');
  EXPECT_EQ((std::vector<int>{Block()[61], Block()[62], Block()[64]}), (std::vector<int>{'3', '1', '6'}));
  // The date is returned as a pointer into the block at byte 69, not as a copy.
  EXPECT_EQ(p71.GetManufactureDate(), Block() + 69);
}

// --- pages ---------------------------------------------------------------------------------

struct BuildCase {
  const char* name;
  int type;
  int status;
  int production;
  // Template ids in the order the sheet registers its pages.
  std::vector<int> templates;
  std::vector<std::string> tree;  // after the title
  std::string title;
  // What the opening observer reports for the GSM clock.
  bool gsmClock;
  // Whether control 7016 on the general page is shown, which the opening observer reports as site
  // info.
  bool nameShown;
};

// The status flag adds template 7006 and a Status line, and the title carries the version only in
// the cases with status 1. Type 62 drops the clock but keeps the three list pages (7051, 7107,
// 7005), while type 61 has none of them. The production flag puts 7073 first. Type 71 registers
// 7049 where the others have 7051 and hides the name control.
const BuildCase kBuild[] = {
    {"Type10WithStatus", 10, 1, 0, {9, 7051, 7006, 7107, 7005},
     {"General", "Logging", "Record", "Status", "Dialling", "Call times", "Power windows"}, "Type 10 - v1.23", true,
     true},
    {"Type62WithoutStatusNoGsmClock", 62, 0, 0, {9, 7051, 7107, 7005},
     {"General", "Logging", "Record", "Dialling", "Call times", "Power windows"}, "Type 62", false, true},
    {"Type61NoListPagesNoGsmClock", 61, 1, 0, {9, 7051, 7006}, {"General", "Logging", "Record", "Status"},
     "Type 61 - v1.23", false, true},
    {"Type61ProductionFirst", 61, 0, 1, {7073, 9, 7051}, {"Production", "General", "Logging", "Record"}, "Type 61",
     false, true},
    {"Type71WithStatus", 71, 1, 0, {9, 7049, 7006}, {"General", "Logging", "Record", "Status"}, "Type 71 - v12.34",
     false, false},
    {"Type71Production", 71, 0, 1, {7073, 9, 7049}, {"Production", "General", "Logging", "Record"}, "Type 71", false,
     false},
};

class Type10And71Build : public Type10And71Sheets, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(Type10And71Build, RegistersThePagesOfItsOptions) {
  const BuildCase& c = GetParam();
  // The host flag follows the production option, so it is set before the sheet is built.
  settings_.SetHostFlag(c.production);
  Play("press 2\n");
  sheets_test::Opened opened;
  std::vector<int> templates;
  std::string title;
  bool nameShown = false;
  int counted = 0;
  if (c.type == 71) {
    Use71();
    Sheet71 sheet(nullptr, 71, nullptr, c.status, 0, nullptr, session_);
    sheets_test::ObserveOpening(sheet, opened);
    // The hook that ObserveOpening installed is kept and called first, so both observations happen
    // during the same init.
    auto observe = sheet.onInit;
    sheet.onInit = [&](Sheet71& s) {
      observe(s);
      nameShown = sheets_test::Shown(s.GetGeneralPage(), 7016);
    };
    sheet.DoModal();
    templates = sheets_test::Templates(sheet);
    title = sheet.GetTitle();
    counted = S71::CountPages(S71::Recipe(), 71, c.status, c.production != 0);
  } else {
    Use384();
    // This comms settings byte is set only for the 384-byte types, before their sheet is built.
    session_.GetCommsSettings().bytes[CommsSettingsImage::kLoggerSettings + 2] = 9;
    Sheet10 sheet(nullptr, static_cast<std::uint8_t>(c.type), nullptr, c.status, 0, nullptr, session_);
    sheets_test::ObserveOpening(sheet, opened);
    auto observe = sheet.onInit;
    sheet.onInit = [&](Sheet10& s) {
      observe(s);
      nameShown = sheets_test::Shown(s.GetGeneralPage(), 7016);
    };
    sheet.DoModal();
    templates = sheets_test::Templates(sheet);
    title = sheet.GetTitle();
    counted = S10::CountPages(S10::Recipe(), static_cast<std::uint8_t>(c.type), c.status, c.production != 0);
  }
  EXPECT_EQ(templates, c.templates);
  ASSERT_FALSE(opened.tree.empty());
  EXPECT_EQ(opened.tree.front(), c.title);
  EXPECT_EQ(std::vector<std::string>(opened.tree.begin() + 1, opened.tree.end()), c.tree);
  EXPECT_EQ(title, c.title);
  EXPECT_EQ(opened.gsmClock, c.gsmClock);
  EXPECT_EQ(opened.siteInfo, c.nameShown);
  EXPECT_EQ(nameShown, c.nameShown);
  // CountPages works out the number from the recipe without opening a dialog, so it must equal the
  // number of templates the opened sheet registered.
  EXPECT_EQ(counted, static_cast<int>(c.templates.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, Type10And71Build, ::testing::ValuesIn(kBuild), test_names::ByName{});

// --- type 71's recording set-up lists --------------------------------------------------------

struct RateCase {
  const char* name;
  std::uint8_t rate;
  std::uint8_t tolerance;
  std::string rateShown;
  std::string toleranceShown;
};

// Rate 15 is not in the list, so nothing is selected, yet the save keeps 15. Tolerance 0 is
// offered and shows "0".
const RateCase kRates[] = {
    {"Rate15NotOfferedNoSelection", 15, 0, "", "0"},
    {"Rate25AndTolerance255", 25, 255, "25", "255"},
    {"Rate1", 1, 7, "1", "7"},
};

class Type71Lists : public Type10And71Sheets, public ::testing::WithParamInterface<RateCase> {};

// Rates are offered as 1, 5, 10, 20 and 25, each item's data equal to its text. Tolerances have
// 256 entries, 0 to 255.
TEST_P(Type71Lists, RatesOneToTwentyFiveAndTolerancesZeroTo255) {
  const RateCase& c = GetParam();
  Use71();
  Block()[b71::kSampleRate] = c.rate;
  Block()[b71::kDataTolerance] = c.tolerance;
  Play("press 7003\npress 2\n");
  Sheet71 sheet(nullptr, 71, nullptr, 0, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  ComboSeen rates, tolerances;
  std::string label;
  bool unitShown = true;
  sheet.onInit = [&](Sheet71& s) {
    s.GetPageManager()->SelectPage(1);
    CLoggerParametersPage* page = s.GetPage(S71::kRecordSetup);
    rates = Look(page, 7083);
    tolerances = Look(page, 7085);
    label = page->GetDlgItemText(7018);
    unitShown = sheets_test::Shown(page, 7356);
  };
  sheet.DoModal();
  EXPECT_EQ(rates.items, (std::vector<std::string>{"1", "5", "10", "20", "25"}));
  EXPECT_EQ(rates.data, (std::vector<std::intptr_t>{1, 5, 10, 20, 25}));
  EXPECT_EQ(rates.selected, c.rateShown);
  ASSERT_EQ(tolerances.items.size(), 256u);
  EXPECT_EQ(tolerances.selected, c.toleranceShown);
  EXPECT_EQ(label, "Tolerance");
  EXPECT_FALSE(unitShown);
  // Saved as shown: a rate the list does not offer stays as it was.
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, 71);
  ASSERT_EQ(records[0].payload.size(), static_cast<std::size_t>(b71::kSize));
  EXPECT_EQ(records[0].payload[b71::kSampleRate], c.rate);
  EXPECT_EQ(records[0].payload[b71::kDataTolerance], c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type71Lists, ::testing::ValuesIn(kRates), test_names::ByName{});

// --- status trees ----------------------------------------------------------------------------

TEST_F(Type10And71Sheets, Type10Status_IdentityStateCountersAndConfiguredChannels) {
  Use384();
  std::uint8_t* b = Block();
  std::copy_n("31L6600A", 8, b + 200);
  bytes::PutU16(b + 224, 4464);
  b[226] = 3;
  // Made 03/04/2021 comes from day 3, this month 4 and year byte 121, and the high nibble makes
  // the serial 65536 + 4464 = 70000.
  b[227] = 0x14;  // serial bits 16-19 = 1, month 4
  b[228] = 121;
  b[229] = 5;
  b[230] = 6;
  // Tested 05/06/2022 comes from 5, 6 and year byte 122.
  b[231] = 122;
  bytes::PutU16(b + 198, 4400);
  b[197] = 0x85;  // bit 7 is the timing flag, not an alarm
  b[216] = 9;
  b[196] = 1;
  // The time bytes run seconds, minutes, hours, so 5, 4, 3 print as 03:04:05.
  b[18] = 5;
  b[19] = 4;
  b[20] = 3;
  // A count above 2^31 shows the records number is printed unsigned.
  bytes::PutU32(b + 22, 4000000000u);
  bytes::PutU32(b + 26, 2);
  bytes::PutU32(b + 30, 3);
  // 0x8007 prints as Overflow Yes with Count 7, the overflow in bit 15 and the count in the low
  // bits.
  bytes::PutU16(b + 36, 0x8007);
  // With these two bytes at 8 and 4, twelve channels, 01 to 12, are expected in the tree.
  b[257] = 8;
  b[289] = 4;
  // Stored as 0xFFFB at the offset of index 8, it prints as -5, so values are read as signed.
  bytes::PutU16(b + 304, static_cast<std::uint16_t>(-5));  // channel 9
  bytes::PutU16(b + 318, 77);                              // channel 16, not configured
  CBlock384View view(b);
  sheets::CType10StatusDlg page(&view, 10);
  const std::vector<std::string> tree = StatusTree(page, 10);
  // The first 20 lines, or fewer if the tree is shorter.
  const std::vector<std::string> head(tree.begin(), tree.begin() + std::min<std::size_t>(tree.size(), 20));
  EXPECT_EQ(head, (std::vector<std::string>{
                      "Type 10 - v1.23", "Identity", "Model  -  VEK631L/6600A", "Serial  -  70000",
                      "Made  -  03/04/2021", "Tested  -  05/06/2022", "Charge  -  100.0%", "Alarms  -  Alarm 13   ",
                      "Baud  -  0", "Logging state", "State  -  Waiting", "Time  -  03:04:05", "Counters",
                      "Records  -  4000000000", "Counter A  -  2", "Counter B  -  3", "Overflow  -  Yes",
                      "Count  -  7", "Channel 01", "Value  -  0"}));
  EXPECT_EQ(sheets_test::CountOf(tree, "Channel 12"), 1);
  EXPECT_EQ(sheets_test::CountOf(tree, "Channel 13"), 0);
  EXPECT_EQ(sheets_test::CountOf(tree, "Value  -  77"), 0);
  const auto nine = std::find(tree.begin(), tree.end(), "Channel 09");
  ASSERT_NE(nine, tree.end());
  EXPECT_EQ(*(nine + 1), "Value  -  -5");
  // Eighteen fixed lines, title through Count, plus a Channel line and a Value line for each of
  // the 12 channels: 18 + 24 = 42.
  EXPECT_EQ(tree.size(), 18u + 12u * 2u);
}

// Offset 272 + (i / 8) * 32 + (i % 8) * 2: index 7 gives 286, index 8 jumps to 304 and index 15
// gives 318.
TEST(Block384ChannelValues, EightChannelsPerThirtyTwoBytes) {
  EXPECT_EQ(sheets::Block384ChannelValueOffset(0), 272);
  EXPECT_EQ(sheets::Block384ChannelValueOffset(7), 286);
  EXPECT_EQ(sheets::Block384ChannelValueOffset(8), 304);
  EXPECT_EQ(sheets::Block384ChannelValueOffset(15), 318);
}

struct LevelCase {
  const char* name;
  std::uint16_t word;
  const char* line;
  std::uint8_t state;
  const char* stateLine;
};

// The level is the word divided by 10 and capped at 100.0: 500 gives 50.0, while 1001 and 65535
// both give 100.0. State bytes 0, 1 and 2 print as Stopped, Waiting and Logging.
const LevelCase kLevels[] = {
    {"Word1001Capped", 1001, "Level  -  100.0", 1, "State  -  Waiting"},
    {"Word500Half", 500, "Level  -  50.0", 2, "State  -  Logging"},
    {"Word65535Capped", 65535, "Level  -  100.0", 0, "State  -  Stopped"},
};

class Type71Status : public Type10And71Sheets, public ::testing::WithParamInterface<LevelCase> {};

// Serial word 1 with high nibble 2 prints 2 * 65536 + 1 = 131073. Made uses 14, 12 and 126
// (14/12/2026) and tested uses 1, 2 and 125 (01/02/2025). The level word is written low byte first
// at 59 and 60.
TEST_P(Type71Status, IdentityLevelAndLoggingState) {
  const LevelCase& c = GetParam();
  Use71();
  std::uint8_t* b = Block();
  std::copy_n("71L36600", 8, b + 61);
  bytes::PutU16(b + 10, 1);
  b[69] = 14;
  b[70] = 0x2C;  // serial bits 16-19 = 2, month 12
  b[71] = 126;
  b[72] = 1;
  b[73] = 2;
  b[74] = 125;
  b[59] = static_cast<std::uint8_t>(c.word & 0xFF);
  b[60] = static_cast<std::uint8_t>(c.word >> 8);
  b[27] = c.state;
  CBlock224View71 view(b);
  sheets::CType71StatusDlg page(&view, 71);
  EXPECT_EQ(StatusTree(page, 71),
            (std::vector<std::string>{"Type 71 - v12.34", "Identity", "Model  -  VEK671L/36600", "Serial  -  131073",
                                      "Made  -  14/12/2026", "Tested  -  01/02/2025", c.line, "Logging", c.stateLine}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Type71Status, ::testing::ValuesIn(kLevels), test_names::ByName{});

// --- records and the settings copy -------------------------------------------------------------

TEST_F(Type10And71Sheets, Type10Save_WritesRecord61AndTheSettingsOfTheListTypes) {
  // Both types save one record with id 61 holding all 384 bytes, and only type 10 also writes the
  // .rdo file beside the site file.
  for (int type : {10, 61}) {
    Use384();
    std::string rdo = siteFile_;
    // The last four characters, ".HHH", become ".rdo".
    rdo.replace(rdo.size() - 4, 4, ".rdo");
    // Each pass starts with both files gone, so the checks see only this pass's output.
    platform::files::DeleteFile(siteFile_);
    platform::files::DeleteFile(rdo);
    Play("press 7003\npress 2\n");
    Sheet10 sheet(nullptr, static_cast<std::uint8_t>(type), nullptr, 1, 0, nullptr, session_);
    sheet.SetLoadSaveVisible(1);
    sheet.DoModal();
    const auto records = cb::Records(siteFile_);
    ASSERT_EQ(records.size(), 1u) << type;
    EXPECT_EQ(records[0].id, 61);
    EXPECT_EQ(records[0].payload, std::vector<std::uint8_t>(Block(), Block() + block384::kSize));
    EXPECT_EQ(platform::files::Exists(rdo), type == 10) << type;
  }
}

// The stored record takes rate 5 and a different id. After loading, the rate comes from the
// record, but the id reverts to the one the sheet was opened with.
TEST_F(Type10And71Sheets, Type71Load_TakesRecord71AndKeepsTheShownId) {
  Use71();
  std::vector<std::uint8_t> stored(Block(), Block() + b71::kSize);
  stored[b71::kSampleRate] = 5;
  std::copy_n("__99_99_", 8, stored.begin() + 2);
  // The site file's folder is created first, so PutFile has somewhere to write.
  ASSERT_TRUE(platform::files::CreateFolderPath(siteFile_.substr(0, siteFile_.rfind('/'))));
  cb::PutFile(siteFile_, cb::Container(cb::RawRecord(1, 71, b71::kSize + 4, stored)));
  Play("press 7002\npress 2\n");
  Sheet71 sheet(nullptr, 71, nullptr, 1, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  EXPECT_EQ(Block()[b71::kSampleRate], 5);
  std::string zone, location;
  CBlock224View71(Block()).GetLoggerId(zone, location);
  EXPECT_EQ(zone + location, zone_ + location_);
}

// Pass results 1 and 0 keep the loop running and -1 ends it, so all three scripted passes run and
// DoModal returns cancel.
TEST_F(Type10And71Sheets, Type10_ProductionUploadRepeatsUntilCancelled) {
  Use384();
  settings_.SetHostFlag(1);
  Play("press 1\npress 2\n");
  Sheet10 sheet(nullptr, 62, nullptr, 0, 0, nullptr, session_);
  sheet.SetUploadVisible(1);
  sheet.passes = {1, 0, -1};
  EXPECT_EQ(sheet.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(sheet.passCount, 3);
}

// The id is changed while the sheet is open. After one pass returning 1, the block again holds the
// test's own id and DoModal returns OK.
TEST_F(Type10And71Sheets, Type71_UploadStampsTheIdAndEndsWithOkAfterASession) {
  Use71();
  Play("press 1\n");
  Sheet71 sheet(nullptr, 71, nullptr, 0, 0, nullptr, session_);
  sheet.SetUploadVisible(1);
  sheet.passes = {1};
  sheet.onInit = [&](Sheet71&) { CBlock224View71(Block()).SetLoggerId("__56", "_78"); };
  EXPECT_EQ(sheet.DoModal(), ui::IDOK);
  std::string zone, location;
  CBlock224View71(Block()).GetLoggerId(zone, location);
  EXPECT_EQ(zone + location, zone_ + location_);
}

}  // namespace
