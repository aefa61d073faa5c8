#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/location_record.h"
#include "store/store_environment.h"

// One complete location as the pickers and lists show it.
struct LocationListEntry {
  std::string key;
  std::string name;
  std::string dataNumber;
  std::string mobileNumber;
  std::uint8_t loggerType = 0;
};

// Every complete location of the data folder's location table, in table
// order. damaged, when given, tells whether the table holds records that
// could not be read, so that the list lacks locations.
std::vector<LocationListEntry> ListLocations(std::string_view dataFolder,
                                             const StoreEnvironment& env = CurrentStoreEnvironment(),
                                             bool* damaged = nullptr);

namespace ui {
class Window;
}

// Tells the user, in an error box owned by parent, that the location table
// of the data folder holds records that cannot be read.
void ShowUnreadableLocations(ui::Window* parent, std::string_view dataFolder);

// Compares the last digitCount characters of two pairs of numbers; flags[0]
// A1-B1, flags[1] A1-B2, flags[2] A2-B1, flags[3] A2-B2. True when any is set.
bool MatchNumberTails(int digitCount, std::string_view a1, std::string_view a2, std::string_view b1,
                      std::string_view b2, bool flags[4]);
bool MatchNumberTailsBySetting(std::string_view a1, std::string_view a2, std::string_view b1,
                               std::string_view b2, bool flags[4],
                               const StoreEnvironment& env = CurrentStoreEnvironment());

// The first other location whose data or mobile number ends like one of the
// record's, or null.
std::unique_ptr<LocationRecord> FindLocationWithSameNumbers(
    const LocationRecord& record, std::string_view dataFolder,
    const StoreEnvironment& env = CurrentStoreEnvironment());

// Radio loggers keep their 15-digit serial number in the mobile number
// field, starting with their type's prefix.
void NormaliseRadioId(LocationRecord& record);

