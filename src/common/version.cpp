/*
 * Returns the library's fixed version text, held in static storage for the whole process.
 */
#include "common/version.h"

const char* GetVersionText() {
  static const char kVersion[] = "V4.84.1";
  return kVersion;
}
