// The recording set-up page, bound as the type-48 sheet binds it to its
// 74-byte block with the sheet's rate and tolerance lists.
#include "params/editors/logger_parameters_record_setup_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/parameter_image.h"
#include "params/editors/editor_test_support.h"
#include "params/model/block74_view.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "resources/editors_templates.h"

namespace {

using editor_test::CallLog;

// Each pair maps a text number to the text the page shows for it; the label check in the first
// test expects exactly these texts on the page's static controls.
constexpr std::pair<int, const char*> kWords[] = {
    {163, "Record"},         {164, "Start time"}, {165, "Stop time"},      {167, "Cyclic memory"},
    {168, "Block memory"},   {169, "Channels"},   {172, "Sample interval"}, {1241, "samples a second"},
    {450, "Data tolerance"}, {452, "tolerance"},
};

// Offset inside the 74-byte block that the tolerance test writes directly, bypassing the view's
// setter, so that the page starts from a raw value the list cannot offer.
constexpr int kToleranceByte = 36;

// Binds the page to a CBlock74View48 the way the type-48 sheet does: every getter reads the view,
// and every setter and the record-option query are first noted in log, so tests can count how
// often each store pass ran.
class Type48RecordSetup : public CLoggerParametersRecordSetupDlg {
 public:
  Type48RecordSetup(CBlock74View48& view, int showMemoryChoice = 0)
      : CLoggerParametersRecordSetupDlg(nullptr, 48, showMemoryChoice, nullptr), v_(view) {}
  int GetStartTime() override { return v_.GetStartTime(); }
  int GetStopTime() override { return v_.GetStopTime(); }
  int IsStopTimeEnabled() override { return v_.IsStopTimeEnabled(); }
  void SetStartTime(int t) override {
    log.Add("SetStartTime");
    v_.SetStartTime(t);
  }
  void SetStopTime(int t) override {
    log.Add("SetStopTime");
    v_.SetStopTime(t);
  }
  void SetStopTimeEnabled(int on) override {
    log.Add("SetStopTimeEnabled " + std::to_string(on));
    v_.SetStopTimeEnabled(on);
  }
  int GetSampleRate() override { return v_.GetSampleRate(); }
  void SetSampleRate(int rate) override {
    log.Add("SetSampleRate");
    v_.SetSampleRate(rate);
  }
  int GetDataTolerance() override { return v_.GetDataTolerance(); }
  void SetDataTolerance(int value) override {
    log.Add("SetDataTolerance");
    v_.SetDataTolerance(value);
  }
  bool IsRecordOptionSet() override {
    log.Add("IsRecordOptionSet");
    // Answers from channel 0's non-pulse flag; the first test expects the page never to call it.
    return v_.IsNonPulseChannel(0) != 0;
  }
  // Offers four rates whose item data equals the rate, so "select combo by data 5" stores 5. The
  // current rate is selected only if it is one of the four; otherwise nothing is selected.
  void FillSampleRateCombo(ui::ComboBox* combo) override {
    combo->ResetContent();
    for (int rate : {1, 5, 10, 20}) {
      const int at = combo->AddString(text::Format("%d", rate));
      combo->SetItemData(at, rate);
      if (rate == GetSampleRate()) combo->SetCurSel(at);
    }
  }
  // Offers 49 items where item data i is shown as i tenths with one decimal, e.g. 25 shows "2.5"
  // and 49 shows "4.9". A stored 50 matches no item and leaves the combo with no selection.
  void FillDataToleranceCombo(ui::ComboBox* combo) override {
    combo->ResetContent();
    for (int i = 1; i <= 49; ++i) {
      const int at = combo->AddString(text::Format("%.1f", i * 0.1f));
      combo->SetItemData(at, i);
      if (i == GetDataTolerance()) combo->SetCurSel(at);
    }
  }

  // Public so tests can read which setters ran and with what argument.
  CallLog log;

 private:
  // Held by reference: the fixture's view_ must outlive the page.
  CBlock74View48& v_;
};

// Each test starts from a cleared image with a stop time one day after the start, stop time on,
// rate 10 and tolerance 25, all written through the view.
class RecordSetupPage : public editor_test::EditorPageTest {
 protected:
  RecordSetupPage() {
    for (const auto& [n, t] : kWords) words_.Set(n, t);
    image_.Clear();
    view_.SetStartTime(1797242400);  // 14/12/2026 10:00:00
    view_.SetStopTime(1797328800);   // a day later
    view_.SetStopTimeEnabled(1);
    view_.SetSampleRate(10);
    view_.SetDataTolerance(25);
  }
  // Every run uses the record set-up template and logger type 48.
  void Run(CLoggerParametersPage& page, const std::string& script, const std::function<void()>& seen = {}) {
    EditorPageTest::Run(page, resources::kRecordSetupPageTemplate, script, seen, 48);
  }
  // Copies the whole 74-byte block so a test can compare it before and after a run.
  std::vector<std::uint8_t> Block() const { return {image_.blockArea, image_.blockArea + 74}; }

