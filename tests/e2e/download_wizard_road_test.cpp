// The download wizard from the host program over a pseudo-terminal: the
// type page, the connection, the connect step downloading the simulated
// logger through the link dialog, its identity, the file name with a
// comment, the save into a new location, and the series stored from what
// the logger held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "common/connection_job.h"
#include "common/container_bytes.h"
#include "common/logger_type_table.h"
#include "entry/entry_test_support.h"
#include "entry/host_run.h"
#include "host_logger_support.h"
#include "loggersim_process.h"
#include "platform/files.h"
#include "platform/text.h"
#include "road_support.h"
#include "store/record_store.h"
#include "support/command_run.h"
#include "support/temp_folder.h"

namespace {

namespace files = platform::files;
using nlohmann::json;
using e2e::Bytes;

constexpr std::uint32_t kMemoryStart = 0x1000;
constexpr std::uint32_t kMemoryEnd = 0x8FFF;
constexpr std::uint32_t kWritten = 200;  // bytes written so far: 100 one-channel records
constexpr std::size_t kPreamble = 12;    // the header reply's bytes before the block
constexpr std::size_t kLogByte = 30;     // channel 1: bit 7 logged, bits 0-4 the log code
constexpr std::size_t kSensorByte = 282;  // channel 1: low nibble the sensor kind
constexpr int kBlockTag = 1;              // a header file's block records
constexpr std::size_t kStartStamp = 8;    // when the recording started

Bytes Header() {
  return e2e::LoggingType68Header(kMemoryStart, kMemoryEnd, kWritten);
}

// The logger's memory from the base on: record k (one channel, one word)
// holds 1000 + 3k. Its "all data" reply brings the lead-in and its block
// ahead of them.
Bytes Memory() {
  Bytes m;
  for (std::uint32_t k = 0; k < kWritten / 2; ++k) {
    const std::uint32_t v = 1000 + 3 * k;
    m.push_back(static_cast<std::uint8_t>(v));
    m.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  return m;
}

std::vector<std::string> Road(const std::vector<json>& events) {
  std::vector<std::string> road;
  for (const json& e : events) {
    const std::string kind = e["event"];
    if (kind == "dialog") road.push_back("dialog " + std::to_string(e["template"].get<int>()));
    else if (kind == "page") road.push_back("page " + std::to_string(e["template"].get<int>()));
    else if (kind == "dialog_end")
      road.push_back("end " + std::to_string(e["template"].get<int>()) + " " + std::to_string(e["code"].get<int>()));
    else if (kind == "message_box") road.push_back("box " + e["text"].get<std::string>());
    else if (kind == "result") road.push_back("result " + std::to_string(e["value"].get<long long>()));
  }
  return road;
}

// The same road from the account's lines: headings of dialogs, pages and
// ends, whatever their indentation, an end's answer word as its code.
std::vector<std::string> AccountRoad(const std::string& out) {
  const std::regex heading(R"(^ *(dialog|page) (\d+)( ".*"|, showing ".*")?$)");
  const std::regex end(R"(^ *end of dialog (\d+) ".*": (ok|cancel)$)");
  std::vector<std::string> road;
  std::smatch m;
  for (const std::string& line : text::Split(out, '\n')) {
    if (std::regex_match(line, m, heading)) road.push_back(m[1].str() + " " + m[2].str());
    else if (std::regex_match(line, m, end)) road.push_back("end " + m[1].str() + (m[2] == "ok" ? " 1" : " 2"));
  }
  return road;
}

// One road of the wizard: the logger's block as placed by hand, the user's
// steps on the channel pages, and the pages the wizard shows after the
// identity.
struct RoadCase {
  const char* name;
  std::vector<std::pair<std::size_t, std::uint8_t>> blockBytes;  // over the logging type-68 block
  std::string channelSteps;
  std::vector<std::string> channelPages;
  std::uint8_t storedLogByte;  // channel 1's log byte (30) in the stored header's block
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

class DownloadWizardRoad : public ::testing::TestWithParam<RoadCase> {};

TEST_P(DownloadWizardRoad, TypeConnectDownloadIdentityCommentSave_StoresWhatTheLoggerHeld) {
  const RoadCase& c = GetParam();
  TempFolder tmp;
  const std::string data = tmp.Path("data");
  e2e::MakeHostDataFolder(data);
  Bytes header = Header();
  // Recording started on 2026-12-01 at noon.
  const std::uint8_t start[6] = {0, 0, 12, 1, 12, 26};
  std::copy(std::begin(start), std::end(start), header.begin() + kPreamble + kStartStamp);
  for (const auto& [offset, value] : c.blockBytes) header[kPreamble + offset] = value;
  e2e::WriteAll(tmp.Path("params.bin"), header);
  e2e::WriteAll(tmp.Path("memory.bin"), Memory());
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--logger", "68", "--params", tmp.Path("params.bin"), "--memory", tmp.Path("memory.bin"),
                         "--base", std::to_string(kMemoryStart), "--limit", "120000"}));

