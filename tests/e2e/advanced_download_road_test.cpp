// The advanced download from the host program over a pseudo-terminal: the
// options dialog, the port question, the logger link dialog identifying the
// simulated logger and reading what the chosen action needs, and what the
// transcript and the host show.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "entry/host_run.h"
#include "loggersim_process.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace {

namespace files = platform::files;
using nlohmann::json;

constexpr int kLinkDialog = 7038;
constexpr int kStatusLine = 7122;
const std::string kPortQuestion =
    "You chose Direct connection.\n\nKeep COM3 as the usual port for this connection method?";

struct RoadCase {
  const char* name;
  std::string choose;  // steps on the options dialog before OK
  int tab;             // the tab shown at OK
  std::string after;   // steps once the links have run
  std::vector<std::string> road;
  std::vector<std::string> statusLines;  // of each link dialog as it ended
};

class AdvancedDownloadRoad : public ::testing::TestWithParam<RoadCase> {
 protected:
  std::string Env(const std::string& com3) const {
    return "XDG_DATA_HOME=" + tmp_.Path("xdg") + " BRELVINOR_COM3=" + com3;
  }

  TempFolder tmp_;
};

std::string ControlText(const json& dialog, int id) {
  for (const json& control : dialog["controls"])
    if (control["id"] == id && control.contains("text")) return control["text"];
  return {};
}

TEST_P(AdvancedDownloadRoad, OptionsPortQuestionAndTheLinkOverThePty) {
  const RoadCase& c = GetParam();
  // A type-68 logger on a direct cable, which reports its own type: the
  // loop asks for it as unknown, and the link dialog identifies it.
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--logger", "68", "--limit", "120000"}));

  ConnectionJob job{};
  std::memset(&job, 0, sizeof job);
  job.connectionKind = 1;
  job.loggerType = 68;
  job.baudIndex = 4;
  job.channelCount = 4;
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("job.bin"), &job, sizeof job));
  const std::string script = "when dialog 7042 is shown\n"
                             "select combo 7141 by data 2\n" +
                             c.choose +
                             "press 1\n"
                             "answer message box containing \"COM3\" with yes\n" +
                             c.after;
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("script.txt"), script));

  const auto run = entry_test::RunHost(
      Env(sim.SlavePath()), "--script " + tmp_.Path("script.txt") + " --transcript " + tmp_.Path("t.jsonl") +
                                " BrelvinorAdvancedDownload --job " + tmp_.Path("job.bin") +
                                " --key 0001001 --calibration 1");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("key: 0001001"), std::string::npos) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();

  const auto events = entry_test::ReadTranscript(tmp_.Path("t.jsonl"));
  std::vector<std::string> road;
  std::vector<int> linkCodes;
  std::vector<std::string> statusLines;
  for (const json& e : events) {
    const std::string kind = e["event"];
    if (kind == "dialog" || kind == "dialog_end")
      road.push_back(kind + " " + std::to_string(e["template"].get<int>()));
    else if (kind == "message_box")
      road.push_back("box " + e["text"].get<std::string>());
    else if (kind == "result")
      road.push_back("result " + std::to_string(e["value"].get<long long>()));
    if (kind == "dialog_end" && e["template"] == kLinkDialog) {
      linkCodes.push_back(e["code"]);
      statusLines.push_back(ControlText(e, kStatusLine));
    }
  }
  EXPECT_EQ(road, c.road);
  // Identification and the action's read both ended with OK, each with its
  // own words on the status line.
  EXPECT_EQ(linkCodes, std::vector<int>(c.statusLines.size(), 1));
  EXPECT_EQ(statusLines, c.statusLines);

  // The options as the user saw them: the tabs with their page numbers and
  // the radios of the page shown.
  const json& first = events.front();
  std::vector<std::string> tabs;
  std::vector<int> radios;
  for (const json& control : first["controls"]) {
    if (control["id"] == 7163) tabs = control["items"].get<std::vector<std::string>>();
    if (control["kind"] == "radio" && control["visible"] == true) radios.push_back(control["id"]);
  }
  EXPECT_EQ(tabs, (std::vector<std::string>{"Download actions", "Operations", "Signal strength"}));
  EXPECT_EQ(radios, (std::vector<int>{7147, 7148, 7149, 7150, 7151}));
  // A later showing keeps the page that was chosen.
  bool again = false;
  for (const json& e : events) {
    if (e["event"] != "dialog" || e["template"] != 7042) continue;
    if (again) {
      int shownPage = 0;
      for (const json& page : e["pages"]) shownPage = page["template"];
      EXPECT_EQ(shownPage, c.tab == 1 ? 7041 : 7040);
    }
    again = true;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Host, AdvancedDownloadRoad,
    ::testing::Values(RoadCase{"Parameters", "check 7148\n", 0,
                               "when dialog 7038 is shown\n"
                               "when dialog 7038 is shown\n"
                               "answer message box containing \"CType12ParametersSheetDlg is not built yet\" with ok\n",
                               {"dialog 7042", "box " + kPortQuestion, "dialog_end 7042", "dialog 7038",
                                "dialog_end 7038", "dialog 7038", "dialog_end 7038",
                                "box CType12ParametersSheetDlg is not built yet.", "result 0"},
                               {"Reading the logger", "Reading communication settings"}},
                      RoadCase{"Calibration", "select tab 7163 by data 1\ncheck 7158\n", 1,
                               "when dialog 7038 is shown\n"
                               "answer message box containing \"calibration is not built yet\" with ok\n"
                               "when dialog 7042 is shown\n"
                               "press 2\n",
                               {"dialog 7042", "box " + kPortQuestion, "dialog_end 7042", "dialog 7038",
                                "dialog_end 7038", "box The calibration is not built yet.", "dialog 7042",
                                "dialog_end 7042", "result 0"},
                               {"Reading the logger"}}),
    [](const ::testing::TestParamInfo<RoadCase>& p) { return std::string(p.param.name); });

}  // namespace
