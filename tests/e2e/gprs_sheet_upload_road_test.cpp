// The type-12 sheet's GPRS settings page from the host program: what is
// edited there reaches the logger over a pseudo-terminal as the GPRS
// settings records of the upload.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>
#include <string>
#include <vector>

#include "params/model/block426_view.h"
#include "platform/files.h"
#include "upload_wizard_road_support.h"

namespace {

namespace files = platform::files;
using e2e::Bytes;

class GprsSheetUploadRoad : public e2e::UploadWizardRoadFixture<> {
 protected:
  std::string WriteBlockImage(std::uint8_t commsBits) {
    image_.Clear();
    std::uint8_t* b = image_.blockArea;
    CBlock426View view(b);
    view.SetDefaults("__12", "_34");
    b[270] = 1;  // logging, so no warning box
    b[55] = commsBits;
    const std::string path = tmp_.Path("image.bin");
    EXPECT_TRUE(files::WriteFileAtomic(path, &image_, sizeof image_));
    return path;
  }
};

// The GPRS page of the sheet: both e-mail addresses, the network's six
// texts, the first call at 06:30; OK stores the page, Upload with the
// call-out and GPRS row. No channel logs, so the page notes that no call
// will be made, on OK and again on Upload.
std::string SheetScript() {
  return "when dialog 7007 is shown\n"
    "choose tree item 7255 by data 5\n"
    "set edit 7177 to \"data@sheet.example\"\n"
    "set edit 7178 to \"spare@sheet.example\"\n"
    "set edit 7200 to \"sheetuser\"\n"
    "set edit 7202 to \"sheetpw\"\n"
    "set edit 7204 to \"sheet.apn\"\n"
    "set edit 7206 to \"smtp.sheet.example\"\n"
    "set edit 7208 to \"mailer\"\n"
    "set edit 7213 to \"mailpw\"\n"
    + e2e::FirstGprsCallScript(6, 30) +
    "press 7003\n"
    "answer message box containing \"No calls enabled\" with ok\n"
    "press 1\n"
    "answer message box containing \"No calls enabled\" with ok\n"
    "when dialog 7037 is shown\n"
    "check list item 7014 by data 6\n"
    "press 1\n"
    "when dialog 7038 is shown\n";
}

TEST_F(GprsSheetUploadRoad, PageEditsReachTheLoggerAsTheGprsRecords) {
  e2e::LoggersimProcess sim;
  const std::string saved = tmp_.Path("saved");
  ASSERT_TRUE(sim.Start({"--logger", "12", "--save", saved, "--limit", "180000"}));
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("script.txt"), SheetScript()));
  // Capability 2: the long network text.
  const std::string image = WriteBlockImage(0x06);
  const std::time_t before = std::time(nullptr);
  const auto run = entry_test::RunHost(
      "XDG_DATA_HOME=" + tmp_.Path("xdg") + " BRELVINOR_COM1=" + sim.SlavePath(),
      "--data " + data_ + " --script " + tmp_.Path("script.txt") + " --transcript " + tmp_.Path("t.jsonl") +
          " BrelvinorDisplayParams --type 12 --image " + image + " --option-a 0 --upload 1 --load-save 1");
  const std::time_t after = std::time(nullptr);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();
  const e2e::WizardRoad road = e2e::ReadWizardRoad(tmp_.Path("t.jsonl"));
  EXPECT_EQ(road.steps, (std::vector<std::string>{"dialog 7007", "dialog 7104", "dialog_end 7104",
                                                  "box No calls enabled\n\nNo channel is logging",
                                                  "box No calls enabled\n\nNo channel is logging", "dialog 7037",
                                                  "dialog_end 7037", "dialog 7038", "dialog_end 7038",
                                                  "dialog_end 7007", "result 1"}));
  // The two passwords are masked: no transcript holds them.
  std::string transcript;
  ASSERT_TRUE(files::ReadWholeFile(tmp_.Path("t.jsonl"), transcript));
  EXPECT_EQ(transcript.find("sheetpw"), std::string::npos);
  EXPECT_EQ(transcript.find("mailpw"), std::string::npos);

  // Steps 40, 44 and 41 of the call-out and GPRS row.
  const std::vector<e2e::SavedWrite> writes = e2e::ReadSavedWrites(saved + ".writes");
  ASSERT_EQ(writes.size(), 3u);
  for (const e2e::SavedWrite& w : writes) {
    EXPECT_EQ(w.command, 'W');
    EXPECT_EQ(w.address, 0u);
  }

  // The wide call-out record: the call at 06:30 to number 1; the settings'
  // other calls (02:00 to 08:00) off; four empty dial strings; no window.
  Bytes callOut(194, 0);
  callOut[0] = 0x63;
  callOut[1] = 1;
  callOut[3] = 30;
  callOut[4] = 6;
  for (std::size_t k = 1; k < 8; ++k) {
    callOut[1 + 4 * k] = 5;
    callOut[4 + 4 * k] = static_cast<std::uint8_t>(k + 1);
  }
  for (std::size_t i = 0; i < 4; ++i) std::memcpy(callOut.data() + 33 + 32 * i, "ATD\r", 4);
  callOut[193] = '_';
  EXPECT_EQ(e2e::ByteDifferences(writes[0].bytes, callOut), std::vector<std::string>{});

  // The GPRS set at capability 2: both addresses with '#', the frequencies
  // (call times: none), the long network text, the option byte 101 (no first
  // page: every bit set).
  Bytes gprs;
  const Bytes email1 = e2e::EmailDestinationRecord(0, "data@sheet.example");
  const Bytes email2 = e2e::EmailDestinationRecord(1, "spare@sheet.example");
  gprs.insert(gprs.end(), email1.begin(), email1.end());
  gprs.insert(gprs.end(), email2.begin(), email2.end());
  for (int b : {0x74, 255, 255, 0, 0}) gprs.push_back(static_cast<std::uint8_t>(b));
  const std::string network = "sheet.apn$smtp.sheet.example$sheetuser$sheetpw$mailer$mailpw\r";
  Bytes v(121, 0);
  v[0] = 0x76;
  std::memcpy(v.data() + 1, network.data(), network.size());
  gprs.insert(gprs.end(), v.begin(), v.end());
  for (int b : {0x83, 0x45, 101, 0, 0, 255, 0x5F}) gprs.push_back(static_cast<std::uint8_t>(b));
  EXPECT_EQ(e2e::ByteDifferences(writes[1].bytes, gprs), std::vector<std::string>{});

  // The clock's time of day, ten '_'.
  const Bytes& last = writes[2].bytes;
  ASSERT_EQ(last.size(), 20u);
  EXPECT_EQ(Bytes(last.begin(), last.begin() + 6), (Bytes{0x64, 0, 0, 0, 0, 0}));
  bool inRun = false;
  for (std::time_t t = before; t <= after; ++t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    inRun = inRun || (last[6] == tm.tm_sec && last[7] == tm.tm_min && last[8] == tm.tm_hour);
  }
  EXPECT_TRUE(inRun);
  EXPECT_EQ(Bytes(last.begin() + 9, last.end()), (Bytes{0, '_', '_', '_', '_', '_', '_', '_', '_', '_', '_'}));
}

}  // namespace
