// The uploads of the 512-byte flow-control loggers from the host program:
// the sheet's Upload, the family's rows, the session over a pseudo-terminal
// against loggersim. The writes loggersim saved equal, record for record,
// what the block the sheet stored gives by the family's tables; each frame
// carries its step's selector and, for the one-channel types, asks for
// acknowledgement.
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
#include "params/model/block512_view.h"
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

bool IsClockBetween(const std::uint8_t* b, std::time_t from, std::time_t to) {
  for (std::time_t t = from; t <= to; ++t) {
    std::tm local{};
    localtime_r(&t, &local);
    const std::uint8_t s[6] = {static_cast<std::uint8_t>(local.tm_sec),  static_cast<std::uint8_t>(local.tm_min),
                               static_cast<std::uint8_t>(local.tm_hour), static_cast<std::uint8_t>(local.tm_mday),
                               static_cast<std::uint8_t>(local.tm_mon + 1),
                               static_cast<std::uint8_t>(local.tm_year % 100 + 100)};
    if (std::memcmp(s, b, 6) == 0) return true;
  }
  return false;
}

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
    EXPECT_TRUE(sent.size() >= at + 6 && IsClockBetween(sent.data() + at, before, after)) << "step " << step;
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

TEST_P(FlowControlUploadRoad, TheLoggerTakesTheRecordsTheRowsAsk) {
  const FlowCase& c = GetParam();
  const std::string image = WriteFlowImage(c);
  e2e::LoggersimProcess sim;
  const std::string saved = tmp_.Path("saved");
  ASSERT_TRUE(sim.Start({"--logger", std::to_string(c.type), "--save", saved, "--limit", "180000"}));
  std::string script = "when dialog 7007 is shown\npress 7003\npress 1\nwhen dialog 7037 is shown\n";
  for (int row : c.rows) {
    script += "check list item 7014 by data " + std::to_string(row) + "\n";
    if (row == 4) script += std::string("set edit 7017 to \"") + kSim + "\"\n";
  }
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
  for (const json& e : entry_test::ReadTranscript(tmp_.Path("t.jsonl"))) {
    const std::string kind = e["event"];
    if (kind == "dialog" || kind == "dialog_end") road.push_back(kind + " " + std::to_string(e["template"].get<int>()));
    if (kind == "message_box") road.push_back("box " + e["text"].get<std::string>());
    if (kind == "result") road.push_back("result " + std::to_string(e["value"].get<long long>()));
    if (kind == "dialog_end" && e["template"] == kSessionDialog) {
      EXPECT_EQ(e["code"], 1);
    }
  }
  EXPECT_EQ(road, (std::vector<std::string>{"dialog 7007", "dialog 7037", "dialog_end 7037", "dialog 7038",
                                            "dialog_end 7038", "dialog_end 7007", "result 1"}));

  const bool oneChannel = c.type == 79 || c.type == 83;
  const Bytes main = Stored(oneChannel ? 78 : c.type == 77 ? 76 : 74);
  const Bytes second = oneChannel ? Bytes{} : Stored(c.type == 77 ? 77 : 75);
  ASSERT_EQ(main.size(), 512u) << road.size() << " " << (road.empty() ? "" : road.back()) << " "
                               << files::Exists(folder_ + "/R__12_34.HHH");
  if (!oneChannel) {
    ASSERT_EQ(second.size(), 252u);
  }

  const std::vector<e2e::SavedWrite> writes = e2e::ReadSavedWrites(saved + ".writes");
  // Letters, selectors and acknowledgement flags, one frame a line.
  std::vector<std::string> frames;
  {
    std::string line;
    for (std::uint8_t ch : e2e::ReadAll(saved + ".frames")) {
      if (ch == '\n') frames.push_back(line), line.clear();
      else line += static_cast<char>(ch);
    }
  }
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
                      FlowCase{"Type83CallOut", 83, {3}, false, 1, {40, 41}}),
    test_names::ByName());

}  // namespace
