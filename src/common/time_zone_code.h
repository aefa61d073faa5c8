#pragma once

#include <cstdint>

// The time-zone code an upload offers (codes as the zone lists carry them:
// 104-152, 128 being UTC).

// The settings' default code, or UTC while the settings hold none of the
// list (a fresh settings file holds 0).
std::uint8_t DefaultTimeZoneCode(int settingsCode);
// The logger's own code when it is one of the list, else the default.
std::uint8_t TimeZoneCodeOr(int loggerCode, int settingsCode);
