// The operations of a type-14 logger from the host program's advanced
// download over a pseudo-terminal against loggersim: the modem network test
// through the logger's pass-through to its built-in modem, the calibration
// value entry and the zeroing, whose calibration record lands in the
// logger's memory, and the value query and instant values, which read its
// status block over and over.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "loggersim_process.h"
#include "operation_road.h"
#include "support/test_names.h"
#include "upload_road_support.h"

namespace {

using e2e::Bytes;
using e2e::kPortQuestion;
using M = e2e::Type14Memory;
using nlohmann::json;

constexpr int kModemTestRadio = 7157;
constexpr int kCalibrationEntryRadio = 7285;
constexpr int kValueQueryRadio = 7161;
constexpr int kInstantValuesRadio = 7159;
constexpr int kZeroRadio = 7160;
constexpr int kCommsDialog = 7044;
constexpr int kList = 7164;

// The rows of an operation's list, newest first, and for each the raw value
// it shows (its second column, or what its cell gives in brackets).
struct RisingRows {
  json rows;
  std::vector<int> raw;
};

class PassThroughRoad : public e2e::OperationRoad {
 protected:
  // The identification, then the operation on a logger whose raw value
  // rises, its list growing until Cancel after the wait.
  RisingRows UntilCancel(int radio, int seconds) {
    e2e::LoggersimProcess sim;
    EXPECT_TRUE(sim.Start(Type14(M::Make(), Rising())));
    WriteJob(14);
    const auto run = RunOperation(sim.SlavePath(), radio,
                                  "when dialog 7044 is shown\n"
                                  "wait " + std::to_string(seconds) + " s\n"
                                  "press 2\n");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(sim.Stop(), 0) << sim.Errors();
    const std::vector<std::string> road = Road();
    EXPECT_GE(road.size(), 9u);
    if (road.size() < 9) return {};
    EXPECT_EQ(std::vector<std::string>(road.begin(), road.begin() + 6),
              (std::vector<std::string>{"dialog 7042", "box " + kPortQuestion, "end 7042 1", "dialog 7038",
                                        "end 7038 1", "dialog 7044"}));
    EXPECT_EQ(std::vector<std::string>(road.end() - 3, road.end()),
              (std::vector<std::string>{"dialog 7042", "end 7042 2", "result 0"}));
    RisingRows r{Control(Ended(kCommsDialog), kList)["items"], {}};
    for (const json& row : r.rows) {
      const std::string cell = row.at(1);
      const std::size_t open = cell.find(" [");
      r.raw.push_back(std::stoi(open == std::string::npos ? cell : cell.substr(open + 2)));
    }
    return r;
  }

