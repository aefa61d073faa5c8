#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starting sibling programs. A program is started from an argument vector and
// never through a shell, so a path or a text from outside stays one argument
// whatever characters it holds.
namespace platform::process {

enum class WaitResult { Exited, TimedOut, Failed };

class Process {
 public:
  Process() = default;
  // A child still running is left to run, as closing the original's handles
  // did; one that has already ended is reaped.
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;

  // argv[0] names the program: a path when it holds a '/', else it is looked
  // up on PATH. The child starts in workingFolder when one is given, keeps
  // none of our descriptors beyond 0-2, and has default signal handling.
  // False when it could not be started (StartErrno tells why).
  bool Start(const std::vector<std::string>& argv, const std::string& workingFolder = {});

  // Waits for the end of the program without a limit, or for at most
  // limitMs milliseconds (real time: a child runs on the real clock).
  WaitResult Wait();
  WaitResult Wait(std::int64_t limitMs);

  bool IsRunning();
  // The exit code once the program has ended; a program ended by a signal
  // gives 128 + the signal's number. False while it runs or when it never
  // started.
  bool ExitCode(int& code);

  bool Started() const { return state_ != State::None; }
  int Pid() const { return pid_; }
  int StartErrno() const { return startErrno_; }

 private:
  enum class State { None, Running, Ended, Lost };
  bool Poll();  // reaps without blocking; true once the child has ended
  void Record(int status);
  void Forget();
  int pid_ = -1;
  int startErrno_ = 0;
  State state_ = State::None;
  int exitCode_ = 0;
};

// Starts a program, waits for it without a limit and gives its exit code.
// False when it could not be started or its end could not be read.
bool RunAndWait(const std::vector<std::string>& argv, int& exitCode,
                const std::string& workingFolder = {});

}  // namespace platform::process
