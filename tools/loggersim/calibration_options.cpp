/*
 * Recognises the simulator's calibration, channel-check, settings-page, extra-area and live-word
 * options, and stores what each gives into a SimLoggerPeer::Options. TakeCalibrationOption is
 * handed the argument at argv[i]. It returns 0 when that argument is none of these options, so the
 * caller can try others. It returns 2 when it used the option and its value, and otherwise a
 * failure code with why filled in. File-backed options read their file at once, so a bad file
 * fails while the arguments are parsed.
 */
#include "loggersim/calibration_options.h"

#include <algorithm>
#include <fstream>

#include "loggersim/option_failure.h"
#include "platform/text.h"

namespace loggersim {

namespace {

// The lines of the option's FILE without their line ends; blank lines are
// left out. 2 (the arguments taken), or the failure with why.
int ReadLines(const std::string& option, const std::string& path, std::vector<std::string>& lines,
              std::string& why) {
  // Binary mode keeps the CR of a CRLF file in each line, so the loop below strips it by hand and
  // both kinds of line end give the same text.
  std::ifstream in(path, std::ios::binary);
  // The comma operator sets why and then returns the code; every failure return in this file is
  // built this way.
  if (!in) return why = option + ": cannot read " + path, kUnreadableFile;
  std::vector<std::string> read;
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (!line.empty()) read.push_back(line);
  }
  // A file of only blank lines counts as bad content, so an option never leaves its list empty;
  // lines is replaced only on success.
  if (read.empty()) return why = option + ": " + path + " holds no line", kBadFileContent;
  lines = std::move(read);
  return 2;
}

// Splits "ADDR=VALUE" at the first '=' and range-checks both halves; for example "1024=7" with
// maxLeft 65535 gives left 1024 and right 7, while "70000=7" or "5=300" gives false.
bool ReadPair(const std::string& pair, long long maxLeft, long long& left, long long& right) {
  const std::size_t eq = pair.find('=');
  return eq != std::string::npos && text::ParseInt(pair.substr(0, eq), left) &&
         text::ParseInt(pair.substr(eq + 1), right) && left >= 0 && left <= maxLeft && right >= 0 && right <= 255;
}

}  // namespace

const char* CalibrationOptionsSynopsis() {
  return "calibration options: [--calibration-lines FILE] [--calibration-line-ms MS]\n"
         "       [--check-lines FILE] [--check-count N]\n"
         "       [--page-byte ADDR=VALUE]... [--area ADDR=FILE]... [--live-word ADDR=V1,V2,...]\n";
}

const char* CalibrationOptionsHelp() {
  return "calibration and zeroing (logger options):\n"
         "  --calibration-lines FILE  the lines the logger streams after \"...<n>cal\" or\n"
         "                      \"...<n>zero\", one a line of FILE, in order, the last one\n"
         "                      repeating; after a CR \"CL\" reads \"CH\" (default: \"CL [512]\")\n"
         "  --calibration-line-ms MS  one line every MS milliseconds, 1-60000 (default 500)\n"
         "  --check-lines FILE  the value lines the logger sends after \"...<n>check\", one a\n"
         "                      second, one a line of FILE, in order and from the first\n"
         "                      again after the last, \"%d\" standing for n, until it hears\n"
         "                      anything (the escapes or the next command) (default:\n"
         "                      \"X?[05%d1]\" to \"X?[05%d4]\")\n"
         "  --check-count N     the logger falls silent after N value lines, 0-100000\n"
         "                      (default 0: it goes on)\n"
         "  --page-byte ADDR=VALUE  one byte of the settings pages that 'M' reads and\n"
         "                      {0x83, 'E'} items write (ADDR 0-65535); may be given more\n"
         "                      than once. --save writes pages 0 and 1, and on to the last\n"
         "                      page written, to FILE.pages\n"
         "  --area ADDR=FILE    a further stretch of memory at address ADDR (decimal), the\n"
         "                      bytes of FILE, for a memory map with gaps (read only;\n"
         "                      --memory takes the writes); may be given more than once\n"
         "  --live-word ADDR=V1,V2,...  a signed 16-bit word of an --area stretch that a\n"
         "                      measuring logger changes: each escape-framed read that\n"
         "                      covers it finds the next value, the last one staying\n";
}

