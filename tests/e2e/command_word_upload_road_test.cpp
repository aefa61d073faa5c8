// The command-word uploads from the host program: the sheet's Upload, the
// upload dialog's rows, the session over a pseudo-terminal against loggersim;
// the writes loggersim saved equal, byte for byte, what the working image and
// the clock give.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "entry/entry_test_support.h"
#include "entry/host_run.h"
#include "loggersim_process.h"
#include "platform/files.h"
#include "support/test_names.h"
#include "upload_road_support.h"

namespace {

namespace files = platform::files;
using e2e::Bytes;
using e2e::SavedWrite;
using nlohmann::json;

constexpr int kSessionDialog = 7038;
constexpr int kStatusLine = 7122;

struct RoadCase {
  const char* name;
  int type;
  std::vector<int> rows;  // the rows' item data checked on the upload dialog
  std::vector<char> writes;
  int clockAt;      // the block's clock field; -1: the block is not sent
  bool clockSet;    // the block carries the PC clock, else bit 7 is set
  bool clockOnly;   // a clock-only line at 0x5A
  std::string status;  // the session's status line as it ended
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

class CommandWordUploadRoad : public e2e::UploadRoadFixture<::testing::TestWithParam<RoadCase>> {};

// Whether the six bytes are the PC clock at a second from..to.
bool IsClockBetween(const std::uint8_t* b, std::time_t from, std::time_t to) {
  for (std::time_t t = from; t <= to; ++t) {
    std::tm local{};
    localtime_r(&t, &local);
    const std::uint8_t s[6] = {static_cast<std::uint8_t>(local.tm_sec),  static_cast<std::uint8_t>(local.tm_min),
                               static_cast<std::uint8_t>(local.tm_hour), static_cast<std::uint8_t>(local.tm_mday),
                               static_cast<std::uint8_t>(local.tm_mon + 1),
                               static_cast<std::uint8_t>(local.tm_year % 100)};
    if (std::memcmp(s, b, 6) == 0) return true;
  }
  return false;
}

TEST_P(CommandWordUploadRoad, TheLoggerKeepsTheBytesTheRowsAsk) {
  const RoadCase& c = GetParam();
  const std::string image = WriteImage();
  e2e::LoggersimProcess sim;
  const std::string saved = tmp_.Path("saved");
  ASSERT_TRUE(sim.Start({"--logger", std::to_string(c.type), "--save", saved, "--limit", "180000"}));
  // Save first: the record the sheet writes is the block as its pages left
  // it, which Upload then sends.
  std::string script = "when dialog 7007 is shown\npress 7003\npress 1\nwhen dialog 7037 is shown\n";
  for (int row : c.rows) script += "check list item 7014 by data " + std::to_string(row) + "\n";
  script += "press 1\nwhen dialog 7038 is shown\n";
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("script.txt"), script));
  const std::time_t before = std::time(nullptr);
  const auto run = entry_test::RunHost(
      "XDG_DATA_HOME=" + tmp_.Path("xdg") + " BRELVINOR_COM1=" + sim.SlavePath(),
      "--data " + data_ + " --script " + tmp_.Path("script.txt") + " --transcript " + tmp_.Path("t.jsonl") +
          " BrelvinorDisplayParams --type " + std::to_string(c.type) + " --image " + image +
          " --option-a 0 --upload 1 --load-save 1");
  const std::time_t after = std::time(nullptr);
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_EQ(sim.Stop(), 0) << sim.Errors();

  std::vector<std::string> road;
  std::string status;
  for (const json& e : entry_test::ReadTranscript(tmp_.Path("t.jsonl"))) {
    const std::string kind = e["event"];
    if (kind == "dialog" || kind == "dialog_end")
      road.push_back(kind + " " + std::to_string(e["template"].get<int>()));
    else if (kind == "message_box")
      road.push_back("box " + e["text"].get<std::string>());
    else if (kind == "result")
      road.push_back("result " + std::to_string(e["value"].get<long long>()));
    if (kind == "dialog_end" && e["template"] == kSessionDialog) {
      EXPECT_EQ(e["code"], 1);
      for (const json& control : e["controls"])
        if (control["id"] == kStatusLine && control.contains("text")) status = control["text"];
    }
  }
  EXPECT_EQ(road, (std::vector<std::string>{"dialog 7007", "dialog 7037", "dialog_end 7037", "dialog 7038",
                                            "dialog_end 7038", "dialog_end 7007", "result 1"}));
  EXPECT_EQ(status, c.status);
  // The calling model's last-known settings were stored before its table.
  EXPECT_EQ(files::Exists(folder_ + "/R__12_34.rdo"), c.type == 51);

