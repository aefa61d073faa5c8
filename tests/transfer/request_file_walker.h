#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/files.h"

// The request file as the communications server walks it: heads and bodies.
namespace request_file {

struct Slot {
  std::uint16_t state;
  std::vector<std::uint8_t> body;
};

inline std::vector<Slot> Walk(const std::string& path) {
  std::string raw;
  std::vector<Slot> slots;
  if (!platform::files::ReadWholeFile(path, raw)) return slots;
  const auto* p = reinterpret_cast<const std::uint8_t*>(raw.data());
  std::size_t pos = 0;
  while (pos + 6 <= raw.size()) {
    const std::uint16_t state = bytes::U16(p + pos);
    const std::uint32_t length = bytes::U32(p + pos + 2);
    if (pos + 6 + length > raw.size()) break;
    slots.push_back({state, std::vector<std::uint8_t>(p + pos + 6, p + pos + 6 + length)});
    pos += 6 + length;
  }
  return slots;
}

// The SMS body of a request record.
inline std::vector<std::uint8_t> Body(const Slot& s) {
  const int length = bytes::I16(&s.body[346]);
  return std::vector<std::uint8_t>(s.body.begin() + 206, s.body.begin() + 206 + length);
}

}  // namespace request_file
