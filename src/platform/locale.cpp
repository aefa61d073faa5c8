/*
 * Formats a calendar date with a named locale's short-date pattern (D_FMT). It does this through a
 * locale object made for the call and freed before returning, so the process's own locale is never
 * touched.
 */
#include "platform/locale.h"

#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include <cstring>

#include "platform/clock.h"

namespace platform::locale {

bool FormatShortDate(int year, int month, int day, std::string_view localeName, std::string& out) {
  out.clear();
  const std::string name(localeName);
  locale_t loc = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return false;
  const char* fmt = nl_langinfo_l(D_FMT, loc);
  struct tm t;
  std::memset(&t, 0, sizeof t);
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  const std::int64_t days = clock::DaysFromCivil(year, month, day);
  // Negative counts stay in range, because days % 7 is at least -6 and adding 11 keeps the sum
  // positive; a count of 0 gives weekday 4.
  t.tm_wday = static_cast<int>(((days % 7) + 11) % 7);
  t.tm_yday = static_cast<int>(days - clock::DaysFromCivil(year, 1, 1));
  char buf[50];
  // An empty pattern is treated like a text that does not fit: n stays 0 and the call gives false.
  const std::size_t n = (fmt && *fmt) ? strftime_l(buf, sizeof buf, fmt, &t, loc) : 0;
  freelocale(loc);
  if (n == 0) return false;
  out.assign(buf, n);
  return true;
}

}  // namespace platform::locale
