// The switching-time list page (over the 512-byte block) and the
// time/pressure list page (over the PRV control block), with their entry
// dialogs, in a test sheet.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "params/editors/prv_editor_test_support.h"
#include "params/editors/prv_time_control_list_dlg.h"
#include "params/editors/prv_time_pressure_list_dlg.h"
#include "platform/bytes.h"
#include "resources/prv_editors_templates.h"

namespace {

using editor_test::EditorTest;

// What both list pages' bindings forward alike: time control, the two dates
// as stamps {0, 0, 0, day, month, 0} and the time adjustment.
template <class Page, class View>
class DateBinding : public Page {
 public:
  // The page gets a null pointer in place of its parent, and v_ reads and writes straight into the
  // test's area, so every setter lands in the bytes the tests inspect.
  explicit DateBinding(std::uint8_t* area) : Page(nullptr), v_(area) {}
  int IsTimeControlEnabled() override { return v_.IsTimeControlEnabled(); }
  void SetTimeControlEnabled(int on) override { v_.SetTimeControlEnabled(on); }
  // The stamp is zeroed first so that only day and month carry values; summer 28/3 comes back as
  // {0, 0, 0, 28, 3, 0}.
  void GetSummerTimeDate(TimeStamp& s) override {
    s = TimeStamp{};
    v_.GetSummerDate(&s.day, &s.month);
  }
  // Only day and month reach the view, so a year picked in the dialog is dropped; 2031-04-05 is
  // stored as 5, 4.
  void SetSummerTimeDate(const TimeStamp& s) override { v_.SetSummerDate(s.day, s.month); }
  void GetWinterTimeDate(TimeStamp& s) override {
    s = TimeStamp{};
    v_.GetWinterDate(&s.day, &s.month);
  }
  void SetWinterTimeDate(const TimeStamp& s) override { v_.SetWinterDate(s.day, s.month); }
  int GetTimeAdjustment() override { return v_.GetTimeAdjustment(); }
  // The store is counted so a test can prove that the page skipped an adjustment it does not
  // offer, rather than writing back the same byte.
  void SetTimeAdjustment(int x) override {
    ++adjustmentStores;
    v_.SetTimeAdjustment(x);
  }
  // The number of SetTimeAdjustment calls since construction.
  int adjustmentStores = 0;

