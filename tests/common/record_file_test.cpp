/*
 * Checks CRecordFile's container format and its record readers and writers against Parse, a
 * separate reading of the raw bytes. A container starts with a little-endian 32-bit checksum of
 * every byte from offset 4, then a 35-byte identification record from offset 4 whose bytes 8 to 11
 * hold the total file length, then records whose 4-byte heads hold tag, id and a little-endian
 * 16-bit length that includes the head. Tests write through WriteRecord, WriteItems and
 * WriteKeyedRecord, then inspect the bytes or read back through ReadRecord, ReadItems,
 * ForEachRecord and HasKeyedRecord. Later tests feed damaged, oversized, locked or hand-built
 * files and require readers to stop at the last whole record and writers to leave such files byte
 * for byte unchanged.
 */
#include "common/record_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace files = platform::files;
namespace clk = platform::clock;

namespace {

using Bytes = std::vector<std::uint8_t>;

// An independent reading of the container: checksum, total length and the
// live records in file order, straight from the bytes.
struct Parsed {
  // sumOk compares the stored checksum with the byte sum from offset 4; totalOk compares the
  // stored total with the real file size.
  bool sumOk = false;
  bool totalOk = false;
  struct Rec {
    int tag, id;
    Bytes payload;
  };
  std::vector<Rec> records;  // after the identification record, dead ones included
};

std::uint32_t Le32(const Bytes& b, std::size_t o) {
  return b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (static_cast<std::uint32_t>(b[o + 3]) << 24);
}

// Files under 35 bytes give both flags false and no records.
Parsed Parse(const Bytes& b) {
  Parsed p;
  if (b.size() < 35) return p;
  std::uint32_t sum = 0;
  for (std::size_t i = 4; i < b.size(); ++i) sum += b[i];
  p.sumOk = Le32(b, 0) == sum;
  p.totalOk = Le32(b, 8) == b.size();
  std::size_t pos = 35;
  // The walk stops at the first head whose length is 4 or less or runs past the end, so a broken
  // head hides everything behind it, the same stopping rule the broken-head test expects of
  // CRecordFile.
  while (pos + 4 <= b.size()) {
    const std::size_t len = b[pos + 2] | (b[pos + 3] << 8);
    if (len <= 4 || pos + len > b.size()) break;
    p.records.push_back({b[pos], b[pos + 1], Bytes(b.begin() + pos + 4, b.begin() + pos + len)});
    pos += len;
  }
  return p;
}

Bytes FileBytes(const std::string& path) {
  Bytes b;
  files::ReadWholeFile(path, b);
  return b;
}

// Writes bytes through the platform's atomic writer rather than CRecordFile, so any content,
// container or not, can be planted.
void PutFile(const std::string& path, const Bytes& b) { files::WriteFileAtomic(path, b.data(), b.size()); }

// Gives first, first + 1 and so on, wrapping past 255, so payloads of different starts differ.
Bytes Payload(std::size_t n, std::uint8_t first) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(first + i);
  return b;
}

// Every test uses unit.cfg in a fresh temporary folder, with the file layer reset before and after
// and a manual clock in place.
class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override { files::testing::Reset(); }
  void TearDown() override { files::testing::Reset(); }
  std::string Path() const { return folder_.Path("unit.cfg"); }

  CurrentTempFolder folder_;
  clk::ScopedClock clock_{std::make_unique<clk::ManualClock>()};
  CRecordFile rf_;
};

TEST_F(RecordFileTest, Create_NewPath_GivesThe35ByteIdentificationOnly) {
  ASSERT_TRUE(rf_.Create(Path()));
  const Bytes b = FileBytes(Path());
  // Four checksum bytes, tag 0x81, id 0, length 31, then the total 35 as a 32-bit value; with the
  // 23-character identification text this makes 12 + 23 = 35 bytes.
  Bytes expected = {0, 0, 0, 0, 0x81, 0, 31, 0, 35, 0, 0, 0};
  const std::string ident = "MARKAL FOR WINDOWS V1.0";
  expected.insert(expected.end(), ident.begin(), ident.end());
  std::uint32_t sum = 0;
  // The checksum covers bytes 4 to 34 and is stored low byte first.
  for (std::size_t i = 4; i < expected.size(); ++i) sum += expected[i];
  for (int i = 0; i < 4; ++i) expected[i] = static_cast<std::uint8_t>(sum >> (8 * i));
  EXPECT_EQ(b, expected);
  EXPECT_EQ(CRecordFile::Verify(MemoryFile(b)), 0);
}