  // A type-14 logger with its memory and status block; its modem is ready
  // five seconds after the switch.
  std::vector<std::string> Type14(const Bytes& memory, const std::vector<std::string>& more, int type = 14) {
    e2e::WriteAll(tmp_.Path("memory.bin"), memory);
    e2e::WriteAll(tmp_.Path("status.bin"), Bytes(234, 0));
    std::vector<std::string> args = {"--logger", std::to_string(type), "--memory", tmp_.Path("memory.bin"), "--base",
                                     std::to_string(M::kBase), "--area",
                                     std::to_string(M::kStatus) + "=" + tmp_.Path("status.bin"), "--save",
                                     tmp_.Path("saved"), "--limit", "180000"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  // The raw value of channel 1's input (code 1) in the status block rises
  // by 10 at every read that covers it, from 1000.
  static std::vector<std::string> Rising() {
    std::string values = std::to_string(M::kStatus + 38) + "=";
    for (int k = 0; k < 300; ++k) values += (k ? "," : "") + std::to_string(1000 + 10 * k);
    return {"--live-word", values};
  }

  std::string SavedText(const std::string& suffix) const {
    const Bytes b = e2e::ReadAll(tmp_.Path("saved" + suffix));
    return std::string(b.begin(), b.end());
  }
};

struct ModemCase {
  const char* name;
  int type;
  const char* registration;  // --modem-registration
  const char* signal;        // the newest row's columns 1 and 2
  const char* errorRate;
};

class ModemNetworkRoad : public PassThroughRoad, public ::testing::WithParamInterface<ModemCase> {};

// Action 5: the logger is identified, switched through to its modem, which
// is asked for its operator and registration and then, over and over, its
// signal; Cancel stops the loop, the logger is switched back and the test
// ends normally. A registered modem's rows show its numbers; otherwise they
// say so.
TEST_P(ModemNetworkRoad, SwitchedThroughAskedAndSwitchedBack) {
  const ModemCase& c = GetParam();
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start(Type14(M::Make(), {"--csq", "17,3", "--modem-registration", c.registration,
                                            "--modem-operator", "Carrier"},
                                 c.type)));
  WriteJob(c.type);
  const auto run = RunOperation(sim.SlavePath(), kModemTestRadio,
                                "when dialog 7044 is shown\n"
                                "wait 15 s\n"
                                "press 2\n",
                                e2e::kSignalTab);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();

  EXPECT_EQ(Road(), (std::vector<std::string>{"dialog 7042", "box " + kPortQuestion, "end 7042 1", "dialog 7038",
                                              "end 7038 1", "dialog 7044", "end 7044 1", "dialog 7042",
                                              "end 7042 2", "result 0"}));
  const json rows = Control(Ended(kCommsDialog), kList)["items"];
  ASSERT_GE(rows.size(), 3u) << rows;
  EXPECT_EQ(rows.back(), json::parse(R"(["Start", "--", ""])"));
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0].get<std::string>().size(), 8u) << "hh:mm:ss";
    EXPECT_EQ(rows[i][1], c.signal);
    EXPECT_EQ(rows[i][2], c.errorRate);
  }
  // What the modem heard: the switch, echo off, operator and registration
  // once, then the loop of operator, registration and signal; the switch back last.
  const std::string heard = SavedText(".modem");
  EXPECT_EQ(heard.rfind("TERM\nATE0\nAT+COPS?\nAT+CREG?\nAT+CSQ\nAT+COPS?\nAT+CREG?\nAT+CSQ\n", 0), 0u) << heard;
  EXPECT_TRUE(heard.ends_with("AT+CSQ\nESC\n")) << heard;
}

INSTANTIATE_TEST_SUITE_P(Registrations, ModemNetworkRoad,
                         ::testing::Values(ModemCase{"Home", 14, "1", "17", "03"},
                                           ModemCase{"RoamingType15", 15, "5", "17", "03"},
                                           ModemCase{"Searching", 14, "2", "Not registered",
                                                     "--"}),
                         test_names::ByName());

// Action 13 on a type-14 logger: the reference points of channel 1 come
// from slot 0's calibration record (0 / 1000 and 10.000 / 11000); 0.5, 2.0
// and 10 give the words 1500 and 2000, which the write session puts into
// the record in the logger's memory (byte 1 = 2, the words at 2 and 4, 1020
// at 18), the rest as it was.
TEST_F(PassThroughRoad, CalibrationEntry_WritesTheRecordIntoTheLoggersMemory) {
  Bytes memory = M::Make();
  const std::uint16_t points[4] = {0, 1000, 10000, 11000};
  for (std::size_t i = 0; i < 4; ++i) {
    memory[M::kCalibration + 32 + 2 * i] = static_cast<std::uint8_t>(points[i]);
    memory[M::kCalibration + 33 + 2 * i] = static_cast<std::uint8_t>(points[i] >> 8);
  }
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start(Type14(memory, {})));
  WriteJob(14);
  const auto run = RunOperation(sim.SlavePath(), kCalibrationEntryRadio,
                                "when dialog 7368 is shown\n"
                                "set edit 7149 to \"0.5\"\n"
                                "set edit 7283 to \"2.0\"\n"
                                "set edit 7284 to \"10\"\n"
                                "press 1\n"
                                "answer message box containing \"Calibration values written\" with ok\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();

  // Identified (which reads the record), the entry, the write session.
  EXPECT_EQ(Road(), (std::vector<std::string>{"dialog 7042", "box " + kPortQuestion, "end 7042 1", "dialog 7038",
                                              "end 7038 1", "dialog 7368", "end 7368 1", "dialog 7038",
                                              "end 7038 1", "box Calibration values written", "dialog 7042",
                                              "end 7042 2", "result 0"}));
  Bytes expected = memory;
  const Bytes record = {2, 0xDC, 0x05, 0xD0, 0x07};  // 1500, 2000
  std::copy(record.begin(), record.end(), expected.begin() + M::kCalibration + 1);
  expected[M::kCalibration + 18] = 0xFC;
  expected[M::kCalibration + 19] = 0x03;
  EXPECT_EQ(e2e::ReadAll(tmp_.Path("saved")), expected);
  const auto writes = e2e::ReadSavedWrites(tmp_.Path("saved.writes"));
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back().command, '#');
  EXPECT_EQ(writes.back().address, 0x43FC00u);
  EXPECT_EQ(writes.back().bytes,
            Bytes(expected.begin() + M::kCalibration, expected.begin() + M::kCalibration + 48));
}

