// The upload of a type-14 logger from the host program: the sheet's Upload,
// the rows of the upload dialog, the session over a pseudo-terminal against
// loggersim. What loggersim keeps at 0x43F800 afterwards equals, byte for
// byte, its memory as read with every stretch the rows ask written over it,
// each stretch built here from the image and the saved block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/comms_settings_image.h"
#include "common/container_bytes.h"
#include "common/parameter_image.h"
#include "entry/entry_test_support.h"
#include "entry/host_run.h"
#include "loggersim/escape_memory.h"
#include "loggersim_process.h"
#include "params/model/block426_ext_view.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "upload_wizard_road_support.h"

namespace {

namespace files = platform::files;
using e2e::Bytes;
using e2e::SavedWrite;
using nlohmann::json;

constexpr std::uint32_t kBase = 0x43F800;
constexpr std::size_t kMirror = 2204;
constexpr std::size_t kMemorySize = 2048;
constexpr int kSessionDialog = 7038;
constexpr std::uint8_t kZone = 130;

std::size_t At(std::uint32_t address) { return address - kBase; }

class Type14UploadRoad : public e2e::UploadRoadFixture<> {
 protected:
  // Logger 1234 of type 14: no channel with a sensor, its time zone 130,
  // the first recording's time 00:00:10 and start 2024-06-15 12:30:00; the
  // settings memory of distinct bytes.
  std::string WriteType14Image(std::uint8_t zoneCode = kZone) {
    image_.Clear();
    std::uint8_t* a = image_.blockArea;
    for (std::size_t i = 0; i < kBlockAreaSize; ++i) a[i] = static_cast<std::uint8_t>((i * 11 + 5) % 127);
    CBlock426ExtView view(a);
    view.SetDefaults("__12", "_34");
    std::string zone, location;
    view.GetLoggerId(zone, location);
    EXPECT_EQ(zone + location, "__12_34");
    view.SetName("Road14");
    for (int c = 0; c < 4; ++c) view.SetChannelSensorKind(c, 0);
    const std::uint8_t start[6] = {0, 30, 12, 15, 6, 24};
    std::memcpy(a + 8, start, 6);
    a[20] = 10;
    a[21] = 0;
    a[22] = 0;
    a[2813] = zoneCode;
    const std::string path = tmp_.Path("image14.bin");
    EXPECT_TRUE(files::WriteFileAtomic(path, &image_, sizeof image_));
    return path;
  }

