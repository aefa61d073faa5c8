#pragma once

#include <string>
#include <string_view>

#include "store/store_environment.h"

// The base name of a location's next series: its folder and "/M%04d001"
// with one above the highest 'M' series found there (1 when there is none).
// False, and nothing set, when the ids cannot name the location's folder.
bool MakeNextSeriesBaseName(std::string& baseName, std::string_view zoneId, std::string_view locationId,
                            std::string* folder, int& seriesNumber,
                            const StoreEnvironment& env = CurrentStoreEnvironment());

// Removes every file of the temporary series ("T0001???.*") of the data folder.
void DeleteTemporarySeries(const std::string& dataFolder);
