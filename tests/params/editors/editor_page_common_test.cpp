// The helpers every editor page shares, on a small page of their own.
#include "params/editors/editor_page_common.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "params/editors/editor_test_support.h"
#include "platform/ui/dialog_template.h"

namespace {

// Control IDs on the test page's template. kTemplate is also the dialog number each script waits
// for in "when dialog 7989 is shown".
constexpr int kTemplate = 7989;
constexpr int kList = 10;
constexpr int kEdit = 11;
constexpr int kTime = 12;
constexpr int kDate = 13;
constexpr int kRate = 14;

// Builds and registers the template once per process. The static lambda runs on the first call
// only, so every later CommonPage reuses that registration.
void RegisterPage() {
  static const bool done = [] {
    using ui::Kind;
    // The registry keeps the address.
    static ui::DialogTemplate t{.id = kTemplate, .cx = 200, .cy = 100, .style = ui::style::kChild};
    // Two of the three pickers carry kTimeFormat, so kTime and kRate show a time of day while
    // kDate shows a date.
    t.controls = {
        {.id = kList, .kind = Kind::ComboBox, .x = 5, .y = 5, .cx = 80, .cy = 60},
        {.id = kEdit, .kind = Kind::Edit, .x = 5, .y = 20, .cx = 80, .cy = 12},
        {.id = kTime, .kind = Kind::DateTime, .x = 5, .y = 35, .cx = 60, .cy = 12, .style = ui::style::kTimeFormat},
        {.id = kDate, .kind = Kind::DateTime, .x = 70, .y = 35, .cx = 60, .cy = 12},
        {.id = kRate, .kind = Kind::DateTime, .x = 5, .y = 50, .cx = 60, .cy = 12, .style = ui::style::kTimeFormat},
    };
    ui::RegisterTemplate(t);
    return true;
  }();
  (void)done;
}

class CommonPage : public CLoggerParametersPage {
 public:
  // The comma expression calls RegisterPage before the base constructor receives kTemplate, so the
  // template is registered however many pages a test makes.
  CommonPage() : CLoggerParametersPage((RegisterPage(), kTemplate), nullptr) {}
  // With no onUpdate set, every pass reports success (1). Tests that check edits install their own
  // handler.
  int UpdateParameters(int checkOnly) override { return onUpdate ? onUpdate(checkOnly) : 1; }
  std::function<int(int)> onUpdate;
};

class EditorPageCommon : public editor_test::EditorPageTest {};

// Day, month and year byte, in that order. The first case traces it: {15, 3, 110} shows 2010-03-15
// and reads back unchanged.
struct DateCase {
  const char* name;
  std::uint8_t in[3];
  const char* shown;
  std::uint8_t out[3];
};
class DateOfManufacture : public EditorPageCommon, public ::testing::WithParamInterface<DateCase> {};

// Each case puts the bytes on the date picker, reads the picker back, and compares both the shown
// text and the bytes read.
TEST_P(DateOfManufacture, ShownWithoutTheMonthsHighBitsAndReadAsYearsSince1900) {
  const DateCase& c = GetParam();
  CommonPage page;
  std::string shown;
  std::uint8_t out[3] = {};
  Run(page, kTemplate, "when dialog 7989 is shown\npress 2\n", [&] {
    editor_page::ShowDate(page, kDate, c.in);
    // Only the first ten characters, yyyy-mm-dd, are compared, since kDate carries no time.
    shown = Picker(page, kDate).substr(0, 10);
    editor_page::ReadDate(page, kDate, out);
  });
  EXPECT_EQ(shown, c.shown);
  // Widening to int makes a failing comparison print numbers rather than raw bytes.
  EXPECT_EQ(std::vector<int>(out, out + 3), std::vector<int>(c.out, c.out + 3));
}
// The month byte 0x93 is shown as 3 once its high bits are dropped. A day of 0 and a month of 13
// are shown as the 1st and January and read back that way, so the stored bytes come back repaired.
const DateCase kDateCases[] = {
    {"Year110Reads2010", {15, 3, 110}, "2010-03-15", {15, 3, 110}},
    {"MonthHighBitsIgnored", {15, 0x93, 110}, "2010-03-15", {15, 3, 110}},
    {"YearByteBelow50Is20xx", {1, 12, 26}, "2026-12-01", {1, 12, 126}},
    {"YearByte50Is1950ShownAs2000", {1, 1, 50}, "2000-01-01" /* the picker's repair before 1970 */, {1, 1, 100}},
    {"DayZeroIsTheFirst", {0, 7, 126}, "2026-07-01", {1, 7, 126}},
    {"Month13IsJanuary", {9, 13, 126}, "2026-01-09", {9, 1, 126}},
};
INSTANTIATE_TEST_SUITE_P(Cases, DateOfManufacture, ::testing::ValuesIn(kDateCases),
                         [](const auto& c) { return std::string(c.param.name); });

struct TimeCase {
  const char* name;
  std::int64_t seconds;
  const char* shown;
  std::int32_t read;
};
class TimesOnPickers : public EditorPageCommon, public ::testing::WithParamInterface<TimeCase> {};

// ShowTime spreads one count of seconds over two pickers: the date on kDate and the time on kTime.
// The shown text joins kDate's "yyyy-mm-dd " with kTime's "hh:mm:ss".
TEST_P(TimesOnPickers, BelowTenDaysShownTenDaysLater) {
  const TimeCase& c = GetParam();
  CommonPage page;
  std::string shown;
  std::int32_t read = 0;
  Run(page, kTemplate, "when dialog 7989 is shown\npress 2\n", [&] {
    editor_page::ShowTime(page, kTime, kDate, c.seconds);
    shown = Picker(page, kDate).substr(0, 11) + Picker(page, kTime).substr(11);
    read = editor_page::ReadTime(page, kTime, kDate);
  });
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(read, c.read);
}
// Ten days are 864000 seconds. The values 0 and 863999 lie below that, so they are shown and read
// back 864000 seconds later, while 864000 and later values round-trip unchanged.
const TimeCase kTimeCases[] = {
    {"Zero", 0, "1970-01-11 00:00:00", 864000},
    {"JustBelowTenDays", 863999, "1970-01-20 23:59:59", 863999 + 864000},
    {"TenDays", 864000, "1970-01-11 00:00:00", 864000},
    {"December2026", 1797242400, "2026-12-14 10:00:00", 1797242400},
};
INSTANTIATE_TEST_SUITE_P(Cases, TimesOnPickers, ::testing::ValuesIn(kTimeCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(EditorPageCommon, RateIsATimeOfDayShownAsHoursMinutesSeconds) {
  CommonPage page;
  std::string format, shown;
  std::vector<std::int32_t> read;
  Run(page, kTemplate, "when dialog 7989 is shown\npress 2\n", [&] {
    // 90000 seconds is 25 hours. The picker keeps only the time of day, so it reads back 90000 -
    // 86400 = 3600.
    for (std::int64_t s : {0LL, 3661LL, 86399LL, 90000LL}) {
      editor_page::ShowRate(page, kRate, s);
      read.push_back(editor_page::ReadRate(page, kRate));
    }
    format = page.Item<ui::DateTimePicker>(kRate)->GetFormat();
  });
  EXPECT_EQ(format, "HH:mm:ss");
  // 25 hours cannot be held: the picker keeps the time of day.
  EXPECT_EQ(read, (std::vector<std::int32_t>{0, 3661, 86399, 3600}));
}

TEST_F(EditorPageCommon, ListsSelectByDataAndANoSelectionStoresNothing) {
  CommonPage page;
  // The item data are the characters '1' and '2', so Selected reports the data '2' rather than the
  // item's position.
  const editor_page::Choice choices[] = {{"one", '1'}, {"two", '2'}};
  std::vector<std::intptr_t> selected;
  std::vector<std::intptr_t> stored;
  Run(page, kTemplate, "when dialog 7989 is shown\npress 2\n", [&] {
    ComboRef list(&page, kList);
    editor_page::FillChoices(list, choices, '2');
    selected.push_back(Selected(page, kList));
    // StoreSelection hands the selected item's data to the callback, storing '2' here.
    editor_page::StoreSelection(list, [&](std::intptr_t d) { stored.push_back(d); });
    // A redraw with a value not offered leaves no selection behind.
    editor_page::SelectData(list, '5');
    selected.push_back(Selected(page, kList));
    // With no selection, the callback is never called and StoreSelection returns false, so stored
    // keeps its single entry.
    EXPECT_FALSE(editor_page::StoreSelection(list, [&](std::intptr_t d) { stored.push_back(d); }));
    // A fill with data 0, which no choice carries, also ends with no selection.
    editor_page::FillChoices(list, choices, 0);
    selected.push_back(Selected(page, kList));
  });
  EXPECT_EQ(selected, (std::vector<std::intptr_t>{'2', -1, -1}));
  EXPECT_EQ(stored, std::vector<std::intptr_t>{'2'});
}

TEST_F(EditorPageCommon, CheckedEditsNameTheFieldAndGiveTheDetailText) {
  // Word 280 is the label the checks below put at the head of the message box.
  words_.Set(280, "Meter reading");
  struct Case {
    const char* typed;
    bool decimal;
    const char* box;
  };
  const Case cases[] = {
      {"327.01", true, "Meter reading\n\n327.01 is not a number from 0 to 327."},
      {"12x", false, "Meter reading\n\n12x is not a whole number from 1 to 100."},
  };
  for (const Case& c : cases) {
    CommonPage page;
    float f = 1.5f;
    int n = 7;
    // Only the check pass (checkOnly non-zero) runs the edit check. Returning 0 there keeps the
    // sheet open, which is why the script answers the box and then presses 2.
    page.onUpdate = [&](int checkOnly) {
      if (!checkOnly) return 1;
      // The decimal edit allows 0 to 327 and the whole-number edit 1 to 100; the expected box
      // texts repeat these limits.
      return c.decimal ? editor_page::CheckFloatEdit(page, kEdit, 327.0f, 0.0f, true, true, f, 280) ? 1 : 0
                       : editor_page::CheckIntegerEdit(page, kEdit, 100, 1, false, true, n, 280) ? 1 : 0;
    };
    Run(page, kTemplate,
        "when dialog 7989 is shown\nset edit 11 to \"" + std::string(c.typed) +
            "\"\npress 1\nanswer message box with ok\npress 2\n",
        [&] { page.SetDlgItemText(kEdit, c.decimal ? "1.5" : "7"); });
    // A refused entry leaves both bound variables at their starting values.
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(n, 7);
    // Exactly one box per refused entry; the typed text labels any failure.
    ASSERT_EQ(user_->boxes.size(), 1u) << c.typed;
    EXPECT_EQ(user_->boxes[0].text, c.box);
  }
}

}  // namespace
