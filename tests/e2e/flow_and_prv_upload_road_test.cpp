// The uploads of the 512-byte flow-control loggers and of the PRV
// controller from the host program: the sheet's Upload, the family's rows,
// the session over a pseudo-terminal against loggersim. The writes loggersim
// saved equal, record for record, what the blocks the sheet stored give by
// the family's tables; each frame carries its step's selector and, for the
// one-channel types and the controller, asks for acknowledgement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "entry/entry_test_support.h"
#include "entry/host_run.h"
#include "loggersim_process.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block512_view.h"
#include "params/model/prv_control_view.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/test_names.h"
#include "upload_road_support.h"

namespace {

namespace files = platform::files;
using e2e::Bytes;
using nlohmann::json;

constexpr int kSessionDialog = 7038;

struct FlowCase {
  const char* name;
  int type;
  std::vector<int> rows;    // item data: 1 parameters, 2 clock, 3 call-out, 4 SIM, 5 restart
  bool optionBit;           // bit 0 of block byte 224
  std::uint8_t layout;      // byte 0 of the working image
  std::vector<int> steps;   // what each saved write is: the session's step code
};

void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

constexpr char kSim[] = "0777123456";


void Put(Bytes& out, std::initializer_list<std::uint8_t> bytes) { out.insert(out.end(), bytes); }
void Put(Bytes& out, std::uint8_t code, const Bytes& b, std::size_t from, std::size_t count) {
  out.push_back(code);
  out.insert(out.end(), b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + count));
}

// The records of a step as the family's tables give them from the stored
// blocks (main: the 512-byte block, second: the 252-byte one or empty); a
// clock record's six bytes are taken from what was sent, once checked.
Bytes Expected(int step, const FlowCase& c, const Bytes& main, const Bytes& second, const Bytes& sent,
               std::time_t before, std::time_t after) {
  // The display export gives the sheet a working image only: the block as
  // downloaded is empty, so the one-channel types send channel 1 whatever
  // byte 0 of the working image says.
  const bool oneChannel = c.type == 79 || c.type == 83;
  const int first = 0;
  const int last = oneChannel ? first + 1 : 2;
  const bool clock = std::find(c.rows.begin(), c.rows.end(), 2) != c.rows.end();
  Bytes out;
  auto putClock = [&] {
    out.push_back(0x01);
    const std::size_t at = out.size();
    EXPECT_TRUE(sent.size() >= at + 6 && e2e::IsClockBetween(sent.data() + at, before, after, 100)) << "step " << step;
    for (std::size_t i = 0; i < 6; ++i) out.push_back(sent.size() > at + i ? sent[at + i] : 0);
  };
  switch (step) {
    case 36:
      if (clock) putClock();
      Put(out, 0x12, main, 2, 8);
      out.push_back(0x51);
      out.insert(out.end(), 44, 0);
      Put(out, 0x09, main, 10, 16);
      Put(out, 0x0D, main, 226, 128);
      Put(out, {0x1F, main[26], main[27], 0});
      Put(out, 0x47, main, 64, 6);
      Put(out, 0x48, main, 76, 128);
      for (int i = first; i < last; ++i) {
        Put(out, 0x49, main, 40 + 4 * i, 4);
        out.insert(out.end() - 4, static_cast<std::uint8_t>(i + 1));
        Put(out, {0x4A, static_cast<std::uint8_t>(i + 1), 0, main[28 + 2 * i], main[29 + 2 * i]});
      }
      Put(out, {0x4B, main[60], main[61], main[62], main[63], static_cast<std::uint8_t>(main[59] & 0x0F), 0x0B});
      break;
    case 37:
      Put(out, {0x1F, second[32], second[33], second[34]});
      for (int i = first; i < last; ++i) {
        const std::uint8_t bit = (second[46 + 2 * i] & 0x80) ? 0x20 : 0;
        Put(out, {0x40, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(second[36 + i] | bit)});
      }
      out.push_back(0x0B);
      break;
    case 38:
      putClock();
      break;
    case 42:
      out.push_back(0x6A);
      out.insert(out.end(), kSim, kSim + std::strlen(kSim));
      out.push_back(0x0D);
      out.resize(21, 0);
      out.push_back('P');
      break;
    default:
      return sent;  // checked by the caller
  }
  out.push_back('_');
  return out;
}

