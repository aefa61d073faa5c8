// loggersim: a simulated peer on a pseudo-terminal. It prints the slave
// device's path as its first line, so a test can point BRELVINOR_COM<n> at
// it, then plays its part until it is done, fails, or its time runs out.
//
// loggersim --help explains every option.
//
// Behind --modem the logger or pager is reached by dialling; the run is done
// when the modem has hung up, or for a pager alone when a message came. A
// logger alone runs until it is stopped (SIGTERM) or its time runs out; with
// --save it then writes its memory image, parameter block and writes.
//
// Exit statuses, after sysexits, as brelvinor-host gives them: 0 the
// exchange ran as scripted (or the device was stopped without a problem), 64
// bad usage, 65 the exchange file has an error or the run did not go as it
// should, 66 a file or folder named cannot be read or is missing, 69 no
// pseudo-terminal, 73 --save cannot be written.

#include <signal.h>
#include <sys/prctl.h>
#include <sysexits.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "loggersim/calibration_options.h"
#include "loggersim/hayes_modem_peer.h"
#include "loggersim/instant_page.h"
#include "loggersim/option_failure.h"
#include "loggersim/pass_through_modem.h"
#include "loggersim/pty_link.h"
#include "loggersim/register_write.h"
#include "loggersim/sim_logger_peer.h"
#include "loggersim/upload_refusal.h"
#include "loggersim/tap_pager_peer.h"
#include "loggersim/simulator.h"
#include "loggersim/transceiver_options.h"
#include "platform/files.h"
#include "platform/serial/scripted_peer.h"
#include "platform/text.h"

