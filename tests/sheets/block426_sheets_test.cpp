// The sheets of types 11, 66 and 73 over the 426-byte block: pages by type,
// status flag and production mode, the record page's options and bindings,
// the production bindings and type 73's disabled lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_sheets_fixture.h"
#include "common/container_bytes.h"
#include "platform/bytes.h"
#include "sheets/type11_sheet.h"
#include "sheets/type73_sheet.h"
#include "support/test_names.h"

namespace {

using Sheet11 = sheets_test::Observed<sheets::CType11ParametersSheetDlg>;
using Sheet73 = sheets_test::Observed<sheets::CType73ParametersSheetDlg>;
using S = sheets::CType11ParametersSheetDlg;
namespace cb = container_bytes;

// Fixture for the type 11, 66 and 73 sheets over CBlock426View. Channels 0 and 1 get sensor kind
// 1, byte 270 is set, firmware 1.1.0 makes titles end in " - v1.10", and three words make captions
// and labels readable.
class Block426Sheets : public sheets_test::OtherBlockTest {
 protected:
  // The control's own visibility, whether or not its page is on screen.
  static bool Shown(ui::Dialog* page, int id) {
    return (page->GetDlgItem(id)->GetStyle() & ui::style::kVisible) != 0;
  }
  Block426Sheets() {
    // Gives the base fixture a way to write the logger id through this block's own view.
    UseView<CBlock426View>([](CBlock426View& v, const char* z, const char* l) { v.SetLoggerId(z, l); });
    CBlock426View view(Block());
    // Kind 1 keeps channels 0 and 1 available. The record-page test shows kind 4 makes a channel
    // unavailable.
    for (int ch = 0; ch < 2; ++ch) view.SetChannelSensorKind(ch, 1);
    Block()[270] = 1;  // logging
    SetFirmware(1, 1, 0);
    words_.Set(349, "Recording");
    words_.Set(718, "Calibration");
    words_.Set(1242, "Tolerance");
  }
  // Bytes 286–289 hold thousands followed by three digits. With thousands 0 the suffix is " -
  // v1.10", and with 1, 2, 3, 4 it is " - v12.34".
  void SetFirmware(int a, int b, int c, int thousands = 0) {
    Block()[286] = static_cast<std::uint8_t>(thousands);
    Block()[287] = static_cast<std::uint8_t>(a);
    Block()[288] = static_cast<std::uint8_t>(b);
    Block()[289] = static_cast<std::uint8_t>(c);
  }
  template <class Sheet>
  void Run(Sheet& sheet, const std::function<void(Sheet&)>& look) {
    // The callback runs while the modal sheet is up, so pages and controls can be inspected before
    // DoModal returns.
    sheet.onInit = look;
    sheet.DoModal();
  }
};

// --- pages ---------------------------------------------------------------------------------

struct BuildCase {
  const char* name;
  int type;
  int status;
  int production;
  std::vector<int> templates;
  std::vector<std::string> captions;
  std::string title;
};

// Production mode puts the Production page (7073) first for types 11 and 66 but leaves type 73's
// pages unchanged. Status adds page 7006 and the firmware suffix in the title.
const BuildCase kBuild[] = {
    {"Type11WithStatus", 11, 1, 0, {9, 7110, 7008, 7006}, {"General", "Recording", "Calibration", "Status"},
     "Type 11 - v1.10"},
    {"Type11WithoutStatusThreePages", 11, 0, 0, {9, 7110, 7008}, {"General", "Recording", "Calibration"}, "Type 11"},
    {"Type11ProductionFirst", 11, 0, 1, {7073, 9, 7110, 7008},
     {"Production", "General", "Recording", "Calibration"}, "Type 11"},
    {"Type66ProductionWithStatus", 66, 1, 1, {7073, 9, 7110, 7008, 7006},
     {"Production", "General", "Recording", "Calibration", "Status"}, "Type 66 - v1.10"},
    {"Type73WithStatusFourPages", 73, 1, 0, {9, 7110, 7008, 7006}, {"General", "Recording", "Calibration", "Status"},
     "Type 73 - v1.10"},
    {"Type73ProductionChangesNothing", 73, 0, 1, {9, 7110, 7008}, {"General", "Recording", "Calibration"}, "Type 73"},
};

class Block426Build : public Block426Sheets, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(Block426Build, RegistersThePagesOfItsOptions) {
  const BuildCase& c = GetParam();
  // The host flag is the production switch. The scripted press of 2 ends DoModal so the registered
  // pages can be read afterwards.
  settings_.SetHostFlag(c.production);
  Play("press 2\n");
  Page seen;
  std::string title;
  if (c.type == 73) {
    Sheet73 sheet(nullptr, 73, nullptr, c.status, 0, nullptr, session_);
    sheet.DoModal();
    seen = PagesOf(sheet);
    title = sheet.GetTitle();
  } else {
    Sheet11 sheet(nullptr, static_cast<std::uint8_t>(c.type), nullptr, c.status, 0, nullptr, session_);
    sheet.DoModal();
    seen = PagesOf(sheet);
    title = sheet.GetTitle();
  }
  EXPECT_EQ(seen.templates, c.templates);
  EXPECT_EQ(seen.captions, c.captions);
  EXPECT_EQ(title, c.title);
}

INSTANTIATE_TEST_SUITE_P(Cases, Block426Build, ::testing::ValuesIn(kBuild), test_names::ByName{});

TEST(Block426Title, FourDigitsWithOrWithoutThousands) {
  std::uint8_t block[block426::kSize] = {};
  const sheets::TitleRow row{sheets::TitleForm::DigitBytes, block426::kFirmwareDigits};
  block[287] = 1;
  block[288] = 1;
  block[289] = 0;
  EXPECT_EQ(sheets::FirmwareSuffix(row, block), " - v1.10");
  block[286] = 1;
  block[287] = 2;
  block[288] = 3;
  block[289] = 4;
  EXPECT_EQ(sheets::FirmwareSuffix(row, block), " - v12.34");
}

// --- record page ---------------------------------------------------------------------------

struct RecordCase {
  const char* name;
  int type;
  int firmware;  // tens digit of 1.x0
  bool toleranceShown;
  bool secondChannelShown;
  bool memoryShown;
};

// Tolerance shows only for type 11. The second channel shows for 66 and 73, and memory choice
// needs firmware 1.10 except on type 73.
const RecordCase kRecord[] = {
    {"Type11Firmware110OneChannelWithTolerance", 11, 1, true, false, true},
    {"Type11Firmware100NoMemoryChoice", 11, 0, true, false, false},
    {"Type66TwoChannelsWithoutTolerance", 66, 1, false, true, true},
    {"Type73MemoryChoiceWhateverTheFirmware", 73, 0, false, true, true},
};

class Block426Record : public Block426Sheets, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(Block426Record, OptionsFollowTypeAndFirmware) {
  const RecordCase& c = GetParam();
  SetFirmware(1, c.firmware, 0);
  // Byte 75 is the data tolerance, as RecordPage_BindsTheViewsFields confirms, so list 7085 should
  // select "200".
  Block()[75] = 200;
  Play("press 2\n");
  bool tolerance = false, second = false, memory = false, unitHidden = false;
  ComboSeen list;
  std::string label;
  const auto look = [&](CLoggerParametersSheetDlg& s, CLoggerParametersPage* page) {
    // Index 1 is the Recording page in every page order without the production page.
    s.GetPageManager()->SelectPage(1);
    tolerance = Shown(page, 7085);
    second = Shown(page, 7052);
    memory = Shown(page, 7055);
    unitHidden = !Shown(page, 7356);
    list = Look(page, 7085);
    label = page->GetDlgItemText(7018);
  };
  if (c.type == 73) {
    Sheet73 sheet(nullptr, 73, nullptr, 0, 0, nullptr, session_);
    Run<Sheet73>(sheet, [&](Sheet73& s) { look(s, s.GetPage(S::kRecord)); });
  } else {
    Sheet11 sheet(nullptr, static_cast<std::uint8_t>(c.type), nullptr, 0, 0, nullptr, session_);
    Run<Sheet11>(sheet, [&](Sheet11& s) { look(s, s.GetPage(S::kRecord)); });
  }
  EXPECT_EQ(tolerance, c.toleranceShown);
  EXPECT_EQ(second, c.secondChannelShown);
  EXPECT_EQ(memory, c.memoryShown);
  EXPECT_TRUE(unitHidden);
  // The tolerance list holds 0 to 255, with item data equal to the value.
  ASSERT_EQ(list.items.size(), 256u);
  EXPECT_EQ(list.items.front(), "0");
  EXPECT_EQ(list.data.back(), 255);
  EXPECT_EQ(list.selected, "200");
  EXPECT_EQ(label, "Tolerance");
}

INSTANTIATE_TEST_SUITE_P(Cases, Block426Record, ::testing::ValuesIn(kRecord), test_names::ByName{});

struct StateBitCase {
  const char* name;
  std::uint8_t byte0;
  std::vector<bool> enabled;  // 7040, 7049 (first lists), 7041 (a second list)
};

const StateBitCase kStateBit[] = {
    {"BitClearDisablesFirstLists", 0x00, {false, false, true}},
    {"BitSetLeavesThePagesRule", 0x01, {true, true, true}},
};

class Type73StateBit : public Block426Sheets, public ::testing::WithParamInterface<StateBitCase> {};

TEST_P(Type73StateBit, FirstLoggingListsFollowBit0OfByte0) {
  const StateBitCase& c = GetParam();
  // Only bit 0 of byte 0 differs between cases. Clear, it disables 7040 and 7049 but leaves 7041
  // alone.
  Block()[0] = c.byte0;
  CBlock426View view(Block());
  // Both channels enabled, so the page's own rule would enable all three lists.
  view.SetChannelEnabled(0, 1);
  view.SetChannelEnabled(1, 1);
  Play("press 2\n");
  std::vector<bool> enabled;
  Sheet73 sheet(nullptr, 73, nullptr, 0, 0, nullptr, session_);
  Run<Sheet73>(sheet, [&](Sheet73& s) {
    s.GetPageManager()->SelectPage(1);
    CLoggerParametersPage* page = s.GetPage(S::kRecord);
    for (int id : {7040, 7049, 7041}) enabled.push_back(page->GetDlgItem(id)->IsWindowEnabled());
  });
  EXPECT_EQ(enabled, c.enabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type73StateBit, ::testing::ValuesIn(kStateBit), test_names::ByName{});

TEST_F(Block426Sheets, RecordPage_BindsTheViewsFields) {
  CBlock426View view(Block());
  sheets::CType11RecordDlg page(&view, 1, 2, 1);
  page.SetDataTolerance(200);
  EXPECT_EQ(Block()[75], 200);
  // 3723 s is 1 h 2 min 3 s, stored at bytes 20–22 as seconds, minutes, hours: 3, 2, 1.
  page.SetRecordSampleRate(3723);
  EXPECT_EQ((std::vector<int>{Block()[20], Block()[21], Block()[22]}), (std::vector<int>{3, 2, 1}));
  // Channel 1's log code is the low five bits of byte 31 and its flag is bit 7 of the same byte.
  page.SetChannelLogCode(1, 8);
  EXPECT_EQ(Block()[31] & 0x1F, 8);
  page.SetChannelLogFlag(1, 128);
  EXPECT_EQ(Block()[31] & 0x80, 0x80);
  view.SetChannelSensorKind(1, 4);
  EXPECT_EQ(page.IsChannelAvailable(1), 0);
  EXPECT_EQ(page.IsChannelAvailable(0), 1);
}

// --- data calibration ----------------------------------------------------------------------

TEST_F(Block426Sheets, Calibration_DisplayModeAndWindowBytes) {
  CBlock426View view(Block());
  sheets::CType11CalibrationDlg page(&view, 66, 1, 1, 1);
  // The word at 410 holds display-mode bits for all channels. Setting channel 0 to mode 3 ORs in
  // 0x0004 | 0x0038 and keeps channel 1's 0x1780.
  bytes::PutU16(Block() + 410, 0x1780);  // channel 1's bits
  page.SetDisplayMode(0, 3);
  EXPECT_EQ(bytes::U16(Block() + 410), 0x1780 | 0x0004 | 0x0038);
  bytes::PutU16(Block() + 410, 0x0018);  // bits 3 and 4 only
  EXPECT_EQ(page.GetDisplayMode(0), 0);
  // Channel 1's window stores mode at 199, start at 197 and end at 198.
  page.SetMinMaxWindow(1, 5, 6, 7);
  EXPECT_EQ((std::vector<int>{Block()[199], Block()[197], Block()[198]}), (std::vector<int>{5, 6, 7}));
  std::uint8_t mode = 0, start = 0, end = 0;
  page.GetMinMaxWindow(1, mode, start, end);
  EXPECT_EQ((std::vector<int>{mode, start, end}), (std::vector<int>{5, 6, 7}));
  page.SetChannelCalibration(0, 1, 2.5f, 0.0f);
  std::uint8_t type = 9;
  float factor = 0, offset = 0;
  page.GetChannelCalibration(0, type, factor, offset);
  EXPECT_EQ(type, 1);
  EXPECT_FLOAT_EQ(factor, 2.5f);
  page.SetMeterReading(1, -12345, 3);
  std::int32_t reading = 0, flag = 7;
  std::uint8_t multiplier = 9;
  // The reading round-trips, but flag and multiplier come back 0 whatever was set or passed in.
  page.GetMeterReading(1, reading, flag, multiplier);
  EXPECT_EQ(reading, -12345);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(multiplier, 0);
}

// --- production page -----------------------------------------------------------------------

struct SerialCase {
  const char* name;
  const char* text;
  std::uint16_t word;
  std::uint8_t monthHigh;
};

// monthHigh is the high nibble of byte 293 holding serial bits 16–19. "x1" parses as 0 because a
// leading non-digit stops the parse.
const SerialCase kSerials[] = {
    {"Largest20Bit", "1048575", 0xFFFF, 0xF0},
    {"Past20BitsLost", "1048576", 0x0000, 0x00},
    {"Small", "42", 42, 0x00},
    {"Bits16To19", "65536", 0x0000, 0x10},
    {"NotANumber", "x1", 0, 0x00},
};

class Type11Serials : public Block426Sheets, public ::testing::WithParamInterface<SerialCase> {};

TEST_P(Type11Serials, TwentyBitsSplitBetweenTheWordAndTheMonthByte) {
  const SerialCase& c = GetParam();
  // Presetting 0xA0 shows the old high nibble is replaced, since Past20BitsLost expects 0x00.
  Block()[293] = 0xA0;
  CBlock426View view(Block());
  sheets::CType11ProductionDlg page(&view);
  const std::uint8_t date[3] = {14, 12, 126};
  page.SetSerialAndDate(c.text, date);
  EXPECT_EQ(bytes::U16(Block() + 290), c.word);
  EXPECT_EQ(Block()[293] & 0xF0, c.monthHigh);
  EXPECT_EQ(Block()[293] & 0x0F, 12);
  EXPECT_EQ(Block()[292], 14);
  EXPECT_EQ(Block()[294], 126);
  // Rebuilds the 20-bit serial, e.g. 0x10 << 12 | 0 = 65536.
  const std::uint32_t kept = (static_cast<std::uint32_t>(c.monthHigh) << 12) | c.word;
  EXPECT_EQ(page.GetSerialNumber(), std::to_string(kept));
}

INSTANTIATE_TEST_SUITE_P(Cases, Type11Serials, ::testing::ValuesIn(kSerials), test_names::ByName{});

TEST_F(Block426Sheets, Production_ModelDigitFiveAndTheCodeBytes) {
  CBlock426View view(Block());
  sheets::CType11ProductionDlg page(&view);
  // The type 11 production page reports model digit '5' and hides the modem bauds. Its baud setter
  // leaves byte 52 and reads back 0.
  EXPECT_EQ(page.GetModelDigit(), '5');
  EXPECT_EQ(page.ShowsModemBauds(), 0);
  page.SetCommsType('2');
  page.SetChannelCount('1');
  page.SetSensorType(3, 'P');
  page.SetModelSuffix('X');
  EXPECT_EQ((std::vector<int>{Block()[274], Block()[275], Block()[280], Block()[281]}),
            (std::vector<int>{'2', '1', 'P', 'X'}));
  Block()[52] = 9;
  page.SetInternalModemBaud(3);
  EXPECT_EQ(Block()[52], 9);
  EXPECT_EQ(page.GetInternalModemBaud(), 0);
}

// --- Save ----------------------------------------------------------------------------------

TEST_F(Block426Sheets, Save_WritesRecord56OfTheWholeBlock) {
  // Distinct bytes across 300–389 make the payload comparison check more than defaults.
  for (int i = 300; i < 390; ++i) Block()[i] = static_cast<std::uint8_t>(i);
  // Control 7003 saves before the press of 2 closes the sheet. Boxes() empty means no message box
  // appeared.
  Play("press 7003\npress 2\n");
  Sheet73 sheet(nullptr, 73, nullptr, 0, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  EXPECT_TRUE(Boxes().empty());
  const auto records = cb::Records(siteFile_);
  // The site file gets exactly one record, id 56, carrying all block426::kSize bytes.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, 56);
  EXPECT_EQ(records[0].payload, BlockBytes(block426::kSize));
}

TEST_F(Block426Sheets, Type73_UploadRunsOnceEvenInProductionMode) {
  settings_.SetHostFlag(1);
  Play("press 1\n");
  Sheet73 sheet(nullptr, 73, nullptr, 0, 0, nullptr, session_);
  sheet.SetUploadVisible(1);
  // Even in production mode, type 73 runs a single upload pass and returns IDOK.
  sheet.passes = {1, 1};
  EXPECT_EQ(sheet.DoModal(), ui::IDOK);
  EXPECT_EQ(sheet.passCount, 1);
}

TEST_F(Block426Sheets, Type11_ProductionUploadRepeatsUntilCancelled) {
  settings_.SetHostFlag(1);
  Play("press 1\npress 2\n");
  Sheet11 sheet(nullptr, 11, nullptr, 0, 0, nullptr, session_);
  sheet.SetUploadVisible(1);
  // In production, type 11 keeps running passes through all three scripted results and ends with
  // IDCANCEL.
  sheet.passes = {1, 0, -1};
  EXPECT_EQ(sheet.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(sheet.passCount, 3);
}

}  // namespace
