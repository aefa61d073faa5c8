// The sheet's list pages on the way to the logger: a telephone number, two
// call times and the first power window edited in their dialogs, then Upload
// with the dial-out row to loggersim over a pseudo-terminal; the call-out
// table and the power window loggersim saved equal, byte for byte, what the
// edits ask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "entry/entry_test_support.h"
#include "entry/host_run.h"
#include "loggersim_process.h"
#include "platform/files.h"
#include "upload_road_support.h"

namespace {

namespace files = platform::files;
using e2e::Bytes;
using e2e::SavedWrite;
using nlohmann::json;

constexpr int kType = 51;
constexpr char kNumber[] = "01234567890";
struct CallEdit {
  int index;
  int hour;
  int minute;
  int number;
};
constexpr CallEdit kCalls[] = {{0, 6, 30, 0}, {1, 18, 45, 1}};
struct WindowEdit {
  int startHour;
  int startMinute;
  int endHour;
  int endMinute;
};
constexpr WindowEdit kWindow = {22, 15, 4, 45};

// The call-out table as the logger must get it: 24 entries {destination + 1
// (16 bits), minute, hour}, then four dial strings "ATD" + number + CR in 32
// bytes each. A new sheet's entries are disabled (destination 4) at minute 0
// of hour k + 1, its numbers empty.
Bytes ExpectedCallOutTable() {
  Bytes t = {0x09, 0x00};
  for (int k = 0; k < 24; ++k) {
    int destination = 4;
    int minute = 0;
    int hour = k + 1;
    for (const CallEdit& e : kCalls)
      if (e.index == k) destination = e.number, minute = e.minute, hour = e.hour;
    const int code = destination + 1;
    t.insert(t.end(), {static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8),
                       static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(hour)});
  }
  for (int n = 0; n < 4; ++n) {
    std::string dial = std::string("ATD") + (n == 0 ? kNumber : "") + "\r";
    dial.resize(32, '\0');
    t.insert(t.end(), dial.begin(), dial.end());
  }
  return t;
}

Bytes ExpectedPowerWindow() {
  return {0x0B,
          0x00,
          1,
          0,
          static_cast<std::uint8_t>(kWindow.startMinute),
          static_cast<std::uint8_t>(kWindow.startHour),
          static_cast<std::uint8_t>(kWindow.endMinute),
          static_cast<std::uint8_t>(kWindow.endHour)};
}

std::string EditScript() {
  std::string s =
      "when dialog 7007 is shown\n"
      "choose tree item 7255 by text \"Call times\"\n"
      "choose list item 7234 by index 0\n"
      "press 7235\n"
      "when dialog 7015 is shown\n"
      "set edit 7103 to \"" +
      std::string(kNumber) + "\"\npress 1\n";
  for (const CallEdit& e : kCalls) {
    s += "choose list item 7238 by index " + std::to_string(e.index) + "\npress 7239\nwhen dialog 7017 is shown\n";
    s += "check 7114\nselect combo 7116 by data " + std::to_string(e.hour) + "\nselect combo 7117 by data " +
         std::to_string(e.minute) + "\nselect combo 7119 by data " + std::to_string(e.number) + "\npress 1\n";
  }
  s += "choose tree item 7255 by text \"Power windows\"\n"
       "choose list item 7087 by index 0\n"
       "press 7088\n"
       "when dialog 7016 is shown\n"
       "check 7106\n"
       "select combo 7109 by data " +
       std::to_string(kWindow.startHour) + "\nselect combo 7111 by data " + std::to_string(kWindow.startMinute) +
       "\nselect combo 7110 by data " + std::to_string(kWindow.endHour) + "\nselect combo 7112 by data " +
       std::to_string(kWindow.endMinute) +
       "\npress 1\n"
       // Upload, with the block and the dial-out settings.
       "press 1\n"
       "when dialog 7037 is shown\n"
       "check list item 7014 by data 1\n"
       "check list item 7014 by data 3\n"
       "press 1\n"
       "when dialog 7038 is shown\n";
  return s;
}