  ParameterImage image_;
  // Declared after image_ so that, by member order, the view is built over an image that already
  // exists.
  CBlock74View48 view_{image_.blockArea};
};

TEST_F(RecordSetupPage, ShowsTimesRateAndToleranceAndStoresTheEdits) {
  Type48RecordSetup page(view_);
  std::vector<std::string> labels, pickers;
  std::vector<std::intptr_t> selected;
  std::vector<bool> visible;
  Run(page,
      "when dialog 7049 is shown\n"
      "set date 7034 to 2026-12-20\n"
      "set time 7033 to 08:30:15\n"
      "set time 7035 to 23:00\n"
      "select combo 7083 by data 5\n"
      "select combo 7085 by data 49\n"
      "press 1\n",
      [&] {
        // The callback sees the page as first shown, before the script's edits, which is why the
        // rate and tolerance read 10 and 25 and not 5 and 49.
        for (int id : {7030, 7031, 7037, 7007, 7069, 7150, 7018, 7356}) labels.push_back(page.GetDlgItemText(id));
        // Each picker's text reads "YYYY-MM-DD hh:mm:ss", so substr(11) keeps the time and
        // substr(0, 10) keeps the date.
        for (int id : {7033, 7034, 7035, 7036}) pickers.push_back(Picker(page, id));
        selected = {Selected(page, 7083), Selected(page, 7085)};
        // With the default showMemoryChoice of 0, both controls are hidden.
        visible = {Visible(page, 7055), Visible(page, 7056)};
      });
  EXPECT_EQ(labels, (std::vector<std::string>{"Record", "Start time", "Stop time", "Channels", "Sample interval",
                                              "samples a second", "Data tolerance", "tolerance"}));
  EXPECT_EQ(pickers[0].substr(11), "10:00:00");
  EXPECT_EQ(pickers[1].substr(0, 10), "2026-12-14");
  EXPECT_EQ(pickers[3].substr(0, 10), "2026-12-15");
  EXPECT_EQ(selected, (std::vector<std::intptr_t>{10, 25}));
  EXPECT_EQ(visible, (std::vector<bool>{false, false}));
  EXPECT_EQ(view_.GetStartTime(), 1797724800 + 8 * 3600 + 30 * 60 + 15);  // 20/12/2026 08:30:15
  // Only the stop clock changes and the stop date of 15/12 stays: 10:00 is taken off and 23:00:00
  // is added, with the seconds becoming 0.
  EXPECT_EQ(view_.GetStopTime(), 1797328800 - 10 * 3600 + 23 * 3600);
  EXPECT_EQ(view_.GetSampleRate(), 5);
  EXPECT_EQ(view_.GetDataTolerance(), 49);
  // Both passes store, and the page never asks the record option itself.
  EXPECT_EQ(page.log.Times("SetStartTime"), 2);
  EXPECT_EQ(page.log.Count("IsRecordOptionSet"), 0);
}

// start is the raw stamp put in the block, shown is the start date and time the pickers show, and
// stored is the stamp the OK pass leaves.
struct TimeCase {
  const char* name;
  std::int32_t start;
  const char* shown;
  std::int32_t stored;
};
class RecordSetupTimes : public RecordSetupPage, public ::testing::WithParamInterface<TimeCase> {};

// Starts under 864000 seconds (ten days) are moved ten days later both on screen and in the block;
// starts from ten days on pass through unchanged.
TEST_P(RecordSetupTimes, BelowTenDaysAStartIsShownAndStoredTenDaysLater) {
  const TimeCase& c = GetParam();
  view_.SetStartTime(c.start);
  Type48RecordSetup page(view_);
  std::string shown;
  Run(page, "when dialog 7049 is shown\npress 1\n",
      [&] { shown = Picker(page, 7034).substr(0, 11) + Picker(page, 7033).substr(11); });
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(view_.GetStartTime(), c.stored);
}
// For JustBelowTenDays, 863999 + 864000 = 1727999 seconds, which is 19 days 23:59:59 after 1
// January, so the pickers show 20 January at 23:59:59.
const TimeCase kTimeCases[] = {
    // The block's stamp reads 0 back as 2 January 1970 (the suite's day rule).
    {"Zero", 0, "1970-01-12 00:00:00", 86400 + 864000},
    {"JustBelowTenDays", 863999, "1970-01-20 23:59:59", 863999 + 864000},
    {"TenDays", 864000, "1970-01-11 00:00:00", 864000},
    {"December2026", 1797242400, "2026-12-14 10:00:00", 1797242400},
};
// Tests are named after each case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, RecordSetupTimes, ::testing::ValuesIn(kTimeCases),
                         [](const auto& c) { return std::string(c.param.name); });

