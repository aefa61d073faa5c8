/*
 * Builds a simulated USB radio transceiver from its command-line options. Take consumes one option
 * at a time from argv and records what it says in the object's fields. Make then copies those
 * settings into a TransceiverPeer::Options, creates one default radio per address and loads the
 * files the options name. The order matters on the command line: each --radio-memory belongs to
 * the --radio before it. Make only reads the recorded state, so it can be called more than once.
 */
#include "loggersim/transceiver_options.h"

#include <fstream>
#include <iterator>

#include "platform/text.h"

namespace loggersim {

namespace {

// Accepts only a non-null decimal from 0 to max and leaves out untouched on failure. For example,
// "300" with max 255 fails and "-1" fails.
bool ReadCount(const char* text, long long max, long long& out) {
  long long v = 0;
  if (text == nullptr || !text::ParseInt(text, v) || v < 0 || v > max) return false;
  out = v;
  return true;
}

}  // namespace

const char* TransceiverCommandLine::Synopsis() {
  return "transceiver options: [--radio-requests N] [--radio-chunk N] [--radio-drop N]\n"
         "       [--radio-bad-check N] [--radio-split N] [--radio-foreign N] [--radio-noise]\n"
         "       [--radio-etx] [--radio-silent-after N] [--radio-reports FILE]\n"
         "       [--radio-reports-repeat] [--radio-firmware MAJOR.MINOR]\n";
}

const char* TransceiverCommandLine::Help() {
  return "USB radio transceiver:\n"
         "  --transceiver       simulate the USB radio transceiver with radio loggers\n"
         "                      behind it; the writes it applied are printed when it ends\n"
         "                      (\"write RADIO kind K offset O: HEX\", one a line)\n"
         "  --radio ADDR        a radio logger at address ADDR (0-16777215) with memory of\n"
         "                      kinds 1, 2, 3 and 6; its setup area is in use (default:\n"
         "                      one logger at address 1)\n"
         "  --radio-memory KIND FILE  the last named logger's memory of kind KIND (1\n"
         "                      status, 2 setup, 3 data, 6 identity) is the bytes of FILE\n"
         "  --radio-requests N  done once N reads and writes were answered (default:\n"
         "                      it runs until it is stopped, SIGTERM, or --limit)\n"
         "  --radio-chunk N     data bytes in a read reply frame, 1-245 (default 245)\n"
         "  --radio-reports FILE  after 'R' the status reports of FILE are relayed, one a\n"
         "                      line: ADDRESS GAP_MS SIGNAL FIRMWARE FIRST SECOND (FIRMWARE\n"
         "                      MAJOR.MINOR, a value \"-\" for none; default: one report\n"
         "                      per logger on each 'R')\n"
         "  --radio-reports-repeat  the reports start again after the last\n"
         "  --radio-firmware MAJOR.MINOR  the transceiver's own firmware, for 'B' (1.0)\n"
         "transceiver faults (N counts the read reply frames from 0; by default there is\n"
         "no fault):\n"
         "  --radio-drop N      frame N is not sent\n"
         "  --radio-bad-check N frame N goes with a wrong check\n"
         "  --radio-split N     frame N goes in two writes, 40 ms apart\n"
         "  --radio-foreign N   a copy of frame N for the next address goes first\n"
         "  --radio-noise       bytes that are no frame go before every frame\n"
         "  --radio-etx         the data memory holds 03 03 03 every 997 bytes\n"
         "  --radio-silent-after N  answer N reads and writes, then nothing\n";
}

// Returns how many arguments the option at argv[i] used: 1 for a flag, 2 for an option with a
// value, 3 for --radio-memory, 0 when the option is none of these, and -1 with why set. The value
// is only looked at when i + 1 < argc, so a value missing at the end of argv is a null that
// ReadCount rejects.
int TransceiverCommandLine::Take(int argc, char** argv, int i, std::string& why) {
  const std::string arg = argv[i];
  const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
  auto& f = options_.faults;
  // The flags use comma expressions that set the field and yield 1.
  if (arg == "--transceiver") return requested_ = true, 1;
  if (arg == "--radio-noise") return f.noise = true, 1;
  if (arg == "--radio-etx") return endPairs_ = true, 1;
  if (arg == "--radio-reports-repeat") return options_.repeatChirps = true, 1;
  if (arg == "--radio-reports") {
    if (value == nullptr) return why = "--radio-reports needs a file", -1;
    reportsPath_ = value;
    return 2;
  }
  if (arg == "--radio-firmware") {
    long long major = 0;
    long long minor = 0;
    // A missing value becomes an empty string, which has no dot and so fails.
    const std::string v = value ? value : "";
    const std::size_t dot = v.find('.');
    // Splits at the first dot and checks each side for 0-255. For example, "2.10" gives major 2
    // and minor 10.
    if (dot == std::string::npos || !ReadCount(v.substr(0, dot).c_str(), 255, major) ||
        !ReadCount(v.substr(dot + 1).c_str(), 255, minor))
      return why = "--radio-firmware needs MAJOR.MINOR, each 0-255", -1;
    options_.firmware[0] = static_cast<std::uint8_t>(major);
    options_.firmware[1] = static_cast<std::uint8_t>(minor);
    return 2;
  }
  long long v = 0;
  if (arg == "--radio") {
    if (!ReadCount(value, 0xFFFFFF, v)) return why = "--radio needs an address from 0 to 16777215", -1;
    addresses_.push_back(static_cast<std::uint32_t>(v));
    return 2;
  }
  if (arg == "--radio-memory") {
    // The file is the argument after the kind.
    const char* path = i + 2 < argc ? argv[i + 2] : nullptr;
    // ReadCount bounds the kind to 0-6, and the explicit test narrows it to the four kinds a
    // default radio has.
    if (!ReadCount(value, 6, v) || (v != 1 && v != 2 && v != 3 && v != 6) || path == nullptr)
      return why = "--radio-memory needs a kind (1, 2, 3 or 6) and a file", -1;
    if (addresses_.empty()) return why = "--radio-memory comes after the --radio it is for", -1;
    // Points at the most recent --radio by index, which matches the order of the radios Make later
    // builds.
    files_.push_back(MemoryFile{addresses_.size() - 1, static_cast<int>(v), path});
    return 3;
  }
  struct Counted {
    const char* name;
    int* field;
    long long max;
  };
  // --radio-chunk goes through this local so that 0 can be rejected and options_.chunk stays
  // unchanged on a bad value. The local stays -1 for every other counted option.
  int chunk = -1;
  // Each entry names an option, the int it sets and its largest value. 1 << 20 is 1048576.
  const Counted counted[] = {
      {"--radio-requests", &options_.requestsToDone, 1 << 20},
      {"--radio-chunk", &chunk, 245},
      {"--radio-drop", &f.dropChunk, 1 << 20},
      {"--radio-bad-check", &f.badCheck, 1 << 20},
      {"--radio-split", &f.splitFrame, 1 << 20},
      {"--radio-foreign", &f.foreignReply, 1 << 20},
      {"--radio-silent-after", &f.silentAfter, 1 << 20},
  };
  for (const Counted& c : counted) {
    if (arg != c.name) continue;
    // The message gives a lower bound of 1 for the chunk and 0 for the others. For example,
    // "--radio-chunk 0" reads "needs a count from 1 to 245".
    if (!ReadCount(value, c.max, v) || (c.field == &chunk && v == 0))
      return why = arg + " needs a count from " + (c.field == &chunk ? "1" : "0") + " to " +
                   std::to_string(c.max),
             -1;
    *c.field = static_cast<int>(v);
    // This is only positive when the matched option was --radio-chunk.
    if (chunk > 0) options_.chunk = static_cast<std::size_t>(chunk);
    return 2;
  }
  // Returns 0 for an option that is not one of these, so the caller can offer it to other parsers.
  return 0;
}

std::unique_ptr<TransceiverPeer> TransceiverCommandLine::Make(std::string& why) const {
  // The failure kind is discarded by this overload.
  OptionFailure failure = kBadValue;
  return Make(why, failure);
}

std::unique_ptr<TransceiverPeer> TransceiverCommandLine::Make(std::string& why, OptionFailure& failure) const {
  // Works on a copy, so this stays const and repeated calls start from the same settings.
  TransceiverPeer::Options options = options_;
  // Every early return up to the reports parse is a file that cannot be opened.
  failure = kUnreadableFile;
  // With no --radio given, one radio at address 1 is made. --radio-memory cannot exist without a
  // --radio, so the file indices always fit. A repeated address makes two radios, and lookups by
  // address find only the first of them.
  for (std::uint32_t address : addresses_.empty() ? std::vector<std::uint32_t>{1} : addresses_) {
    options.radios.push_back(TransceiverPeer::DefaultRadio(address));
    // Applied before the memory files, so a kind 3 file given with --radio-memory replaces the
    // data holding these markers.
    if (endPairs_) TransceiverPeer::PutEndPairsInData(options.radios.back());
  }
  for (const MemoryFile& file : files_) {
    std::ifstream in(file.path, std::ios::binary);
    if (!in) {
      why = "cannot read " + file.path;
      return nullptr;
    }
    // Replaces the whole memory of that kind with the file's bytes, whatever their size.
    options.radios[file.radio].memory[file.kind].assign(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>());
  }
  if (!reportsPath_.empty()) {
    std::ifstream in(reportsPath_, std::ios::binary);
    if (!in) {
      why = "cannot read " + reportsPath_;
      return nullptr;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // From here on a failure means the file was read but its reports could not be parsed.
    failure = kBadFileContent;
    if (!ParseChirpReports(text, options.chirps, why)) return nullptr;
  }
  return std::make_unique<TransceiverPeer>(std::move(options));
}

}  // namespace loggersim