  const std::vector<SavedWrite> writes = e2e::ReadSavedWrites(saved + ".writes");
  std::vector<char> commands;
  for (const SavedWrite& w : writes) commands.push_back(w.command);
  ASSERT_EQ(commands, c.writes);
  for (const SavedWrite& w : writes) {
    if (w.command == 'Q' || w.command == 't') {
      EXPECT_TRUE(w.bytes.empty());
    }
    if (w.command == 'W') {
      EXPECT_EQ(w.address, 0u);
      const auto records = container_bytes::Records(folder_ + "/R__12_34.HHH");
      ASSERT_EQ(records.size(), 1u);
      ASSERT_GE(records[0].payload.size(), 64u);
      Bytes expected(records[0].payload.begin(), records[0].payload.begin() + 64);
      ASSERT_EQ(w.bytes.size(), expected.size());
      const std::size_t at = static_cast<std::size_t>(c.clockAt);
      if (c.clockSet) {
        EXPECT_TRUE(IsClockBetween(&w.bytes[at], before, after));
        std::copy(w.bytes.begin() + static_cast<long>(at), w.bytes.begin() + static_cast<long>(at + 6),
                  expected.begin() + static_cast<long>(at));
      } else {
        expected[at] |= 0x80;
      }
      std::vector<std::size_t> differ;
      for (std::size_t i = 0; i < expected.size(); ++i)
        if (w.bytes[i] != expected[i]) differ.push_back(i);
      EXPECT_EQ(differ, std::vector<std::size_t>{}) << "bytes that differ from the image";
    }
    if (w.command == 'Z') {
      // The call-out table, the power window, the time of day: each by its code.
      ASSERT_GE(w.bytes.size(), 2u);
      const std::size_t size = w.bytes[0] == 0x09 ? 226 : w.bytes[0] == 0x0B ? 8 : w.bytes[0] == 0x0A ? 10 : 0;
      EXPECT_EQ(w.bytes.size(), size);
      EXPECT_EQ(w.bytes[1], 0);
      EXPECT_EQ(w.address, 0u);
      if (w.bytes[0] == 0x0A && size == w.bytes.size()) {
        EXPECT_EQ(Bytes(w.bytes.begin() + 2, w.bytes.begin() + 6), (Bytes{'0', '0', '0', '0'}));
        bool between = false;
        for (std::time_t t = before; t <= after; ++t) {
          std::tm local{};
          localtime_r(&t, &local);
          between = between || (w.bytes[6] == local.tm_sec && w.bytes[7] == local.tm_min && w.bytes[8] == local.tm_hour);
        }
        EXPECT_TRUE(between);
      }
    }
    if (w.command == 'w') {
      EXPECT_EQ(w.address, 0x5Au);
      ASSERT_EQ(w.bytes.size(), 7u);
      EXPECT_TRUE(IsClockBetween(w.bytes.data(), before, after));
      EXPECT_EQ(w.bytes[6], 0);
    }
  }
}

// Rows: 1 the block, 2 the clock, then 3 the command (and for 51 and 52: 3
// the dial-out settings, 4 the command).
INSTANTIATE_TEST_SUITE_P(
    Host, CommandWordUploadRoad,
    ::testing::Values(
        RoadCase{"Type57BlockClockCommand", 57, {1, 2, 3}, {'Q', 't', 'W'}, 4, true, false, "Sending"},
        RoadCase{"Type48BlockKeepsItsClock", 48, {1}, {'Q', 't', 'W'}, 4, false, false, "Sending"},
        RoadCase{"Type4ClockOnly", 4, {2}, {'w'}, -1, false, true, "Sending"},
        RoadCase{"Type6BlockAndClock", 6, {1, 2}, {'Q', 't', 'W'}, 12, true, false, "Sending"},
        RoadCase{"Type1BlockAndClock", 1, {1, 2}, {'Q', 't', 'W'}, 4, true, false, "Sending"},
        RoadCase{"Type51BlockAndDialOut", 51, {1, 3}, {'Q', 't', 'W', 'Z', 'Z', 'Z'}, 4, false, false, "Sending"}),
    test_names::ByName());

}  // namespace
