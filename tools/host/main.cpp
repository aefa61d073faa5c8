// brelvinor-host: a stand-in for the suite's main program. It loads
// libbrelvinor.so, finds the exports by name and calls the one named on its
// command line with that export's arguments as options. The library's
// dialogs are driven by the terminal, or by a script (--script); --transcript
// records what was shown and answered, --account tells it in short lines.
#include <dlfcn.h>
#include <sysexits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "common/parameter_image.h"
#include "common/system_settings.h"
#include "entry/exports.h"
#include "host/demo_folder.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_list.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/transcript.h"
#include "resources/type_image_list.h"

namespace files = platform::files;

namespace {

// Exit statuses, after sysexits: the export's own result is printed, never
// given as the status.
constexpr int kExitRan = EX_OK;
// The command line is wrong.
constexpr int kExitUsage = EX_USAGE;
// The script has an error or did not fit the dialogs.
constexpr int kExitScript = EX_DATAERR;
// A file or folder named is missing, unreadable or of the wrong size.
constexpr int kExitNoInput = EX_NOINPUT;
// The library cannot be loaded or lacks the export.
constexpr int kExitUnavailable = EX_UNAVAILABLE;
// The transcript, the demo data folder or --job-out cannot be written.
constexpr int kExitCannotWrite = EX_CANTCREAT;
// A failed script ends the process inside the library, with this status.
static_assert(kExitScript == ui::kScriptFailedExit);

// The connection job and the host context as the host keeps them: plain bytes
// of the record's size.
constexpr std::size_t kConnectionJobSize = 744;
// The --permissions file must hold exactly this many bytes. ReadSizedFile refuses any other size,
// and PrepareInputs then returns 66.
constexpr std::size_t kPermissionTableSize = 12000;

// Printed whole to stdout for --help, -h or the help command. The exit statuses it lists match the
// kExit constants above.
constexpr const char kUsage[] =
    "usage: brelvinor-host [options] COMMAND [command options]\n"
    "       brelvinor-host --help\n"
    "The built programs are in build/ (or the folder BUILD_DIR names), e.g.\n"
    "build/brelvinor-host, beside the library build/libbrelvinor.so.\n"
    "options (before the command):\n"
    "  --library PATH          the library to load (default: beside the host)\n"
    "  --data DIR              the data folder (default: the demo data folder,\n"
    "                          made on first use with the word files built from\n"
    "                          tools/wordfile/words: $XDG_DATA_HOME/brelvinor-demo,\n"
    "                          else ~/.local/share/brelvinor-demo); a folder of\n"
    "                          your own needs gnrlword.eng and manlword.eng, else\n"
    "                          every text reads \"*****\"\n"
    "  --script FILE           drive the dialogs by the steps in FILE\n"
    "                          (without it the terminal drives them)\n"
    "  --transcript FILE       write what was shown and answered as JSON Lines\n"
    "  --account               with --script: print a short account of the run\n"
    "                          (each dialog and page, each step taken, each\n"
    "                          message box with its answer)\n"
    "  --production 0|1        1: the host's production mode (default 0)\n"
    "commands (an export's own name runs it; its arguments are options after it):\n"
    "  version                 the library's version text\n"
    "  BrelvinorDisplayParams --type N --image FILE [--option-a N] [--option-b N]\n"
    "                         [--upload 0|1] [--load-save 0|1]\n"
    "                          the parameter sheet of logger type N over a copy of\n"
    "                          FILE's 7926-byte parameter image: the sheet edits\n"
    "                          the session's image, FILE is read, never written\n"
    "                          (the sheet's Save writes a file of your choice);\n"
    "                          --option-a not 0: the sheet has its status page;\n"
    "                          --option-b not 0: it shows the clock error (both\n"
    "                          default 0); --upload 1: the Upload button is shown,\n"
    "                          --load-save 1: the Load and Save buttons (both\n"
    "                          default 1)\n"
    "  BrelvinorWizardDownload [--job FILE] [--job-out OUT] [--key KEY]\n"
    "  BrelvinorWizardUpload [--job FILE] [--job-out OUT] [--key KEY]\n"
    "  BrelvinorAdvancedDownload [--job FILE] [--job-out OUT] [--key KEY]\n"
    "                         [--calibration 0|1]\n"
    "                          FILE holds a 744-byte connection job; without one\n"
    "                          the host passes the job a suite starts with: the\n"
    "                          logger's type learnt from the logger, a direct\n"
    "                          cable on COM1. --job-out OUT: after the call, the\n"
    "                          job as the library left it goes to OUT (744\n"
    "                          bytes): run a wizard once, pick the connection on\n"
    "                          its pages, and pass OUT as --job from then on\n"
    "                          (scripts/demo writes its own job too).\n"
    "                          KEY is a location key: the zone id, then the\n"
    "                          location id, without a separator (\"0001001\":\n"
    "                          zone 0001, location 001 in the demo data folder,\n"
    "                          whose ids are 4 and 3 characters); with a key\n"
    "                          found a wizard passes its first pages by itself\n"
    "                          and stops on the connect page.\n"
    "                          BrelvinorAdvancedDownload prints the key of the\n"
    "                          location last chosen (\"key: ...\") with --key;\n"
    "                          --calibration 0 leaves out the calibration actions\n"
    "  CheckPromptPerformFTP2ToHarborixUpload\n"
    "  BrelvinorSynchroniseHarborixDlg\n"
    "  BrelvinorDisplayParamsFromDataHeaderFile --file PATH\n"
    "  BrelvinorDisplayLastKnownParams --key KEY\n"
    "  help                    this text (also --help, -h)\n"
    "options of every export but the version query:\n"
    "  --context HEX           the 20-byte host context as 40 hex digits (default 0s)\n"
    "  --permissions FILE      the host's 12000 bytes of option rights (default:\n"
    "                          none, which allows everything)\n"
    "  --image-list 0|1        1: pass the host's own list of the 155 icons;\n"
    "                          0 (default): none, the library builds its own\n"
    "The host window is always null. The host reads DATA/fennic.cfg (defaults\n"
    "without one), makes DATA the settings' data folder and runs the export with\n"
    "DATA as the current folder, where the library finds its word files.\n"
    "Serial ports: the library's \"COM<n>\" opens the device that BRELVINOR_COM<n>\n"
    "names (loggersim prints the one it plays on), else /dev/ttyS<n-1>.\n"
    "It prints the export's result as \"result: N (what N means)\" (the version\n"
    "text for version), and after a call with a connection job the job as the\n"
    "library left it (\"job: ...\": the logger type, the connection, the line rate).\n"
    "exit status:\n"
    "  0   the export ran (whatever its result)\n"
    "  64  usage error: unknown command or option, missing or bad value\n"
    "  65  the script has an error, or did not fit the dialogs (the dialog's\n"
    "      state is printed on stderr)\n"
    "  66  a file or folder named is missing, unreadable or of the wrong size\n"
    "  69  the library cannot be loaded or lacks the export\n"
    "  73  the transcript, the demo data folder or the --job-out file cannot be\n"
    "      written\n";

// A usage error: what was wrong, then where to read more.
int UsageError(const std::string& what) {
  // Writes to stderr and returns kExitUsage, so a caller can return its result directly, as need
  // in PrepareInputs does.
  std::fprintf(stderr, "brelvinor-host: %s\n(brelvinor-host --help lists the commands and options)\n",
               what.c_str());
  return kExitUsage;
}

// Checked once, when an Options is built and before --library is read. A --library value replaces
// it.
std::string DefaultLibraryPath() {
  // Beside the host first, then the loader's own search.
  const std::string beside = files::JoinPath(files::ProgramFolder(), "libbrelvinor.so");
  return files::Exists(beside) ? beside : std::string("libbrelvinor.so");
}

// The host options given before the command and the export options given after it. For a repeated
// option the last value wins.
struct Options {
  std::string library = DefaultLibraryPath();
  std::string data;
  std::string script;
  std::string transcript;
  // Kept as text. PrepareDriver refuses anything but "0" or "1", and RunExport turns "1" into the
  // host flag.
  std::string production = "0";
  bool account = false;
  std::string command;
  std::map<std::string, std::string> exportOptions;
};

// Absolute, because the host changes into the data folder before the call.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  const auto p = std::filesystem::absolute(path, ec);
  // When std::filesystem::absolute fails, the path comes back as given rather than failing the
  // run.
  return ec ? path : p.string();
}

