// The two production pages, bound as the sixteen-channel sheet binds the
// first to its 384-byte block and as the compact sheets bind the second to
// their 224-byte block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/parameter_image.h"
#include "params/editors/editor_test_support.h"
#include "params/editors/logger_parameters_production_params_dlg.h"
#include "params/editors/logger_parameters_production_tavro_type_params_dlg.h"
#include "params/model/block224_view.h"
#include "params/model/block384_view.h"
#include "platform/bytes.h"
#include "resources/editors_templates.h"

namespace {

using editor_test::CallLog;

// Label texts for the production pages; both pages in this file look them up here.
constexpr std::pair<int, const char*> kWords[] = {
    {304, "Logger type"}, {305, "Serial number"}, {306, "Date of manufacture"},
    {375, "Baud rate"},   {376, "External modem baud"},
};

// The production page of a sixteen-channel logger over its view, every
// setter and the baud getters logged.
class Type10Production : public CLoggerParametersProductionParamsDlg {
 public:
  // showModemBauds goes to the base; b_ keeps the raw block pointer of the view.
  Type10Production(CBlock384View& view, int showModemBauds)
      : CLoggerParametersProductionParamsDlg(showModemBauds, nullptr), b_(view.Block()) {}
  // The eight model-code bytes are read as: 0 comms type, 1 channel count, 2 model letter, 3-6
  // sensor types of channels 0-3, 7 suffix.
  char GetCommsType() override { return Char(block384::kModelCode); }
  char GetChannelCount() override { return Char(block384::kModelCode + 1); }
  // Each call writes 'L' into byte 2 as a side effect; the first test relies on this to turn an
  // 'X' into 'L'.
  char GetModelLetter() override {
    b_[block384::kModelCode + 2] = 'L';
    return 'L';
  }
  char GetSensorType(int ch) override { return Char(block384::kModelCode + 3 + ch); }
  char GetModelSuffix() override { return Char(block384::kModelCode + 7); }
  // Both baud getters are logged so the test without modem bauds can prove they are never called.
  std::uint8_t GetInternalModemBaud() override {
    log.Add("GetInternalModemBaud");
    return b_[block384::kInternalBaud];
  }
  std::uint8_t GetExternalModemBaud() override {
    log.Add("GetExternalModemBaud");
    return b_[block384::kExternalBaud];
  }
  // The serial is a 16-bit number shown as decimal text, so 4321 becomes "4321".
  std::string GetSerialNumber() override { return std::to_string(bytes::U16(b_ + block384::kSerialNumber)); }
  const std::uint8_t* GetManufactureDate() override { return b_ + block384::kManufactureDate; }
  void SetCommsType(char c) override { Put("SetCommsType", block384::kModelCode, c); }
  void SetChannelCount(char c) override { Put("SetChannelCount", block384::kModelCode + 1, c); }
  void SetSensorType(int ch, char c) override {
    Put("SetSensorType " + std::to_string(ch), block384::kModelCode + 3 + ch, c);
  }
  void SetModelSuffix(char c) override { Put("SetModelSuffix", block384::kModelCode + 7, c); }
  void SetInternalModemBaud(std::uint8_t i) override { Put("SetInternalModemBaud", block384::kInternalBaud, i); }
  void SetExternalModemBaud(std::uint8_t i) override { Put("SetExternalModemBaud", block384::kExternalBaud, i); }
  // atoi parses the serial and the result keeps only its low 16 bits, so "65537" stores 65537 &
  // 0xFFFF = 1. The date is copied as three bytes: day, month, years since 1900.
  void SetSerialAndDate(std::string_view serial, const std::uint8_t* date) override {
    log.Add("SetSerialAndDate");
    bytes::PutU16(b_ + block384::kSerialNumber,
                  static_cast<std::uint16_t>(std::atoi(std::string(serial).c_str()) & 0xFFFF));
    for (int i = 0; i < 3; ++i) b_[block384::kManufactureDate + i] = date[i];
  }