// Every option here takes its one value from argv[i + 1]; i itself is not advanced, because the
// caller skips the returned count.
int TakeCalibrationOption(int argc, char** argv, int i, SimLoggerPeer::Options& o, std::string& why) {
  const std::string arg = argv[i];
  if (arg != "--calibration-lines" && arg != "--calibration-line-ms" && arg != "--check-lines" &&
      arg != "--check-count" && arg != "--page-byte" && arg != "--area" && arg != "--live-word")
    return 0;
  if (i + 1 >= argc) return why = arg + " needs a value", -1;
  const std::string value = argv[i + 1];
  // Both line options replace any list given before, so a repeated option keeps only its last
  // file.
  if (arg == "--calibration-lines") return ReadLines(arg, value, o.calibrationLines, why);
  if (arg == "--check-lines") return ReadLines(arg, value, o.checkLines, why);
  if (arg == "--check-count") {
    long long count = 0;
    if (!text::ParseInt(value, count) || count < 0 || count > 100000)
      return why = "--check-count wants a count from 0 to 100000, not \"" + value + "\"", -1;
    o.checkLineCount = static_cast<int>(count);
    return 2;
  }
  if (arg == "--calibration-line-ms") {
    long long ms = 0;
    if (!text::ParseInt(value, ms) || ms < 1 || ms > 60000)
      return why = "--calibration-line-ms wants milliseconds from 1 to 60000, not \"" + value + "\"", -1;
    o.calibrationLineMs = static_cast<int>(ms);
    return 2;
  }
  if (arg == "--area") {
    const std::size_t eq = value.find('=');
    long long at = 0;
    // The upper bound 0xFFFFFFFF keeps the address inside the 32-bit start that each area stores.
    if (eq == std::string::npos || !text::ParseInt(value.substr(0, eq), at) || at < 0 || at > 0xFFFFFFFFLL)
      return why = "--area wants ADDR=FILE, an address to 4294967295 and a file, not \"" + value + "\"", kBadValue;
    wire::Bytes bytes;
    // Any result other than 2 from the file read is passed straight back, with whatever why it
    // gave.
    if (const int took = ReadOptionFile(arg, value.substr(eq + 1), bytes, why); took != 2) return took;
    // Each --area appends a new stretch, so repeats add stretches rather than replacing one.
    o.areas.emplace_back(static_cast<std::uint32_t>(at), std::move(bytes));
    return 2;
  }
  if (arg == "--live-word") {
    const std::size_t eq = value.find('=');
    long long at = 0;
    std::vector<std::int16_t> values;
    bool good = eq != std::string::npos && text::ParseInt(value.substr(0, eq), at) && at >= 0 && at <= 0xFFFFFFFFLL;
    // Walks the comma-separated list after '='. For "100=5,-3" it parses "5" and then "-3". When
    // no comma is left, comma becomes value.size(), from moves past the end and the loop stops. It
    // also stops as soon as good turns false.
    for (std::size_t from = eq + 1; good && from <= value.size();) {
      const std::size_t comma = std::min(value.find(',', from), value.size());
      long long v = 0;
      good = text::ParseInt(value.substr(from, comma - from), v) && v >= -32768 && v <= 32767;
      values.push_back(static_cast<std::int16_t>(v));
      from = comma + 1;
    }
    if (!good)
      return why = "--live-word wants ADDR=V1,V2,..., an address to 4294967295 and values from -32768 to "
                   "32767, not \"" + value + "\"", -1;
    // A later --live-word replaces an earlier one, because Options holds a single live word.
    o.liveWord = LiveWord(static_cast<std::uint32_t>(at), std::move(values));
    return 2;
  }
  // Only --page-byte can reach this point, since each other option name has returned above.
  long long address = 0, byte = 0;
  if (!ReadPair(value, 0xFFFF, address, byte))
    return why = "--page-byte wants ADDR=VALUE, an address to 65535 and a byte value, not \"" + value + "\"", -1;
  // The range checks in ReadPair make both casts lossless: the address fits 16 bits and the byte
  // is 0-255.
  o.pages.Put(static_cast<std::uint32_t>(address), static_cast<std::uint8_t>(byte));
  return 2;
}

}  // namespace loggersim
