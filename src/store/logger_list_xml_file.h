#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/location_record_bytes.h"
#include "platform/files.h"

// The XML file of one location for the web data service ("fennicdb" + key +
// ".xml" in "WebDocs" of the data folder), rewritten whole on every save: it
// appears complete or not at all. Stored texts are code-page bytes; they are
// written as UTF-8 (Latin-1 read) without control characters, and escaped
// once, by Escape.
class CLoggerListXmlFile {
 public:
  CLoggerListXmlFile() = default;

  // Starts the file and writes its head; true when it could be started.
  bool Open(const std::string& path, int idPart1Length, int idPart2Length);
  // One complete "logger" element.
  void WriteLogger(const LocationRecord& record);
  // The closing lines; the file then replaces any older one. False when it
  // could not be written.
  bool Finish();

  // The five XML characters replaced, "&" first.
  static std::string Escape(std::string_view text);

  std::int32_t count() const { return count_; }

 private:
  void Line(std::string_view line);
  platform::files::ReplacingFile file_;
  std::int32_t count_ = 0;
  std::int64_t openTime_ = 0;
};

// "Trimmed" numbers: while the line holds "00<", each becomes "0<"
// (1.000000 is written 1.0, 0.100000 is written 0.10).
std::string TrimNumberLine(std::string line);

// The XML file name of a location key in the data folder; false for a key
// that cannot name a file.
bool LocationXmlPath(std::string_view dataFolder, std::string_view key, std::string& path);
