#pragma once

// Writes decoded download files the way the comms engine leaves them, from
// the record layouts alone, so the readers under test meet real files.

#include <cstdint>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace decoded_download {

// 42-byte Intel HEX records {count, 0, address, kind, data, checksum}, 16
// data bytes a line, then an end record when asked.
inline std::vector<std::uint8_t> HexRecords(const std::vector<std::uint8_t>& data,
                                            bool endRecord) {
  std::vector<std::uint8_t> out;
  auto record = [&out](std::uint8_t count, std::uint16_t address, std::uint16_t kind,
                       const std::uint8_t* bytes) {
    std::uint8_t r[42] = {};
    r[0] = count;
    r[2] = static_cast<std::uint8_t>(address);
    r[3] = static_cast<std::uint8_t>(address >> 8);
    r[4] = static_cast<std::uint8_t>(kind);
    r[5] = static_cast<std::uint8_t>(kind >> 8);
    std::uint8_t sum = static_cast<std::uint8_t>(count + r[2] + r[3] + kind);
    for (int i = 0; i < count; ++i) {
      r[6 + i] = bytes[i];
      sum = static_cast<std::uint8_t>(sum + bytes[i]);
    }
    r[6 + count] = static_cast<std::uint8_t>(-sum);
    out.insert(out.end(), r, r + 42);
  };
  for (std::size_t at = 0; at < data.size(); at += 16) {
    const std::size_t n = std::min<std::size_t>(16, data.size() - at);
    record(static_cast<std::uint8_t>(n), static_cast<std::uint16_t>(at), 0, data.data() + at);
  }
  if (endRecord) record(0, 0, 1, nullptr);
  return out;
}

// 264-byte block records {kind, number, count, 255 payload bytes}, then an
// end record (kind 1) when asked.
inline std::vector<std::uint8_t> BlockRecords(const std::vector<std::uint8_t>& payload,
                                              bool endRecord) {
  std::vector<std::uint8_t> out;
  std::uint32_t number = 0;
  auto record = [&out, &number](std::uint8_t kind, const std::uint8_t* bytes, std::size_t count) {
    std::uint8_t r[264] = {};
    r[0] = kind;
    for (int i = 0; i < 4; ++i) {
      r[1 + i] = static_cast<std::uint8_t>(number >> (8 * i));
      r[5 + i] = static_cast<std::uint8_t>(count >> (8 * i));
    }
    for (std::size_t i = 0; i < count; ++i) r[9 + i] = bytes[i];
    out.insert(out.end(), r, r + 264);
    ++number;
  };
  for (std::size_t at = 0; at < payload.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, payload.size() - at);
    record(0, payload.data() + at, n);
  }
  if (endRecord) record(1, nullptr, 0);
  return out;
}

// The data replies of memory reads: each block a 5-byte head and up to 500
// payload bytes; the last block only as long as it is.
inline std::vector<std::uint8_t> DataBlocks(const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> out;
  std::uint8_t number = 0;
  for (std::size_t at = 0; at < payload.size(); at += 500) {
    const std::size_t n = std::min<std::size_t>(500, payload.size() - at);
    out.insert(out.end(),
               {0x02, number++, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), 0});
    out.insert(out.end(), payload.begin() + static_cast<std::ptrdiff_t>(at),
               payload.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  return out;
}

// A file name of the running test alone: the tests run in parallel processes.
inline std::string TempPath(const std::string& stem) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return ::testing::TempDir() + stem + "_" + (info ? info->name() : "none") + "_" +
         std::to_string(::getpid()) + ".tmp";
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace decoded_download
