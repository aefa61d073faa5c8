#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace loggersim {

// What taking a command-line option gives instead of the count of arguments
// it took. Each kind ends the program with its own exit status.
enum OptionFailure : int {
  kBadValue = -1,        // a missing or wrong value: a usage error
  kUnreadableFile = -2,  // a file it names cannot be read
  kBadFileContent = -3,  // a file it names does not hold what the option wants
};

// The bytes of an option's FILE: 2 (the option and its value), or the
// failure with why. A file of no bytes holds nothing an option could use.
int ReadOptionFile(const std::string& option, const std::string& path, std::vector<std::uint8_t>& out,
                   std::string& why);

}  // namespace loggersim
