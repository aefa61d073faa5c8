#pragma once

#include <cstddef>
#include <cstdint>

#include "common/location_record_bytes.h"

// A calling logger's communication settings, whatever its family. The byte
// layout travels in the last-known file and in "defloctn.cfg", so it is kept
// as bytes and reached through the named offsets below.
struct CommsSettingsImage {
  static constexpr std::size_t kSize = 1876;

  static constexpr std::size_t kHead = 0;          // 9 bytes, byte 0 is 1 by default
  static constexpr std::size_t kHeadExtra = 9;     // 50 bytes
  static constexpr std::size_t kDialNumbers = 59;  // 4 x 29
  static constexpr std::size_t kDialNumberSize = 29;
  static constexpr std::size_t kCallTimes = 175;  // 24 x {minute, hour, destination}
  static constexpr std::size_t kCallTimeCount = 24;
  static constexpr std::size_t kCallWindows = 247;  // 97 x 6
  static constexpr std::size_t kCallWindowCount = 97;
  static constexpr std::size_t kCallWindowSize = 6;
  static constexpr std::size_t kLoggerSettings = 829;  // 3 bytes
  static constexpr std::size_t kEmail1 = 832;
  static constexpr std::size_t kEmail2 = 872;
  static constexpr std::size_t kFrequency1 = 912;
  static constexpr std::size_t kFrequency2 = 913;
  static constexpr std::size_t kWindowStartHour = 914;
  static constexpr std::size_t kWindowEndHour = 915;
  static constexpr std::size_t kGprsUser = 916;
  static constexpr std::size_t kGprsPassword = 976;
  static constexpr std::size_t kApn = 1036;
  static constexpr std::size_t kSmtpServer = 1096;
  static constexpr std::size_t kEmailUser = 1156;
  static constexpr std::size_t kEmailPassword = 1216;
  static constexpr std::size_t kServer1Address = 1276;
  static constexpr std::size_t kServer1Port = 1340;
  static constexpr std::size_t kServer1User = 1342;
  static constexpr std::size_t kServer1Password = 1374;
  static constexpr std::size_t kServer1Folder = 1406;
  static constexpr std::size_t kServer2Address = 1438;
  static constexpr std::size_t kServer2Port = 1502;
  static constexpr std::size_t kServer2User = 1504;
  static constexpr std::size_t kServer2Password = 1536;
  static constexpr std::size_t kServer2Folder = 1568;
  static constexpr std::size_t kServer1Passive = 1600;
  static constexpr std::size_t kServer2Passive = 1601;
  static constexpr std::size_t kDataDestination = 1602;
  static constexpr std::size_t kAlarmDestination = 1603;
  static constexpr std::size_t kOfferedDestinations = 1604;
  static constexpr std::size_t kSerialText = 1605;  // 19 characters
  static constexpr std::size_t kSerialTextSize = 19;
  static constexpr std::size_t kSerialTextEnd = 1624;  // its terminator
  static constexpr std::size_t kDualAlarmOffered = 1625;
  static constexpr std::size_t kDualAlarmInUse = 1626;

  std::uint8_t bytes[kSize];

  // The defaults every reader and the last-known loader start from.
  void SetDefaults();
};
static_assert(sizeof(CommsSettingsImage) == CommsSettingsImage::kSize);
static_assert(CommsSettingsImage::kSize == kCommsSettingsImageSize);
