/*
 * Turns the 32 stored entries into list rows and back into dialog controls. ReadEntries fills one
 * Row per entry through a callback. BuildRows either keeps one row per entry or expands the
 * entries into seven day separators plus one row per covered day, and SortRows orders the rows for
 * that view. FillList writes the three columns, giving each item its row's position as item data,
 * which SelectedRow later uses to find the row again. The rest builds date labels and picker
 * formats from the host's date pattern, fills the adjustment list and drives the day list and time
 * picker of the entry dialogs.
 */
#include "params/editors/prv_time_list_common.h"

#include <algorithm>
#include <tuple>

#include "common/control_utils.h"
#include "common/date_utils.h"
#include "common/system_settings.h"
#include "common/time_stamp.h"
#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "params/editors/prv_editor_helpers.h"
#include "params/model/block512_view.h"
#include "platform/text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/list_view.h"

namespace prv_times {

namespace {
// Days 1-7 and codes 8-10 index consecutive texts from here: day 3 is text 310 and code 8 is text
// 315.
constexpr int kFirstDayText = 307;  // + day 1-7, + code 8-10
constexpr int kUnusedText = 319;
constexpr char kSeparatorText[] = "_______";

bool IsDay(int day) {
  return day >= 1 && day <= 7;
}
bool IsGroup(int code) {
  return code >= kWorkingDays && code <= kEveryDay;
}
}  // namespace

// Days outside 1-7 are never covered. Code 8 covers days 1-5, so (8, 5) is true and (8, 6) false;
// a code of 0 or above 10 covers nothing.
bool CodeCoversDay(int code, int day) {
  if (!IsDay(day)) return false;
  if (IsDay(code)) return code == day;
  if (code == kWorkingDays) return day <= 5;
  if (code == kWeekend) return day >= 6;
  return code == kEveryDay;
}

std::vector<Row> BuildRows(const std::vector<Row>& entries, bool expanded) {
  std::vector<Row> rows;
  if (!expanded) {
    for (Row r : entries) {
      // In the collapsed view, day holds the code itself, so the day column and the sort can read
      // one field.
      r.day = r.code;
      rows.push_back(r);
    }
    return rows;
  }
  for (int d = 1; d <= 7; ++d) {
    Row separator;
    // The separator hour of 100 sorts after every real hour 0-23, so each day's separator lands
    // after that day's switchings.
    separator.code = d;
    separator.day = d;
    separator.hour = kSeparatorHour;
    rows.push_back(separator);
  }
  for (const Row& e : entries) {
    // A group entry yields one row per covered day: code 9 gives rows for days 6 and 7, each
    // keeping code 9 and the entry index.
    if (IsGroup(e.code)) {
      for (int d = 1; d <= 7; ++d) {
        if (!CodeCoversDay(e.code, d)) continue;
        Row r = e;
        r.day = d;
        rows.push_back(r);
      }
    } else {
      // Single days keep their code as the day; unused entries get day 0 and so sort to the end as
      // unused rows.
      Row r = e;
      r.day = e.code;
      rows.push_back(r);
    }
  }
  return rows;
}

void SortRows(std::vector<Row>& rows, bool expanded) {
  auto rank = [expanded](const Row& r) {
    if (expanded) return IsDay(r.day) ? r.day : 8;
    // Collapsed ranks run: code 10 → 0, 9 → 1, 8 → 2, days 1-7 → 3-9, and anything else → 10.
    if (IsGroup(r.code)) return kEveryDay - r.code;  // 10, 9, 8 first
    return IsDay(r.code) ? 2 + r.code : 10;
  };
  // stable_sort keeps the entry order among rows of the same rank and time.
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    return std::make_tuple(rank(a), a.hour, a.minute) < std::make_tuple(rank(b), b.hour, b.minute);
  });
}

bool IsUnusedRow(const Row& row, bool expanded) {
  // In the collapsed view only code 0 counts as unused; in the expanded view, any row not placed
  // on a day 1-7.
  return expanded ? !IsDay(row.day) : row.code == 0;
}

std::string DayColumnText(const Row& row, bool expanded) {
  if (row.index == kSeparator) return kSeparatorText;
  if (expanded) {
    if (!IsDay(row.day)) return WordText(kUnusedText);
    std::string text = WordText(kFirstDayText + row.day);
    // An expanded row from a group entry names its day and then the group, joined by " - ".
    if (IsGroup(row.code)) text += " - " + WordText(kFirstDayText + row.code);
    return text;
  }
  if (IsGroup(row.code) || IsDay(row.code)) return WordText(kFirstDayText + row.code);
  return WordText(kUnusedText);
}

std::string TimeColumnText(const Row& row, bool expanded) {
  if (row.index == kSeparator) return kSeparatorText;
  // The order of the checks gives separators and unused rows their fixed text before a blank row
  // is left empty.
  if (IsUnusedRow(row, expanded)) return "--:--";
  if (row.blank) return {};
  return text::Format("%02d:%02d", row.hour, row.minute);
}

