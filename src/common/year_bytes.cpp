/*
 * Converts year bytes to full years and to what loggers are sent, pivoting at 50.
 */
#include "common/year_bytes.h"

namespace common {

int YearFromByte(int yearByte) {
  if (yearByte < 0 || yearByte >= 200) return -1;
  if (yearByte < 50) return 2000 + yearByte;
  return 1900 + yearByte;
}

int YearByteForLogger(int yearByte) { return yearByte < 50 ? yearByte + 100 : yearByte; }

}  // namespace common