class ListEditUploadRoad : public e2e::UploadRoadFixture<> {};

TEST_F(ListEditUploadRoad, TheLoggerGetsTheEditedCallOutTableAndPowerWindow) {
  const std::string image = WriteImage();
  e2e::LoggersimProcess sim;
  const std::string saved = tmp_.Path("saved");
  ASSERT_TRUE(sim.Start({"--logger", std::to_string(kType), "--save", saved, "--limit", "180000"}));
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("script.txt"), EditScript()));
  const auto run = entry_test::RunHost(
      "XDG_DATA_HOME=" + tmp_.Path("xdg") + " BRELVINOR_COM1=" + sim.SlavePath(),
      "--data " + data_ + " --script " + tmp_.Path("script.txt") + " --transcript " + tmp_.Path("t.jsonl") +
          " BrelvinorDisplayParams --type " + std::to_string(kType) + " --image " + image +
          " --option-a 0 --upload 1 --load-save 1");
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_EQ(sim.Stop(), 0) << sim.Errors();

  // The dialogs of the road with the two list pages as they were first
  // shown, their rows then, and the windows' rows as the sheet ended.
  std::vector<std::string> road;
  std::map<int, json> shownRows;
  json endRows;
  for (const json& e : entry_test::ReadTranscript(tmp_.Path("t.jsonl"))) {
    const std::string kind = e["event"];
    const int id = e.contains("template") ? e["template"].get<int>() : 0;
    if (kind == "dialog" || kind == "dialog_end" || (kind == "page" && (id == 7107 || id == 7005)))
      road.push_back(kind + " " + std::to_string(id));
    else if (kind == "message_box")
      road.push_back("box " + e["text"].get<std::string>());
    else if (kind == "result")
      road.push_back("result " + std::to_string(e["value"].get<long long>()));
    if (!e.contains("controls")) continue;
    for (const json& c : e["controls"]) {
      if (kind == "page" && (c["id"] == 7234 || c["id"] == 7238 || c["id"] == 7087))
        shownRows[c["id"].get<int>()] = c["items"];
      if (kind == "dialog_end" && id == 7007 && c["id"] == 7087) endRows = c["items"];
    }
  }
  EXPECT_EQ(road, (std::vector<std::string>{"dialog 7007", "page 7107", "dialog 7015", "dialog_end 7015",
                                            "dialog 7017", "dialog_end 7017", "dialog 7017", "dialog_end 7017",
                                            "page 7005", "dialog 7016", "dialog_end 7016", "dialog 7037",
                                            "dialog_end 7037", "dialog 7038", "dialog_end 7038", "dialog_end 7007",
                                            "result 1"}));
  // Four empty numbers; 24 disabled call times, one an hour; one window.
  ASSERT_EQ(shownRows[7234].size(), 4u) << shownRows[7234];
  EXPECT_EQ(shownRows[7234][3], json::parse(R"(["[04] "])"));
  ASSERT_EQ(shownRows[7238].size(), 24u) << shownRows[7238];
  EXPECT_EQ(shownRows[7238][0], json::parse(R"(["01", "01:00:00", "[01] "])"));
  EXPECT_EQ(shownRows[7238][23], json::parse(R"(["24", "24:00:00", "[01] "])"));
  EXPECT_EQ(shownRows[7087], json::parse(R"([["01", "00:00:00", "01:00:00"]])"));
  EXPECT_EQ(endRows, json::parse(R"([["01", "22:15:00", "04:45:00"]])"));

  std::vector<char> commands;
  std::map<int, Bytes> records;
  for (const SavedWrite& w : e2e::ReadSavedWrites(saved + ".writes")) {
    commands.push_back(w.command);
    if (w.command == 'Z' && !w.bytes.empty()) records[w.bytes[0]] = w.bytes;
  }
  ASSERT_EQ(commands, (std::vector<char>{'Q', 't', 'W', 'Z', 'Z', 'Z'}));
  EXPECT_EQ(records[0x09], ExpectedCallOutTable());
  EXPECT_EQ(records[0x0B], ExpectedPowerWindow());
}

}  // namespace