// The options one export accepts after the command, besides kCommonOptions.
struct ExportSpec {
  const char* name;
  std::vector<std::string> options;
};

const std::vector<std::string> kCommonOptions = {"--context", "--permissions", "--image-list"};

// Built once, on first call. The version query is not listed here: ParseOptions handles it through
// IsVersion and lets it take no options.
const std::vector<ExportSpec>& Exports() {
  static const std::vector<ExportSpec> specs = {
      {"BrelvinorDisplayParams",
       {"--type", "--image", "--option-a", "--option-b", "--upload", "--load-save"}},
      {"BrelvinorWizardDownload", {"--job", "--job-out", "--key"}},
      {"BrelvinorWizardUpload", {"--job", "--job-out", "--key"}},
      {"CheckPromptPerformFTP2ToHarborixUpload", {}},
      {"BrelvinorSynchroniseHarborixDlg", {}},
      {"BrelvinorDisplayParamsFromDataHeaderFile", {"--file"}},
      {"BrelvinorDisplayLastKnownParams", {"--key"}},
      {"BrelvinorAdvancedDownload", {"--job", "--job-out", "--key", "--calibration"}},
  };
  return specs;
}

// A linear search by exact name. Returns nullptr for the version query and for unknown commands.
const ExportSpec* FindExport(const std::string& name) {
  for (const ExportSpec& entry : Exports())
    if (name == entry.name) return &entry;
  return nullptr;
}

