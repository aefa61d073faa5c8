/*
 * Picks the time-zone code to offer: the logger's code when it is listed, else the settings' code
 * when it is listed, else UTC.
 */
#include "common/time_zone_code.h"

#include "common/control_utils.h"

namespace {
bool IsListed(int code) {
  return code >= kUtcOffsetFirst && code <= kUtcOffsetLast;
}
}  // namespace

std::uint8_t DefaultTimeZoneCode(int settingsCode) {
  return static_cast<std::uint8_t>(IsListed(settingsCode) ? settingsCode : kUtcOffsetZero);
}

std::uint8_t TimeZoneCodeOr(int loggerCode, int settingsCode) {
  return IsListed(loggerCode) ? static_cast<std::uint8_t>(loggerCode) : DefaultTimeZoneCode(settingsCode);
}