namespace {

// Each status is the sysexits.h value beside it; Usage, FileError and OptionError pick among them
// by the kind of failure.
constexpr int kExitDone = EX_OK;
constexpr int kExitUsage = EX_USAGE;
constexpr int kExitNotAsScripted = EX_DATAERR;  // also a file that does not hold what its option wants
constexpr int kExitNoInput = EX_NOINPUT;
constexpr int kExitNoTerminal = EX_UNAVAILABLE;
constexpr int kExitCannotWrite = EX_CANTCREAT;

// Points at the running simulator only from just before Run until Run returns, so OnSignal has
// something to stop; outside that span it is null and a signal does nothing.
loggersim::Simulator* gSimulator = nullptr;

void OnSignal(int) {
  // This only asks the simulator to stop; main decides the status from the outcome Run returns.
  if (gSimulator != nullptr) gSimulator->Stop();
}

// Every option the command line takes, at the head of --help.
constexpr const char kSynopsis[] =
    "usage: loggersim --script FILE [run options]\n"
    "       loggersim [--modem [--dial-result WORD]] (--logger TYPE [logger options]\n"
    "                 | --pager) [run options]\n"
    "       loggersim --transceiver [--radio ADDR [--radio-memory KIND FILE]...]...\n"
    "                 [transceiver options] [run options]\n"
    "       loggersim --help\n"
    "logger options: [--rate BAUD] [--memory FILE [--base ADDR]] [--params FILE]\n"
    "       [--settings FILE] [--block-type 0|64|128] [--block-size N] [--acks 0|1]\n"
    "       [--ack-lines] [--clear-reply TEXT] [--csq N,M] [--save FILE] [--reads N]\n"
    "       [--extra N] [--short N] [--nak N] [--bad-check N] [--wrong-number N]\n"
    "       [--silent-after N] [--garbage N] [--fault-once] [--refuse-upload S|V]\n       [--firmware NNNN] [--readings-delay-ms MS]\n"
    "       [--block-byte OFFSET=VALUE]... [--boot-loader]\n";
// Printed after the option modules' synopses and just before the long help.
constexpr const char kRunSynopsis[] = "run options: [--limit MS] [--linger MS] [--trace] [--unpaced]\n";

// The long help: it follows all synopses and is itself followed by the transceiver's and the
// option modules' help texts, with kExitStatus last.
constexpr const char kHelp[] =
    "Plays a peer of the library's serial ports on a pseudo-terminal. The first\n"
    "line printed is the terminal's slave path: set BRELVINOR_COM<n> to it and the\n"
    "library's \"COM<n>\" opens it. \"done\" is printed when the peer is done.\n"
    "\n"
    "what to play (one of; --transceiver below):\n"
    "  --script FILE       replay the exchange file FILE (expect, send, wait and\n"
    "                      line steps; see README)\n"
    "  --logger TYPE       simulate a logger whose type code (0-255, the number the\n"
    "                      library identifies a logger type by) is TYPE; it speaks\n"
    "                      its type's family: ten-word 1 2 4 5 6 48 51 52 144-146,\n"
    "                      twenty-word 3 50, plain ten 57, fifty-word 49, forty-word\n"
    "                      53, main frame 11-13 56 60 63 65-69 72 84, frame D 10 61\n"
    "                      62, frame 71, frame B 75 77 79 83, frame C 58, frame 81\n"
    "                      81 82, escape-framed 14 15 (see README); a logger of any\n"
    "                      other type answers nothing. Alone, it runs until it is\n"
    "                      stopped (SIGTERM) or --limit runs out.\n"
    "                      Select (the download wizard learning the type from the\n"
    "                      logger over a direct cable) learns types 1, 3, 4, 5,\n"
    "                      10-15, 49, 53, 56, 61, 62, 65-68, 71, 72 and 84 from a\n"
    "                      logger made by default. Types 4 and 5 hear at 1200 baud\n"
    "                      (their jobs' default rate, and one their identification\n"
    "                      tells them from type 1 at) unless --rate says else. It\n"
    "                      cannot learn the others: 2, 6, 48, 51, 52, 57 and\n"
    "                      144-146 are learnt as 1, 50 as 3, 60, 63 and 69 as 56,\n"
    "                      and 58 and 75-83 are taken for other types; give their\n"
    "                      type in the job\n"
    "  --pager             simulate a TAP paging service\n"
    "logger options:\n"
    "  --rate BAUD         the one line rate, in bits per second, the logger hears\n"
    "                      at (default 0: any rate; 1200 for types 4 and 5)\n"
    "  --memory FILE       the logger's memory, the raw bytes of FILE (default: none;\n"
    "                      every byte reads 0xFF)\n"
    "  --base ADDR         the memory address of FILE's first byte, a decimal number\n"
    "                      (default 0)\n"
    "  --params FILE       what the header command returns: the parameter block, with\n"
    "                      the 12-byte preamble where the family sends one (default:\n"
    "                      a block made for the type)\n"
    "  --settings FILE     what the settings letters 'G', 'e' and 'f' return\n"
    "                      (default: 'G' 238 bytes for the word families, 200 for\n"
    "                      the frame families; 'e' 456 bytes, 'f' 768)\n"
    "  --block-type 0|64|128  the blocks of framed replies: type 0 (up to 255 bytes)\n"
    "                      or the long types (up to 8192) (default 0)\n"
    "  --block-size N      the payload of each block, in bytes, up to 8192 (default:\n"
    "                      128 for type 0, 8192 for the long types)\n"
    "  --acks 0|1          whether Intel HEX replies wait for each line's\n"
    "                      acknowledgement (default: as the type does)\n"
    "  --ack-lines         uploaded Intel HEX lines are answered with 'A' lines, not\n"
    "                      ACK or NAK\n"
    "  --clear-reply TEXT  the answer to \"CLR\" (default \"CLR CONF\")\n"
    "  --csq N,M           the signal quality of \"+CSQ: N,M\" (default 21,99)\n"
    "  --readings-delay-ms MS  the readings test (\"...NETTEST0\") answers after MS\n"
    "                      milliseconds, 0-600000 (default 20000)\n"
    "  --save FILE         at the end, write the memory image to FILE, the parameter\n"
    "                      block to FILE.params, the writes, one a line, to\n"
    "                      FILE.writes, the flagged 'W'/'Q' frames (letter,\n"
    "                      selector, acknowledgement flag) to FILE.frames and\n"
    "                      the memory reads of command frames ('U', 'w': letter,\n"
    "                      selector, address) to FILE.reads\n"
    "                      (default: nothing is written)\n"
    "  --firmware NNNN     four firmware digits at bytes 286-289 of the logger's\n"
    "                      426-byte block (default: as made for the type)\n"
    "  --block-byte OFFSET=VALUE\n"
    "                      one byte of the logger's block (the model bytes a type\n"
    "                      is told by); may be given more than once\n"
    "  --boot-loader       only the boot loader runs: it answers a lone \".\" with 'Z'\n"
    "                      and the page command \"..XXXPDAPF\" with sixteen rows of\n"
    "                      the page's bytes from the memory; all else is ignored\n"
    "logger faults (a unit is one Intel HEX line, SYN block, SOH frame or\n"
    "escape-framed reply, counted from 1 in each reply; for uploads the lines or\n"
    "blocks received; by default there is no fault):\n"
    "  --reads N           answer N escape-framed memory reads, then fall silent\n"
    "                      (default: all)\n"
    "  --extra N           lengthen every read reply by N bytes, 0-1000 (default 0)\n"
    "  --short N           shorten every read reply by N bytes (default 0)\n"
    "  --nak N             refuse the Nth unit received\n"
    "  --bad-check N       send the Nth unit with a wrong check\n"
    "  --wrong-number N    send the Nth unit with a wrong block number or address\n"
    "  --silent-after N    send and answer nothing more after N units (default:\n"
    "                      never); 0: not even an upload command is answered\n"
    "  --garbage N         send a stray byte before the Nth unit\n"
    "  --fault-once        a fault hits the first sending of its unit only\n"
    "  --refuse-upload S|V answer an upload command with S (status) or V (version)\n"
    "                      in place of the 'U' that asks for the data, and take\n"
    "                      nothing\n"
    "modem options:\n"
    "  --modem             put a Hayes modem in front of the logger or pager; the\n"
    "                      run is done when the modem has hung up\n"
    "  --dial-result WORD  what a dial ends with: CONNECT (default), BUSY,\n"
    "                      \"NO CARRIER\", \"NO ANSWER\", \"NO DIALTONE\", ERROR, or \"\"\n"
    "                      for no answer at all\n"
    "run options:\n"
    "  --limit MS          give up after MS milliseconds in all (default 30000;\n"
    "                      0: never)\n"
    "  --linger MS         stay MS milliseconds after the peer is done, so that late\n"
    "                      bytes still count (default 200)\n"
    "  --trace             print the traffic on standard error, one line a chunk\n"
    "  --unpaced           send at once what a simulated device sends (default: at\n"
    "                      the line's rate, ten bit times a byte)\n"
    "  --help, -h          this text\n";

constexpr const char kExitStatus[] =
    "\n"
    "exit status:\n"
    "  0   the peer is done as scripted (or a logger or the transceiver alone was\n"
    "      stopped without a problem)\n"
    "  64  usage error: an unknown option, a missing or bad value (it is named)\n"
    "  65  the exchange file has an error, or the run did not go as the file or the\n"
    "      simulated device wants (the problem is printed); also a file given that\n"
    "      does not hold what its option wants\n"
    "  66  a file named cannot be read, or the folder of --save is missing\n"
    "  69  no pseudo-terminal can be opened\n"
    "  73  the files of --save cannot be written\n";

// A usage error: what was wrong, then where to read more.
int Usage(const std::string& why) {
  // The status is always 64, whatever why says.
  std::fprintf(stderr, "loggersim: %s\n(loggersim --help explains every option)\n", why.c_str());
  return kExitUsage;
}

// What was wrong with a file named on the command line, with its status.
int FileError(const std::string& why, int status) {
  // Unlike Usage, it adds no pointer to --help; the caller passes the status.
  std::fprintf(stderr, "loggersim: %s\n", why.c_str());
  return status;
}

// An option that was not taken: its failure, told with its own status.
int OptionError(int failure, const std::string& why) {
  // kUnreadableFile maps to 66 and kBadFileContent to 65; every other failure, -1 included, is a
  // usage error with 64.
  switch (failure) {
    case loggersim::kUnreadableFile:
      return FileError(why, kExitNoInput);
    case loggersim::kBadFileContent:
      return FileError(why, kExitNotAsScripted);
    default:
      return Usage(why);
  }
}

bool ReadNumber(const char* text, std::int64_t& out) {
  long long v = 0;
  // Negative numbers are refused, so each numeric option below is at least 0; "-5" leaves isNumber
  // false and the option's own wording is printed.
  if (!text::ParseInt(text, v) || v < 0) return false;
  out = v;
  return true;
}

// What the modem simulator can end a dial with.
bool IsDialResult(const std::string& word) {
  // The empty string is one of the accepted words: it means the dial gets no answer at all, so
  // --dial-result "" is taken.
  for (const char* known : {"CONNECT", "BUSY", "NO CARRIER", "NO ANSWER", "NO DIALTONE", "ERROR", ""})
    if (word == known) return true;
  return false;
}

// The options that take a value, with what the value is.
struct ValueOption {
  const char* name;
  const char* value;
};
// Lists each option main's own parsing lets take the next argument; main uses it to tell a value
// option from an unknown one and to word errors such as "--limit needs a value: milliseconds".
// Options the option modules take are matched earlier in the loop.
constexpr ValueOption kValueOptions[] = {
    {"--script", "an exchange file"},
    {"--limit", "milliseconds"},
    {"--linger", "milliseconds"},
    {"--dial-result", "a result word"},
    {"--logger", "a type code from 0 to 255"},
    {"--rate", "a rate in bits per second"},
    {"--memory", "a memory image file"},
    {"--base", "an address from 0 to 4294967295"},
    {"--reads", "a count"},
    {"--extra", "a count from 0 to 1000"},
    {"--short", "a count from 0 to 100000"},
    {"--params", "a parameter block file"},
    {"--settings", "a settings file"},
    {"--block-type", "0, 64 or 128"},
    {"--block-size", "a size from 0 to 8192"},
    {"--acks", "0 or 1"},
    {"--clear-reply", "a text"},
    {"--csq", "two numbers, N,M"},
    {"--save", "a file name"},
    {"--nak", "a unit from 0 to 1048576"},
    {"--bad-check", "a unit from 0 to 1048576"},
    {"--silent-after", "a count from 0 to 1048576"},
    {"--wrong-number", "a unit from 0 to 1048576"},
    {"--garbage", "a unit from 0 to 1048576"},
    {"--firmware", "four digits, 0 to 9999"},
    {"--block-byte", "OFFSET=VALUE, an offset to 4096 and a byte value"},
    {"--refuse-upload", "S or V"},
    {"--readings-delay-ms", "milliseconds from 0 to 600000"},
};

const ValueOption* FindValueOption(const std::string& name) {
  for (const ValueOption& option : kValueOptions)
    if (name == option.name) return &option;
  return nullptr;
}

// The simulated logger's state, block, answer and fault options: how many
// arguments arg took with its value (0: not one of them), or an
// OptionFailure (why says what was wrong, else the value is).
int LoggerOption(const std::string& arg, const char* value, loggersim::SimLoggerPeer::Options& o,
                 std::string& savePath, std::string& why) {
  auto& f = o.faults;
  // The three flags are matched before value is looked at, so main can call with a null value just
  // to learn whether arg is a flag.
  if (arg == "--ack-lines") return o.ackLines = true, 1;
  if (arg == "--fault-once") return f.once = true, 1;
  if (arg == "--boot-loader") return o.bootLoader = true, 1;
  // With no value, every value option reports 0, that is, not taken.
  if (value == nullptr) return 0;
  // ReadOptionFile's result, a count or a failure with why set, is returned as it is.
  if (arg == "--params") return loggersim::ReadOptionFile(arg, value, o.header, why);
  if (arg == "--settings") return loggersim::ReadOptionFile(arg, value, o.settings, why);
  if (arg == "--clear-reply") return o.clearReply = value, 2;
  if (arg == "--csq") return o.signalQuality = value, 2;
  if (arg == "--save") return savePath = value, 2;
  if (arg == "--refuse-upload") {
    const std::string letter = value;
    // Only the exact one-letter words are taken; -1 with why left empty makes main print
    // "--refuse-upload wants S or V".
    if (letter != "S" && letter != "V") return -1;
    return f.readyRefusal = letter[0], 2;
  }
  if (arg == "--readings-delay-ms") {
    long long ms = 0;
    if (!text::ParseInt(value, ms) || ms < 0 || ms > 600000) return -1;
    return o.testDelayMs = ms, 2;
  }
  if (arg == "--firmware") {
    long long v = 0;
    if (!text::ParseInt(value, v) || v < 0 || v > 9999) return -1;
    return o.firmware = static_cast<int>(v), 2;
  }
  if (arg == "--block-byte") {
    const std::string pair = value;
    const std::size_t eq = pair.find('=');
    long long offset = 0, byte = 0;
    // The value splits at the first '='. Both sides must be integers, the offset from 0 to 4096
    // and the byte from 0 to 255, so "300=7" is taken and "300=256" is not.
    if (eq == std::string::npos || !text::ParseInt(pair.substr(0, eq), offset) ||
        !text::ParseInt(pair.substr(eq + 1), byte) || offset < 0 || offset > 4096 || byte < 0 || byte > 255)
      return -1;
    o.blockBytes.emplace_back(static_cast<int>(offset), static_cast<std::uint8_t>(byte));
    return 2;
  }
  // Ties each plain counted option to the int field it sets and the largest value it takes; the
  // smallest is always 0.
  struct Counted {
    const char* name;
    int* field;
    long long max;
  };
  const Counted counted[] = {
      {"--block-type", &o.blockType, 128}, {"--block-size", &o.blockSize, 8192}, {"--acks", &o.lineAcks, 1},
      {"--short", &o.shortReplyBytes, 100000}, {"--nak", &f.nakUnit, 1 << 20},
      {"--bad-check", &f.badCheckUnit, 1 << 20}, {"--silent-after", &f.silentAfter, 1 << 20},
      {"--wrong-number", &f.wrongNumberUnit, 1 << 20}, {"--garbage", &f.garbageUnit, 1 << 20},
  };
  for (const Counted& c : counted) {
    if (arg != c.name) continue;
    long long v = 0;
    if (!text::ParseInt(value, v) || v < 0 || v > c.max) return -1;
    // The range check lets any value from 0 to 128 through, so --block-type is narrowed to its
    // three types here: 65 is refused.
    if (arg == "--block-type" && v != 0 && v != 64 && v != 128) return -1;
    *c.field = static_cast<int>(v);
    return 2;
  }
  // 0 tells main that arg with its value is no logger option, so main goes on to its own value
  // options.
  return 0;
}

}  // namespace

