#pragma once

// Year bytes as loggers and records carry them. One pivot for the whole
// library: a byte below 50 is 20xx. Years from 2050 on are beyond the
// formats and are not guessed at.
namespace common {

// Full year of a stored year byte: 0-49 -> 20xx, 50-99 -> 19xx, 100-199 are
// years since 1900; -1 for 200 and above.
int YearFromByte(int yearByte);

// The year byte a logger is sent: years since 1900, so a byte below 50 gets
// 100 added (24 goes out as 124); 50 and above go out unchanged.
int YearByteForLogger(int yearByte);

}  // namespace common