  // The host's job: a direct cable to a logger of a type not known yet.
  ASSERT_TRUE(e2e::WriteCableJob(tmp.Path("job.bin"), kUnknownLoggerType));
  const std::string script = e2e::WizardDownloadSteps("weekly round", c.channelSteps);
  ASSERT_TRUE(files::WriteFileAtomic(tmp.Path("script.txt"), script));
  std::string env = "XDG_DATA_HOME=" + tmp.Path("xdg");
  for (int n = 1; n <= 8; ++n) env += " BRELVINOR_COM" + std::to_string(n) + "=" + sim.SlavePath();
  const auto run = entry_test::RunHost(env, "--data " + data + " --script " + tmp.Path("script.txt") +
                                                " --transcript " + tmp.Path("t.jsonl") + " --account" +
                                                " BrelvinorWizardDownload --job " + tmp.Path("job.bin"));
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();
  const std::vector<json> events = entry_test::ReadTranscript(tmp.Path("t.jsonl"));
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("result: 1"), std::string::npos) << run.out;

  // The type page, the connection, the connect step with the link dialog,
  // the identity, the channel pages, the file name, the save, the finished
  // page; Close.
  std::vector<std::string> road = {"dialog 7055", "page 7053", "page 7065", "page 7056",
                                   "dialog 7038", "end 7038 1", "page 7063"};
  road.insert(road.end(), c.channelPages.begin(), c.channelPages.end());
  road.insert(road.end(), {"page 7062", "page 7056", "page 7056", "end 7055 2", "result 1"});
  EXPECT_EQ(Road(events), road);
  // The account tells the same road in short lines, with the steps taken.
  road.pop_back();  // the result is the host's own line
  EXPECT_EQ(AccountRoad(run.out), road) << run.out;
  EXPECT_NE(run.out.find("\n  > press 7185 (\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n  > set edit 7327 to \"weekly round\"\n"), std::string::npos) << run.out;
  for (const std::string& line : text::Split(run.out, '\n')) EXPECT_LE(line.size(), 200u) << line;
  json frame;
  for (const json& e : events)
    if (e["event"] == "dialog_end" && e["template"] == 7055) frame = e;
  ASSERT_FALSE(frame.is_null());
  std::string summary;
  for (const json& control : frame["controls"])
    if (control["kind"] == "list_view") summary = control["items"].dump();
  EXPECT_NE(summary.find("weekly round"), std::string::npos) << summary;

  // The new location of the logger's id holds its series: the records the
  // logger held, one word each, channel 1; its header keeps the block as
  // the channel pages left it.
  const std::string site = data + "/R0001___/R0001001";
  Bytes values;
  for (const auto& r : container_bytes::Records(site + "/M0001001.01D"))
    values.insert(values.end(), r.payload.begin(), r.payload.end());
  EXPECT_EQ(values, Memory());
  // The series tool reads them back with their times, 15 minutes apart.
  std::string list = BRELVINOR_BINARY_DIR "/brelvinor-series --count 2 ";
  const CommandRun listed = RunCommand(list.append(site));
  EXPECT_EQ(listed.status, 0) << listed.out;
  EXPECT_EQ(listed.out,
            "M0001001.01H: channel 1, series \"weekly round\", 100 values every 15 min from 2026-12-01 12:00:00"
            " (data kind 4)\n"
            "  2026-12-01 12:00:00  1000\n"
            "  2026-12-01 12:15:00  1003\n"
            "  ... 98 more\n");
  Bytes block;
  for (const auto& r : container_bytes::Records(site + "/M0001001.01H"))
    if (r.tag == kBlockTag && r.id == 68) block = r.payload;
  ASSERT_GE(block.size(), 426u);
  EXPECT_EQ(block[kLogByte], c.storedLogByte);
  EXPECT_EQ(block[0], header[kPreamble]);
  EXPECT_EQ(std::string(block.begin() + 38, block.begin() + 46), "_0001001");
}

