// The main of every test program: the whole run takes place in a temporary
// folder of its own, so that neither the source tree nor the build folder
// gains a file. The folder is the current folder (the library writes its
// error log and the comms engine's temporary files there) and the temporary
// folder of everything the run starts (TMPDIR): the test folders, death-test
// children and the host and simulator processes all land inside it, and the
// run removes it at the end, with whatever a child that died left there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/files.h"

namespace {

class RunFolderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "brelvinor-run-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "cannot make the run's temporary folder";
    folder_ = pattern;
    // Others may pass through to a file a test opens for them (the
    // permission tests run a child as an unprivileged user), not list it.
    ::chmod(folder_.c_str(), 0711);
    if (const char* tmp = std::getenv("TMPDIR")) previousTmp_ = tmp;
    ::setenv("TMPDIR", folder_.c_str(), 1);
    previousFolder_ = platform::files::CurrentFolder();
    platform::files::SetCurrentFolder(folder_);
  }

  void TearDown() override {
    if (folder_.empty()) return;
    platform::files::SetCurrentFolder(previousFolder_);
    if (previousTmp_)
      ::setenv("TMPDIR", previousTmp_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    platform::files::RemoveTree(folder_);
  }

 private:
  std::string folder_;
  std::string previousFolder_;
  std::optional<std::string> previousTmp_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new RunFolderEnvironment);
  return RUN_ALL_TESTS();
}
