#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ui {
class Dialog;
class ListView;
}  // namespace ui
struct TimeStamp;

// What the switching-time and time/pressure list pages and their entry
// dialogs share: the rows of the list in both views, their texts and orders,
// and the day list of the entry dialogs.
namespace prv_times {

inline constexpr int kEntryCount = 32;
// Day codes: 0 unused, 1-7 one day, 8 days 1-5, 9 days 6-7, 10 days 1-7.
inline constexpr int kWorkingDays = 8;
inline constexpr int kWeekend = 9;
inline constexpr int kEveryDay = 10;
inline constexpr int kSeparator = -1;
inline constexpr int kSeparatorHour = 100;

struct Row {
  int index = kSeparator;  // entry index; -1 for a separator row
  int code = 0;            // the entry's day code
  int day = 0;             // the single day 1-7 the row stands for, or the code
  int hour = 0;
  int minute = 0;
  int state = 0;
  float pressure = 0.0f;
  bool conflict = false;
  bool blank = false;  // time and value cells left empty
};

bool CodeCoversDay(int code, int day);
// The rows of the list: collapsed, the entries as they are; expanded, seven
// separators, then one row per day each entry covers.
std::vector<Row> BuildRows(const std::vector<Row>& entries, bool expanded);
// Expanded: by day 1-7, then time, other days last (so each day's separator
// follows its switchings). Collapsed: codes 10, 9, 8, then 1-7, then the
// rest; within a code by time.
void SortRows(std::vector<Row>& rows, bool expanded);
bool IsUnusedRow(const Row& row, bool expanded);
std::string DayColumnText(const Row& row, bool expanded);
std::string TimeColumnText(const Row& row, bool expanded);
// Empties the list and adds the rows in order, each with its position in
// rows as item data; value gives the third column of a row in use.
void FillList(ui::ListView* list, const std::vector<Row>& rows, bool expanded,
              const std::function<std::string(const Row&)>& value);
// The row that the first selected list row stands for, or null.
const Row* SelectedRow(const ui::ListView* list, const std::vector<Row>& rows);

// The host's date pattern ("dd/MM" or "MM/dd") and the date labels built
// from it: the label text, " (", the pattern in lower case, "):".
std::string DatePattern();
std::string DateLabel(int textNumber);
// Labels and display formats of the two date pickers.
void ShowDateLabels(ui::Dialog* page, int summerLabel, int winterLabel);
void SetDatePickerFormats(ui::Dialog* page, int summerPicker, int winterPicker);

// Seven items, text 295 with 0-6 as item data.
void FillTimeAdjustmentList(ui::Dialog* page, int listId, int selected);
// Day and month of a date picker as the stamp {0, 0, 0, day, month, 0}.
TimeStamp DayMonthStamp(const ui::Dialog* page, int pickerId);

// The rows of the 32 stored entries, each with its index, read by fill.
std::vector<Row> ReadEntries(const std::function<void(Row&)>& fill);

// Entry dialogs: caption, group, day and time labels, the day list with the
// entry's code selected and the time picker set from its hour and minute;
// then the day code written back and the time read as hour modulo 24 and
// minute. A day list without a selection writes nothing.
inline constexpr int kDayList = 7067;
inline constexpr int kTimePicker = 7071;
void ShowEntry(ui::Dialog* dialog, const std::uint8_t* entry, int hour, int minute);
void StoreEntryDay(ui::Dialog* dialog, std::uint8_t* entry);
void ReadEntryTime(const ui::Dialog* dialog, std::uint8_t& hour, std::uint8_t& minute);
// Whether the day list holds a day code other than unused.
bool EntryDayChosen(ui::Dialog* dialog);

}  // namespace prv_times