  CallLog log;

 private:
  // Reads one block byte as a character, the form the character combos carry as item data.
  char Char(int at) const { return static_cast<char>(b_[at]); }
  // Logs the setter's name, then writes the low byte of value at that offset.
  void Put(const std::string& name, int at, int value) {
    log.Add(name);
    b_[at] = static_cast<std::uint8_t>(value);
  }
  std::uint8_t* b_;
};

class ProductionPage : public editor_test::EditorPageTest {
 protected:
  // Fixed block: model "32L1367A", internal baud 4, external 7, serial 4321 and date {15, 3, 110},
  // which the page shows as 2010-03-15.
  ProductionPage() {
    for (const auto& [n, t] : kWords) words_.Set(n, t);
    image_.Clear();
    std::uint8_t* b = view_.Block();
    const char model[] = {'3', '2', 'L', '1', '3', '6', '7', 'A'};
    std::memcpy(b + block384::kModelCode, model, 8);
    b[block384::kInternalBaud] = 4;
    b[block384::kExternalBaud] = 7;
    bytes::PutU16(b + block384::kSerialNumber, 4321);
    const std::uint8_t date[] = {15, 3, 110};
    std::memcpy(b + block384::kManufactureDate, date, 3);
  }
  std::vector<std::uint8_t> Block() const {
    return {image_.blockArea, image_.blockArea + block384::kSize};
  }
  void Run(CLoggerParametersPage& page, const std::string& script, const std::function<void()>& seen = {}) {
    EditorPageTest::Run(page, resources::kProductionPageTemplate, script, seen, 10);
  }

