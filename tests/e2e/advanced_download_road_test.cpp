// The advanced download from the host program over a pseudo-terminal: the
// options dialog, the port question, the logger link dialog identifying the
// simulated logger and reading what the chosen action needs, and what the
// transcript and the host show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "common/container_bytes.h"
#include "entry/entry_test_support.h"
#include "entry/host_run.h"
#include "host_logger_support.h"
#include "loggersim_process.h"
#include "platform/files.h"
#include "road_support.h"
#include "store/record_store.h"
#include "support/temp_folder.h"

namespace {

namespace files = platform::files;
using nlohmann::json;

constexpr int kLinkDialog = 7038;
constexpr int kStatusLine = 7122;
const std::string kPortQuestion =
    "You chose Direct connection.\n\nKeep COM3 as the usual port for this connection method?";
const std::string kClockWarning =
    "Logger clock is behind the PC clock\n\n"
    "Check the logger's clock and recording settings, and upload new settings if they are wrong.";

struct RoadCase {
  const char* name;
  int logger;          // the simulated logger's type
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

using e2e::WriteCableJob;

TEST_P(AdvancedDownloadRoad, OptionsPortQuestionAndTheLinkOverThePty) {
  const RoadCase& c = GetParam();
  // A logger on a direct cable which reports its own type: the loop asks
  // for it as unknown, and the link dialog identifies it.
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--logger", std::to_string(c.logger), "--limit", "120000"}));

  ASSERT_TRUE(WriteCableJob(tmp_.Path("job.bin"), c.logger, 0));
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

// Identification, then the parameter read with the settings; the type's
// sheet shows what was read (its General page warns of the simulated
// logger's clock) and is cancelled.
const std::string kParametersLinks =
    "when dialog 7038 is shown\n"
    "when dialog 7038 is shown\n"
    "answer message box containing \"clock\" with ok\n"
    "when dialog 7007 is shown\n"
    "press 2\n";
const std::vector<std::string> kParametersRoad = {"dialog 7042",     "box " + kPortQuestion, "dialog_end 7042",
                                                  "dialog 7038",     "dialog_end 7038",      "dialog 7038",
                                                  "dialog_end 7038", "box " + kClockWarning, "dialog 7007",
                                                  "dialog_end 7007", "result 0"};

INSTANTIATE_TEST_SUITE_P(
    Host, AdvancedDownloadRoad,
    ::testing::Values(RoadCase{"Parameters", 68, "check 7148\n", 0, kParametersLinks, kParametersRoad,
                               {"Reading the logger", "Reading communication settings"}},
                      // Type 12 is asked for the larger settings layout its block reports.
                      RoadCase{"ParametersType12", 12, "check 7148\n", 0, kParametersLinks, kParametersRoad,
                               {"Reading the logger", "Reading communication settings"}},
                      // The simulated type-68 logger has no analogue channel: the
                      // calibration reads it for calibration, then says so.
                      RoadCase{"Calibration", 68, "select tab 7163 by data 1\ncheck 7158\n", 1,
                               "when dialog 7038 is shown\n"
                               "answer message box containing \"no analogue channel\" with ok\n"
                               "when dialog 7042 is shown\n"
                               "press 2\n",
                               {"dialog 7042", "box " + kPortQuestion, "dialog_end 7042", "dialog 7038",
                                "dialog_end 7038", "dialog 7038", "dialog_end 7038",
                                "box The logger has no analogue channel.", "dialog 7042", "dialog_end 7042",
                                "result 0"},
                               {"Reading the logger", "Reading a logger memory page"}}),
    [](const ::testing::TestParamInfo<RoadCase>& p) { return std::string(p.param.name); });

// How each dialog ended (with its code), the start of each message box,
// and the result.
std::vector<std::string> EndsOfTheRoad(const std::vector<json>& events) {
  std::vector<std::string> road;
  for (const json& e : events) {
    const std::string kind = e["event"];
    if (kind == "dialog_end")
      road.push_back(kind + " " + std::to_string(e["template"].get<int>()) + " " +
                     std::to_string(e["code"].get<int>()));
    else if (kind == "message_box")
      road.push_back("box " + e["text"].get<std::string>().substr(0, 30));
    else if (kind == "result")
      road.push_back("result " + std::to_string(e["value"].get<long long>()));
  }
  return road;
}

// All the recorded data of a type-12 logger, which keeps two recordings:
// after identifying the logger the loop asks which recording to read, and
// the choice travels in the selector of the logger's all-data command.
struct RecordingCase {
  const char* name;
  std::string pick;        // steps on the recording dialog before OK
  std::string readAsked;   // the saved read: letter and selector
};

class AdvancedDownloadRecordingRoad : public ::testing::TestWithParam<RecordingCase> {};

TEST_P(AdvancedDownloadRecordingRoad, TheChosenRecordingIsTheOneRead) {
  const RecordingCase& c = GetParam();
  TempFolder tmp;
  const std::string savePath = tmp.Path("saved");
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--logger", "12", "--save", savePath, "--limit", "120000"}));

  ASSERT_TRUE(WriteCableJob(tmp.Path("job.bin"), 12, 0));
  // The simulated logger holds no records: the data dialog says so and
  // warns of its clock, and is cancelled.
  const std::string script = "when dialog 7042 is shown\n"
                             "select combo 7141 by data 2\n"
                             "check 7149\n"
                             "press 1\n"
                             "answer message box containing \"COM3\" with yes\n"
                             "when dialog 7038 is shown\n"
                             "when dialog 7099 is shown\n" +
                             c.pick +
                             "press 1\n"
                             "when dialog 7038 is shown\n"
                             "when dialog 7043 is shown\n"
                             "answer message box containing \"No data to store\" with ok\n"
                             "answer message box containing \"clock\" with ok\n"
                             "press 2\n";
  ASSERT_TRUE(files::WriteFileAtomic(tmp.Path("script.txt"), script));

  const auto run = entry_test::RunHost(
      "XDG_DATA_HOME=" + tmp.Path("xdg") + " BRELVINOR_COM3=" + sim.SlavePath(),
      "--script " + tmp.Path("script.txt") + " --transcript " + tmp.Path("t.jsonl") +
          " BrelvinorAdvancedDownload --job " + tmp.Path("job.bin") + " --key 0001001 --calibration 1");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();

  const auto events = entry_test::ReadTranscript(tmp.Path("t.jsonl"));
  const std::vector<std::string> road = EndsOfTheRoad(events);
  std::vector<int> shownChecked;  // the recording dialog's radios as it opened
  for (const json& e : events) {
    if (e["event"] == "dialog" && e["template"] == 7099)
      for (const json& control : e["controls"])
        if (control["kind"] == "radio" && control["checked"] == true) shownChecked.push_back(control["id"]);
  }
  EXPECT_EQ(shownChecked, std::vector<int>{7163});
  EXPECT_EQ(road, (std::vector<std::string>{"box You chose Direct connection.\n\n", "dialog_end 7042 1",
                                            "dialog_end 7038 1", "dialog_end 7099 1", "dialog_end 7038 1",
                                            "box No data to store", "box Logger clock is behind the PC ",
                                            "dialog_end 7043 2", "result 0"}));

  // One all-data read, of the recording chosen.
  const e2e::Bytes reads = e2e::ReadAll(savePath + ".reads");
  const std::string text(reads.begin(), reads.end());
  EXPECT_EQ(text.substr(0, 5), c.readAsked + " ") << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

INSTANTIATE_TEST_SUITE_P(Host, AdvancedDownloadRecordingRoad,
                         ::testing::Values(RecordingCase{"Secondary", "check 7165\n", "U 01"},
                                           RecordingCase{"Main", "", "U 00"}),
                         [](const ::testing::TestParamInfo<RecordingCase>& p) { return std::string(p.param.name); });

// The storing road: the last day's data of a logging type-68 logger read
// over the pty, named and stored by the downloaded-data dialog into a
// location it creates, and the result word 1.
namespace store_road {

constexpr std::uint32_t kMemoryStart = 0x1000;
constexpr std::uint32_t kMemoryEnd = 0x8FFF;
constexpr std::uint32_t kWritten = 200;  // bytes written so far: 100 one-channel records

// The logger's answer to its header command: memory from 0x1000 to 0x8FFF
// written up to 0x10C8.
e2e::Bytes Header() {
  return e2e::LoggingType68Header(kMemoryStart, kMemoryEnd, kWritten);
}

// Memory word k (at 0x1000 + 2k) holds k.
e2e::Bytes Memory() {
  e2e::Bytes m(2 * 256);
  for (std::size_t k = 0; k < 256; ++k) {
    m[2 * k] = static_cast<std::uint8_t>(k);
    m[2 * k + 1] = static_cast<std::uint8_t>(k >> 8);
  }
  return m;
}

}  // namespace store_road

TEST(AdvancedDownloadStoreRoad, LastDayStoredIntoANewLocationGivesOne) {
  TempFolder tmp;
  const std::string data = tmp.Path("data");
  e2e::MakeHostDataFolder(data);
  e2e::WriteAll(tmp.Path("params.bin"), store_road::Header());
  e2e::WriteAll(tmp.Path("memory.bin"), store_road::Memory());
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--logger", "68", "--params", tmp.Path("params.bin"), "--memory", tmp.Path("memory.bin"),
                         "--base", std::to_string(store_road::kMemoryStart), "--limit", "120000"}));