 protected:
  // The view over the test's area; the subclasses forward their list accessors through it.
  View v_;
};

// The binding of the type-75, 79 and 83 sheets.
class SwitchTimes512 : public DateBinding<CLoggerParametersTimeControlListTypeDlg, CBlock512View> {
 public:
  using DateBinding::DateBinding;
  // The view's day code is narrowed to the byte the page expects; codes seen here stay below 16.
  std::uint8_t GetSwitchDay(int j) override { return static_cast<std::uint8_t>(v_.GetSwitchDay(j)); }
  int GetSwitchState(int j) override { return v_.GetSwitchState(j); }
  int GetSwitchHour(int j) override { return v_.GetSwitchHour(j); }
  int GetSwitchMinute(int j) override { return v_.GetSwitchMinute(j); }
  // The pointer goes into the area itself, so the entry dialog edits the 4 raw bytes in place, and
  // bits the page does not own survive.
  std::uint8_t* GetSwitchEntry(int j) override { return v_.GetSwitchEntry(j); }
  // The entries are reordered in the area, so after an edit an entry may sit at another index;
  // tests that edit use Find or compare sets.
  void SortSwitchTimes(std::uint8_t* first, int count) override { v_.SortSwitchTimes(first, count); }
};

// Every test starts with time control on, summer 28/3, winter 31/10 and adjustment 1; the shown
// "28/03" and the selected adjustment 1 come from here.
class SwitchTimes : public EditorTest {
 protected:
  SwitchTimes() {
    view_.SetTimeControlEnabled(1);
    view_.SetSummerDate(28, 3);
    view_.SetWinterDate(31, 10);
    view_.SetTimeAdjustment(1);
  }
  // Entry j: day code, hour, minute, state; byte 3 carries a mark the page never touches.
  void Put(int j, int code, int hour, int minute, int state) {
    // Entries are 4 bytes apart, so entry 1 starts at kSwitchEntries + 4.
    std::uint8_t* e = Area() + block512::kSwitchEntries + 4 * j;
    // Bit 7 is set whenever the code is nonzero, bit 6 holds the state, and the low bits hold the
    // code: code 2 with state 1 gives 0x80 | 0x40 | 2 = 0xC2, and code 4 with state 1 gives 0xC4.
    e[0] = static_cast<std::uint8_t>((code ? 0x80 : 0) | (state ? 0x40 : 0) | code);
    // The minute comes before the hour, so 09:15 is stored as 15, 9.
    e[1] = static_cast<std::uint8_t>(minute);
    e[2] = static_cast<std::uint8_t>(hour);
    e[3] = 0xA5;
  }
  // A copy of entry j's 4 bytes, compared whole by the tests.
  std::vector<std::uint8_t> Entry(int j) const { return Bytes(block512::kSwitchEntries + 4 * j, 4); }
  // How many of the 32 entries hold exactly these bytes.
  int Find(const std::vector<std::uint8_t>& bytes) const {
    int n = 0;
    // The whole table is scanned because sorting may have moved the entry away from where Put
    // wrote it.
    for (int j = 0; j < 32; ++j) n += Entry(j) == bytes ? 1 : 0;
    return n;
  }
  // The script first waits for the page's dialog 7069; the entry-dialog tests return to it with
  // the same line before they press 2.
  void Open(SwitchTimes512& page, const std::string& script, const std::function<void()>& seen = {}) {
    Run(page, resources::kSwitchTimeListPageTemplate, "when dialog 7069 is shown\n" + script, seen, 75);
  }
  // The number of rows marked as conflicting, and the entries they stand for.
  static int Marked(const SwitchTimes512& page, std::set<int>* entries = nullptr) {
    int n = 0;
    for (const prv_times::Row& r : page.Rows()) {
      if (!r.conflict) continue;
      ++n;
      if (entries) entries->insert(r.index);
    }
    return n;
  }
  // The same read from the icons of the list's rows.
  static int MarkedIcons(const SwitchTimes512& page) {
    int n = 0;
    for (int image : ListImages(page.SwitchList())) n += image == 1 ? 1 : 0;
    return n;
  }
  CBlock512View view_{Area()};
};

// One conflict scenario: the entries to write, the view to check and the marks expected in that
// view.
struct ConflictCase {
  const char* name;
  std::vector<std::vector<int>> entries;  // {code, hour, minute, state}
  // Whether 7057 is pressed to show the week by day.
  bool expanded;
  // Rows, not entries: in the expanded view an entry repeats on each day it covers, so the same
  // table can mark 6 rows expanded and 2 collapsed.
  int markedRows;
  // 06:00 gives 600 and 09:30 gives 930.
  std::set<int> markedTimes;  // hour * 100 + minute of the marked entries
};
class SwitchConflicts : public SwitchTimes, public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(SwitchConflicts, MarksRowsAndRefusesOnBothPasses) {
  const ConflictCase& c = GetParam();
  for (std::size_t j = 0; j < c.entries.size(); ++j) {
    const auto& e = c.entries[j];
    Put(static_cast<int>(j), e[0], e[1], e[2], e[3]);
  }
  SwitchTimes512 page(Area());
  int marked = -1;
  std::set<int> times;
  // A case refuses the commit exactly when it marks rows; no case marks rows and still commits.
  const bool refuses = c.markedRows > 0;
  // 7057 toggles the expanded view, and press 1 commits.
  std::string script = std::string(c.expanded ? "press 7057\n" : "") + "press 1\n";
  // After a refusal, the error box is answered and press 2 leaves the sheet, so the marks can be
  // read at cancel.
  if (refuses) script += "answer message box containing \"Switching times conflict\" with ok\npress 2\n";
  int icons = -1;
  atCancel_ = [&] { icons = MarkedIcons(page); };
  Open(page, script, [&] {});
  if (refuses) {
    EXPECT_EQ(icons, c.markedRows);
  }
  std::set<int> entries;
  marked = Marked(page, &entries);
  // Each marked index is turned into hour * 100 + minute, read back from the area.
  for (int j : entries) times.insert(view_.GetSwitchHour(j) * 100 + view_.GetSwitchMinute(j));
  EXPECT_EQ(page.IsExpanded(), c.expanded);
  EXPECT_EQ(marked, c.markedRows);
  EXPECT_EQ(times, c.markedTimes);
  const std::vector<std::string> committed = {"stamp", "upload"};
  // A successful commit logs stamp then upload; a refused one logs nothing.
  EXPECT_EQ(log_, refuses ? std::vector<std::string>{} : committed);
  if (refuses) {
    EXPECT_EQ(user_->boxes.at(0).caption, "Error");
  }
}
// Codes are shown by the tests: 3 is Wed, 8 Mon-Fri, 9 Sat-Sun and 10 every day. Two On entries in
// a row on one day conflict. Friday's 07:00 On followed by 08:00 On marks those two, while the
// weekend 08:00 On after Friday's 20:00 Off is not marked. Each every-day On entry with no Off is
// marked on all seven days.
const ConflictCase kConflictCases[] = {
    {"WorkingDaysWithAWednesdayRepeatExpanded", {{8, 6, 0, 1}, {8, 18, 0, 0}, {3, 7, 0, 1}}, true, 6, {600, 700}},
    {"WorkingDaysWithAWednesdayRepeatCollapsed", {{8, 6, 0, 1}, {8, 18, 0, 0}, {3, 7, 0, 1}}, false, 2, {600, 700}},
    {"EveryDayOneStateExpanded", {{10, 6, 0, 1}}, true, 7, {600}},
    {"EveryDayOneStateCollapsed", {{10, 6, 0, 1}}, false, 1, {600}},
    {"EveryDayOnAndOffExpanded", {{10, 6, 0, 1}, {10, 22, 0, 0}}, true, 0, {}},
    {"EveryDayOnAndOffCollapsed", {{10, 6, 0, 1}, {10, 22, 0, 0}}, false, 0, {}},
    {"ASingleSwitchingWrapsOntoItselfExpanded", {{2, 6, 0, 1}}, true, 1, {600}},
    {"ASingleSwitchingWrapsOntoItselfCollapsed", {{2, 6, 0, 1}}, false, 1, {600}},
    {"AWeekendEntryIsNotMarkedFromFridayExpanded",
     {{5, 7, 0, 1}, {5, 8, 0, 1}, {5, 20, 0, 0}, {9, 8, 0, 1}, {9, 20, 0, 0}},
     true,
     2,
     {700, 800}},
    {"AWeekendEntryIsNotMarkedFromFridayCollapsed",
     {{5, 7, 0, 1}, {5, 8, 0, 1}, {5, 20, 0, 0}, {9, 8, 0, 1}, {9, 20, 0, 0}},
     false,
     2,
     {700, 800}},
    {"TwoSwitchingsOnOneMinuteExpanded", {{4, 9, 30, 1}, {4, 9, 30, 0}}, true, 2, {930}},
    // 42 switchings a week: more than the table's 32 entries are ordered.
    {"FortyTwoSwitchingsAlternateExpanded",
     {{10, 2, 0, 1}, {10, 6, 0, 0}, {10, 12, 0, 1}, {10, 18, 0, 0}, {10, 20, 0, 1}, {10, 22, 0, 0}},
     true,
     0,
     {}},
    {"EmptyTableCollapsed", {}, false, 0, {}},
};
// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Cases, SwitchConflicts, ::testing::ValuesIn(kConflictCases),
                         [](const auto& c) { return std::string(c.param.name); });

