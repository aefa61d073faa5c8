#pragma once

// What the upload roads from the host program share: a data folder with the
// word files, the settings and logger 1234's location; a working image of
// that logger; the writes loggersim saved, one a line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/parameter_image.h"
#include "common/system_settings.h"
#include "entry/entry_test_support.h"
#include "family_road.h"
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

// One saved write: "W 00 00000000 0A0B...".
struct SavedWrite {
  char command = 0;
  std::uint32_t address = 0;
  Bytes bytes;
};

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
