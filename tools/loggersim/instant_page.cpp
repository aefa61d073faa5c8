/*
 * Builds the 256-byte pages a simulated logger answers 'I' with, and reads the rows they come from
 * off the command line. TakeInstantPageOption reads the rows file line by line through ParseRow
 * and hands the rows to InstantPages::SetRows. Each later Next lays one Row out at fixed offsets
 * and counts answered_, so successive calls walk the rows or, without rows, advance the default
 * stamp.
 */
#include "loggersim/instant_page.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "loggersim/option_failure.h"
#include "platform/text.h"

namespace loggersim {

namespace {

constexpr std::size_t kPageSize = 256;
constexpr std::size_t kBattery = 6;
constexpr std::size_t kValues = 7;
constexpr std::size_t kCounters = 15;

}  // namespace

wire::Bytes InstantPages::Next() {
  Row row;
  if (!rows_.empty()) {
    // Once answered_ passes the last row, the index is held at rows_.size() - 1, so with three
    // rows the fourth page and every later one repeat the third.
    row = rows_[std::min(static_cast<std::size_t>(answered_), rows_.size() - 1)];
  } else {
    // A second a page from noon.
    row.stamp[0] = static_cast<std::uint8_t>(answered_ % 60);
    // The rest of the stamp keeps Row's defaults (hour 12, day 1, month 1, year 25), so answered_
    // 61 gives second 1 and minute 1, that is 12:01:01; the minutes wrap after an hour and the
    // hour never moves.
    row.stamp[1] = static_cast<std::uint8_t>(answered_ / 60 % 60);
  }
  ++answered_;
  // Every byte not written below, offset 31 onward, stays 0xFF.
  wire::Bytes page(kPageSize, 0xFF);
  for (std::size_t i = 0; i < 6; ++i) page[i] = row.stamp[i];
  page[kBattery] = row.battery;
  // Channel i takes two bytes at 7 + 2i and counter i takes four at 15 + 4i, low byte first; a
  // value of -2 is stored as 0xFE 0xFF.
  for (std::size_t i = 0; i < 4; ++i) {
    const auto v = static_cast<std::uint16_t>(row.values[i]);
    page[kValues + 2 * i] = static_cast<std::uint8_t>(v);
    page[kValues + 2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    for (std::size_t k = 0; k < 4; ++k)
      page[kCounters + 4 * i + k] = static_cast<std::uint8_t>(row.counters[i] >> (8 * k));
  }
  return page;
}

bool InstantPages::ParseRow(const std::string& line, Row& row) {
  std::istringstream in(line);
  std::string time;
  std::vector<long long> numbers;
  // The first word must be the time, and the loop then needs every other word to be an integer, so
  // "12:00:00 36 x" fails before the count is checked.
  if (!(in >> time)) return false;
  for (std::string word; in >> word;) {
    long long v = 0;
    if (!text::ParseInt(word, v)) return false;
    numbers.push_back(v);
  }
  long long h = 0, m = 0, s = 0;
  if (time.size() != 8 || time[2] != ':' || time[5] != ':' || !text::ParseInt(time.substr(0, 2), h) ||
      !text::ParseInt(time.substr(3, 2), m) || !text::ParseInt(time.substr(6, 2), s) || h < 0 || h > 23 ||
      m < 0 || m > 59 || s < 0 || s > 59)
    return false;
  // It needs exactly nine numbers: the battery, then four values at numbers[1..4] and four
  // counters at numbers[5..8].
  if (numbers.size() != 9 || numbers[0] < 0 || numbers[0] > 255) return false;
  // The fields go into a fresh Row and row is written only at the end, so a failed parse leaves
  // the caller's row as it was.
  Row parsed;
  const std::uint8_t stamp[6] = {static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(m),
                                 static_cast<std::uint8_t>(h), 1, 1, 25};
  std::copy(stamp, stamp + 6, parsed.stamp);
  parsed.battery = static_cast<std::uint8_t>(numbers[0]);
  for (std::size_t i = 0; i < 4; ++i) {
    const long long v = numbers[1 + i];
    const long long c = numbers[5 + i];
    if (v < -32768 || v > 32767 || c < 0 || c > 0xFFFFFFFFLL) return false;
    parsed.values[i] = static_cast<std::int16_t>(v);
    parsed.counters[i] = static_cast<std::uint32_t>(c);
  }
  row = parsed;
  return true;
}

const char* InstantPageOptionsSynopsis() { return "instant values option: [--instant-values FILE]\n"; }

const char* InstantPageOptionsHelp() {
  return "instant values (logger options, the framed types):\n"
         "  --instant-values FILE  the pages the logger answers 'I' with, one a line of\n"
         "                      FILE: \"HH:MM:SS BATTERY V1 V2 V3 V4 C1 C2 C3 C4\" (the\n"
         "                      stamp on 1 January 2025, the battery in tenths of a volt,\n"
         "                      four signed channel values, four 32-bit counters), in\n"
         "                      order, the last one repeating; '#' starts a comment line\n"
         "                      (default: a page a second from 12:00:00, 3.6 V, zeros)\n";
}

int TakeInstantPageOption(int argc, char** argv, int i, InstantPages& pages, std::string& why) {
  const std::string arg = argv[i];
  if (arg != "--instant-values") return 0;
  if (i + 1 >= argc) return why = arg + " needs a value", -1;
  const std::string path = argv[i + 1];
  std::ifstream in(path, std::ios::binary);
  if (!in) return why = "--instant-values: cannot read " + path, kUnreadableFile;
  std::vector<InstantPages::Row> rows;
  int number = 0;
  // number counts every line read, comments and blanks too, so an error names the line as it sits
  // in the file.
  for (std::string line; std::getline(in, line);) {
    ++number;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    InstantPages::Row row;
    if (!InstantPages::ParseRow(line, row))
      return why = "--instant-values: line " + std::to_string(number) + " of " + path +
                   " is not \"HH:MM:SS BATTERY V1 V2 V3 V4 C1 C2 C3 C4\"", kBadFileContent;
    rows.push_back(row);
  }
  // A file holding only comments or blank lines is refused as bad content, not taken as the
  // default pages.
  if (rows.empty()) return why = "--instant-values: " + path + " holds no row", kBadFileContent;
  pages.SetRows(std::move(rows));
  // Two arguments are taken: the option and its file.
  return 2;
}

}  // namespace loggersim
