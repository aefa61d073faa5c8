// The readings test from the host program's advanced download (the signal
// tab's "Network test" and "Last Network Test Results") over a
// pseudo-terminal: the logger is sent its text command, answers with its
// result lines, and the dialog lists each site with its minimum, maximum and
// average, its Cancel button turned to Close.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "loggersim_process.h"
#include "operation_road.h"
#include "support/test_names.h"

namespace {

using e2e::kPortQuestion;
using nlohmann::json;

constexpr int kCommsDialog = 7044;
constexpr int kList = 7164;
constexpr int kStatusLine = 7122;

// What loggersim heard, from its traffic lines ("loggersim: > HEX").
std::string Heard(const std::string& trace) {
  std::string out;
  const std::string mark = "loggersim: > ";
  for (std::size_t at = trace.find(mark); at != std::string::npos; at = trace.find(mark, at)) {
    at += mark.size();
    for (; at + 1 < trace.size() && std::isxdigit(static_cast<unsigned char>(trace[at])) &&
           std::isxdigit(static_cast<unsigned char>(trace[at + 1]));
         at += 2)
      out.push_back(static_cast<char>(std::stoi(trace.substr(at, 2), nullptr, 16)));
  }
  return out;
}

struct ReadingsCase {
  const char* name;
  int radio;
  const char* command;  // the text command the logger hears
  const char* caption;
  int waitSeconds;      // long enough for the logger's answer and the quiet after it
};

void PrintTo(const ReadingsCase& c, std::ostream* os) { *os << c.name; }

class ReadingsTestRoad : public e2e::OperationRoad, public ::testing::WithParamInterface<ReadingsCase> {};

// loggersim's logger answers the test after a second (a real logger takes
// minutes), the last result at once, each with the line
// "Site 1 Min: 12 Max: 40 Ave: 25".
TEST_P(ReadingsTestRoad, TheSiteIsListedWithItsFigures) {
  const ReadingsCase& c = GetParam();
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--logger", "68", "--trace", "--limit", "180000", "--readings-delay-ms", "1000"}));
  WriteJob(68);
  const auto run = RunOperation(sim.SlavePath(), c.radio,
                                "when dialog 7044 is shown\n"
                                "wait " + std::to_string(c.waitSeconds) + " s\n"
                                "press 2\n",
                                e2e::kSignalTab);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();

  EXPECT_EQ(Road(), (std::vector<std::string>{"dialog 7042", "box " + kPortQuestion, "end 7042 1", "dialog 7038",
                                              "end 7038 1", "dialog 7044",
                                              "end 7044 2", "dialog 7042", "end 7042 2", "result 0"}));
  const json ended = Ended(kCommsDialog);
  EXPECT_EQ(Control(ended, kList)["items"], json::parse(R"([["Site 1 ", "12", "40", "25"]])"));
  // The results stay on screen: no countdown left in the status line.
  EXPECT_EQ(ControlText(ended, kStatusLine), "");
  EXPECT_EQ(ended.value("caption", std::string()), c.caption) << ended.dump().substr(0, 300);
  const std::string heard = Heard(sim.Errors());
  EXPECT_NE(heard.find(c.command), std::string::npos) << heard;
}

// Cancel while the logger is still testing: the logger is sent four escapes
// after the test command, the dialog closes without a message and lists
// nothing. The logger takes two minutes over the test, so Cancel surely
// comes first.
class ReadingsCancelRoad : public e2e::OperationRoad {};

TEST_F(ReadingsCancelRoad, CancelWhileTesting_SendsTheEscapesAndEndsQuietly) {
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--logger", "68", "--trace", "--limit", "180000", "--readings-delay-ms", "120000"}));
  WriteJob(68);
  const auto run = RunOperation(sim.SlavePath(), 7278,
                                "when dialog 7044 is shown\n"
                                "wait 10 s\n"
                                "press 2\n",
                                e2e::kSignalTab);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();

  EXPECT_EQ(Road(), (std::vector<std::string>{"dialog 7042", "box " + kPortQuestion, "end 7042 1", "dialog 7038",
                                              "end 7038 1", "dialog 7044", "end 7044 2", "dialog 7042",
                                              "end 7042 2", "result 0"}));
  EXPECT_EQ(Control(Ended(kCommsDialog), kList)["items"], json::array());
  const std::string heard = Heard(sim.Errors());
  const std::size_t command = heard.find("...NETTEST0");
  ASSERT_NE(command, std::string::npos) << heard;
  EXPECT_NE(heard.find("\x1b\x1b\x1b\x1b", command), std::string::npos) << heard;
}

INSTANTIATE_TEST_SUITE_P(Host, ReadingsTestRoad,
                         ::testing::Values(ReadingsCase{"RunTheTest", 7278, "...NETTEST0", "Network test", 16},
                                           ReadingsCase{"LastResult", 7280, "...NETTESTD", "Last Network Test Results", 15}),
                         test_names::ByName());

}  // namespace