  // The 426-byte block the sheet saved.
  Bytes SavedBlock() {
    const auto records = container_bytes::Records(folder_ + "/R__12_34.HHH");
    for (const auto& r : records)
      if (r.payload.size() >= 426) return Bytes(r.payload.begin(), r.payload.begin() + 426);
    ADD_FAILURE() << "no block saved";
    return Bytes(426, 0);
  }
};

// The schedule, network and FTP stretches from communication settings by
// the rules of the type-14 upload, over the memory as read.
void ApplySettings(const std::uint8_t* s, std::uint8_t* m) {
  std::uint8_t* schedule = m + At(0x43F9C0);
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t* w = s + 247 + 6 * (i + 1);
    const int begin = w[3] * 60 + w[2];
    bytes::PutU16(schedule + 4 * i, static_cast<std::uint16_t>(begin));
    bytes::PutU16(schedule + 4 * i + 2, static_cast<std::uint16_t>(w[5] * 60 + w[4] - begin));
  }
  for (int k = 0; k < 8; ++k) schedule[16 + 4 * k] = s[1602] ? 0x10 : 0x20;
  if (s[912] == 0xFF) {
    for (int k = 0; k < 8; ++k) {
      schedule[16 + 4 * k + 1] = 2;
      schedule[16 + 4 * k + 2] = s[175 + 3 * k];
      schedule[16 + 4 * k + 3] = s[176 + 3 * k];
      if (s[177 + 3 * k] <= 1) schedule[16 + 4 * k] |= static_cast<std::uint8_t>(s[177 + 3 * k] + 1);
    }
  } else {
    if (s[177] <= 1) schedule[16] |= 1;
    for (int k = 0; k < 8; ++k) schedule[16 + 4 * k + 1] = 1;
    const int code = s[912];
    const int interval = code == 0xBF ? 360 : code == 0xDF ? 240 : code == 0xEF ? 120 : code == 0xF7 ? 60
                         : code == 0xFB ? 30 : code == 0xFD ? 15 : code == 0xFE ? 5 : 720;
    bytes::PutU16(schedule + 48, static_cast<std::uint16_t>(interval));
  }
  std::memcpy(schedule + 50, s + 59, 29);
  schedule[78] = 0;
  struct Text {
    std::size_t from, to, size;
  } const texts[] = {{1036, 0x43F880, 32}, {916, 0x43F8A0, 16},  {976, 0x43F8B0, 16},
                     {1276, 0x43F900, 32}, {1342, 0x43F922, 32}, {1374, 0x43F942, 30},
                     {1438, 0x43F960, 32}, {1504, 0x43F982, 32}, {1536, 0x43F9A2, 30}};
  for (const Text& t : texts) {
    std::uint8_t* to = m + At(static_cast<std::uint32_t>(t.to));
    std::memset(to, 0, t.size);
    const std::size_t n = strnlen(reinterpret_cast<const char*>(s + t.from), t.size - 1);
    std::memcpy(to, s + t.from, n);
  }
  std::memcpy(m + At(0x43F920), s + 1340, 2);
  std::memcpy(m + At(0x43F980), s + 1502, 2);
}

void Put32(std::uint8_t* m, std::uint32_t address, std::uint32_t v) { bytes::PutU32(m + At(address), v); }

