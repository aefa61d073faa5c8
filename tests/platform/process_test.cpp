/*
 * Tests the child-process wrapper by starting real system programs. Wait and ExitCode report the
 * program's exit code, or 128 plus the signal number when the child is killed. A time-limited Wait
 * reports TimedOut and leaves the child running. A failed Start leaves the object in a state where
 * every query reports failure. RunAndWait is checked as the one-call form, and further cases
 * confirm that arguments bypass any shell, that the working folder is applied, that no extra
 * descriptors are inherited, and that Start is refused while a child runs but accepted again after
 * it has been waited for.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/temp_folder.h"
#include "support/test_names.h"

namespace {

using platform::process::Process;
using platform::process::RunAndWait;
using platform::process::WaitResult;
namespace files = platform::files;

std::string ReadText(const std::string& path) {
  std::string s;
  files::ReadWholeFile(path, s);
  return s;
}

struct ExitCase {
  const char* what;
  std::vector<std::string> argv;
  int exitCode;
};

class ProcessExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ProcessExit, WaitGivesTheProgramsExitCode) {
  const ExitCase& c = GetParam();
  Process p;
  // StartErrno is printed so that a failed start in this table says why the program did not run.
  ASSERT_TRUE(p.Start(c.argv)) << c.what << ": errno " << p.StartErrno();
  EXPECT_EQ(p.Wait(), WaitResult::Exited);
  EXPECT_FALSE(p.IsRunning());
  int code = -99;
  ASSERT_TRUE(p.ExitCode(code));
  EXPECT_EQ(code, c.exitCode) << c.what;
}

TEST_P(ProcessExit, WaitWithLimitGivesTheSameCode) {
  const ExitCase& c = GetParam();
  Process p;
  ASSERT_TRUE(p.Start(c.argv));
  // Ten seconds is far longer than any of these programs run, so Exited here shows that a limited
  // wait yields the same code as an unlimited one.
  EXPECT_EQ(p.Wait(10000), WaitResult::Exited);
  int code = -99;
  ASSERT_TRUE(p.ExitCode(code));
  EXPECT_EQ(code, c.exitCode) << c.what;
}

// The "found on PATH" case gives a bare name that must be looked up through PATH. In the SIGTERM
// case the shell kills itself, so no normal exit occurs and the expected code is 128 + 15 = 143.
INSTANTIATE_TEST_SUITE_P(
    Programs, ProcessExit,
    ::testing::Values(ExitCase{"true", {"/bin/true"}, 0}, ExitCase{"false", {"/bin/false"}, 1},
                      ExitCase{"exit 3", {"/bin/sh", "-c", "exit 3"}, 3},
                      ExitCase{"found on PATH", {"true"}, 0},
                      ExitCase{"ended by SIGTERM", {"/bin/sh", "-c", "kill -TERM $$"}, 128 + SIGTERM}),
    test_names::ByWhat());

TEST(Process, RunAndWait_GivesExitCode) {
  int code = -1;
  ASSERT_TRUE(RunAndWait({"/bin/sh", "-c", "exit 42"}, code));
  EXPECT_EQ(code, 42);
}

TEST(Process, ShortLimit_OnSleepingChild_TimesOutAndLeavesItRunning) {
  Process p;
  ASSERT_TRUE(p.Start({"/bin/sleep", "30"}));
  // Twenty milliseconds is far short of the 30 s sleep, so the wait must give up with the child
  // still alive.
  EXPECT_EQ(p.Wait(20), WaitResult::TimedOut);
  EXPECT_TRUE(p.IsRunning());
  int code = -99;
  EXPECT_FALSE(p.ExitCode(code));
  // A refused ExitCode leaves its output untouched, which is why the -99 sentinel is still there.
  EXPECT_EQ(code, -99);
  // A zero limit polls once without waiting and still finds the child running.
  EXPECT_EQ(p.Wait(0), WaitResult::TimedOut);

  // The child is killed through its pid from outside the wrapper. The unlimited Wait then reaps
  // it, and 128 + 9 = 137 is the reported code.
  ASSERT_EQ(::kill(p.Pid(), SIGKILL), 0);
  EXPECT_EQ(p.Wait(), WaitResult::Exited);
  EXPECT_FALSE(p.IsRunning());
  ASSERT_TRUE(p.ExitCode(code));
  EXPECT_EQ(code, 128 + SIGKILL);
}

struct StartFailure {
  const char* what;
  std::vector<std::string> argv;
  std::string folder;
  int errnoValue;  // 0: any cause (a PATH search may meet folders it may not read)
};

class ProcessStartFailure : public ::testing::TestWithParam<StartFailure> {};

TEST_P(ProcessStartFailure, StartFailsWithTheCause) {
  const StartFailure& c = GetParam();
  Process p;
  // The folder argument is passed even when empty, so every failure goes through the same Start
  // overload.
  EXPECT_FALSE(p.Start(c.argv, c.folder)) << c.what;
  if (c.errnoValue) {
    EXPECT_EQ(p.StartErrno(), c.errnoValue) << c.what;
  }
  // Even when the table accepts any cause (errnoValue 0), some nonzero errno must have been
  // recorded.
  EXPECT_NE(p.StartErrno(), 0) << c.what;
  EXPECT_FALSE(p.Started());
  EXPECT_FALSE(p.IsRunning());
  // Waiting on a Process that never started reports Failed at once rather than blocking, both with
  // and without a limit.
  EXPECT_EQ(p.Wait(), WaitResult::Failed);
  EXPECT_EQ(p.Wait(10), WaitResult::Failed);
  int code = -99;
  EXPECT_FALSE(p.ExitCode(code));
  int runCode = -99;
  // RunAndWait must fail for the same inputs, so the one-call form cannot hide a start failure
  // behind an exit code.
  EXPECT_FALSE(RunAndWait(c.argv, runCode, c.folder));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ProcessStartFailure,
    ::testing::Values(StartFailure{"missing program", {"/nonexistent/loader-missing"}, "", ENOENT},
                      StartFailure{"missing program on PATH", {"no-such-program-brelvinor"}, "", 0},
                      StartFailure{"missing working folder", {"/bin/true"}, "/nonexistent/folder", ENOENT},
                      StartFailure{"not a program", {"/etc/passwd"}, "", EACCES},
                      StartFailure{"empty argument vector", {}, "", EINVAL}),
    test_names::ByWhat());

TEST(Process, WorkingFolder_IsTheChildsCurrentFolder) {
  TempFolder dir;
  int code = -1;
  // pwd runs with the given folder as its current folder, so the relative here.txt lands inside
  // dir and holds that folder's path plus a newline.
  ASSERT_TRUE(RunAndWait({"/bin/sh", "-c", "pwd > here.txt"}, code, dir.path()));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadText(dir / "here.txt"), dir.path() + "\n");
}

TEST(Process, Arguments_ReachTheProgramUnchanged_NoShellInBetween) {
  TempFolder dir;
  const std::string out = dir / "args.txt";
  const std::string trap = dir / "pwned";
  // Each argument carries shell syntax: separators, command substitution, backticks, quotes, a
  // glob, an empty string and redirection operators. Any shell in between would split, expand or
  // run them, and the substitutions would create the trap file.
  const std::vector<std::string> args = {
      "C:\\Program Files\\file name.bin",
      "a; touch " + trap,
      "$(touch " + trap + ")",
      "`touch " + trap + "`",
      "\"quoted\" 'single'",
      "*",
      "",
      "a && b || c > d < e | f",
  };
  // The script treats "sh" as $0 and the output path as $1. After shift, it prints every remaining
  // argument in brackets, so argument boundaries and the empty argument stay visible in the file.
  std::vector<std::string> argv = {"/bin/sh", "-c",
                                   "out=$1; shift; for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$out\"",
                                   "sh", out};
  argv.insert(argv.end(), args.begin(), args.end());
  int code = -1;
  ASSERT_TRUE(RunAndWait(argv, code));
  ASSERT_EQ(code, 0);
  std::string expected;
  for (const std::string& a : args) expected += "[" + a + "]";
  EXPECT_EQ(ReadText(out), expected);
  // The trap file can only exist if some argument was run as a command.
  EXPECT_FALSE(files::Exists(trap));
}

TEST(Process, Child_InheritsNoDescriptorBeyondStandardOnes) {
  TempFolder dir;
  // Opened without close-on-exec on purpose: a held lock or port must still
  // not reach the child.
  const int fd = ::open((dir / "held.bin").c_str(), O_CREAT | O_RDWR, 0644);
  ASSERT_GE(fd, 3);
  int code = -1;
  // /proc/$$/fd/N exists in the child only when descriptor N was inherited at that number. Exit
  // code 7 marks that leak.
  const std::string check = "test -e /proc/$$/fd/" + std::to_string(fd) + " && exit 7; exit 0";
  EXPECT_TRUE(RunAndWait({"/bin/sh", "-c", check}, code));
  ::close(fd);
  EXPECT_EQ(code, 0);
}

TEST(Process, Start_WhileRunning_IsRefused) {
  Process p;
  ASSERT_TRUE(p.Start({"/bin/sleep", "30"}));
  const int pid = p.Pid();
  // A second Start while the sleep runs must fail and keep the first child's pid.
  EXPECT_FALSE(p.Start({"/bin/true"}));
  EXPECT_EQ(p.Pid(), pid);
  ::kill(pid, SIGKILL);
  EXPECT_EQ(p.Wait(), WaitResult::Exited);
  EXPECT_TRUE(p.Start({"/bin/true"}));
  EXPECT_EQ(p.Wait(), WaitResult::Exited);
}

}  // namespace
