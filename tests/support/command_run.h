#pragma once

#include <string>

// A command run through the shell, with what it wrote on standard output
// (add " 2>&1" to the command for standard error too).
struct CommandRun {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out;
};

CommandRun RunCommand(const std::string& command);
