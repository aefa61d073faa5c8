/*
 * Converts the suite's seconds to calendar parts and text, builds seconds from dates and times,
 * and reads and writes date-time pickers. Two pieces of process state are shared: the Persian
 * flag, which FormatDateText consults, and the Persian date list, which lives in a function-local
 * static. FormatPersianDate loads the list on demand. ReleasePersianDates clears the list and its
 * loaded mark, so the next Persian conversion reads the file again. Picker values pass through
 * three-byte arrays in {second, minute, hour} and {day, month, years since 1900} order.
 */
#include "common/date_utils.h"

#include <string>
#include <utility>
#include <vector>

#include "common/retry_stdio_file.h"
#include "common/stamp_conversions.h"
#include "common/time_stamp.h"
#include "common/year_bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/controls.h"

namespace clk = platform::clock;

namespace {

constexpr std::int64_t kDay = 86400;
// gmtime gave up after the year 3000; past that a conversion fails.
const std::int64_t kLastSecond = clk::DaysFromCivil(3001, 1, 1) * kDay - 1;

// Read only by FormatDateText; it chooses the Persian lookup over FormatDate.
bool g_persianCalendar = false;

struct PersianDates {
  bool loaded = false;
  std::vector<std::pair<std::string, std::string>> pairs;  // Gregorian, Persian
};

// Built on first use and kept until the library unloads.
PersianDates& Persian() {
  static PersianDates dates;
  return dates;
}

// Breaks seconds down as universal time; false beyond the last convertible second.
bool Split(std::int64_t seconds, clk::CivilTime& t) {
  // Negative seconds are clamped to 0, so they read as 1 January 1970 00:00.
  if (seconds < 0) seconds = 0;
  if (seconds > kLastSecond) return false;
  t = clk::BreakDown(seconds);
  return true;
}

// Years of 1900 and later stay as they are, 0 to 199 go through common::YearFromByte, and any
// other value is taken as years since 1900. For example, 250 becomes 2150 and -5 becomes 1895.
int CompleteYear(int year) {
  if (year >= 1900) return year;
  if (year >= 0 && year < 200) return common::YearFromByte(year);
  return 1900 + year;
}

}  // namespace

int SecondsToDate(std::int64_t seconds, int& day, int& month, int& year) {
  clk::CivilTime t;
  if (!Split(seconds, t)) return -1;
  day = t.day;
  month = t.month;
  // Years since 1900: 2024 comes back as 124.
  year = t.year - 1900;
  return t.weekday;
}

int SecondsToTime(std::int64_t seconds, int& hour, int& minute, int& second) {
  clk::CivilTime t;
  if (!Split(seconds, t)) return -1;
  hour = t.hour;
  minute = t.minute;
  second = t.second;
  return 0;
}

std::int64_t DayStart(int year, int month, int day) {
  year = CompleteYear(year);
  // Months out of range roll into the neighbouring years, as mktime did.
  const int m0 = month - 1;
  // This is floor division of m0 by 12. Month 13 gives m0 12, a shift of 1 and January of the next
  // year. Month 0 gives m0 -1, a shift of -1 and December of the year before. Month -12 gives a
  // shift of -2 and December two years back.
  const int yearShift = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
  year += yearShift;
  month = m0 - yearShift * 12 + 1;
  // The date 1 January 1970 yields 86400 rather than 0.
  if (year == 1970 && month == 1 && day == 1) day = 2;
  // The day is added as an offset from the 1st, so day 0 is the last day of the previous month and
  // day 32 falls in the next month.
  const std::int64_t days = clk::DaysFromCivil(year, month, 1) + (day - 1);
  return days * kDay;
}

std::int64_t TimeToSeconds(int hour, int minute, int second) {
  // The parts are not range-checked: 25:00:00 gives 90000.
  return static_cast<std::int64_t>(hour) * 3600 + static_cast<std::int64_t>(minute) * 60 + second;
}

int FormatTimeOfDay(std::int64_t seconds, std::string& out) {
  int h = 0, m = 0, s = 0;
  out.clear();
  // SecondsToTime fails only beyond the year 3000; out then stays empty.
  if (SecondsToTime(seconds, h, m, s) != 0) return -1;
  out = text::Format("%02d:%02d:%02d", h, m, s);
  return 0;
}

// Example: a 600, b 0, c 0 gives 10. Integer division truncates toward zero, so -90 seconds gives
// -1.
std::int64_t MinutesBetween(std::int64_t a, std::int64_t b, std::int64_t c) { return (a + c - b) / 60; }

