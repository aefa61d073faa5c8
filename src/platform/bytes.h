#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Little-endian access to byte buffers. Every read states the offset and is
// checked against the buffer's length; nothing is read through a cast pointer.
namespace bytes {

using Span = std::span<const std::uint8_t>;
using MutableSpan = std::span<std::uint8_t>;

inline bool Fits(std::size_t size, std::size_t offset, std::size_t count) {
  return offset <= size && count <= size - offset;
}

// Unchecked accessors for callers that checked the length once (views over a
// block of known size). They still never cast an unaligned pointer.
inline std::uint8_t U8(const std::uint8_t* p) { return p[0]; }
inline std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int16_t I16(const std::uint8_t* p) { return static_cast<std::int16_t>(U16(p)); }
inline std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }
inline float F32(const std::uint8_t* p) {
  const std::uint32_t v = U32(p);
  float f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}
inline double F64(const std::uint8_t* p) {
  const std::uint64_t v = static_cast<std::uint64_t>(U32(p)) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
  double d;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

inline void PutU8(std::uint8_t* p, std::uint8_t v) { p[0] = v; }
inline void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutI16(std::uint8_t* p, std::int16_t v) { PutU16(p, static_cast<std::uint16_t>(v)); }
inline void PutI32(std::uint8_t* p, std::int32_t v) { PutU32(p, static_cast<std::uint32_t>(v)); }
inline void PutF32(std::uint8_t* p, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, sizeof v);
  PutU32(p, v);
}
inline void PutF64(std::uint8_t* p, double d) {
  std::uint64_t v;
  std::memcpy(&v, &d, sizeof v);
  PutU32(p, static_cast<std::uint32_t>(v));
  PutU32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

// Checked reads: false (and out untouched) when the value does not lie
// wholly inside the buffer.
bool ReadU8(Span buf, std::size_t offset, std::uint8_t& out);
bool ReadU16(Span buf, std::size_t offset, std::uint16_t& out);
bool ReadU32(Span buf, std::size_t offset, std::uint32_t& out);
bool ReadI16(Span buf, std::size_t offset, std::int16_t& out);
bool ReadI32(Span buf, std::size_t offset, std::int32_t& out);
bool ReadF32(Span buf, std::size_t offset, float& out);
bool ReadF64(Span buf, std::size_t offset, double& out);
bool ReadBytes(Span buf, std::size_t offset, std::size_t count, void* out);

bool WriteU8(MutableSpan buf, std::size_t offset, std::uint8_t v);
bool WriteU16(MutableSpan buf, std::size_t offset, std::uint16_t v);
bool WriteU32(MutableSpan buf, std::size_t offset, std::uint32_t v);
bool WriteI16(MutableSpan buf, std::size_t offset, std::int16_t v);
bool WriteI32(MutableSpan buf, std::size_t offset, std::int32_t v);
bool WriteF32(MutableSpan buf, std::size_t offset, float v);
bool WriteF64(MutableSpan buf, std::size_t offset, double v);
bool WriteBytes(MutableSpan buf, std::size_t offset, const void* src, std::size_t count);

// A cursor over input bytes. Once a read runs past the end the reader fails
// and every later read fails too, so a parser checks ok() once at the end.
class Reader {
 public:
  explicit Reader(Span buf) : buf_(buf) {}
  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::int16_t I16();
  std::int32_t I32();
  float F32();
  double F64();
  bool Bytes(void* out, std::size_t count);
  Span Take(std::size_t count);
  bool Skip(std::size_t count);
  bool ok() const { return ok_; }
  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return ok_ ? buf_.size() - pos_ : 0; }

 private:
  const std::uint8_t* Need(std::size_t count);
  Span buf_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// Builds output bytes little-endian.
class Writer {
 public:
  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v);
  void U32(std::uint32_t v);
  void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float v);
  void F64(double v);
  void Bytes(const void* src, std::size_t count);
  void Bytes(Span s) { Bytes(s.data(), s.size()); }
  // A fixed-width text: cut to width, NUL-padded.
  void Text(std::string_view s, std::size_t width);
  const std::vector<std::uint8_t>& data() const { return out_; }
  std::vector<std::uint8_t>& data() { return out_; }
  std::size_t size() const { return out_.size(); }

 private:
  std::vector<std::uint8_t> out_;
};

// Helpers for tests and logs.
std::string ToHex(Span data, bool spaced = true);
// Parses hex digits, ignoring blanks; false on any other character or an odd count.
bool FromHex(std::string_view hex, std::vector<std::uint8_t>& out);

}  // namespace bytes
