// The sheets of types 49 and 53 over the 224-byte block: pages by production
// mode and firmware, the bindings, the production pages and the status trees.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "block_sheets_fixture.h"
#include "common/container_bytes.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "resources/params_templates.h"
#include "sheets/block224_rows.h"
#include "sheets/type49_sheet.h"
#include "sheets/type53_sheet.h"
#include "support/test_names.h"

namespace {

using Sheet49 = sheets_test::Observed<sheets::CType49ParametersSheetDlg>;
using Sheet53 = sheets_test::Observed<sheets::CType53ParametersSheetDlg>;
namespace cb = container_bytes;
namespace rows = sheets::block224_rows;

// Use49 and Use53 install the block view each sheet type reads and fill its defaults. They then
// set the firmware byte to 0x23, which the titles show as "v2.3".
class Block224Sheets : public sheets_test::OtherBlockTest {
 protected:
  void Use49() {
    UseView<CBlock224PairView>([](CBlock224PairView& v, const char* z, const char* l) { v.SetDefaults(z, l); });
    Block()[block224::kFirmware] = 0x23;
  }
  void Use53() {
    UseView<CBlock224View>([](CBlock224View& v, const char* z, const char* l) { v.SetDefaults(z, l); });
    Block()[block224::kFirmware] = 0x23;
  }
};

// --- pages ---------------------------------------------------------------------------------

struct BuildCase {
  const char* name;
  int type;
  int status;
  int production;
  std::uint8_t firmware;
  std::vector<int> templates;
  std::vector<std::string> captions;
  std::string title;
};

// Titles carry the firmware version only when status is set. The Status page 7006 appears only
// with status. Production page 7077 comes first only with the host flag and either type 53 or a
// type 49 firmware of at least 0x20; 0x1F leaves it out.
const BuildCase kBuild[] = {
    {"Type49WithStatus", 49, 1, 0, 0x23, {9, 7001, 7006}, {"General", "Record", "Status"}, "Type 49 v2.3"},
    {"Type49WithoutStatus", 49, 0, 0, 0x23, {9, 7001}, {"General", "Record"}, "Type 49"},
    {"Type49ProductionFirmware1F", 49, 1, 1, 0x1F, {9, 7001, 7006}, {"General", "Record", "Status"}, "Type 49 v1.f"},
    {"Type49ProductionFirmware20", 49, 1, 1, 0x20, {7077, 9, 7001, 7006},
     {"Production", "General", "Record", "Status"}, "Type 49 v2.0"},
    {"Type53ProductionAnyFirmware", 53, 0, 1, 0x01, {7077, 9, 7001}, {"Production", "General", "Record"}, "Type 53"},
    {"Type53WithStatus", 53, 1, 0, 0x23, {9, 7001, 7006}, {"General", "Record", "Status"}, "Type 53 v2.3"},
};

class Block224Build : public Block224Sheets, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(Block224Build, RegistersThePagesOfItsOptions) {
  const BuildCase& c = GetParam();
  if (c.type == 49) Use49(); else Use53();
  // Overrides the firmware byte Use49 or Use53 just set, so each case's own firmware decides the
  // pages and the title.
  Block()[block224::kFirmware] = c.firmware;
  settings_.SetHostFlag(c.production);
  // The script's single step presses control 2, which lets DoModal return.
  Play("press 2\n");
  Page seen;
  std::string title;
  std::vector<std::string> tree;
  if (c.type == 49) {
    Sheet49 sheet(nullptr, 49, nullptr, c.status, 0, nullptr, session_);
    // The tree is read inside onInit, while the sheet's windows still exist; only the page list
    // and title are read after DoModal.
    sheet.onInit = [&](Sheet49& s) { tree = s.TreeItems(); };
    sheet.DoModal();
    seen = PagesOf(sheet);
    title = sheet.GetTitle();
  } else {
    Sheet53 sheet(nullptr, 53, nullptr, c.status, 0, nullptr, session_);
    sheet.onInit = [&](Sheet53& s) { tree = s.TreeItems(); };
    sheet.DoModal();
    seen = PagesOf(sheet);
    title = sheet.GetTitle();
  }
  EXPECT_EQ(seen.templates, c.templates);
  EXPECT_EQ(seen.captions, c.captions);
  EXPECT_EQ(title, c.title);
  ASSERT_FALSE(tree.empty());
  // The logging heading stands just before the Logging Parameters page.
  const auto at = std::find(tree.begin(), tree.end(), "Logging");
  ASSERT_NE(at, tree.end());
  EXPECT_EQ(*(at + 1), "Record");
}

// ByName takes each instance's test name from the case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, Block224Build, ::testing::ValuesIn(kBuild), test_names::ByName{});

// --- bindings --------------------------------------------------------------------------------

TEST_F(Block224Sheets, LoggingParams_IntervalByteAndTenthsRoundedToTheNearest) {
  Use49();
  CBlock224PairView view(Block());
  sheets::CType49LoggingParamsDlg page(&view);
  // Both rates must read back unchanged: 59 stores 0xBB in byte 20 and 120 stores 2.
  page.SetSampleRate(59);
  EXPECT_EQ(Block()[20], 0xBB);
  EXPECT_EQ(page.GetSampleRate(), 59);
  page.SetSampleRate(120);
  EXPECT_EQ(Block()[20], 2);
  EXPECT_EQ(page.GetSampleRate(), 120);
  // The calibration is stored as whole tenths in the word at 36. 0.7f lies just below 0.7, so the
  // tenths must be rounded rather than cut to come out as 7.
  page.SetTotaliserCalibration(2.3f);
  EXPECT_EQ(bytes::U16(Block() + 36), 23);
  page.SetTotaliserCalibration(0.7f);
  EXPECT_EQ(bytes::U16(Block() + 36), 7);
  // A value shown and stored unchanged keeps its word.
  for (std::uint16_t word : {1, 23, 999, 6400, 64000}) {
    bytes::PutU16(Block() + 36, word);
    page.SetTotaliserCalibration(page.GetTotaliserCalibration());
    EXPECT_EQ(bytes::U16(Block() + 36), word);
  }
  page.SetLogMode(3);
  EXPECT_EQ(Block()[21], 3);
}

TEST_F(Block224Sheets, GeneralPages_NumberWithBit15OrIdTextAndTheComment) {
  Use49();
  CBlock224PairView pair(Block());
  sheets::CType49GeneralDlg general49(&pair, 49, kZone, kLocation, 0, nullptr);
  // A type 49 identity sets bit 15 of the word at 18; the type 53 identity below leaves that word
  // 0.
  general49.SetIdentity("0001", "002");
  EXPECT_NE(bytes::U16(Block() + 18) & 0x8000, 0);
  general49.SetName("North reservoir outlet");
  // The name field is 16 bytes at offset 38, so the longer name is cut after "reservoir ".
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Block() + 38), 16), "North reservoir ");
  Block()[223] = 'x';
  general49.SetSiteInfo("By the gate");
  EXPECT_EQ(general49.GetSiteInfo(), "By the gate");
  // Setting the site info clears byte 223, the block's last byte, preset here to 'x'.
  EXPECT_EQ(Block()[223], 0);

  Use53();
  CBlock224View view53(Block());
  sheets::CType53GeneralDlg general53(&view53, 53, kZone, kLocation, 0, nullptr);
  general53.SetIdentity(kZone, kLocation);
  std::string zone, location;
  view53.GetLoggerId(zone, location);
  EXPECT_EQ(zone + location, zone_ + location_);
  EXPECT_EQ(bytes::U16(Block() + 18), 0);
}

