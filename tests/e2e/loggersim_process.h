#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

// A loggersim child process: started with its arguments, its first output
// line (the pty's slave path) read, its exit awaited.
class LoggersimProcess {
 public:
  LoggersimProcess() = default;
  ~LoggersimProcess();
  LoggersimProcess(const LoggersimProcess&) = delete;
  LoggersimProcess& operator=(const LoggersimProcess&) = delete;

  // False when it could not be started or printed no path.
  bool Start(const std::vector<std::string>& args);
  const std::string& SlavePath() const { return slavePath_; }
  // Waits for the exit; the exit status, or -1 when it did not end normally.
  int Wait();
  // Asks a device that runs until stopped to end (it then writes what
  // --save asks for), and waits for it.
  int Stop();
  // The rest of its standard output and all of its standard error, after Wait.
  const std::string& Output() const { return output_; }
  const std::string& Errors() const { return errors_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string slavePath_;
  std::string pendingOut_;
  std::string output_;
  std::string errors_;
};

}  // namespace e2e