void FormatDate(int year, int month, int day, std::string& out, int order) {
  // Two-digit years of 50 and up mean 19xx and the rest mean 20xx. Years since 1900 also land
  // correctly: 124 becomes 2024.
  if (year < 1900) year = year >= 50 ? year + 1900 : year + 2000;
  const int yy = year % 100;
  switch (order) {
    case 0: out = text::Format("%02d/%02d/%02d", day, month, yy); break;
    case 1: out = text::Format("%02d/%02d/%02d", month, day, yy); break;
    case 2: out = text::Format("%02d/%02d/%02d", yy, month, day); break;
    case 4: out = text::Format("%02d/%02d/%04d", month, day, year); break;
    case 5: out = text::Format("%04d/%02d/%02d", year, month, day); break;
    // Order 3 and every unlisted order use this four-digit day-first form.
    default: out = text::Format("%02d/%02d/%04d", day, month, year); break;
  }
}

int FormatPersianDate(std::int64_t seconds, std::string& out) {
  LoadPersianDates();
  int day = 0, month = 0, year = 0;
  const int weekday = SecondsToDate(seconds, day, month, year);
  // The placeholder is set before the date check, so both a failed conversion and an unlisted day
  // leave it in out.
  out = "../../....";
  if (weekday < 0) return -1;
  // The key must match the file's first column after whitespace removal, for example "05/03/2024".
  const std::string key = text::Format("%02d/%02d/%04d", day, month, year + 1900);
  // A linear search; the first matching line wins.
  for (const auto& [gregorian, persian] : Persian().pairs) {
    if (gregorian == key) {
      out = persian;
      break;
    }
  }
  return weekday;
}

int FormatDateText(std::int64_t seconds, std::string& out, int order) {
  out.clear();
  // In Persian mode the order argument is ignored.
  if (g_persianCalendar) return FormatPersianDate(seconds, out);
  int day = 0, month = 0, year = 0;
  const int weekday = SecondsToDate(seconds, day, month, year);
  if (weekday < 0) return -1;
  // The full year is passed, so FormatDate's two-digit completion never applies here.
  FormatDate(year + 1900, month, day, out, order);
  return weekday;
}

void SetPersianCalendarFlag(bool on) { g_persianCalendar = on; }
bool PersianCalendarFlag() { return g_persianCalendar; }

void LoadPersianDates() {
  PersianDates& dates = Persian();
  // The list is marked as loaded before the file is opened, so a missing file is not tried again
  // until ReleasePersianDates runs.
  if (dates.loaded) return;
  dates.loaded = true;
  CRetryStdioFile file;
  // If the file cannot be opened, the list stays empty and every lookup gives the placeholder.
  if (!file.OpenWithRetry("farsi.csv", platform::files::File::kRead | CRetryStdioFile::kText)) return;
  std::string line;
  while (file.ReadString(line)) {
    // The old reader took at most 254 characters of a line.
    if (line.size() > 254) line.resize(254);
    std::string packed;
    for (char c : line) {
      // All spaces and tabs are removed, including any inside the Persian text.
      if (c != '\r' && c != '\n' && c != ' ' && c != '\t') packed.push_back(c);
    }
    // The text up to the first comma is the key; everything after it, further commas included, is
    // the Persian text. A line without a comma is skipped.
    const auto comma = packed.find(',');
    if (comma == std::string::npos) continue;
    dates.pairs.emplace_back(packed.substr(0, comma), packed.substr(comma + 1));
  }
}

void ReleasePersianDates() {
  PersianDates& dates = Persian();
  dates.pairs.clear();
  // The capacity is handed back too, and clearing loaded makes the next conversion reread the
  // file.
  dates.pairs.shrink_to_fit();
  dates.loaded = false;
}

std::size_t PersianDateCount() { return Persian().pairs.size(); }

// --- Date-time controls ----------------------------------------------------------

namespace {

constexpr std::int64_t kTenDays = 10 * kDay;

// Values are truncated to 8 bits, so a year difference above 255 wraps.
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value); }

// Year bytes of stamps: 50-99 the 1900s, 0-49 the 2000s.
int StampYear(int yy) { return yy >= 50 ? 1900 + yy : 2000 + yy; }

void SetPicker(ui::DateTimePicker* control, const ui::SystemTime& time, bool asTime) {
  if (!control) return;
  // The time-format style is added and never removed here, so the control keeps its time display
  // afterwards.
  if (asTime) control->ModifyStyle(0, ui::style::kTimeFormat);
  control->SetTime(time);
}

