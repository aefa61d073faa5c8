#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// What the stores take from the host's settings and texts, as plain values,
// so that the tables and records work on any data folder (the mirror folder,
// a test folder) and never reach into the settings object themselves.
struct LocationDefaults {
  std::uint8_t loggerType = 0;                  // the current logger type
  std::uint8_t baudIndex = 0;                   // baud index of new locations
  std::array<std::uint8_t, 20> settingsText{};  // copied into every new location
  std::array<std::uint8_t, 2> exportPrefix{};   // two export prefix characters
  std::string channelType1Name;                 // type name of channel 1
  std::string channelTypeOtherName;             // type name of channels 2-16
};

// The baud index a location should use for its type and connection.
using BaudIndexPicker = std::function<std::uint8_t(std::uint8_t baudIndex, std::uint8_t loggerType,
                                                   std::uint8_t connectionKind, std::uint8_t subMode)>;
// Reads "defloctn.cfg" over a location record and a communication-settings image.
using DefaultLocationReader = std::function<void(const std::string& path, std::span<std::uint8_t> record,
                                                 std::span<std::uint8_t> comms)>;

struct StoreEnvironment {
  std::string dataFolder;
  std::string settingsFolder;  // folder of "defloctn.cfg"; empty: the current folder
  int idPart1Length = 4;
  int idPart2Length = 3;
  std::string zoneDbName = "zonedb";
  std::string loggerDbName = "loggerdb";
  float unitsScale = 100.0f;
  std::int8_t numberTailDigits = 0;  // digits compared when matching telephone numbers
  std::int64_t daylightOffset = 0;   // seconds added to "now" for local stamps of writing
  LocationDefaults defaults;
  BaudIndexPicker pickBaudIndex;              // unset: the stored index stands
  DefaultLocationReader readDefaultLocation;  // unset: the built-in defaults stand
};

// The environment of the settings object of the current export call, unless
// one was installed. The reference stays valid until the next call.
const StoreEnvironment& CurrentStoreEnvironment();
void SetStoreEnvironment(StoreEnvironment environment);
void ClearStoreEnvironment();
