#pragma once

#include <string>
#include <string_view>

// The system's regional settings, read without ever changing the process's
// locale (the host shares the process).
namespace platform::locale {

// A date written with the short-date format of a locale; an empty name means
// the user's default (LC_ALL, LC_TIME, LANG). False when the locale is not
// installed or the text does not fit 50 characters.
bool FormatShortDate(int year, int month, int day, std::string_view localeName, std::string& out);

}  // namespace platform::locale
