/*
 * Exercises the data-calibration page through a subclass that keeps each channel's settings in a
 * four-entry Channel array owned by the fixture, so every getter the page calls reads that array
 * and every setter writes into it. The static helpers TotaliserText and FormatOfTypedReading are
 * checked directly. The other tests queue a script with Play, run the page inside a TestSheet,
 * read control state in the sheet's onInit callback, and then compare the array and the setter
 * log. What a test expects of the array is therefore what the page stored while the script pressed
 * its buttons.
 */
#include "params/logger_parameters_data_calibration_dlg.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/logger_type_table.h"
#include "params/sheet_test_support.h"
#include "resources/params_templates.h"

namespace {

using sheet_test::SheetTest;
using sheet_test::TestSheet;

// One channel's values as the page sees them. The defaults give every channel a sensor and no
// totaliser, so GetChannelTotal reports none unless a test sets totaliser.
struct Channel {
  std::uint8_t type = 0;
  float factor = 1.0f, offset = 0.0f;
  std::int32_t reading = 0, multiplierFlag = 0;
  // Shared by the meter-reading and totaliser accessors: SetMeterReading and SetChannelTotaliser
  // both overwrite it, while SetMeterReading leaves multiplierFlag untouched.
  std::uint8_t multiplier = 0;
  int totaliser = 0;
  std::uint8_t format = 0;
  float value = 0.0f;
  float analogueFactor = 2000.0f, analogueOffset = 0.0f;
  std::uint8_t display = 0, mode = 0, start = 0, end = 0;
  int sensor = 1;
};

// Page double whose overrides index the borrowed array by channel. Only the calibration, reading
// and totaliser setters append to log, so log expectations say nothing about float-calibration,
// display-mode or min/max writes.
class TestCalibration : public CLoggerParametersDataCalibrationDlg {
 public:
  // The array is held by reference, so it must outlive the page; the fixture's ch_ does.
  TestCalibration(std::uint8_t type, int offsetOption, int minMax, int typeChoice, std::array<Channel, 4>& ch)
      : CLoggerParametersDataCalibrationDlg(type, offsetOption, minMax, typeChoice, nullptr), c_(ch) {}
  int HasChannelSensor(int ch) override { return c_[ch].sensor; }
  void GetChannelCalibration(int ch, std::uint8_t& t, float& f, float& o) override {
    t = c_[ch].type;
    f = c_[ch].factor;
    o = c_[ch].offset;
  }
  void SetChannelCalibration(int ch, int t, float f, float o) override {
    log.push_back("calibration " + std::to_string(ch));
    c_[ch].type = static_cast<std::uint8_t>(t);
    c_[ch].factor = f;
    c_[ch].offset = o;
  }
  void GetMeterReading(int ch, std::int32_t& r, std::int32_t& flag, std::uint8_t& m) override {
    r = c_[ch].reading;
    flag = c_[ch].multiplierFlag;
    m = c_[ch].multiplier;
  }
  void SetMeterReading(int ch, std::int32_t r, std::uint8_t m) override {
    log.push_back("reading " + std::to_string(ch));
    c_[ch].reading = r;
    c_[ch].multiplier = m;
  }
  // Returns 0 without touching the out-parameters when the channel has no totaliser, which leaves
  // the page's own values in them.
  int GetChannelTotal(int ch, std::uint8_t& f, float& v, std::uint8_t& m) override {
    if (!c_[ch].totaliser) return 0;
    f = c_[ch].format;
    v = c_[ch].value;
    m = c_[ch].multiplier;
    return 1;
  }
  void SetChannelTotaliser(int ch, std::uint8_t f, float v, std::uint8_t m) override {
    log.push_back("totaliser " + std::to_string(ch));
    c_[ch].format = f;
    c_[ch].value = v;
    c_[ch].multiplier = m;
  }
  void GetChannelFloatCalibration(int ch, float& f, float& o) override {
    f = c_[ch].analogueFactor;
    o = c_[ch].analogueOffset;
  }
  void SetChannelFloatCalibration(int ch, float f, float o) override {
    c_[ch].analogueFactor = f;
    c_[ch].analogueOffset = o;
  }
  std::uint8_t GetDisplayMode(int ch) override { return c_[ch].display; }
  void SetDisplayMode(int ch, int m) override { c_[ch].display = static_cast<std::uint8_t>(m); }
  void GetMinMaxWindow(int ch, std::uint8_t& m, std::uint8_t& s, std::uint8_t& e) override {
    m = c_[ch].mode;
    s = c_[ch].start;
    e = c_[ch].end;
  }
  void SetMinMaxWindow(int ch, int m, int s, int e) override {
    c_[ch].mode = static_cast<std::uint8_t>(m);
    c_[ch].start = static_cast<std::uint8_t>(s);
    c_[ch].end = static_cast<std::uint8_t>(e);
  }
  // Holds entries such as "reading 0" in call order, so tests can check both which setters ran and
  // their sequence.
  std::vector<std::string> log;