// --- production pages --------------------------------------------------------------------

TEST_F(Block224Sheets, Type49Production_SubTypeListStoresByte58) {
  Use49();
  Block()[block224::kFirmware] = 0x20;
  Block()[58] = 1;
  // The label and the list items come from the word table: 881 labels control 7100, and 882, 883
  // and 394 fill the list.
  words_.Set(881, "Sub-type");
  words_.Set(882, "Single");
  words_.Set(883, "Pair");
  words_.Set(394, "Other");
  settings_.SetHostFlag(1);
  // The list is read in onInit before the script runs, so it still shows byte 58's value 1 as
  // "Pair". The script then picks data 2, and 7003 saves before 2 closes.
  Play("select combo 7103 by data 2\npress 7003\npress 2\n");
  Sheet49 sheet(nullptr, 49, nullptr, 0, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  ComboSeen list;
  std::string label;
  sheet.onInit = [&](Sheet49& s) {
    list = Look(s.GetPage(rows::kProduction), 7103);
    label = s.GetPage(rows::kProduction)->GetDlgItemText(7100);
  };
  sheet.DoModal();
  EXPECT_EQ(list.items, (std::vector<std::string>{"Single", "Pair", "Other"}));
  EXPECT_EQ(list.data, (std::vector<std::intptr_t>{0, 1, 2}));
  EXPECT_EQ(list.selected, "Pair");
  EXPECT_EQ(label, "Sub-type");
  EXPECT_EQ(Block()[58], 2);
  // With load and save visible, pressing 7003 writes the whole block as one record under the sheet
  // type's id.
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, 49);
  EXPECT_EQ(records[0].payload, BlockBytes(block224::kSize));
}