// Channel 1 without a sensor passes the channel step; with a pulse sensor
// its page shows, and 10 units a pulse leave log code 8 in the block.
const RoadCase kRoads[] = {
    {"NoSensor_NoChannelPage", {}, "", {}, 0},
    {"PulseSensor_ChannelPageWritesTheLogCode",
     {{kLogByte, 0x80 | 2}, {kSensorByte, 1}},
     "when dialog 7379 is shown\n"
     "select combo 7310 by data 10\n"
     "press 1\n",
     {"page 7379"},
     0x80 | 8},
};

std::string RoadName(const ::testing::TestParamInfo<RoadCase>& row) {
  return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(Roads, DownloadWizardRoad, ::testing::ValuesIn(kRoads), RoadName);

// The wizard's Select on a logger the simulator makes by default: the host
// passes the job a suite starts with (no --job), the connect step learns the
// type over the direct cable, and the job comes back with the type and the
// rate it was learnt at. What the download then finds (a logger that is not
// logging, no data) is answered and the wizard left on its connect page.
struct SelectCase {
  const char* name;
  int type;
  std::uint32_t rate;
  std::string afterLink;  // the steps from the link dialog's end back to the connect page
};

void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class DownloadWizardSelect : public ::testing::TestWithParam<SelectCase> {};

TEST_P(DownloadWizardSelect, LearnsTheTypeOfTheSimulatedLogger) {
  const SelectCase& c = GetParam();
  TempFolder tmp;
  const std::string data = tmp.Path("data");
  e2e::MakeHostDataFolder(data);
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--logger", std::to_string(c.type), "--limit", "120000"}));
  const std::string script = "when dialog 7055 is shown\n"
                             "press 7185\n"
                             "press 1\n"
                             "press 1\n"
                             "when dialog 7038 is shown\n" +
                             c.afterLink + "press 2\n";
  ASSERT_TRUE(files::WriteFileAtomic(tmp.Path("script.txt"), script));
  const auto run = entry_test::RunHost("BRELVINOR_COM1=" + sim.SlavePath(),
                                       "--data " + data + " --script " + tmp.Path("script.txt") + " --transcript " +
                                           tmp.Path("t.jsonl") + " BrelvinorWizardDownload --job-out " +
                                           tmp.Path("job.out"));
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();
  ASSERT_EQ(run.status, 0) << run.out;

  // The link dialog ended well, its port caption naming the rate and the type.
  json link;
  for (const json& e : entry_test::ReadTranscript(tmp.Path("t.jsonl")))
    if (e["event"] == "dialog_end" && e["template"] == 7038) link = e;
  ASSERT_FALSE(link.is_null());
  EXPECT_EQ(link["code"], 1);
  std::string caption;
  for (const json& control : link["controls"])
    if (control["id"] == 7120) caption = control["text"];
  EXPECT_EQ(caption, text::Format("Comm 1 - %u (Logger type %d)", c.rate, c.type));
  // The job as the library left it: the type, the cable, the rate.
  const std::string told = text::Format("job: logger type %d, direct cable on COM1 at %u baud\n", c.type, c.rate);
  EXPECT_NE(run.out.find(told), std::string::npos) << run.out;
  const Bytes bytes = e2e::ReadAll(tmp.Path("job.out"));
  ASSERT_EQ(bytes.size(), sizeof(ConnectionJob));
  ConnectionJob job{};
  std::memcpy(&job, bytes.data(), sizeof job);
  EXPECT_EQ(job.loggerType, c.type);
  EXPECT_EQ(job.baudRate, c.rate);
  EXPECT_EQ(job.connectionKind, 1);
  EXPECT_EQ(job.portIndex, 0u);
}

// Type 4 is told from type 1 by the model bytes of its reply at 1200 baud;
// type 84 by its block, and it reads its control block too.
const SelectCase kSelects[] = {
    {"Type4", 4, 1200, "answer message box with cancel\n"},
    {"Type84", 84, 19200, "answer message box with ok\nanswer message box with ok\n"},
};

INSTANTIATE_TEST_SUITE_P(DefaultLoggers, DownloadWizardSelect, ::testing::ValuesIn(kSelects),
                         [](const ::testing::TestParamInfo<SelectCase>& row) { return std::string(row.param.name); });

}  // namespace
