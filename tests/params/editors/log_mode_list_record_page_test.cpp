// The record page with the channel list of the sixteen-channel loggers and
// its channel dialog, over the 384-byte block.
#include "params/editors/logger_parameters_qvix_plus_type_record_dlg.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/parameter_image.h"
#include "params/editors/editor_test_support.h"
#include "params/model/block384_view.h"
#include "platform/ui/list_view.h"
#include "resources/editors_templates.h"

namespace {

using editor_test::CallLog;

// Texts loaded into the fixture's word store. Every caption, column header and combo text the
// tests expect below comes from this table; both 386 and 651 give "Channel".
constexpr std::pair<int, const char*> kWords[] = {
    {0, "OK"},           {1, "Cancel"},          {163, "Record"},       {164, "Start time"},
    {165, "Stop time"},  {167, "Cyclic memory"}, {168, "Block memory"}, {172, "Sample interval"},
    {188, "State"},      {196, "Normal"},        {303, "Alarm off"},    {318, "Enabled"},
    {320, "Logging Mode"}, {352, "Channel logging mode"}, {386, "Channel"}, {651, "Channel"},
};

// Binds the record page to a CBlock384View: the getters read the view and the setters write it.
// SetStartTime, IsChannelConfigured and both channel setters also record themselves in log, so
// tests can count and order those calls.
class Type10Record : public CLoggerParametersQvixPlusTypeRecordDlg {
 public:
  // stop and count go straight to the base constructor. The test without a stop time passes stop
  // 0; every other test keeps 1.
  Type10Record(CBlock384View& view, std::uint8_t stop = 1, int count = 16)
      : CLoggerParametersQvixPlusTypeRecordDlg(nullptr, stop, 1, count, nullptr), v_(view) {}
  int GetStartTime() override { return v_.GetStartTime(); }
  int GetStopTime() override { return v_.GetStopTime(); }
  int IsStopTimeEnabled() override { return v_.IsStopTimeEnabled(); }
  void SetStartTime(int t) override {
    log.Add("SetStartTime");
    v_.SetStartTime(t);
  }
  void SetStopTime(int t) override { v_.SetStopTime(t); }
  void SetStopTimeEnabled(int on) override { v_.SetStopTimeEnabled(on); }
  int GetRecordSampleRate() override { return v_.GetInterval(); }
  int IsCyclicMemory() override { return v_.IsCyclicMemory(); }
  void SetRecordSampleRate(int s) override { v_.SetInterval(s); }
  void SetCyclicMemory(int on) override { v_.SetCyclicMemory(on); }
  int IsChannelEnabled(int ch) override { return v_.IsChannelLogged(ch); }
  // A channel equal to modeFive reports mode 5 whatever the block holds. The default -1 matches no
  // channel, so by default every mode comes from the view.
  int GetChannelLogMode(int ch) override { return ch == modeFive ? 5 : v_.GetChannelLogMode(ch); }
  // Each query is logged, which lets a test count how many channels the page asks about. A channel
  // in unconfigured reports 0 even when the block marks it configured.
  int IsChannelConfigured(int ch) override {
    log.Add("IsChannelConfigured " + std::to_string(ch));
    return unconfigured.count(ch) ? 0 : v_.IsChannelConfigured(ch);
  }
  void SetChannelEnabled(int ch, int on) override {
    log.Add("SetChannelEnabled " + std::to_string(ch) + " " + std::to_string(on));
    v_.SetChannelLogged(ch, on);
  }
  void SetChannelLogMode(int ch, int mode) override {
    log.Add("SetChannelLogMode " + std::to_string(ch) + " " + std::to_string(mode));
    v_.SetChannelLogMode(ch, mode);
  }

  // Records the logged accessor calls in order, for Count, Only and Times checks.
  CallLog log;
  // Channel indexes forced to report not configured, so they drop out of the list.
  std::set<int> unconfigured;
  int modeFive = -1;

