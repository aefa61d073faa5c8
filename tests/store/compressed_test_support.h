#pragma once

// What the decoder tests share: random series shaped like logged data, and
// the outside encoder (tests/fixtures/compressed/encode_compressed.py) that
// turns them, or a list of characters, into the compressed form.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/record_file.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"

namespace compressed_test {

using Bytes = std::vector<std::uint8_t>;
using Values = std::vector<std::uint16_t>;

// A walk of small steps with runs of equal steps (long ones too), jumps that
// need an escape, and the steps and bytes that go shifted (30 and 60 hex).
inline Values RandomSeries(std::uint32_t seed, std::size_t n) {
  std::mt19937 rng(seed);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Values out;
  int v = pick(0, 65535);
  while (out.size() < n) {
    const int kind = pick(0, 9);
    int step = pick(-20, 20);
    int times = 1;
    if (kind == 0) {
      v = pick(0, 1) ? 0x3060 : pick(0, 65535);  // an escape, at times with shifted bytes
      step = 0;
    } else if (kind == 1) {
      step = pick(0, 3) == 0 ? 48 : (pick(0, 1) ? 96 : -48);
    } else if (kind == 2) {
      times = pick(3, pick(0, 3) == 0 ? 600 : 40);  // a run of equal steps
      step = pick(-1, 1);
    }
    for (int t = 0; t < times && out.size() < n; ++t) {
      if (v + step < 0 || v + step > 65535) step = -step;
      v += step;
      out.push_back(static_cast<std::uint16_t>(v));
    }
  }
  return out;
}

inline std::string EncoderPath() { return std::string(BRELVINOR_SOURCE_DIR) + "/tests/fixtures/compressed/encode_compressed.py"; }

inline Bytes ReadAll(const std::string& path) {
  Bytes out;
  platform::files::ReadWholeFile(path, out);
  return out;
}

inline Bytes RunEncoder(const std::vector<std::string>& options, const std::string& input, const std::string& folder) {
  const std::string out = folder + "/encoded.bin";
  std::vector<std::string> argv = {"python3", EncoderPath()};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(input);
  argv.push_back(out);
  int code = -1;
  EXPECT_TRUE(platform::process::RunAndWait(argv, code));
  EXPECT_EQ(code, 0);
  return ReadAll(out);
}

// mode "bit" or "raw"; counts "object", "converter" or "short".
inline Bytes Encode(const Values& values, const std::string& mode, const std::string& counts,
                    const std::string& folder) {
  const std::string in = folder + "/values.txt";
  {
    std::ofstream f(in);
    for (std::uint16_t v : values) f << v << "\n";
  }
  return RunEncoder({"--mode", mode, "--counts", counts}, in, folder);
}

// The characters as given, bit-coded, then a stop code unless asked not to.
inline Bytes BitCode(const Bytes& chars, const std::string& folder, bool stop = true) {
  const std::string in = folder + "/chars.txt";
  {
    std::ofstream f(in);
    for (std::uint8_t c : chars) f << text::Format("%02X ", c);
  }
  std::vector<std::string> options = {"--chars"};
  if (!stop) options.push_back("--no-stop");
  return RunEncoder(options, in, folder);
}

// The 16-bit values of a series part file (and its later parts) under id.
inline Values ReadSeries(const std::string& path, std::uint8_t id, std::int32_t count) {
  Values out;
  if (count <= 0) return out;
  Bytes raw(static_cast<std::size_t>(count) * 2);
  if (!CRecordFile().ReadSeriesValues(path, id, raw.data(), 2, count, 0)) return out;
  for (std::size_t i = 0; i < raw.size(); i += 2) out.push_back(bytes::U16(raw.data() + i));
  return out;
}

// Values of a series by its byte count, for when the count is what is checked.
inline std::int64_t SeriesBytes(const std::string& path, std::uint8_t id) {
  std::int64_t total = 0;
  return CRecordFile().CountSeriesBytes(path, id, total) < 0 ? -1 : total;
}

}  // namespace compressed_test