TEST_F(RecordFileTest, Create_ExistingFile_IsReplaced) {
  const Bytes data = Payload(10, 1);
  ASSERT_TRUE(rf_.WriteRecord(Path(), 5, 1, data.data(), 1, 10, false));
  // The file already holds a record, and Create must bring it back to the bare 35 bytes.
  ASSERT_TRUE(rf_.Create(Path()));
  EXPECT_EQ(FileBytes(Path()).size(), 35u);
}

TEST_F(RecordFileTest, Verify_DamagedFiles_GiveTheirCodes) {
  const Bytes data = Payload(8, 7);
  ASSERT_TRUE(rf_.WriteRecord(Path(), 3, 2, data.data(), 4, 2, false));
  const Bytes good = FileBytes(Path());
  ASSERT_EQ(CRecordFile::Verify(MemoryFile(good)), 0);

  struct Case {
    const char* name;
    Bytes bytes;
    int expected;
  };
  Bytes changed = good;
  // Offset 40 lies in the payload of the only record, whose head takes offsets 35 to 38.
  changed[40] ^= 0x10;
  Bytes appended = good;
  appended.push_back(9);
  appended.push_back(9);
  MemoryFile fixedSum(appended);
  {
    // The two appended bytes change the sum, so it is recomputed and stored again, leaving only
    // the total at offset 8 stale.
    const std::uint32_t sum = CRecordFile::Checksum(fixedSum);
    for (int i = 0; i < 4; ++i) fixedSum.data()[i] = static_cast<std::uint8_t>(sum >> (8 * i));
  }
  Bytes notIdent = good;
  notIdent[4] = 0x80;
  MemoryFile notIdentFixed(notIdent);
  // Tag 0x80 replaces 0x81; the expected code 3 shows checksum and total agree again after
  // UpdateHeader, so only the tag is wrong.
  CRecordFile::UpdateHeader(notIdentFixed);
  // Verify gives 2 for a wrong checksum, files too short to hold one included, 1 when the checksum
  // matches but the total does not, and 3 when the first record is not the identification.
  const Case cases[] = {
      {"a byte changed after offset 4", changed, 2},
      {"bytes appended, checksum fixed, total not", fixedSum.data(), 1},
      {"first record not the identification", notIdentFixed.data(), 3},
      {"shorter than 4 bytes", Bytes{1, 2, 3}, 2},
      {"empty", Bytes{}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CRecordFile::Verify(MemoryFile(c.bytes)), c.expected);
  }
}

TEST_F(RecordFileTest, WriteItems_ThenReadItems_ReadsBackItemByItemAndSumChecks) {
  Bytes a = Payload(12, 1), b = Payload(300, 50), c = Payload(4, 200);
  // Descriptors chain through their last field; buffer, element size and count give the payload,
  // so da writes 2 × 6 = 12 bytes and db 3 × 100 = 300, in chain order.
  RecordDescriptor dc{9, 0, c.data(), 4, 1, 0, nullptr};
  RecordDescriptor db{7, 3, b.data(), 3, 100, 0, &dc};
  RecordDescriptor da{7, 2, a.data(), 2, 6, 0, &db};
  ASSERT_TRUE(rf_.WriteItems(Path(), &da, true));

  const Parsed p = Parse(FileBytes(Path()));
  EXPECT_TRUE(p.sumOk);
  EXPECT_TRUE(p.totalOk);
  ASSERT_EQ(p.records.size(), 3u);
  EXPECT_EQ(p.records[0].payload, a);
  EXPECT_EQ(p.records[1].payload, b);
  EXPECT_EQ(p.records[2].payload, c);

  // rb has room for 400 bytes while record 7/3 holds 300, so its filled count is 300 and rb[300]
  // keeps 0xEE; qm asks for the absent tag 9 id 9, so its filled count drops from 77 to 0 and its
  // buffer stays 0x5A.
  Bytes ra(12), rb(400, 0xEE), rc(4), rmissing(6, 0x5A);
  RecordDescriptor qm{9, 9, rmissing.data(), 6, 1, 77, nullptr};
  RecordDescriptor qc{9, 0, rc.data(), 4, 1, 0, &qm};
  RecordDescriptor qb{7, 3, rb.data(), 1, 400, 0, &qc};
  RecordDescriptor qa{7, 2, ra.data(), 12, 1, 0, &qb};
  ASSERT_EQ(rf_.ReadItems(Path(), &qa), 0);
  EXPECT_EQ(qa.filled, 12);
  EXPECT_EQ(ra, a);
  EXPECT_EQ(qb.filled, 300);
  EXPECT_TRUE(std::equal(b.begin(), b.end(), rb.begin()));
  EXPECT_EQ(rb[300], 0xEE);
  EXPECT_EQ(qc.filled, 4);
  EXPECT_EQ(rc, c);
  EXPECT_EQ(qm.filled, 0);
  EXPECT_EQ(rmissing, Bytes(6, 0x5A));
}

