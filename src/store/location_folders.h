#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/location_record.h"
#include "store/store_environment.h"
#include "store/zone_record.h"

// Folder names inside a data folder: "R" and the ids padded with '_'
// (zone 0001 -> R0001___, its location 2 -> R0001___/R0001__2 for id-part
// lengths 4 and 3). Ids become folder names, so each is checked first: an
// empty id, a separator, ".." or a control character is refused and no path
// is built.

// Fills width characters with '_' and puts the text right-aligned into
// them (a longer text: its first width characters). Returns the number of
// characters copied.
int PadLeftWithUnderscores(std::string_view text, std::string& out, int width);

// Whether an id or key may become part of a path.
bool IsSafePathId(std::string_view id);

// The builders give false, and no path, for an id that is not safe. The
// padded form of a short id comes back through the optional outputs; the
// caller's text is never changed.
bool BuildZoneFolder(const StoreEnvironment& env, std::string_view dataFolder, std::string_view zoneId,
                     std::string& path, std::string* paddedZoneId = nullptr);
bool BuildLocationFolder(const StoreEnvironment& env, std::string_view dataFolder,
                         std::optional<std::string_view> zoneId, std::string_view locationId,
                         std::string_view key, std::string& path, std::string* paddedZoneId = nullptr,
                         std::string* paddedLocationId = nullptr);
bool GetZoneFolder(std::string_view zoneId, std::string& path,
                   const StoreEnvironment& env = CurrentStoreEnvironment());
bool GetLocationFolder(std::optional<std::string_view> zoneId, std::string_view locationId,
                       std::string_view key, std::string& path,
                       const StoreEnvironment& env = CurrentStoreEnvironment());

// 0 when the zone (location) is stored and its folder exists or was made;
// -1 for an empty, unsafe or unknown id or a folder that cannot be made.
// A null data folder means the settings' data folder. Records are never made.
int EnsureZone(std::string_view zoneId, ZoneRecord* record, const std::string* dataFolder,
               const StoreEnvironment& env = CurrentStoreEnvironment());
int EnsureLocation(std::string_view zoneId, std::string_view locationId, LocationRecord* record,
                   const std::string* dataFolder, const StoreEnvironment& env = CurrentStoreEnvironment());
// 0 with the folder's path when the location is stored, whether or not its
// folder exists; -1 as for EnsureLocation. Nothing is made.
int FindLocationFolder(std::string_view zoneId, std::string_view locationId, std::string& path,
                       const StoreEnvironment& env = CurrentStoreEnvironment());