// Entries are written as Wed, Mon-Fri, Sat-Sun, yet the collapsed list shows them as Sat-Sun,
// Mon-Fri, Wed.
TEST_F(SwitchTimes, RowsAndTextsOfBothViews) {
  Put(0, 3, 7, 5, 1);
  Put(1, 8, 6, 0, 0);
  Put(2, 9, 8, 30, 1);
  SwitchTimes512 page(Area());
  std::vector<std::string> collapsed;
  std::vector<std::string> expanded;
  std::string buttonCollapsed;
  std::string buttonExpanded;
  // The expanded rows and the button text are read at cancel, after 7057 has been pressed; the
  // collapsed ones are read when the page is first shown.
  atCancel_ = [&] {
    expanded = ListRows(page.SwitchList());
    buttonExpanded = page.GetDlgItemText(7057);
  };
  Open(page, "press 7057\npress 2\n", [&] {
    collapsed = ListRows(page.SwitchList());
    buttonCollapsed = page.GetDlgItemText(7057);
  });
  EXPECT_EQ(buttonCollapsed, "Expand");
  EXPECT_EQ(buttonExpanded, "Collapse");
  // The collapsed view has one row per entry, unused ones included.
  ASSERT_EQ(collapsed.size(), 32u);
  EXPECT_EQ(std::vector<std::string>(collapsed.begin(), collapsed.begin() + 4),
            (std::vector<std::string>{"Sat-Sun|08:30|On", "Mon-Fri|06:00|Off", "Wed|07:05|On", "Unused|--:--|----"}));
  // A day with a group entry shows "Day - group", a single-day entry shows its own day name, and
  // each day ends with a separator row.
  const std::vector<std::string> week = {
      "Mon - Mon-Fri|06:00|Off", "_______|_______|_______", "Tue - Mon-Fri|06:00|Off",
      "_______|_______|_______", "Wed - Mon-Fri|06:00|Off", "Wed|07:05|On",
      "_______|_______|_______", "Thu - Mon-Fri|06:00|Off", "_______|_______|_______",
      "Fri - Mon-Fri|06:00|Off", "_______|_______|_______", "Sat - Sat-Sun|08:30|On",
      "_______|_______|_______", "Sun - Sat-Sun|08:30|On",  "_______|_______|_______"};
  // 8 day rows and 7 separators make 15, followed by the 29 unused entries (32 - 3).
  ASSERT_EQ(expanded.size(), week.size() + 29);
  EXPECT_EQ(std::vector<std::string>(expanded.begin(), expanded.begin() + 15), week);
  EXPECT_EQ(expanded.back(), "Unused|--:--|----");
}

