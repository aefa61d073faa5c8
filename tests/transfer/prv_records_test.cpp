// The PRV controller's own command records, each from a control block of
// distinct bytes, and the two orders of its full settings.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "transfer/prv_records.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace pr = prv_records;

// Byte i holds (i * 7 + 3) & 0xFF.
void FillDistinct(std::uint8_t* b, std::size_t n) {
  // The pattern repeats every 256 bytes, so in this 768-byte block b[i] equals b[i + 256].
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
}

Bytes Span(const std::uint8_t* b, int from, int count) { return Bytes(b + from, b + from + count); }

// A code byte followed by count bytes from offset from.
Bytes With(std::uint8_t code, const std::uint8_t* b, int from, int count) {
  Bytes r{code};
  const Bytes s = Span(b, from, count);
  r.insert(r.end(), s.begin(), s.end());
  return r;
}

class PrvRecords : public ::testing::Test {
 protected:
  // Every test starts from the pattern. Caret writes into the block, which is why its test refills
  // it.
  PrvRecords() { FillDistinct(b, sizeof b); }
  std::uint8_t b[768];
};

TEST_F(PrvRecords, IdentityRecordsCopyTheirBytes) {
  EXPECT_EQ(pr::IdText(b), With(0x12, b, 2, 8));
  EXPECT_EQ(pr::Name(b), With(0x09, b, 10, 16));
  EXPECT_EQ(pr::Comment(b), With(0x0D, b, 568, 128));
  // Reset is 45 bytes: 0x51 and 44 zeros, independent of the block.
  Bytes q(45, 0);
  q[0] = 0x51;
  EXPECT_EQ(pr::Reset(), q);
  EXPECT_EQ(pr::MessageStart(), (Bytes{0x97, 2}));
}

TEST_F(PrvRecords, ControlRecordsTakeTheirFields) {
  // SampleRate appends a 0 after its two bytes. SummerTime keeps only the low four bits of offset
  // 33.
  EXPECT_EQ(pr::SampleRate(b), (Bytes{0x1F, b[42], b[43], 0}));
  EXPECT_EQ(pr::Limits(b), (Bytes{0x47, b[44], b[45], b[46], b[47], b[59], b[53]}));
  EXPECT_EQ(pr::SummerTime(b), (Bytes{0x4B, b[34], b[35], b[36], b[37], static_cast<std::uint8_t>(b[33] & 0x0F)}));
  EXPECT_EQ(pr::FaultPressure(b), (Bytes{0x5A, b[54], b[55]}));
  EXPECT_EQ(pr::ControlByte(b), (Bytes{0x5B, b[58]}));
  // 17 bytes: offsets 520, 522 and 523, then 740-743, then nine zeros.
  EXPECT_EQ(pr::Override(b), (Bytes{0x60, b[520], b[522], b[523], b[740], b[741], b[742], b[743], 0, 0, 0, 0, 0, 0,
                                    0, 0, 0}));
  // Offset 194 feeds two records. Restart takes bits 0-1 (& 0x03) and Secondary takes bits 3-4 (&
  // 0x18), left in place.
  EXPECT_EQ(pr::Restart(b), (Bytes{0x61, b[196], b[200], b[201], static_cast<std::uint8_t>(b[194] & 0x03), b[202],
                                   b[203], b[204], b[205], b[206], b[207], b[208], b[209]}));
  EXPECT_EQ(pr::Secondary(b), (Bytes{0x62, static_cast<std::uint8_t>(b[194] & 0x18), b[198], b[199]}));
}

TEST_F(PrvRecords, ListsOfFlowLevelsAndTimePressureEntries) {
  EXPECT_EQ(pr::FlowLevels(b), With(0x5C, b, 62, 128));
  const Bytes t = pr::TimePressure(b);
  // 1 code byte + 32 entries of 8 bytes = 257.
  ASSERT_EQ(t.size(), 257u);
  EXPECT_EQ(t[0], 0x5D);
  for (int i = 0; i < 32; ++i) {
    // Entry i comes from offset 256 + 8i, so entry 1 is at 264. Its bytes 1-3 go out as zeros,
    // whatever the block holds.
    const int at = 256 + 8 * i;
    const Bytes entry(t.begin() + 1 + 8 * i, t.begin() + 9 + 8 * i);
    EXPECT_EQ(entry, (Bytes{b[at], 0, 0, 0, b[at + 4], b[at + 5], b[at + 6], b[at + 7]})) << "entry " << i;
  }
}

// Bit 2 of byte 512 clear: the block's word at 516 becomes 0 and the record
// carries that 0; set: the word goes as stored.
TEST_F(PrvRecords, CaretClearsTheEndWordWithoutBit2) {
  // 0xFB has every bit set except bit 2.
  b[512] = 0xFB;
  const std::uint8_t pressure[2] = {b[514], b[515]};
  EXPECT_EQ(pr::Caret(b), (Bytes{0x5E, 0xFB, pressure[0], pressure[1], 0, 0}));
  EXPECT_EQ(b[516], 0);
  EXPECT_EQ(b[517], 0);
  // Refills the block because the call above zeroed offsets 516 and 517. 0x04 sets only bit 2.
  FillDistinct(b, sizeof b);
  b[512] = 0x04;
  EXPECT_EQ(pr::Caret(b), (Bytes{0x5E, 0x04, b[514], b[515], b[516], b[517]}));
  // The pattern bytes are nonzero here, which shows the word was carried and not cleared.
  EXPECT_NE(b[516] | b[517], 0);
}

std::vector<int> Codes(const std::vector<pr::Record>& records) {
  std::vector<int> codes;
  for (const auto& r : records) codes.push_back(r[0]);
  return codes;
}

TEST_F(PrvRecords, FullSettingsInTheSessionAndMessageOrders) {
  // The session order starts with the id text and the reset and includes the flow and
  // time-pressure lists. The message order starts with MessageStart and drops 0x12, 0x51, 0x09,
  // 0x0D, 0x5C and 0x5D. Neither order includes Caret's 0x5E.
  EXPECT_EQ(Codes(pr::SessionSettings(b)),
            (std::vector<int>{0x12, 0x51, 0x09, 0x0D, 0x1F, 0x47, 0x4B, 0x5A, 0x5B, 0x60, 0x5C, 0x5D, 0x0B, 0x61, 0x62}));
  EXPECT_EQ(Codes(pr::MessageSettings(b)),
            (std::vector<int>{0x97, 0x1F, 0x47, 0x4B, 0x5A, 0x5B, 0x60, 0x0B, 0x61, 0x62}));
}

}  // namespace
