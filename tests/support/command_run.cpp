/*
 * Runs a shell command through popen, collects its standard output in 512-byte chunks, and turns
 * the wait status into an exit code.
 */
#include "support/command_run.h"

#include <sys/wait.h>

#include <cstdio>

CommandRun RunCommand(const std::string& command) {
  CommandRun run;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) run.out += buffer;
  const int raw = ::pclose(p);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}
