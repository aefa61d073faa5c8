#pragma once

// What the series tests share: payload bytes written by hand, and a series
// folder with a fixed "now".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/record_file.h"
#include "common/time_stamp.h"
#include "platform/clock.h"
#include "store/channel_series_files.h"
#include "store/channel_series_writer.h"
#include "store/store_environment.h"
#include "support/temp_folder.h"

namespace series_test {

using Bytes = container_bytes::Bytes;

inline Bytes Le16(unsigned v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}
inline Bytes Le32(std::uint32_t v) {
  Bytes b(4);
  container_bytes::PutLe32(b, 0, v);
  return b;
}
inline std::uint16_t U16At(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline Bytes F32(float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, sizeof v);
  return Le32(v);
}
inline Bytes StampBytes(const TimeStamp& s) {
  return {s.second, s.minute, s.hour, s.day, s.month, s.year};
}
// A text field of size bytes, NUL-padded.
inline Bytes Text(const std::string& s, std::size_t size) {
  Bytes b(size, 0);
  std::memcpy(b.data(), s.data(), std::min(s.size(), size));
  return b;
}
inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The first record of a header with that tag and id; null when none.
inline const container_bytes::Rec* Find(const std::vector<container_bytes::Rec>& header, int tag, int id) {
  for (const container_bytes::Rec& r : header)
    if (r.tag == tag && r.id == id) return &r;
  return nullptr;
}

// The byte value i of a channel's value file holds.
inline std::uint8_t ValueByte(std::size_t i, int channel) {
  return static_cast<std::uint8_t>(i * 13 + channel);
}

// A fresh series folder, "now" fixed at 2026-03-04 05:06:07 in a zone
// without offset, and a daylight offset of one hour.
class SeriesFolder {
 public:
  SeriesFolder()
      : clock_(std::make_unique<platform::clock::ManualClock>(
            platform::clock::Compose(platform::clock::CivilTime{2026, 3, 4, 5, 6, 7}))),
        zone_(platform::clock::TimeZone::Fixed(0)) {
    StoreEnvironment env;
    env.dataFolder = dir_.path();
    env.daylightOffset = 3600;
    SetStoreEnvironment(env);
  }
  ~SeriesFolder() { ClearStoreEnvironment(); }
  SeriesFolder(const SeriesFolder&) = delete;
  SeriesFolder& operator=(const SeriesFolder&) = delete;

  const std::string& path() const { return dir_.path(); }
  std::string Path(const std::string& name) const { return dir_.Path(name); }
  // The first part of a channel file (channel from 1).
  std::string PathOf(char letter, int number, int channel, char kind) const {
    std::string p;
    EXPECT_TRUE(SeriesPartPath(dir_.path(), letter, number, 1, channel, kind, p));
    return p;
  }
  // The value file of a channel, written before its header.
  void WriteValues(char letter, int number, int channel, std::uint8_t kind, std::int32_t count) const {
    const std::uint32_t width = series_files::ValueWidth(kind);
    Bytes values(width * static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = ValueByte(i, channel);
    CRecordFile file;
    ASSERT_TRUE(
        file.WriteSeriesParts(PathOf(letter, number, channel, 'D'), kind, values.data(), width, count, 0));
  }

 private:
  TempFolder dir_;
  platform::clock::ScopedClock clock_;
  platform::clock::ScopedZone zone_;
};

// A download of series 'M' 3 of location "0001002" into the folder.
inline DownloadedSeries Download(const SeriesFolder& folder, std::int32_t* counts,
                                 const std::uint8_t* enabled) {
  DownloadedSeries s;
  s.letter = 'M';
  s.seriesNumber = 3;
  s.folder = folder.path();
  s.seriesName = "comment";
  s.locationKey = "0001002";
  s.valueCounts = counts;
  s.enabled = enabled;
  return s;
}

}  // namespace series_test
