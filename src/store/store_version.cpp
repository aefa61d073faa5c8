/*
 * Holds the process-wide store version pair and turns a header's float version into an integer
 * code by rounding.
 */
#include "store/store_version.h"

#include <cmath>
#include <limits>

std::int32_t LastStoreVersion = 0;
std::int32_t CurrentStoreVersion = 0;

std::int32_t RoundToInt(double value) {
  if (!(value == value)) return 0;  // a NaN from a damaged header
  const double r = value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
  if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

std::int32_t StoreVersionCode(float headerVersion) {
  // 3.1f holds about 3.0999999, so times 100 it is just under 310; rounding, not truncation,
  // yields 310.
  return RoundToInt(static_cast<double>(headerVersion) * 100.0);
}