const ui::DateTimePicker* PickerOf(const ui::Window* dialog, int controlId) {
  return dialog ? dialog->Item<ui::DateTimePicker>(controlId) : nullptr;
}

ui::DateTimePicker* PickerOf(ui::Window* dialog, int controlId) {
  return dialog ? dialog->Item<ui::DateTimePicker>(controlId) : nullptr;
}

}  // namespace

void GetTimeFromCtrl(const ui::DateTimePicker* control, std::uint8_t out[3]) {
  // Zeros are written first, so a missing control still leaves defined bytes.
  out[0] = out[1] = out[2] = 0;
  if (!control) return;
  ui::SystemTime t;
  control->GetTime(t);
  out[0] = Byte(t.second);
  out[1] = Byte(t.minute);
  out[2] = Byte(t.hour);
}

void GetDateFromCtrl(const ui::DateTimePicker* control, std::uint8_t out[3]) {
  // These defaults are 1 January 2000.
  out[0] = 1;
  out[1] = 1;
  out[2] = 100;
  if (!control) return;
  ui::SystemTime t;
  control->GetTime(t);
  out[0] = Byte(t.day);
  out[1] = Byte(t.month);
  // For example, 2024 is stored as 124.
  out[2] = Byte(t.year - 1900);
}

std::int64_t TimeOfDayFromCtrl(const ui::DateTimePicker* control) {
  std::uint8_t t[3];
  GetTimeFromCtrl(control, t);
  // The bytes are reversed into hour, minute, second order.
  return TimeToSeconds(t[2], t[1], t[0]);
}

std::int64_t DayStartFromCtrl(const ui::DateTimePicker* control) {
  std::uint8_t d[3];
  GetDateFromCtrl(control, d);
  // Without a control the defaults {1, 1, 100} are used, giving DayStart(100, 1, 1).
  return DayStart(d[2], d[1], d[0]);
}

void SetCtrlFromSeconds(std::int64_t seconds, ui::DateTimePicker* control, bool asTime) {
  if (!control) return;
  // Example: 3600 (01:00) becomes 11 January 1970 01:00. The time of day is kept and the control
  // gets a valid date.
  if (seconds < kTenDays) seconds += kTenDays;
  TimeStamp s;
  StampConversions::SecondsToStamp(seconds, s);
  SetPicker(control, {StampYear(s.year), s.month, s.day, s.hour, s.minute, s.second}, asTime);
}

void SetCtrlFromStamp(const TimeStamp& stamp, ui::DateTimePicker* control, bool asTime) {
  if (!control) return;
  TimeStamp s = stamp;
  if (s.month == 0 || s.month > 12) s.month = 1;
  if (s.day == 0 || s.day > 31) s.day = 1;
  int year = StampYear(s.year);
  // An out-of-range year resets the whole date to 1 January 2000 but keeps the time of day.
  if (year < 1970 || year > 3000) {
    year = 2000;
    s.month = 1;
    s.day = 1;
  }
  SetPicker(control, {year, s.month, s.day, s.hour, s.minute, s.second}, asTime);
}

void GetDlgItemTime(const ui::Window* dialog, int controlId, std::uint8_t out[3]) {
  GetTimeFromCtrl(PickerOf(dialog, controlId), out);
}

void GetDlgItemDate(const ui::Window* dialog, int controlId, std::uint8_t out[3]) {
  GetDateFromCtrl(PickerOf(dialog, controlId), out);
}

std::int64_t GetDlgItemTimeOfDay(const ui::Window* dialog, int controlId) {
  return TimeOfDayFromCtrl(PickerOf(dialog, controlId));
}

std::int64_t GetDlgItemDayStart(const ui::Window* dialog, int controlId) {
  const ui::DateTimePicker* control = PickerOf(dialog, controlId);
  // A missing item gives 0 here, whereas DayStartFromCtrl with a null control would give the
  // default date's seconds.
  return control ? DayStartFromCtrl(control) : 0;
}

void SetDlgItemFromSeconds(std::int64_t seconds, ui::Window* dialog, int controlId, bool asTime) {
  SetCtrlFromSeconds(seconds, PickerOf(dialog, controlId), asTime);
}

void SetDlgItemFromStamp(const TimeStamp& stamp, ui::Window* dialog, int controlId, bool asTime) {
  SetCtrlFromStamp(stamp, PickerOf(dialog, controlId), asTime);
}
