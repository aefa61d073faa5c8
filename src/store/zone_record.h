#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// One zone of the zone table (stores of version 2.2 and later).
#pragma pack(push, 1)
struct ZoneRecord {
  char zoneId[8];     // NUL-terminated; the first logger-id part
  char zoneName[41];  // NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(ZoneRecord) == 49);
static_assert(offsetof(ZoneRecord, zoneId) == 0);
static_assert(offsetof(ZoneRecord, zoneName) == 8);

// Stores of versions 1.0 to 2.1 keep 46 bytes: id char[5] at 0, name char[41] at 5.
inline constexpr std::size_t kZoneRecord46Size = 46;
inline constexpr std::size_t kZoneRecord46Id = 0;
inline constexpr std::size_t kZoneRecord46IdSize = 5;
inline constexpr std::size_t kZoneRecord46Name = 5;
inline constexpr std::size_t kZoneRecord46NameSize = 41;

std::size_t ZoneRecordSizeOf(std::int32_t versionCode);
// A buffer of the size that LastStoreVersion gives.
std::vector<std::uint8_t> ZoneRecordSizeForVersion();
void UnpackZoneRecord46(std::span<const std::uint8_t> source, ZoneRecord& record);
// Nothing when the version pair is equal.
void ConvertZoneRecord(std::span<const std::uint8_t> source, ZoneRecord& record);
