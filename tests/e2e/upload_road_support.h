#pragma once

// What the upload roads from the host program share: a data folder with the
// word files, the settings and logger 1234's location; a working image of
// that logger; the writes loggersim saved, one a line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/parameter_image.h"
#include "common/system_settings.h"
#include "entry/entry_test_support.h"
#include "entry/host_run.h"
#include "family_road.h"
#include "loggersim_process.h"
#include "params/model/block224_view71.h"
#include "params/model/block384_view.h"
#include "params/model/block74_view.h"
#include "platform/files.h"
#include "store/location_folders.h"
#include "support/temp_folder.h"

namespace e2e {

template <class Base = ::testing::Test>
class UploadRoadFixture : public Base {
 protected:
  UploadRoadFixture() {
    data_ = tmp_.Path("data");
    // The logger's location (1234 in the 74-byte block's id form).
    entry_test::PrepareHostData(settings_, data_, {"__12_34"});
    EXPECT_EQ(FindLocationFolder("__12", "_34", folder_), 0);
  }
  ~UploadRoadFixture() override { SetSystemSettings(nullptr); }

  // A working image of distinct bytes below 0x80 whose block belongs to
  // logger 1234.
  std::string WriteImage() {
    image_.Clear();
    for (std::size_t i = 0; i < 300; ++i) image_.blockArea[i] = static_cast<std::uint8_t>((i * 11 + 5) % 127);
    CBlock74View(image_.blockArea).SetLoggerNumber("__12", "_34");
    const std::string path = tmp_.Path("image.bin");
    EXPECT_TRUE(platform::files::WriteFileAtomic(path, &image_, sizeof image_));
    return path;
  }

  CurrentTempFolder tmp_;
  std::string data_;
  std::string folder_;
  CSystemSettings settings_;
  ParameterImage image_;
};

// One saved write: "W 00 00000000 0A0B...".
struct SavedWrite {
  char command = 0;
  std::uint32_t address = 0;
  Bytes bytes;
};

inline std::vector<SavedWrite> ReadSavedWrites(const std::string& path);

// What one upload through the host left: the dialogs and boxes in order, the
// session's last status line, loggersim's saved writes (or, for the radio
// transceiver, what it reported) and the times read around the run.
struct UploadRun {
  std::vector<std::string> road;
  std::string status;
  std::vector<SavedWrite> writes;
  std::string simOutput;
  std::time_t before = 0;
  std::time_t after = 0;
};

// The dialogs of an upload from the sheet that ended well.
inline const std::vector<std::string> kUploadRoad = {"dialog 7007",     "dialog 7037",     "dialog_end 7037",
                                                     "dialog 7038",     "dialog_end 7038", "dialog_end 7007",
                                                     "result 1"};

// The same in production mode: the dialog comes again and is cancelled,
// then the sheet is closed.
inline const std::vector<std::string> kProductionRoad = {
    "dialog 7007",     "dialog 7037", "dialog_end 7037", "dialog 7038",     "dialog_end 7038",
    "dialog 7037",     "dialog_end 7037", "dialog_end 7007", "result 1"};

// How a road runs: loggersim's device (empty: the logger of the type, its
// writes saved), the template of the comms dialog, and whether the host is
// in production mode (the sheet then offers the upload again, which the
// user cancels).
struct RoadOptions {
  std::vector<std::string> simArgs;
  int session = 7038;
  bool production = false;
};

// The sheet of a type over an image file, uploaded from the host program
// with loggersim on the pty as COM1.
template <class Base = ::testing::Test>
class HostUploadRoad : public UploadRoadFixture<Base> {
 protected:
  static constexpr int kStatusLine = 7122;

  // Save first (the record the sheet writes is the block as its pages left
  // it, which Upload then sends), Upload with the rows of the item data
  // checked, OK.
  UploadRun RunUpload(int type, const std::string& image, const std::vector<int>& rows,
                      const RoadOptions& options = {}) {
    UploadRun out;
    std::vector<std::string> simArgs = options.simArgs;
    const int session = options.session;
    LoggersimProcess sim;
    const std::string saved = this->tmp_.Path("saved");
    const bool logger = simArgs.empty();
    // The job names the type, so the logger hears at any rate (a type-4 or 5
    // logger would hear only where its type is learnt).
    if (logger) simArgs = {"--logger", std::to_string(type), "--rate", "0", "--save", saved};
    simArgs.insert(simArgs.end(), {"--limit", "180000"});
    EXPECT_TRUE(sim.Start(simArgs));
    std::string script =
        "when dialog 7007 is shown\n" + sheetSteps_ + "press 7003\npress 1\nwhen dialog 7037 is shown\n";
    for (int row : rows) script += "check list item 7014 by data " + std::to_string(row) + "\n";
    script += "press 1\nwhen dialog " + std::to_string(session) + " is shown\n" + sessionSteps_;
    // In production mode the sheet stays open after the loop; the user closes it.
    if (options.production) script += "when dialog 7037 is shown\npress 2\npress 2\n";
    EXPECT_TRUE(platform::files::WriteFileAtomic(this->tmp_.Path("script.txt"), script));
    out.before = std::time(nullptr);
    const auto run = entry_test::RunHost(
        "XDG_DATA_HOME=" + this->tmp_.Path("xdg") + " BRELVINOR_COM1=" + sim.SlavePath(),
        std::string(options.production ? "--production 1 " : "") + "--data " + this->data_ + " --script " + this->tmp_.Path("script.txt") + " --transcript " +
            this->tmp_.Path("t.jsonl") + " BrelvinorDisplayParams --type " + std::to_string(type) + " --image " +
            image + " --option-a 0 --upload 1 --load-save 1");
    out.after = std::time(nullptr);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(sim.Stop(), 0) << sim.Errors();
    out.simOutput = sim.Output();

    for (const nlohmann::json& e : entry_test::ReadTranscript(this->tmp_.Path("t.jsonl"))) {
      const std::string kind = e["event"];
      if (kind == "dialog" || kind == "dialog_end")
        out.road.push_back(kind + " " + std::to_string(e["template"].get<int>()));
      else if (kind == "message_box")
        out.road.push_back("box " + e["text"].get<std::string>());
      else if (kind == "result")
        out.road.push_back("result " + std::to_string(e["value"].get<long long>()));
      if (kind == "dialog_end" && e["template"] == session) {
        EXPECT_EQ(e["code"], sessionEnd_);
        for (const nlohmann::json& control : e["controls"])
          if (control["id"] == kStatusLine && control.contains("text")) out.status = control["text"];
      }
    }
    if (logger) out.writes = ReadSavedWrites(saved + ".writes");
    return out;
  }

