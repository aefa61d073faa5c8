// Whole roads through brelvinor-host: the host loads the library, builds its
// settings from a data folder and calls one export; a script answers the
// boxes and the transcript says what the user saw.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "entry_test_support.h"
#include "host_run.h"
#include "platform/files.h"

namespace {

namespace files = platform::files;
using entry_test::HostRun;
using entry_test::ReadTranscript;
using entry_test::RunHost;
using nlohmann::json;

class HostRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("answer.txt"),
                                       std::string("answer message box containing \"not built\" with ok\n")));
    ASSERT_TRUE(
        files::WriteFileAtomic(tmp_.Path("answer-any.txt"), std::string("answer message box with ok\n")));
  }
  std::string Env() const { return "XDG_DATA_HOME=" + tmp_.Path("xdg"); }

  CurrentTempFolder tmp_;
};

TEST_F(HostRoad, DisplayParams_OnTheDemoData_AnswersThePlaceholderBox) {
  const std::string image(7926, '\0');
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("image.bin"), image));
  const std::string args = "--script " + tmp_.Path("answer.txt") + " --transcript " + tmp_.Path("t.jsonl") +
                           " BrelvinorDisplayParams --type 12 --image " + tmp_.Path("image.bin") +
                           " --upload 1 --load-save 0";
  const HostRun run = RunHost(Env(), args);
  ASSERT_EQ(run.status, 0) << run.out;

  const auto events = ReadTranscript(tmp_.Path("t.jsonl"));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "message_box");
  EXPECT_EQ(events[0]["text"], "The parameter sheets are not built yet.");
  EXPECT_EQ(events[0]["caption"], "Error");
  EXPECT_EQ(events[0]["icon"], "error");
  EXPECT_EQ(events[0]["buttons"], "ok");
  EXPECT_EQ(events[0]["answer"], "ok");
  EXPECT_EQ(events[1]["event"], "result");
  EXPECT_EQ(events[1]["export"], "BrelvinorDisplayParams");
  EXPECT_EQ(events[1]["value"], 0);

  // The demo data folder: word files and a settings file, and nothing else yet.
  const std::string demo = tmp_.Path("xdg/brelvinor-demo");
  EXPECT_EQ(files::ListFolder(demo),
            (std::vector<std::string>{"fennic.cfg", "gnrlword.eng", "manlword.eng"}));
  CSystemSettings settings;
  settings.SetSettingsFolder(demo);
  ASSERT_EQ(settings.ReadWriteFile(false, nullptr), 1);
  EXPECT_EQ(settings.GetDataFolder(), demo);

  // A second run keeps what is there.
  std::vector<std::uint8_t> before, after;
  ASSERT_TRUE(files::ReadWholeFile(files::JoinPath(demo, "fennic.cfg"), before));
  ASSERT_EQ(RunHost(Env(), args).status, 0);
  ASSERT_TRUE(files::ReadWholeFile(files::JoinPath(demo, "fennic.cfg"), after));
  EXPECT_EQ(before, after);
}

// The settings come from the data folder's "fennic.cfg" and the texts from
// its word files, found by the library's own search of the current folder.
TEST_F(HostRoad, Synchronise_ReadsTheDataFoldersSettings) {
  struct Case {
    const char* name;
    std::uint8_t enabled;
    std::string text;
    std::string caption;
  } cases[] = {
      {"no web-service port", 0, entry_test::ListedWord(1531), entry_test::ListedWord(1530)},
      {"web-service port", 1, "The synchronisation with the web data service is not built yet.", "Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = tmp_.Path(std::string("data-") + char('0' + c.enabled));
    ASSERT_TRUE(files::CreateFolderPath(data));
    entry_test::WriteWordFiles(data);
    CSystemSettings settings;
    settings.SetSettingsFolder(data);
    entry_test::SetPortRow(settings, 6, c.enabled, 19);
    ASSERT_EQ(settings.ReadWriteFile(true, nullptr), 1);

    const std::string transcript = data + ".jsonl";
    const HostRun run =
        RunHost(Env(), "--data " + data + " --script " + tmp_.Path("answer-any.txt") + " --transcript " +
                           transcript + " BrelvinorSynchroniseHarborixDlg");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto events = ReadTranscript(transcript);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "message_box");
    EXPECT_EQ(events[0]["text"], c.text);
    EXPECT_EQ(events[0]["caption"], c.caption);
    EXPECT_EQ(events[0]["icon"], "error");
    EXPECT_EQ(events[1]["export"], "BrelvinorSynchroniseHarborixDlg");
    EXPECT_EQ(events[1]["value"], 0);
  }
  EXPECT_FALSE(files::Exists(tmp_.Path("xdg/brelvinor-demo")));
}

TEST_F(HostRoad, AdvancedDownload_ResultIsOneOrZero) {
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("cancel-options.txt"),
                                     std::string("when dialog 7042 is shown\npress 2\n")));
  const HostRun run =
      RunHost(Env(), "--script " + tmp_.Path("cancel-options.txt") + " --transcript " + tmp_.Path("a.jsonl") +
                         " BrelvinorAdvancedDownload --key 0001001 --calibration 0");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("key: 0001001"), std::string::npos) << run.out;
  const auto events = ReadTranscript(tmp_.Path("a.jsonl"));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front()["event"], "dialog");
  EXPECT_EQ(events.front()["template"], 7042);
  EXPECT_EQ(events.back()["export"], "BrelvinorAdvancedDownload");
  EXPECT_EQ(events.back()["value"], 0);
}

TEST_F(HostRoad, BadArguments_AreRefusedBeforeTheCall) {
  const std::string image(100, '\0');
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("short.bin"), image));
  const char* cases[] = {
      "BrelvinorDisplayParams --type 12",                     // no image
      "BrelvinorDisplayParams --type 300 --image /dev/null",  // type out of range
      "BrelvinorWizardDownload --colour blue",                // no such option
      "BrelvinorWizardDownload --job SHORT",                  // job of the wrong size
      "BrelvinorDisplayLastKnownParams",                      // no key
      "NoSuchExport",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    std::string args = c;
    if (const auto at = args.find("SHORT"); at != std::string::npos)
      args.replace(at, 5, tmp_.Path("short.bin"));
    EXPECT_EQ(RunHost(Env(), args).status, 2);
  }
}

}  // namespace
