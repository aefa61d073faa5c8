// The value query from the host program's advanced download over a
// pseudo-terminal against a type-12 logger that keeps sending the checked
// channel's value, a line a second, until it falls silent: the values show
// as rows, newest first, and the silence after them ends the query as a
// success, after the held recording was released.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "loggersim_process.h"
#include "operation_road.h"
#include "upload_road_support.h"

namespace {

using e2e::kPortQuestion;
using nlohmann::json;

constexpr int kValueQueryRadio = 7161;
constexpr int kCommsDialog = 7044;
constexpr int kList = 7164;

class ValueQueryRoad : public e2e::OperationRoad {};

// Firmware 3.54, logging on the first recording, channel 1 its one analogue
// channel (kind 6).
TEST_F(ValueQueryRoad, Type12_ValuesShowAndTheSilenceAfterThemEndsAsSuccess) {
  const std::string lines =
      WriteLines("check.txt", {"X?[101]", "X?[102]", "X?[103]", "X?[104]", "X?[105]", "X?[106]", "X?[107]"});
  const std::string saved = tmp_.Path("saved");
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(
      sim.Start({"--logger", "12", "--firmware", "354", "--block-byte", "270=1", "--block-byte", "282=22",
                 "--check-lines", lines, "--check-count", "7", "--save", saved, "--limit", "120000"}));
  WriteJob(12);
  const auto run = RunOperation(sim.SlavePath(), kValueQueryRadio,
                                "when dialog 7044 is shown\n"
                                "answer message box containing \"recordings may be held\" with yes\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();

  EXPECT_EQ(Road(), (std::vector<std::string>{
                        "dialog 7042", "box " + kPortQuestion, "end 7042 1", "dialog 7038", "end 7038 1",
                        "dialog 7044",
                        "box Please confirm: the logger's recordings may be held during the operation.",
                        "end 7044 1", "dialog 7042", "end 7042 2", "result 0"}));
  // The lines before the receiving settled are gone; the later ones are
  // rows, newest on top, each with its time of arrival.
  const json rows = Control(Ended(kCommsDialog), kList)["items"];
  ASSERT_GE(rows.size(), 3u) << rows;
  EXPECT_EQ(rows[0][1], "107") << rows;
  for (std::size_t i = 1; i < rows.size(); ++i)
    EXPECT_EQ(std::stoi(rows[i - 1][1].get<std::string>()) - std::stoi(rows[i][1].get<std::string>()), 1)
        << rows;
  for (const json& row : rows) EXPECT_EQ(row[0].get<std::string>().size(), 8u) << "hh:mm:ss";
  // Held, then released with the 0x1C block.
  const auto writes = e2e::ReadSavedWrites(saved + ".writes");
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].command, 'Q');
  EXPECT_EQ(writes[1].command, 'W');
  EXPECT_EQ(writes[1].bytes, (e2e::Bytes{0x1C, '_'}));
}

}  // namespace
