#pragma once

namespace loggersim {

// What taking a command-line option gives instead of the count of arguments
// it took. Each kind ends the program with its own exit status.
enum OptionFailure : int {
  kBadValue = -1,        // a missing or wrong value: a usage error
  kUnreadableFile = -2,  // a file it names cannot be read
  kBadFileContent = -3,  // a file it names does not hold what the option wants
};

}  // namespace loggersim