TEST_F(SwitchTimes, AnEmptyTableShows32UnusedRowsOrSevenSeparatorsAndThem) {
  SwitchTimes512 page(Area());
  std::vector<std::string> collapsed;
  std::vector<std::string> expanded;
  atCancel_ = [&] {
    expanded = ListRows(page.SwitchList());
    // An empty table passes the check with no box, unlike the time/pressure page, which asks.
    EXPECT_EQ(page.UpdateParameters(1), 1);
  };
  Open(page, "press 7057\npress 2\n", [&] { collapsed = ListRows(page.SwitchList()); });
  EXPECT_EQ(collapsed, std::vector<std::string>(32, "Unused|--:--|----"));
  // 7 separators with no day rows, plus 32 unused rows, make 39.
  ASSERT_EQ(expanded.size(), 39u);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(expanded[i], "_______|_______|_______");
  EXPECT_EQ(std::vector<std::string>(expanded.begin() + 7, expanded.end()),
            std::vector<std::string>(32, "Unused|--:--|----"));
  EXPECT_TRUE(user_->boxes.empty());
}

// A single every-day On entry conflicts, so the commit is refused, yet the dates, the adjustment
// and the time-control box are still written to the area.
TEST_F(SwitchTimes, ARefusedPageStillStoresItsOtherValuesAndKeepsThemOnCancel) {
  Put(0, 10, 6, 0, 1);
  SwitchTimes512 page(Area());
  Open(page,
       "set date 7052 to 2031-11-02\n"
       "set date 7050 to 2031-04-05\n"
       "select combo 7054 by data 3\n"
       "uncheck 7060\n"
       "press 1\n"
       "answer message box containing \"conflict\" with ok\n"
       "press 2\n");
  EXPECT_EQ(log_, std::vector<std::string>{});
  EXPECT_EQ(view_.IsTimeControlEnabled(), 0);
  // The four bytes are summer day, month, winter day, month: 5/4 and 2/11 with both years dropped.
  EXPECT_EQ(Bytes(block512::kSummerDate, 4), (std::vector<std::uint8_t>{5, 4, 2, 11}));
  EXPECT_EQ(view_.GetTimeAdjustment(), 3);
}

TEST_F(SwitchTimes, DatesAreShownWithTheHostsPatternAndStoredAsDayAndMonth) {
  SwitchTimes512 page(Area());
  std::string label;
  std::string shown;
  std::intptr_t adjustment = -1;
  std::vector<std::string> adjustments;
  Open(page, "press 1\n", [&] {
    adjustments = Texts(page, 7054);
    label = page.GetDlgItemText(7049);
    shown = page.Item<ui::DateTimePicker>(7050)->DisplayText();
    adjustment = Selected(page, 7054);
  });
  EXPECT_EQ(label, "Summer time (dd/mm):");
  EXPECT_EQ(shown, "28/03");
  EXPECT_EQ(adjustment, 1);
  // A commit with nothing changed writes back the same 28/3 and 31/10.
  EXPECT_EQ(Bytes(block512::kSummerDate, 4), (std::vector<std::uint8_t>{28, 3, 31, 10}));
  EXPECT_EQ(adjustments.at(6), "Adjust by 6");
}