// Action 9: identified, then the parameters and the three blocks; channel 1
// is the one analogue channel, so no choice is offered; the live block is
// read again and again, each read a row of the channel's raw value as six
// digits, newest on top, until Cancel.
TEST_F(PassThroughRoad, ValueQuery_ARowForEachReadOfTheStatusBlock) {
  const RisingRows r = UntilCancel(kValueQueryRadio, 25);
  ASSERT_GE(r.raw.size(), 3u) << r.rows;
  for (std::size_t i = 0; i < r.raw.size(); ++i) {
    EXPECT_EQ(r.rows[i][1].get<std::string>().size(), 6u) << r.rows;
    EXPECT_GE(r.raw[i], 1000) << r.rows;
    if (i > 0) {
      EXPECT_EQ(r.raw[i - 1] - r.raw[i], 10) << r.rows;
    }
  }
}

// Action 6: the parameters and blocks 1-4 are read; from the second round
// on block 3 (the status, with the live value) and block 4 again, each round
// a row whose cell carries the channel's raw value.
TEST_F(PassThroughRoad, InstantValues_ARowForEachRoundOfTheStatusBlock) {
  const RisingRows r = UntilCancel(kInstantValuesRadio, 35);
  ASSERT_GE(r.raw.size(), 2u) << r.rows;
  for (std::size_t i = 0; i < r.raw.size(); ++i) {
    EXPECT_GE(r.raw[i], 1000) << r.rows;
    if (i > 0) {
      EXPECT_GT(r.raw[i - 1], r.raw[i]) << r.rows;
    }
  }
}

// Action 8: identified and read for zeroing, the zero dialog polls the
// status block for the channel's raw value (rising by 10 at each read); the
// button takes the last reading as the zero, which goes into slot 0's
// calibration record (its word at 2) in the logger's memory, the rest of the
// record as it was.
TEST_F(PassThroughRoad, Zero_WritesTheZeroIntoTheCalibrationRecord) {
  const Bytes memory = M::Make();
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start(Type14(memory, Rising())));
  WriteJob(14);
  const auto run = RunOperation(sim.SlavePath(), kZeroRadio,
                                "when dialog 7045 is shown\n"
                                "wait 20 s\n"
                                "press 7178\n"
                                "when dialog 7047 is shown\n"
                                "press 1\n"
                                "answer message box containing \"Store the zero\" with yes\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();
  // No read for zeroing beyond the identification, no method choice.
  EXPECT_EQ(Road(), (std::vector<std::string>{"dialog 7042", "box " + kPortQuestion, "end 7042 1", "dialog 7038",
                                              "end 7038 1", "dialog 7045", "dialog 7047", "box Store the zero?",
                                              "end 7047 1", "end 7045 1", "dialog 7042", "end 7042 2",
                                              "result 0"}));
  // The options show the zero, a reading the logger sent.
  const json shown = Control(Ended(7047), 7180)["items"];
  ASSERT_EQ(shown.size(), 1u);
  const int zero = std::stoi(shown[0][0].get<std::string>());
  EXPECT_TRUE(zero >= 1000 && zero % 10 == 0) << zero;
  Bytes expected = memory;
  expected[M::kCalibration + 2] = static_cast<std::uint8_t>(zero);
  expected[M::kCalibration + 3] = static_cast<std::uint8_t>(zero >> 8);
  EXPECT_EQ(e2e::ReadAll(tmp_.Path("saved")), expected);
  const auto writes = e2e::ReadSavedWrites(tmp_.Path("saved.writes"));
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back().command, '#');
  EXPECT_EQ(writes.back().address, 0x43FC00u);
  EXPECT_EQ(writes.back().bytes,
            Bytes(expected.begin() + M::kCalibration, expected.begin() + M::kCalibration + 48));
}

}  // namespace
