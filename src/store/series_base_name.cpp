/*
 * Builds the base name of a location's next 'M' series from the location's folder and the highest
 * series number already there, and removes the files of a data folder's temporary series.
 */
#include "store/series_base_name.h"

#include "common/record_file.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/location_folders.h"

bool MakeNextSeriesBaseName(std::string& baseName, std::string_view zoneId, std::string_view locationId,
                            std::string* folder, int& seriesNumber, const StoreEnvironment& env) {
  std::string path;
  if (!GetLocationFolder(zoneId, locationId, {}, path, env)) return false;
  int highest = 0;
  // highest stays 0 when no 'M' series turns up, so the first series is 1; a highest of 12 gives
  // "M0013001".
  FindSeriesChannelsCleared('M', path, highest, nullptr, 0);
  seriesNumber = highest + 1;
  baseName = platform::files::JoinPath(path, text::Format("M%04d001", seriesNumber));
  if (folder) *folder = path;
  return true;
}

void DeleteTemporarySeries(const std::string& dataFolder) {
  for (const auto& f : platform::files::Find(platform::files::JoinPath(dataFolder, "T0001???.*")))
    if (!f.isDirectory) platform::files::DeleteFile(f.path);
}
