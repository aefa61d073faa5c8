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
  // Copied over the last one, not moved: its texts keep their storage while
  // the settings say the same, so a reference from an earlier call (a
  // default argument calls again) still reads them.
  const StoreEnvironment fresh =
      GetSystemSettings() ? StoreEnvironmentFrom(*GetSystemSettings(), GetWordTable()) : StoreEnvironment{};
  fromSettings = fresh;
  return fromSettings;
}

void SetStoreEnvironment(StoreEnvironment environment) {
  Installed() = std::move(environment);
}

void ClearStoreEnvironment() {
  Installed().reset();
}