void FillList(ui::ListView* list, const std::vector<Row>& rows, bool expanded,
              const std::function<std::string(const Row&)>& value) {
  if (!list) return;
  list->DeleteAllItems();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    // The item's image is 1 for a conflict row and 0 otherwise, indexing the page's icon list.
    const int at = list->InsertItem(list->GetItemCount(), DayColumnText(r, expanded), r.conflict ? 1 : 0);
    // A failed insert skips the row; later items still carry their own row positions.
    if (at < 0) continue;
    // The item data is the row's position in rows, so rows must not be reordered without refilling
    // the list.
    list->SetItemData(at, static_cast<std::intptr_t>(i));
    list->SetItemText(at, 1, TimeColumnText(r, expanded));
    std::string third;
    if (r.index == kSeparator) {
      third = kSeparatorText;
    } else if (IsUnusedRow(r, expanded)) {
      third = "----";
    } else if (!r.blank) {
      // The value callback is called only for rows in use that are not blank.
      third = value(r);
    }
    list->SetItemText(at, 2, third);
  }
}

const Row* SelectedRow(const ui::ListView* list, const std::vector<Row>& rows) {
  const long data = prv_page::FirstSelectedData(list);
  // Negative or out-of-range item data gives null rather than indexing past the end of rows.
  if (data < 0 || static_cast<std::size_t>(data) >= rows.size()) return nullptr;
  return &rows[static_cast<std::size_t>(data)];
}

std::string DatePattern() {
  const CSystemSettings* settings = GetSystemSettings();
  // Without host settings, the pattern falls back to "dd/MM".
  return settings ? settings->GetDatePattern() : "dd/MM";
}

std::string DateLabel(int textNumber) {
  return WordText(textNumber) + " (" + text::ToLower(DatePattern()) + "):";
}

void ShowDateLabels(ui::Dialog* page, int summerLabel, int winterLabel) {
  page->SetDlgItemText(summerLabel, DateLabel(292));
  page->SetDlgItemText(winterLabel, DateLabel(293));
}

void SetDatePickerFormats(ui::Dialog* page, int summerPicker, int winterPicker) {
  const std::string pattern = DatePattern();
  prv_page::SetPickerFormat(page, summerPicker, pattern.c_str());
  prv_page::SetPickerFormat(page, winterPicker, pattern.c_str());
}

void FillTimeAdjustmentList(ui::Dialog* page, int listId, int selected) {
  ComboRef list(page, listId);
  list.Reset();
  for (int hours = 0; hours <= 6; ++hours)
    list.AddItem(text::FormatChecked(WordText(295), hours), hours, hours == selected);
}

TimeStamp DayMonthStamp(const ui::Dialog* page, int pickerId) {
  std::uint8_t date[3] = {};
  GetDlgItemDate(page, pickerId, date);
  TimeStamp stamp;
  // Only the day and month are taken from the picker's three bytes; the other stamp fields keep
  // their defaults.
  stamp.day = date[0];
  stamp.month = date[1];
  return stamp;
}

std::vector<Row> ReadEntries(const std::function<void(Row&)>& fill) {
  std::vector<Row> entries(kEntryCount);
  for (int i = 0; i < kEntryCount; ++i) {
    // The index is set before fill runs, so fill can look the entry up by it.
    entries[static_cast<std::size_t>(i)].index = i;
    fill(entries[static_cast<std::size_t>(i)]);
  }
  return entries;
}

void ShowEntry(ui::Dialog* dialog, const std::uint8_t* entry, int hour, int minute) {
  dialog->SetWindowText(WordText(346));
  editor_page::SetLabels(*dialog, {{7062, 347}, {7063, 299}, {7064, 1315}, {1, 0}, {2, 1}});
  const int code = GetTimeEntryDay(entry);
  ComboRef list(dialog, kDayList);
  list.Reset();
  // The item data is the day code: 0 for unused, then 1-10, with the item matching the entry
  // selected.
  list.AddItem(WordText(kUnusedText), 0, code == 0);
  for (int c = 1; c <= kEveryDay; ++c) list.AddItem(WordText(kFirstDayText + c), c, c == code);
  TimeStamp stamp;
  stamp.minute = static_cast<std::uint8_t>(minute);
  stamp.hour = static_cast<std::uint8_t>(hour);
  SetDlgItemFromStamp(stamp, dialog, kTimePicker, true);
  prv_page::SetPickerFormat(dialog, kTimePicker, "HH:mm");
}

void StoreEntryDay(ui::Dialog* dialog, std::uint8_t* entry) {
  // -1 means the day list has no selection, and the entry's day is then left as it was.
  if (const auto code = ComboRef(dialog, kDayList).GetSelectedData(); code != -1)
    SetTimeEntryDay(entry, static_cast<int>(code));
}

void ReadEntryTime(const ui::Dialog* dialog, std::uint8_t& hour, std::uint8_t& minute) {
  std::uint8_t time[3] = {};
  GetDlgItemTime(dialog, kTimePicker, time);
  minute = time[1];
  // Hours wrap modulo 24, so a picker hour of 24 is stored as 0.
  hour = static_cast<std::uint8_t>(time[2] % 24);
}

bool EntryDayChosen(ui::Dialog* dialog) {
  // Both unused (0) and no selection (-1) count as not chosen.
  return ComboRef(dialog, kDayList).GetSelectedData() > 0;
}

}  // namespace prv_times