 private:
  // Reference into the fixture's view; a Type10Record must not outlive the fixture that owns it.
  CBlock384View& v_;
};

// Fixture with a fixed record block: stop time off, interval 600, cyclic memory on, channels 0, 2
// and 3 logged, and every channel but 1 in mode 1.
class LogModeListRecordPage : public editor_test::EditorPageTest {
 protected:
  LogModeListRecordPage() {
    for (const auto& [n, t] : kWords) words_.Set(n, t);
    // The image is cleared first so that bytes not set below are zero in every test.
    image_.Clear();
    view_.SetStartTime(1797242400);
    view_.SetStopTime(1797328800);
    view_.SetStopTimeEnabled(0);
    view_.SetInterval(600);
    view_.SetCyclicMemory(1);
    // Going by the comments in these tests, the two counts together decide how many leading
    // channels are configured: 3 and 2 give channels 0-4, 8 and 8 give all sixteen, and 3 and 0
    // give 0-2.
    image_.blockArea[block384::kTableCounts[0]] = 3;
    image_.blockArea[block384::kTableCounts[1]] = 2;  // channels 0-4 configured
    for (int ch : {0, 2, 3}) view_.SetChannelLogged(ch, 1);
    // Channel 1 gets mode 0, which the list shows as "Alarm off"; the other channels get mode 1,
    // shown as "Normal".
    for (int ch = 0; ch < 16; ++ch) view_.SetChannelLogMode(ch, ch == 1 ? 0 : 1);
  }
  // seen is the hook the tests use to read or change live controls. As the production tests show,
  // it runs when the dialog first appears, before the script's steps.
  void Run(CLoggerParametersPage& page, const std::string& script, const std::function<void()>& seen = {}) {
    EditorPageTest::Run(page, resources::kLogModeListRecordPageTemplate, script, seen, 10);
  }
  // One list item as read back: the texts of columns 0 and 1, the image index and the item data.
  // The defaulted == compares whole rows.
  struct Row {
    std::string name;
    std::string mode;
    int icon;
    std::intptr_t data;
    bool operator==(const Row&) const = default;
  };
  // Reads the page's channel list item by item in display order, so the vectors compare in that
  // order.
  static std::vector<Row> Rows(const Type10Record& page) {
    std::vector<Row> rows;
    const ui::ListView* list = page.ChannelList();
    for (int i = 0; i < list->GetItemCount(); ++i)
      rows.push_back({list->GetItemText(i, 0), list->GetItemText(i, 1), list->GetItemImage(i), list->GetItemData(i)});
    return rows;
  }
  // Copy of the whole 384-byte block, for comparisons before and after an action.
  std::vector<std::uint8_t> Block() const { return {image_.blockArea, image_.blockArea + block384::kSize}; }

  ParameterImage image_;
  // view_ is declared after image_, so it wraps a blockArea that already exists; swapping the two
  // members would bind the view to an unbuilt buffer.
  CBlock384View view_{image_.blockArea};
};

// Channel 3 is forced unconfigured, so the list keeps channels 0, 1, 2 and 4. The name is
// one-based with two digits while the item data is the index, as in "Channel 05" with data 4.
// Logged channels 0 and 2 show image 23, unlogged 1 and 4 show 105.
TEST_F(LogModeListRecordPage, ListsOnlyTheConfiguredChannelsWithTheirStateAndMode) {
  Type10Record page(view_);
  page.unconfigured = {3};
  std::vector<Row> rows;
  std::vector<std::string> columns;
  std::vector<int> widths;
  int w = 0;
  bool fullRow = false;
  Run(page, "when dialog 7051 is shown\npress 2\n", [&] {
    rows = Rows(page);
    const ui::ListView* list = page.ChannelList();
    for (int i = 0; i < list->GetColumnCount(); ++i) {
      columns.push_back(list->GetColumnText(i));
      widths.push_back(list->GetColumnWidth(i));
    }
    w = list->GetClientRect().Width();
    fullRow = (list->GetExtendedStyle() & ui::LVS_EX_FULLROWSELECT) != 0;
  });
  const std::vector<Row> expected = {{"Channel 01", "Normal", 23, 0},
                                     {"Channel 02", "Alarm off", 105, 1},
                                     {"Channel 03", "Normal", 23, 2},
                                     {"Channel 05", "Normal", 105, 4}};
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(columns, (std::vector<std::string>{"Channel", "Logging Mode"}));
  // Integer division of the client width: with w = 360 the columns are 360*4/12 = 120 and
  // 360*15/24 = 225.
  EXPECT_EQ(widths, (std::vector<int>{w * 4 / 12, w * 15 / 24}));
  EXPECT_TRUE(fullRow);
  // Sixteen queries, one per channel of the constructor's default count, including channels that
  // end up unlisted.
  EXPECT_EQ(page.log.Count("IsChannelConfigured"), 16);
}

// The dialog's list is sorted ("Alarm off" before "Normal"): it selects and
// stores by item data, not by position.
TEST_F(LogModeListRecordPage, TheChannelDialogEditsOneChannelAtOnceAndCancelKeepsIt) {
  // Channel 1 is hidden, so the rows are channels 0, 2, 3 and 4, and channel 4 reports mode 5.
  // Double-clicking data 4 opens dialog 7052; checking 7023 and pressing 1 stores channel 4 as
  // logged with mode 1. atCancel reads the list when the final press 2 closes the page, after the
  // edit.
  Type10Record page(view_);
  page.unconfigured = {1};
  page.modeFive = 4;
  std::vector<Row> rows;
  atCancel = [&] { rows = Rows(page); };
  Run(page,
      "when dialog 7051 is shown\n"
      "double-click list item 7020 by data 4\n"
      "when dialog 7052 is shown\n"
      "check 7023\n"
      "press 1\n"
      "when dialog 7051 is shown\n"
      "press 2\n");
  // Only the edited channel is written, enabled first and mode second; the other channels get no
  // setter call.
  EXPECT_EQ(page.log.Only("SetChannel"),
            (std::vector<std::string>{"SetChannelEnabled 4 1", "SetChannelLogMode 4 1"}));
  EXPECT_EQ(view_.IsChannelLogged(4), 1);
  EXPECT_EQ(view_.GetChannelLogMode(4), 1);
  ASSERT_EQ(rows.size(), 4u);
  // Mode 5 is shown as "Normal" and stored back as 1, and the image turns to 23 now that channel 4
  // is logged.
  EXPECT_EQ(rows[3], (Row{"Channel 05", "Normal", 23, 4}));
  EXPECT_EQ(page.log.Count("SetStartTime"), 0);  // the times wait for the sheet's passes
}

// The channel dialog on its own, its controls read as it opens.
class ProbedChannelDialog : public CLoggerParametersQvixPlusLogModeUpdateDlg {
 public:
  using CLoggerParametersQvixPlusLogModeUpdateDlg::CLoggerParametersQvixPlusLogModeUpdateDlg;
  std::vector<std::string> texts;  // caption, group, box, label, OK, Cancel
  // Combo texts in list order.
  std::vector<std::string> modes;
  // Item data of the combo's selection at open, -1 with no selection; the starting -2 shows
  // OnInitDialog never ran.
  std::intptr_t shown = -2;
  bool checked = false;

