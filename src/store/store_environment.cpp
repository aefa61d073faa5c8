#include "store/store_environment.h"

#include <utility>

namespace {
StoreEnvironment& Environment() {
  static StoreEnvironment environment;
  return environment;
}
}  // namespace

const StoreEnvironment& CurrentStoreEnvironment() { return Environment(); }

void SetStoreEnvironment(StoreEnvironment environment) { Environment() = std::move(environment); }