bool Contains(const std::vector<std::string>& list, const std::string& s) {
  for (const auto& x : list)
    if (x == s) return true;
  return false;
}

// Options that belong before the command. ParseOptions uses this to refuse them after the command
// with a message saying where they go.
bool IsHostOption(const std::string& name) {
  return name == "--library" || name == "--data" || name == "--script" || name == "--transcript" ||
         name == "--production" || name == "--account";
}

// True for an option that any export accepts. It is used only to tell a misplaced export option
// from an unknown one.
bool IsExportOption(const std::string& name) {
  if (Contains(kCommonOptions, name)) return true;
  for (const ExportSpec& entry : Exports())
    if (Contains(entry.options, name)) return true;
  return false;
}

bool IsHelp(const std::string& arg) {
  return arg == "--help" || arg == "-h" || arg == "help";
}

// Both the short name and the export's own name run the version query.
bool IsVersion(const std::string& command) {
  return command == "version" || command == "BrelvinorDLLGetVersion";
}

enum class Parsed { Run, Help, Wrong };

// Reads the command line into o; on a wrong one says why (kExitUsage).
Parsed ParseOptions(const std::vector<std::string>& args, Options& o) {
  // A --help or -h anywhere, even in a value's place or after the command, shows help. The bare
  // word help counts only in the command position, so it can still be a value.
  for (const std::string& arg : args)
    if (IsHelp(arg) && arg != "help") return Parsed::Help;
  std::size_t i = 0;
  // Host options run until the first argument that does not start with a dash, and that argument
  // is the command. Every option except --account takes the next argument as its value, even one
  // starting with a dash.
  while (i < args.size() && args[i].rfind("-", 0) == 0) {
    const std::string& name = args[i];
    if (name == "--account") {
      o.account = true;
      ++i;
      continue;
    }
    std::string* target = nullptr;
    if (name == "--library") target = &o.library;
    if (name == "--data") target = &o.data;
    if (name == "--script") target = &o.script;
    if (name == "--transcript") target = &o.transcript;
    if (name == "--production") target = &o.production;
    if (!target) {
      UsageError(IsExportOption(name) ? name + " goes after the command" : "unknown option " + name);
      return Parsed::Wrong;
    }
    if (i + 1 >= args.size()) {
      UsageError(name + " needs a value");
      return Parsed::Wrong;
    }
    *target = args[i + 1];
    i += 2;
  }
  // For example, "brelvinor-host --data /x" ends here with no command.
  if (i >= args.size()) {
    UsageError("no command given");
    return Parsed::Wrong;
  }
  o.command = args[i++];
  if (o.command == "help") return Parsed::Help;
  const ExportSpec* entry = FindExport(o.command);
  if (!entry && !IsVersion(o.command)) {
    UsageError("unknown command " + o.command);
    return Parsed::Wrong;
  }
  // After the command, arguments are read in name-value pairs, so a value that looks like an
  // option is taken as a value.
  while (i < args.size()) {
    const std::string& name = args[i];
    if (IsHostOption(name)) {
      UsageError(name + " goes before the command");
      return Parsed::Wrong;
    }
    // entry is null only for the version query, which takes no options.
    if (!entry) {
      UsageError(o.command + " takes no options");
      return Parsed::Wrong;
    }
    if (!Contains(entry->options, name) && !Contains(kCommonOptions, name)) {
      UsageError(std::string(entry->name) + " takes no option " + name);
      return Parsed::Wrong;
    }
    if (i + 1 >= args.size()) {
      UsageError(name + " needs a value");
      return Parsed::Wrong;
    }
    // A repeated option keeps its last value.
    o.exportOptions[name] = args[i + 1];
    i += 2;
  }
  return Parsed::Run;
}

