/*
 * Helpers used by the editor pages, each acting on controls of the dialog it is given by id, with
 * no state of its own. Labels and error texts come from the word table through WordText. Choice
 * lists are keyed by item data, so a page selects and reads values and never positions. The number
 * checks pass their texts on to ValidateFloatEdit and ValidateIntegerEdit. Times, rates and dates
 * move between picker controls and seconds or byte triples through the date helpers.
 */
#include "params/editors/editor_page_common.h"

#include <algorithm>
#include <limits>

#include "common/date_utils.h"
#include "common/time_stamp.h"
#include "common/word_text.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

namespace editor_page {

namespace {
constexpr int kDecimalDetailText = 548;
constexpr int kWholeNumberDetailText = 547;
// Picker format for rates: hours, minutes and seconds with no date part.
constexpr char kRateFormat[] = "HH:mm:ss";
}  // namespace

void SetLabels(ui::Dialog& page, std::initializer_list<Label> labels) {
  for (const Label& label : labels) page.SetDlgItemText(label.id, WordText(label.text));
}

void ShowControls(ui::Dialog& page, std::initializer_list<int> ids, bool show) {
  for (int id : ids)
    if (ui::Window* w = page.GetDlgItem(id)) w->ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
}

void EnableControls(ui::Dialog& page, std::initializer_list<int> ids, bool enable) {
  for (int id : ids)
    if (ui::Window* w = page.GetDlgItem(id)) w->EnableWindow(enable);
}

void FillChoices(ComboRef list, std::span<const Choice> choices, std::intptr_t value) {
  // Emptying first lets a page refill the same list on every redraw without repeating items.
  list.Reset();
  // No item is selected while adding; the selection is set once, by data, after every item is in
  // place.
  for (const Choice& c : choices) list.AddItem(c.text, c.data, false);
  list.SelectByData(value);
}

void SelectData(ComboRef list, std::intptr_t value) {
  // Clearing first matters because SelectByData finds nothing for a value that is not offered, and
  // the old selection would otherwise stay.
  list.SelectIndex(-1);
  list.SelectByData(value);
}

bool CheckFloatEdit(ui::Dialog& page, int editId, float maximum, float minimum, bool zeroAllowed,
                    bool restoreOnError, float& value, int labelText) {
  // Both texts are held in locals so the c_str pointers stay valid for the whole validation call.
  const std::string detail = WordText(kDecimalDetailText);
  const std::string label = WordText(labelText);
  return ValidateFloatEdit(page.Item<ui::Edit>(editId), maximum, minimum, zeroAllowed, restoreOnError, value,
                           detail.c_str(), label.c_str());
}

bool CheckIntegerEdit(ui::Dialog& page, int editId, int maximum, int minimum, bool zeroAllowed,
                      bool restoreOnError, int& value, int labelText) {
  const std::string detail = WordText(kWholeNumberDetailText);
  const std::string label = WordText(labelText);
  return ValidateIntegerEdit(page.Item<ui::Edit>(editId), maximum, minimum, zeroAllowed, restoreOnError, value,
                             detail.c_str(), label.c_str());
}

void ShowTime(ui::Dialog& page, int timeId, int dateId, std::int64_t seconds) {
  // The same seconds go to both pickers: true puts the time of day on the time picker, false puts
  // the date on the date picker.
  SetDlgItemFromSeconds(seconds, &page, timeId, true);
  SetDlgItemFromSeconds(seconds, &page, dateId, false);
}

std::int32_t ReadTime(const ui::Dialog& page, int timeId, int dateId) {
  // Example: a day start of 86400 plus a time of day of 3600 gives 90000. A negative sum becomes
  // 0.
  const std::int64_t seconds = GetDlgItemDayStart(&page, dateId) + GetDlgItemTimeOfDay(&page, timeId);
  // A date past January 2038 does not fit the 32-bit times: it stops at the last one.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(seconds, 0, std::numeric_limits<std::int32_t>::max()));
}

void ShowRate(ui::Dialog& page, int pickerId, std::int64_t seconds) {
  // The format is set before the value. Without that picker no format is set, but the value is
  // still written.
  if (auto* picker = page.Item<ui::DateTimePicker>(pickerId)) picker->SetFormat(kRateFormat);
  SetDlgItemFromSeconds(seconds, &page, pickerId, true);
}

std::int32_t ReadRate(const ui::Dialog& page, int pickerId) {
  // Only the time of day is read, so 01:30:00 gives 5400 and the date part is ignored.
  return static_cast<std::int32_t>(GetDlgItemTimeOfDay(&page, pickerId));
}

void ShowDate(ui::Dialog& page, int pickerId, const std::uint8_t* date) {
  if (!date) return;
  TimeStamp stamp;
  stamp.day = date[0];
  // Only the low four bits are kept, so a month byte of 0x3C gives 12.
  stamp.month = static_cast<std::uint8_t>(date[1] & 0x0F);
  stamp.year = date[2];
  SetDlgItemFromStamp(stamp, &page, pickerId, false);
}

void ReadDate(const ui::Dialog& page, int pickerId, std::uint8_t out[3]) {
  // Writes all three bytes of out.
  GetDlgItemDate(&page, pickerId, out);
}

}  // namespace editor_page