// With stop time off, the stop pickers and box are disabled or clear, yet both store passes still
// call SetStopTime and SetStopTimeEnabled(0), and the stamp stays as seeded.
TEST_F(RecordSetupPage, StopTimeOffDisablesItsPickersButStillStoresThem) {
  view_.SetStopTimeEnabled(0);
  Type48RecordSetup page(view_);
  std::vector<bool> enabled;
  Run(page, "when dialog 7049 is shown\npress 1\n",
      [&] { enabled = {Enabled(page, 7035), Enabled(page, 7036), page.IsDlgButtonChecked(7037) != 0}; });
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(page.log.Times("SetStopTime"), 2);
  EXPECT_EQ(page.log.Only("SetStopTimeEnabled"),
            (std::vector<std::string>{"SetStopTimeEnabled 0", "SetStopTimeEnabled 0"}));
  EXPECT_EQ(view_.GetStopTime(), 1797328800);
}

// The stop-time box stores at once: Cancel does not take it back.
TEST_F(RecordSetupPage, TheStopTimeBoxStoresAtOnceAndSurvivesCancel) {
  view_.SetStopTimeEnabled(0);
  Type48RecordSetup page(view_);
  Run(page, "when dialog 7049 is shown\ncheck 7037\npress 2\n");
  // A single log entry also shows that Cancel ran no store pass.
  EXPECT_EQ(page.log.Calls(), std::vector<std::string>{"SetStopTimeEnabled 1"});
  EXPECT_EQ(view_.IsStopTimeEnabled(), 1);
}

TEST_F(RecordSetupPage, AToleranceNotOfferedStaysByteIdentical) {
  image_.blockArea[kToleranceByte] = 50;  // 5.0 is not offered
  Type48RecordSetup page(view_);
  const std::vector<std::uint8_t> before = Block();
  std::intptr_t shown = 0;
  Run(page, "when dialog 7049 is shown\npress 1\n", [&] { shown = Selected(page, 7085); });
  // Selected gives -1 when the combo has no selection.
  EXPECT_EQ(shown, -1);
  // With no selection, the store pass skips SetDataTolerance, so byte 36 keeps 50 and the block
  // does not change.
  EXPECT_EQ(page.log.Count("SetDataTolerance"), 0);
  EXPECT_EQ(Block(), before);
}

// The memory choice hidden: the radio buttons still carry the getter's value.
TEST_F(RecordSetupPage, AHiddenMemoryChoiceWritesTheShownValueBack) {
  // Adds the cyclic-memory pair: the getter answers cyclic, and each store call is recorded in
  // stored instead of being written.
  struct WithMemory : Type48RecordSetup {
    using Type48RecordSetup::Type48RecordSetup;
    int IsCyclicMemory() override { return cyclic; }
    void SetCyclicMemory(int on) override { stored.push_back(on); }
    int cyclic = 0;
    std::vector<int> stored;
  };
  // Both settings of showMemoryChoice must give the same stored result; only visibility differs.
  for (int show : {0, 1}) {
    WithMemory page(view_, show);
    bool blockChecked = false, visible = true;
    Run(page, "when dialog 7049 is shown\npress 1\n", [&] {
      blockChecked = page.IsDlgButtonChecked(7055) != 0;
      visible = Visible(page, 7055);
    });
    // cyclic is 0, so the radio at 7055 is checked whether or not it is shown.
    EXPECT_TRUE(blockChecked);
    EXPECT_EQ(visible, show == 1);
    // Two entries: the check pass and the store pass each write back the shown value 0.
    EXPECT_EQ(page.stored, (std::vector<int>{0, 0})) << show;
  }
}

// The callback imitates a load mid-dialog, changing the view and then calling ShowValues. The OK
// pass that follows must store back exactly what was loaded; rate 20 and tolerance 3 (shown as
// "0.3") are both offered, so the redrawn lists can select them.
TEST_F(RecordSetupPage, ShowValuesAfterALoadRedrawsListsAndStopSwitchSoTheStoreKeepsThem) {
  Type48RecordSetup page(view_);
  std::vector<std::uint8_t> loaded;
  std::vector<bool> enabled;
  Run(page, "when dialog 7049 is shown\npress 1\n", [&] {
    view_.SetStopTimeEnabled(0);
    view_.SetSampleRate(20);
    view_.SetDataTolerance(3);
    view_.SetStartTime(1797000000);
    loaded = Block();
    page.ShowValues();
    enabled = {Enabled(page, 7035), page.IsDlgButtonChecked(7037) != 0};
  });
  EXPECT_EQ(enabled, (std::vector<bool>{false, false}));
  EXPECT_EQ(Block(), loaded);
}

}  // namespace