 private:
  std::array<Channel, 4>& c_;
};

struct TotalCase {
  const char* name;
  std::uint8_t format;
  float value;
  const char* shown;
};
class TotaliserText : public ::testing::TestWithParam<TotalCase> {};
TEST_P(TotaliserText, FittedToDigitsAndDecimals) {
  EXPECT_EQ(CLoggerParametersDataCalibrationDlg::TotaliserText(GetParam().format, GetParam().value),
            GetParam().shown);
}
// Each case pairs a format byte and a value with the exact text expected. Under 0x50, 1234567
// keeps only its trailing 34567. 3.0e9 lies above the signed 32-bit maximum of 2147483647 and
// still prints in full.
const TotalCase kTotalCases[] = {
    {"FiveDigitsTwoDecimals", 0x52, 123.456f, "0123.46"},
    {"LeadingDigitsCut", 0x50, 1234567.0f, "34567"},
    {"Rounded", 0x40, 12.5f, "0013"},
    {"Above32BitsIn64", 0xA0, 3.0e9f, "3000000000"},
    {"NoDigits", 0x00, 5.0f, ""},
};
INSTANTIATE_TEST_SUITE_P(Cases, TotaliserText, ::testing::ValuesIn(kTotalCases),
                         [](const auto& c) { return std::string(c.param.name); });

// Leading and trailing blanks and a leading sign are not counted. "1234.5" gives 0x41: four
// characters before the separator and one after. With two separators only the last one splits, so
// "+1.2.34" counts "1.2" as three before it.
TEST(TypedReadingFormat, CountsAroundTheLastSeparatorFourBitsEach) {
  using D = CLoggerParametersDataCalibrationDlg;
  EXPECT_EQ(D::FormatOfTypedReading("1234.5", '.'), 0x41);
  EXPECT_EQ(D::FormatOfTypedReading("  -12  ", '.'), 0x20);
  EXPECT_EQ(D::FormatOfTypedReading("+1.2.34", '.'), 0x32);
  EXPECT_EQ(D::FormatOfTypedReading("12,5", ','), 0x21);
  // 17 digits: the count keeps its low four bits instead of spilling into the digits.
  EXPECT_EQ(D::FormatOfTypedReading("12345678901234567", '.'), 0x10);
  // The decimal count wraps the same way: seventeen decimals leave 1 in the low four bits.
  EXPECT_EQ(D::FormatOfTypedReading("1.12345678901234567", '.'), 0x11);
}

class DataCalibration : public SheetTest {
 protected:
  // Queues the script before the sheet runs. The optional callback becomes onInit, so it sees the
  // controls as the page filled them, before any scripted input acts.
  void Run(TestCalibration& page, const std::string& script, const std::function<void()>& seen = {}) {
    Play(script);
    TestSheet sheet(12, {{&page, resources::kDataCalibrationPageTemplate, "Calibration"}});
    sheet.SetUploadVisible(1);
    if (seen) sheet.onInit = seen;
    sheet.DoModal();
  }
  // Collects item data rather than captions, so tests compare stored codes independently of the
  // text shown.
  static std::vector<std::intptr_t> Items(const CLoggerParametersPage& page, int id) {
    std::vector<std::intptr_t> out;
    const auto* combo = page.Item<ui::ComboBox>(id);
    for (int i = 0; i < combo->GetCount(); ++i) out.push_back(combo->GetItemData(i));
    return out;
  }
  static std::intptr_t Selected(const CLoggerParametersPage& page, int id) {
    const auto* combo = page.Item<ui::ComboBox>(id);
    // Returns -1 when nothing is selected. Tests start their captures at -2, so an onInit that
    // never ran can be told apart from an empty selection.
    return combo->GetCurSel() >= 0 ? combo->GetItemData(combo->GetCurSel()) : -1;
  }
  std::array<Channel, 4> ch_{};
};

// Stored type 3 has no list entry of its own: only 0 and 2 are offered and 0 is selected. On press
// 1 the page writes 3 back with the factor kept. With offsetOption 0 the offset edit 7065 is
// hidden, and the stored offset comes back as 0.
TEST_F(DataCalibration, Type3IsShownAsPulseAndStoredBackAs3WithoutOffsetOption) {
  ch_[0].type = 3;
  ch_[0].factor = 2.5f;
  ch_[0].offset = 7.0f;
  TestCalibration page(12, 0, 0, 1, ch_);
  std::intptr_t shownType = -2;
  std::vector<std::intptr_t> types;
  bool offsetShown = true;
  std::string factorText;
  Run(page, "when dialog 7008 is shown\npress 1\n", [&] {
    shownType = Selected(page, 7365);
    types = Items(page, 7365);
    offsetShown = page.GetDlgItem(7065)->HasStyle(ui::style::kVisible);
    factorText = page.GetDlgItemText(7063);
  });
  EXPECT_EQ(shownType, 0);
  EXPECT_EQ(types, (std::vector<std::intptr_t>{0, 2}));
  EXPECT_FALSE(offsetShown);
  // 2.5 is expected in six-decimal form.
  EXPECT_EQ(factorText, "2.500000");
  EXPECT_EQ(ch_[0].type, 3);
  EXPECT_EQ(ch_[0].offset, 0.0f);
  EXPECT_EQ(ch_[0].factor, 2.5f);
}

TEST_F(DataCalibration, TypeListByOptionAndCapability) {
  struct Case {
    std::uint8_t loggerType;
    std::uint8_t stored;
    int typeChoice;
    std::vector<std::intptr_t> items;
    bool enabled;
  };
  // Logger type 12 lists 0, 1 and 2, and disables the list only when stored type 0 meets
  // typeChoice 0. With stored type 2 and typeChoice 0, type 1 drops out. Logger type 14 offers
  // only 2.
  const Case cases[] = {
      {12, 0, 0, {0, 1, 2}, false},
      {12, 1, 1, {0, 1, 2}, true},
      {12, 2, 0, {0, 2}, true},
      {14, 2, 0, {2}, true},
  };
  for (const Case& c : cases) {
    // Reset between rows so that one row's stored type and writes do not leak into the next page.
    ch_ = {};
    ch_[0].type = c.stored;
    TestCalibration page(c.loggerType, 1, 0, c.typeChoice, ch_);
    std::vector<std::intptr_t> items;
    bool enabled = false;
    Run(page, "when dialog 7008 is shown\npress 2\n", [&] {
      items = Items(page, 7365);
      enabled = page.GetDlgItem(7365)->IsWindowEnabled();
    });
    EXPECT_EQ(items, c.items) << int(c.loggerType) << "/" << int(c.stored);
    EXPECT_EQ(enabled, c.enabled) << int(c.loggerType) << "/" << int(c.stored);
  }
}

// Multiplier 7 is out of range, so the page selects 3 and writes it back. With a totaliser set,
// the reading edit shows "0123.46", the same text TotaliserText gives for 0x52 and 123.456.
TEST_F(DataCalibration, MultiplierOutsideRangeIsShownAndStoredAs3) {
  ch_[0].type = 1;
  ch_[0].totaliser = 1;
  ch_[0].format = 0x52;
  ch_[0].value = 123.456f;
  ch_[0].multiplier = 7;
  TestCalibration page(12, 1, 0, 1, ch_);
  std::string reading;
  std::intptr_t multiplier = -2;
  std::string top;
  Run(page, "when dialog 7008 is shown\npress 1\n", [&] {
    reading = page.GetDlgItemText(7064);
    multiplier = Selected(page, 7362);
    top = page.Item<ui::ComboBox>(7362)->GetLBText(0);
  });
  EXPECT_EQ(reading, "0123.46");
  EXPECT_EQ(multiplier, 3);
  EXPECT_EQ(top, "x10000");
  EXPECT_EQ(ch_[0].multiplier, 3);
}

// Leaving the reading edit with tab writes both the reading and the totaliser before the sheet
// closes with button 2, the button the cancel tests use to back out. "1234.5" becomes reading
// 12345 with the separator dropped, format 0x41 and value 1234.5.
TEST_F(DataCalibration, ATypedReadingIsStoredAtOnce) {
  ch_[0].type = 1;
  ch_[0].totaliser = 1;
  ch_[0].format = 0x50;
  ch_[0].multiplier = 2;
  TestCalibration page(12, 1, 0, 1, ch_);
  Run(page,
      "when dialog 7008 is shown\n"
      "set edit 7064 to \"1234.5\"\n"
      "press tab\n"
      "press 2\n");
  EXPECT_EQ(ch_[0].reading, 12345);
  EXPECT_EQ(ch_[0].format, 0x41);
  EXPECT_EQ(ch_[0].value, 1234.5f);
  EXPECT_EQ(page.log, (std::vector<std::string>{"reading 0", "totaliser 0"}));
}

// 30000000000 exceeds 4294967295, the largest 32-bit unsigned count. The page shows one box that
// starts "Meter reading" and quotes the input, and no setter runs, so the reading keeps 17.
TEST_F(DataCalibration, AReadingPast32BitsIsRefusedAndNothingStored) {
  ch_[0].type = 1;
  ch_[0].totaliser = 1;
  ch_[0].format = 0x50;
  ch_[0].value = 5.0f;
  ch_[0].reading = 17;
  ch_[0].multiplier = 4;
  TestCalibration page(12, 1, 0, 1, ch_);
  std::string after;
  Run(page,
      "when dialog 7008 is shown\n"
      "set edit 7064 to \"30000000000\"\n"
      "press tab\n"
      "answer message box containing \"30000000000\" with ok\n"
      "press 2\n");
  EXPECT_TRUE(page.log.empty());
  EXPECT_EQ(ch_[0].reading, 17);
  ASSERT_EQ(user_->boxes.size(), 1u);
  EXPECT_EQ(user_->boxes[0].text.find("Meter reading\n\n"), 0u);
}

// Channel 1 has no sensor, so the channel combo lists one entry fewer than the logger type's
// channel count, and its second entry is channel 2. Switching there stores channel 0's typed
// factor 4.5, reading first and calibration after.
TEST_F(DataCalibration, SwitchingChannelsStoresTheChannelLeftAndListsOnlyChannelsWithASensor) {
  // The test needs channels 0 to 2 to exist.
  ASSERT_GE(FindLoggerType(12).channels, 3);
  ch_[1].sensor = 0;
  ch_[2].factor = 9.0f;
  TestCalibration page(12, 1, 0, 1, ch_);
  std::vector<std::intptr_t> channels;
  std::string factorAfter;
  Run(page,
      "when dialog 7008 is shown\n"
      "set edit 7063 to \"4.5\"\n"
      "press tab\n"
      "select combo 7060 by data 2\n"
      "press 2\n",
      [&] { channels = Items(page, 7060); });
  EXPECT_EQ(channels.size(), static_cast<std::size_t>(FindLoggerType(12).channels - 1));
  EXPECT_EQ(channels[1], 2);
  EXPECT_EQ(ch_[0].factor, 4.5f);
  EXPECT_EQ(page.log, (std::vector<std::string>{"reading 0", "calibration 0"}));
  EXPECT_EQ(page.GetCurrentChannel(), 2);
}

// A factor of 0 is refused with a box carrying the caption set for word 233. Even after press 1,
// the stored factor stays 2.0.
TEST_F(DataCalibration, AZeroFactorIsRefusedWithTheFieldsCaption) {
  words_.Set(233, "Units per pulse");
  ch_[0].factor = 2.0f;
  TestCalibration page(12, 1, 0, 1, ch_);
  Run(page,
      "when dialog 7008 is shown\n"
      "set edit 7063 to \"0\"\n"
      "press tab\n"
      "answer message box containing \"Units per pulse\" with ok\n"
      "press 1\n");
  EXPECT_EQ(ch_[0].factor, 2.0f);
}

// With display mode 2, group 7066 starts disabled and start 6 shows as "06:00:00". Choosing mode 5
// and end 20 and then pressing 1 stores both, and window mode 1 is kept.
TEST_F(DataCalibration, MinMaxGroupFollowsTheDisplayModeAndIsStored) {
  ch_[0].display = 2;
  ch_[0].mode = 1;
  ch_[0].start = 6;
  ch_[0].end = 18;
  TestCalibration page(12, 1, 1, 1, ch_);
  bool groupBefore = true;
  std::string startText;
  Run(page,
      "when dialog 7008 is shown\n"
      "select combo 7062 by data 5\n"
      "select combo 7068 by data 20\n"
      "press 1\n",
      [&] {
        groupBefore = page.GetDlgItem(7066)->IsWindowEnabled();
        const auto* start = page.Item<ui::ComboBox>(7067);
        startText = start->GetLBText(start->GetCurSel());
      });
  EXPECT_FALSE(groupBefore);
  EXPECT_EQ(startText, "06:00:00");
  EXPECT_EQ(ch_[0].display, 5);
  EXPECT_EQ(ch_[0].end, 20);
  EXPECT_EQ(ch_[0].mode, 1);
}

// The editor opened by button 7313 writes to the pair that matches the shown type. Type 2 goes to
// the float calibration and leaves the factor at 2.0; type 0 goes to the factor and the offset.
TEST_F(DataCalibration, TheTransducerEditorEditsFactorAndOffsetOfTheShownType) {
  struct Case {
    std::uint8_t type;
    const char* scale;
    const char* offset;
  };
  for (const Case& c : {Case{0, "3.5", "0.25"}, Case{2, "1500", "-2"}}) {
    ch_ = {};
    ch_[0].type = c.type;
    ch_[0].factor = 2.0f;
    ch_[0].offset = 1.0f;
    TestCalibration page(12, 1, 0, 1, ch_);
    std::string shownScale;
    Run(page,
        "when dialog 7008 is shown\n"
        "press 7313\n"
        "when dialog 7911 is shown\n"
        "set edit 7912 to \"" +
            std::string(c.scale) +
            "\"\n"
            "set edit 7913 to \"" +
            c.offset +
            "\"\n"
            "press 1\n"
            "press 1\n");
    // All four inputs are exact in float, so comparing the parsed values with EXPECT_EQ is exact.
    const float scale = std::stof(c.scale);
    const float offset = std::stof(c.offset);
    if (c.type == 2) {
      EXPECT_EQ(ch_[0].analogueFactor, scale);
      EXPECT_EQ(ch_[0].analogueOffset, offset);
      EXPECT_EQ(ch_[0].factor, 2.0f);
    } else {
      EXPECT_EQ(ch_[0].factor, scale);
      EXPECT_EQ(ch_[0].offset, offset);
    }
  }
}

// Button 2 in dialog 7911 drops the typed 9, and the factor is still 2.0 after the page closes
// with 1.
TEST_F(DataCalibration, ACancelledTransducerEditChangesNothing) {
  ch_[0].factor = 2.0f;
  TestCalibration page(12, 1, 0, 1, ch_);
  Run(page,
      "when dialog 7008 is shown\n"
      "press 7313\n"
      "when dialog 7911 is shown\n"
      "set edit 7912 to \"9\"\n"
      "press 2\n"
      "press 1\n");
  EXPECT_EQ(ch_[0].factor, 2.0f);
}

// With no totaliser, the unit combo holds one entry, and reading 123 is shown as 1230.0000 at the
// volume unit's factor 1. A typed 57 is converted back before it is stored.
TEST_F(DataCalibration, WithoutATotaliserTheReadingIsShownAndTypedInTheVolumeUnit) {
  ch_[0].type = 1;
  ch_[0].reading = 123;
  TestCalibration page(12, 1, 0, 1, ch_);
  ASSERT_EQ(page.GetVolumeUnit().factor, 1.0f);
  std::string shown;
  int units = 0;
  Run(page,
      "when dialog 7008 is shown\n"
      "set edit 7064 to \"57\"\n"
      "press tab\n"
      "press 2\n",
      [&] {
        shown = page.GetDlgItemText(7064);
        units = page.Item<ui::ComboBox>(7362)->GetCount();
      });
  EXPECT_EQ(shown, "1230.0000");
  EXPECT_EQ(units, 1);
  // (57 - 0) / 1 x 0.1 + 0.5, cut: 6.
  EXPECT_EQ(ch_[0].reading, 6);
  EXPECT_EQ(page.log, (std::vector<std::string>{"reading 0", "totaliser 0"}));
}

}  // namespace