TEST_F(SwitchTimes, AnAdjustmentNotOfferedIsLeftByteIdentical) {
  // 0xA9 is not among the adjustment combo's data, so the combo has no selection.
  Area()[block512::kTimeAdjustment] = 0xA9;
  SwitchTimes512 page(Area());
  std::intptr_t adjustment = 0;
  Open(page, "press 1\n", [&] { adjustment = Selected(page, 7054); });
  EXPECT_EQ(adjustment, -1);
  EXPECT_EQ(page.adjustmentStores, 0);
  EXPECT_EQ(Area()[block512::kTimeAdjustment], 0xA9);
}

TEST_F(SwitchTimes, TimeControlOffDisablesTheRestAndTheCheckBoxTurnsItBackOn) {
  view_.SetTimeControlEnabled(0);
  SwitchTimes512 page(Area());
  // Everything but the time-control box 7060 itself.
  const int ids[] = {7049, 7050, 7051, 7052, 7053, 7054, 7055, 7057, 7047, 7056};
  std::vector<bool> off;
  std::vector<bool> on;
  atCancel_ = [&] {
    for (int id : ids) on.push_back(Enabled(page, id));
  };
  Open(page, "check 7060\npress 2\n", [&] {
    for (int id : ids) off.push_back(Enabled(page, id));
  });
  EXPECT_EQ(off, std::vector<bool>(10, false));
  EXPECT_EQ(on, std::vector<bool>(10, true));
  // The box itself is stored by the commit only.
  EXPECT_EQ(view_.IsTimeControlEnabled(), 0);
}

TEST_F(SwitchTimes, TheEntryDialogEditsItsEntryInPlaceAndCancelKeepsIt) {
  Put(0, 2, 6, 0, 1);
  Put(1, 2, 18, 0, 0);
  // 0x82 | 0x30 gives 0xB2.
  Area()[block512::kSwitchEntries + 4] |= 0x30;  // bits 4 and 5 of entry 1
  const auto before = All();
  SwitchTimes512 page(Area());
  Open(page,
       "choose list item 7056 by index 1\n"
       "press 7047\n"
       "when dialog 7072 is shown\n"
       "select combo 7067 by data 9\n"
       "set time 7071 to 07:45\n"
       "select combo 7069 by data 1\n"
       "press 1\n"
       "when dialog 7069 is shown\n"
       "press 2\n");
  // Entry 1 (Tue 18:00) became weekend 07:45 state 1: bits 4-5 and byte 3 kept.
  auto after = All();
  std::set<std::vector<std::uint8_t>> entries = {Entry(0), Entry(1)};
  // 0x80 | 0x40 | 0x30 | 9 = 0xF9. A set is compared because the sort may have swapped the two
  // entries.
  EXPECT_EQ(entries, (std::set<std::vector<std::uint8_t>>{{0xC2, 0, 6, 0xA5}, {0xF9, 45, 7, 0xA5}}));
  // Both edited entries (8 bytes) are masked, so the comparison proves that nothing else in the
  // area changed.
  for (int i = 0; i < 8; ++i) after[block512::kSwitchEntries + i] = before[block512::kSwitchEntries + i];
  EXPECT_EQ(after, before);
}

TEST_F(SwitchTimes, TheUnusedDayClearsTheCodeAndKeepsTimeAndState) {
  Put(0, 4, 9, 15, 1);
  SwitchTimes512 page(Area());
  Open(page,
       "choose list item 7056 by index 0\n"
       "press 7047\n"
       "when dialog 7072 is shown\n"
       "select combo 7067 by data 0\n"
       "press 1\n"
       "when dialog 7069 is shown\n"
       "press 2\n");
  // Unused now, the entry is sorted behind the others.
  EXPECT_EQ(Find({0x40, 15, 9, 0xA5}), 1);
  // 0xC4 loses bit 7 and code 4 but keeps state bit 6, giving 0x40; the 31 untouched entries stay
  // all zero.
  EXPECT_EQ(Find({0, 0, 0, 0}), 31);
}

TEST_F(SwitchTimes, ACancelledEntryDialogLeavesTheEntry) {
  Put(0, 4, 9, 15, 1);
  SwitchTimes512 page(Area());
  Open(page,
       "choose list item 7056 by index 0\n"
       "press 7047\n"
       "when dialog 7072 is shown\n"
       "select combo 7067 by data 0\n"
       "select combo 7067 by data 6\n"
       "press 2\n"
       "when dialog 7069 is shown\n"
       "press 2\n");
  // The combo was changed twice before cancelling, but the bytes are still 0xC4, 15, 9, 0xA5.
  EXPECT_EQ(Entry(0), (std::vector<std::uint8_t>{0xC4, 15, 9, 0xA5}));
}

