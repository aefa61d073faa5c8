// The radio logger's operations (instant values, calibration, zeroing) from
// the host program's advanced download over a pseudo-terminal, through the
// USB radio transceiver (loggersim --transceiver): the operation's radio on
// the options dialog, the list of loggers heard, the transceiver's read of
// the picked logger, then the operation's own dialog. What the transceiver
// wrote into the logger's memory is what the operation stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "common/connection_job.h"
#include "loggersim_process.h"
#include "operation_road.h"
#include "platform/files.h"
#include "support/test_names.h"

namespace {

using nlohmann::json;

constexpr std::uint32_t kRadio = 2345678;
constexpr int kPortIndex = 9;  // COM10

class RadioHostRoad : public e2e::OperationRoad {
 protected:
  // The radio logger's job: the transceiver on COM10, two channels.
  void WriteRadioJob() {
    ConnectionJob job{};
    std::memset(&job, 0, sizeof job);
    job.connectionKind = 7;
    job.loggerType = 73;
    job.channelCount = 2;
    job.portIndex = kPortIndex;
    job.baudRate = 115200;
    ASSERT_TRUE(platform::files::WriteFileAtomic(tmp_.Path("job.bin"), &job, sizeof job));
  }

  // loggersim's transceiver with the logger reporting its two channels'
  // values (then the next pair, over and over) every gap milliseconds.
  void StartTransceiver(const std::vector<std::pair<int, int>>& values, int gapMs = 1500) {
    std::vector<std::string> lines;
    for (const auto& [first, second] : values)
      lines.push_back(std::to_string(kRadio) + " " + std::to_string(gapMs) + " 96 1.4 " + std::to_string(first) + " " + std::to_string(second));
    ASSERT_TRUE(sim_.Start({"--transceiver", "--radio", std::to_string(kRadio), "--radio-reports",
                            WriteLines("reports.txt", lines), "--radio-reports-repeat", "--limit", "150000",
                            "--linger", "3000"}));
  }

  // The operation's radio, COM10 for the transceiver (kept as the usual
  // port), the first logger heard picked, then the operation's steps.
  entry_test::HostRun RunRadioOperation(int radio, const std::string& steps) {
    const std::string script = "when dialog 7042 is shown\n"
                               "select combo 7141 by data " + std::to_string(kPortIndex) + "\n"
                               "select tab 7163 by data " + std::to_string(e2e::kOperationsTab) + "\n"
                               "check " + std::to_string(radio) + "\n"
                               "press 1\n"
                               "answer message box containing \"COM10\" with yes\n"
                               "when dialog 7380 is shown\n"
                               "wait 6 s\n"
                               "choose list item 7145 by index 0\n"
                               "press 1\n" +
                               steps +
                               "when dialog 7042 is shown\n"
                               "press 2\n";
    EXPECT_TRUE(platform::files::WriteFileAtomic(tmp_.Path("script.txt"), script));
    return entry_test::RunHost("XDG_DATA_HOME=" + tmp_.Path("xdg") + " BRELVINOR_COM10=" + sim_.SlavePath(),
                               "--script " + tmp_.Path("script.txt") + " --transcript " + tmp_.Path("t.jsonl") +
                                   " BrelvinorAdvancedDownload --job " + tmp_.Path("job.bin") +
                                   " --key 0001001 --calibration 1");
  }

  e2e::LoggersimProcess sim_;
};

const std::string kPortBox = "box You chose USB radio transceiver.\n\nKeep COM10 as the usual port for this connection method?";

struct RadioCase {
  const char* name;
  int radio;
  std::string steps;
  std::vector<std::string> dialogs;  // between the transceiver's read and the options dialog again
  std::vector<std::string> writes;   // what the transceiver applied, in order
};

void PrintTo(const RadioCase& c, std::ostream* os) { *os << c.name; }

class RadioOperationHostRoad : public RadioHostRoad, public ::testing::WithParamInterface<RadioCase> {};

// The logger reports 600 on its second channel, its last analogue one.
TEST_P(RadioOperationHostRoad, TheOperationRunsOnThePickedLogger) {
  const RadioCase& c = GetParam();
  WriteRadioJob();
  StartTransceiver({{7, 600}});
  const auto run = RunRadioOperation(c.radio, c.steps);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim_.Stop(), 0) << sim_.Errors();

