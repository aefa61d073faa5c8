#include "support/net/ftp_server.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/files.h"
#include "support/net/loopback.h"

// posix_spawn passes this environment on, so vsftpd runs with the test process's own variables.
extern char** environ;

namespace {

namespace files = platform::files;

constexpr const char* kVsftpd = "/usr/sbin/vsftpd";

// Feeds input to the command's standard input; true only when pclose reports a normal exit with
// status 0.
bool Run(const std::string& command, const std::string& input = {}) {
  FILE* p = ::popen(command.c_str(), "w");
  if (!p) return false;
  if (!input.empty()) std::fwrite(input.data(), 1, input.size(), p);
  return ::pclose(p) == 0;
}

}  // namespace

FtpServer::FtpServer() {
  if (::access(kVsftpd, X_OK) != 0) {
    error_ = std::string("the FTP fixture needs ") + kVsftpd + " (Debian package vsftpd)";
    return;
  }
  // EnsureUser has already set error_ when it fails.
  if (!EnsureUser()) return;
  folder_ = std::make_unique<TempFolder>();
  const std::string& root = folder_->path();
  home_ = root + "/home";
  const passwd* user = ::getpwnam(kUser);
  // The login's processes must reach its home through the test's folder.
  if (::chmod(root.c_str(), 0711) != 0 || !files::CreateFolder(home_) || !files::CreateFolder(root + "/empty") ||
      !files::CreateFolder(Local(kReadOnly)) || !user || ::chown(home_.c_str(), user->pw_uid, user->pw_gid) != 0 ||
      ::chmod(home_.c_str(), 0755) != 0 || ::chmod(Local(kReadOnly).c_str(), 0755) != 0) {
    error_ = "the FTP fixture cannot prepare its folders in " + root;
    return;
  }
  // Another program may take the free port first; try a few.
  for (int attempt = 0; attempt < 3 && !ok(); ++attempt) Launch();
}

namespace {
// Looks the login up on every call; false when the user is absent or the chown fails.
bool GiveToLogin(const std::string& path) {
  const passwd* user = ::getpwnam(FtpServer::kUser);
  return user && ::chown(path.c_str(), user->pw_uid, user->pw_gid) == 0;
}
}  // namespace

// A folder that is created but not handed to the login still gives false.
bool FtpServer::MakeFolder(const std::string& remote) const {
  return files::CreateFolder(Local(remote)) && GiveToLogin(Local(remote));
}

bool FtpServer::WriteFile(const std::string& remote, const std::string& content) const {
  return files::WriteFileAtomic(Local(remote), content) && GiveToLogin(Local(remote));
}

FtpServer::~FtpServer() {
  Stop();
}

// Creating users and changing file owners both need root, so a test run as any other user fails
// here with a reason.
bool FtpServer::EnsureUser() {
  if (::geteuid() != 0) {
    error_ = std::string("the FTP fixture must run as root to log in as the test user ") + kUser;
    return false;
  }
  // Test programs start servers side by side: one makes the user.
  const int lock = ::open("/tmp/brelvinor-ftp-user.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
    if (lock >= 0) ::close(lock);
    error_ = "the FTP fixture cannot lock /tmp/brelvinor-ftp-user.lock";
    return false;
  }
  // Checked under the lock, so only the first of several processes running side by side runs
  // useradd.
  bool made = ::getpwnam(kUser) != nullptr;
  if (!made) {
    // chpasswd reads "user:password" lines from standard input, which Run supplies.
    made = Run(std::string("useradd --system --no-create-home --home-dir / --shell /usr/sbin/nologin ") + kUser) &&
           Run("chpasswd", std::string(kUser) + ":" + kPassword + "\n");
    if (!made) error_ = std::string("the FTP fixture cannot create the test user ") + kUser;
  }
  ::close(lock);
  // Closing the descriptor above released the lock on both outcomes.
  return made;
}

bool FtpServer::Launch() {
  const std::string& root = folder_->path();
  // The port can be taken between this probe and vsftpd's bind, and that case is what the
  // constructor's retries cover.
  port_ = loopback::FreePort();
  const std::string config = root + "/vsftpd.conf";
  const std::string log = root + "/vsftpd.out";
  // No privilege separation tricks that a container may refuse (seccomp,
  // namespaces); any service name makes PAM use its "other" rules.
  const std::string text = "listen=YES\nlisten_address=127.0.0.1\nlisten_port=" + std::to_string(port_) +
                           "\nbackground=NO\nanonymous_enable=NO\nlocal_enable=YES\nwrite_enable=YES\n"
                           "local_umask=022\nlocal_root=" +
                           home_ +
                           "\nchroot_local_user=YES\nallow_writeable_chroot=YES\nsecure_chroot_dir=" + root +
                           "/empty\npam_service_name=brelvinor-test-ftp\nseccomp_sandbox=NO\nisolate=NO\n"
                           "isolate_network=NO\ndelay_failed_login=0\ndelay_successful_login=0\n"
                           "xferlog_enable=NO\nsyslog_enable=NO\nuserlist_enable=NO\n"
                           "connect_from_port_20=NO\nmax_per_ip=0\nmax_clients=0\n";
  if (!files::WriteFileAtomic(config, text, 0600)) {
    error_ = "the FTP fixture cannot write " + config;
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input reads from /dev/null; standard output goes to the truncated log, and stderr is
  // duplicated onto it, so the log read on failure holds both.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group, so the sessions it forks stop with it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child lead a new group with its own pid, which is why Stop can signal -pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  // argv needs non-const char pointers, so the strings are copied into writable buffers.
  std::string program = kVsftpd;
  std::string configArg = config;
  char* argv[] = {program.data(), configArg.data(), nullptr};
  pid_t pid = -1;
  const int started = posix_spawn(&pid, kVsftpd, &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (started != 0) {
    error_ = "the FTP fixture cannot start vsftpd";
    return false;
  }
  // Ready once it greets; a loaded machine may take a while to start it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // A vsftpd that has already exited will never greet, so the wait ends at once and its log is
    // reported.
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    int fd = loopback::Connect(port_);
    if (fd >= 0) {
      std::string line;
      const bool greeted = loopback::ReadLine(fd, line, 2000) && line.rfind("220", 0) == 0;
      loopback::Close(fd);
      if (greeted) {
        // Set only here, so ok() turns true only for a server that greeted; this also clears an
        // error left by an earlier attempt.
        pid_ = pid;
        error_.clear();
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(-pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  std::string said;
  files::ReadWholeFile(log, said);
  error_ = "vsftpd did not start on 127.0.0.1:" + std::to_string(port_) + ": " + said;
  return false;
}

void FtpServer::Stop() {
  // Does nothing when no server is running. SIGTERM goes to the whole group, then the main process
  // is reaped, then SIGKILL ends any session that outlived it; resetting pid_ makes a second call
  // harmless.
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  ::kill(-pid_, SIGKILL);
  pid_ = -1;
}