  ParameterImage image_;
  CBlock384View view_{image_.blockArea};
};

TEST_F(ProductionPage, ShowsTheModelCodeSerialDateAndBaudsAndStoresTheEdits) {
  // Setting 'X' proves the letter getter rewrites byte 2; after the store the model code still
  // reads 'L' there.
  image_.blockArea[block384::kModelCode + 2] = 'X';        // the getter writes 'L'
  image_.blockArea[block384::kManufactureDate + 1] = 0x93;  // a sheet's bits above the month
  Type10Production page(view_, 1);
  std::vector<std::string> labels, commsTexts, sensorTexts, baudTexts;
  std::vector<std::intptr_t> selected;
  std::string serial, suffix, date;
  Run(page,
      "when dialog 7073 is shown\n"
      "select combo 7081 by data 50\n"  // '2'
      "select combo 7082 by data 52\n"  // '4'
      "select combo 7085 by data 53\n"  // channel 3 '5'
      "set edit 7092 to \"Z\"\n"
      "select combo 7090 by data 1\n"
      "set edit 7094 to \"65537\"\n"
      "set date 7089 to 2026-12-13\n"
      "press 1\n",
      [&] {
        for (int id : {7100, 7093, 7101, 7095, 7096, 7097, 7098}) labels.push_back(page.GetDlgItemText(id));
        for (int id : {7081, 7082, 7083, 7084, 7085, 7086, 7090, 7091}) selected.push_back(Selected(page, id));
        commsTexts = Texts(page, 7081);
        sensorTexts = Texts(page, 7086);
        baudTexts = Texts(page, 7091);
        serial = page.GetDlgItemText(7094);
        suffix = page.GetDlgItemText(7092);
        date = Picker(page, 7089).substr(0, 10);
      });
  EXPECT_EQ(labels, (std::vector<std::string>{"Logger type", "VEK6", "L/", "Serial number", "Date of manufacture",
                                              "Baud rate", "External modem baud"}));
  // The character combos carry the character code as item data, so model "32L1367A" selects '3',
  // '2', then sensors '1', '3', '6' and '7'. The baud combos carry the raw bytes, 4 and 7.
  EXPECT_EQ(selected, (std::vector<std::intptr_t>{'3', '2', '1', '3', '6', '7', 4, 7}));
  EXPECT_EQ(commsTexts,
            (std::vector<std::string>{"1 Portable", "2 PSTN", "3 or 6 GSM", "4 Paknet", "7 Transient"}));
  EXPECT_EQ(sensorTexts,
            (std::vector<std::string>{"0 None", "1 Digital", "3 Ext Pres", "5 mA", "6 Int Pres", "7 Status"}));
  EXPECT_EQ(baudTexts,
            (std::vector<std::string>{"300", "1200", "2400", "4800", "9600", "19200", "38400", "76800"}));
  EXPECT_EQ(serial, "4321");
  EXPECT_EQ(suffix, "A");
  EXPECT_EQ(date, "2010-03-15");  // month 0x93 is March, year 110 is 2010

  const std::uint8_t* b = image_.blockArea;
  // Only the picked bytes change: comms '2', count '4', channel 2's sensor '5', suffix 'Z'. The
  // other sensors keep '1', '3' and '7', and byte 2 stays 'L'.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + block384::kModelCode), 8), "24L1357Z");
  // Picking data 1 in 7090 stores 1; the external baud is not touched and keeps 7.
  EXPECT_EQ(b[block384::kInternalBaud], 1);
  EXPECT_EQ(b[block384::kExternalBaud], 7);
  EXPECT_EQ(bytes::U16(b + block384::kSerialNumber), 1);  // 65537: the low 16 bits
  // Written as {day, month, years since 1900}.
  EXPECT_EQ(std::vector<int>(b + block384::kManufactureDate, b + block384::kManufactureDate + 3),
            (std::vector<int>{13, 12, 126}));
}

// UpdateParameters(1) is the check pass: it returns 1 and logs nothing. The store pass that
// follows OK logs every setter once in the order listed.
TEST_F(ProductionPage, TheCheckPassStoresNothingAndTheStorePassKeepsItsOrder) {
  Type10Production page(view_, 1);
  std::vector<std::string> afterCheck;
  Run(page, "when dialog 7073 is shown\npress 1\n", [&] {
    page.log.Clear();
    EXPECT_EQ(page.UpdateParameters(1), 1);
    afterCheck = page.log.Calls();
  });
  EXPECT_TRUE(afterCheck.empty());
  EXPECT_EQ(page.log.Only("Set"),
            (std::vector<std::string>{"SetCommsType", "SetChannelCount", "SetSensorType 0", "SetSensorType 1",
                                      "SetSensorType 2", "SetSensorType 3", "SetModelSuffix", "SetInternalModemBaud",
                                      "SetExternalModemBaud", "SetSerialAndDate"}));
}

// One unoffered value: the block offset, the byte written there and the combo that should show no
// selection.
struct UnofferedCase {
  const char* name;
  int offset;
  std::uint8_t value;
  int list;
};
class ProductionUnoffered : public ProductionPage, public ::testing::WithParamInterface<UnofferedCase> {};

// A byte that no list item carries leaves its combo at -1, and the store pass must then leave the
// whole block as it was, including that byte.
TEST_P(ProductionUnoffered, LeavesTheListWithoutSelectionAndTheBlockByteIdentical) {
  const UnofferedCase& c = GetParam();
  image_.blockArea[c.offset] = c.value;
  Type10Production page(view_, 1);
  const std::vector<std::uint8_t> before = Block();
  std::intptr_t shown = 0;
  Run(page, "when dialog 7073 is shown\npress 1\n", [&] { shown = Selected(page, c.list); });
  EXPECT_EQ(shown, -1);
  EXPECT_EQ(Block(), before);
}
// Sensor offsets +3 and +6 are channels 0 and 3, shown in 7083 and 7086. '0' is not among the
// offered comms types.
const UnofferedCase kUnofferedCases[] = {
    {"CommsType5", block384::kModelCode, '5', 7081},
    {"CommsTypeDefault0", block384::kModelCode, '0', 7081},
    {"ChannelCount5", block384::kModelCode + 1, '5', 7082},
    {"SensorType2", block384::kModelCode + 3, '2', 7083},
    {"SensorType4", block384::kModelCode + 6, '4', 7086},
    {"InternalBaud8", block384::kInternalBaud, 8, 7090},
    {"ExternalBaud255", block384::kExternalBaud, 255, 7091},
};
INSTANTIATE_TEST_SUITE_P(Cases, ProductionUnoffered, ::testing::ValuesIn(kUnofferedCases),
                         [](const auto& c) { return std::string(c.param.name); });

// An empty suffix edit stores the byte value 0 at offset 7.
TEST_F(ProductionPage, AnEmptySuffixStoresTheCharacter0) {
  Type10Production page(view_, 1);
  Run(page, "when dialog 7073 is shown\nset edit 7092 to \"\"\npress 1\n");
  EXPECT_EQ(image_.blockArea[block384::kModelCode + 7], 0);
}

// With showModemBauds 0 the page hides 7097, 7090, 7098 and 7091 and keeps 7094 visible. Neither
// baud accessor is called, and the baud bytes keep 4 and 7. Serial and date are still stored once.
TEST_F(ProductionPage, WithoutModemBaudsTheirListsHideAndTheirAccessorsAreNeverCalled) {
  Type10Production page(view_, 0);
  std::vector<bool> visible;
  Run(page, "when dialog 7073 is shown\npress 1\n", [&] {
    for (int id : {7097, 7090, 7098, 7091, 7094}) visible.push_back(Visible(page, id));
  });
  EXPECT_EQ(visible, (std::vector<bool>{false, false, false, false, true}));
  EXPECT_EQ(page.log.Count("GetInternalModemBaud") + page.log.Count("GetExternalModemBaud"), 0);
  EXPECT_EQ(page.log.Count("SetInternalModemBaud") + page.log.Count("SetExternalModemBaud"), 0);
  EXPECT_EQ(page.log.Count("SetSerialAndDate"), 1);
  EXPECT_EQ(image_.blockArea[block384::kInternalBaud], 4);
  EXPECT_EQ(image_.blockArea[block384::kExternalBaud], 7);
}

// A sheet's Load puts other bytes under a page already drawn: the refresh
// hook redraws it, so the next store keeps what was loaded.
TEST_F(ProductionPage, RefreshAfterALoadShowsTheLoadedValuesAndTheStoreKeepsThem) {
  // The loaded comms '9' and channel 2's sensor '2' are unoffered, so those combos show -1; count
  // '1', sensor '0' and internal baud 2 are selected. After OK the block must equal the loaded
  // bytes, unoffered values included.
  Type10Production page(view_, 1);
  std::vector<std::uint8_t> loaded;
  std::vector<std::intptr_t> selected;
  std::string serial, date;
  Run(page, "when dialog 7073 is shown\npress 1\n", [&] {
    std::uint8_t* b = view_.Block();
    const char model[] = {'9', '1', 'L', '0', '0', '2', '5', 'Q'};  // '9' and sensor '2' not offered
    std::memcpy(b + block384::kModelCode, model, 8);
    b[block384::kInternalBaud] = 2;
    bytes::PutU16(b + block384::kSerialNumber, 777);
    const std::uint8_t date3[] = {28, 2, 124};
    std::memcpy(b + block384::kManufactureDate, date3, 3);
    loaded = Block();
    page.RefreshValues();
    for (int id : {7081, 7082, 7083, 7085, 7090}) selected.push_back(Selected(page, id));
    serial = page.GetDlgItemText(7094);
    date = Picker(page, 7089).substr(0, 10);
  });
  // The ids are comms, count, the sensors of channels 0 and 2, and internal baud.
  EXPECT_EQ(selected, (std::vector<std::intptr_t>{-1, '1', '0', -1, 2}));
  EXPECT_EQ(serial, "777");
  EXPECT_EQ(date, "2024-02-28");
  EXPECT_EQ(Block(), loaded);
}

// --- the 224-byte production page ---------------------------------------------

// Type 53's binding: the model list from bytes 22-24, the serial number as
// hexadecimal digits in bytes 25-27 and the date in 28-30.
class Type53Production : public CLoggerParametersProductionTavroTypeParamsDlg {
 public:
  // show goes to the base; b_ is the raw 224-byte block.
  explicit Type53Production(std::uint8_t* block, int show = 1)
      : CLoggerParametersProductionTavroTypeParamsDlg(show, nullptr), b_(block) {}
  // Six lowercase hex digits, two per byte: {0x12, 0x34, 0x56} gives "123456", and {0x00, 0x00,
  // 0x99} gives "000099".
  std::string GetSerialNumber() override { return text::Format("%02x%02x%02x", b_[25], b_[26], b_[27]); }
  const std::uint8_t* GetManufactureDate() override { return b_ + 28; }
  void SetSerialAndDate(std::string_view serial, const std::uint8_t* date) override {
    log.Add("SetSerialAndDate");
    for (int i = 0; i < 3; ++i) {
      // Each byte comes from two characters at 2*i, clamped to the string's length. A short serial
      // leaves empty pairs, which strtoul reads as 0. For example, "654321" stores 0x65, 0x43 and
      // 0x21.
      const std::string pair(serial.substr(std::min<std::size_t>(serial.size(), 2 * i), 2));
      b_[25 + i] = static_cast<std::uint8_t>(std::strtoul(pair.c_str(), nullptr, 16));
    }
    for (int i = 0; i < 3; ++i) b_[28 + i] = date[i];
  }
  // Each model's item data is its index in kModels, and the entry whose three bytes match bytes
  // 22-24 is selected. With no match nothing is selected. Logged so a test can count the fills at
  // open and at refresh.
  void FillModelTypeCombo(ui::ComboBox* combo) override {
    log.Add("FillModelTypeCombo");
    combo->ResetContent();
    for (int i = 0; i < 4; ++i) {
      combo->AddString(kModels[i].text);
      combo->SetItemData(i, i);
      if (std::memcmp(b_ + 22, kModels[i].bytes, 3) == 0) combo->SetCurSel(i);
    }
  }
  // Only on the store pass, and only with a selection, the selected model's three bytes are
  // written to bytes 22-24. The check pass or no selection leaves them as they are.
  int UpdateParameters(int checkOnly) override {
    const int result = CLoggerParametersProductionTavroTypeParamsDlg::UpdateParameters(checkOnly);
    if (!checkOnly) {
      const auto* combo = Item<ui::ComboBox>(7103);
      if (combo->GetCurSel() >= 0) std::memcpy(b_ + 22, kModels[combo->GetItemData(combo->GetCurSel())].bytes, 3);
    }
    return result;
  }