class FlowControlUploadRoad : public e2e::UploadRoadFixture<>, public ::testing::WithParamInterface<FlowCase> {
 protected:
  // A block of distinct bytes below 0x80 for logger 1234, the layout byte
  // and option bit of the case, a second block behind it.
  std::string WriteFlowImage(const FlowCase& c) {
    image_.Clear();
    std::uint8_t* b = image_.blockArea;
    for (std::size_t i = 0; i < 764; ++i) b[i] = static_cast<std::uint8_t>((i * 11 + 5) % 127);
    CBlock512View(b).SetLoggerId("__12", "_34");
    b[0] = c.layout;
    b[224] = c.optionBit ? 1 : 0;
    b[558] |= 0x80;  // channel 1 of the second block enabled
    // Meter offsets the calibration page takes as they stand.
    b[43] = b[47] = 0;
    const std::string path = tmp_.Path("image.bin");
    EXPECT_TRUE(files::WriteFileAtomic(path, &image_, sizeof image_));
    return path;
  }

  // The stored record of an id, as the sheet saved it.
  Bytes Stored(int id) {
    for (const auto& r : container_bytes::Records(folder_ + "/R__12_34.HHH"))
      if (r.id == id) return r.payload;
    return {};
  }
};

// What one upload through the host left: the road of dialogs, loggersim's
// saved writes and frames, the times read around the run.
struct RoadRun {
  std::vector<std::string> road;
  std::vector<e2e::SavedWrite> writes;
  std::vector<std::string> frames;  // letter, selector, acknowledgement flag
  std::time_t before = 0;
  std::time_t after = 0;
};

const std::vector<std::string> kUploadRoad = {"dialog 7007",     "dialog 7037",     "dialog_end 7037", "dialog 7038",
                                              "dialog_end 7038", "dialog_end 7007", "result 1"};

// Runs the sheet of the type over the image with loggersim on the pty: Save,
// Upload with the rows of the item data checked (row 4 of the flow-control
// loggers with the SIM voice number typed), OK.
RoadRun RunRoad(const std::string& tmp, const std::string& data, int type,
                const std::string& image, const std::vector<int>& rows, bool simRow) {
  RoadRun out;
  e2e::LoggersimProcess sim;
  const std::string saved = tmp + "/saved";
  EXPECT_TRUE(sim.Start({"--logger", std::to_string(type), "--save", saved, "--limit", "180000"}));
  std::string script = "when dialog 7007 is shown\npress 7003\npress 1\nwhen dialog 7037 is shown\n";
  for (int row : rows) {
    script += "check list item 7014 by data " + std::to_string(row) + "\n";
    if (simRow && row == 4) script += std::string("set edit 7017 to \"") + kSim + "\"\n";
  }
  script += "press 1\nwhen dialog 7038 is shown\n";
  EXPECT_TRUE(files::WriteFileAtomic(tmp + "/script.txt", script));
  out.before = std::time(nullptr);
  const auto run = entry_test::RunHost("XDG_DATA_HOME=" + tmp + "/xdg BRELVINOR_COM1=" + sim.SlavePath(),
                                       "--data " + data + " --script " + tmp + "/script.txt --transcript " + tmp +
                                           "/t.jsonl BrelvinorDisplayParams --type " + std::to_string(type) +
                                           " --image " + image + " --option-a 0 --upload 1 --load-save 1");
  out.after = std::time(nullptr);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();
  for (const json& e : entry_test::ReadTranscript(tmp + "/t.jsonl")) {
    const std::string kind = e["event"];
    if (kind == "dialog" || kind == "dialog_end") out.road.push_back(kind + " " + std::to_string(e["template"].get<int>()));
    if (kind == "message_box") out.road.push_back("box " + e["text"].get<std::string>());
    if (kind == "result") out.road.push_back("result " + std::to_string(e["value"].get<long long>()));
    if (kind == "dialog_end" && e["template"] == kSessionDialog) {
      EXPECT_EQ(e["code"], 1);
    }
  }
  out.writes = e2e::ReadSavedWrites(saved + ".writes");
  std::string line;
  for (std::uint8_t ch : e2e::ReadAll(saved + ".frames")) {
    if (ch == '\n') {
      out.frames.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(ch);
    }
  }
  return out;
}

