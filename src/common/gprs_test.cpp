/*
 * Builds the argument list of the GPRS test program from a connection job and runs it, waiting for
 * it to end. Only a failed start is reported; the exit code is not looked at.
 */
#include "common/gprs_test.h"

#include <string>

#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/ui/message_box.h"

namespace {
constexpr char kProgram[] = "Vandolux.exe";
// The UDP test server the stand-alone test reports to.
constexpr char kTestServer[] = "localhost";
constexpr char kTestPort[] = "23024";
}  // namespace

std::vector<std::string> GprsTestCommandLine(const ConnectionJob& job) {
  const std::string folder = platform::files::ProgramFolder();
  // With no program folder known, the program name is taken relative to the current folder.
  std::vector<std::string> argv{folder.empty() ? std::string("./") + kProgram
                                               : platform::files::JoinPath(folder, kProgram)};
  if (job.loggerType == 14 || job.loggerType == 15) {
    const long rate = GprsTestRateArgument(job.loggerType, static_cast<long>(job.baudRate));
    // The port is passed one-based, so portIndex 0 becomes "1".
    argv.push_back(std::to_string(job.portIndex + 1));
    argv.push_back(std::to_string(rate));
    // The APN and the two empty arguments are fixed, so types 14 and 15 always report to the local
    // UDP server on port 23024.
    argv.insert(argv.end(), {"apn", "", "", kTestServer, kTestPort, "+StandAlone"});
  }
  return argv;
}

void RunGprsTest(const ConnectionJob& job) {
  int exitCode = 0;
  if (!platform::process::RunAndWait(GprsTestCommandLine(job), exitCode)) {
    ui::MessageBox(static_cast<ui::Window*>(nullptr), "<Unable to start GPRS test>", "<GPRS Test Error>",
                   ui::MB_OK | ui::MB_ICONERROR);
  }
}
