#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace test_bytes {

// Where two byte strings differ: "offset: got/wanted", and the lengths; empty
// when they are equal, so a failing test names every byte that is off.
inline std::vector<std::string> Differences(const std::vector<std::uint8_t>& got,
                                            const std::vector<std::uint8_t>& wanted) {
  std::vector<std::string> out;
  if (got.size() != wanted.size())
    out.push_back("length " + std::to_string(got.size()) + "/" + std::to_string(wanted.size()));
  for (std::size_t i = 0; i < std::min(got.size(), wanted.size()); ++i)
    if (got[i] != wanted[i])
      out.push_back(std::to_string(i) + ": " + std::to_string(got[i]) + "/" + std::to_string(wanted[i]));
  return out;
}

}  // namespace test_bytes
