/*
 * Turns zone and location ids into folder paths under a data folder. The Ensure and Find calls
 * first look the id up in the zone or location table, then make or report the folder. Every
 * builder rejects an unsafe id, upper-cases it and pads it with '_' to the environment's id-part
 * lengths, clamped to 0-7. The table lookup keys are the padded ids in the caller's own case, not
 * the upper-cased folder names. Each table is opened, read once and closed before any folder is
 * made.
 */
#include "store/location_folders.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/text.h"
#include "store/location_table.h"
#include "store/zone_table.h"

namespace {

// Keeps an id-part length in 0-7, so that 7 - length in ZonePart7 is never negative and Padded
// never gets a negative width.
int Clamp(int length) {
  return std::clamp(length, 0, 7);
}

// Builds a seven-character zone part: the id right-aligned in part1 characters, then 7 - part1
// underscores. Zone "0001" with part1 4 gives "0001___". An id longer than part1 keeps only its
// first part1 characters. part1 must already be clamped.
std::string ZonePart7(std::string_view zoneId, int part1) {
  std::string z;
  PadLeftWithUnderscores(zoneId, z, part1);
  z.append(static_cast<std::size_t>(7 - part1), '_');
  return z;
}

std::string Padded(std::string_view id, int width) {
  std::string out;
  PadLeftWithUnderscores(id, out, width);
  return out;
}

}  // namespace

// A negative width counts as 0, which gives an empty out and a return of 0. Text "2" with width 3
// gives "__2" and returns 1; text "ABCDE" with width 3 gives "ABC" and returns 3.
int PadLeftWithUnderscores(std::string_view text, std::string& out, int width) {
  if (width < 0) width = 0;
  const auto w = static_cast<std::size_t>(width);
  out.assign(w, '_');
  const std::size_t n = std::min(text.size(), w);
  out.replace(w - n, n, text.substr(0, n));
  return static_cast<int>(n);
}

// Any "..", even inside a name such as "a..b", is refused. Bytes of 0x80 and above pass the
// per-character test.
bool IsSafePathId(std::string_view id) {
  if (id.empty() || id == "." || id.find("..") != std::string_view::npos) return false;
  return std::none_of(id.begin(), id.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
  });
}

bool BuildZoneFolder(const StoreEnvironment& env, std::string_view dataFolder, std::string_view zoneId,
                     std::string& path, std::string* paddedZoneId) {
  if (!IsSafePathId(zoneId)) return false;
  const int part1 = Clamp(env.idPart1Length);
  const std::string zone = text::ToUpper(zoneId);
  // The folder name uses the upper-cased id, but the padded id handed back keeps the caller's
  // case.
  path = platform::files::JoinPath(dataFolder, "R" + ZonePart7(zone, part1));
  // An id at least part1 long comes back unpadded and uncut, while the folder name keeps only its
  // first part1 characters.
  if (paddedZoneId && zoneId.size() < static_cast<std::size_t>(part1))
    *paddedZoneId = Padded(zoneId, part1);
  else if (paddedZoneId)
    *paddedZoneId = std::string(zoneId);
  return true;
}

