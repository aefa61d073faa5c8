#include "transfer/pending_exports.h"

#include <string>

#include "common/system_settings.h"
#include "platform/files.h"
#include "store/export_targets.h"

namespace sp = settings_pos;

namespace {
constexpr std::uint8_t kKindWebService = 19;
}  // namespace

int FindHarborixConnection() {
  const CSystemSettings* settings = GetSystemSettings();
  if (!settings) return -1;
  int last = -1;
  for (std::size_t i = 0; i < sp::kPortCount; ++i) {
    const std::uint8_t* row = settings->Bytes() + sp::kPortTable + i * sp::kPortRowSize;
    if (row[0] == 1 && row[2] == kKindWebService) last = static_cast<int>(i);
  }
  return last;
}