// Checks the options and hands the driver set-up to the library through the
// environment, which it reads when it first shows something. kExitRan when
// all is well, else the exit status.
int PrepareDriver(Options& o) {
  // A file given as --data gets its own message before the general missing-folder one. The folder
  // is made absolute because RunExport later changes into it.
  if (!o.data.empty()) {
    if (files::IsFile(o.data)) {
      std::fprintf(stderr, "brelvinor-host: %s is a file, not a folder; --data names the data folder\n",
                   o.data.c_str());
      return kExitNoInput;
    }
    if (!files::IsDirectory(o.data)) {
      std::fprintf(stderr, "brelvinor-host: no data folder %s\n", o.data.c_str());
      return kExitNoInput;
    }
    o.data = Absolute(o.data);
  }
  if (o.production != "0" && o.production != "1") {
    UsageError("--production wants 0 or 1");
    return kExitUsage;
  }
  if (o.account && o.script.empty()) {
    // At the terminal the dialogs are shown whole already.
    UsageError("--account needs --script");
    return kExitUsage;
  }
  // Every driver variable is either set or removed here, so a value inherited from the parent
  // environment never reaches the library.
  if (o.account) {
    ::setenv("BRELVINOR_ACCOUNT", "1", 1);
  } else {
    ::unsetenv("BRELVINOR_ACCOUNT");
  }
  if (!o.script.empty()) {
    // A script that does not parse is refused before anything runs.
    std::string content, error;
    if (!files::ReadWholeFile(o.script, content)) {
      std::fprintf(stderr, "brelvinor-host: cannot read the script %s\n", o.script.c_str());
      return kExitNoInput;
    }
    // The script is parsed here only to check it. The library is told its path through
    // BRELVINOR_SCRIPT below.
    if (!ui::ScriptedDriver::FromFile(o.script, error)) {
      std::fprintf(stderr, "brelvinor-host: %s\n", error.c_str());
      return kExitScript;
    }
    // Made absolute after the checks, because the export runs after the host has changed into the
    // data folder.
    o.script = Absolute(o.script);
    ::setenv("BRELVINOR_SCRIPT", o.script.c_str(), 1);
  } else {
    ::unsetenv("BRELVINOR_SCRIPT");
  }
  if (!o.transcript.empty()) {
    o.transcript = Absolute(o.transcript);
    // The library appends its events; the file starts empty for this run.
    ui::Transcript start;
    // Opened with false, which starts the file empty. RecordResult later opens it with true to add
    // the result after the library's events.
    if (!start.Open(o.transcript, false)) {
      std::fprintf(stderr, "brelvinor-host: cannot write %s\n", o.transcript.c_str());
      return kExitCannotWrite;
    }
    ::setenv("BRELVINOR_TRANSCRIPT", o.transcript.c_str(), 1);
  } else {
    ::unsetenv("BRELVINOR_TRANSCRIPT");
  }
  return kExitRan;
}

// Whether the library will find the English word files: in the data folder
// or beside the host program, where its word table looks.
bool HasWordFiles(const std::string& folder) {
  for (const char* name : {"gnrlword.eng", "manlword.eng"})
    if (!files::IsFile(files::JoinPath(folder, name))) return false;
  return true;
}

// The data folder: the one given, or the demo folder, made when missing.
int PrepareDataFolder(Options& o) {
  // Only a warning: a given folder without word files still runs, and this step returns kExitRan.
  if (!o.data.empty()) {
    // Checked with the other options; only the word files are looked at here.
    if (!HasWordFiles(o.data) && !HasWordFiles(files::ProgramFolder()))
      std::fprintf(stderr,
                   "brelvinor-host: %s has no word files (gnrlword.eng, manlword.eng), so every text reads "
                   "\"*****\"; the demo data folder (no --data) gets them built from tools/wordfile/words, "
                   "brelvinor-wordfile builds them for a folder of your own\n",
                   o.data.c_str());
    return kExitRan;
  }
  // With no --data, the demo folder is used, made absolute so the later change of folder does not
  // move it. Missing parts are built from the default word lists, and a failure gives 73.
  o.data = Absolute(host::DemoFolderPath());
  std::string error;
  if (!host::EnsureDemoFolder(o.data, host::DefaultWordListFolder(), error)) {
    std::fprintf(stderr, "brelvinor-host: %s\n", error.c_str());
    return kExitCannotWrite;
  }
  return kExitRan;
}