 protected:
  bool OnInitDialog() override {
    // The base runs first so the controls are filled before they are read; its result is passed
    // back unchanged.
    const bool result = CLoggerParametersQvixPlusLogModeUpdateDlg::OnInitDialog();
    texts.push_back(GetWindowText());
    for (int id : {7021, 7023, 7025, 1, 2}) texts.push_back(GetDlgItemText(id));
    const auto* list = Item<ui::ComboBox>(7024);
    for (int i = 0; i < list->GetCount(); ++i) modes.push_back(list->GetLBText(i));
    shown = list->GetCurSel() >= 0 ? list->GetItemData(list->GetCurSel()) : -1;
    checked = IsDlgButtonChecked(7023) != 0;
    return result;
  }
};

// One dialog case: the enabled flag and mode handed in, the script, the expected DoModal result,
// the item data selected at open, and what GetEnabled and GetLogMode return afterwards.
struct DialogCase {
  const char* name;
  int enabled;
  int mode;
  const char* script;
  int endCode;
  std::intptr_t shownData;
  int storedEnabled;
  int storedMode;
};
class ChannelDialog : public LogModeListRecordPage, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(ChannelDialog, SelectsAndStoresByItemData) {
  const DialogCase& c = GetParam();
  // Index 9 is shown one-based, hence "Channel 10" in the expected texts.
  ProbedChannelDialog dialog(9, c.enabled, c.mode, nullptr);
  // The script is queued before DoModal, because DoModal does not return until the script presses
  // a button.
  Play(std::string("when dialog 7052 is shown\n") + c.script);
  EXPECT_EQ(dialog.DoModal(), c.endCode);
  EXPECT_EQ(dialog.texts, (std::vector<std::string>{"Channel logging mode", "Channel 10", "Enabled", "State", "OK",
                                                    "Cancel"}));
  EXPECT_EQ(dialog.modes, (std::vector<std::string>{"Alarm off", "Normal"}));
  EXPECT_EQ(dialog.shown, c.shownData);
  EXPECT_EQ(dialog.checked, c.enabled != 0);
  EXPECT_EQ(dialog.GetEnabled(), c.storedEnabled);
  EXPECT_EQ(dialog.GetLogMode(), c.storedMode);
}
// Item data is not the mode: "Normal" carries 0 and "Alarm off" carries 1, and sorting puts "Alarm
// off" at index 0. Modes 1 and 5 open on data 0 and OK stores 1; mode 0 opens on data 1 and OK
// stores 0. Cancel returns the values passed in.
const DialogCase kDialogCases[] = {
    {"ModeFiveShowsNormalAndStoresOne", 1, 5, "press 1\n", ui::IDOK, 0, 1, 1},
    {"ModeZeroShowsAlarmOffAndStoresZero", 0, 0, "press 1\n", ui::IDOK, 1, 0, 0},
    {"PickedNormalStoresOne", 0, 0, "select combo 7024 by text \"Normal\"\ncheck 7023\npress 1\n", ui::IDOK, 1, 1,
     1},
    {"PickedFirstPositionStoresZero", 1, 1, "select combo 7024 by index 0\nuncheck 7023\npress 1\n", ui::IDOK, 0,
     0, 0},
    {"CancelHandsBackWhatItWasGiven", 1, 1, "select combo 7024 by index 0\nuncheck 7023\npress 2\n", ui::IDCANCEL,
     0, 1, 1},
};
// Each case's name becomes its test name, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelDialog, ::testing::ValuesIn(kDialogCases),
                         [](const auto& c) { return std::string(c.param.name); });

