// Calibration and zeroing from the host program's advanced download over a
// pseudo-terminal: the loop's options, the logger link dialog reading the
// simulated logger for calibration, the method choice, the calibration or
// zeroing dialog against the logger's streamed readings, and what the
// logger holds afterwards (its saved settings pages and writes).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "loggersim_process.h"
#include "operation_road.h"
#include "upload_road_support.h"

namespace {

using nlohmann::json;
using e2e::Bytes;

constexpr int kMultiPointDialog = 7374;
using e2e::kPortQuestion;

// The ids of set points 1 to 3: excitation edits, captured values, buttons.
constexpr int kExcitation[] = {7149, 7315, 7316};
constexpr int kCaptured[] = {7330, 7331, 7332};

class CalibrationRoad : public e2e::OperationRoad {
 protected:
  // Lines of a file for --calibration-lines.
  std::string WriteLines(const std::vector<std::string>& lines) { return OperationRoad::WriteLines("lines.txt", lines); }
};

// The selector of each saved write ("W 01 ..." gives "01").
std::vector<std::string> Selectors(const std::string& path) {
  std::vector<std::string> selectors;
  const Bytes all = e2e::ReadAll(path);
  std::string line;
  for (std::uint8_t ch : all) {
    if (ch != '\n') {
      line += static_cast<char>(ch);
      continue;
    }
    selectors.push_back(line.size() >= 4 ? line.substr(2, 2) : "");
    line.clear();
  }
  return selectors;
}

std::uint16_t Word(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

// A type-12 logger whose channel 1 is its one analogue channel (kind 6)
// with calibration block 0 (the high nibble of its kind byte, minus 1).
std::vector<std::string> Type12Logger(const std::string& firmware, const std::string& lines, const std::string& save) {
  return {"--logger", "12", "--firmware", firmware, "--block-byte", "282=22", "--calibration-lines", lines,
          "--calibration-line-ms", "200", "--save", save, "--limit", "180000"};
}

std::string Commands(const std::vector<e2e::SavedWrite>& writes) {
  std::string s;
  for (const auto& w : writes) s += w.command;
  return s;
}

// Action 7 on a type-12 logger whose first settings page marks multi-point
// calibration (byte 63 is 0): the link dialog identifies it and reads its
// pages, the method dialog opens on multi-point, three set points are
// captured from falling readings with the second excitation edited, and the
// stop writes the table into the logger's settings pages.
TEST_F(CalibrationRoad, MultiPoint_ThreePointsCaptured_StopWritesTheTable) {
  // Falling readings, one every 200 ms: 3000, 2990, ... so that the
  // captured values fall and their differences wrap.
  std::vector<std::string> lines;
  for (int k = 0; k < 400; ++k) lines.push_back("CL [" + std::to_string(3000 - 10 * k) + "]");
  const std::string savePath = tmp_.Path("saved");
  // Firmware 3.55 holds nothing.
  std::vector<std::string> args = Type12Logger("355", WriteLines(lines), savePath);
  args.insert(args.end(), {"--page-byte", "63=0"});
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start(args));
  WriteJob(12);
  const auto run = RunOperation(sim.SlavePath(), 7158,
                                "when dialog 7373 is shown\n"
                                "select combo 7142 by data 3\n"
                                "press 1\n"
                                "when dialog 7374 is shown\n"
                                "set edit 7315 to \"400\"\n"
                                "wait 8 s\n"
                                "press 7339\n"
                                "wait 2 s\n"
                                "press 7322\n"
                                "wait 2 s\n"
                                "press 7323\n"
                                "press 7178\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();

  // Identification, the read for calibration, the method, the calibration
  // stopped (silently: no box), the table's write, the loop's options again.
  EXPECT_EQ(Road(), (std::vector<std::string>{
                        "dialog 7042", "box " + kPortQuestion, "end 7042 1", "dialog 7038", "end 7038 1",
                        "dialog 7038", "end 7038 1", "dialog 7373", "end 7373 1", "dialog 7374", "end 7374 2",
                        "dialog 7038", "end 7038 1", "dialog 7042", "end 7042 2", "result 0"}));
  for (const json& e : Events()) {
    if (e["event"] != "dialog" || e["template"] != 7373) continue;
    EXPECT_TRUE(Control(e, 7311)["checked"].get<bool>());
  }

  const json multi = Ended(kMultiPointDialog);
  ASSERT_FALSE(multi.is_null());
  std::vector<long> excitation, captured;
  for (int i = 0; i < 3; ++i) {
    excitation.push_back(std::stol(ControlText(multi, kExcitation[i])));
    captured.push_back(std::stol(ControlText(multi, kCaptured[i])));
  }
  EXPECT_EQ(excitation, (std::vector<long>{0, 400, 1020}));
  // Each captured value is a reading the logger sent, and they fall.
  for (long v : captured) EXPECT_TRUE(v <= 3000 && v > 3000 - 4000 && v % 10 == 0) << v;
  EXPECT_GT(captured[0], captured[1]);
  EXPECT_GT(captured[1], captured[2]);

  // The table: the method byte, the count, then first values and
  // differences modulo 2^16; the bytes around it are as they were.
  const Bytes pages = e2e::ReadAll(savePath + ".pages");
  ASSERT_EQ(pages.size(), 512u);
  Bytes expected(512);
  for (std::size_t a = 0; a < expected.size(); ++a)
    expected[a] = static_cast<std::uint8_t>((a % 256) * 7 + 0x70 + a / 256);
  expected[63] = 0;
  expected[368] = 3;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto e = static_cast<std::uint16_t>(i == 0 ? excitation[0] : excitation[i] - excitation[i - 1]);
    const auto v = static_cast<std::uint16_t>(i == 0 ? captured[0] : captured[i] - captured[i - 1]);
    expected[369 + 2 * i] = static_cast<std::uint8_t>(e);
    expected[370 + 2 * i] = static_cast<std::uint8_t>(e >> 8);
    expected[387 + 2 * i] = static_cast<std::uint8_t>(v);
    expected[388 + 2 * i] = static_cast<std::uint8_t>(v >> 8);
  }
  EXPECT_EQ(pages, expected);
  EXPECT_EQ(Word(pages, 389), static_cast<std::uint16_t>(captured[1] - captured[0]));  // wrapped
  EXPECT_GT(Word(pages, 389), 0x8000);
  // Calibration mode on channel 1, then the table in one block of 2 + 4n byte writes.
  const auto writes = e2e::ReadSavedWrites(savePath + ".writes");
  EXPECT_EQ(Commands(writes), "cW");
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[1].bytes.size(), 14u * 6u + 1u);
}

