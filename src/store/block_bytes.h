#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// Little-endian reads of a parameter block area handed over as a span. The
// type code decides which offsets a query reads, and a logger's type code
// and the buffer a caller holds need not agree: every byte outside the span
// reads as 0, so no query ever reaches past the caller's buffer.
class BlockBytes {
 public:
  BlockBytes() = default;
  BlockBytes(std::span<const std::uint8_t> bytes) : b_(bytes) {}  // NOLINT: a span is a block

  std::size_t size() const { return b_.size(); }
  std::uint8_t U8(std::size_t at) const { return at < b_.size() ? b_[at] : 0; }
  bool Bit(std::size_t at, int bit) const { return ((U8(at) >> bit) & 1) != 0; }
  std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(U8(at) | (U8(at + 1) << 8)); }
  std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const {
    return static_cast<std::uint32_t>(U16(at)) | (static_cast<std::uint32_t>(U16(at + 2)) << 16);
  }
  float F32(std::size_t at) const {
    const std::uint32_t v = U32(at);
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
  }
  // n bytes from at into out, the bytes outside the span as 0.
  void Copy(std::size_t at, std::uint8_t* out, std::size_t n) const {
    for (std::size_t i = 0; i < n; ++i) out[i] = U8(at + i);
  }

 private:
  std::span<const std::uint8_t> b_;
};
