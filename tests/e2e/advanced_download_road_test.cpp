// The advanced download from the host program: the options dialog, the port
// question and the identification of a logger whose type it reports, with
// what the transcript and the host show. The logger link dialog is reached
// through its service; while that is not built the road stops at its box,
// and the options come back.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "entry/host_run.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace {

namespace files = platform::files;
using nlohmann::json;

struct RoadCase {
  const char* name;
  std::string choose;  // steps on the options dialog before OK
  int tab;             // the tab shown at OK
};

class AdvancedDownloadRoad : public ::testing::TestWithParam<RoadCase> {
 protected:
  std::string Env() const { return "XDG_DATA_HOME=" + tmp_.Path("xdg"); }

  TempFolder tmp_;
};

TEST_P(AdvancedDownloadRoad, OptionsPortQuestionIdentification_ThenOptionsAgain) {
  const RoadCase& c = GetParam();
  // A direct cable to a type-12 logger, which reports its own type.
  ConnectionJob job{};
  std::memset(&job, 0, sizeof job);
  job.connectionKind = 1;
  job.loggerType = 12;
  job.baudIndex = 4;
  job.channelCount = 4;
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("job.bin"), &job, sizeof job));
  const std::string script = "when dialog 7042 is shown\n"
                             "select combo 7141 by data 2\n" +
                             c.choose +
                             "press 1\n"
                             "answer message box containing \"COM3\" with yes\n"
                             "answer message box containing \"logger link dialog is not built yet\" with ok\n"
                             "when dialog 7042 is shown\n"
                             "press 2\n";
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("script.txt"), script));

  const auto run = entry_test::RunHost(
      Env(), "--script " + tmp_.Path("script.txt") + " --transcript " + tmp_.Path("t.jsonl") +
                 " BrelvinorAdvancedDownload --job " + tmp_.Path("job.bin") + " --key 0001001 --calibration 1");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("key: 0001001"), std::string::npos) << run.out;

  const auto events = entry_test::ReadTranscript(tmp_.Path("t.jsonl"));
  std::vector<std::string> road;
  for (const json& e : events) {
    const std::string kind = e["event"];
    if (kind == "dialog" || kind == "dialog_end")
      road.push_back(kind + " " + std::to_string(e["template"].get<int>()));
    else if (kind == "message_box")
      road.push_back("box " + e["caption"].get<std::string>());
    else if (kind == "result")
      road.push_back("result " + std::to_string(e["value"].get<long long>()));
  }
  EXPECT_EQ(road, (std::vector<std::string>{"dialog 7042", "box Port change", "dialog_end 7042", "box Error",
                                            "dialog 7042", "dialog_end 7042", "result 0"}));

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
  // The second showing keeps the page that was chosen.
  std::vector<const json*> shown;
  for (const json& e : events)
    if (e["event"] == "dialog") shown.push_back(&e);
  ASSERT_EQ(shown.size(), 2u);
  const json& again = *shown[1];
  int shownPage = 0;
  for (const json& page : again["pages"]) shownPage = page["template"];
  EXPECT_EQ(shownPage, c.tab == 1 ? 7041 : 7040);
}

INSTANTIATE_TEST_SUITE_P(Host, AdvancedDownloadRoad,
                         ::testing::Values(RoadCase{"ParametersOfTheLastRecording", "check 7148\n", 0},
                                           RoadCase{"Calibration", "select tab 7163 by data 1\ncheck 7158\n", 1}),
                         [](const ::testing::TestParamInfo<RoadCase>& p) { return std::string(p.param.name); });

}  // namespace
