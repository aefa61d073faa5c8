// brelvinor-host: a stand-in for the suite's main program. It loads
// libbrelvinor.so, finds the exports by name and calls the one named on its
// command line. The library's dialogs are driven by the terminal, or by a
// script (--script); --transcript records what was shown and answered.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/ui/driver.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/transcript.h"

namespace {

// Exit statuses of the host itself (a failed script inside the library exits
// with ui::kScriptFailedExit).
constexpr int kExitLoadFailed = 1;
constexpr int kExitUsage = 2;

void Usage() {
  std::fprintf(stderr,
               "usage: brelvinor-host [options] COMMAND [command options]\n"
               "options:\n"
               "  --library PATH          the library to load (default: beside the host)\n"
               "  --data DIR              the data folder\n"
               "  --script FILE           drive the dialogs by the steps in FILE\n"
               "                          (without it the terminal drives them)\n"
               "  --transcript FILE       write what was shown and answered as JSON Lines\n"
               "commands:\n"
               "  version                 print the library's version text\n"
               "exit status: the export's result where it has one; 1 when the library\n"
               "cannot be loaded; 2 for a usage or script error; %d when the script did\n"
               "not fit the dialogs (the dialog's state is printed on stderr)\n",
               ui::kScriptFailedExit);
}

std::string DefaultLibraryPath() {
  // Beside the host first, then the loader's own search.
  const std::string beside = platform::files::JoinPath(platform::files::ProgramFolder(), "libbrelvinor.so");
  return platform::files::Exists(beside) ? beside : std::string("libbrelvinor.so");
}

struct Options {
  std::string library = DefaultLibraryPath();
  std::string data;
  std::string script;
  std::string transcript;
  std::string command;
  std::vector<std::string> commandArgs;
};

// Absolute, because the library may change the current folder.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  const auto p = std::filesystem::absolute(path, ec);
  return ec ? path : p.string();
}

bool ParseOptions(const std::vector<std::string>& args, Options& o) {
  std::size_t i = 0;
  while (i < args.size() && args[i].rfind("--", 0) == 0) {
    const std::string& name = args[i];
    if (name == "--help") {
      Usage();
      std::exit(0);
    }
    std::string* target = nullptr;
    if (name == "--library") target = &o.library;
    if (name == "--data") target = &o.data;
    if (name == "--script") target = &o.script;
    if (name == "--transcript") target = &o.transcript;
    if (!target) {
      std::fprintf(stderr, "brelvinor-host: unknown option %s\n", name.c_str());
      return false;
    }
    if (i + 1 >= args.size()) {
      std::fprintf(stderr, "brelvinor-host: %s needs a value\n", name.c_str());
      return false;
    }
    *target = args[i + 1];
    i += 2;
  }
  if (i >= args.size()) return false;
  o.command = args[i];
  o.commandArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
  return true;
}

// Checks the options and hands the driver set-up to the library through the
// environment, which it reads when it first shows something.
bool PrepareDriver(Options& o) {
  if (!o.data.empty()) {
    if (!platform::files::IsDirectory(o.data)) {
      std::fprintf(stderr, "brelvinor-host: no data folder %s\n", o.data.c_str());
      return false;
    }
    o.data = Absolute(o.data);
  }
  if (!o.script.empty()) {
    // A script that does not parse is refused before anything runs.
    std::string error;
    if (!ui::ScriptedDriver::FromFile(o.script, error)) {
      std::fprintf(stderr, "brelvinor-host: %s\n", error.c_str());
      return false;
    }
    o.script = Absolute(o.script);
    ::setenv("BRELVINOR_SCRIPT", o.script.c_str(), 1);
  } else {
    ::unsetenv("BRELVINOR_SCRIPT");
  }
  if (!o.transcript.empty()) {
    o.transcript = Absolute(o.transcript);
    // The library appends its events; the file starts empty for this run.
    ui::Transcript start;
    if (!start.Open(o.transcript, false)) {
      std::fprintf(stderr, "brelvinor-host: cannot write %s\n", o.transcript.c_str());
      return false;
    }
    ::setenv("BRELVINOR_TRANSCRIPT", o.transcript.c_str(), 1);
  } else {
    ::unsetenv("BRELVINOR_TRANSCRIPT");
  }
  return true;
}

template <class Value>
void RecordResult(const Options& o, const char* exportName, const Value& value) {
  if (o.transcript.empty()) return;
  ui::Transcript transcript;
  if (transcript.Open(o.transcript, true)) transcript.WriteResult(exportName, value);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options)) {
    Usage();
    return kExitUsage;
  }
  if (!PrepareDriver(options)) return kExitUsage;

  void* handle = dlopen(options.library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "brelvinor-host: cannot load %s: %s\n", options.library.c_str(), dlerror());
    return kExitLoadFailed;
  }

  int rc = 0;
  const std::string& command = options.command;
  if (command == "version" || command == "BrelvinorDLLGetVersion") {
    using GetVersionFn = const char* (*)();
    auto fn = reinterpret_cast<GetVersionFn>(dlsym(handle, "BrelvinorDLLGetVersion"));
    if (!fn) {
      std::fprintf(stderr, "brelvinor-host: BrelvinorDLLGetVersion not exported\n");
      rc = kExitLoadFailed;
    } else {
      const char* version = fn();
      std::printf("%s\n", version);
      RecordResult(options, "BrelvinorDLLGetVersion", std::string(version ? version : ""));
    }
  } else {
    std::fprintf(stderr, "brelvinor-host: unknown command %s\n", command.c_str());
    Usage();
    rc = kExitUsage;
  }
  dlclose(handle);
  return rc;
}