TEST_F(RecordFileTest, ReadItems_TwoDescriptorsOfOneTag_FilledFromFirstTwoRecordsInOrder) {
  const Bytes r1 = Payload(5, 1), r2 = Payload(5, 100), r3 = Payload(5, 200);
  for (const Bytes* r : {&r1, &r2, &r3}) ASSERT_TRUE(rf_.WriteRecord(Path(), 4, 4, r->data(), 5, 1, false));
  Bytes o1(5), o2(5);
  RecordDescriptor d2{4, 4, o2.data(), 5, 1, 0, nullptr};
  // Three records share tag 4 id 4; the first descriptor takes the first record, the second the
  // next, and r3 is left unread.
  RecordDescriptor d1{4, 4, o1.data(), 5, 1, 0, &d2};
  ASSERT_EQ(rf_.ReadItems(Path(), &d1), 0);
  EXPECT_EQ(o1, r1);
  EXPECT_EQ(o2, r2);
}

TEST_F(RecordFileTest, ReadItems_BadFiles_GiveMinusOneAndTouchNothing) {
  const Bytes data = Payload(6, 1);
  ASSERT_TRUE(rf_.WriteRecord(Path(), 1, 1, data.data(), 6, 1, false));
  Bytes damaged = FileBytes(Path());
  damaged.back() ^= 1;
  struct Case {
    const char* name;
    bool exists;
    Bytes bytes;
  };
  const Case cases[] = {
      {"missing", false, {}},
      {"four bytes", true, Bytes{0, 0, 0, 0}},
      {"checksum wrong", true, damaged},
  };
  // The file is deleted first so the missing case is really missing; every case must give -1 and
  // leave the 0x33 bytes alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files::DeleteFile(Path());
    if (c.exists) PutFile(Path(), c.bytes);
    Bytes out(6, 0x33);
    RecordDescriptor d{1, 1, out.data(), 6, 1, 5, nullptr};
    EXPECT_EQ(rf_.ReadItems(Path(), &d), -1);
    EXPECT_EQ(out, Bytes(6, 0x33));
  }
}

TEST_F(RecordFileTest, WriteRecord_Replace_SameSizeInPlaceOtherSizeLeavesDeadRecord) {
  const Bytes first = Payload(10, 1), same = Payload(10, 60), longer = Payload(14, 90), other = Payload(3, 3);
  ASSERT_TRUE(rf_.WriteRecord(Path(), 8, 1, first.data(), 1, 10, true));
  ASSERT_TRUE(rf_.WriteRecord(Path(), 8, 2, other.data(), 1, 3, true));
  // A replacing write of the same size goes in place, so the record count stays 2.
  ASSERT_TRUE(rf_.WriteRecord(Path(), 8, 1, same.data(), 1, 10, true));
  Parsed p = Parse(FileBytes(Path()));
  ASSERT_EQ(p.records.size(), 2u);
  EXPECT_EQ(p.records[0].payload, same);

  // 2 × 7 = 14 bytes no longer fits: the old record is marked dead with tag 255, keeping its id
  // and payload, and the new one is appended.
  ASSERT_TRUE(rf_.WriteRecord(Path(), 8, 1, longer.data(), 2, 7, true));
  p = Parse(FileBytes(Path()));
  ASSERT_EQ(p.records.size(), 3u);
  EXPECT_EQ(p.records[0].tag, 255);
  EXPECT_EQ(p.records[0].id, 1);
  EXPECT_EQ(p.records[0].payload, same);
  EXPECT_EQ(p.records[2].tag, 8);
  EXPECT_EQ(p.records[2].payload, longer);

  // Dead records are not revived by a replacing write of the old size.
  ASSERT_TRUE(rf_.WriteRecord(Path(), 8, 1, first.data(), 1, 10, true));
  p = Parse(FileBytes(Path()));
  // The live 14-byte record at index 2 dies in turn and the 10-byte record is appended fourth,
  // with checksum and total still right.
  ASSERT_EQ(p.records.size(), 4u);
  EXPECT_EQ(p.records[0].tag, 255);
  EXPECT_EQ(p.records[2].tag, 255);
  EXPECT_EQ(p.records[3].payload, first);
  EXPECT_TRUE(p.sumOk && p.totalOk);

  Bytes out(20);
  // Only the last record is live for 8/1, so its 10 bytes are read into the 20-byte buffer and 10
  // is returned.
  EXPECT_EQ(rf_.ReadRecord(Path(), 8, 1, out.data(), 1, 20, true), 10);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), out.begin()));
}

