#include "platform/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "support/test_names.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Parses a hex text into bytes. A parse failure is recorded as a test failure naming the text, and
// the still-empty vector is returned.
Bytes Hex(const char* hex) {
  Bytes out;
  EXPECT_TRUE(bytes::FromHex(hex, out)) << hex;
  return out;
}

TEST(Bytes, ReadsAreLittleEndian) {
  // The ranges overlap on purpose. Bytes 4..5 (FE FF) read as a signed 16-bit value give -2, while
  // bytes 4..7 read as 32 bits give 0x0000FFFE = 65534. Bytes 6..9 hold the float and bytes 10..17
  // the double.
  const Bytes b = Hex("01 02 03 04 FE FF 00 00 C0 3F 00 00 00 00 00 00 F8 3F");
  std::uint16_t u16 = 0;
  std::uint32_t u32 = 0;
  std::int16_t i16 = 0;
  std::int32_t i32 = 0;
  float f = 0;
  double d = 0;
  ASSERT_TRUE(bytes::ReadU16(b, 0, u16));
  ASSERT_TRUE(bytes::ReadU32(b, 0, u32));
  ASSERT_TRUE(bytes::ReadI16(b, 4, i16));
  ASSERT_TRUE(bytes::ReadI32(b, 4, i32));
  ASSERT_TRUE(bytes::ReadF32(b, 6, f));
  ASSERT_TRUE(bytes::ReadF64(b, 10, d));
  EXPECT_EQ(u16, 0x0201);
  EXPECT_EQ(u32, 0x04030201u);
  EXPECT_EQ(i16, -2);
  EXPECT_EQ(i32, 65534);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(d, 1.5);
}

TEST(Bytes, WritesAreLittleEndianAndReadBack) {
  // Filled with 0xAA so the last byte, which nothing writes, shows as AA in the hex and proves no
  // write spills past its width.
  Bytes b(26, 0xAA);
  ASSERT_TRUE(bytes::WriteU16(b, 0, 0x1234));
  ASSERT_TRUE(bytes::WriteU32(b, 2, 0xDEADBEEF));
  ASSERT_TRUE(bytes::WriteI16(b, 6, -1));
  ASSERT_TRUE(bytes::WriteI32(b, 8, std::numeric_limits<std::int32_t>::min()));
  ASSERT_TRUE(bytes::WriteF32(b, 12, -2.0f));
  ASSERT_TRUE(bytes::WriteF64(b, 16, 0.1));
  ASSERT_TRUE(bytes::WriteU8(b, 24, 0x7F));
  EXPECT_EQ(bytes::ToHex(b), "34 12 EF BE AD DE FF FF 00 00 00 80 00 00 00 C0 9A 99 99 99 99 99 B9 3F 7F AA");
  double d = 0;
  // Reading 0.1 back checks that the double is stored bit for bit.
  ASSERT_TRUE(bytes::ReadF64(b, 16, d));
  EXPECT_EQ(d, 0.1);
}

// One boundary probe: an access of width bytes at offset in a buffer of size bytes, and whether it
// must succeed. Widths 1, 2, 4 and 8 use the typed functions; any other width uses
// ReadBytes/WriteBytes.
struct RangeCase {
  std::size_t size;
  std::size_t offset;
  std::size_t width;
  bool fits;
};

class CheckedAccess : public ::testing::TestWithParam<RangeCase> {};