TEST_F(Type14UploadRoad, TheSettingsMemoryKeepsWhatTheRowsAsk) {
  // The PC keeps the logger's zone (an installation holds a code of
  // 104..152), so the upload dialog has no zone question.
  ASSERT_TRUE(e2e::SetPcTimeZone(settings_, kZone));
  const std::string image = WriteType14Image();
  const Bytes asRead(image_.blockArea + kMirror, image_.blockArea + kMirror + kMemorySize);
  const std::string memoryPath = tmp_.Path("memory14.bin");
  ASSERT_TRUE(files::WriteFileAtomic(memoryPath, asRead.data(), asRead.size()));

  e2e::LoggersimProcess sim;
  const std::string saved = tmp_.Path("saved14");
  ASSERT_TRUE(sim.Start({"--logger", "14", "--memory", memoryPath, "--base", std::to_string(kBase), "--save", saved,
                         "--limit", "180000"}));
  // Rows by item data: 1 recording, 3 identity, 5 clock, 6 communication settings, 8 restart.
  std::string script = "when dialog 7007 is shown\npress 7003\npress 1\nwhen dialog 7037 is shown\n";
  for (int row : {1, 3, 5, 6, 8}) script += "check list item 7014 by data " + std::to_string(row) + "\n";
  script += "press 1\nwhen dialog 7038 is shown\n";
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("script14.txt"), script));
  const auto run = entry_test::RunHost(
      "XDG_DATA_HOME=" + tmp_.Path("xdg") + " BRELVINOR_COM1=" + sim.SlavePath(),
      "--data " + data_ + " --script " + tmp_.Path("script14.txt") + " --transcript " + tmp_.Path("t14.jsonl") +
          " BrelvinorDisplayParams --type 14 --image " + image + " --option-a 0 --upload 1 --load-save 1");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();

  std::vector<std::string> road;
  for (const json& e : entry_test::ReadTranscript(tmp_.Path("t14.jsonl"))) {
    const std::string kind = e["event"];
    if (kind == "dialog" || kind == "dialog_end") road.push_back(kind + " " + std::to_string(e["template"].get<int>()));
    else if (kind == "message_box") road.push_back("box " + e["text"].get<std::string>().substr(0, 9));
    if (kind == "dialog_end" && e["template"] == kSessionDialog) {
      EXPECT_EQ(e["code"], 1);
    }
  }
  EXPECT_EQ(road, (std::vector<std::string>{"dialog 7007", "dialog 7037", "dialog_end 7037", "dialog 7038",
                                            "dialog_end 7038", "dialog_end 7007"}));

  // The writes in the session's order: '#' with its address, '.' without.
  const std::vector<SavedWrite> writes = e2e::ReadSavedWrites(saved + ".writes");
  std::vector<std::uint32_t> addresses;
  for (const SavedWrite& w : writes) addresses.push_back(w.command == '.' ? 0 : w.address);
  EXPECT_EQ(addresses, (std::vector<std::uint32_t>{0x43FDE0, 0x43F802, 0x43FA50, 0x43F85A, 0x43FAF2, 0x43F812,
                                                   0x43FD10, 0x43F86A, 0x43FA12, 0x43F86E, 0x43F900, 0x43F9C0,
                                                   0x43F880, 0x43FA60, 0, 0x43FA61, 0x43F878, 0x43F879, 0,
                                                   0x60000072}));

  // What the logger must keep, built from the memory as read.
  const Bytes b = SavedBlock();
  Bytes expected = asRead;
  std::uint8_t* m = expected.data();
  const std::uint8_t mark[8] = {'R', '4', '.', '8', '4', '.', '1', 0};
  std::memcpy(m + At(0x43FDE0), mark, 8);
  const std::uint8_t id[8] = {b[39], b[40], b[41], b[42], b[43], b[44], b[45], b[38]};
  std::memcpy(m + At(0x43F802), id, 8);
  std::memcpy(m + At(0x43FA50), b.data() + 120, 16);
  // No channel has a sensor: one entry {0, 'I'} keeping its calibration, seven {0, 0} with 1.0 and 0.
  std::memset(m + At(0x43F85A), 0, 16);
  m[At(0x43F85B)] = 0x49;
  for (int k = 1; k < 8; ++k) {
    bytes::PutF32(m + At(0x43F812) + 8 * k, 1.0f);
    bytes::PutF32(m + At(0x43F812) + 8 * k + 4, 0.0f);
  }
  m[At(0x43FAF2)] = 0x80;
  const std::uint32_t v = (b[22] * 60u + b[21]) * 60u + b[20];
  Put32(m, 0x43F86A, v);
  Put32(m, 0x43FA12, std::min<std::uint32_t>(v, 30));
  std::tm start{};
  start.tm_sec = b[8];
  start.tm_min = b[9];
  start.tm_hour = b[10];
  start.tm_mday = b[11];
  start.tm_mon = b[12] - 1;
  start.tm_year = (b[13] < 50 ? 2000 + b[13] : 1900 + b[13]) - 1900;
  Put32(m, 0x43F86E, static_cast<std::uint32_t>(timegm(&start)));
  CommsSettingsImage settings;
  settings.SetDefaults();
  ApplySettings(settings.bytes, m);
  m[At(0x43FA60)] = 0xFF;
  m[At(0x43FA61)] = kZone;
  m[At(0x43F878)] = 0;

  const Bytes kept = e2e::ReadAll(saved);
  ASSERT_EQ(kept.size(), kMemorySize);
  std::vector<std::size_t> differ;
  for (std::size_t i = 0; i < kMemorySize; ++i)
    if (kept[i] != expected[i]) differ.push_back(i);
  EXPECT_EQ(differ, std::vector<std::size_t>{}) << "memory offsets that differ";
  // The restart bytes went outside the settings memory.
  ASSERT_EQ(writes.size(), 20u);
  EXPECT_EQ(writes.back().bytes, (Bytes{0, 0}));
  // The '.' commands: the clock record, and the 'I' records of four channels with 0x0B.
  EXPECT_EQ(writes[14].bytes.size(), 8u);
  EXPECT_EQ(writes[14].bytes.front(), 0x01);
  EXPECT_EQ(writes[18].bytes.size(), 26u);
}