TEST_P(FlowControlUploadRoad, TheLoggerTakesTheRecordsTheRowsAsk) {
  const FlowCase& c = GetParam();
  const RoadRun run = RunRoad(tmp_.path(), data_, c.type, WriteFlowImage(c), c.rows, true);
  const std::time_t before = run.before;
  const std::time_t after = run.after;
  EXPECT_EQ(run.road, kUploadRoad);

  const bool oneChannel = c.type == 79 || c.type == 83;
  const Bytes main = Stored(oneChannel ? 78 : c.type == 77 ? 76 : 74);
  const Bytes second = oneChannel ? Bytes{} : Stored(c.type == 77 ? 77 : 75);
  ASSERT_EQ(main.size(), 512u);
  if (!oneChannel) {
    ASSERT_EQ(second.size(), 252u);
  }

  const std::vector<e2e::SavedWrite>& writes = run.writes;
  const std::vector<std::string>& frames = run.frames;
  ASSERT_EQ(writes.size(), c.steps.size());
  ASSERT_EQ(frames.size(), c.steps.size());
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const int step = c.steps[i];
    const char letter = step == 39 ? 'Q' : 'W';
    const int selector = step == 36 || step == 39 ? 2 : 0;
    EXPECT_EQ(frames[i], text::Format("%c %02X %d", letter, selector, oneChannel ? 1 : 0)) << "step " << step;
    EXPECT_EQ(writes[i].command, letter) << "step " << step;
    if (step == 39) {
      EXPECT_TRUE(writes[i].bytes.empty());
      continue;
    }
    const Bytes want = Expected(step, c, main, second, writes[i].bytes, before, after);
    std::vector<std::size_t> differ;
    for (std::size_t k = 0; k < std::max(want.size(), writes[i].bytes.size()); ++k)
      if (k >= want.size() || k >= writes[i].bytes.size() || want[k] != writes[i].bytes[k]) differ.push_back(k);
    EXPECT_EQ(differ, std::vector<std::size_t>{}) << "step " << step << ": bytes that differ from the records";
    if (step == 40) {
      // The narrow call-out record: entries 4-7 and windows 4-7 are zero.
      ASSERT_EQ(writes[i].bytes.size(), 194u);
      EXPECT_EQ(writes[i].bytes[0], 0x63);
      EXPECT_EQ(Bytes(writes[i].bytes.begin() + 17, writes[i].bytes.begin() + 33), Bytes(16, 0));
      EXPECT_EQ(Bytes(writes[i].bytes.begin() + 177, writes[i].bytes.begin() + 193), Bytes(16, 0));
      EXPECT_EQ(writes[i].bytes[193], '_');
      EXPECT_TRUE(files::Exists(folder_ + "/R__12_34.rdo"));
    }
    if (step == 41) {
      ASSERT_EQ(writes[i].bytes.size(), 20u);
      EXPECT_EQ(writes[i].bytes[0], 0x64);
      EXPECT_EQ(Bytes(writes[i].bytes.begin() + 10, writes[i].bytes.end()), Bytes(10, '_'));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Host, FlowControlUploadRoad,
    ::testing::Values(FlowCase{"Type75ParametersClockSecondBlock", 75, {1, 2}, true, 1, {36, 37}},
                      FlowCase{"Type77ClockOnly", 77, {2}, true, 1, {38}},
                      FlowCase{"Type83RestartParametersSimWorkingLayout9", 83, {1, 4, 5}, false, 9, {39, 36, 42}},
                      FlowCase{"Type83CallOut", 83, {3}, false, 1, {40, 41}},
                      // One channel, no call-out or SIM row: the restart keeps its item data.
                      FlowCase{"Type79RestartParametersClock", 79, {1, 2, 5}, false, 1, {39, 36}}),
    test_names::ByName());

// --- the PRV controller (type 81) ---------------------------------------------------------------


// The controller's full settings as a session step sends them, from the
// stored control block by the family's table.
Bytes PrvSettings(const Bytes& p) {
  Bytes out;
  Put(out, 0x12, p, 2, 8);
  out.push_back(0x51);
  out.insert(out.end(), 44, 0);
  Put(out, 0x09, p, 10, 16);
  Put(out, 0x0D, p, 568, 128);
  Put(out, {0x1F, p[42], p[43], 0});
  Put(out, {0x47, p[44], p[45], p[46], p[47], p[59], p[53]});
  Put(out, {0x4B, p[34], p[35], p[36], p[37], static_cast<std::uint8_t>(p[33] & 0x0F)});
  Put(out, {0x5A, p[54], p[55], 0x5B, p[58]});
  Put(out, {0x60, p[520], p[522], p[523], p[740], p[741], p[742], p[743]});
  out.insert(out.end(), 9, 0);
  Put(out, 0x5C, p, 62, 128);
  out.push_back(0x5D);
  for (int i = 0; i < 32; ++i) {
    const std::size_t at = 256 + 8 * static_cast<std::size_t>(i);
    Put(out, {p[at], 0, 0, 0, p[at + 4], p[at + 5], p[at + 6], p[at + 7]});
  }
  out.push_back(0x0B);
  Put(out, {0x61, p[196], p[200], p[201], static_cast<std::uint8_t>(p[194] & 0x03)});
  out.insert(out.end(), p.begin() + 202, p.begin() + 210);
  Put(out, {0x62, static_cast<std::uint8_t>(p[194] & 0x18), p[198], p[199]});
  return out;
}

class PrvUploadRoad : public e2e::UploadRoadFixture<> {
 protected:
  std::string WritePrvImage() {
    image_.Clear();
    std::uint8_t* b = image_.blockArea;
    CBlock426ExtView(b).SetDefaults("__12", "_34");
    CPRVControlView(b).SetDefaults("__12", "_34");
    const std::string path = tmp_.Path("image.bin");
    EXPECT_TRUE(files::WriteFileAtomic(path, &image_, sizeof image_));
    return path;
  }
};

// Clock (row 4), the controller's restart (11), settings (9) and 'a' (10):
// the logger's clock with its time zone, then 'Q', the settings with the
// clock again and 'a' to the controller, every frame flagged; the clocks
// are UTC, as the controller counts its time.
class PrvClockRestartSettingsRoad : public PrvUploadRoad, public ::testing::WithParamInterface<int> {};

TEST_P(PrvClockRestartSettingsRoad, ClockRestartSettingsAndRecordA) {
  const RoadRun run = RunRoad(tmp_.path(), data_, GetParam(), WritePrvImage(), {5, 12, 10, 11}, false);
  EXPECT_EQ(run.road, kUploadRoad);
  Bytes prv;
  for (const auto& r : container_bytes::Records(folder_ + "/R__12_34.HHH"))
    if (r.id == 80) prv = r.payload;
  ASSERT_EQ(prv.size(), 768u);
  std::vector<e2e::SavedWrite> writes = run.writes;
  if (GetParam() == 84) {
    // The logger calls out: its clock row also sends the clock time (in
    // UTC, as its clock), a block of its own. The logger's frames always
    // ask for acknowledgements; the controller's are flagged as for 81.
    EXPECT_EQ(run.frames, (std::vector<std::string>{"W 00 1", "W 00 1", "Q 02 1", "W 02 1", "W 00 1"}));
    ASSERT_EQ(writes.size(), 5u);
    const Bytes& time = writes[1].bytes;
    ASSERT_EQ(time.size(), 20u);
    EXPECT_TRUE(e2e::IsTimeOfDayBetween(time.data() + 6, run.before, run.after, true));
    Bytes want{0x64, 0, 0, 0, 0, 0, time[6], time[7], time[8], 0};
    want.resize(20, '_');
    EXPECT_EQ(time, want);
    writes.erase(writes.begin() + 1);
  } else {
    EXPECT_EQ(run.frames, (std::vector<std::string>{"W 00 1", "Q 02 1", "W 02 1", "W 00 1"}));
  }
  ASSERT_EQ(writes.size(), 4u);
  const Bytes& logger = writes[0].bytes;
  ASSERT_EQ(logger.size(), 14u);
  EXPECT_EQ(logger[0], 0x01);
  EXPECT_TRUE(e2e::IsClockBetween(&logger[1], run.before, run.after, 100, true));
  EXPECT_EQ(Bytes(logger.begin() + 7, logger.begin() + 12), (Bytes{0x83, 'E', 125, 0, 0}));
  // A fresh settings file holds no zone and the image none either: UTC.
  EXPECT_EQ(logger[12], 128);
  EXPECT_EQ(logger[13], '_');
  EXPECT_TRUE(writes[1].bytes.empty());
  const Bytes& settings = writes[2].bytes;
  ASSERT_GT(settings.size(), 7u);
  EXPECT_EQ(settings[0], 0x01);
  EXPECT_TRUE(e2e::IsClockBetween(&settings[1], run.before, run.after, 100, true));
  Bytes want(settings.begin(), settings.begin() + 7);
  const Bytes all = PrvSettings(prv);
  want.insert(want.end(), all.begin(), all.end());
  want.push_back('_');
  EXPECT_EQ(settings, want);
  Bytes a{0x61, prv[196], prv[200], prv[201], static_cast<std::uint8_t>(prv[194] & 0x03)};
  a.insert(a.end(), prv.begin() + 202, prv.begin() + 210);
  a.push_back('_');
  EXPECT_EQ(writes[3].bytes, a);
}

// The controller (81) and the four-channel logger with a controller (84).
INSTANTIATE_TEST_SUITE_P(Host, PrvClockRestartSettingsRoad, ::testing::Values(81, 84),
                         [](const ::testing::TestParamInfo<int>& i) { return "Type" + std::to_string(i.param); });

}  // namespace
