#pragma once

#include <cstdint>
#include <string>

// Dates and times in the suite's convention: seconds since 1970 counting the
// local wall-clock time as if it were UTC. Conversions from seconds are plain
// calendar arithmetic; only the clock reading (CSystemSettings) starts from
// local time.

// Weekday 0-6 (0 = Sunday) and the date of seconds; month 1-12, year as years
// since 1900. -1 when the seconds lie beyond the year 3000. Negative seconds
// count as 0.
int SecondsToDate(std::int64_t seconds, int& day, int& month, int& year);
// 0, or -1 as above.
int SecondsToTime(std::int64_t seconds, int& hour, int& minute, int& second);
// Seconds of 00:00 of a date. Years below 1900 are completed (0-49 20xx,
// 50-99 19xx, others years since 1900); a month or day out of range rolls
// over as the C library's local-time conversion did. 1 January 1970 counts as
// 2 January, as it always has in the suite's files.
std::int64_t DayStart(int year, int month, int day);
std::int64_t TimeToSeconds(int hour, int minute, int second);
// "%02d:%02d:%02d"; 0, or -1 (out empty) on failure.
int FormatTimeOfDay(std::int64_t seconds, std::string& out);
// (a + c - b) / 60, truncated toward zero.
std::int64_t MinutesBetween(std::int64_t a, std::int64_t b, std::int64_t c);

// Date in one of the six date orders: 0 dd/mm/yy, 1 mm/dd/yy, 2 yy/mm/dd,
// 3 dd/mm/yyyy, 4 mm/dd/yyyy, 5 yyyy/mm/dd; any other order as 3.
void FormatDate(int year, int month, int day, std::string& out, int order);
// Persian date text of the day from "farsi.csv"; "../../...." when the day is
// not listed. Weekday, or -1.
int FormatPersianDate(std::int64_t seconds, std::string& out);
// The date of seconds in the given order, or in the Persian calendar when its
// flag is set. Weekday, or -1 (out empty).
int FormatDateText(std::int64_t seconds, std::string& out, int order);

// Process-wide: set by the export frame when the settings ask for it.
void SetPersianCalendarFlag(bool on);
bool PersianCalendarFlag();

// The Persian date list read from "farsi.csv" in the current folder. Every
// Persian conversion loads it when it is not loaded; the end of every export
// call releases it. It is also freed when the library is unloaded.
void LoadPersianDates();
void ReleasePersianDates();
std::size_t PersianDateCount();

// Date-time controls. A missing control (or dialog item) is allowed
// everywhere: reads give the values named below, writes do nothing. The
// control keeps a local wall-clock time, which in the suite's convention is
// the time the seconds count.
namespace ui {
class DateTimePicker;
class Window;
}  // namespace ui
struct TimeStamp;

// {second, minute, hour}; zeros without a control.
void GetTimeFromCtrl(const ui::DateTimePicker* control, std::uint8_t out[3]);
// {day, month, years since 1900}; {1, 1, 100} without a control.
void GetDateFromCtrl(const ui::DateTimePicker* control, std::uint8_t out[3]);
// Seconds since midnight of the control's time; 0 without a control.
std::int64_t TimeOfDayFromCtrl(const ui::DateTimePicker* control);
// DayStart of the control's date.
std::int64_t DayStartFromCtrl(const ui::DateTimePicker* control);
// Seconds below ten days are moved on by ten days, so that a bare time of
// day still makes a date the control takes. asTime switches the control to
// its time display first.
void SetCtrlFromSeconds(std::int64_t seconds, ui::DateTimePicker* control, bool asTime);
// The stamp is repaired on a copy (month or day out of range: 1; a year
// outside 1970-3000: 1 January 2000), so showing a damaged stamp never
// changes the caller's bytes.
void SetCtrlFromStamp(const TimeStamp& stamp, ui::DateTimePicker* control, bool asTime);

void GetDlgItemTime(const ui::Window* dialog, int controlId, std::uint8_t out[3]);
void GetDlgItemDate(const ui::Window* dialog, int controlId, std::uint8_t out[3]);
// 0 when the item is missing.
std::int64_t GetDlgItemTimeOfDay(const ui::Window* dialog, int controlId);
std::int64_t GetDlgItemDayStart(const ui::Window* dialog, int controlId);
void SetDlgItemFromSeconds(std::int64_t seconds, ui::Window* dialog, int controlId, bool asTime);
void SetDlgItemFromStamp(const TimeStamp& stamp, ui::Window* dialog, int controlId, bool asTime);
