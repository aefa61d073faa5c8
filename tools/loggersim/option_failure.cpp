/*
 * Loads the file an option names into out; an unreadable or empty file becomes an OptionFailure
 * code with a message in why.
 */
#include "loggersim/option_failure.h"

#include "platform/files.h"

namespace loggersim {

int ReadOptionFile(const std::string& option, const std::string& path, std::vector<std::uint8_t>& out,
                   std::string& why) {
  if (!platform::files::ReadWholeFile(path, out))
    return why = option + ": cannot read " + path, kUnreadableFile;
  if (out.empty()) return why = option + ": " + path + " is empty", kBadFileContent;
  return 2;
}

}  // namespace loggersim
