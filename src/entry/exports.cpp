// The library's only entry points. Each is a thin C-linkage wrapper; the work
// lives in brelvinor_core.
#include "entry/version.h"

#define BRELVINOR_EXPORT extern "C" __attribute__((visibility("default")))

BRELVINOR_EXPORT const char* BrelvinorDLLGetVersion() { return GetVersionText(); }