// 8 + 8 configures all sixteen channels and channels 0-4 are hidden, leaving eleven rows for
// channels 5-15, with channel 15 at row 10. The hook scrolls to row 0 first, so any later scroll
// comes from the OK in the channel dialog.
TEST_F(LogModeListRecordPage, AfterOkTheEditedChannelsRowIsScrolledIntoView) {
  Type10Record page(view_);
  image_.blockArea[block384::kTableCounts[0]] = 8;
  image_.blockArea[block384::kTableCounts[1]] = 8;  // all sixteen configured
  page.unconfigured = {0, 1, 2, 3, 4};              // rows hold channels 5-15
  int row = -1, top = -1, perPage = 0;
  atCancel = [&] {
    const ui::ListView* list = page.ChannelList();
    row = list->FindItemByData(15);
    top = list->GetTopIndex();
    perPage = list->GetCountPerPage();
  };
  Run(page,
      "when dialog 7051 is shown\n"
      "double-click list item 7020 by data 15\n"
      "when dialog 7052 is shown\n"
      "press 1\n"
      "when dialog 7051 is shown\n"
      "press 2\n",
      [&] { page.ChannelList()->EnsureVisible(0); });
  EXPECT_EQ(row, 10);
  // Row 10 lies below the first page: the list had to scroll to it.
  EXPECT_LT(perPage, 11);
  EXPECT_GT(top, 0);
  EXPECT_LE(top, row);
  EXPECT_LT(row, top + perPage);
}

// Pressing 1 runs the store passes after the edits. They set the interval, cyclic memory and stop
// time flag, log SetStartTime twice and call no channel setter; channel edits go only through the
// channel dialog.
TEST_F(LogModeListRecordPage, TheStorePassesStoreTimesRateAndMemoryButNoChannel) {
  Type10Record page(view_);
  bool stopPickerEnabled = true;
  Run(page,
      "when dialog 7051 is shown\n"
      "set time 7057 to 02:00:00\n"
      "check 7055\n"
      "check 7037\n"
      "press 1\n",
      [&] { stopPickerEnabled = Enabled(page, 7036); });
  EXPECT_FALSE(stopPickerEnabled);
  // 02:00:00 is 2 * 3600 = 7200 seconds.
  EXPECT_EQ(view_.GetInterval(), 7200);
  EXPECT_EQ(view_.IsCyclicMemory(), 0);
  EXPECT_EQ(view_.IsStopTimeEnabled(), 1);
  EXPECT_EQ(page.log.Times("SetStartTime"), 2);
  EXPECT_EQ(page.log.Count("SetChannel"), 0);
}

TEST_F(LogModeListRecordPage, WithoutStopTimeTheBoxHidesAndThePickersStayDisabled) {
  // A stop argument of 0 makes the page hide box 7037 and keep both pickers, 7035 and 7036,
  // disabled.
  Type10Record page(view_, 0);
  std::vector<bool> state;
  Run(page, "when dialog 7051 is shown\npress 2\n",
      [&] { state = {Visible(page, 7037), Enabled(page, 7035), Enabled(page, 7036)}; });
  EXPECT_EQ(state, (std::vector<bool>{false, false, false}));
}

TEST_F(LogModeListRecordPage, ShowValuesAfterALoadRefillsTheList) {
  Type10Record page(view_);
  std::vector<Row> rows;
  Run(page, "when dialog 7051 is shown\npress 2\n", [&] {
    // These changes stand in for a load made while the page is open: only channels 0-2 stay
    // configured, channel 1 becomes logged and channel 0 switches to mode 0. ShowValues must
    // rebuild the rows from the block as it now is.
    image_.blockArea[block384::kTableCounts[1]] = 0;  // channels 0-2 configured
    view_.SetChannelLogged(1, 1);
    view_.SetChannelLogMode(0, 0);
    page.ShowValues();
    rows = Rows(page);
  });
  const std::vector<Row> expected = {
      {"Channel 01", "Alarm off", 23, 0}, {"Channel 02", "Alarm off", 23, 1}, {"Channel 03", "Normal", 23, 2}};
  EXPECT_EQ(rows, expected);
}

}  // namespace
