// Several programs writing one shared file at once: no write is lost and no
// reader ever meets a broken file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/record_file.h"
#include "common/record_list_file.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace files = platform::files;
namespace clk = platform::clock;

namespace {

// Real time, but the retry waits are short, so a test of lock contention
// runs in well under a second.
class QuickClock final : public clk::Clock {
 public:
  // Ticks and wall time come from the real clock. Only Sleep is shortened.
  std::int64_t TickMs() const override { return real_.TickMs(); }
  std::int64_t NowUtc() const override { return real_.NowUtc(); }
  // A wait of ms sleeps ms/50 + 1 ms, so a 500 ms retry wait takes 11 ms and a zero wait still
  // sleeps 1 ms.
  void Sleep(std::int64_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms / 50 + 1)); }

 private:
  clk::RealClock real_;
};

// Three writers with 15 writes each, so 45 records are expected in all.
constexpr int kWriters = 3;
constexpr int kWritesEach = 15;

// Runs body(writer) in kWriters child processes; true when every child
// reported success.
template <typename Body>
bool RunWriters(Body body) {
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    // Each writer is a forked child process, so the writers contend through the file system.
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Only the child installs the quick clock. The parent keeps its own clock.
      clk::Install(std::make_unique<QuickClock>());
      ::_exit(body(w) ? 0 : 1);
    }
    children.push_back(pid);
  }
  bool ok = true;
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child counts as a success only if it exited normally with status 0, so a crash or any
    // failed write makes the whole run fail.
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok;
}

TEST(SharedWriters, ContainerAppendsFromSeveralProcesses_AllLandAndTheFileVerifies) {
  CurrentTempFolder folder;
  const std::string path = folder.Path("shared.cfg");
  ASSERT_TRUE(RunWriters([&](int w) {
    CRecordFile rf;
    for (int i = 0; i < kWritesEach; ++i) {
      const std::uint8_t payload[3] = {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(i), 0x5A};
      if (!rf.WriteRecord(path, 40, static_cast<std::uint8_t>(w), payload, 3, 1, false)) return false;
    }
    return true;
  }));
  MemoryFile file;
  ASSERT_TRUE(CRecordFile::Load(path, file));
  // Verify must return 0 for the file after all the concurrent writes.
  EXPECT_EQ(CRecordFile::Verify(file), 0);
  for (int w = 0; w < kWriters; ++w) {
    int seen = 0;
    CRecordFile rf;
    std::uint8_t buffer[3];
    // Every one of a writer's 15 records must be found under its key.
    rf.ForEachRecord(path, 40, static_cast<std::uint8_t>(w), buffer, 3, 1, [&](void*) { ++seen; });
    EXPECT_EQ(seen, kWritesEach) << "writer " << w;
  }
  // The folder must hold only shared.cfg afterwards.
  EXPECT_EQ(files::ListFolder(folder.path()), std::vector<std::string>{"shared.cfg"});
}

TEST(SharedWriters, RecordListAppendsFromSeveralProcesses_AllLand) {
  CurrentTempFolder folder;
  ASSERT_TRUE(RunWriters([&](int w) {
    CRecordListFile list("remoterequest.001", folder.path());
    for (int i = 0; i < kWritesEach; ++i) {
      std::uint8_t body[4] = {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(i), 1, 2};
      // Each write appends, and any write that does not return 1 fails the child.
      if (list.Write(body, 4, true) != 1) return false;
    }
    return true;
  }));
  CRecordListFile list("remoterequest.001", folder.path());
  std::uint8_t body[4];
  int count = 0;
  // The walk must count every record written, 3 × 15 = 45.
  for (std::int64_t at = list.ReadFirst(body, 4); at >= 0; at = list.ReadNext(body, 4)) ++count;
  EXPECT_EQ(count, kWriters * kWritesEach);
}

}  // namespace
