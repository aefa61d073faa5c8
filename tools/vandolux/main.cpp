// Stand-in for the suite's GPRS test program. It takes the installer's
// command line (port number, rate, APN, GPRS user, GPRS password, server
// address, server port, logger number, install log path) and passes when
// the logger has a network and a server to call. When VANDOLUX_RECORD names
// a file, the arguments are written there one a line, for tests.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (const char* record = std::getenv("VANDOLUX_RECORD")) {
    if (std::FILE* f = std::fopen(record, "w")) {
      for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
      std::fclose(f);
    }
  }
  if (argc != 10) {
    std::fprintf(stderr, "usage: Vandolux.exe PORT RATE APN USER PASSWORD SERVER SERVER-PORT LOGGER LOG\n");
    return 2;
  }
  const std::string apn = argv[3];
  const std::string server = argv[6];
  const long port = std::strtol(argv[7], nullptr, 10);
  const bool passed = !apn.empty() && !server.empty() && port > 0 && port <= 65535;
  std::printf("GPRS test %s\n", passed ? "passed" : "failed");
  return passed ? 0 : 1;
}
