#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The unit a channel's values are shown in: value x scale + offset. Stored in
// the site unit files as 38 bytes.
#pragma pack(push, 1)
struct UnitRecord {
  char name[30];
  float scale;
  float offset;

  void SetDefaults() {
    std::memset(name, 0, sizeof name);
    scale = 1.0f;
    offset = 0.0f;
  }
};
#pragma pack(pop)
static_assert(sizeof(UnitRecord) == 38);
static_assert(offsetof(UnitRecord, scale) == 30);
static_assert(offsetof(UnitRecord, offset) == 34);

// Stored beside a site's unit record; only cleared and read along with it.
#pragma pack(push, 1)
struct UnitExtensionRecord {
  std::uint16_t word;
  float value;
  std::uint8_t rest[64];
};
#pragma pack(pop)
static_assert(sizeof(UnitExtensionRecord) == 70);
static_assert(offsetof(UnitExtensionRecord, value) == 2 && offsetof(UnitExtensionRecord, rest) == 6);