  ASSERT_TRUE(WriteCableJob(tmp.Path("job.bin"), 68, 24));
  // The last hours, COM3; identification, then the range read; the zone and
  // the location of the logger's id are made; OK stores, and the data
  // action ends the loop.
  const std::string script =
      "when dialog 7042 is shown\n"
      "select combo 7141 by data 2\n"
      "check 7150\n"
      "press 1\n"
      "answer message box containing \"COM3\" with yes\n"
      "when dialog 7038 is shown\n"
      "when dialog 7038 is shown\n"
      "answer message box containing \"The zone 0001 and its location 001\" with yes\n"
      "when dialog 7043 is shown\n"
      "press 1\n";
  ASSERT_TRUE(files::WriteFileAtomic(tmp.Path("script.txt"), script));

  const auto run = entry_test::RunHost(
      "XDG_DATA_HOME=" + tmp.Path("xdg") + " BRELVINOR_COM3=" + sim.SlavePath(),
      "--data " + data + " --script " + tmp.Path("script.txt") + " --transcript " + tmp.Path("t.jsonl") +
          " BrelvinorAdvancedDownload --job " + tmp.Path("job.bin") + " --key 0001001 --calibration 1");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();

  const std::vector<std::string> road = EndsOfTheRoad(entry_test::ReadTranscript(tmp.Path("t.jsonl")));
  EXPECT_EQ(road, (std::vector<std::string>{"box You chose Direct connection.\n\n", "dialog_end 7042 1",
                                            "dialog_end 7038 1", "dialog_end 7038 1",
                                            "box The zone 0001 and its location", "dialog_end 7043 1", "result 1"}));

