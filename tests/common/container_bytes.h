#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"

// Containers written and read by hand, straight from the bytes, so that the
// tests of the record file's users do not trust its own writer.
namespace container_bytes {

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t Le32(const Bytes& b, std::size_t o) {
  return b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (static_cast<std::uint32_t>(b[o + 3]) << 24);
}

inline void PutLe16(Bytes& b, std::size_t o, unsigned v) {
  b[o] = static_cast<std::uint8_t>(v);
  b[o + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void PutLe32(Bytes& b, std::size_t o, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[o + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct Rec {
  int tag, id;
  Bytes payload;
};

// The records of a container after its identification record, read straight
// from the bytes; false when the checksum or the total length is wrong.
inline bool ParseContainer(const Bytes& b, std::vector<Rec>& out) {
  out.clear();
  if (b.size() < 35) return false;
  std::uint32_t sum = 0;
  for (std::size_t i = 4; i < b.size(); ++i) sum += b[i];
  if (Le32(b, 0) != sum || Le32(b, 8) != b.size() || b[4] != 0x81) return false;
  std::size_t pos = 35;
  while (pos + 4 <= b.size()) {
    const std::size_t len = b[pos + 2] | (b[pos + 3] << 8);
    if (len <= 4 || pos + len > b.size()) return false;
    out.push_back({b[pos], b[pos + 1], Bytes(b.begin() + pos + 4, b.begin() + pos + len)});
    pos += len;
  }
  return pos == b.size();
}

inline std::vector<Rec> Records(const std::string& path) {
  Bytes b;
  EXPECT_TRUE(platform::files::ReadWholeFile(path, b)) << path;
  std::vector<Rec> out;
  EXPECT_TRUE(ParseContainer(b, out)) << path;
  return out;
}

// A container written by hand: identification record, then the given raw
// record bytes; checksum and total length made right so it verifies.
inline Bytes Container(const Bytes& records) {
  Bytes b(35, 0);
  b[4] = 0x81;
  PutLe16(b, 6, 31);
  std::memcpy(b.data() + 12, "MARKAL FOR WINDOWS V1.0", 23);
  b.insert(b.end(), records.begin(), records.end());
  PutLe32(b, 8, static_cast<std::uint32_t>(b.size()));
  std::uint32_t sum = 0;
  for (std::size_t i = 4; i < b.size(); ++i) sum += b[i];
  PutLe32(b, 0, sum);
  return b;
}

inline Bytes RawRecord(int tag, int id, unsigned length, const Bytes& payload) {
  Bytes r{static_cast<std::uint8_t>(tag), static_cast<std::uint8_t>(id), 0, 0};
  PutLe16(r, 2, length);
  r.insert(r.end(), payload.begin(), payload.end());
  return r;
}

inline Bytes GapRecord(int id, std::uint32_t bytes) {
  Bytes p(6, 0);
  p[0] = static_cast<std::uint8_t>(id);
  PutLe32(p, 2, bytes);
  return RawRecord(34, 255, 10, p);
}

inline void PutFile(const std::string& path, const Bytes& b) {
  ASSERT_TRUE(platform::files::WriteFileAtomic(path, b.data(), b.size())) << path;
}

}  // namespace container_bytes