TEST_F(SwitchTimes, ASeparatorRowOpensNothing) {
  Put(0, 1, 6, 0, 1);
  SwitchTimes512 page(Area());
  const auto before = All();
  // In the expanded view row 1 is a separator, so neither the double-click nor 7047 opens an entry
  // dialog, and the area stays byte for byte the same.
  Open(page,
       "press 7057\n"
       "double-click list item 7056 by index 1\n"
       "press 7047\n"
       "press 2\n");
  EXPECT_EQ(All(), before);
}

// --- Time/pressure list ---------------------------------------------------------------

class TimePressure : public DateBinding<CLoggerParametersTimePressureControlListTypeDlg, CPRVControlView> {
 public:
  using DateBinding::DateBinding;
  std::uint8_t GetSwitchDay(int j) override { return static_cast<std::uint8_t>(v_.GetTimePressureDay(j)); }
  // The view's pressure is narrowed to float for the page.
  float GetSwitchPressure(int j) override { return static_cast<float>(v_.GetTimePressureValue(j)); }
  int GetSwitchHour(int j) override { return v_.GetTimePressureHour(j); }
  int GetSwitchMinute(int j) override { return v_.GetTimePressureMinute(j); }
  std::uint8_t* GetSwitchEntry(int j) override { return v_.GetTimePressureEntry(j); }
  // The 8-byte entries are reordered in the area, as on the switching-time page.
  void SortSwitchTimes(std::uint8_t* first, int count) override { v_.SortTimePressureEntries(first, count); }
};

class TimePressureList : public EditorTest {
 protected:
  // Summer 29/3 and winter 25/10; time control is not set, unlike on the switching-time fixture.
  TimePressureList() {
    view_.SetSummerDate(29, 3);
    view_.SetWinterDate(25, 10);
  }
  // The control block starts kAreaOffset into the area, so the table's offset is the sum.
  static constexpr int kTable = prv_control::kAreaOffset + prv_control::kTimePressureEntries;
  // Entry layout, 8 bytes: bit 7 plus code with no state bit, three filler bytes the page must
  // keep, pressure in tenths (low byte first, as the expectations show), minute, hour. 400 tenths
  // is shown as 40.0.
  void Put(int j, int code, int hour, int minute, int tenths) {
    std::uint8_t* e = Area() + kTable + 8 * j;
    e[0] = static_cast<std::uint8_t>((code ? 0x80 : 0) | code);
    e[1] = 0x11;
    e[2] = 0x22;
    e[3] = 0x33;
    bytes::PutU16(e + 4, static_cast<std::uint16_t>(tenths));
    e[6] = static_cast<std::uint8_t>(minute);
    e[7] = static_cast<std::uint8_t>(hour);
  }
  std::vector<std::uint8_t> Entry(int j) const { return Bytes(kTable + 8 * j, 8); }
  int Find(const std::vector<std::uint8_t>& bytes) const {
    int n = 0;
    for (int j = 0; j < 32; ++j) n += Entry(j) == bytes ? 1 : 0;
    return n;
  }
  void Open(TimePressure& page, const std::string& script, const std::function<void()>& seen = {}) {
    // No type number is passed to Run here, unlike on the switching-time page.
    Run(page, resources::kTimePressureListPageTemplate, "when dialog 7079 is shown\n" + script, seen);
  }
  CPRVControlView view_{Area()};
};

