#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/logger_type_table.h"
#include "platform/bytes.h"

// Every logger family keeps its blocks at fixed places in one block area, so
// one image serves every type and is copied whole.
inline constexpr std::size_t kBlockAreaSize = 7924;

// The working image that sheets, wizards and the display exports hand around:
// the block area and one 16-bit word that belongs to no block.
struct ParameterImage {
  std::uint8_t blockArea[kBlockAreaSize];
  std::uint8_t word[2];

  std::uint16_t GetWord() const { return bytes::U16(word); }
  void SetWord(std::uint16_t value) { bytes::PutU16(word, value); }
  void Clear() { std::memset(this, 0, sizeof *this); }
};
static_assert(sizeof(ParameterImage) == 7926);
static_assert(offsetof(ParameterImage, word) == 7924);

// The bytes of a typed image: the block area and four spare bytes. The first
// two spare bytes line up with the working image's word, so a copy of 7926
// bytes from the block area carries them over.
struct TypedImageBytes {
  std::uint8_t blockArea[kBlockAreaSize];
  std::uint8_t spare[4];
};
static_assert(sizeof(TypedImageBytes) == 7928);
static_assert(offsetof(TypedImageBytes, spare) == 7924);

// A parameter set's image: the type row is kept beside the bytes, never in
// them, so the bytes stay the same on every platform.
struct TypedParameterImage {
  const LoggerTypeEntry* type = &FindLoggerType(1);
  std::int32_t valid = 0;  // 1 when the blocks were read completely
  TypedImageBytes bytes{};

  std::uint8_t* BlockArea() { return bytes.blockArea; }
  const std::uint8_t* BlockArea() const { return bytes.blockArea; }
  void Clear() {
    type = &FindLoggerType(1);
    valid = 0;
    std::memset(&bytes, 0, sizeof bytes);
  }
};
