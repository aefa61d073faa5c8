/*
 * Tables year bytes against both conversions: 0 to 49 mean 2000 onward, and 50 to 99 mean 1900
 * onward. 100 to 199 count from 1900, and 200 up give -1. The logger form adds 100 below 50 and
 * keeps the byte otherwise.
 */
#include "common/year_bytes.h"

#include <gtest/gtest.h>

namespace {

TEST(YearBytes, PivotAt50AndYearsSince1900) {
  struct Case {
    int byte, year, forLogger;
  };
  const Case cases[] = {
      {0, 2000, 100},  {24, 2024, 124}, {26, 2026, 126}, {49, 2049, 149}, {50, 1950, 50},
      {70, 1970, 70},  {99, 1999, 99},  {100, 2000, 100}, {124, 2024, 124}, {199, 2099, 199},
      {200, -1, 200},  {255, -1, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::YearFromByte(c.byte), c.year) << c.byte;
    EXPECT_EQ(common::YearByteForLogger(c.byte), c.forLogger) << c.byte;
  }
}

}  // namespace
