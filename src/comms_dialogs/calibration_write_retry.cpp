/*
 * Turns a timed-out calibration write into a repeat by clearing the result and stepping the
 * position back, at most twice.
 */
#include "comms_dialogs/calibration_write_retry.h"

namespace {
constexpr std::int32_t kTimedOut = 3;
constexpr std::uint8_t kMostRepeats = 2;
}  // namespace

int CalibrationWriteRetry(std::int32_t& result, std::int32_t& position, std::uint8_t& retries) {
  if (result == kTimedOut && retries < kMostRepeats) {
    ++retries;
    result = 0;
    --position;
  }
  return 0;
}
