#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// One stored location as plain bytes; the store reads and writes it through
// its view. The settings object hands one out as the defaults of a new
// location, so the record itself sits below the store.
inline constexpr std::size_t kLocationRecordSize = 12476;
inline constexpr std::size_t kCommsSettingsImageSize = 1876;

struct LocationRecord {
  std::array<std::uint8_t, kLocationRecordSize> bytes{};
  std::span<std::uint8_t, kLocationRecordSize> span() { return bytes; }
  std::span<const std::uint8_t, kLocationRecordSize> span() const { return bytes; }
};
static_assert(sizeof(LocationRecord) == kLocationRecordSize);
