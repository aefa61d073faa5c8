#pragma once

#include <cstdint>

// The calibration writes' answer to a finished step: a time-out runs the
// same step again, at most twice in one run (the counter is never reset);
// any other result stands. It sits below the operations and the transfers,
// which both write calibration values this way. Returns 0.
int CalibrationWriteRetry(std::int32_t& result, std::int32_t& position, std::uint8_t& retries);