// Appends the export's result to the transcript after the library's events. It does nothing
// without --transcript, and a transcript that cannot be opened is skipped without a message.
template <class Value>
void RecordResult(const Options& o, const char* exportName, const Value& value) {
  if (o.transcript.empty()) return;
  ui::Transcript transcript;
  if (transcript.Open(o.transcript, true)) transcript.WriteResult(exportName, value);
}

// Everything an export call is given, kept alive across the call.
struct CallInputs {
  HostContext context{};
  std::vector<std::uint8_t> permissions;  // empty: none passed
  std::unique_ptr<ui::ImageList> imageList;
  std::unique_ptr<ParameterImage> image;
  std::vector<std::uint8_t> job;  // empty: none passed
  std::string jobOut;             // where the job goes after the call; empty: nowhere
  std::string key;
  // Tells "no --key" apart from an empty key. An empty --key still passes "" rather than null.
  bool hasKey = false;
  // A writable copy of the key, passed only to BrelvinorAdvancedDownload, whose buffer is printed
  // after the call. The other exports get key's own text.
  char keyBuffer[kLocationKeyBufferSize] = {};
  std::string file;
  std::int32_t type = 0, optionA = 0, optionB = 0, upload = 1, loadSave = 1, calibration = 1;
};

// An absent option leaves out unchanged and succeeds. A present one must parse and lie within lo
// to hi; for example, --upload 2 fails the 0 to 1 range with a usage error.
bool IntOption(const Options& o, const char* name, std::int32_t& out, long long lo, long long hi) {
  const auto it = o.exportOptions.find(name);
  if (it == o.exportOptions.end()) return true;
  long long v = 0;
  if (!text::ParseInt(it->second, v) || v < lo || v > hi) {
    UsageError(text::Format("%s wants a number from %lld to %lld", name, lo, hi));
    return false;
  }
  out = static_cast<std::int32_t>(v);
  return true;
}

// The file must be readable and hold exactly size bytes. On a size mismatch the message gives both
// counts.
bool ReadSizedFile(const std::string& path, std::size_t size, std::vector<std::uint8_t>& out,
                   const char* what) {
  if (!files::ReadWholeFile(path, out)) {
    std::fprintf(stderr, "brelvinor-host: cannot read %s\n", path.c_str());
    return false;
  }
  if (out.size() != size) {
    std::fprintf(stderr, "brelvinor-host: %s holds %zu bytes; %s has %zu\n", path.c_str(), out.size(), what,
                 size);
    return false;
  }
  return true;
}

bool TakesJob(const std::string& command) {
  return command == "BrelvinorWizardDownload" || command == "BrelvinorWizardUpload" ||
         command == "BrelvinorAdvancedDownload";
}

// The job a suite starts with when the host has none of its own: a direct
// cable on the first port (COM1) to a logger whose type is learnt from the
// logger, at that type's default rate for a cable.
void MakeStartingJob(const std::string& command, ConnectionJob& job) {
  // InitDefaultJob gets 1 for the download wizard and 0 for the upload wizard and the advanced
  // download.
  InitDefaultJob(job, command == "BrelvinorWizardDownload" ? 1 : 0);
  job.loggerType = kUnknownLoggerType;
  std::uint16_t kindBit = 0;
  // The type is set to unknown before the rate is picked, so PickBaudIndex works from the unknown
  // type and the connection kind InitDefaultJob chose.
  job.baudIndex = static_cast<std::uint8_t>(PickBaudIndex(-1, kindBit, job.loggerType, job.connectionKind, 0));
  // baudRate is derived from the chosen index so the two agree.
  job.baudRate = static_cast<std::uint32_t>(BaudIndexToRate(job.baudIndex));
  job.lineFlag = 1;
}