// Reads the options in one pass and checks that they fit together. It then builds the peer to play
// (a script, or a device with an optional modem in front), runs it on a pseudo-terminal and turns
// the outcome into an exit status.
int main(int argc, char** argv) {
  // A simulator left behind by a test that died would hold its pty for good.
  prctl(PR_SET_PDEATHSIG, SIGTERM);

  std::string script;
  loggersim::Simulator::Options options;
  bool modem = false;
  bool pager = false;
  loggersim::HayesModemPeer::Options modemOptions;
  loggersim::SimLoggerPeer::Options loggerOptions;
  bool logger = false;
  std::string memoryFile;
  std::string savePath;
  bool rateGiven = false;
  // The USB radio transceiver: its options, its peer and the writes it reports.
  loggersim::TransceiverCommandLine transceiver;
  // Owns the transceiver peer from Make until it is moved into farEnd.
  std::unique_ptr<loggersim::TransceiverPeer> radios;
  std::string why;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg != "--help" && arg != "-h") {
      // Transceiver options are offered first, for every argument except help. A positive count
      // skips the arguments taken, and a negative one ends the run through OptionError.
      if (const int radioTook = transceiver.Take(argc, argv, i, why); radioTook != 0) {
        if (radioTook < 0) return OptionError(radioTook, why);
        // The loop's own ++i steps over the last argument taken, so a count of 2 adds 1 here.
        i += radioTook - 1;
        continue;
      }
    }
    if (arg == "--help" || arg == "-h") {
      // Eight synopses, a blank line, then eight help texts, in the order of the arguments; help
      // ends the run with status 0 before any other check.
      std::printf("%s%s%s%s%s%s%s%s\n%s%s%s%s%s%s%s%s", kSynopsis, loggersim::CalibrationOptionsSynopsis(),
                  loggersim::InstantPageOptionsSynopsis(), loggersim::PassThroughOptionsSynopsis(),
                  loggersim::RegisterOptionsSynopsis(), loggersim::UploadRefusalOptionsSynopsis(),
                  loggersim::TransceiverCommandLine::Synopsis(), kRunSynopsis,
                  kHelp, loggersim::TransceiverCommandLine::Help(), loggersim::CalibrationOptionsHelp(),
                  loggersim::InstantPageOptionsHelp(), loggersim::PassThroughOptionsHelp(),
                  loggersim::RegisterOptionsHelp(), loggersim::UploadRefusalOptionsHelp(), kExitStatus);
      return kExitDone;
    }
    // Each taker returns 0 for an argument that is not its own, so when one taker knows arg the
    // sum is its count or failure; a negative sum ends the run through OptionError.
    if (const int took = loggersim::TakeInstantPageOption(argc, argv, i, loggerOptions.instantPages, why) +
                         loggersim::TakePassThroughOption(argc, argv, i, loggerOptions.modem, why) +
                         loggersim::TakeRegisterOption(argc, argv, i, loggerOptions.registers) +
                         loggersim::TakeUploadRefusalOption(argc, argv, i, loggerOptions.faults.refusal, why)) {
      if (took < 0) return OptionError(took, why);
      i += took - 1;
      continue;
    }
    // Calibration options are tried only after none of the four takers above took arg.
    if (const int took = loggersim::TakeCalibrationOption(argc, argv, i, loggerOptions, why)) {
      if (took < 0) return OptionError(took, why);
      i += took - 1;
      continue;
    }
    if (arg == "--modem") {
      modem = true;
      continue;
    }
    if (arg == "--pager") {
      pager = true;
      continue;
    }
    if (arg == "--trace") {
      options.trace = true;
      continue;
    }
    if (arg == "--unpaced") {
      options.paced = false;
      continue;
    }
    // Called with a null value, LoggerOption can only match its three flags.
    if (LoggerOption(arg, nullptr, loggerOptions, savePath, why) != 0) continue;  // a logger flag
    const ValueOption* option = FindValueOption(arg);
    // An argument that is neither a flag nor in kValueOptions is unknown and gives status 64.
    if (!option) return Usage("unknown option " + arg);
    if (i + 1 >= argc) return Usage(arg + " needs a value: " + option->value);
    // The pre-increment consumes the value, so the loop carries on after it.
    const std::string value = argv[++i];
    std::int64_t number = 0;
    // isNumber is worked out for every value, but it is read only for the numeric options after
    // the !isNumber branch.
    const bool isNumber = ReadNumber(value.c_str(), number);
    const auto wrong = [&] { return Usage(arg + " wants " + option->value + ", not \"" + value + "\""); };
    // Cleared so that an empty why after a failing LoggerOption marks a bad value, worded by
    // wrong(), while a filled why carries a file failure to OptionError.
    why.clear();
    if (const int took = LoggerOption(arg, value.c_str(), loggerOptions, savePath, why)) {
      if (took < 0) return why.empty() ? wrong() : OptionError(took, why);
    } else if (arg == "--script") {
      script = value;
    } else if (arg == "--memory") {
      // Only the name is kept here; the file is read after all checks have passed, and only for a
      // run without a script.
      memoryFile = value;
    } else if (arg == "--dial-result") {
      if (!IsDialResult(value)) return Usage("--dial-result does not know the word \"" + value + "\"");
      modemOptions.dialResult = value;
    } else if (!isNumber) {
      return wrong();
    } else if (arg == "--limit") {
      options.limitMs = number;
    } else if (arg == "--linger") {
      options.lingerMs = number;
    } else if (arg == "--logger") {
      // ReadNumber already refused negatives, so only the upper bound of a type code needs
      // checking.
      if (number > 255) return wrong();
      loggerOptions.typeCode = static_cast<int>(number);
      logger = true;
    } else if (arg == "--rate") {
      // Numbers over 32 bits are refused before the cast, so 4294967296 does not wrap to 0.
      if (number > 0xFFFFFFFFLL) return wrong();
      loggerOptions.baudRate = static_cast<std::uint32_t>(number);
      rateGiven = true;
    } else if (arg == "--base") {
      if (number > 0xFFFFFFFFLL) return wrong();
      loggerOptions.baseAddress = static_cast<std::uint32_t>(number);
    } else if (arg == "--reads") {
      // Kept within int before the narrowing cast.
      if (number > 0x7FFFFFFF) return wrong();
      loggerOptions.readsAnswered = static_cast<int>(number);
    } else if (arg == "--extra") {
      if (number > 1000) return wrong();
      loggerOptions.extraReplyBytes = static_cast<int>(number);
    }
  }
  // --modem alone is not enough: a logger, a pager or the transceiver must stand behind it, or a
  // script must be given.
  if (script.empty() && !logger && !pager && !transceiver.requested())
    return Usage("nothing to play: --script, --logger, --pager or --transceiver");
  // The transceiver is made only now, after every option has been read. failure starts at
  // kBadValue and goes to Make by reference, and whatever it holds on failure picks the status.
  if (transceiver.requested()) {
    loggersim::OptionFailure failure = loggersim::kBadValue;
    if (!(radios = transceiver.Make(why, failure))) return OptionError(failure, why);
  }
  // Taken before the move into farEnd empties radios, so the report after the run still reaches
  // the peer that farEnd then owns.
  loggersim::TransceiverPeer* const radioPeer = radios.get();
  if (logger && pager) return Usage("a logger or a pager, not both");
  // A script replaces the simulated devices, so any of them given with it is a usage error.
  if (!script.empty() && (logger || pager || modem || radioPeer))
    return Usage("--script plays alone, without a simulated device");
  // Where the run's files go is known before it starts, so that a long run
  // does not end in nothing.
  if (!savePath.empty()) {
    const std::string folder = platform::files::FolderOf(savePath);
    if (!folder.empty() && !platform::files::IsDirectory(folder))
      return FileError("--save: no folder " + folder, kExitNoInput);
  }
  // Loggers of types 4 and 5 are told apart only at these rates.
  if (logger && !rateGiven) loggerOptions.baudRate = loggersim::SimLoggerPeer::DefaultRate(loggerOptions.typeCode);

  platform::serial::ScriptedPeer scripted;
  std::string error;
  std::unique_ptr<platform::serial::FakePeer> farEnd;
  std::unique_ptr<platform::serial::FakePeer> front;
  loggersim::SimLoggerPeer* loggerPeer = nullptr;
  // played starts at the scripted peer and is moved to the simulated device, then to the modem
  // when there is one.
  platform::serial::FakePeer* played = &scripted;
  if (!script.empty()) {
    if (!platform::files::IsFile(script)) return FileError("cannot read the exchange file " + script, kExitNoInput);
    if (!scripted.Load(script, error)) return FileError(error, kExitNotAsScripted);
  } else {
    if (!memoryFile.empty()) {
      if (!platform::files::ReadWholeFile(memoryFile, loggerOptions.memory))
        return FileError("cannot read the memory image " + memoryFile, kExitNoInput);
    }
    // The transceiver takes precedence over a logger, and a pager is what remains; the earlier
    // checks leave --pager as the only other choice here.
    if (radios) {
      farEnd = std::move(radios);
    } else if (logger) {
      auto simLogger = std::make_unique<loggersim::SimLoggerPeer>(loggerOptions);
      loggerPeer = simLogger.get();
      farEnd = std::move(simLogger);
    } else {
      farEnd = std::make_unique<loggersim::TapPagerPeer>();
    }
    played = farEnd.get();
    // The modem keeps a raw pointer to farEnd; front is declared after farEnd, so it is destroyed
    // first.
    if (modem) {
      front = std::make_unique<loggersim::HayesModemPeer>(farEnd.get(), modemOptions);
      played = front.get();
    }
  }
  platform::serial::FakePeer& peer = *played;
  loggersim::PtyLink link;
  // Without a pseudo-terminal the run ends with 69 before anything is printed to standard output.
  if (!link.Open(error)) return FileError(error, kExitNoTerminal);
  // The slave path goes out first and is flushed at once, so a test reading standard output
  // through a pipe learns it before the exchange starts.
  std::printf("%s\n", link.SlavePath().c_str());
  std::fflush(stdout);

  loggersim::Simulator simulator(link, peer);
  // Set before the handlers are installed, so a signal that arrives at once finds the simulator.
  gSimulator = &simulator;
  // Zero-initialised: an empty signal mask and no flags.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);

  const auto outcome = simulator.Run(options);
  // Cleared once Run has returned, so a later signal does not call Stop.
  gSimulator = nullptr;
  // The transceiver's report is printed before the save and the status decisions, so it appears
  // whatever the outcome.
  if (radioPeer != nullptr) std::fputs(radioPeer->Report().c_str(), stdout);
  // Saving happens whatever the outcome, so a stopped or failed logger still leaves its files; a
  // failed write overrides the run's own status with 73.
  if (loggerPeer != nullptr && !savePath.empty() && !loggerPeer->Save(savePath, error))
    return FileError(error, kExitCannotWrite);
  // A logger or the transceiver on its own runs until it is stopped.
  if (outcome == loggersim::Simulator::Outcome::Stopped && (logger || radioPeer) && !modem &&
      peer.Problem().empty()) {
    // A logger or the transceiver running alone, without a modem, that was stopped and reports no
    // problem counts as a finished run: "done" and status 0.
    std::printf("done\n");
    return kExitDone;
  }
  // Done gives 0, and Problem gives 65 with the peer's problem on standard error; time-outs and
  // the remaining stops fall through.
  switch (outcome) {
    case loggersim::Simulator::Outcome::Done:
      std::printf("done\n");
      return kExitDone;
    case loggersim::Simulator::Outcome::Problem:
      std::fprintf(stderr, "loggersim: %s\n", peer.Problem().c_str());
      return kExitNotAsScripted;
    case loggersim::Simulator::Outcome::TimedOut:
    case loggersim::Simulator::Outcome::Stopped:
      break;
  }
  // A simulated device that timed out, or was stopped behind a modem or with a problem, ends here
  // with its problem and status 65.
  if (script.empty()) {
    std::fprintf(stderr, "loggersim: %s %s\n", outcome == loggersim::Simulator::Outcome::Stopped ? "stopped" : "timed out",
                 peer.Problem().c_str());
    return kExitNotAsScripted;
  }
  const auto& steps = scripted.Steps();
  // A position short of the end names the source line of the step the script was waiting at;
  // otherwise every step ran and the peer's own problem is printed.
  if (scripted.Position() < steps.size()) {
    std::fprintf(stderr, "loggersim: %s at script line %d\n",
                 outcome == loggersim::Simulator::Outcome::Stopped ? "stopped" : "timed out",
                 steps[scripted.Position()].sourceLine);
  } else {
    std::fprintf(stderr, "loggersim: %s\n", peer.Problem().c_str());
  }
  // Both branches end with 65, since the script did not finish as a done run.
  return kExitNotAsScripted;
}
