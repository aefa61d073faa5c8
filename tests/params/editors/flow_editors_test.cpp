// The flow calibration, flow control and flow-modulation pages in a test
// sheet, bound to the 512-byte and PRV control views over a working image.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "params/editors/prv_editor_test_support.h"
#include "params/editors/flow_calibration_dlg.h"
#include "params/editors/flow_control_dlg.h"
#include "params/editors/flow_control_list_dlg.h"
#include "platform/bytes.h"
#include "resources/prv_editors_templates.h"

namespace {

using editor_test::EditorTest;

// --- Flow calibration -----------------------------------------------------------

// The binding of the type-75 and type-77 sheets: factor and meter count per
// channel, the offset never stored.
class FlowCalibration512 : public CLoggerParametersFlowCalibrationDlg {
 public:
  // showOffset is passed to the base page. With the default 0, the offset row stays hidden.
  FlowCalibration512(std::uint8_t* area, std::uint8_t type, int showOffset = 0)
      : CLoggerParametersFlowCalibrationDlg(type, showOffset, nullptr), v_(area) {}
  // The view's per-channel offset word holds the meter count, not the offset, and the offset is
  // always handed out as 0. Each call is logged as "get <channel>".
  void GetFlowCalibration(int ch, float& perPulse, float& offset, int& count) override {
    calls.push_back("get " + std::to_string(ch));
    perPulse = static_cast<float>(v_.GetChannelFactor(ch));
    offset = 0.0f;
    count = v_.GetChannelOffset(ch);
  }
  // Stores the count before the factor, both through the view onto the test area. The offset
  // handed back is kept only in lastOffset for tests to inspect.
  void SetFlowCalibration(int ch, float perPulse, float offset, int count) override {
    calls.push_back("set " + std::to_string(ch));
    lastOffset = offset;
    v_.SetChannelOffset(ch, count);
    v_.SetChannelFactor(ch, perPulse);
  }
  std::vector<std::string> calls;
  // Stays -1 until the first SetFlowCalibration, so a later 0 shows a store happened.
  float lastOffset = -1.0f;

 protected:
  // Protected so FlowCalibration79 reads and writes through the same view.
  CBlock512View v_;
};

// The binding of types 79 and 83: with layout code 9 the factor is read from
// channel 1's word and written to both.
class FlowCalibration79 : public FlowCalibration512 {
 public:
  // Fixes the sheet type at 79; the layout byte is what GetChannelLayout reports to the page.
  FlowCalibration79(std::uint8_t* area, std::uint8_t layout) : FlowCalibration512(area, 79), layout_(layout) {}
  std::uint8_t GetChannelLayout() override { return layout_; }
  // Reads the factor through K, so channel 1 under layout 9 shows channel 0's word. The meter
  // count is always reported as 0.
  void GetFlowCalibration(int ch, float& perPulse, float& offset, int& count) override {
    calls.push_back("get " + std::to_string(ch));
    perPulse = static_cast<float>(v_.GetChannelFactor(K(ch)));
    offset = 0.0f;
    count = 0;
  }
  // Offset and count are dropped. The factor goes to ch and to K(ch): under layout 9, channel 1
  // writes words 1 and 0, while in every other case both writes land on the same word.
  void SetFlowCalibration(int ch, float perPulse, float, int) override {
    calls.push_back("set " + std::to_string(ch));
    v_.SetChannelFactor(ch, perPulse);
    v_.SetChannelFactor(K(ch), perPulse);
  }