// A fresh settings file holds zone code 0 and the logger none of 104..152:
// the dialog offers UTC and the logger is given 128, with no zone question.
TEST_F(Type14UploadRoad, FreshSettings_TheLoggerGetsUtc) {
  const std::string image = WriteType14Image(0);
  const Bytes asRead(image_.blockArea + kMirror, image_.blockArea + kMirror + kMemorySize);
  const std::string memoryPath = tmp_.Path("memory14.bin");
  ASSERT_TRUE(files::WriteFileAtomic(memoryPath, asRead.data(), asRead.size()));

  e2e::LoggersimProcess sim;
  const std::string saved = tmp_.Path("saved14");
  ASSERT_TRUE(sim.Start({"--logger", "14", "--memory", memoryPath, "--base", std::to_string(kBase), "--save",
                         saved, "--limit", "180000"}));
  // Rows by item data: 5 clock.
  const std::string script =
      "when dialog 7007 is shown\npress 7003\npress 1\nwhen dialog 7037 is shown\ncheck list item 7014 by "
      "data 5\n"
      "press 1\nwhen dialog 7038 is shown\n";
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("script14.txt"), script));
  const auto run =
      entry_test::RunHost("XDG_DATA_HOME=" + tmp_.Path("xdg") + " BRELVINOR_COM1=" + sim.SlavePath(),
                          "--data " + data_ + " --script " + tmp_.Path("script14.txt") + " --transcript " +
                              tmp_.Path("t14.jsonl") + " BrelvinorDisplayParams --type 14 --image " + image +
                              " --option-a 0 --upload 1 --load-save 1");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();
  int boxes = 0;
  for (const json& e : entry_test::ReadTranscript(tmp_.Path("t14.jsonl")))
    if (e["event"] == "message_box") ++boxes;
  EXPECT_EQ(boxes, 0);
  std::vector<Bytes> zoneWrites;
  for (const SavedWrite& w : e2e::ReadSavedWrites(saved + ".writes"))
    if (w.command != '.' && w.address == 0x43FA61) zoneWrites.push_back(w.bytes);
  EXPECT_EQ(zoneWrites, std::vector<Bytes>{Bytes{128}});
  const Bytes kept = e2e::ReadAll(saved);
  ASSERT_EQ(kept.size(), kMemorySize);
  EXPECT_EQ(kept[At(0x43FA61)], 128);
}

// Where loggersim keeps an escape-framed write: in its memory, in a stretch
// that holds the address, or in a new stretch of its own.
TEST(EscapeMemory, WritesLandInMemoryOrAStretchOrANewStretch) {
  Bytes memory(16, 0xEE);
  std::vector<std::pair<std::uint32_t, Bytes>> areas = {{0x100, Bytes(4, 0xAA)}};
  loggersim::StoreEscWrite(0x10, memory, areas, 0x1E, {1, 2, 3, 4});  // the last two bytes fall outside
  EXPECT_EQ(memory[14], 1);
  EXPECT_EQ(memory[15], 2);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[1], (std::pair<std::uint32_t, Bytes>{0x20, {3, 4}}));
  loggersim::StoreEscWrite(0x10, memory, areas, 0x102, {7, 8});
  EXPECT_EQ(areas[0].second, (Bytes{0xAA, 0xAA, 7, 8}));
  loggersim::StoreEscWrite(0x10, memory, areas, 0x60000072, {0, 0});
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[2], (std::pair<std::uint32_t, Bytes>{0x60000072, {0, 0}}));
  EXPECT_EQ(memory, (Bytes{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 1, 2}));
}

}  // namespace
