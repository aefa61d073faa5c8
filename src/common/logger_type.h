#pragma once

#include <cstdint>

// One row of the fixed logger-type table. The table is read-only and lives
// for the whole process, so rows may be held by pointer.
struct LoggerTypeEntry {
  std::uint8_t typeCode;    // 255 in row 0: unknown type
  std::uint8_t reserved;
  std::int16_t nameText;    // word-table number of the display name
  std::uint8_t channels;
  std::int8_t iconFamily;
  std::uint16_t connectionKinds;
  std::uint16_t allowed[10];   // per baud index: kind bits that may use it
  std::uint16_t defaults[10];  // per baud index: kind bits that default to it
};

inline constexpr int kLoggerTypeRowCount = 68;

// The row of that type code (the last match); row 0 when none matches.
const LoggerTypeEntry* FindLoggerType(int typeCode);
// The row at index 0-67; row 0 for an index outside the table.
const LoggerTypeEntry* LoggerTypeRow(int index);