  // Further steps of the script: on the sheet before Save (e.g. "press
  // 7002\n", Load), and while the session runs (e.g. a box answered).
  std::string sheetSteps_;
  std::string sessionSteps_;
  int sessionEnd_ = 1;  // how the session's dialog ends

  // An image of logger 1234 for the sheet of type 71 (named) or of the
  // sixteen-channel types 10, 61, 62 (channels 1 and 3 logged).
  std::string WriteSheetImage(int type) {
    this->image_.Clear();
    std::uint8_t* b = this->image_.blockArea;
    if (type == 71) {
      CBlock224View71(b).SetDefaults("__12", "_34");
      std::memcpy(b + block224_71::kName, "RIVER GAUGE", 11);
    } else {
      CBlock384View(b).SetDefaults("__12", "_34");
      b[257] = 3;
      b[258] = 0x05;
    }
    const std::string path = this->tmp_.Path("image.bin");
    EXPECT_TRUE(platform::files::WriteFileAtomic(path, &this->image_, sizeof this->image_));
    return path;
  }

  // The first size bytes of the block the sheet saved (its record in the
  // logger's site file; id 0: the only record).
  Bytes SavedBlock(std::size_t size, int id = 0) {
    const auto records = container_bytes::Records(this->folder_ + "/R__12_34.HHH");
    if (id == 0) {
      EXPECT_EQ(records.size(), 1u);
    }
    for (const auto& r : records)
      if ((id == 0 || r.id == id) && r.payload.size() >= size)
        return Bytes(r.payload.begin(), r.payload.begin() + static_cast<long>(size));
    ADD_FAILURE() << "no saved block of " << size << " bytes";
    return Bytes(size, 0);
  }
};

// Whether the six bytes are the PC clock at a second from..to: local time,
// or UTC for the loggers that count their time so; the year is modulo 100,
// plus yearAdd (100 for the years-since-1900 form).
inline bool IsClockBetween(const std::uint8_t* b, std::time_t from, std::time_t to, int yearAdd = 0,
                           bool utc = false) {
  for (std::time_t t = from; t <= to; ++t) {
    std::tm tm{};
    if (utc) gmtime_r(&t, &tm);
    else localtime_r(&t, &tm);
    const std::uint8_t s[6] = {static_cast<std::uint8_t>(tm.tm_sec),  static_cast<std::uint8_t>(tm.tm_min),
                               static_cast<std::uint8_t>(tm.tm_hour), static_cast<std::uint8_t>(tm.tm_mday),
                               static_cast<std::uint8_t>(tm.tm_mon + 1),
                               static_cast<std::uint8_t>(tm.tm_year % 100 + yearAdd)};
    if (std::memcmp(s, b, 6) == 0) return true;
  }
  return false;
}

// Whether second, minute and hour name a time of day within [from, to],
// local time or UTC.
inline bool IsTimeOfDayBetween(const std::uint8_t* smh, std::time_t from, std::time_t to, bool utc = false) {
  for (std::time_t t = from; t <= to; ++t) {
    std::tm tm{};
    if (utc) gmtime_r(&t, &tm);
    else localtime_r(&t, &tm);
    if (smh[0] == tm.tm_sec && smh[1] == tm.tm_min && smh[2] == tm.tm_hour) return true;
  }
  return false;
}

inline SavedWrite ParseSavedWrite(const std::string& line) {
  SavedWrite w;
  w.command = line.empty() ? 0 : line[0];
  if (line.size() >= 13) w.address = static_cast<std::uint32_t>(std::stoul(line.substr(5, 8), nullptr, 16));
  for (std::size_t i = 14; i + 1 < line.size(); i += 2)
    w.bytes.push_back(static_cast<std::uint8_t>(std::stoul(line.substr(i, 2), nullptr, 16)));
  return w;
}

// The writes of FILE.writes, in order.
inline std::vector<SavedWrite> ReadSavedWrites(const std::string& path) {
  std::vector<SavedWrite> writes;
  std::string line;
  for (std::uint8_t ch : ReadAll(path)) {
    if (ch != '\n') {
      line += static_cast<char>(ch);
      continue;
    }
    writes.push_back(ParseSavedWrite(line));
    line.clear();
  }
  return writes;
}

}  // namespace e2e