// Without the host flag there is no production page, so byte 58 keeps its preset 7.
TEST_F(Block224Sheets, Type49WithoutProduction_SubTypeNeitherShownNorChanged) {
  Use49();
  Block()[block224::kFirmware] = 0x20;
  Block()[58] = 7;
  Play("press 7003\npress 2\n");
  Sheet49 sheet(nullptr, 49, nullptr, 0, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  EXPECT_EQ(sheet.GetPage(rows::kProduction), nullptr);
  EXPECT_EQ(Block()[58], 7);
}

struct ModelCase {
  const char* name;
  std::array<std::uint8_t, 3> bytes;
  const char* selected;
  std::array<std::uint8_t, 3> after;
};

// Known model bytes at 22 to 24 are kept. Unknown bytes or all zeros are rewritten to 06 31 04 and
// shown as the "631L/4" row.
const ModelCase kModels[] = {
    {"Row627L2", {0x06, 0x27, 0x02}, "TOV/VEK 627L/2", {0x06, 0x27, 0x02}},
    {"Row627L3", {0x06, 0x27, 0x03}, "TOV/VEK 627L/3", {0x06, 0x27, 0x03}},
    {"Row702L40", {0x07, 0x02, 0x40}, "TOV/VEK 702L/40", {0x07, 0x02, 0x40}},
    {"Unknown062705BecomesThird", {0x06, 0x27, 0x05}, "TOV/VEK 631L/4", {0x06, 0x31, 0x04}},
    {"ZerosBecomeThird", {0, 0, 0}, "TOV/VEK 631L/4", {0x06, 0x31, 0x04}},
};

class Type53Models : public Block224Sheets, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(Type53Models, FillingTheListRecognisesOrRewritesTheModel) {
  const ModelCase& c = GetParam();
  Use53();
  std::copy(c.bytes.begin(), c.bytes.end(), Block() + 22);
  settings_.SetHostFlag(1);
  Play("press 2\n");
  Sheet53 sheet(nullptr, 53, nullptr, 0, 0, nullptr, session_);
  ComboSeen list;
  sheet.onInit = [&](Sheet53& s) { list = Look(s.GetPage(rows::kProduction), 7103); };
  sheet.DoModal();
  EXPECT_EQ(list.items.size(), 4u);
  EXPECT_EQ(list.selected, c.selected);
  EXPECT_EQ((std::array<std::uint8_t, 3>{Block()[22], Block()[23], Block()[24]}), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type53Models, ::testing::ValuesIn(kModels), test_names::ByName{});

struct SerialCase {
  const char* name;
  const char* text;
  std::array<std::uint8_t, 3> bytes;
};

// Each pair of hex digits fills one byte and a lone last digit fills the next byte by itself. A
// pair that is not hex gives 0, digits past the sixth are ignored, and bytes not reached are 0.
const SerialCase kSerials[] = {
    {"SixDigits", "123456", {0x12, 0x34, 0x56}},
    {"FiveDigitsLastAlone", "12345", {0x12, 0x34, 0x05}},
    {"OneDigit", "1", {0x01, 0x00, 0x00}},
    {"Empty", "", {0, 0, 0}},
    {"PairNoHexLeavesZero", "12zz56", {0x12, 0x00, 0x56}},
    {"MoreThanSixIgnored", "abcdef99", {0xAB, 0xCD, 0xEF}},
};

class Type53Serials : public Block224Sheets, public ::testing::WithParamInterface<SerialCase> {};

TEST_P(Type53Serials, HexPairsIntoBytes25To27AndTheDateInto28To30) {
  const SerialCase& c = GetParam();
  Use53();
  // The preset 0xEE shows that even an empty serial overwrites byte 25.
  Block()[25] = 0xEE;
  CBlock224View view(Block());
  sheets::CType53ProductionDlg page(&view);
  const std::uint8_t date[3] = {14, 12, 126};
  page.SetSerialAndDate(c.text, date);
  EXPECT_EQ((std::array<std::uint8_t, 3>{Block()[25], Block()[26], Block()[27]}), c.bytes);
  EXPECT_EQ((std::array<std::uint8_t, 3>{Block()[28], Block()[29], Block()[30]}),
            (std::array<std::uint8_t, 3>{14, 12, 126}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Type53Serials, ::testing::ValuesIn(kSerials), test_names::ByName{});

TEST_F(Block224Sheets, Type53Production_SerialShownAndStoredUnchangedKeepsItsBytes) {
  Use53();
  Block()[25] = 0x12;
  Block()[26] = 0x34;
  Block()[27] = 0x56;
  Block()[28] = 3;
  Block()[29] = 4;
  Block()[30] = 21;
  settings_.SetHostFlag(1);
  Play("press 7003\npress 2\n");
  Sheet53 sheet(nullptr, 53, nullptr, 0, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  std::string serial;
  // The serial text control 7094 shows bytes 25 to 27 as "123456".
  sheet.onInit = [&](Sheet53& s) { serial = s.GetPage(rows::kProduction)->GetDlgItemText(7094); };
  sheet.DoModal();
  EXPECT_EQ(serial, "123456");
  EXPECT_EQ((std::vector<int>{Block()[25], Block()[26], Block()[27]}), (std::vector<int>{0x12, 0x34, 0x56}));
  // Only the low four bits of byte 29 are checked, along with byte 28.
  EXPECT_EQ((std::vector<int>{Block()[28], Block()[29] & 0x0F}), (std::vector<int>{3, 4}));
}

// The sheet is built with status set but without the host flag. The production bytes 22 to 30 then
// survive a save untouched, while the record still carries the full block.
TEST_F(Block224Sheets, Type53WithoutProduction_ModelSerialAndDateUntouched) {
  Use53();
  for (int i = 22; i <= 30; ++i) Block()[i] = static_cast<std::uint8_t>(0x90 + i);
  const std::vector<std::uint8_t> before(Block() + 22, Block() + 31);
  Play("press 7003\npress 2\n");
  Sheet53 sheet(nullptr, 53, nullptr, 1, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  EXPECT_EQ(std::vector<std::uint8_t>(Block() + 22, Block() + 31), before);
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, 53);
  EXPECT_EQ(records[0].payload.size(), static_cast<std::size_t>(block224::kSize));
}

// --- status trees --------------------------------------------------------------------------

struct BatteryCase {
  const char* name;
  std::int32_t used;
  const char* text;
};

// The charge counts down from 1512000000 used: 756000000 gives 50%, and -500000000 gives
// 2012000000 / 1512000000, shown as 133%. Anything at or past the full amount shows 0%.
const BatteryCase kBattery[] = {
    {"NothingUsedFull", 0, "100%"},
    {"HalfUsed", 756000000, "50%"},
    {"AllUsed", 1512000000, "0%"},
    {"OverusedShowsZero", 1512000001, "0%"},
    {"LargestPositiveShowsZero", INT_MAX, "0%"},
    {"NegativeWithoutWrap", -500000000, "133%"},
    // 1512000000 + 1000000000 passes the 32-bit limit and wraps negative.
    {"NegativeWrapsToZero", -1000000000, "0%"},
    {"SmallestWraps", INT_MIN, "0%"},
};

class Type53Battery : public ::testing::TestWithParam<BatteryCase> {};

// Each case runs the formatting function alone, without a sheet or fixture.
TEST_P(Type53Battery, CountsDownIn32BitsWithoutOverflow) {
  EXPECT_EQ(sheets::Type53BatteryText(GetParam().used), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type53Battery, ::testing::ValuesIn(kBattery), test_names::ByName{});

struct TreeCase {
  const char* name;
  int type;
  std::uint8_t letter;
  std::uint8_t running;  // byte 57
  std::vector<std::string> tree;
};

// The block: start stamp 10:20:30 on 5 March 2026, arrival 08:09:10, reset
// date 1 February 2026 with 1000 counts of word 36 = 25 tenths, bytes 75/76 =
// 7:05, bytes 54/55 = 6:30, words 59/61 = 0x4001/0x0005, counters 11, 22, 33,
// byte 70 = 0x85, byte 71 = 1, model 06 31 04, serial 12 34 56, date 3/4/21,
// words 31/33 = 44/55, firmware 0x23.
const TreeCase kTrees[] = {
    {"Type49LetterIStopped", 49, 'I', 0,
     {"Type 49 v2.3", "Battery", "Battery state  -  None", "Logging state", "State  -  Waiting",
      "Started  -  10:20:30  05/03/2026", "Reset  -  01/02/2026  250000.0  units", "Settings", "Window  -  07:05",
      "Offset A  -  -16383.000", "Counters", "Records  -  11", "Counter A  -  22", "Counter B  -  33",
      "Overflow  -  Yes", "Count  -  5"}},
    {"Type49LetterRRunning", 49, 'R', 1,
     {"Type 49 v2.3", "Battery", "Battery state  -  Low", "Arrived  -  08:09:10", "  -  08:09:10",
      "Logging state", "State  -  Waiting", "Started  -  10:20:30  05/03/2026",
      "Reset  -  01/02/2026  250000.0  units", "Settings", "Window  -  07:05", "Offset A  -  -16383.000",
      "Offset B  -  5.000", "Counters", "Records  -  11", "Counter A  -  22", "Counter B  -  33",
      "Overflow  -  Yes", "Count  -  5"}},
    {"Type49LetterSOnlySecond", 49, 'S', 0,
     {"Type 49 v2.3", "Battery", "Battery state  -  None", "Logging state", "State  -  Waiting",
      "Started  -  10:20:30  05/03/2026", "Reset  -  01/02/2026  250000.0  units", "Settings", "Window  -  07:05",
      "Offset B  -  5.000", "Counters", "Records  -  11", "Counter A  -  22", "Counter B  -  33",
      "Overflow  -  Yes", "Count  -  5"}},
    {"Type53LetterA", 53, 'A', 0,
     {"Type 53 v2.3", "Battery", "Charge  -  50%", "Battery state  -  None", "Logging state", "State  -  Waiting",
      "Started  -  10:20:30  05/03/2026", "Reset  -  01/02/2026  250000.0  units", "Settings", "Window  -  06:30",
      "Level  -  16385", "Production", "Model  -  VEK631L/4", "Serial  -  123456", "Made  -  03/04/21", "Counters",
      "Records  -  11", "Counter A  -  22", "Counter B  -  33", "Overflow  -  Yes", "Count  -  5", "Last",
      "First last  -  44", "Second last  -  55"}},
    {"Type53OtherLetterTov", 53, 'I', 0,
     {"Type 53 v2.3", "Battery", "Charge  -  50%", "Battery state  -  None", "Logging state", "State  -  Waiting",
      "Started  -  10:20:30  05/03/2026", "Reset  -  01/02/2026  250000.0  units", "Settings", "Window  -  06:30",
      "Level  -  16385", "Production", "Model  -  TOV631L/4", "Serial  -  123456", "Made  -  03/04/21", "Counters",
      "Records  -  11", "Counter A  -  22", "Counter B  -  33", "Overflow  -  Yes", "Count  -  5", "Last",
      "First last  -  44", "Second last  -  55"}},
};

class Block224Status : public Block224Sheets, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(Block224Status, FillsTheTreeFromTheBlock) {
  const TreeCase& c = GetParam();
  for (auto [n, t] : {std::pair{189, "Battery"}, {192, "Battery state"}, {190, "Low"}, {191, "None"},
                      {444, "Arrived"}, {187, "Logging state"}, {188, "State"}, {164, "Started"}, {331, "Reset"},
                      {445, "units"}, {446, "Settings"}, {301, "Window"}, {878, "Offset A"}, {879, "Offset B"},
                      {179, "Counters"}, {379, "Charge"}, {381, "Level"}, {448, "Production"}, {304, "Model"},
                      {305, "Serial"}, {306, "Made"}, {449, "Last"}, {328, "First last"}, {329, "Second last"}})
    words_.Set(n, t);
  // Date order 3 prints dates day first, as in "05/03/2026".
  settings_.Bytes()[settings_pos::kDateOrder] = 3;
  if (c.type == 49) Use49(); else Use53();
  std::uint8_t* b = Block();
  // Time stamps are seconds, minutes, hours, day, month, year: arrival shows as "08:09:10" and the
  // start as "10:20:30  05/03/2026".
  const std::uint8_t arrival[6] = {10, 9, 8, 1, 1, 26};
  const std::uint8_t start[6] = {30, 20, 10, 5, 3, 26};
  std::copy(arrival, arrival + 6, b);
  std::copy(start, start + 6, b + 6);
  b[89] = 1;
  b[90] = 2;
  b[91] = 26;
  // 100000 counts at 25 tenths each, 100000 * 2.5, give the "250000.0  units" on the Reset row.
  bytes::PutU32(b + 92, 100000);
  bytes::PutU16(b + 36, 25);
  b[75] = 7;
  b[76] = 5;
  b[54] = 6;
  b[55] = 30;
  // Offset A is Signed15 of 0x4001, -16383. Type 53 shows the same word as Level 16385.
  bytes::PutU16(b + 59, 0x4001);
  bytes::PutU16(b + 61, 0x0005);
  bytes::PutU16(b + 64, 11);
  bytes::PutU16(b + 66, 22);
  bytes::PutU16(b + 68, 33);
  b[70] = 0x85;
  b[71] = 1;
  b[22] = 0x06;
  b[23] = 0x31;
  b[24] = 0x04;
  b[25] = 0x12;
  b[26] = 0x34;
  b[27] = 0x56;
  b[28] = 3;
  b[29] = 4;
  b[30] = 21;
  bytes::PutU16(b + 31, 44);
  bytes::PutU16(b + 33, 55);
  // 756000000 of the battery's 1512000000 gives type 53's "Charge  -  50%".
  bytes::PutU32(b + 82, 756000000);
  b[56] = c.letter;
  b[57] = c.running;
  CBlock224View view(b);
  sheets::CType49StatusDlg type49(&view, c.type);
  sheets::CType53StatusDlg type53(&view, c.type);
  // Both status pages are built over the same view; the type picks the one handed to the test
  // sheet.
  CLoggerParametersStatusDlg* page = c.type == 49 ? static_cast<CLoggerParametersStatusDlg*>(&type49) : &type53;
  Play("press 2\n");
  sheet_test::TestSheet sheet(static_cast<std::uint8_t>(c.type), {{page, resources::kStatusPageTemplate, "Status"}});
  std::vector<std::string> tree;
  // The tree is walked in onInit, while the page's tree control still exists.
  sheet.onInit = [&] {
    ui::TreeView* t = page->GetTree();
    for (ui::TreeItem item : t->AllItems()) tree.push_back(t->GetItemText(item));
  };
  sheet.DoModal();
  EXPECT_EQ(tree, c.tree);
}

INSTANTIATE_TEST_SUITE_P(Cases, Block224Status, ::testing::ValuesIn(kTrees), test_names::ByName{});

TEST(Block224Signed15, Bit14IsTheSign) {
  EXPECT_EQ(sheets::Signed15(0x4001), -16383);
  EXPECT_EQ(sheets::Signed15(0x3FFF), 16383);
  // Only bits 0 to 14 count, so 0xC001 reads like 0x4001. With bit 14 set the value is the low 15
  // bits minus 0x8000, so 0x7FFF gives -1.
  EXPECT_EQ(sheets::Signed15(0xC001), -16383);  // bit 15 plays no part
  EXPECT_EQ(sheets::Signed15(0x7FFF), -1);
}

}  // namespace