// Reads the export's options into in; kExitRan, or the exit status.
int PrepareInputs(const Options& o, CallInputs& in) {
  // Returns null for an absent option, so each check below tests presence and reads the value in
  // one step.
  const auto opt = [&o](const char* name) -> const std::string* {
    const auto it = o.exportOptions.find(name);
    return it == o.exportOptions.end() ? nullptr : &it->second;
  };
  // Returns UsageError's kExitUsage for the first missing name and kExitRan (0) when all are
  // there, so any nonzero rc is passed straight back.
  const auto need = [&](std::initializer_list<const char*> names) {
    for (const char* name : names)
      if (!opt(name)) return UsageError(o.command + " needs " + name);
    return kExitRan;
  };
  if (o.command == "BrelvinorDisplayParams") {
    if (const int rc = need({"--type", "--image"})) return rc;
  } else if (o.command == "BrelvinorDisplayLastKnownParams") {
    if (const int rc = need({"--key"})) return rc;
  } else if (o.command == "BrelvinorDisplayParamsFromDataHeaderFile") {
    if (const int rc = need({"--file"})) return rc;
  }
  // Values first, files after: a wrong command line is told apart from a
  // missing file.
  if (const std::string* hex = opt("--context")) {
    std::vector<std::uint8_t> bytes;
    // FromHex must succeed and give exactly the size of HostContext; anything else is a usage
    // error.
    if (!bytes::FromHex(*hex, bytes) || bytes.size() != sizeof in.context)
      return UsageError("--context wants 40 hex digits");
    std::memcpy(in.context.bytes, bytes.data(), sizeof in.context);
  }
  // Read as 0 or 1. It only decides whether an image list is built at the end.
  std::int32_t ownList = 0;
  // Each number is checked only when given. ParseOptions has already refused any option the
  // command does not take.
  if (!IntOption(o, "--image-list", ownList, 0, 1) || !IntOption(o, "--type", in.type, 0, 255) ||
      !IntOption(o, "--option-a", in.optionA, -2147483648LL, 2147483647) ||
      !IntOption(o, "--option-b", in.optionB, -2147483648LL, 2147483647) ||
      !IntOption(o, "--upload", in.upload, 0, 1) || !IntOption(o, "--load-save", in.loadSave, 0, 1) ||
      !IntOption(o, "--calibration", in.calibration, 0, 1))
    return kExitUsage;
  if (const std::string* key = opt("--key")) {
    in.key = *key;
    in.hasKey = true;
    // Only BrelvinorAdvancedDownload gets the fixed buffer, so only there is a key that cannot fit
    // with its terminator refused. The other exports get the whole string.
    if (o.command == "BrelvinorAdvancedDownload" && in.key.size() >= sizeof in.keyBuffer)
      return UsageError(text::Format("--key is longer than %zu characters", sizeof in.keyBuffer - 1));
    text::CopyText(in.keyBuffer, sizeof in.keyBuffer, in.key);
  }
  if (const std::string* file = opt("--file")) in.file = Absolute(*file);
  if (const std::string* out = opt("--job-out")) in.jobOut = Absolute(*out);

  if (const std::string* path = opt("--permissions")) {
    if (!ReadSizedFile(*path, kPermissionTableSize, in.permissions, "a permission table"))
      return kExitNoInput;
  }
  if (const std::string* image = opt("--image")) {
    std::vector<std::uint8_t> bytes;
    if (!ReadSizedFile(*image, sizeof(ParameterImage), bytes, "a parameter image")) return kExitNoInput;
    in.image = std::make_unique<ParameterImage>();
    std::memcpy(in.image.get(), bytes.data(), sizeof(ParameterImage));
  }
  // A --job file is passed as read. The three exports that take a job get the starting job as raw
  // bytes when there is no file, so later code sees a job either way.
  if (const std::string* path = opt("--job")) {
    if (!ReadSizedFile(*path, kConnectionJobSize, in.job, "a connection job")) return kExitNoInput;
  } else if (TakesJob(o.command)) {
    ConnectionJob job{};
    MakeStartingJob(o.command, job);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&job);
    in.job.assign(bytes, bytes + sizeof job);
  }
  // The file must be a regular file that this process can read.
  if (!in.file.empty() && (!files::IsFile(in.file) || ::access(in.file.c_str(), R_OK) != 0)) {
    // The library would only show its box and return 0.
    std::fprintf(stderr, "brelvinor-host: cannot read %s\n", in.file.c_str());
    return kExitNoInput;
  }
  if (ownList) {
    in.imageList = std::make_unique<ui::ImageList>();
    BuildTypeImageList(*in.imageList);
  }
  return kExitRan;
}

