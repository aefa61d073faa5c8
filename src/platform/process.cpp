/*
 * Starts child programs with posix_spawn and follows each one through a small state machine: None
 * before a start, Running after a spawn succeeded, Ended once waitpid has reaped it with a status,
 * and Lost when waitpid fails for another reason, so the exit code is gone. Poll is the
 * non-blocking reap that most calls go through. The untimed Wait blocks in waitpid; the timed one
 * sleeps on a pidfd when the kernel offers one, else in short steps. SpawnSetup bundles the file
 * actions and attributes applied in the child, and Forget resets a moved-from object so it no
 * longer polls or reaps that pid.
 */
#include "platform/process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace platform::process {

namespace {

// The monotonic clock, so a deadline built from it does not move when the wall clock is set.
std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A descriptor that becomes readable when the child ends; -1 on kernels or
// sandboxes without pidfd, where we fall back to polling.
int OpenPidFd(int pid) {
#ifdef SYS_pidfd_open
  // pidfd_open with no flags; a failure such as ENOSYS comes back as -1, which Wait treats as "no
  // pidfd".
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// Owns the spawn file actions and attributes for one start; ok_ is true only when both inits
// returned 0, and Prepare refuses with ENOMEM otherwise.
class SpawnSetup {
 public:
  SpawnSetup() {
    ok_ = ::posix_spawn_file_actions_init(&actions_) == 0;
    ok_ = ::posix_spawnattr_init(&attr_) == 0 && ok_;
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  int Prepare(const std::string& workingFolder) {
    if (!ok_) return ENOMEM;
    // Locks and ports we hold must not live on in the child: the firmware
    // loader opens the port we just closed.
    int e = ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    // The folder is added only after closefrom succeeded; an empty folder leaves the child in our
    // own working directory.
    if (e == 0 && !workingFolder.empty())
      e = ::posix_spawn_file_actions_addchdir_np(&actions_, workingFolder.c_str());
    if (e != 0) return e;
    // Every signal goes back to its default disposition and none stays blocked, so a signal this
    // process ignores or blocks does not stay that way in the child.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    e = ::posix_spawnattr_setsigdefault(&attr_, &all);
    if (e == 0) e = ::posix_spawnattr_setsigmask(&attr_, &none);
    // Without these flags posix_spawn stores the two sets but does not apply them.
    if (e == 0) e = ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    return e;
  }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attr() const { return &attr_; }

 private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attr_{};
  bool ok_ = false;
};

}  // namespace

Process::~Process() {
  if (state_ == State::Running) Poll();
}

Process::Process(Process&& other) noexcept
    : pid_(other.pid_), startErrno_(other.startErrno_), state_(other.state_), exitCode_(other.exitCode_) {
  other.Forget();
}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    if (state_ == State::Running) Poll();
    pid_ = other.pid_;
    startErrno_ = other.startErrno_;
    state_ = other.state_;
    exitCode_ = other.exitCode_;
    other.Forget();
  }
  return *this;
}

void Process::Forget() {
  pid_ = -1;
  state_ = State::None;
  exitCode_ = 0;
}

bool Process::Start(const std::vector<std::string>& argv, const std::string& workingFolder) {
  // A child still running refuses a new start with EBUSY; one that has ended is forgotten, and its
  // exit code with it.
  if (state_ == State::Running && !Poll()) {
    startErrno_ = EBUSY;
    return false;
  }
  Forget();
  startErrno_ = 0;
  if (argv.empty() || argv[0].empty()) {
    startErrno_ = EINVAL;
    return false;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers stay valid because argv outlives the spawn call; the cast only meets
  // posix_spawn's signature.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  SpawnSetup setup;
  int e = setup.Prepare(workingFolder);
  pid_t pid = -1;
  if (e == 0) {
    // A '/' anywhere, as in "./tool" or "bin/tool", uses the path as given; a bare "tool" is
    // searched on PATH.
    const bool hasPath = argv[0].find('/') != std::string::npos;
    // glibc reports a failed exec (missing program, bad folder) here, not as
    // an exit code of the child.
    e = hasPath ? ::posix_spawn(&pid, args[0], setup.actions(), setup.attr(), args.data(), environ)
                : ::posix_spawnp(&pid, args[0], setup.actions(), setup.attr(), args.data(), environ);
  }
  // e is an errno value from Prepare or the spawn; pid_ stays -1 and the state None.
  if (e != 0) {
    startErrno_ = e;
    return false;
  }
  pid_ = static_cast<int>(pid);
  state_ = State::Running;
  return true;
}

// Exit status 3 gives 3; a child killed by SIGKILL (9) gives 137; any other status gives -1.
void Process::Record(int status) {
  state_ = State::Ended;
  if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) exitCode_ = 128 + WTERMSIG(status);
  else exitCode_ = -1;
}

bool Process::Poll() {
  // A child never started reports false; Ended and Lost both count as ended.
  if (state_ != State::Running) return state_ == State::Ended || state_ == State::Lost;
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      Record(status);
      return true;
    }
    // Zero: the child exists and has not changed state yet.
    if (r == 0) return false;
    if (errno == EINTR) continue;
    // Someone else reaped it (a host that ignores SIGCHLD): it has ended, but
    // its exit code is gone.
    state_ = State::Lost;
    return true;
  }
}

// Loops past EINTR; only a recorded status gives Exited, so Lost and never-started both give
// Failed.
WaitResult Process::Wait() {
  while (state_ == State::Running) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, 0);
    if (r == pid_) Record(status);
    else if (r < 0 && errno != EINTR) state_ = State::Lost;
  }
  return state_ == State::Ended ? WaitResult::Exited : WaitResult::Failed;
}

WaitResult Process::Wait(std::int64_t limitMs) {
  if (state_ == State::Running) {
    // A negative limit becomes 0, which leaves a single Poll. Each wake-up polls again, so a
    // spurious wake-up only costs one more Poll.
    const std::int64_t deadline = SteadyMs() + std::max<std::int64_t>(limitMs, 0);
    const int fd = OpenPidFd(pid_);
    while (!Poll()) {
      const std::int64_t left = deadline - SteadyMs();
      if (left <= 0) break;
      if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left, 60000)));
      } else {
        // Without a pidfd, the loop checks every 5 ms: a 12 ms limit sleeps 5, 5 and then 2 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::int64_t>(left, 5)));
      }
    }
    if (fd >= 0) ::close(fd);
  }
  switch (state_) {
    // On a time-out the child keeps running and can be waited for again.
    case State::Running: return WaitResult::TimedOut;
    case State::Ended: return WaitResult::Exited;
    default: return WaitResult::Failed;
  }
}

// Reaps as a side effect, so a later ExitCode finds the status already recorded.
bool Process::IsRunning() { return state_ == State::Running && !Poll(); }

bool Process::ExitCode(int& code) {
  Poll();
  // A Lost child gives false, although it has ended.
  if (state_ != State::Ended) return false;
  code = exitCode_;
  return true;
}

bool RunAndWait(const std::vector<std::string>& argv, int& exitCode, const std::string& workingFolder) {
  Process p;
  if (!p.Start(argv, workingFolder)) return false;
  // Wait ends only once the child has ended, so p's destructor has nothing left to reap.
  return p.Wait() == WaitResult::Exited && p.ExitCode(exitCode);
}

}  // namespace platform::process
