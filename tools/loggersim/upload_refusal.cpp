/*
 * Parses --refuse-only and supplies its usage text. A valid count is handed to
 * UploadRefusal::RefuseOnly, so only that upload command of the run is refused.
 */
#include "loggersim/upload_refusal.h"

#include "platform/text.h"

namespace loggersim {

const char* UploadRefusalOptionsSynopsis() { return "refusal options: [--refuse-only N]\n"; }

const char* UploadRefusalOptionsHelp() {
  return "one refusal (logger options):\n"
         "  --refuse-only N     with --refuse-upload, refuse only the Nth upload command\n"
         "                      of the run (1-1048576), so the blocks before it are taken\n"
         "                      (default: every one is refused)\n";
}

int TakeUploadRefusalOption(int argc, char** argv, int i, UploadRefusal& refusal, std::string& why) {
  const std::string arg = argv[i];
  // Returns 0 for any other argument, so the caller can try its other parsers.
  if (arg != "--refuse-only") return 0;
  if (i + 1 >= argc) return why = arg + " needs a value", -1;
  const std::string value = argv[i + 1];
  long long nth = 0;
  // Accepts 1 to 1 << 20, which is 1048576, the range the help text states.
  if (!text::ParseInt(value, nth) || nth < 1 || nth > (1 << 20))
    return why = "--refuse-only wants a count from 1 to 1048576, not \"" + value + "\"", -1;
  refusal.RefuseOnly(static_cast<int>(nth));
  return 2;
}

}  // namespace loggersim
