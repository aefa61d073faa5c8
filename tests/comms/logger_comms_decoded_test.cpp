/*
 * Checks the readers that pull data back out of the decoded temporary file. Each case writes a
 * hand-built file of fixed-size records and checks what the reader copies, what it returns and
 * what it reports as left over. Block records hold a type, a 32-bit number, a 32-bit count and a
 * payload, padded to 264 or 8201 bytes. Intel HEX records are 42 bytes holding a count, an
 * address, a type and data. The fixture rewrites the same file before each case, so cases never
 * see each other's data. Readers return 0 on success and 255 on failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/logger_comms.h"
#include "comms_test_support.h"
#include "platform/bytes.h"

namespace {

using namespace commstest;
namespace files = platform::files;

// Block records as the decoded file holds them: type, number, count, payload.
Bytes BlockRecord(std::uint8_t type, std::uint32_t number, const Bytes& payload) {
  // Types 64 and 128 get the 8201-byte long record and every other type gets the 264-byte short
  // one. With 9 header bytes, a short record holds at most 255 payload bytes.
  const bool longRecord = type == 64 || type == 128;
  // Bytes past the payload are 0xEE, so a reader that copied beyond the count field would put 0xEE
  // into the result.
  Bytes r(longRecord ? 8201 : 264, 0xEE);
  r[0] = type;
  // The number sits at offset 1 and the count at offset 5, both written by PutU32. The payload
  // starts at offset 9.
  bytes::PutU32(r.data() + 1, number);
  bytes::PutU32(r.data() + 5, static_cast<std::uint32_t>(payload.size()));
  std::copy(payload.begin(), payload.end(), r.begin() + 9);
  return r;
}

// Byte 0 is the data count, bytes 2-3 the 16-bit address, byte 4 the record type and byte 6 onward
// the data. Bytes 1 and 5 stay zero, and 42 - 6 leaves room for 36 data bytes.
Bytes HexRecord(std::uint8_t type, std::uint16_t address, const Bytes& data) {
  Bytes r(42, 0);
  r[0] = static_cast<std::uint8_t>(data.size());
  bytes::PutU16(r.data() + 2, address);
  r[4] = type;
  std::copy(data.begin(), data.end(), r.begin() + 6);
  return r;
}

// Concatenates the record images in the given order into one file body.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class DecodedReaders : public ::testing::Test {
 protected:
  // The whole file is replaced on each call, so every table case starts from its own contents.
  void Write(const Bytes& content) { ASSERT_TRUE(files::WriteFileAtomic(path, content.data(), content.size())); }
  TempFolder folder_;
  TestComms comms;
  const std::string path = "coma0003.tmp";
};

// Each case gives the file, the byte count asked for, the exact and skip flags, and the expected
// result, data and leftover count.
TEST_F(DecodedReaders, ReadDecodedBlocks_Cases) {
  const Bytes a = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  const Bytes b = {21, 22, 23, 24};
  const Bytes b2 = {31, 32, 33, 34};
  // The end record is type 1 with no payload. Its number 18 is the total of a and b (14 + 4).
  const Bytes end = BlockRecord(1, 18, {});
  struct Case {
    const char* name;
    Bytes file;
    std::size_t n;
    int exact;
    int skip;
    int result;
    Bytes expected;
    std::size_t rest;
  };
  // Repeats with the same number and payload count once, while the same number with another
  // payload counts both (4 + 4 = 8). Skip drops 12 bytes, so 6 asked gives 13, 14 and then b.
  // Surplus bytes are reported as rest (4 here); with exact set, the surplus also makes the call
  // return 255. Type 5 records add nothing.
  const Case cases[] = {
      {"repeat three times counts once", Join({BlockRecord(0, 0, a), BlockRecord(0, 0, a), BlockRecord(0, 0, a), end}),
       14, 1, 0, 0, a, 0},
      {"same number, other payload: both", Join({BlockRecord(0, 14, b), BlockRecord(0, 14, b2), end}), 8, 1, 0, 0,
       Join({b, b2}), 0},
      {"skip drops the first 12", Join({BlockRecord(0, 0, a), BlockRecord(0, 14, b), end}), 6, 1, 1, 0,
       {13, 14, 21, 22, 23, 24}, 0},
      {"no end record", Join({BlockRecord(0, 0, a)}), 14, 0, 0, 255, a, 0},
      {"too few bytes", Join({BlockRecord(0, 0, b), end}), 14, 0, 0, 255, {}, 0},
      {"more than asked, not exact: rest kept", Join({BlockRecord(0, 0, a), BlockRecord(0, 14, b), end}), 14, 0, 0, 0,
       a, 4},
      {"more than asked, exact", Join({BlockRecord(0, 0, a), BlockRecord(0, 14, b), end}), 14, 1, 0, 255, a, 4},
      {"long record", Join({BlockRecord(128, 0, Bytes(500, 9)), end}), 500, 1, 0, 0, Bytes(500, 9), 0},
      {"restart records carry no data", Join({BlockRecord(5, 0, b), BlockRecord(0, 0, a), end}), 14, 1, 0, 0, a, 0},
  };
  for (const Case& c : cases) {
    Write(c.file);
    Bytes dest(c.n, 0);
    Bytes rest(16, 0);
    // Starting at 99 means a reader that never writes the count fails every case, since each
    // expects 0 or 4.
    std::size_t restCount = 99;
    EXPECT_EQ(comms.ReadDecodedBlocks(dest.data(), c.n, c.exact, path, c.skip, rest.data(), rest.size(), &restCount),
              c.result)
        << c.name;
    // An empty expectation checks only the result and the count, as in the too-few-bytes case.
    if (!c.expected.empty()) {
      EXPECT_EQ(dest, c.expected) << c.name;
    }
    EXPECT_EQ(restCount, c.rest) << c.name;
  }
}

TEST_F(DecodedReaders, ReadDecodedRecords_Cases) {
  const Bytes d1 = {1, 2, 3, 4};
  const Bytes d2 = {5, 6};
  // The HEX end record is type 1 with no data.
  const Bytes end = HexRecord(1, 0, {});
  struct Case {
    const char* name;
    Bytes file;
    std::size_t n;
    int endRequired;
    int result;
    Bytes expected;
  };
  // An identical record in a row is skipped. Fewer bytes than asked leaves the rest of dest at
  // zero and returns 255. A count of 5 takes only the first byte of d2. A 20-byte tail, shorter
  // than one 42-byte record, is ignored.
  const Case cases[] = {
      {"ends exactly at the count, end record", Join({HexRecord(0, 0, d1), HexRecord(0, 4, d2), end}), 6, 1, 0,
       {1, 2, 3, 4, 5, 6}},
      {"end required but missing", Join({HexRecord(0, 0, d1), HexRecord(0, 4, d2)}), 6, 1, 255, {1, 2, 3, 4, 5, 6}},
      {"end not required", Join({HexRecord(0, 0, d1), HexRecord(0, 4, d2)}), 6, 0, 0, {1, 2, 3, 4, 5, 6}},
      {"identical record skipped", Join({HexRecord(0, 0, d1), HexRecord(0, 0, d1), HexRecord(0, 4, d2), end}), 6, 1,
       0, {1, 2, 3, 4, 5, 6}},
      {"fewer than asked", Join({HexRecord(0, 0, d1), end}), 6, 1, 255, {1, 2, 3, 4, 0, 0}},
      {"more than asked fits the count", Join({HexRecord(0, 0, d1), HexRecord(0, 4, d2), end}), 5, 1, 0,
       {1, 2, 3, 4, 5}},
      {"cut-off record ignored", Join({HexRecord(0, 0, d1), end, Bytes(20, 7)}), 4, 1, 0, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    Write(c.file);
    Bytes dest(c.n, 0);
    EXPECT_EQ(comms.ReadDecodedRecords(dest.data(), c.n, c.endRequired, path), c.result) << c.name;
    EXPECT_EQ(dest, c.expected) << c.name;
  }
}

// Each 505-byte block yields its last 500 bytes, and the first five are passed over.
TEST_F(DecodedReaders, DataBlocksOf505_CountAndRead) {
  Bytes file;
  for (int block = 0; block < 2; ++block) {
    Bytes b(505, 0);
    // Byte i of block k is k*7 + i, so dest[0] is 5 (block 0, i = 5) and dest[500] is 7 + 5 = 12.
    for (std::size_t i = 5; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(block * 7 + i);
    file.insert(file.end(), b.begin(), b.end());
  }
  // The 105-byte tail adds 100 bytes, for 500 + 500 + 100 = 1100 in all.
  Bytes tail(105, 3);
  file.insert(file.end(), tail.begin(), tail.end());
  Write(file);
  EXPECT_EQ(comms.CountDecodedBytes(path), 1100u);
  Bytes dest(1100);
  EXPECT_EQ(comms.ReadDecodedData(dest.data(), dest.size(), path), 0);
  EXPECT_EQ(dest[0], 5);
  EXPECT_EQ(dest[500], 12);
  EXPECT_EQ(dest[1099], 3);
  // Asking one byte more than the file yields fails.
  Bytes more(1101);
  EXPECT_EQ(comms.ReadDecodedData(more.data(), more.size(), path), 255);
  // A last read of fewer than 6 bytes ends the file.
  file.resize(1010 + 5);
  // The file is now 1015 bytes: two whole blocks plus a 5-byte remnant that yields nothing, so the
  // count is 1000.
  Write(file);
  EXPECT_EQ(comms.CountDecodedBytes(path), 1000u);
}

TEST_F(DecodedReaders, ReadDecodedHead_AndMissingFile) {
  Write({9, 8, 7});
  Bytes head(3);
  EXPECT_EQ(comms.ReadDecodedHead(head.data(), 3, path), 0);
  EXPECT_EQ(head, Bytes({9, 8, 7}));
  Bytes longer(4);
  // A head read larger than the 3-byte file fails.
  EXPECT_EQ(comms.ReadDecodedHead(longer.data(), 4, path), 255);
  Bytes any(4);
  // For a file that does not exist, every reader returns 255 and the count is 0.
  EXPECT_EQ(comms.ReadDecodedHead(any.data(), 4, "missing.tmp"), 255);
  EXPECT_EQ(comms.ReadDecodedRecords(any.data(), 4, 0, "missing.tmp"), 255);
  EXPECT_EQ(comms.ReadDecodedBlocks(any.data(), 4, 0, "missing.tmp"), 255);
  EXPECT_EQ(comms.CountDecodedBytes("missing.tmp"), 0u);
}

}  // namespace