// Casts dlsym's pointer to the export's function type. It is null when the symbol is missing, and
// each caller turns that into false.
template <class Fn>
Fn Resolve(void* handle, const char* name) {
  return reinterpret_cast<Fn>(dlsym(handle, name));
}

// Calls the export; false when the library lacks it.
bool CallExport(void* handle, const std::string& name, CSystemSettings& settings, CallInputs& in,
                long long& result) {
  // Every export call is given this null window.
  ui::Window* const window = nullptr;
  const HostContext* ctx = &in.context;
  // Empty permissions and job, and an absent key, are passed as null pointers, not as empty data.
  const std::uint8_t* perms = in.permissions.empty() ? nullptr : in.permissions.data();
  ui::ImageList* list = in.imageList.get();
  auto* job = in.job.empty() ? nullptr : reinterpret_cast<ConnectionJob*>(in.job.data());
  const char* key = in.hasKey ? in.key.c_str() : nullptr;
  const char* sym = name.c_str();

  if (name == "BrelvinorDisplayParams") {
    auto fn = Resolve<decltype(&BrelvinorDisplayParams)>(handle, sym);
    if (!fn) return false;
    result = fn(window, ctx, perms, &settings, list, in.image.get(), in.type, in.optionA, in.optionB, 0,
                in.upload, in.loadSave);
  } else if (name == "BrelvinorWizardDownload" || name == "BrelvinorWizardUpload") {
    // Both wizards are called through the download wizard's function type.
    auto fn = Resolve<decltype(&BrelvinorWizardDownload)>(handle, sym);
    if (!fn) return false;
    result = fn(window, ctx, perms, &settings, list, job, key);
  } else if (name == "CheckPromptPerformFTP2ToHarborixUpload" || name == "BrelvinorSynchroniseHarborixDlg") {
    // Both exports are called through the synchronise dialog's function type, with no arguments
    // beyond the common five.
    auto fn = Resolve<decltype(&BrelvinorSynchroniseHarborixDlg)>(handle, sym);
    if (!fn) return false;
    result = fn(window, ctx, perms, &settings, list);
  } else if (name == "BrelvinorDisplayParamsFromDataHeaderFile") {
    auto fn = Resolve<decltype(&BrelvinorDisplayParamsFromDataHeaderFile)>(handle, sym);
    if (!fn) return false;
    result = fn(window, ctx, perms, &settings, list, in.file.c_str(), 0);
  } else if (name == "BrelvinorDisplayLastKnownParams") {
    auto fn = Resolve<decltype(&BrelvinorDisplayLastKnownParams)>(handle, sym);
    if (!fn) return false;
    result = fn(window, ctx, perms, &settings, list, key);
  } else if (name == "BrelvinorAdvancedDownload") {
    auto fn = Resolve<decltype(&BrelvinorAdvancedDownload)>(handle, sym);
    if (!fn) return false;
    result = static_cast<long long>(
        fn(window, ctx, perms, &settings, list, job, in.hasKey ? in.keyBuffer : nullptr, in.calibration));
    // The buffer is printed after the call whether or not the library changed it. FieldText bounds
    // the read to the buffer's size.
    if (in.hasKey)
      std::printf("key: %s\n", std::string(text::FieldText(in.keyBuffer, sizeof in.keyBuffer)).c_str());
  } else {
    return false;
  }
  return true;
}

// What an export's result means, as the suite reads it.
const char* ResultMeaning(const std::string& command, long long result) {
  if (command == "BrelvinorDisplayParams") return result ? "a sheet was shown" : "no sheet for this logger type";
  if (command == "BrelvinorDisplayParamsFromDataHeaderFile" || command == "BrelvinorDisplayLastKnownParams")
    return result ? "a sheet was shown" : "no sheet was shown";
  if (command == "BrelvinorWizardDownload")
    return result ? "a download was stored" : "no download was stored";
  if (command == "BrelvinorAdvancedDownload")
    return result ? "the last data download was stored" : "no data download was stored";
  return "this export always gives 0";
}

// The job as the library left it, in a line: what a wizard learnt of the
// logger, and the connection that reached it.
std::string DescribeJob(const ConnectionJob& job) {
  std::string line = job.loggerType == kUnknownLoggerType
                         ? std::string("logger type not known (255)")
                         : text::Format("logger type %d", static_cast<int>(job.loggerType));
  // Kinds 1 and 0 are named; any other value is printed as its number.
  switch (job.connectionKind) {
    case 1:
      line += ", direct cable";
      break;
    case 0:
      line += ", telephone modem";
      break;
    default:
      line += text::Format(", connection kind %d", static_cast<int>(job.connectionKind));
      break;
  }
  // portIndex counts from 0, so index 0 prints as COM1.
  line += text::Format(" on COM%u at %u baud", job.portIndex + 1, job.baudRate);
  return line;
}

