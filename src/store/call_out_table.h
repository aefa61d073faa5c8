#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/comms_settings_image.h"

// What a calling logger is told to dial: four dial strings and a table of
// 24 call times, made from its communication settings.
namespace call_out {
inline constexpr std::size_t kDialStrings = 4;
inline constexpr std::size_t kDialStringSize = 32;  // "ATD", the number, CR, zeros
inline constexpr std::size_t kEntries = 24;
inline constexpr std::size_t kEntrySize = 4;  // {16-bit destination + 1, minute, hour}
inline constexpr std::size_t kDialBytes = kDialStrings * kDialStringSize;
inline constexpr std::size_t kEntryBytes = kEntries * kEntrySize;
static_assert(kDialBytes == 128 && kEntryBytes == 96);
}  // namespace call_out

// The logger types that call out and keep last-known settings.
bool IsCallOutType(int type);

// Fills both tables from the image for a call-out type; for any other type,
// or without an image, nothing is written and the result is false.
bool BuildCallOutTable(const CommsSettingsImage* image, int type,
                       std::span<std::uint8_t, call_out::kEntryBytes> entries,
                       std::span<std::uint8_t, call_out::kDialBytes> dialStrings);