  CallLog log;

 private:
  struct Model {
    const char* text;
    std::uint8_t bytes[3];
  };
  // Four entries, matching the loop bound in FillModelTypeCombo; the index into this table is the
  // combo's item data.
  static constexpr Model kModels[] = {{"TOV/VEK 627L/2", {0x06, 0x27, 0x02}},
                                      {"TOV/VEK 627L/3", {0x06, 0x27, 0x03}},
                                      {"TOV/VEK 631L/4", {0x06, 0x31, 0x04}},
                                      {"TOV/VEK 702L/40", {0x07, 0x02, 0x40}}};
  std::uint8_t* b_;
};

class TavroProductionPage : public ProductionPage {
 protected:
  // Bytes 22-30: model {0x06, 0x27, 0x03} (index 1), serial bytes 0x12 0x34 0x56 and date {1, 12,
  // 26}, which the page shows as 2026-12-01.
  TavroProductionPage() {
    const std::uint8_t bytes22[] = {0x06, 0x27, 0x03, 0x12, 0x34, 0x56, 1, 12, 26};
    std::memcpy(b_ + 22, bytes22, sizeof bytes22);
  }
  void RunTavro(CLoggerParametersPage& page, const std::string& script, const std::function<void()>& seen = {}) {
    EditorPageTest::Run(page, resources::kProductionTavroPageTemplate, script, seen, 53);
  }
  // Wraps the same blockArea as the base fixture's view_. b_ is initialised after view224_ because
  // members are built in declaration order.
  CBlock224View view224_{image_.blockArea};
  std::uint8_t* b_ = view224_.Block();
};

// The hook reads the values shown at open: model 1, serial "123456", date 2026-12-01. The script
// then picks data 3 and enters "654321" and 2010-03-15, which the store writes as 0x07 0x02 0x40,
// 0x65 0x43 0x21 and {15, 3, 110}.
TEST_F(TavroProductionPage, ShowsTheModelSerialAndDateAndStoresThem) {
  Type53Production page(b_);
  std::intptr_t model = -2;
  std::string serial, date, label;
  RunTavro(page,
           "when dialog 7077 is shown\n"
           "select combo 7103 by data 3\n"
           "set edit 7094 to \"654321\"\n"
           "set date 7089 to 2010-03-15\n"
           "press 1\n",
           [&] {
             model = Selected(page, 7103);
             serial = page.GetDlgItemText(7094);
             date = Picker(page, 7089).substr(0, 10);
             label = page.GetDlgItemText(7095);
           });
  EXPECT_EQ(model, 1);
  EXPECT_EQ(serial, "123456");
  EXPECT_EQ(date, "2026-12-01");
  EXPECT_EQ(label, "Serial number");
  EXPECT_EQ(std::vector<int>(b_ + 22, b_ + 31), (std::vector<int>{0x07, 0x02, 0x40, 0x65, 0x43, 0x21, 15, 3, 110}));
}

// With show 0 the serial and date controls 7095, 7094, 7096 and 7089 are hidden and model combo
// 7103 stays visible, yet the store pass still calls SetSerialAndDate once.
TEST_F(TavroProductionPage, WithoutSerialAndDateTheyHideAndTheStorePassStillHandsThemOn) {
  Type53Production page(b_, 0);
  std::vector<bool> visible;
  RunTavro(page, "when dialog 7077 is shown\npress 1\n", [&] {
    for (int id : {7095, 7094, 7096, 7089, 7103}) visible.push_back(Visible(page, id));
  });
  EXPECT_EQ(visible, (std::vector<bool>{false, false, false, false, true}));
  EXPECT_EQ(page.log.Count("SetSerialAndDate"), 1);
}

TEST_F(TavroProductionPage, RefreshAfterALoadRefillsTheModelListAndRedrawsSerialAndDate) {
  Type53Production page(b_);
  std::vector<std::uint8_t> loaded;
  std::intptr_t model = -2;
  std::string serial;
  RunTavro(page, "when dialog 7077 is shown\npress 1\n", [&] {
    // Loaded bytes select model index 2 and serial "000099", with date {9, 9, 125}.
    const std::uint8_t bytes22[] = {0x06, 0x31, 0x04, 0x00, 0x00, 0x99, 9, 9, 125};
    std::memcpy(b_ + 22, bytes22, sizeof bytes22);
    loaded = Block();
    page.RefreshValues();
    model = Selected(page, 7103);
    serial = page.GetDlgItemText(7094);
  });
  EXPECT_EQ(model, 2);
  EXPECT_EQ(serial, "000099");
  EXPECT_EQ(Block(), loaded);
  // Two fills: one when the page opens and one from RefreshValues.
  EXPECT_EQ(page.log.Count("FillModelTypeCombo"), 2);
}

}  // namespace
