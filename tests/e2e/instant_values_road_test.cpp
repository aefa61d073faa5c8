// Instant values from the host program's advanced download over a
// pseudo-terminal against a type-12 logger with firmware 3.55, which answers
// 'I' with pages of its instant values: the first page sets the baselines,
// each later one adds a row of the analogue value and the counter's rate.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "loggersim_process.h"
#include "operation_road.h"

namespace {

using e2e::kPortQuestion;
using nlohmann::json;

constexpr int kInstantValuesRadio = 7159;
constexpr int kCommsDialog = 7044;
constexpr int kList = 7164;
constexpr int kBattery = 7355;

class InstantValuesRoad : public e2e::OperationRoad {};

bool Cell(const json& cell, const std::string& tail, bool filling = true) {
  const std::string text = cell.get<std::string>();
  return text.ends_with(tail) && (text[0] == '*') == filling;
}

// Channel 1 analogue (kind 6), channel 2 a counter; both recorded.
TEST_F(InstantValuesRoad, Firmware355_RowsFromTheInstantPages) {
  const std::string rows = WriteLines("rows.txt", {"12:00:00 124 100 0 0 0 0 1000 0 0",
                                                   "12:00:10 123 110 0 0 0 0 1050 0 0",
                                                   "12:00:20 122 120 0 0 0 0 1150 0 0"});
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--logger", "12", "--firmware", "355", "--block-byte", "56=128", "--block-byte", "58=128",
                         "--block-byte", "282=22", "--block-byte", "283=1", "--instant-values", rows, "--limit",
                         "120000"}));
  WriteJob(12);
  const auto run = RunOperation(sim.SlavePath(), kInstantValuesRadio,
                                "when dialog 7044 is shown\n"
                                "wait 8 s\n"
                                "press 2\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();

  EXPECT_EQ(Road(), (std::vector<std::string>{"dialog 7042", "box " + kPortQuestion, "end 7042 1", "dialog 7038",
                                              "end 7038 1", "dialog 7044", "end 7044 2", "dialog 7042",
                                              "end 7042 2", "result 0"}));
  const json ended = Ended(kCommsDialog);
  const json list = Control(ended, kList)["items"];
  ASSERT_GE(list.size(), 3u) << list;
  // Oldest at the bottom: the second page (the first only set the
  // baselines): 110, and 50 counted in 10 s; then the third: 120 and 100.
  const json& second = list[list.size() - 1];
  const json& third = list[list.size() - 2];
  EXPECT_TRUE(Cell(second[1], " [110]")) << second;
  EXPECT_TRUE(Cell(second[2], " [50]")) << second;
  EXPECT_TRUE(Cell(third[1], " [120]")) << third;
  EXPECT_TRUE(Cell(third[2], " [100]")) << third;
  // The last page repeats: the same value, and no rate for the counter
  // (no time has passed).
  const json& newest = list[0];
  EXPECT_TRUE(Cell(newest[1], " [120]", list.size() < 5)) << newest;
  EXPECT_EQ(newest[2], "") << newest;
  EXPECT_EQ(ControlText(ended, kBattery), "12.2V");
}

}  // namespace