TEST_F(TimePressureList, TheExpandedViewShowsOnlyEachDaysMostSpecificSchedule) {
  Put(0, 10, 6, 0, 400);
  Put(1, 3, 7, 0, 500);
  TimePressure page(Area());
  std::vector<std::string> collapsed;
  std::vector<std::string> rows;
  std::vector<int> images;
  atCancel_ = [&] {
    rows = ListRows(page.EntryList());
    images = ListImages(page.EntryList());
  };
  Open(page, "press 7057\npress 2\n", [&] { collapsed = ListRows(page.EntryList()); });
  EXPECT_EQ(std::vector<std::string>(collapsed.begin(), collapsed.begin() + 3),
            (std::vector<std::string>{"Every day|06:00|40.0", "Wed|07:00|50.0", "Unused|--:--|----"}));
  // On Wednesday the every-day row keeps its label but shows blank time and pressure, because the
  // Wed entry is more specific there.
  const std::vector<std::string> week = {
      "Mon - Every day|06:00|40.0", "_______|_______|_______", "Tue - Every day|06:00|40.0",
      "_______|_______|_______",    "Wed - Every day||",        "Wed|07:00|50.0",
      "_______|_______|_______",    "Thu - Every day|06:00|40.0", "_______|_______|_______",
      "Fri - Every day|06:00|40.0", "_______|_______|_______",  "Sat - Every day|06:00|40.0",
      "_______|_______|_______",    "Sun - Every day|06:00|40.0", "_______|_______|_______"};
  // 15 day rows, then the 30 unused entries (32 - 2).
  ASSERT_EQ(rows.size(), week.size() + 30);
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 15), week);
  // This page draws no conflict icon on any row.
  EXPECT_EQ(images, std::vector<int>(rows.size(), 0));
}

struct ThinCase {
  const char* name;
  std::vector<std::vector<int>> entries;  // {code, hour, minute}
  int day;
  // "|" is an entry row blanked by a more specific entry; a real row shows "time|pressure".
  std::vector<std::string> dayRows;  // the day's rows, its separator excluded
};
class TimePressureThinning : public TimePressureList, public ::testing::WithParamInterface<ThinCase> {};

