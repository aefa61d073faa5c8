/*
 * Reads the system settings' port table to decide whether exports are pending and where they go.
 * The first row with a nonzero enable byte and kind 20 selects both the FTP and the web-service
 * record by the same row index, while the web data service lookup wants the last row whose enable
 * byte is exactly 1 and whose kind is 19. Every function gives an empty, zero, null or -1 result
 * when there are no settings.
 */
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

int FirstExportRow(const CSystemSettings& settings) {
  for (std::size_t i = 0; i < sp::kPortCount; ++i) {
    const std::uint8_t* row = PortRow(settings, i);
    // Any nonzero first byte counts as enabled here, unlike FindHarborixConnection, which needs
    // exactly 1.
    if (row[0] != 0 && row[2] == kKindExport) return static_cast<int>(i);
  }
  return -1;
}

bool HasEnabledExportPort(const CSystemSettings& settings) {
  return FirstExportRow(settings) >= 0;
}

}  // namespace

int CountPendingExports(const char* folder) {
  const CSystemSettings* settings = GetSystemSettings();
  if (!settings || !HasEnabledExportPort(*settings)) return 0;
  // A null folder falls back to FTP2AutoExport under the data folder.
  const std::string dir = folder ? platform::files::NativePath(folder) : GetExportFolder();
  int count = 0;
  for (const auto& found : platform::files::Find(platform::files::JoinPath(dir, "*.txt"))) {
    // Counts only the .txt entries of the folder itself that are not directories.
    if (!found.isDirectory) ++count;
  }
  return count;
}

std::string GetExportFolder() {
  const CSystemSettings* settings = GetSystemSettings();
  if (!settings) return {};
  return platform::files::JoinPath(settings->GetDataFolder(), "FTP2AutoExport");
}

std::uint8_t* FindExportFtpTarget() {
  CSystemSettings* settings = GetSystemSettings();
  if (!settings) return nullptr;
  const int row = FirstExportRow(*settings);
  if (row < 0) return nullptr;
  return settings->Bytes() + sp::kFtpExportRecords + static_cast<std::size_t>(row) * sp::kFtpExportRecordSize;
}

std::uint8_t* FindExportHttpTarget() {
  CSystemSettings* settings = GetSystemSettings();
  if (!settings) return nullptr;
  const int row = FirstExportRow(*settings);
  if (row < 0) return nullptr;
  return settings->Bytes() + sp::kWebServiceRecords +
         static_cast<std::size_t>(row) * sp::kWebServiceRecordSize;
}

int FindHarborixConnection() {
  const CSystemSettings* settings = GetSystemSettings();
  if (!settings) return -1;
  int last = -1;
  for (std::size_t i = 0; i < sp::kPortCount; ++i) {
    const std::uint8_t* row = PortRow(*settings, i);
    // There is no early return, so each later match replaces an earlier one.
    if (row[0] == 1 && row[2] == kKindWebService) last = static_cast<int>(i);
  }
  return last;
}
