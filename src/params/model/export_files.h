#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/time_stamp.h"

// Export files for the web data service: one line of text per file, a
// "**DATA**" head, an 80-byte header in hexadecimal and the values of the
// newest series of a logger's channels, waiting in the export folder.

// One channel of a series as the export takes it from its header and data files.
struct ExportChannelData {
  std::uint8_t time16[6] = {};  // header item 'A' 16, copied as it stands
  std::uint8_t interval[3] = {};  // {seconds, minutes, hours}
  std::uint8_t time1[6] = {};     // header item 'A' 1
  TimeStamp start;
  std::uint16_t pulse[2] = {1, 1};
  std::uint16_t scale = 0;
  std::uint16_t offset = 0;
  std::vector<std::uint16_t> values;
  std::uint8_t kind = 0;  // header item 'A' 199
  std::uint16_t words71[2] = {1, 0};
  std::int32_t Count() const { return static_cast<std::int32_t>(values.size()); }
};

inline constexpr std::size_t kExportHeaderSize = 80;
inline constexpr int kExportGroupPositions = 4;
// Values that close a file when at least this many wait.
inline constexpr int kExportValuesPerFile = 192;

// Reads a channel's header items and, for value formats 4 and 84, its
// values; a channel without header items, with item 'A' 32 or of another
// format has no values.
void ReadExportChannel(const std::string& headerPath, ExportChannelData& out);
// Scale factor and offset from the channel record, times 1000 or 10 by the
// transducer kind, truncated towards zero to 16 bits; a factor of 0 becomes 100.
void ScaleExportChannel(std::uint8_t* channelRecord, ExportChannelData& out);

using ExportSlots = std::array<const ExportChannelData*, kExportGroupPositions>;
// Writes the files of one channel group (0 or 1). index -1: no index in the
// name; a later file of the same export that would take an earlier one's
// name gets an index instead. Returns the number of files written.
int WriteExportFiles(const ExportSlots& slots, int group, const std::string* folder, const std::string& key,
                     const std::string& number, const std::string& serial, int index);
// Both channel groups of the series at basePath.
void ExportSeriesGroups(const std::string& key, const std::string& number, int channelCount,
                        const std::string& serial, const std::string& basePath, const std::string* folder);
// The newest series of the location: base path from the data folder, the
// zone folder, the key, the letter and the series number.
void ExportNewestDataFiles(const std::string& key, const std::string& number, int channelCount,
                           const std::string& serial, char letter, int seriesNumber, const std::string* folder);

// The logger's number as the export writes it: no leading white space or '+'.
std::string TrimExportNumber(const std::string& number);
