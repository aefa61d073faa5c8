/*
 * Bounds-checked little-endian reads and writes over spans, plus a sequential Reader and an
 * appending Writer, all built on Fits and the unchecked accessors. The free Read and Write
 * functions check once per call and leave the output untouched on failure. Reader keeps one
 * position and a sticky ok_ flag, so a run of reads needs a single check at the end. Writer only
 * appends. ToHex and FromHex convert between bytes and hex text.
 */
#include "platform/bytes.h"

#include <cctype>

namespace bytes {

namespace {
// Every checked read goes through here, and get is called only once Fits has proved that sizeof(T)
// bytes lie at offset, so on failure out keeps its old value.
template <typename T, typename Get>
bool ReadAt(Span buf, std::size_t offset, T& out, Get get) {
  if (!Fits(buf.size(), offset, sizeof(T))) return false;
  out = get(buf.data() + offset);
  return true;
}
template <typename T, typename Put>
bool WriteAt(MutableSpan buf, std::size_t offset, T v, Put put) {
  if (!Fits(buf.size(), offset, sizeof(T))) return false;
  put(buf.data() + offset, v);
  return true;
}
}  // namespace

bool ReadU8(Span b, std::size_t o, std::uint8_t& v) { return ReadAt(b, o, v, bytes::U8); }
bool ReadU16(Span b, std::size_t o, std::uint16_t& v) { return ReadAt(b, o, v, bytes::U16); }
bool ReadU32(Span b, std::size_t o, std::uint32_t& v) { return ReadAt(b, o, v, bytes::U32); }
bool ReadI16(Span b, std::size_t o, std::int16_t& v) { return ReadAt(b, o, v, bytes::I16); }
bool ReadI32(Span b, std::size_t o, std::int32_t& v) { return ReadAt(b, o, v, bytes::I32); }
bool ReadF32(Span b, std::size_t o, float& v) { return ReadAt(b, o, v, bytes::F32); }
bool ReadF64(Span b, std::size_t o, double& v) { return ReadAt(b, o, v, bytes::F64); }

bool ReadBytes(Span b, std::size_t o, std::size_t count, void* out) {
  if (!Fits(b.size(), o, count)) return false;
  // memcpy is skipped for zero bytes, where the span's data pointer may be null.
  if (count) std::memcpy(out, b.data() + o, count);
  return true;
}

bool WriteU8(MutableSpan b, std::size_t o, std::uint8_t v) { return WriteAt(b, o, v, PutU8); }
bool WriteU16(MutableSpan b, std::size_t o, std::uint16_t v) { return WriteAt(b, o, v, PutU16); }
bool WriteU32(MutableSpan b, std::size_t o, std::uint32_t v) { return WriteAt(b, o, v, PutU32); }
bool WriteI16(MutableSpan b, std::size_t o, std::int16_t v) { return WriteAt(b, o, v, PutI16); }
bool WriteI32(MutableSpan b, std::size_t o, std::int32_t v) { return WriteAt(b, o, v, PutI32); }
bool WriteF32(MutableSpan b, std::size_t o, float v) { return WriteAt(b, o, v, PutF32); }
bool WriteF64(MutableSpan b, std::size_t o, double v) { return WriteAt(b, o, v, PutF64); }

bool WriteBytes(MutableSpan b, std::size_t o, const void* src, std::size_t count) {
  if (!Fits(b.size(), o, count)) return false;
  if (count) std::memcpy(b.data() + o, src, count);
  return true;
}

const std::uint8_t* Reader::Need(std::size_t count) {
  // Once ok_ is false every later Need fails, even for a count that would fit, and pos_ stays
  // where the first failure left it.
  if (!ok_ || !Fits(buf_.size(), pos_, count)) {
    ok_ = false;
    return nullptr;
  }
  const std::uint8_t* p = buf_.data() + pos_;
  pos_ += count;
  return p;
}

// A failed read yields zero, so a parser can keep reading and check ok() once at the end.
std::uint8_t Reader::U8() { auto p = Need(1); return p ? bytes::U8(p) : 0; }
std::uint16_t Reader::U16() { auto p = Need(2); return p ? bytes::U16(p) : 0; }
std::uint32_t Reader::U32() { auto p = Need(4); return p ? bytes::U32(p) : 0; }
std::int16_t Reader::I16() { auto p = Need(2); return p ? bytes::I16(p) : 0; }
std::int32_t Reader::I32() { auto p = Need(4); return p ? bytes::I32(p) : 0; }
float Reader::F32() { auto p = Need(4); return p ? bytes::F32(p) : 0.0f; }
double Reader::F64() { auto p = Need(8); return p ? bytes::F64(p) : 0.0; }

// An empty span has no data pointer, so success is told by ok_, not by Need's
// pointer.
bool Reader::Bytes(void* out, std::size_t count) {
  const std::uint8_t* p = Need(count);
  if (!ok_) return false;
  if (count) std::memcpy(out, p, count);
  return true;
}

Span Reader::Take(std::size_t count) {
  const std::uint8_t* p = Need(count);
  // A failed take and a zero-length take both give an empty span.
  return ok_ && count ? Span(p, count) : Span();
}

bool Reader::Skip(std::size_t count) {
  Need(count);
  return ok_;
}

void Writer::U16(std::uint16_t v) {
  std::uint8_t b[2];
  PutU16(b, v);
  out_.insert(out_.end(), b, b + 2);
}
void Writer::U32(std::uint32_t v) {
  std::uint8_t b[4];
  PutU32(b, v);
  out_.insert(out_.end(), b, b + 4);
}
void Writer::F32(float v) {
  std::uint8_t b[4];
  PutF32(b, v);
  out_.insert(out_.end(), b, b + 4);
}
void Writer::F64(double v) {
  std::uint8_t b[8];
  PutF64(b, v);
  out_.insert(out_.end(), b, b + 8);
}
void Writer::Bytes(const void* src, std::size_t count) {
  const auto* p = static_cast<const std::uint8_t*>(src);
  out_.insert(out_.end(), p, p + count);
}
void Writer::Text(std::string_view s, std::size_t width) {
  // For example, Text("abc", 5) appends a, b, c, 0, 0, while Text("abcdef", 4) appends only a, b,
  // c, d.
  const std::size_t n = s.size() < width ? s.size() : width;
  out_.insert(out_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  out_.insert(out_.end(), width - n, 0);
}

std::string ToHex(Span data, bool spaced) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Three characters per byte cover the spaced form; the unspaced form needs only two.
  out.reserve(data.size() * 3);
  for (std::size_t i = 0; i < data.size(); ++i) {
    // A blank goes between bytes, never before the first or after the last.
    if (spaced && i) out += ' ';
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

bool FromHex(std::string_view hex, std::vector<std::uint8_t>& out) {
  std::vector<std::uint8_t> result;
  // high holds the first digit of a pair, or -1 between pairs. Blanks are skipped even inside a
  // pair, so "A 1" gives the single byte 10*16+1.
  int high = -1;
  for (char c : hex) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else return false;
    if (high < 0) {
      high = v;
    } else {
      result.push_back(static_cast<std::uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  // A digit left over means an odd count, and out is replaced only on success.
  if (high >= 0) return false;
  out = std::move(result);
  return true;
}

}  // namespace bytes
