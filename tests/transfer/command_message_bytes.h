#pragma once

#include <cstdint>
#include <vector>

namespace transfer_test {

// The plain command message a remote delivery must carry for records: 0x04,
// the records, '_' and the byte that brings the sum to zero.
inline std::vector<std::uint8_t> Message(const std::vector<std::vector<std::uint8_t>>& records) {
  std::vector<std::uint8_t> m{0x04};
  for (const auto& r : records) m.insert(m.end(), r.begin(), r.end());
  m.push_back('_');
  std::uint8_t sum = 0;
  for (std::uint8_t b : m) sum = static_cast<std::uint8_t>(sum + b);
  m.push_back(static_cast<std::uint8_t>(-sum));
  return m;
}

}  // namespace transfer_test