TEST_P(CheckedAccess, RefusesAnythingPastTheEndAndLeavesTheValueAlone) {
  const RangeCase& c = GetParam();
  Bytes buf(c.size, 0x11);
  std::uint8_t u8 = 0x5A;
  std::uint16_t u16 = 0x5A5A;
  std::uint32_t u32 = 0x5A5A5A5A;
  double f64 = 9.0;
  // block and src hold 16 bytes, enough for the widest range listed that fits (13 bytes at offset
  // 3).
  std::uint8_t block[16] = {};
  bool ok = false;
  switch (c.width) {
    case 1: ok = bytes::ReadU8(buf, c.offset, u8); break;
    case 2: ok = bytes::ReadU16(buf, c.offset, u16); break;
    case 4: ok = bytes::ReadU32(buf, c.offset, u32); break;
    case 8: ok = bytes::ReadF64(buf, c.offset, f64); break;
    default: ok = bytes::ReadBytes(buf, c.offset, c.width, block); break;
  }
  EXPECT_EQ(ok, c.fits);
  // On refusal each typed destination must still hold its 0x5A or 9.0 pattern.
  if (!c.fits) {
    EXPECT_EQ(u8, 0x5A);
    EXPECT_EQ(u16, 0x5A5A);
    EXPECT_EQ(u32, 0x5A5A5A5Au);
    EXPECT_EQ(f64, 9.0);
  }
  Bytes out(c.size, 0);
  const std::uint8_t src[16] = {};
  bool wrote = false;
  switch (c.width) {
    case 1: wrote = bytes::WriteU8(out, c.offset, 1); break;
    case 2: wrote = bytes::WriteU16(out, c.offset, 1); break;
    case 4: wrote = bytes::WriteU32(out, c.offset, 1); break;
    case 8: wrote = bytes::WriteF64(out, c.offset, 1.0); break;
    default: wrote = bytes::WriteBytes(out, c.offset, src, c.width); break;
  }
  EXPECT_EQ(wrote, c.fits);
}

// A zero width at offset 4 of 4 bytes fits, but at offset 5 it fails, so an offset beyond the end
// is refused even for an empty range. The SIZE_MAX offset and the SIZE_MAX - 1 width check that a
// wrapped offset + width never passes as a fit.
INSTANTIATE_TEST_SUITE_P(
    Ranges, CheckedAccess,
    ::testing::Values(RangeCase{4, 0, 4, true}, RangeCase{4, 1, 4, false}, RangeCase{4, 3, 2, false},
                      RangeCase{4, 2, 2, true}, RangeCase{4, 4, 1, false}, RangeCase{0, 0, 1, false},
                      RangeCase{8, 0, 8, true}, RangeCase{7, 0, 8, false}, RangeCase{4, 4, 0, true},
                      RangeCase{4, 5, 0, false}, RangeCase{4, SIZE_MAX, 2, false},
                      RangeCase{4, 2, SIZE_MAX - 1, false}, RangeCase{16, 3, 13, true},
                      RangeCase{16, 4, 13, false}),
    [](const auto& i) {
      return test_names::Join("size", i.param.size, "at", i.param.offset, "width", i.param.width);
    });

// The reads take 1 + 2 + 4 + 3 = 10 of the 11 bytes, leaving one byte for Take(1).
TEST(Reader, ReadsInOrderAndTracksPosition) {
  const Bytes b = Hex("07 34 12 78 56 34 12 41 42 43 FF");
  bytes::Reader r(b);
  EXPECT_EQ(r.U8(), 7);
  EXPECT_EQ(r.U16(), 0x1234);
  EXPECT_EQ(r.U32(), 0x12345678u);
  char text[3];
  ASSERT_TRUE(r.Bytes(text, 3));
  EXPECT_EQ(std::string(text, 3), "ABC");
  EXPECT_EQ(r.position(), 10u);
  EXPECT_EQ(r.remaining(), 1u);
  EXPECT_EQ(r.Take(1).size(), 1u);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
}