// Action 8 on a type-12 logger with firmware 3.54 that is logging on both
// recordings: the hold is confirmed, both are held, the zero reading is
// stored, and both are released.
TEST_F(CalibrationRoad, Zero_HoldStoreRelease) {
  const std::string savePath = tmp_.Path("saved");
  std::vector<std::string> args = Type12Logger("354", WriteLines({"CL [1234]"}), savePath);
  args.insert(args.end(), {"--block-byte", "270=5"});
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start(args));
  WriteJob(12);
  const auto run = RunOperation(sim.SlavePath(), 7160,
                                "when dialog 7045 is shown\n"
                                "answer message box containing \"recordings may be held\" with yes\n"
                                "wait 6 s\n"
                                "press 7178\n"
                                "wait 1 s\n"
                                "press 7178\n"
                                "when dialog 7047 is shown\n"
                                "press 1\n"
                                "answer message box containing \"Store the zero\" with yes\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();

  EXPECT_EQ(Road(), (std::vector<std::string>{"dialog 7042", "box " + kPortQuestion, "end 7042 1", "dialog 7038",
                                              "end 7038 1", "dialog 7045",
                                              "box Please confirm: the logger's recordings may be held.",
                                              "dialog 7047", "box Store the zero?", "end 7047 1", "end 7045 1",
                                              "dialog 7042", "end 7042 2", "result 0"}));
  EXPECT_EQ(Control(Ended(7047), 7180)["items"], json::parse(R"([["1234"]])"));
  // Held, zeroing on channel 1, stored, then released: the 0x1C frame for each recording.
  const auto writes = e2e::ReadSavedWrites(savePath + ".writes");
  EXPECT_EQ(Commands(writes), "QQzSWW");
  ASSERT_EQ(writes.size(), 6u);
  EXPECT_EQ(Selectors(savePath + ".writes"), (std::vector<std::string>{"00", "01", "01", "00", "00", "01"}));
  EXPECT_EQ(writes[4].bytes, (Bytes{0x1C, '_'}));
  EXPECT_EQ(writes[5].bytes, (Bytes{0x1C, '_'}));
}

