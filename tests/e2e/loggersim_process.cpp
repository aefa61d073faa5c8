/*
 * Runs the loggersim binary as a child process with its standard output and standard error on
 * pipes. Start reads the first output line as the pseudo-terminal slave path and keeps any bytes
 * after it. Wait drains both pipes to their end and then reaps the child, so Output and Errors are
 * complete only after it. The destructor sends SIGTERM to a child still running and waits for it.
 */
#include "loggersim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so that the child inherits the test's environment.
extern char** environ;

namespace e2e {

namespace {

// Reads fd to its end.
void Drain(int fd, std::string& into) {
  // Returns only at end of file or on an error other than EINTR. It therefore blocks until every
  // write end of the pipe is closed.
  char buf[512];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

}  // namespace

LoggersimProcess::~LoggersimProcess() {
  // Terminating and reaping keeps a failed test from leaving the child running or unreaped.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    Wait();
  }
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
}

bool LoggersimProcess::Start(const std::vector<std::string>& args) {
  int outPipe[2];
  int errPipe[2];
  // O_CLOEXEC keeps the pipe ends out of the child; the dup2 copies on descriptors 1 and 2 do not
  // carry the flag.
  if (pipe2(outPipe, O_CLOEXEC) != 0) return false;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);

  // The binary's path also serves as the child's argv[0].
  std::vector<std::string> all{BRELVINOR_LOGGERSIM_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int r = posix_spawn(&pid_, BRELVINOR_LOGGERSIM_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write ends, or the reads in Drain would never see end of file.
  close(outPipe[1]);
  close(errPipe[1]);
  out_ = outPipe[0];
  err_ = errPipe[0];
  if (r != 0) {
    pid_ = -1;
    return false;
  }
  // The first line is the path; give the child a few seconds to print it.
  while (pendingOut_.find('\n') == std::string::npos) {
    pollfd p{out_, POLLIN, 0};
    // A 10000 ms timeout applies to each poll, and a timeout gives false.
    if (poll(&p, 1, 10000) <= 0) return false;
    char buf[256];
    const ssize_t n = read(out_, buf, sizeof buf);
    // Zero means the child closed its output before finishing the first line.
    if (n <= 0) return false;
    pendingOut_.append(buf, static_cast<std::size_t>(n));
  }
  const std::size_t end = pendingOut_.find('\n');
  slavePath_ = pendingOut_.substr(0, end);
  // Bytes past the newline stay in pendingOut_ and later become the start of Output.
  pendingOut_.erase(0, end + 1);
  return !slavePath_.empty();
}

int LoggersimProcess::Stop() {
  if (pid_ > 0) kill(pid_, SIGTERM);
  return Wait();
}

int LoggersimProcess::Wait() {
  if (pid_ <= 0) return -1;
  output_ = pendingOut_;
  Drain(out_, output_);
  Drain(err_, errors_);
  int status = 0;
  // The call is retried on EINTR so that the status is that of the child's actual exit.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  // A child ended by a signal yields -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace e2e