TEST_P(TimePressureThinning, ThinsEachDayToItsMostSpecificSchedule) {
  const ThinCase& c = GetParam();
  for (std::size_t j = 0; j < c.entries.size(); ++j)
    Put(static_cast<int>(j), c.entries[j][0], c.entries[j][1], c.entries[j][2], 100);
  TimePressure page(Area());
  std::vector<std::string> rows;
  atCancel_ = [&] {
    const ui::ListView* list = page.EntryList();
    for (int i = 0; i < list->GetItemCount(); ++i) {
      // The item data is the row's index into Rows(); separators are excluded by requiring an
      // entry index of zero or more.
      const prv_times::Row& r = page.Rows()[static_cast<std::size_t>(list->GetItemData(i))];
      if (r.index >= 0 && r.day == c.day) rows.push_back(list->GetItemText(i, 1) + "|" + list->GetItemText(i, 2));
    }
  };
  Open(page, "press 7057\npress 2\n");
  EXPECT_EQ(rows, c.dayRows);
}
// Every-day 05:00 stays on day 2 when the only other entry is code 1, and on day 6 only the
// weekend 06:00 row appears, since the working-day entry does not cover that day.
const ThinCase kThinCases[] = {
    {"WorkingDaysBeatEveryDay", {{10, 5, 0}, {8, 6, 0}}, 2, {"|", "06:00|10.0"}},
    {"WeekendBeatsEveryDay", {{10, 5, 0}, {9, 6, 0}}, 7, {"|", "06:00|10.0"}},
    {"ADayBeatsTheWeekendOnSunday", {{9, 5, 0}, {7, 6, 0}, {7, 8, 0}}, 7, {"|", "06:00|10.0", "08:00|10.0"}},
    {"ADayWithOneRowIsLeft", {{10, 5, 0}, {1, 6, 0}}, 2, {"05:00|10.0"}},
    {"WorkingDaysBeatWeekendNowhere", {{8, 5, 0}, {9, 6, 0}}, 6, {"06:00|10.0"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, TimePressureThinning, ::testing::ValuesIn(kThinCases),
                         [](const auto& c) { return std::string(c.param.name); });

struct PressureCase {
  const char* name;
  // The pressure text typed into 7110.
  const char* typed;
  // The expected stored tenths; refused input keeps the starting 123.
  int word;
};
class TimePressureEntry : public TimePressureList, public ::testing::WithParamInterface<PressureCase> {};

// Code 8 and 23:59 are stored even when the pressure is refused, and no case shows a box, so a
// refusal keeps the old word silently.
TEST_P(TimePressureEntry, TheEntryDialogChangesExactlyItsEntry) {
  const PressureCase& c = GetParam();
  Put(0, 2, 6, 0, 123);
  const auto before = All();
  TimePressure page(Area());
  Open(page,
       "choose list item 7056 by index 0\n"
       "press 7047\n"
       "when dialog 7080 is shown\n"
       "select combo 7067 by data 8\n"
       "set time 7071 to 23:59\n"
       "set edit 7110 to \"" +
           std::string(c.typed) +
           "\"\n"
           "press 1\n"
           "when dialog 7079 is shown\n"
           "press 2\n");
  EXPECT_TRUE(user_->boxes.empty());
  // 0x80 | 8 = 0x88, the fillers are kept, the word is written low byte first, then 59 and 23.
  const std::vector<std::uint8_t> expected = {0x88, 0x11, 0x22, 0x33, static_cast<std::uint8_t>(c.word),
                                              static_cast<std::uint8_t>(c.word >> 8), 59, 23};
  EXPECT_EQ(Entry(0), expected);
  auto after = All();
  // Entry 0 is masked so the comparison proves nothing else changed.
  for (int i = 0; i < 8; ++i) after[kTable + i] = before[kTable + i];
  EXPECT_EQ(after, before);
}
// 6552.9 is stored as 65529 tenths, but 6553 is refused; 2.25 is 22.5 tenths, which rounds to 23.
const PressureCase kPressureCases[] = {
    {"Pressure6553Refused", "6553", 123},
    {"Pressure6552_9", "6552.9", 65529},
    {"PressureZero", "0", 0},
    {"PressureNegativeRefused", "-2", 123},
    {"PressureNotANumberRefused", "high", 123},
    {"HalvesAwayFromZero", "2.25", 23},
};
INSTANTIATE_TEST_SUITE_P(Cases, TimePressureEntry, ::testing::ValuesIn(kPressureCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(TimePressureList, TheEntryDialogShowsThePressureAndItsDayRule) {
  Put(0, 2, 6, 5, 123);
  TimePressure page(Area());
  Open(page,
       "choose list item 7056 by index 0\n"
       "press 7047\n"
       "when dialog 7080 is shown\n"
       "select combo 7067 by data 0\n"
       "press 1\n"
       "when dialog 7079 is shown\n"
       "press 2\n");
  // The unused day clears bit 7 and the code; time and pressure stay.
  EXPECT_EQ(Find({0x00, 0x11, 0x22, 0x33, 123, 0, 5, 6}), 1);
}

// Cancel on the warning keeps the page open, the expanded view asks the same question again, and
// ok then commits.
TEST_F(TimePressureList, WithEveryEntryUnusedTheCheckPassAsksInBothViews) {
  TimePressure page(Area());
  Open(page,
       "press 1\n"
       "answer message box containing \"No time entries\" with cancel\n"
       "press 7057\n"
       "press 1\n"
       "answer message box containing \"No time entries\" with ok\n");
  ASSERT_EQ(user_->boxes.size(), 2u);
  EXPECT_EQ(user_->boxes[0].text, "No time entries\n\nContinue without entries?");
  EXPECT_EQ(user_->boxes[0].caption, "Time control");
  EXPECT_EQ(user_->boxes[0].type, ui::MB_OKCANCEL | ui::MB_ICONWARNING);
  EXPECT_EQ(log_, (std::vector<std::string>{"stamp", "upload"}));
}

// The page is switched off before it opens; toggling on and back off while it is shown leaves all
// 11 controls disabled, and press 1 commits with no box.
TEST_F(TimePressureList, SwitchedOffByTheSheetItNeverAsksAndIsDisabled) {
  TimePressure page(Area());
  page.SetTimePressureEnabled(0);
  std::vector<bool> enabled;
  Open(page, "press 1\n", [&] {
    for (int id : {7061, 7049, 7050, 7051, 7052, 7053, 7054, 7055, 7057, 7047, 7056}) enabled.push_back(Enabled(page, id));
    page.SetTimePressureEnabled(1);
    page.SetTimePressureEnabled(0);
  });
  EXPECT_EQ(enabled, std::vector<bool>(11, false));
  EXPECT_TRUE(user_->boxes.empty());
  EXPECT_EQ(log_, (std::vector<std::string>{"stamp", "upload"}));
}

TEST_F(TimePressureList, DatesAndAdjustmentAreStoredOnBothPassesWithoutAYear) {
  Put(0, 1, 6, 0, 10);
  TimePressure page(Area());
  Open(page, "set date 7050 to 2027-03-27\nselect combo 7054 by data 6\npress 1\n");
  // Only the summer date was picked: 2027-03-27 is stored as 27, 3, and winter 25/10 stays.
  EXPECT_EQ(Bytes(prv_control::kAreaOffset + prv_control::kSummerDate, 4),
            (std::vector<std::uint8_t>{27, 3, 25, 10}));
  EXPECT_EQ(view_.GetTimeAdjustment(), 6);
}

}  // namespace
