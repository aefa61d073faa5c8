#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>

#include "common/control_utils.h"

namespace ui {
class Dialog;
}

// What the parameter editor pages share: labels from the word table, choice
// lists that carry the stored value as item data, checked number edits and
// the date-time pickers of times, rates and dates.
namespace editor_page {

// A control id and the word text it shows.
struct Label {
  int id;
  int text;
};
void SetLabels(ui::Dialog& page, std::initializer_list<Label> labels);

// Controls missing from a template are passed over.
void ShowControls(ui::Dialog& page, std::initializer_list<int> ids, bool show);
void EnableControls(ui::Dialog& page, std::initializer_list<int> ids, bool enable);

// An item of a choice list: its text and the value it stands for.
struct Choice {
  std::string text;
  std::intptr_t data;
};
// Empties the list, adds the choices in order and selects the item holding
// the value; a value not offered leaves the list without a selection.
void FillChoices(ComboRef list, std::span<const Choice> choices, std::intptr_t value);
// Selects the item holding the value, or none when no item does (a redraw
// never keeps an earlier selection for a value that is not offered).
void SelectData(ComboRef list, std::intptr_t value);

// Hands the item data of the list's selection to store. A list without a
// selection leaves the field as it was: store is not called. Returns whether
// it was.
template <typename Store>
bool StoreSelection(const ComboRef& list, Store&& store) {
  const std::intptr_t data = list.GetSelectedData();
  if (data == -1) return false;
  std::forward<Store>(store)(data);
  return true;
}

// Number edits checked against limits; on a refusal the error box shows the
// field's label text (a word text), a blank line and the detail text: 548
// for decimal fields, 547 for whole numbers.
bool CheckFloatEdit(ui::Dialog& page, int editId, float maximum, float minimum, bool zeroAllowed,
                    bool restoreOnError, float& value, int labelText);
bool CheckIntegerEdit(ui::Dialog& page, int editId, int maximum, int minimum, bool zeroAllowed,
                      bool restoreOnError, int& value, int labelText);

// A time in seconds since 1970 on a time-of-day picker and a date picker
// (seconds below ten days are shown ten days later).
void ShowTime(ui::Dialog& page, int timeId, int dateId, std::int64_t seconds);
// Start of the day of the date picker plus the time of day of the other;
// a date past the last 32-bit time gives that time.
std::int32_t ReadTime(const ui::Dialog& page, int timeId, int dateId);

// A rate in seconds on a time-of-day picker shown as "HH:mm:ss": the
// largest rate it can hold is 23:59:59.
void ShowRate(ui::Dialog& page, int pickerId, std::int64_t seconds);
std::int32_t ReadRate(const ui::Dialog& page, int pickerId);

// A date of 3 bytes {day, month, year} on a date picker. The high four bits
// of the month byte are not the month's; a null date leaves the picker as it is.
void ShowDate(ui::Dialog& page, int pickerId, const std::uint8_t* date);
// {day 1-31, month 1-12, years since 1900}.
void ReadDate(const ui::Dialog& page, int pickerId, std::uint8_t out[3]);

}  // namespace editor_page
