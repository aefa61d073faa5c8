#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Export files are named by export format (0-35); each format has its own
// folder text in the settings.

inline constexpr std::size_t kExportSettingTextSize = 334;

// The settings' 334-byte folder text of a format, read within its field;
// none for formats 7, 8 and numbers outside 0-35, or without settings.
std::optional<std::string> ExportSettingText(int format);

// The texts that name a file may come from a logger, a site or a person:
// separators and control characters become '_', so a name never leaves its
// folder.
std::string CleanFileNamePart(std::string_view text);

// The arguments of ExportFileName. Texts the name changes for its caller
// (p, n, c) are the caller's buffers and are changed in place, as the
// stored record carries them on. The key is held, not viewed: callers make
// it from a record on the spot.
struct ExportNameArgs {
  int format = 0;
  int unitKind = 0;
  std::string key;
  char* name = nullptr;  // format 32; NUL-terminated, changed in place
  char* p = nullptr;     // format 10; two characters, changed in place
  std::int64_t timeA = 0;
  int q = 0;
  std::int64_t timeB = 0;
  char* c = nullptr;  // formats 20, 26; three characters, changed in place
  const char* r = nullptr;  // format 33; two characters
  const char* t13 = nullptr;
  const char* t14 = nullptr;
  const char* t15 = nullptr;
  int e = 0;
  std::int64_t timeF = 0;
};

// The file name of the format, "Unknown" for a format without one.
std::string ExportFileName(const ExportNameArgs& args);

// Format 33's counter (0-9999, used and then increased); tests set it.
int ExportCounter();
void SetExportCounter(int value);