  // The series of the new location. The range read asks for the last day:
  // 96 records of one channel ending at the write address, words 4 to 99,
  // after the lead-in of the logger's reply.
  const std::string site = data + "/R0001___/R0001001";
  EXPECT_TRUE(files::Exists(site + "/M0001001.01H"));
  e2e::Bytes values;
  for (const auto& r : container_bytes::Records(site + "/M0001001.01D"))
    values.insert(values.end(), r.payload.begin(), r.payload.end());
  e2e::Bytes expected;
  for (unsigned k = 4; k < store_road::kWritten / 2; ++k) {
    expected.push_back(static_cast<std::uint8_t>(k));
    expected.push_back(static_cast<std::uint8_t>(k >> 8));
  }
  EXPECT_EQ(values, expected);
}

}  // namespace

// Action 4 without a logger: type 71's default parameters fill the working
// image and its sheet shows them (the recording set-up at 20 per second,
// cyclic memory), then the options come back.
TEST(AdvancedDownloadSessionParameters, Type71DefaultsOpenItsSheet) {
  TempFolder tmp;
  ASSERT_TRUE(WriteCableJob(tmp.Path("job.bin"), 71, 0));
  ASSERT_TRUE(files::WriteFileAtomic(tmp.Path("script.txt"),
                                     std::string("when dialog 7042 is shown\n"
                                                 "check 7147\n"
                                                 "press 1\n"
                                                 "when dialog 7007 is shown\n"
                                                 "choose tree item 7255 by text \"Record\"\n"
                                                 "press 2\n"
                                                 "when dialog 7042 is shown\n"
                                                 "press 2\n")));
  const auto run = entry_test::RunHost("XDG_DATA_HOME=" + tmp.Path("xdg"),
                                       "--script " + tmp.Path("script.txt") + " --transcript " +
                                           tmp.Path("t.jsonl") + " BrelvinorAdvancedDownload --job " +
                                           tmp.Path("job.bin") + " --key 0001001");
  ASSERT_EQ(run.status, 0) << run.out;
  std::vector<std::string> road;
  std::string rate;
  bool cyclic = false;
  for (const json& e : entry_test::ReadTranscript(tmp.Path("t.jsonl"))) {
    const std::string kind = e["event"];
    if (kind == "dialog" || kind == "dialog_end")
      road.push_back(kind + " " + std::to_string(e["template"].get<int>()));
    else if (kind == "result")
      road.push_back("result " + std::to_string(e["value"].get<long long>()));
    if (kind != "dialog_end" || e["template"] != 7007) continue;
    for (const json& control : e["controls"]) {
      if (control["page"] != 7049) continue;
      const int selected = control["selected"];
      if (control["id"] == 7083 && selected >= 0) rate = control["items"][static_cast<std::size_t>(selected)];
      if (control["id"] == 7056) cyclic = control["checked"];
    }
  }
  EXPECT_EQ(road, (std::vector<std::string>{"dialog 7042", "dialog_end 7042", "dialog 7007", "dialog_end 7007",
                                            "dialog 7042", "dialog_end 7042", "result 0"}));
  EXPECT_EQ(rate, "20");
  EXPECT_TRUE(cyclic);
}