  std::vector<std::string> road = {"dialog 7042", kPortBox,    "end 7042 1", "dialog 7380",
                                   "end 7380 1",  "dialog 7381", "end 7381 1"};
  road.insert(road.end(), c.dialogs.begin(), c.dialogs.end());
  road.insert(road.end(), {"dialog 7042", "end 7042 2", "result 0"});
  EXPECT_EQ(Road(), road);
  std::vector<std::string> writes;
  const std::string& out = sim_.Output();
  for (std::size_t at = out.find("write "); at != std::string::npos; at = out.find("write ", at + 1))
    writes.push_back(out.substr(at, out.find('\n', at) - at));
  EXPECT_EQ(writes, c.writes) << out;
}

// Instant values: the first report sets the baselines, each later one adds a
// row, newest on top: the first channel counts 7, 17, 37 over and over, so
// its figure is the count since the report before (10, 20, then -30, as a
// counter that went back shows it); the second channel's figure is its
// reading through its curve, the same each time (marked "*" until the
// average window is full).
TEST_F(RadioHostRoad, InstantValues_ARowPerReport) {
  WriteRadioJob();
  // Reports 2.5 s apart: never two in one second, which the dialog passes over.
  StartTransceiver({{7, 600}, {17, 600}, {37, 600}}, 2500);
  const auto run = RunRadioOperation(7159, "when dialog 7382 is shown\nwait 14 s\npress 2\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim_.Stop(), 0) << sim_.Errors();
  EXPECT_EQ(Road(), (std::vector<std::string>{"dialog 7042", kPortBox, "end 7042 1", "dialog 7380", "end 7380 1",
                                              "dialog 7381", "end 7381 1", "dialog 7382", "end 7382 2",
                                              "dialog 7042", "end 7042 2", "result 0"}));
  const json list = Control(Ended(7382), 7361);
  EXPECT_EQ(list["columns"], json::parse(R"(["Time", "Channel 1 ", "Channel 2 "])"));
  const json& rows = list["items"];
  ASSERT_GE(rows.size(), 2u) << rows;
  const auto raw = [](const json& cell) {
    const std::string text = cell.get<std::string>();
    return text.substr(text.rfind(" ["));
  };
  const std::vector<std::string> cycle = {" [10]", " [20]", " [-30]"};
  const std::size_t oldest = rows.size() - 1;
  const auto first = std::find(cycle.begin(), cycle.end(), raw(rows[oldest][1]));
  ASSERT_NE(first, cycle.end()) << rows;
  std::size_t next = static_cast<std::size_t>(first - cycle.begin());
  for (std::size_t i = rows.size(); i-- > 0; next = (next + 1) % cycle.size()) {
    EXPECT_EQ(raw(rows[i][1]), cycle[next]) << rows;
    EXPECT_EQ(raw(rows[i][2]), raw(rows[oldest][2])) << rows;
  }
}

// The report mode the operations set: 15 reports, every 0x2C.
const std::string kReportMode = "write 2345678 kind 1 offset 273: 0F 2C";

INSTANTIATE_TEST_SUITE_P(
    Host, RadioOperationHostRoad,
    ::testing::Values(
        // Readings 600 then 600 again: the calibration record {1, 600, 1023.0, 600} of channel 2.
        RadioCase{"Calibration", 7158,
                  "when dialog 7383 is shown\nwait 4 s\npress 7178\nwait 3 s\npress 7178\n"
                  "when dialog 7047 is shown\npress 1\n"
                  "answer message box containing \"Store the new calibration\" with yes\n",
                  {"dialog 7383", "dialog 7047", "box Store the new calibration?", "end 7047 1", "end 7383 1"},
                  {kReportMode, "write 2345678 kind 2 offset 397: 01 58 02 00 C0 7F 44 58 02"}},
        // The zero reading 600 at channel 2's zero word.
        RadioCase{"Zeroing", 7160,
                  "when dialog 7383 is shown\nwait 4 s\npress 7178\n"
                  "when dialog 7047 is shown\npress 1\n"
                  "answer message box containing \"Store the zero\" with yes\n",
                  {"dialog 7383", "dialog 7047", "box Store the zero?", "end 7047 1", "end 7383 1"},
                  {kReportMode, "write 2345678 kind 2 offset 398: 58 02"}},
        // Abandoned at the options: the report mode was set, no zero stored.
        RadioCase{"ZeroingAbandoned", 7160,
                  "when dialog 7383 is shown\nwait 4 s\npress 7178\n"
                  "when dialog 7047 is shown\npress 2\n"
                  "answer message box containing \"Abandon zeroing\" with yes\n",
                  {"dialog 7383", "dialog 7047", "box Abandon zeroing?", "end 7047 2", "end 7383 2"},
                  {kReportMode}}),
    test_names::ByName());

}  // namespace
