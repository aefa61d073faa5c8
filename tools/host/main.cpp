// brelvinor-host: a stand-in for the suite's main program. It loads
// libbrelvinor.so, finds the exports by name and calls the one named on its
// command line.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: brelvinor-host [--library PATH] COMMAND [options]\n"
               "commands:\n"
               "  version                 print the library's version text\n");
}

std::string DefaultLibraryPath() {
  // Beside the host first, then the loader's own search.
  const std::string beside = platform::files::JoinPath(platform::files::ProgramFolder(), "libbrelvinor.so");
  return platform::files::Exists(beside) ? beside : std::string("libbrelvinor.so");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string library = DefaultLibraryPath();
  std::size_t i = 0;
  while (i < args.size() && args[i].rfind("--", 0) == 0) {
    if (args[i] == "--library" && i + 1 < args.size()) {
      library = args[i + 1];
      i += 2;
    } else if (args[i] == "--help") {
      Usage();
      return 0;
    } else {
      break;
    }
  }
  if (i >= args.size()) {
    Usage();
    return 2;
  }
  const std::string command = args[i];

  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "brelvinor-host: cannot load %s: %s\n", library.c_str(), dlerror());
    return 1;
  }

  int rc = 0;
  if (command == "version" || command == "BrelvinorDLLGetVersion") {
    using GetVersionFn = const char* (*)();
    auto fn = reinterpret_cast<GetVersionFn>(dlsym(handle, "BrelvinorDLLGetVersion"));
    if (!fn) {
      std::fprintf(stderr, "brelvinor-host: BrelvinorDLLGetVersion not exported\n");
      rc = 1;
    } else {
      std::printf("%s\n", fn());
    }
  } else {
    std::fprintf(stderr, "brelvinor-host: unknown command %s\n", command.c_str());
    Usage();
    rc = 2;
  }
  dlclose(handle);
  return rc;
}
