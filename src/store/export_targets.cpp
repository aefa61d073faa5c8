/*
 * Locates the export destination in the settings' port table and counts the export files waiting
 * for it. The FTP and web-service finders both use the first enabled kind-20 row, so both records
 * come from the same row index. The pointers they return point into the settings block, so writes
 * through them change the settings.
 */
#include "store/export_targets.h"

#include "common/system_settings.h"
#include "platform/files.h"

namespace sp = settings_pos;

namespace {

constexpr std::uint8_t kKindExport = 20;

// The index of the first enabled kind-20 row; -1 without one or without settings.
int FirstExportRow(const CSystemSettings* settings) {
  if (!settings) return -1;
  for (std::size_t i = 0; i < sp::kPortCount; ++i) {
    const std::uint8_t* row = settings->Bytes() + sp::kPortTable + i * sp::kPortRowSize;
    // A row qualifies when its byte 0 is nonzero and its byte 2 is kind 20; later qualifying rows
    // are ignored.
    if (row[0] != 0 && row[2] == kKindExport) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::string GetExportFolder() {
  const CSystemSettings* s = GetSystemSettings();
  // Without settings the folder name is joined to an empty data folder.
  return platform::files::JoinPath(s ? s->GetDataFolder() : std::string(), "FTP2AutoExport");
}

std::uint8_t* FindExportFtpTarget() {
  CSystemSettings* s = GetSystemSettings();
  const int row = FirstExportRow(s);
  if (row < 0) return nullptr;
  // The row index selects the record at the same position in the FTP record array.
  return s->Bytes() + sp::kFtpExportRecords + static_cast<std::size_t>(row) * sp::kFtpExportRecordSize;
}

std::uint8_t* FindExportHttpTarget() {
  CSystemSettings* s = GetSystemSettings();
  const int row = FirstExportRow(s);
  if (row < 0) return nullptr;
  return s->Bytes() + sp::kWebServiceRecords + static_cast<std::size_t>(row) * sp::kWebServiceRecordSize;
}

int CountPendingExports(const char* folder) {
  // Without a destination nothing on disk is searched.
  if (!FindExportFtpTarget() && !FindExportHttpTarget()) return 0;
  const std::string dir = folder ? platform::files::NativePath(folder) : GetExportFolder();
  int count = 0;
  for (const auto& found : platform::files::Find(platform::files::JoinPath(dir, "*.txt"))) {
    // Directories whose names match the pattern are not counted.
    if (!found.isDirectory) ++count;
  }
  return count;
}