 private:
  // Maps channel 1 to 0 only when the layout is 9; every other channel and layout maps to itself.
  int K(int ch) const { return layout_ == 9 && ch == 1 ? 0 : ch; }
  std::uint8_t layout_;
};

class FlowCalibration : public EditorTest {
 protected:
  // Prepends the wait for dialog 7071, so each script starts on the calibration page.
  void Open(CLoggerParametersFlowCalibrationDlg& page, const std::string& script,
            const std::function<void()>& seen = {}) {
    Run(page, resources::kFlowCalibrationPageTemplate, "when dialog 7071 is shown\n" + script, seen);
  }
  // A view over the same bytes the page writes through, so tests read back exactly what the page
  // stored.
  CBlock512View view_{Area()};
};

TEST_F(FlowCalibration, AMeterCountOfOneShowsTenAndAReadingOf14IsStoredAsOne) {
  view_.SetChannelFactor(0, 2.5);
  view_.SetChannelOffset(0, 1);
  FlowCalibration512 page(Area(), 75);
  std::vector<std::string> shown;
  Open(page, "set edit 7064 to \"14\"\npress 1\n", [&] {
    for (int id : {7063, 7064}) shown.push_back(page.GetDlgItemText(id));
  });
  // Count 1 is shown as 10.0000 under the unit factor 1.0 asserted below, and the factor word as
  // 2.5.
  EXPECT_EQ(shown, (std::vector<std::string>{"2.5", "10.0000"}));
  // The arithmetic in the next comment holds only for this unit factor, so the test stops if it
  // differs.
  ASSERT_EQ(page.GetMeterUnit().factor, 1.0f);
  // 14 x 0.1 + 0.5 = 1.9, truncated.
  EXPECT_EQ(view_.GetChannelOffset(0), 1);
  EXPECT_EQ(view_.GetChannelFactor(0), 2.5);
  // Pressing 1 leaves exactly one stamp and one upload in the log.
  EXPECT_EQ(log_, (std::vector<std::string>{"stamp", "upload"}));
}

struct CalibrationCase {
  const char* name;
  int edit;
  const char* typed;
  bool accepted;
  const char* label;
};
class FlowCalibrationEntry : public FlowCalibration, public ::testing::WithParamInterface<CalibrationCase> {};

TEST_P(FlowCalibrationEntry, LimitsOfTheThreeEntries) {
  const CalibrationCase& c = GetParam();
  view_.SetChannelFactor(0, 2.5);
  view_.SetChannelOffset(0, 30);
  // showOffset 1 makes the offset edit 7065 visible, so its limits can be typed.
  FlowCalibration512 page(Area(), 75, 1);
  std::string script = "set edit " + std::to_string(c.edit) + " to \"" + c.typed + "\"\npress 1\n";
  // A refused entry needs an answer for its box, matched by the label the box must start with.
  if (!c.accepted) script = script + "answer message box containing \"" + c.label + "\" with ok\n";
  Open(page, script);
  if (c.accepted) {
    EXPECT_TRUE(user_->boxes.empty());
  } else {
    // One box on the check pass; the value before it goes back and is stored.
    ASSERT_EQ(user_->boxes.size(), 1u);
    // The box opens with the label and a blank line, then the detail text.
    EXPECT_EQ(user_->boxes[0].text.find(std::string(c.label) + "\n\n"), 0u) << user_->boxes[0].text;
    EXPECT_NE(user_->boxes[0].text.find("is not a number"), std::string::npos);
    // Neither word moves on a refusal; the count 30 set above is what must remain.
    EXPECT_EQ(view_.GetChannelFactor(0), 2.5);
    EXPECT_EQ(view_.GetChannelOffset(0), 30);
  }
  // Accepted or refused, the sheet still ends with one stamp and one upload.
  EXPECT_EQ(log_, (std::vector<std::string>{"stamp", "upload"}));
}
const CalibrationCase kCalibrationCases[] = {
    {"PerPulseZeroRefused", 7063, "0", false, "Units per pulse"},
    {"PerPulse0_1", 7063, "0.1", true, ""},
    {"PerPulse0_05Refused", 7063, "0.05", false, "Units per pulse"},
    {"PerPulse6553_5", 7063, "6553.5", true, ""},
    {"PerPulse6553_6Refused", 7063, "6553.6", false, "Units per pulse"},
    {"OffsetZero", 7065, "0", true, ""},
    {"OffsetMinus3276_7", 7065, "-3276.7", true, ""},
    {"Offset3276_8Refused", 7065, "3276.8", false, "Offset"},
    {"ReadingZero", 7064, "0", true, ""},
    {"Reading268435456", 7064, "268435456", true, ""},
    {"Reading300000000Refused", 7064, "300000000", false, "Meter reading"},
    {"ReadingNegativeRefused", 7064, "-1", false, "Meter reading"},
    {"ReadingNotANumberRefused", 7064, "ten", false, "Meter reading"},
};
INSTANTIATE_TEST_SUITE_P(Cases, FlowCalibrationEntry, ::testing::ValuesIn(kCalibrationCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(FlowCalibration, TheOffsetRowIsHiddenAndNeverStoredByTheSheets) {
  FlowCalibration512 page(Area(), 75);
  bool offsetShown = true;
  // Visible reads the kVisible style of edit 7065 once the page is shown.
  Open(page, "set edit 7063 to \"3.5\"\npress 1\n", [&] { offsetShown = Visible(page, 7065); });
  EXPECT_FALSE(offsetShown);
  EXPECT_EQ(view_.GetChannelFactor(0), 3.5);
  // The offset handed back on store is the 0 that GetFlowCalibration supplied.
  EXPECT_EQ(page.lastOffset, 0.0f);
}

TEST_F(FlowCalibration, AChannelChangeStoresTheChannelLeftAndShowsTheNewOne) {
  view_.SetChannelFactor(0, 1.0);
  view_.SetChannelFactor(1, 7.0);
  view_.SetChannelOffset(1, 5);
  FlowCalibration512 page(Area(), 75);
  std::vector<std::string> items;
  std::vector<std::string> shown;
  // Read at cancel, after the channel change, so these are channel 1's values.
  atCancel_ = [&] { shown = {page.GetDlgItemText(7063), page.GetDlgItemText(7064)}; };
  // 4.5 is typed on channel 0, then the list moves to data 1, and the sheet is cancelled.
  Open(page, "set edit 7063 to \"4.5\"\nselect combo 7060 by data 1\npress 2\n",
       [&] { items = Texts(page, 7060); });
  EXPECT_EQ(items, (std::vector<std::string>{"Channel 1", "Channel 2"}));
  // Cancel keeps what the channel change stored.
  EXPECT_EQ(view_.GetChannelFactor(0), 4.5);
  EXPECT_EQ(page.GetChannel(), 1);
  // Channel 1's count of 5 is shown as 50.0000, ten per count as in the first test.
  EXPECT_EQ(shown, (std::vector<std::string>{"7.0", "50.0000"}));
  // Channel 0 is loaded, stored on leaving, then channel 1 is loaded. No store follows for channel
  // 1 because the sheet is cancelled.
  EXPECT_EQ(page.calls, (std::vector<std::string>{"get 0", "set 0", "get 1"}));
}

TEST_F(FlowCalibration, Types79And83WithLayout9OfferOnlyChannel2AndWriteBothFactors) {
  view_.SetChannelFactor(0, 2.0);
  view_.SetChannelFactor(1, 9.0);
  FlowCalibration79 page(Area(), 9);
  std::vector<std::string> items;
  bool readingShown = true;
  std::string shown;
  Open(page, "set edit 7063 to \"6.5\"\npress 1\n", [&] {
    items = Texts(page, 7060);
    // The reading edit 7064 and controls 7059 and 7282 must all be hidden.
    readingShown = Visible(page, 7064) || Visible(page, 7059) || Visible(page, 7282);
    shown = page.GetDlgItemText(7063);
  });
  EXPECT_EQ(items, (std::vector<std::string>{"Channel 2"}));
  EXPECT_FALSE(readingShown);
  // The shown 2.0 is channel 0's word, reached through K(1).
  EXPECT_EQ(shown, "2.0");
  EXPECT_EQ(view_.GetChannelFactor(0), 6.5);
  EXPECT_EQ(view_.GetChannelFactor(1), 6.5);
  // Every get and set names channel 1, the only channel offered.
  for (const std::string& call : page.calls) EXPECT_EQ(call.back(), '1') << call;
}

TEST_F(FlowCalibration, Type79WithAnotherLayoutOffersChannel1) {
  // Layout 0 leaves K as the identity; the list holds Channel 1, which is channel 0.
  FlowCalibration79 page(Area(), 0);
  std::vector<std::string> items;
  Open(page, "press 2\n", [&] { items = Texts(page, 7060); });
  EXPECT_EQ(items, (std::vector<std::string>{"Channel 1"}));
  EXPECT_EQ(page.GetChannel(), 0);
}

TEST_F(FlowCalibration, TheControllerTypesOfferChannel2Only) {
  // The type is given as the character 'Q'. Only Channel 2 is offered, yet the reading edit stays
  // visible and only channel 1 is loaded.
  FlowCalibration512 page(Area(), 'Q');
  std::vector<std::string> items;
  bool readingShown = false;
  Open(page, "press 2\n", [&] {
    items = Texts(page, 7060);
    readingShown = Visible(page, 7064);
  });
  EXPECT_EQ(items, (std::vector<std::string>{"Channel 2"}));
  EXPECT_TRUE(readingShown);
  EXPECT_EQ(page.calls, (std::vector<std::string>{"get 1"}));
}

// Tests the static conversion from a reading to a stored count without a page.
TEST(FlowCalibrationCount, AUnitWithoutAFactorStoresNoWildNumber) {
  UnitEntry unit{};
  unit.factor = 1.0f;
  EXPECT_EQ(CLoggerParametersFlowCalibrationDlg::MeterCountOfReading(14.0, unit), 1);
  // 268435456 gives 26843546 under factor 1.0: 26843545.6 plus 0.5, truncated.
  EXPECT_EQ(CLoggerParametersFlowCalibrationDlg::MeterCountOfReading(268435456.0, unit), 26843546);
  unit.factor = 1e-6f;
  // A factor of 1e-6 drives the count past int range, where it is clamped to the largest int.
  EXPECT_EQ(CLoggerParametersFlowCalibrationDlg::MeterCountOfReading(268435456.0, unit),
            std::numeric_limits<int>::max());
  // A zero factor yields 0 for any reading rather than a division result.
  unit.factor = 0.0f;
  EXPECT_EQ(CLoggerParametersFlowCalibrationDlg::MeterCountOfReading(0.0, unit), 0);
  EXPECT_EQ(CLoggerParametersFlowCalibrationDlg::MeterCountOfReading(14.0, unit), 0);
}

// --- Flow control ----------------------------------------------------------------

class FlowControl512 : public CLoggerParametersFlowControlTypeDlg {
 public:
  // Each accessor forwards to a block-512 view over the test area.
  explicit FlowControl512(std::uint8_t* area) : CLoggerParametersFlowControlTypeDlg(nullptr), v_(area) {}
  int IsFlowControlEnabled() override { return v_.IsFlowControlEnabled(); }
  void SetFlowControlEnabled(int on) override { v_.SetFlowControlEnabled(on); }
  int GetFlowSampleRate() override { return v_.GetFlowSampleRate(); }
  // Every rate handed over is recorded before the view gets it, so a test sees the page's value
  // even when the view keeps another.
  void SetFlowSampleRate(int s) override {
    rates.push_back(s);
    v_.SetFlowSampleRate(s);
  }
  std::uint8_t GetAveragingFactor() override { return v_.GetAveragingFactor(); }
  void SetAveragingFactor(int x) override { v_.SetAveragingFactor(static_cast<std::uint8_t>(x)); }
  float GetFlowUpperLimit() override { return static_cast<float>(v_.GetFlowUpperLimit()); }
  void SetFlowUpperLimit(float x) override { v_.SetFlowUpperLimit(x); }
  std::uint8_t GetFlowLowerLimit() override { return v_.GetFlowLowerLimit(); }
  void SetFlowLowerLimit(int x) override { v_.SetFlowLowerLimit(static_cast<std::uint8_t>(x)); }
  // The view's fault flag is narrowed to char for the base interface.
  char GetFaultCondition() override { return static_cast<char>(v_.IsFaultCondition()); }
  void SetFaultCondition(int x) override { v_.SetFaultCondition(x); }
  std::uint8_t GetFaultTimeout() override { return v_.GetFaultTimeout(); }
  void SetFaultTimeout(int x) override { v_.SetFaultTimeout(static_cast<std::uint8_t>(x)); }
  std::vector<int> rates;

 private:
  CBlock512View v_;
};

class FlowControl : public EditorTest {
 protected:
  // The starting values every refused entry falls back to: upper limit 12.5, averaging factor 4,
  // lower limit 20, fault timeout 30, and a rate of 125 seconds.
  FlowControl() {
    view_.SetFlowControlEnabled(1);
    view_.SetFlowSampleRate(125);
    view_.SetAveragingFactor(4);
    view_.SetFlowUpperLimit(12.5);
    view_.SetFlowLowerLimit(20);
    view_.SetFaultTimeout(30);
  }
  void Open(FlowControl512& page, const std::string& script, const std::function<void()>& seen = {}) {
    // Sheet type 75 is passed explicitly here.
    Run(page, resources::kFlowControlPageTemplate, "when dialog 7067 is shown\n" + script, seen, 75);
  }
  CBlock512View view_{Area()};
};

TEST_F(FlowControl, ShowsTheValuesAndStoresNothingOnUpload) {
  FlowControl512 page(Area());
  std::vector<std::string> shown;
  std::intptr_t fault = -2;
  int checked = -1;
  // A snapshot of the whole area, to prove that pressing 1 writes no byte.
  const auto before = All();
  Open(page, "press 1\n", [&] {
    checked = page.IsDlgButtonChecked(7034);
    for (int id : {7058, 7041, 7044, 7045}) shown.push_back(page.GetDlgItemText(id));
    // The rate picker shows 125 seconds as 02:05.
    shown.push_back(page.Item<ui::DateTimePicker>(7057)->DisplayText());
    fault = Selected(page, 7042);
  });
  EXPECT_EQ(shown, (std::vector<std::string>{"4", "12.50", "20", "30", "02:05"}));
  EXPECT_EQ(fault, 0);
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(All(), before);
  EXPECT_EQ(log_, (std::vector<std::string>{"stamp", "upload"}));
}

TEST_F(FlowControl, APickedRateIsHandedOnInSecondsAndShownAsTheSheetKeptIt) {
  FlowControl512 page(Area());
  std::string shown;
  atCancel_ = [&] { shown = page.Item<ui::DateTimePicker>(7057)->DisplayText(); };
  // 01:02:05 is handed to the page as 3725 seconds (3600 + 120 + 5).
  Open(page, "set time 7057 to 01:02:05\npress 2\n");
  EXPECT_EQ(page.rates, std::vector<int>{3725});
  // The view still reads 125 after being handed 3725, and the picker at cancel shows that kept
  // value.
  EXPECT_EQ(view_.GetFlowSampleRate(), 125);
  EXPECT_EQ(shown, "02:05");
}

struct ControlCase {
  const char* name;
  int edit;
  const char* typed;
  bool accepted;
  const char* label;
  int offset;    // of the stored byte or word
  int expected;  // the byte, or the signed word of hundredths
};
class FlowControlEntry : public FlowControl, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(FlowControlEntry, EachEditIsCheckedAndStoredWhenLeftAndSurvivesCancel) {
  const ControlCase& c = GetParam();
  FlowControl512 page(Area());
  // Tab leaves the edit, which is when the value is checked and stored.
  std::string script = "set edit " + std::to_string(c.edit) + " to \"" + c.typed + "\"\npress tab\n";
  if (!c.accepted) script = script + "answer message box containing \"" + c.label + "\" with ok\n";
  Open(page, script + "press 2\n");
  // The upper limit is a signed 16-bit word of hundredths; every other field is one byte at its
  // offset.
  const int stored = c.offset == block512::kFlowUpperLimit ? bytes::I16(Area() + c.offset) : Area()[c.offset];
  EXPECT_EQ(stored, c.expected);
  if (!c.accepted) {
    ASSERT_EQ(user_->boxes.size(), 1u);
    EXPECT_EQ(user_->boxes[0].text.find(std::string(c.label) + "\n\n"), 0u) << user_->boxes[0].text;
    // The upper limit is a decimal field: its detail text names decimal limits.
    const char* detail = c.edit == 7041 ? "is not a number from" : "is not a whole number from";
    EXPECT_NE(user_->boxes[0].text.find(detail), std::string::npos) << user_->boxes[0].text;
  } else {
    EXPECT_TRUE(user_->boxes.empty());
  }
}
// 12.347 is stored as 1235, rounded to hundredths, and refused values leave the fixture's 1250, 4,
// 20 or 30. Averaging takes 1 to 32, the lower limit 0 to 100, the timeout 1 to 255, and the upper
// limit 0 to 327.0.
const ControlCase kControlCases[] = {
    {"Upper327", 7041, "327.0", true, "", block512::kFlowUpperLimit, 32700},
    {"Upper327_01Refused", 7041, "327.01", false, "Upper flow limit", block512::kFlowUpperLimit, 1250},
    {"UpperZero", 7041, "0", true, "", block512::kFlowUpperLimit, 0},
    {"Upper12_347Rounded", 7041, "12.347", true, "", block512::kFlowUpperLimit, 1235},
    {"Averaging1", 7058, "1", true, "", block512::kAveragingFactor, 1},
    {"Averaging32", 7058, "32", true, "", block512::kAveragingFactor, 32},
    {"Averaging0Refused", 7058, "0", false, "Averaging factor", block512::kAveragingFactor, 4},
    {"Averaging33Refused", 7058, "33", false, "Averaging factor", block512::kAveragingFactor, 4},
    {"Lower0", 7044, "0", true, "", block512::kFlowLowerLimit, 0},
    {"Lower100", 7044, "100", true, "", block512::kFlowLowerLimit, 100},
    {"Lower101Refused", 7044, "101", false, "Lower flow limit", block512::kFlowLowerLimit, 20},
    {"Timeout1", 7045, "1", true, "", block512::kFaultTimeout, 1},
    {"Timeout255", 7045, "255", true, "", block512::kFaultTimeout, 255},
    {"Timeout0Refused", 7045, "0", false, "Fault timeout", block512::kFaultTimeout, 30},
    {"Timeout256Refused", 7045, "256", false, "Fault timeout", block512::kFaultTimeout, 30},
};
INSTANTIATE_TEST_SUITE_P(Cases, FlowControlEntry, ::testing::ValuesIn(kControlCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(FlowControl, OffDisablesEveryRowAndKeepsTheValues) {
  FlowControl512 page(Area());
  std::vector<bool> before;
  std::vector<bool> after;
  // The twelve controls that check box 7034 governs.
  const int rows[] = {7022, 7057, 7039, 7058, 7035, 7041, 7038, 7044, 7036, 7042, 7040, 7045};
  atCancel_ = [&] {
    for (int id : rows) after.push_back(Enabled(page, id));
  };
  // All rows are enabled when shown, since the fixture switches flow control on.
  Open(page, "uncheck 7034\npress 2\n", [&] {
    for (int id : rows) before.push_back(Enabled(page, id));
  });
  EXPECT_EQ(before, std::vector<bool>(12, true));
  EXPECT_EQ(after, std::vector<bool>(12, false));
  // Unchecking stores the switch itself, while the field values stay as they were.
  EXPECT_EQ(view_.IsFlowControlEnabled(), 0);
  EXPECT_EQ(view_.GetAveragingFactor(), 4);
  EXPECT_EQ(view_.GetFaultTimeout(), 30);
}

TEST_F(FlowControl, TheFaultConditionIsStoredWhenPicked) {
  FlowControl512 page(Area());
  std::vector<std::string> items;
  // The fault list offers Off and On. Picking data 1 stores 1 before the sheet is cancelled.
  Open(page, "select combo 7042 by data 1\npress 2\n", [&] { items = Texts(page, 7042); });
  EXPECT_EQ(items, (std::vector<std::string>{"Off", "On"}));
  EXPECT_EQ(view_.IsFaultCondition(), 1);
}

// --- Flow modulation list ------------------------------------------------------------

namespace level {
// Byte offset of level 0's flow word inside the test area.
constexpr int kFlow = prv_control::kAreaOffset + prv_control::kFlowLevels;
// Each pressure word follows its flow word two bytes on, and levels are four bytes apart.
constexpr int kPressure = kFlow + 2;
}  // namespace level

// A controller binding: levels straight in the block, each level in use
// while its pressure word carries bit 15.
class FlowList : public CLoggerParametersFlowControlListTypeDlg {
 public:
  // area_ addresses the level table directly, while v_ serves the rate and the averaging factor.
  explicit FlowList(std::uint8_t* area)
      : CLoggerParametersFlowControlListTypeDlg(nullptr), area_(area), v_(area) {}
  int GetFlowSampleRate() override { return v_.GetFlowSampleRate(); }
  void SetFlowSampleRate(int s) override { v_.SetFlowSampleRate(s); }
  std::uint8_t GetAveragingFactor() override { return v_.GetAveragingFactor(); }
  void SetAveragingFactor(int x) override { v_.SetAveragingFactor(static_cast<std::uint8_t>(x)); }
  // Rebuilds all 32 rows. Column 0 shows the flow as %.2f; column 1 shows the pressure as %.1f, or
  // "---" when the level is not in use. Each row's data is its level index.
  void FillModulationList() override {
    ui::ListView* list = LevelList();
    if (!list) return;
    list->DeleteAllItems();
    for (int i = 0; i < 32; ++i) {
      list->InsertItem(i, text::Format("%.2f", static_cast<double>(GetLevelFlowRate(i))));
      list->SetItemData(i, i);
      list->SetItemText(i, 1,
                        IsLevelEnabled(i) ? text::Format("%.1f", static_cast<double>(GetLevelPressure(i))) : "---");
    }
  }
  // The flow word is read unsigned, as the table is ordered: the entry
  // dialog takes flows up to 655.29.
  float GetLevelFlowRate(int i) override { return static_cast<float>(bytes::U16(Flow(i)) * 0.01); }
  // The low 15 bits hold tenths of pressure; bit 15 is the in-use marker and is masked off.
  float GetLevelPressure(int i) override { return static_cast<float>((bytes::U16(Pressure(i)) & 0x7FFF) * 0.1); }
  int IsLevelEnabled(int i) override { return (bytes::U16(Pressure(i)) & 0x8000) ? 1 : 0; }
  // Rounds to hundredths, so 12.347 becomes 1235.
  void SetLevelFlowRate(int i, float x) override {
    bytes::PutU16(Flow(i), static_cast<std::uint16_t>(std::lround(x * 100.0)));
  }
  // Keeps the existing bit 15 and puts the rounded tenths below it, so a pressure write never
  // changes whether the level is in use.
  void SetLevelPressure(int i, float x) override {
    const int word = (bytes::U16(Pressure(i)) & 0x8000) | static_cast<int>(std::lround(x * 10.0));
    bytes::PutU16(Pressure(i), static_cast<std::uint16_t>(word));
  }
  // Keeps the pressure tenths and only sets or clears bit 15.
  void SetLevelEnabled(int i, int on) override {
    const int word = (bytes::U16(Pressure(i)) & 0x7FFF) | (on ? 0x8000 : 0);
    bytes::PutU16(Pressure(i), static_cast<std::uint16_t>(word));
  }
  // Counts the levels whose bit 15 is set, over all 32.
  int GetEnabledLevelCount() override {
    int n = 0;
    for (int i = 0; i < 32; ++i) n += IsLevelEnabled(i);
    return n;
  }

 private:
  std::uint8_t* Flow(int i) { return area_ + level::kFlow + 4 * i; }
  std::uint8_t* Pressure(int i) { return area_ + level::kPressure + 4 * i; }
  std::uint8_t* area_;
  CPRVControlView v_;
};

class FlowModulation : public EditorTest {
 protected:
  // Levels 0 and 1 are in use with 25.0 and 30.0. Level 2 holds 40.0 but no marker, so it lists as
  // ---.
  FlowModulation() {
    view_.SetFlowSampleRate(300);
    view_.SetAveragingFactor(8);
    PutLevel(0, 1000, 0x8000 | 250);
    PutLevel(1, 2000, 0x8000 | 300);
    PutLevel(2, 3000, 400);
  }
  // Writes the flow as a signed word and the pressure word raw, marker included.
  void PutLevel(int i, std::int16_t flow, std::uint16_t pressure) {
    bytes::PutI16(Area() + level::kFlow + 4 * i, flow);
    bytes::PutU16(Area() + level::kPressure + 4 * i, pressure);
  }
  // The four bytes of level i: the flow word, then the pressure word.
  std::vector<std::uint8_t> Level(int i) const { return Bytes(level::kFlow + 4 * i, 4); }
  void Open(FlowList& page, const std::string& script, const std::function<void()>& seen = {}) {
    Run(page, resources::kFlowControlListPageTemplate, "when dialog 7068 is shown\n" + script, seen);
  }
  CPRVControlView view_{Area()};
};

TEST_F(FlowModulation, ShowsTheRateTheFactorAndTheSheetsRows) {
  FlowList page(Area());
  std::vector<std::string> rows;
  std::vector<std::string> shown;
  std::vector<std::string> columns;
  Open(page, "press 2\n", [&] {
    rows = ListRows(page.LevelList());
    shown = {page.Item<ui::DateTimePicker>(7057)->DisplayText(), page.GetDlgItemText(7058)};
    for (int c = 0; c < page.LevelList()->GetColumnCount(); ++c) columns.push_back(page.LevelList()->GetColumnText(c));
  });
  ASSERT_EQ(rows.size(), 32u);
  // 1000 hundredths and 250 tenths.
  EXPECT_EQ(rows[0], "10.00|25.0");
  EXPECT_EQ(rows[2], "30.00|---");
  // 300 seconds shows as 05:00 on the rate picker.
  EXPECT_EQ(shown, (std::vector<std::string>{"05:00", "8"}));
  EXPECT_EQ(columns.size(), 2u);
}

TEST_F(FlowModulation, EditingALevelChangesExactlyItsBytes) {
  FlowList page(Area());
  const auto before = All();
  std::string row;
  atCancel_ = [&] { row = ListRows(page.LevelList())[2]; };
  // Picks level 2, opens the entry dialog with 7047, puts the level in use, types flow and
  // pressure, and confirms.
  Open(page,
       "choose list item 7048 by data 2\n"
       "press 7047\n"
       "when dialog 7078 is shown\n"
       "check 7108\n"
       "set edit 7109 to \"12.347\"\n"
       "set edit 7110 to \"45.6\"\n"
       "press 1\n"
       "when dialog 7068 is shown\n"
       "press 2\n");
  auto after = All();
  EXPECT_EQ(Level(2), (std::vector<std::uint8_t>{0xD3, 0x04, 0xC8, 0x81}));  // 1235, 456 | 0x8000
  // Level 2 starts at kFlow + 8. Copying its four bytes back makes any other changed byte fail the
  // comparison.
  for (int i = 0; i < 4; ++i) after[level::kFlow + 8 + i] = before[level::kFlow + 8 + i];
  EXPECT_EQ(after, before);
  // The list shows the rounded 12.35.
  EXPECT_EQ(row, "12.35|45.6");
}

TEST_F(FlowModulation, ACancelledEntryDialogChangesNothing) {
  FlowList page(Area());
  const auto before = All();
  // Double-clicking a row also opens the entry dialog; button 2 there closes it with no byte
  // stored.
  Open(page,
       "double-click list item 7048 by data 1\n"
       "when dialog 7078 is shown\n"
       "set edit 7109 to \"99\"\n"
       "press 2\n"
       "when dialog 7068 is shown\n"
       "press 2\n");
  EXPECT_EQ(All(), before);
}

struct LevelCase {
  const char* name;
  int edit;
  const char* typed;
  int flow;      // stored hundredths
  int pressure;  // stored tenths, without the marker
};
class FlowLevelEntry : public FlowModulation, public ::testing::WithParamInterface<LevelCase> {};

// Refusals in the entry dialog raise no box, and level 0 keeps its stored words.
TEST_P(FlowLevelEntry, TheEntryDialogRefusesQuietly) {
  const LevelCase& c = GetParam();
  FlowList page(Area());
  std::string seen;
  Open(page,
       "choose list item 7048 by data 0\n"
       "press 7047\n"
       "when dialog 7078 is shown\n"
       "set edit " +
           std::to_string(c.edit) + " to \"" + c.typed +
           "\"\n"
           "press tab\n"
           "press 1\n"
           "when dialog 7068 is shown\n"
           "press 2\n");
  EXPECT_TRUE(user_->boxes.empty());
  // Level 0's flow is read unsigned, so 655.29 appears as 65529.
  EXPECT_EQ(bytes::U16(Area() + level::kFlow), c.flow);
  EXPECT_EQ(bytes::U16(Area() + level::kPressure), 0x8000 | c.pressure);
}
// Flow accepts 0 to 655.29 and refuses 655.3, negatives and text. Pressure refuses 6553 and
// negatives.
const LevelCase kLevelCases[] = {
    {"Flow655_3Refused", 7109, "655.3", 1000, 250},
    {"Flow655_29", 7109, "655.29", 65529, 250},
    {"FlowNegativeRefused", 7109, "-1", 1000, 250},
    {"FlowNotANumberRefused", 7109, "lots", 1000, 250},
    {"FlowZero", 7109, "0", 0, 250},
    {"Pressure6553Refused", 7110, "6553", 1000, 250},
    {"Pressure6552_9", 7110, "6552.9", 1000, 65529 & 0x7FFF},
    {"PressureNegativeRefused", 7110, "-0.5", 1000, 250},
};
INSTANTIATE_TEST_SUITE_P(Cases, FlowLevelEntry, ::testing::ValuesIn(kLevelCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(FlowModulation, EnterConvertsTheEditThatStillHasTheFocus) {
  FlowList page(Area());
  // With no tab before Enter, the pressure typed into 7110 still counts. It lands in level 1's
  // word, at offset +4, as 777 tenths with the marker.
  Open(page,
       "choose list item 7048 by data 1\n"
       "press 7047\n"
       "when dialog 7078 is shown\n"
       "set edit 7110 to \"77.7\"\n"
       "press enter\n"
       "when dialog 7068 is shown\n"
       "press 2\n");
  EXPECT_EQ(bytes::U16(Area() + level::kPressure + 4), 0x8000 | 777);
}

TEST_F(FlowModulation, TheLevelsCheckBoxEnablesItsEditsAndIsHandedBack) {
  FlowList page(Area());
  Open(page,
       "choose list item 7048 by data 0\n"
       "press 7047\n"
       "when dialog 7078 is shown\n"
       "uncheck 7108\n"
       "press 1\n"
       "when dialog 7068 is shown\n"
       "press 2\n");
  // Unchecking 7108 clears only bit 15; the 250 tenths stay.
  EXPECT_EQ(bytes::U16(Area() + level::kPressure), 250);
}

TEST_F(FlowModulation, WithSeveralRowsSelectedTheFirstIsEdited) {
  FlowList page(Area());
  Open(page,
       "press 7047\n"
       "when dialog 7078 is shown\n"
       "set edit 7109 to \"1.5\"\n"
       "press 1\n"
       "when dialog 7068 is shown\n"
       "press 2\n",
       [&] {
         // Rows 4 and 1 are selected in that order, yet row 1, the lower index, is edited, and
         // level 4's flow stays 0.
         page.LevelList()->SetItemState(4, ui::LVIS_SELECTED, ui::LVIS_SELECTED);
         page.LevelList()->SetItemState(1, ui::LVIS_SELECTED, ui::LVIS_SELECTED);
       });
  EXPECT_EQ(bytes::I16(Area() + level::kFlow + 4), 150);
  EXPECT_EQ(bytes::I16(Area() + level::kFlow + 16), 0);
}

TEST_F(FlowModulation, RateAndFactorAreStoredAtOnce) {
  FlowList page(Area());
  // Rate and factor reach the view as they are entered, so they hold after button 2. 00:10:30 is
  // 630 seconds, and the refused 33 is replaced by 16.
  Open(page,
       "set time 7057 to 00:10:30\n"
       "set edit 7058 to \"33\"\n"
       "press tab\n"
       "answer message box containing \"Averaging factor\" with ok\n"
       "set edit 7058 to \"16\"\n"
       "press tab\n"
       "press 2\n");
  EXPECT_EQ(view_.GetFlowSampleRate(), 630);
  EXPECT_EQ(view_.GetAveragingFactor(), 16);
}

// With no level in use, pressing 1 warns with OK and Cancel. Cancel keeps the page open; OK on the
// second try lets the sheet finish with one stamp and one upload.
TEST_F(FlowModulation, NoLevelInUseAsksOnTheCheckPassAndCancelKeepsThePage) {
  for (int i = 0; i < 3; ++i) PutLevel(i, 0, 0);
  FlowList page(Area());
  Open(page,
       "press 1\n"
       "answer message box containing \"No level enabled\" with cancel\n"
       "press 1\n"
       "answer message box containing \"No level enabled\" with ok\n");
  ASSERT_EQ(user_->boxes.size(), 2u);
  EXPECT_EQ(user_->boxes[0].text, "No level enabled\n\nContinue without levels?");
  EXPECT_EQ(user_->boxes[0].caption, "Flow modulation");
  EXPECT_EQ(user_->boxes[0].type, ui::MB_OKCANCEL | ui::MB_ICONWARNING);
  EXPECT_EQ(log_, (std::vector<std::string>{"stamp", "upload"}));
}

TEST_F(FlowModulation, SwitchedOffByTheSheetItNeverWarnsAndEveryControlIsDisabled) {
  for (int i = 0; i < 3; ++i) PutLevel(i, 0, 0);
  FlowList page(Area());
  // Switched off before the sheet opens.
  page.SetModulationEnabled(0);
  std::vector<bool> enabled;
  Open(page, "press 1\n", [&] {
    // All eight controls, including the list 7048 and its edit button 7047, must be disabled.
    for (int id : {7033, 7022, 7057, 7039, 7058, 7046, 7047, 7048}) enabled.push_back(Enabled(page, id));
  });
  EXPECT_EQ(enabled, std::vector<bool>(8, false));
  EXPECT_TRUE(user_->boxes.empty());
  EXPECT_EQ(log_, (std::vector<std::string>{"stamp", "upload"}));
}

}  // namespace
