#include "transfer/pending_exports.h"

#include <string>

#include "common/system_settings.h"
#include "platform/files.h"

namespace sp = settings_pos;

namespace {

constexpr std::uint8_t kKindExport = 20;
constexpr std::uint8_t kKindWebService = 19;

const std::uint8_t* PortRow(const CSystemSettings& settings, std::size_t index) {
  return settings.Bytes() + sp::kPortTable + index * sp::kPortRowSize;
}

bool HasEnabledExportPort(const CSystemSettings& settings) {
  for (std::size_t i = 0; i < sp::kPortCount; ++i) {
    const std::uint8_t* row = PortRow(settings, i);
    if (row[0] != 0 && row[2] == kKindExport) return true;
  }
  return false;
}

}  // namespace

int CountPendingExports(const char* folder) {
  const CSystemSettings* settings = GetSystemSettings();
  if (!settings || !HasEnabledExportPort(*settings)) return 0;
  const std::string dir = folder ? platform::files::NativePath(folder)
                                 : platform::files::JoinPath(settings->GetDataFolder(), "FTP2AutoExport");
  int count = 0;
  for (const auto& found : platform::files::Find(platform::files::JoinPath(dir, "*.txt"))) {
    if (!found.isDirectory) ++count;
  }
  return count;
}

int FindHarborixConnection() {
  const CSystemSettings* settings = GetSystemSettings();
  if (!settings) return -1;
  int last = -1;
  for (std::size_t i = 0; i < sp::kPortCount; ++i) {
    const std::uint8_t* row = PortRow(*settings, i);
    if (row[0] == 1 && row[2] == kKindWebService) last = static_cast<int>(i);
  }
  return last;
}
