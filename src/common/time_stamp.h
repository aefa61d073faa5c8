#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The loggers' 6-byte time stamp. Bit 7 of the second byte is a flag that
// conversions ignore; the year is kept modulo 100.
struct TimeStamp {
  std::uint8_t second = 0;
  std::uint8_t minute = 0;
  std::uint8_t hour = 0;
  std::uint8_t day = 0;
  std::uint8_t month = 0;  // 1-12
  std::uint8_t year = 0;   // modulo 100

  static TimeStamp FromBytes(const std::uint8_t* p) {
    TimeStamp s;
    std::memcpy(&s, p, sizeof s);
    return s;
  }
  void ToBytes(std::uint8_t* p) const { std::memcpy(p, this, sizeof *this); }
  bool operator==(const TimeStamp&) const = default;
};
static_assert(sizeof(TimeStamp) == 6);
static_assert(offsetof(TimeStamp, second) == 0 && offsetof(TimeStamp, minute) == 1 &&
              offsetof(TimeStamp, hour) == 2 && offsetof(TimeStamp, day) == 3 &&
              offsetof(TimeStamp, month) == 4 && offsetof(TimeStamp, year) == 5);
