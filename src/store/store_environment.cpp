#include "store/store_environment.h"

#include "common/word_table.h"

#include <optional>
#include <utility>

#include "common/system_settings.h"
#include "store/store_settings.h"

namespace {
std::optional<StoreEnvironment>& Installed() {
  static std::optional<StoreEnvironment> environment;
  return environment;
}
}  // namespace

// Inside an export call the host's settings object holds; a test or tool
// may install an environment of its own instead.
const StoreEnvironment& CurrentStoreEnvironment() {
  if (Installed()) return *Installed();
  static StoreEnvironment fromSettings;
  if (const CSystemSettings* settings = GetSystemSettings())
    fromSettings = StoreEnvironmentFrom(*settings, GetWordTable());
  else
    fromSettings = StoreEnvironment{};
  return fromSettings;
}

void SetStoreEnvironment(StoreEnvironment environment) {
  Installed() = std::move(environment);
}

void ClearStoreEnvironment() {
  Installed().reset();
}
