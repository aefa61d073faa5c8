#pragma once

#include <cstdint>

// The layout code of the newest store; older stores carry lower codes and
// their records are converted on reading.
inline constexpr std::int32_t kCurrentStoreVersionCode = 310;

// Process-wide pair, set by every keyed read, first-record read and version
// probe of the zone and location tables. Both start at 0, so that before the
// first read a table takes its records as current.
extern std::int32_t LastStoreVersion;
extern std::int32_t CurrentStoreVersion;

inline bool StoreVersionsDiffer() {
  return LastStoreVersion != CurrentStoreVersion;
}

// Nearest integer, halves away from zero.
std::int32_t RoundToInt(double value);

// A store header keeps its version as a float (3.1); the code is that times 100.
std::int32_t StoreVersionCode(float headerVersion);
