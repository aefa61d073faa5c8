/*
 * Resets a settings image to zeros, then sets the head byte, the call times, a byte in each call
 * window and the 255 markers.
 */
#include "common/comms_settings_image.h"

#include <cstring>

void CommsSettingsImage::SetDefaults() {
  std::memset(bytes, 0, sizeof bytes);
  bytes[kHead] = 1;
  // Every call time starts disabled, one an hour.
  for (std::size_t k = 0; k < kCallTimeCount; ++k) {
    // Entry k is {0, k + 1, 4}. For example, k = 0 fills bytes 175-177 with 0, 1 and 4.
    std::uint8_t* entry = bytes + kCallTimes + 3 * k;
    entry[0] = 0;
    entry[1] = static_cast<std::uint8_t>(k + 1);
    entry[2] = 4;
  }
  for (std::size_t w = 0; w < kCallWindowCount; ++w) {
    // The last byte of each six-byte window.
    bytes[kCallWindows + kCallWindowSize * w + 5] = 1;
  }
  bytes[kLoggerSettings] = 255;
  bytes[kLoggerSettings + 1] = 255;
  bytes[kLoggerSettings + 2] = 255;
  bytes[kFrequency1] = 255;
  bytes[kFrequency2] = 255;
  bytes[kDataDestination] = 1;
  bytes[kAlarmDestination] = 1;
  bytes[kOfferedDestinations] = 255;
}