// Action 7 on a type-14 logger: identified and read for calibration through
// the link dialog, no method choice (it has no settings pages), the
// single-point calibration polls the status block for the channel's raw
// value (rising by 10 at each read), takes the low and the high point, and
// stores the channel's calibration record into the logger's memory at
// 0x43FC00 + 48 x slot.
TEST_F(CalibrationRoad, Type14SinglePoint_WritesTheCalibrationRecord) {
  using M = e2e::Type14Memory;
  constexpr std::uint32_t kBase = M::kBase;
  constexpr std::uint32_t kStatus = M::kStatus;
  constexpr std::size_t kCalibration = M::kCalibration;
  const Bytes memory = M::Make();
  Bytes status(234, 0);
  std::string rising = std::to_string(kStatus + 38) + "=";  // the raw value of code 1's input
  for (int k = 0; k < 300; ++k) rising += (k ? "," : "") + std::to_string(1000 + 10 * k);
  e2e::WriteAll(tmp_.Path("memory.bin"), memory);
  e2e::WriteAll(tmp_.Path("status.bin"), status);
  const std::string savePath = tmp_.Path("saved");
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--logger", "14", "--memory", tmp_.Path("memory.bin"), "--base", std::to_string(kBase),
                         "--area", std::to_string(kStatus) + "=" + tmp_.Path("status.bin"), "--live-word", rising,
                         "--save", savePath, "--limit", "180000"}));
  WriteJob(14);
  const auto run = RunOperation(sim.SlavePath(), 7158,
                                "when dialog 7045 is shown\n"
                                "wait 20 s\n"  // the three reads, then the first poll
                                "press 7178\n"  // the high point
                                "wait 2 s\n"
                                "press 7178\n"  // the last read ends the polling
                                "when dialog 7047 is shown\n"
                                "press 1\n"
                                "answer message box containing \"Store the new calibration\" with yes\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();
  EXPECT_EQ(Road(), (std::vector<std::string>{"dialog 7042", "box " + kPortQuestion, "end 7042 1", "dialog 7038",
                                              "end 7038 1", "dialog 7038", "end 7038 1", "dialog 7045",
                                              "dialog 7047", "box Store the new calibration?", "end 7047 1",
                                              "end 7045 1", "dialog 7042", "end 7042 2", "result 0"}));
  // The options show the last reading of each point and their difference.
  const json shown = Control(Ended(7047), 7180)["items"];
  ASSERT_EQ(shown.size(), 1u);
  const int low = std::stoi(shown[0][0].get<std::string>());
  const int high = std::stoi(shown[0][1].get<std::string>());
  EXPECT_EQ(shown[0][2].get<std::string>(), std::to_string(high - low));
  EXPECT_TRUE(low >= 1000 && low % 10 == 0) << low;
  EXPECT_GT(high, low);

  // The record: byte 1 = 2, the low value, high - low, 1020 at 18; the rest as it was.
  Bytes expected = memory;
  expected[kCalibration + 1] = 2;
  expected[kCalibration + 2] = static_cast<std::uint8_t>(low);
  expected[kCalibration + 3] = static_cast<std::uint8_t>(low >> 8);
  expected[kCalibration + 4] = static_cast<std::uint8_t>(high - low);
  expected[kCalibration + 5] = static_cast<std::uint8_t>((high - low) >> 8);
  expected[kCalibration + 18] = 0xFC;
  expected[kCalibration + 19] = 0x03;
  EXPECT_EQ(e2e::ReadAll(savePath), expected);
  const auto writes = e2e::ReadSavedWrites(savePath + ".writes");
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back().command, '#');
  EXPECT_EQ(writes.back().address, 0x43FC00u);
  EXPECT_EQ(writes.back().bytes, Bytes(expected.begin() + kCalibration, expected.begin() + kCalibration + 48));
}

}  // namespace
