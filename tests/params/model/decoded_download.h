#pragma once

// Writes decoded download files the way the comms engine leaves them, from
// the record layouts alone, so the readers under test meet real files.

#include <cstdint>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace decoded_download {

// One 42-byte Intel HEX record {count, 0, address, kind, data, checksum};
// the count byte as given, the data bytes as many as fit.
inline std::vector<std::uint8_t> HexRecord(std::uint8_t count, std::uint16_t address, std::uint16_t kind,
                                           const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> r(42, 0);
  r[0] = count;
  r[2] = static_cast<std::uint8_t>(address);
  r[3] = static_cast<std::uint8_t>(address >> 8);
  r[4] = static_cast<std::uint8_t>(kind);
  r[5] = static_cast<std::uint8_t>(kind >> 8);
  std::uint8_t sum = static_cast<std::uint8_t>(count + r[2] + r[3] + kind);
  const std::size_t n = std::min<std::size_t>(data.size(), 33);
  for (std::size_t i = 0; i < n; ++i) {
    r[6 + i] = data[i];
    sum = static_cast<std::uint8_t>(sum + data[i]);
  }
  r[6 + n] = static_cast<std::uint8_t>(-sum);
  return r;
}

// 42-byte Intel HEX records of `perLine` data bytes a line (16 unless
// given), then an end record when asked.
inline std::vector<std::uint8_t> HexRecords(const std::vector<std::uint8_t>& data, bool endRecord,
                                            std::size_t perLine = 16) {
  std::vector<std::uint8_t> out;
  for (std::size_t at = 0; at < data.size(); at += perLine) {
    const std::size_t n = std::min<std::size_t>(perLine, data.size() - at);
    const std::vector<std::uint8_t> r =
        HexRecord(static_cast<std::uint8_t>(n), static_cast<std::uint16_t>(at), 0,
                  std::vector<std::uint8_t>(data.begin() + static_cast<long>(at),
                                            data.begin() + static_cast<long>(at + n)));
    out.insert(out.end(), r.begin(), r.end());
  }
  if (endRecord) {
    const std::vector<std::uint8_t> r = HexRecord(0, 0, 1, {});
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// One block record {kind, number, count, payload}: 264 bytes, 8201 for the
// long kinds 64 and 128; the count as given, the payload as much as fits.
inline std::vector<std::uint8_t> BlockRecord(std::uint8_t kind, std::uint32_t number, std::uint32_t count,
                                             const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> r(kind == 64 || kind == 128 ? 8201 : 264, 0);
  r[0] = kind;
  for (int i = 0; i < 4; ++i) {
    r[1 + i] = static_cast<std::uint8_t>(number >> (8 * i));
    r[5 + i] = static_cast<std::uint8_t>(count >> (8 * i));
  }
  std::copy_n(payload.begin(), std::min(payload.size(), r.size() - 9), r.begin() + 9);
  return r;
}

// 264-byte block records of up to 255 payload bytes, then an end record
// (kind 1) when asked.
inline std::vector<std::uint8_t> BlockRecords(const std::vector<std::uint8_t>& payload,
                                              bool endRecord) {
  std::vector<std::uint8_t> out;
  std::uint32_t number = 0;
  for (std::size_t at = 0; at < payload.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, payload.size() - at);
    const std::vector<std::uint8_t> r =
        BlockRecord(0, number++, static_cast<std::uint32_t>(n),
                    std::vector<std::uint8_t>(payload.begin() + static_cast<long>(at),
                                              payload.begin() + static_cast<long>(at + n)));
    out.insert(out.end(), r.begin(), r.end());
  }
  if (endRecord) {
    const std::vector<std::uint8_t> r = BlockRecord(1, number, 0, {});
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// The data blocks of a memory read, 505 bytes each: a 5-byte head and 500
// payload bytes, the last block shorter.
inline std::vector<std::uint8_t> DataBlocks(const std::vector<std::uint8_t>& payload) {
  constexpr std::size_t chunk = 500;
  std::vector<std::uint8_t> out;
  for (std::size_t at = 0; at < payload.size(); at += chunk) {
    const std::size_t n = std::min(chunk, payload.size() - at);
    const std::uint8_t head[5] = {static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(at >> 8),
                                  static_cast<std::uint8_t>(at >> 16), static_cast<std::uint8_t>(at >> 24), 0};
    out.insert(out.end(), head, head + 5);
    out.insert(out.end(), payload.begin() + static_cast<long>(at), payload.begin() + static_cast<long>(at + n));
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
