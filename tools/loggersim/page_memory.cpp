/*
 * Serves simulated settings memory: written bytes sit in an ordered map and any other address
 * falls back to a computed pattern, and Page and Image both build their bytes through At. LiveWord
 * writes its current value, low byte first, into each stretch about to be read that holds the
 * whole word.
 */
#include "loggersim/page_memory.h"

#include <algorithm>

namespace loggersim {

std::uint8_t PageMemory::At(std::uint32_t address) const {
  const auto it = bytes_.find(address);
  if (it != bytes_.end()) return it->second;
  const std::uint32_t page = address / kPageSize;
  const std::uint32_t offset = address % kPageSize;
  // The uint8 cast keeps only the low byte: address 0x105 is page 1, offset 5, giving 35 + 0x70 +
  // 1 = 0x94.
  return static_cast<std::uint8_t>(offset * 7 + 0x70 + page);
}

wire::Bytes PageMemory::Page(int page) const {
  wire::Bytes b(kPageSize);
  const auto first = static_cast<std::uint32_t>(page) * kPageSize;
  for (std::size_t i = 0; i < kPageSize; ++i) b[i] = At(first + static_cast<std::uint32_t>(i));
  return b;
}

wire::Bytes PageMemory::Image() const {
  std::uint32_t pages = 2;
  // The map is ordered by address, so its last key gives the highest written page; a byte put at
  // 0x2FF makes the image three pages long.
  if (!bytes_.empty()) pages = std::max<std::uint32_t>(pages, bytes_.rbegin()->first / kPageSize + 1);
  wire::Bytes b;
  for (std::uint32_t p = 0; p < pages; ++p) {
    const wire::Bytes page = Page(static_cast<int>(p));
    b.insert(b.end(), page.begin(), page.end());
  }
  return b;
}

void LiveWord::BeforeRead(std::uint32_t address, std::size_t count,
                          std::vector<std::pair<std::uint32_t, wire::Bytes>>& areas) {
  if (values_.empty() || address_ < address || address_ + 2 > address + count) return;
  const auto v = static_cast<std::uint16_t>(values_[std::min(next_, values_.size() - 1)]);
  if (next_ + 1 < values_.size()) ++next_;
  for (auto& [start, bytes] : areas) {
    if (address_ < start || address_ + 2 > start + bytes.size()) continue;
    bytes[address_ - start] = static_cast<std::uint8_t>(v);
    bytes[address_ - start + 1] = static_cast<std::uint8_t>(v >> 8);
  }
}

std::string PagesText(const PageMemory& pages) {
  const wire::Bytes image = pages.Image();
  return std::string(image.begin(), image.end());
}

}  // namespace loggersim