TEST_F(RecordFileTest, WriteRecord_WithoutReplace_Appends) {
  const Bytes a = Payload(4, 1), b = Payload(4, 9);
  ASSERT_TRUE(rf_.WriteRecord(Path(), 2, 2, a.data(), 4, 1, false));
  // Without replacing, a second record of the same tag and id is added after the first.
  ASSERT_TRUE(rf_.WriteRecord(Path(), 2, 2, b.data(), 4, 1, false));
  const Parsed p = Parse(FileBytes(Path()));
  ASSERT_EQ(p.records.size(), 2u);
  EXPECT_EQ(p.records[1].payload, b);
}

TEST_F(RecordFileTest, ReadRecord_PassesOverRecordsTooBigForTheBuffer) {
  const Bytes big = Payload(40, 1), small = Payload(8, 100);
  ASSERT_TRUE(rf_.WriteRecord(Path(), 6, 6, big.data(), 40, 1, false));
  ASSERT_TRUE(rf_.WriteRecord(Path(), 6, 6, small.data(), 8, 1, false));
  Bytes out(10, 0);
  // Buffer room is 2 × 5 = 10 bytes, so the 40-byte record is passed over and the 8-byte one after
  // it is read; an absent id or file gives 0.
  EXPECT_EQ(rf_.ReadRecord(Path(), 6, 6, out.data(), 2, 5, false), 8);
  EXPECT_TRUE(std::equal(small.begin(), small.end(), out.begin()));
  EXPECT_EQ(rf_.ReadRecord(Path(), 6, 7, out.data(), 2, 5, false), 0);
  EXPECT_EQ(rf_.ReadRecord(folder_.Path("absent.cfg"), 6, 6, out.data(), 2, 5, false), 0);
}

TEST_F(RecordFileTest, ReadRecord_VerifyFirst_RefusesDamagedFileThatPlainReadStillReads) {
  const Bytes a = Payload(8, 1);
  ASSERT_TRUE(rf_.WriteRecord(Path(), 6, 6, a.data(), 8, 1, false));
  Bytes b = FileBytes(Path());
  // Flipping byte 0 damages only the stored checksum; with verification ReadRecord refuses,
  // without it the record is read as before.
  b[0] ^= 1;
  PutFile(Path(), b);
  Bytes out(8);
  EXPECT_EQ(rf_.ReadRecord(Path(), 6, 6, out.data(), 8, 1, true), 0);
  EXPECT_EQ(rf_.ReadRecord(Path(), 6, 6, out.data(), 8, 1, false), 8);
}

