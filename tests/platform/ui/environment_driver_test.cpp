// The driver set-up from outside: the environment inside the library, and the
// host's options that fill it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "ui_test_support.h"

namespace {

using namespace ui;
using nlohmann::json;

// Dialog 9500 with OK as control 1 and Cancel as control 2; scripts press these ids, and the
// failing-script test expects its caption and first button in the dumped state.
const DialogTemplate kPlain{
    .id = 9500,
    .cx = 100,
    .cy = 40,
    .caption = "Plain",
    .controls = {{1, Kind::Button, "OK", 5, 20, 40, 14}, {2, Kind::Button, "Cancel", 50, 20, 40, 14}},
};

class EnvironmentDriverTest : public ui_test::UiTest {
 protected:
  // Each test gets its own folder, named by process id and test name, so scripts and transcripts
  // written by different runs or tests never share a path.
  EnvironmentDriverTest() {
    folder_ = std::filesystem::temp_directory_path() /
              ("ui-env-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  // Clearing both variables and forgetting the driver after each test stops one test's script or
  // transcript from driving the dialogs of the next test; the folder is removed last.
  ~EnvironmentDriverTest() override {
    ::unsetenv("BRELVINOR_SCRIPT");
    ::unsetenv("BRELVINOR_TRANSCRIPT");
    ui::testing::ForgetDriver();
    std::filesystem::remove_all(folder_);
  }

  // Writes the text into the test folder and returns the full path, so the result can go straight
  // into setenv or onto the host's command line.
  std::string Write(const std::string& name, const std::string& text) {
    const auto path = (folder_ / name).string();
    std::ofstream(path) << text;
    return path;
  }

  static std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Runs the host; returns its exit status and fills its error output.
  int Host(const std::string& args, std::string& errors) {
    const std::string errFile = (folder_ / "stderr.txt").string();
    const std::string cmd = std::string(BRELVINOR_HOST_PATH) + " " + args + " >/dev/null 2>" + errFile;
    const int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    errors = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path folder_;
};

// The variables are set before ForgetDriver, so the driver that the dialog sets up next takes its
// script and transcript from them.
TEST_F(EnvironmentDriverTest, ScriptAndTranscriptFromTheEnvironment_DriveTheFirstDialog) {
  const std::string transcript = (folder_ / "t.jsonl").string();
  ::setenv("BRELVINOR_SCRIPT", Write("s.txt", "when dialog 9500 is shown\npress 1\n").c_str(), 1);
  ::setenv("BRELVINOR_TRANSCRIPT", transcript.c_str(), 1);
  ui::testing::ForgetDriver();
  Dialog dialog(kPlain);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ui::testing::ForgetDriver();  // closes the transcript
  // Two lines are expected: the event for the shown dialog, then the result carrying the code IDOK
  // from pressing 1.
  const auto lines = ReadLines(transcript);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(json::parse(lines[0])["event"], "dialog");
  EXPECT_EQ(json::parse(lines[1])["code"], IDOK);
}

// kPlain has no control 99, so the step fails; EXPECT_EXIT runs the dialog in a child process,
// which must end with kScriptFailedExit and print the failed step followed by the dialog, its
// caption and its controls.
TEST_F(EnvironmentDriverTest, ScriptThatDoesNotFit_EndsTheProcessWithTheDialogState) {
  ::setenv("BRELVINOR_SCRIPT", Write("s.txt", "press 99\n").c_str(), 1);
  ui::testing::ForgetDriver();
  Dialog dialog(kPlain);
  EXPECT_EXIT(dialog.DoModal(), ::testing::ExitedWithCode(kScriptFailedExit),
              "press 99: no control 99\ndialog 9500 \"Plain\"\n  1 button \"OK\"");
}

// The script holds only a comment line because this export shows no dialog, so the transcript gets
// exactly one line: the result event with the export's name and its string value.
TEST_F(EnvironmentDriverTest, Host_WritesTheResultLineAfterTheExport) {
  const std::string transcript = (folder_ / "host.jsonl").string();
  const std::string script = Write("s.txt", "# nothing is shown by this export\n");
  std::string errors;
  EXPECT_EQ(
      Host("--script " + script + " --transcript " + transcript + " --data " + folder_.string() + " version",
           errors),
      0)
      << errors;
  const auto lines = ReadLines(transcript);
  ASSERT_EQ(lines.size(), 1u);
  const json result = json::parse(lines[0]);
  EXPECT_EQ(result["event"], "result");
  EXPECT_EQ(result["export"], "BrelvinorDLLGetVersion");
  EXPECT_TRUE(result["value"].is_string());
}

// One host run: its options, the exit status it must give, and a text that its error output must
// contain.
struct HostCase {
  std::string args;
  int status;
  std::string says;
};

TEST_F(EnvironmentDriverTest, Host_RefusesBadOptionsBeforeCallingAnything) {
  const std::string bad = Write("bad.txt", "press 1\njump 3\n");
  const HostCase cases[] = {
      {"--script " + bad + " version", 65, "line 2: unknown step: jump 3"},
      {"--script " + (folder_ / "missing.txt").string() + " version", 66, "cannot read the script"},
      {"--data " + (folder_ / "nowhere").string() + " version", 66, "no data folder"},
      {"--script", 64, "--script needs a value"},
      {"--colour red version", 64, "unknown option --colour"},
      {"--account version", 64, "--account needs --script"},  // the terminal shows the dialogs whole
      {"--script " + bad + " version --account", 64, "--account goes before the command"},
  };
  for (const auto& c : cases) {
    std::string errors;
    EXPECT_EQ(Host(c.args, errors), c.status) << c.args;
    EXPECT_NE(errors.find(c.says), std::string::npos) << c.args << "\n" << errors;
  }
}

}  // namespace
