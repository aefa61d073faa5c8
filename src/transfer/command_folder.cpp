/*
 * Finds the command-folder port in the system settings and derives, from that port's path text,
 * the folder the file route writes to.
 */
#include "transfer/command_folder.h"

#include <cstdint>
#include <cstring>

#include "common/system_settings.h"

namespace {
constexpr std::uint8_t kKindCommandFolder = 21;
constexpr std::size_t kPortPathSize = 456;  // the path text is the record's first field
}  // namespace

int FindCommandFolderPort(std::string& path) {
  const CSystemSettings* settings = GetSystemSettings();
  if (!settings) return -1;
  const std::uint8_t* b = settings->Bytes();
  for (std::size_t row = 0; row < settings_pos::kPortCount; ++row) {
    const std::uint8_t* r = b + settings_pos::kPortTable + row * settings_pos::kPortRowSize;
    // A row counts only when its byte 0 is 1 and byte 2 holds the command-folder kind. The first
    // such row wins, and path is left untouched when no row matches.
    if (r[0] != 1 || r[2] != kKindCommandFolder) continue;
    const auto* text = reinterpret_cast<const char*>(b + settings_pos::kUploadSettings + row * kPortPathSize);
    path.assign(text, strnlen(text, kPortPathSize));
    return static_cast<int>(row);
  }
  return -1;
}

std::string CommandFolderText(std::string_view path) {
  std::string_view p = path;
  while (!p.empty() && p.back() == '\\') p.remove_suffix(1);
  const std::size_t slash = p.rfind('\\');
  if (slash == std::string_view::npos) return std::string(path);
  return std::string(p.substr(0, slash + 1)) + "cmd";
}