TEST_F(RecordFileTest, KeyedRecords_CoexistDeleteOneAndReuseItsSlot) {
  Bytes k1 = {'K', '1', 0, 0, 1, 1, 1, 1}, k2 = {'K', '2', 0, 0, 2, 2, 2, 2}, k3 = {'K', '3', 0, 0, 3, 3, 3, 3};
  // Different keys give separate records; a lookup must match key and the remaining arguments, and
  // 9 in place of 8 finds nothing.
  ASSERT_TRUE(rf_.WriteKeyedRecord(Path(), 20, 1, k1.data(), k1.data(), 1, 2, 8));
  ASSERT_TRUE(rf_.WriteKeyedRecord(Path(), 20, 1, k2.data(), k2.data(), 1, 2, 8));
  EXPECT_TRUE(rf_.HasKeyedRecord(Path(), 20, 1, "K1", 1, 2, 8));
  EXPECT_TRUE(rf_.HasKeyedRecord(Path(), 20, 1, "K2", 1, 2, 8));
  EXPECT_FALSE(rf_.HasKeyedRecord(Path(), 20, 1, "K3", 1, 2, 8));
  EXPECT_FALSE(rf_.HasKeyedRecord(Path(), 20, 1, "K1", 1, 2, 9));

  // Same key: overwritten in place.
  k1[7] = 0x77;
  // The key may be given as the payload's own first bytes or as a separate string; both name K1,
  // so the record is overwritten in place.
  ASSERT_TRUE(rf_.WriteKeyedRecord(Path(), 20, 1, k1.data(), "K1", 1, 2, 8));
  Parsed p = Parse(FileBytes(Path()));
  ASSERT_EQ(p.records.size(), 2u);
  EXPECT_EQ(p.records[0].payload, k1);

  rf_.DeleteKeyedRecord(Path(), 20, 1, "K1", 1, 2, 8);
  EXPECT_FALSE(rf_.HasKeyedRecord(Path(), 20, 1, "K1", 1, 2, 8));
  EXPECT_TRUE(rf_.HasKeyedRecord(Path(), 20, 1, "K2", 1, 2, 8));
  Bytes out(8);
  // After K1 is deleted, K2 is the only live tag-20 record, so ReadRecord returns it.
  EXPECT_EQ(rf_.ReadRecord(Path(), 20, 1, out.data(), 1, 8, true), 8);
  EXPECT_EQ(out, k2);

  // A new key takes the dead slot of the same size.
  ASSERT_TRUE(rf_.WriteKeyedRecord(Path(), 20, 1, k3.data(), "K3", 1, 2, 8));
  p = Parse(FileBytes(Path()));
  ASSERT_EQ(p.records.size(), 2u);
  // K3 takes index 0 where K1 was and the count stays 2, unlike the replacing WriteRecord above,
  // which appended instead of reviving a dead record.
  EXPECT_EQ(p.records[0].tag, 20);
  EXPECT_EQ(p.records[0].payload, k3);
  EXPECT_TRUE(p.sumOk && p.totalOk);
}

TEST_F(RecordFileTest, DeleteKeyedRecord_MissingFile_CreatesNothing) {
  // Deleting from a missing file must not create an empty container.
  rf_.DeleteKeyedRecord(Path(), 20, 1, "K1", 1, 2, 8);
  EXPECT_FALSE(files::Exists(Path()));
}

class CountingRecordFile : public CRecordFile {
 public:
  // Records each call as the payload's first byte and the file offset of the record head.
  void OnRecord(void* payload, std::int64_t headPosition) override {
    seen.push_back({static_cast<std::uint8_t*>(payload)[0], headPosition});
  }
  std::vector<std::pair<int, std::int64_t>> seen;
};