bool BuildLocationFolder(const StoreEnvironment& env, std::string_view dataFolder,
                         std::optional<std::string_view> zoneId, std::string_view locationId,
                         std::string_view key, std::string& path, std::string* paddedZoneId,
                         std::string* paddedLocationId) {
  const int part1 = Clamp(env.idPart1Length);
  const int part2 = Clamp(env.idPart2Length);
  // With a zone id, the path is zone folder / "R" + padded zone + padded location, and key is
  // neither checked nor used.
  if (zoneId) {
    if (!IsSafePathId(*zoneId) || !IsSafePathId(locationId)) return false;
    std::string zoneFolder;
    if (!BuildZoneFolder(env, dataFolder, *zoneId, zoneFolder, paddedZoneId)) return false;
    // Zone "0001" and location "2" with lengths 4 and 3 give R0001__2 inside R0001___.
    const std::string name =
        "R" + Padded(text::ToUpper(*zoneId), part1) + Padded(text::ToUpper(locationId), part2);
    path = platform::files::JoinPath(zoneFolder, name);
    if (paddedLocationId) {
      *paddedLocationId = locationId.size() < static_cast<std::size_t>(part2) ? Padded(locationId, part2)
                                                                              : std::string(locationId);
    }
    return true;
  }
  // Without a zone id, locationId is ignored and the padded outputs are left untouched.
  if (!IsSafePathId(key)) return false;
  const std::string upper = text::ToUpper(key);
  // The key's first seven characters name the zone folder. Key "0001__2" with part1 4 keeps
  // "0001", giving zone folder R0001___ and path R0001___/R0001__2.
  const std::string zone = ZonePart7(std::string_view(upper).substr(0, 7), part1);
  path = platform::files::JoinPath(platform::files::JoinPath(dataFolder, "R" + zone), "R" + upper);
  return true;
}

// Always builds from the environment's data folder and hands back no padded id.
bool GetZoneFolder(std::string_view zoneId, std::string& path, const StoreEnvironment& env) {
  return BuildZoneFolder(env, env.dataFolder, zoneId, path);
}

bool GetLocationFolder(std::optional<std::string_view> zoneId, std::string_view locationId,
                       std::string_view key, std::string& path, const StoreEnvironment& env) {
  return BuildLocationFolder(env, env.dataFolder, zoneId, locationId, key, path);
}

namespace {
// Returns 0 for a directory that exists or is created here, and -1 when creation fails.
int EnsureFolder(const std::string& path) {
  if (platform::files::IsDirectory(path)) return 0;
  return platform::files::CreateFolderPath(path) ? 0 : -1;
}
}  // namespace

int EnsureZone(std::string_view zoneId, ZoneRecord* record, const std::string* dataFolder,
               const StoreEnvironment& env) {
  const std::string folder = dataFolder ? *dataFolder : env.dataFolder;
  std::string path, padded;
  if (!BuildZoneFolder(env, folder, zoneId, path, &padded)) return -1;
  CZoneTable table(env);
  // The table is closed before the result is checked, so it is closed on every path that opens it.
  table.Open(folder, false);
  ZoneRecord zone{};
  const int found = table.Read(padded, zone);
  table.Close();
  // The record is copied out only when found, and only then is the folder made.
  if (found != 0) return -1;
  if (record) *record = zone;
  return EnsureFolder(path);
}

namespace {
// The stored record of a location and its folder's path.
int ReadLocation(std::string_view zoneId, std::string_view locationId, const std::string& folder,
                 const StoreEnvironment& env, std::string& path, LocationRecord& found) {
  std::string zone, location;
  // The empty key is never used here: a zone id is always present, so the zone branch builds the
  // path and both padded ids.
  if (!BuildLocationFolder(env, folder, zoneId, locationId, {}, path, &zone, &location)) return -1;
  CLocationTable table(env);
  table.Open(folder, false);
  // The location's table key is the padded zone id followed directly by the padded location id.
  const int r = table.Read(zone + location, found);
  table.Close();
  return r == 0 ? 0 : -1;
}
}  // namespace

int EnsureLocation(std::string_view zoneId, std::string_view locationId, LocationRecord* record,
                   const std::string* dataFolder, const StoreEnvironment& env) {
  std::string path;
  LocationRecord found;
  if (ReadLocation(zoneId, locationId, dataFolder ? *dataFolder : env.dataFolder, env, path, found) != 0)
    return -1;
  if (record) *record = found;
  return EnsureFolder(path);
}

int FindLocationFolder(std::string_view zoneId, std::string_view locationId, std::string& path,
                       const StoreEnvironment& env) {
  LocationRecord found;
  std::string folder;
  // path changes only on success; the location folder itself is neither checked nor made.
  if (ReadLocation(zoneId, locationId, env.dataFolder, env, folder, found) != 0) return -1;
  path = folder;
  return 0;
}
