#pragma once

// Blocks of each family placed by hand with the fields a download's timing
// is read from: a start at 00:00 (or 06:00) on 13 December 2026, a clock at
// 10:07 and the family's end and memory fields.

#include <cstdint>

#include "common/time_stamp.h"
#include "view_test_support.h"

namespace family_blocks {

using view_test::Bytes;
using view_test::Le16;
using view_test::Le32;
using view_test::PutAt;

// 13 December 2026 at a time of day.
inline Bytes At(int hour, int minute, int second = 0) {
  return {static_cast<std::uint8_t>(second),
          static_cast<std::uint8_t>(minute),
          static_cast<std::uint8_t>(hour),
          13,
          12,
          26};
}

inline TimeStamp StampAt(int hour, int minute, int second = 0) {
  return TimeStamp::FromBytes(At(hour, minute, second).data());
}

// Intervals of 900 s and 60 s, stop at 23:45.
inline void Place74(std::uint8_t* a, bool cyclic, bool clockValid) {
  PutAt(a, 0, {0x00, static_cast<std::uint8_t>(cyclic ? 0x80 : 0x00)});
  PutAt(a, 4, At(10, 7));
  PutAt(a, 10, {0, 15, 0, 0, 1, 0});
  PutAt(a, 38, At(0, 0));
  PutAt(a, 52, At(23, 45));
  PutAt(a, 71, {static_cast<std::uint8_t>(clockValid ? 0xC2 : 0xC0)});
}

// Cyclic, 900 s, the clock valid.
inline void Place184(std::uint8_t* a) {
  PutAt(a, 0, At(23, 45));
  PutAt(a, 6, At(0, 0));
  PutAt(a, 12, {0x80});
  PutAt(a, 37, {0, 15, 0});
  PutAt(a, 89, At(10, 7));
  PutAt(a, 180, {0x02});
}

// Start 06:00, 5 minutes; variant 'S' counts with B, C, D and A.
inline void Place224(std::uint8_t* a, char variant, int b, int c, int d, int counterA) {
  PutAt(a, 6, At(6, 0));
  PutAt(a, 12, At(10, 7));
  PutAt(a, 20, {0x05});
  PutAt(a, 56, {static_cast<std::uint8_t>(variant)});
  PutAt(a, 64, Le16(static_cast<unsigned>(b)));
  PutAt(a, 66, Le16(static_cast<unsigned>(c)));
  PutAt(a, 68, Le16(static_cast<unsigned>(d)));
  PutAt(a, 70, {static_cast<std::uint8_t>(0x80 | counterA)});
}

// One-minute interval, counters B 100, C 149, D 110 and A 2; the end is
// counted and the clock does not end it.
inline void Place384Counters(std::uint8_t* a, bool cyclic) {
  PutAt(a, 8, At(0, 0));
  PutAt(a, 14, {0, 1, 0});
  PutAt(a, 22, Le32(100));
  PutAt(a, 26, Le32(149));
  PutAt(a, 30, Le32(110));
  PutAt(a, 34, {static_cast<std::uint8_t>(cyclic ? 0x80 : 0x00)});
  PutAt(a, 36, Le16(0x8002));
  PutAt(a, 38, At(10, 7));
  PutAt(a, 196, {0x00});
  PutAt(a, 197, {0x00});
}

// Record set 0 of the 426-byte layouts: 900 s, cyclic, the clock valid.
inline void Place426(std::uint8_t* a) {
  PutAt(a, 2, At(23, 45));
  PutAt(a, 8, At(0, 0));
  PutAt(a, 20, {0, 15, 0});
  PutAt(a, 28, {0x80});
  PutAt(a, 46, At(10, 7));
  PutAt(a, 270, {0x02});
}

// Record set 1: 900 s, cyclic, every counter 1, the clock ends it.
inline void Place426Set1(std::uint8_t* a) {
  PutAt(a, 14, At(0, 0));
  PutAt(a, 24, {0, 15, 0});
  PutAt(a, 29, {0x80});
  PutAt(a, 46, At(10, 7));
  PutAt(a, 160, Le16(1));
  PutAt(a, 162, Le16(1));
  PutAt(a, 164, Le16(1));
  PutAt(a, 204, Le16(1));
  PutAt(a, 270, {0x08});
}

}  // namespace family_blocks