// After the refused U16 the position stays at 2, but remaining reports 0. Every later call then
// fails or yields zero, even a zero-length Skip or Take.
TEST(Reader, FailureIsStickyAndLaterReadsGiveZero) {
  const Bytes b = Hex("01 02 03");
  bytes::Reader r(b);
  EXPECT_EQ(r.U16(), 0x0201);
  EXPECT_EQ(r.U16(), 0);  // one byte left: refused
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.position(), 2u);
  EXPECT_EQ(r.remaining(), 0u);
  // The byte that is still there is not handed out any more.
  EXPECT_EQ(r.U8(), 0);
  EXPECT_FALSE(r.Skip(0));
  EXPECT_TRUE(r.Take(0).empty());
  std::uint8_t x = 0x77;
  EXPECT_FALSE(r.Bytes(&x, 1));
  EXPECT_EQ(x, 0x77);
  EXPECT_FALSE(r.ok());
}

// Skip to exactly the end succeeds and one more byte fails. Take(5) of 4 bytes returns empty, and
// the failed reader then gives 0.0 from F64.
TEST(Reader, SkipAndTakePastTheEndFail) {
  const Bytes b = Hex("01 02 03 04");
  bytes::Reader skip(b);
  EXPECT_TRUE(skip.Skip(4));
  EXPECT_FALSE(skip.Skip(1));
  EXPECT_FALSE(skip.ok());

  bytes::Reader take(b);
  EXPECT_TRUE(take.Take(5).empty());
  EXPECT_FALSE(take.ok());
  EXPECT_EQ(take.F64(), 0.0);
}

// Zero-length operations succeed on an empty span, even Bytes with a null pointer. Only the first
// real read fails.
TEST(Reader, ZeroLengthReadsSucceedEvenOnAnEmptyBuffer) {
  bytes::Reader r(bytes::Span{});
  EXPECT_TRUE(r.Skip(0));
  EXPECT_TRUE(r.Bytes(nullptr, 0));
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.U8(), 0);
  EXPECT_FALSE(r.ok());
}

// Text(s, n) always writes exactly n bytes: "AB" is padded with two zero bytes and "TOOLONG" is
// cut to "TOO". That gives 1+2+4+2+4+4+3+4 = 24 bytes, and ToHex with false prints them without
// spaces.
TEST(Writer, BuildsLittleEndianBytesAndFixedTexts) {
  bytes::Writer w;
  w.U8(1);
  w.U16(0x0302);
  w.U32(0x07060504);
  w.I16(-2);
  w.I32(-1);
  w.Text("AB", 4);
  w.Text("TOOLONG", 3);
  w.F32(1.0f);
  EXPECT_EQ(bytes::ToHex(w.data(), false), "01020304050607FEFFFFFFFFFF41420000544F4F0000803F");
  EXPECT_EQ(w.size(), 24u);
}

struct HexCase {
  const char* text;
  bool ok;
  const char* canonical;
};

class FromHexCases : public ::testing::TestWithParam<HexCase> {};

// out starts as {0xEE}. A success must replace it completely, and a failure must leave it as it
// was.
TEST_P(FromHexCases, AcceptsDigitsAndBlanksOnly) {
  Bytes out = {0xEE};
  EXPECT_EQ(bytes::FromHex(GetParam().text, out), GetParam().ok) << GetParam().text;
  if (GetParam().ok) EXPECT_EQ(bytes::ToHex(out), GetParam().canonical);
  else EXPECT_EQ(out, Bytes{0xEE});
}

// Blanks, newline included, may fall anywhere, even inside a byte ("1 2" is 0x12). An odd digit
// count, a non-hex digit or a 0x prefix is refused, and an empty text gives no bytes.
INSTANTIATE_TEST_SUITE_P(Texts, FromHexCases,
                         ::testing::Values(HexCase{"00ff", true, "00 FF"},
                                           HexCase{"0a Bc\n1F", true, "0A BC 1F"}, HexCase{"", true, ""},
                                           HexCase{"abc", false, ""}, HexCase{"0g", false, ""},
                                           HexCase{"0x10", false, ""}, HexCase{"1 2", true, "12"}),
                         [](const auto& i) { return test_names::Join(test_names::Spelled{i.param.text}); });

}  // namespace