TEST_F(RecordFileTest, ForEachRecord_CallsOnRecordOrCallbackForEachFittingRecord) {
  const Bytes a = Payload(4, 10), big = Payload(9, 20), b = Payload(4, 30);
  CountingRecordFile rf;
  ASSERT_TRUE(rf.WriteRecord(Path(), 5, 0, a.data(), 4, 1, false));
  ASSERT_TRUE(rf.WriteRecord(Path(), 5, 0, big.data(), 9, 1, false));
  ASSERT_TRUE(rf.WriteRecord(Path(), 5, 0, b.data(), 4, 1, false));
  Bytes buffer(4);
  // The 4-byte buffer, 2 × 2, skips the 9-byte record; heads sit at 35 and at 35 + 8 + 13 = 56,
  // the first two records being 4 + 4 and 4 + 9 bytes long.
  rf.ForEachRecord(Path(), 5, 0, buffer.data(), 2, 2);
  ASSERT_EQ(rf.seen.size(), 2u);
  EXPECT_EQ(rf.seen[0], std::make_pair(10, std::int64_t{35}));
  EXPECT_EQ(rf.seen[1], std::make_pair(30, std::int64_t{35 + 8 + 13}));
  int calls = 0;
  // Given a callback, ForEachRecord calls it instead of OnRecord, so seen does not grow.
  rf.ForEachRecord(Path(), 5, 0, buffer.data(), 2, 2, [&](void*) { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(rf.seen.size(), 2u);
}

// Files that are cut short or carry lying lengths are walked only as far as
// their whole records go; nothing past the end is read.
TEST_F(RecordFileTest, Walk_BrokenHeads_StopQuietlyAndWriterAppendsWhereReadersSeeIt) {
  const Bytes a = Payload(6, 1);
  ASSERT_TRUE(rf_.WriteRecord(Path(), 3, 3, a.data(), 6, 1, false));
  const Bytes good = FileBytes(Path());
  struct Case {
    const char* name;
    Bytes tail;
  };
  // In the head length 4 case a well-formed 10-byte record follows, and it must stay unseen
  // because the walk stops at the empty head.
  const Case cases[] = {
      {"head announces more than is left", Bytes{3, 3, 0x40, 0, 1, 2, 3}},
      {"head length 4", Bytes{3, 3, 4, 0, 3, 3, 10, 0, 1, 2, 3, 4, 5, 6}},
      {"head length 0", Bytes{3, 3, 0, 0}},
      {"half a head", Bytes{3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFile withTail(good);
    withTail.SeekToEnd();
    withTail.Write(c.tail.data(), c.tail.size());
    // Checksum and total are brought up to date so Verify accepts each file; only the record walk
    // can reject the tail.
    CRecordFile::UpdateHeader(withTail);
    PutFile(Path(), withTail.data());
    ASSERT_EQ(CRecordFile::Verify(withTail), 0);

    Bytes o1(6), o2(6, 0x44);
    RecordDescriptor d2{3, 3, o2.data(), 6, 1, 0, nullptr};
    RecordDescriptor d1{3, 3, o1.data(), 6, 1, 0, &d2};
    // Only the first record is read; d2 stays at 0 and its buffer untouched.
    ASSERT_EQ(rf_.ReadItems(Path(), &d1), 0);
    EXPECT_EQ(o1, a);
    EXPECT_EQ(d2.filled, 0);
    EXPECT_EQ(o2, Bytes(6, 0x44));

    const Bytes b = Payload(6, 50);
    // Readers then find the new record as the second one, so the writer must have put it where the
    // walk stops, not behind the broken tail.
    ASSERT_TRUE(rf_.WriteRecord(Path(), 3, 3, b.data(), 6, 1, false));
    ASSERT_EQ(rf_.ReadItems(Path(), &d1), 0);
    EXPECT_EQ(d2.filled, 6);
    EXPECT_EQ(o2, b);
  }
}

TEST_F(RecordFileTest, Writers_RefuseRecordsTheFormatCannotHold) {
  Bytes big(70000, 1);
  // The 16-bit length includes the 4-byte head, so 65531 payload bytes is the most a record holds
  // and 65532 is refused, as are a size and count whose product is far too large, a count of 0 and
  // tag 255, the dead-record tag.
  EXPECT_FALSE(rf_.WriteRecord(Path(), 1, 1, big.data(), 1, 65532, false));
  EXPECT_FALSE(rf_.WriteRecord(Path(), 1, 1, big.data(), 0x10000, 0x10000, false));
  EXPECT_FALSE(rf_.WriteRecord(Path(), 1, 1, big.data(), 4, 0, false));
  EXPECT_FALSE(rf_.WriteRecord(Path(), 255, 1, big.data(), 4, 1, false));
  // None of the refused writes creates the file.
  EXPECT_FALSE(files::Exists(Path()));
  EXPECT_TRUE(rf_.WriteRecord(Path(), 1, 1, big.data(), 1, 65531, false));
  Bytes out(65531);
  EXPECT_EQ(rf_.ReadRecord(Path(), 1, 1, out.data(), 1, 65531, true), 65531);
}

TEST_F(RecordFileTest, Writers_FileThatIsNoContainer_IsLeftAlone) {
  const Bytes notContainer = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'};
  PutFile(Path(), notContainer);
  const Bytes a = Payload(4, 1);
  // A file without the container layout makes both writers fail and stays byte for byte as it was.
  EXPECT_FALSE(rf_.WriteRecord(Path(), 1, 1, a.data(), 4, 1, true));
  EXPECT_FALSE(rf_.WriteKeyedRecord(Path(), 1, 1, a.data(), a.data(), 4, 1, 1));
  EXPECT_EQ(FileBytes(Path()), notContainer);
}

// A container longer than the format's bound (a sparse or damaged file) is
// refused by readers and writers with their failure results, without
// reading it; one at the bound is still read.
TEST_F(RecordFileTest, FileLongerThanTheBound_IsRefusedByEveryReaderAndWriter) {
  const Bytes a = Payload(8, 1);
  ASSERT_TRUE(rf_.WriteRecord(Path(), 1, 1, a.data(), 8, 1, true));
  Bytes buffer(8);
  // resize_file pads with zero bytes up to exactly kMaxFileLength, which ReadRecord without
  // verification still reads.
  std::filesystem::resize_file(Path(), static_cast<std::uintmax_t>(CRecordFile::kMaxFileLength));
  ASSERT_EQ(rf_.ReadRecord(Path(), 1, 1, buffer.data(), 8, 1, false), 8);
  EXPECT_EQ(buffer, a);

  // One byte more, and each reader gives its failure value, 0, -1, no callback or false, each
  // writer fails and the size stays as set.
  std::filesystem::resize_file(Path(), static_cast<std::uintmax_t>(CRecordFile::kMaxFileLength) + 1);
  EXPECT_EQ(rf_.ReadRecord(Path(), 1, 1, buffer.data(), 8, 1, false), 0);
  RecordDescriptor d{1, 1, buffer.data(), 8, 1, 0, nullptr};
  EXPECT_EQ(rf_.ReadItems(Path(), &d), -1);
  int calls = 0;
  rf_.ForEachRecord(Path(), 1, 1, buffer.data(), 8, 1, [&](void*) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(rf_.HasKeyedRecord(Path(), 1, 1, a.data(), 8, 1, 1));
  EXPECT_FALSE(rf_.WriteRecord(Path(), 1, 2, a.data(), 8, 1, true));
  EXPECT_FALSE(rf_.WriteKeyedRecord(Path(), 1, 3, a.data(), a.data(), 8, 1, 1));
  EXPECT_EQ(std::filesystem::file_size(Path()), static_cast<std::uintmax_t>(CRecordFile::kMaxFileLength) + 1);
}

TEST_F(RecordFileTest, Writers_FailedWrite_LeavesTheOldFileWhole) {
  const Bytes a = Payload(4, 1), b = Payload(4, 9);
  ASSERT_TRUE(rf_.WriteRecord(Path(), 1, 1, a.data(), 4, 1, true));
  const Bytes before = FileBytes(Path());
  // The next write fails; the old bytes must stay and no file other than unit.cfg may be left in
  // the folder.
  files::testing::FailNextWrites(1);
  EXPECT_FALSE(rf_.WriteRecord(Path(), 1, 1, b.data(), 4, 1, true));
  EXPECT_EQ(FileBytes(Path()), before);
  EXPECT_EQ(files::ListFolder(folder_.path()), std::vector<std::string>{"unit.cfg"});
}

TEST_F(RecordFileTest, Writers_FileLockedByAnotherWriter_WaitOutTheRetriesAndWriteNothing) {
  const Bytes a = Payload(4, 1);
  ASSERT_TRUE(rf_.WriteRecord(Path(), 1, 1, a.data(), 4, 1, true));
  const Bytes before = FileBytes(Path());
  files::FileLock other;
  // Another FileLock holds the file for writing, so the writer retries for at least 29500 ms on
  // the manual clock, notes 60 tries and the cause in FileErrors.txt in the same folder, and
  // writes nothing.
  ASSERT_EQ(other.Acquire(Path(), true, false), files::OpenError::None);
  const std::int64_t start = clk::Manual()->TickMs();
  EXPECT_FALSE(rf_.WriteRecord(Path(), 1, 2, a.data(), 4, 1, true));
  EXPECT_GE(clk::Manual()->TickMs() - start, 29500);
  EXPECT_EQ(FileBytes(Path()), before);
  std::string log;
  files::ReadWholeFile(folder_.Path("FileErrors.txt"), log);
  EXPECT_NE(log.find("(tries:60 cause:11)"), std::string::npos);
  // Readers are not held up by a writer's lock.
  Bytes out(4);
  EXPECT_EQ(rf_.ReadRecord(Path(), 1, 1, out.data(), 4, 1, true), 4);
}

TEST_F(RecordFileTest, Writers_MissingFolder_FailWithoutCreatingAnything) {
  const Bytes a = Payload(4, 1);
  EXPECT_FALSE(rf_.WriteRecord(folder_.Path("nofolder/unit.cfg"), 1, 1, a.data(), 4, 1, true));
  EXPECT_FALSE(files::Exists(folder_.Path("nofolder")));
}

}  // namespace

namespace {

// Found by fuzzing: an identification record whose length runs past the end
// of the file once made a writer cut the file behind offset 4.
TEST_F(RecordFileTest, Writers_IdentificationRecordBroken_AreRefusedAndLeaveTheFile) {
  Bytes fuzzed;
  ASSERT_TRUE(files::ReadWholeFile(std::string(BRELVINOR_SOURCE_DIR) +
                                       "/tests/fixtures/record_file/ident_runs_past_end.bin",
                                   fuzzed));
  ASSERT_TRUE(rf_.Create(Path()));
  Bytes tooShortForTotal = FileBytes(Path());
  // A length of 7 ends the identification record at offset 10, before the 4-byte total at offsets
  // 8 to 11 is complete.
  tooShortForTotal[6] = 7;
  const Bytes cases[] = {fuzzed, tooShortForTotal};
  // For both files every writer and the keyed delete must leave the bytes unchanged, and
  // ReadRecord finds nothing.
  for (const Bytes& c : cases) {
    PutFile(Path(), c);
    const Bytes a = Payload(8, 1);
    EXPECT_FALSE(rf_.WriteKeyedRecord(Path(), 1, 0, a.data(), a.data(), 1, 1, 8));
    EXPECT_FALSE(rf_.WriteRecord(Path(), 1, 0, a.data(), 8, 1, false));
    rf_.DeleteKeyedRecord(Path(), 1, 0, a.data(), 1, 1, 8);
    EXPECT_EQ(FileBytes(Path()), c);
    Bytes out(8);
    EXPECT_EQ(rf_.ReadRecord(Path(), 1, 0, out.data(), 8, 1, false), 0);
  }
}

}  // namespace

namespace {

// Found by fuzzing: a replacing write of tag 0x81, id 0 met the
// identification record first and marked it dead.
TEST_F(RecordFileTest, Writers_IdentificationOrDeadTag_AreRefusedAndLeaveTheFile) {
  Bytes fuzzed;
  ASSERT_TRUE(files::ReadWholeFile(std::string(BRELVINOR_SOURCE_DIR) +
                                       "/tests/fixtures/record_file/write_identification_tag.bin",
                                   fuzzed));
  PutFile(Path(), fuzzed);
  const Bytes a = Payload(8, 1);
  // Tag 0x81 is the identification record's and 255 the dead-record tag; no writer may use either,
  // replacing or not, and deleting with them changes nothing.
  for (std::uint8_t tag : {std::uint8_t{0x81}, std::uint8_t{255}}) {
    EXPECT_FALSE(rf_.WriteRecord(Path(), tag, 0, a.data(), 8, 1, true));
    EXPECT_FALSE(rf_.WriteRecord(Path(), tag, 0, a.data(), 8, 1, false));
    EXPECT_FALSE(rf_.WriteKeyedRecord(Path(), tag, 0, a.data(), "MARKAL", 1, 6, 8));
    rf_.DeleteKeyedRecord(Path(), tag, 0, "", 1, 0, 27);
    EXPECT_EQ(FileBytes(Path()), fuzzed);
  }
  // An ordinary tag still writes to the same file, so the refusals above come from the tags, not
  // from the file.
  EXPECT_TRUE(rf_.WriteRecord(Path(), 7, 0, a.data(), 8, 1, true));
  Bytes out(8);
  EXPECT_EQ(rf_.ReadRecord(Path(), 7, 0, out.data(), 8, 1, true), 8);
}

}  // namespace