// Resolves the fixed symbol whichever of the two command names was typed. A null text is printed
// and recorded as empty.
int RunVersion(void* handle, const Options& options) {
  using GetVersionFn = const char* (*)();
  auto fn = Resolve<GetVersionFn>(handle, "BrelvinorDLLGetVersion");
  if (!fn) {
    std::fprintf(stderr, "brelvinor-host: the library lacks BrelvinorDLLGetVersion\n");
    return kExitUnavailable;
  }
  const char* version = fn();
  std::printf("result: %s\n", version ? version : "");
  RecordResult(options, "BrelvinorDLLGetVersion", std::string(version ? version : ""));
  return kExitRan;
}

// The data folder is prepared and the settings loaded before the change of folder, so the paths
// are used as given. The export runs with the data folder as the current folder.
int RunExport(void* handle, Options& options, CallInputs& inputs) {
  if (const int rc = PrepareDataFolder(options)) return rc;
  CSystemSettings settings;
  std::string error;
  if (!host::LoadSettings(options.data, settings, error)) {
    std::fprintf(stderr, "brelvinor-host: %s\n", error.c_str());
    return kExitNoInput;
  }
  // Sets the host flag to 1 only for --production 1; otherwise it is 0.
  settings.SetHostFlag(options.production == "1" ? 1 : 0);
  // The library looks for its word files in the current folder first.
  std::error_code ec;
  std::filesystem::current_path(options.data, ec);
  if (ec) {
    std::fprintf(stderr, "brelvinor-host: cannot change into %s\n", options.data.c_str());
    return kExitNoInput;
  }
  long long result = 0;
  if (!CallExport(handle, options.command, settings, inputs, result)) {
    std::fprintf(stderr, "brelvinor-host: the library lacks %s\n", options.command.c_str());
    return kExitUnavailable;
  }
  std::printf("result: %lld (%s)\n", result, ResultMeaning(options.command, result));
  // The job printed is the buffer the library was given, read after the call, so it shows what the
  // library left in it.
  if (!inputs.job.empty()) {
    ConnectionJob job{};
    std::memcpy(&job, inputs.job.data(), sizeof job);
    std::printf("job: %s\n", DescribeJob(job).c_str());
  }
  // Flushed so the result lines reach stdout before the transcript and job file are written or any
  // later error appears.
  std::fflush(stdout);
  RecordResult(options, options.command.c_str(), result);
  // --job-out is accepted only by the exports that take a job, and those always have one, so the
  // bytes written are the job after the call. A write failure still exits 73 after the result was
  // printed.
  if (!inputs.jobOut.empty() && !files::WriteFileAtomic(inputs.jobOut, inputs.job.data(), inputs.job.size())) {
    std::fprintf(stderr, "brelvinor-host: cannot write %s\n", inputs.jobOut.c_str());
    return kExitCannotWrite;
  }
  return kExitRan;
}

}  // namespace

// Options are parsed, then the driver environment and the inputs are checked before the library is
// loaded, so usage and file errors never need the library. The data folder is prepared only in
// RunExport, after loading.
int main(int argc, char** argv) {
  Options options;
  switch (ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options)) {
    case Parsed::Help:
      std::fputs(kUsage, stdout);
      return kExitRan;
    case Parsed::Wrong:
      return kExitUsage;
    case Parsed::Run:
      break;
  }
  if (const int rc = PrepareDriver(options)) return rc;
  const bool version = IsVersion(options.command);
  CallInputs inputs;
  if (!version) {
    if (const int rc = PrepareInputs(options, inputs)) return rc;
  }

  // RTLD_NOW resolves the library's symbols at load time, so an unresolved dependency fails here
  // with dlerror's message and exit 69.
  void* handle = dlopen(options.library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "brelvinor-host: cannot load %s: %s\n", options.library.c_str(), dlerror());
    return kExitUnavailable;
  }
  const int rc = version ? RunVersion(handle, options) : RunExport(handle, options, inputs);
  // Closed only after the export has returned and its result has been printed and recorded.
  dlclose(handle);
  return rc;
}
