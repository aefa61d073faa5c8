#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loggersim/logger_wire.h"

namespace loggersim {

// What a framed logger answers to 'I': a 256-byte page of its instant
// values. Offset 0 the time stamp {second, minute, hour, day, month, year},
// 6 the battery in tenths of a volt, 7 four signed 16-bit channel values,
// 15 four 32-bit counters, all low byte first; the rest reads 0xFF. Each 'I'
// takes the next of the rows given, the last one repeating; without rows
// every page is stamped one second after the one before, with a battery of
// 3.6 V and nothing counted.
class InstantPages {
 public:
  struct Row {
    std::uint8_t stamp[6] = {0, 0, 12, 1, 1, 25};
    std::uint8_t battery = 36;
    std::int16_t values[4] = {};
    std::uint32_t counters[4] = {};
  };

  void SetRows(std::vector<Row> rows) { rows_ = std::move(rows); }
  // The page of the next 'I'.
  wire::Bytes Next();
  int answered() const { return answered_; }

  // A row as a line of the rows file: "HH:MM:SS BATTERY V1 V2 V3 V4 C1 C2 C3 C4"
  // (the date is 1 January 2025). False when the line is not one.
  static bool ParseRow(const std::string& line, Row& row);

 private:
  std::vector<Row> rows_;
  int answered_ = 0;
};

// The 'I' options of the command line: how many arguments from argv[i] on make
// one of them, 0 for none, else 2, or an OptionFailure (why says what was wrong).
int TakeInstantPageOption(int argc, char** argv, int i, InstantPages& pages, std::string& why);
const char* InstantPageOptionsSynopsis();
const char* InstantPageOptionsHelp();

}  // namespace loggersim
