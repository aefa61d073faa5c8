/*
 * Drives CRecordStore through Open, Create, Write, Read, Delete, the ReadFirst/ReadNext listing
 * and GetStoreVersion over its files: an index (.idx), a names file (.nmx), numbered data files
 * (.000 onward) and an update marker (.upd). Byte layouts are checked directly in the files, and
 * store_fixture builds stores by hand so damaged, stale, oversized and older stores can be set up.
 * Further groups kill a writer part-way, run forked writers against a reader, change a store under
 * a reader holding its cached table, and copy the store to a local folder. Single-record calls
 * return 0 or 255; listing calls return 1 for each record.
 */
#include "store/record_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "store/store_fixture.h"
#include "support/temp_folder.h"
#include "support/test_names.h"

namespace fx = store_fixture;
namespace fs = std::filesystem;

namespace {

// A parameterised test's name from its case's "what".
template <class Case>
std::string NameOfCase(const ::testing::TestParamInfo<Case>& info) {
  // gtest accepts only letters, digits and underscores in parameter names, so the spaces of each
  // case's description are turned into underscores.
  std::string n = info.param.what;
  std::replace(n.begin(), n.end(), ' ', '_');
  return n;
}

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> v(size);
  // Byte i is seed + 7i modulo 256, e.g. seed 3 gives 3, 10, 17. The concurrency test uses the
  // fixed step of 7 to tell a whole record from a mixed one.
  for (std::size_t i = 0; i < size; ++i) v[i] = static_cast<std::uint8_t>(seed + i * 7);
  return v;
}

class RecordStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both copy flags false keeps the store in the temporary folder; Create(4, 3) leaves the empty
    // three-file store and marker that every fixture test starts from.
    store.Open(dir.path(), "loggerdb", false, false);
    ASSERT_EQ(store.Create(4, 3), 0);
  }
  std::vector<std::uint8_t> ReadBack(const std::string& key, std::size_t size) {
    // Pre-filled with 0xAA, so tests comparing against zero padding show that a read clears the
    // buffer past the record.
    std::vector<std::uint8_t> out(size, 0xAA);
    EXPECT_EQ(store.Read(key, out.data(), static_cast<std::int32_t>(size)), 0) << key;
    return out;
  }
  std::vector<std::uint8_t> File(const std::string& ext) { return fx::ReadFile(dir / ("loggerdb" + ext)); }

  TempFolder dir;
  CRecordStore store;
};

TEST(RecordStoreChecksum, SignedBytesAddUpIn16Bits) {
  const std::uint8_t bytes[] = {0x41, 0x80, 0xFF};
  // Read as signed bytes: 0x41 = 65, 0x80 = −128, 0xFF = −1, and 65 − 128 − 1 = −64, which in 16
  // bits is 0xFFC0.
  EXPECT_EQ(CRecordStore::Checksum(bytes), 0xFFC0);
}

// Lengths around the pieces the sum is taken in, and fillings that make
// every lane as large or as negative as it gets.
TEST(RecordStoreChecksum, AnyLengthAndFillingMatchesTheByteByByteSum) {
  auto byteByByte = [](const std::vector<std::uint8_t>& v) {
    std::uint16_t sum = 0;
    // The reference sum widens each byte through int8_t, so bytes from 0x80 up count negative, and
    // the cast back to 16 bits wraps on every step.
    for (std::uint8_t b : v) sum = static_cast<std::uint16_t>(sum + static_cast<std::int8_t>(b));
    return sum;
  };
  // The longest length forces wrapping: 70001 bytes of 0x80 sum to −8,960,128, far outside 16
  // bits.
  for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 1023u, 1024u, 1025u, 1031u, 12476u, 70001u}) {
    for (int filling = 0; filling < 4; ++filling) {
      std::vector<std::uint8_t> v(length);
      for (std::size_t i = 0; i < length; ++i)
        v[i] = filling == 0   ? 0xFF
               : filling == 1 ? 0x7F
               : filling == 2 ? 0x80
                              : static_cast<std::uint8_t>(i * 151 + 7);
      EXPECT_EQ(CRecordStore::Checksum(v), byteByByte(v)) << "length " << length << " filling " << filling;
    }
  }
}

TEST_F(RecordStoreTest, Create_WritesTheSameHeaderToAllThreeFiles) {
  for (const char* ext : {".idx", ".nmx", ".000"}) {
    const auto f = File(ext);
    // 132 bytes is the header alone, since Create writes no entry or record.
    ASSERT_EQ(f.size(), 132u) << ext;
    // Header layout: store name at 0, the two part lengths at 122 and 123, the version float at
    // 124, and bytes used at 128, which is 132 while only the header is present.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data())), "loggerdb");
    EXPECT_EQ(f[122], 4);
    EXPECT_EQ(f[123], 3);
    EXPECT_FLOAT_EQ(fx::F32At(f, 124), 3.1f);
    EXPECT_EQ(fx::I32At(f, 128), 132);
  }
  EXPECT_TRUE(fs::exists(dir / "loggerdb.upd"));
  EXPECT_EQ(fs::file_size(dir / "loggerdb.upd"), 0u);
}

TEST_F(RecordStoreTest, Create_WhenDataFileExists_DoesNothingAndSucceeds) {
  fs::remove(dir / "loggerdb.idx");
  // The index is gone but .000 is still there, and Create returns 0 without recreating the index,
  // so the data file's presence is what makes Create do nothing.
  EXPECT_EQ(store.Create(5, 2), 0);
  EXPECT_FALSE(fs::exists(dir / "loggerdb.idx"));
}

TEST_F(RecordStoreTest, Write_AppendsEntryNameAndHeadAsLaidOut) {
  const auto rec = Pattern(40, 3);
  // A seven-character key, the longest accepted; 1 asks for replacement of an existing key and
  // true for a checked write.
  ASSERT_EQ(store.Write(rec.data(), 40, "0001002", "Pump house", 1, true), 0);
  const auto idx = File(".idx");
  const auto nmx = File(".nmx");
  const auto dat = File(".000");
  // One write adds a 24-byte index entry, a 68-byte name entry, a 20-byte data head and the 40
  // record bytes.
  ASSERT_EQ(idx.size(), 132u + 24);
  ASSERT_EQ(nmx.size(), 132u + 68);
  ASSERT_EQ(dat.size(), 132u + 20 + 40);
  // Index entry: key from 0, length at +8, data file number at +12 (0 for .000), head offset at
  // +14 (132, just past the header), length again at +18, deleted mark at +22.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&idx[132])), "0001002");
  EXPECT_EQ(fx::I32At(idx, 140), 40);
  EXPECT_EQ(fx::I16At(idx, 144), 0);
  EXPECT_EQ(fx::I32At(idx, 146), 132);
  EXPECT_EQ(fx::I32At(idx, 150), 40);
  EXPECT_EQ(idx[154], 0);
  // Names entry: name from 0, length at +52, and from +56 a copy of index bytes 12 to 23, so file
  // number, offset, length and mark are held in both files.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&nmx[132])), "Pump house");
  EXPECT_EQ(fx::I32At(nmx, 132 + 52), 40);
  EXPECT_TRUE(std::equal(idx.begin() + 144, idx.end(), nmx.begin() + 132 + 56));
  // Bytes used grows to 132 + 20 + 40 = 192. Data head: length at +0 and +4, its own offset at +8
  // and +12, deleted mark at +16, the 16-bit checksum at +18, then the record at +20.
  EXPECT_EQ(fx::I32At(dat, 128), 132 + 20 + 40);
  EXPECT_EQ(fx::I32At(dat, 132), 40);
  EXPECT_EQ(fx::I32At(dat, 136), 40);
  EXPECT_EQ(fx::I32At(dat, 140), 132);
  EXPECT_EQ(fx::I32At(dat, 144), 132);
  EXPECT_EQ(dat[148], 0);
  EXPECT_EQ(static_cast<std::uint16_t>(fx::I16At(dat, 150)), fx::Sum16(rec));
  EXPECT_TRUE(std::equal(rec.begin(), rec.end(), dat.begin() + 152));
}

TEST_F(RecordStoreTest, WriteReplaceDeleteIterate_ReadBackExactly) {
  const auto a = Pattern(50, 1), b = Pattern(50, 2), c = Pattern(80, 3), a2 = Pattern(50, 9);
  ASSERT_EQ(store.Write(a.data(), 50, "A", "first", 1, true), 0);
  ASSERT_EQ(store.Write(b.data(), 50, "B", "second", 1, true), 0);
  ASSERT_EQ(store.Write(c.data(), 80, "C", "third", 1, true), 0);
  // Same key and same length 50: the record is replaced in place, so the listing still gives A
  // first.
  ASSERT_EQ(store.Write(a2.data(), 50, "A", "first again", 1, true), 0);
  ASSERT_EQ(store.Delete("B"), 0);
  EXPECT_EQ(ReadBack("A", 50), a2);
  EXPECT_EQ(ReadBack("C", 80), c);
  std::vector<std::uint8_t> buf(80);
  // A deleted key reads as 255 and cannot be deleted twice.
  EXPECT_EQ(store.Read("B", buf.data(), 80), 255);
  EXPECT_EQ(store.Delete("B"), 255);

  std::int32_t version = 0, current = 0;
  std::vector<std::vector<std::uint8_t>> seen;
  // The listing follows index order and skips B's deleted entry; records shorter than the 80-byte
  // buffer come back zero-padded.
  for (auto r = store.ReadFirst(buf.data(), 80, version, current); r == 1; r = store.ReadNext(buf.data(), 80))
    seen.push_back(buf);
  // Both codes are the header float 3.1 times 100.
  EXPECT_EQ(version, 310);
  EXPECT_EQ(current, 310);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(std::equal(a2.begin(), a2.end(), seen[0].begin()));
  EXPECT_EQ(seen[1], c);
  EXPECT_EQ(store.ReadNext(buf.data(), 80), 0);  // images were released
}

TEST_F(RecordStoreTest, KeyDifferingInCase_FindsRecordAndReplaceStoresNewSpelling) {
  const auto a = Pattern(10, 1), a2 = Pattern(10, 5);
  // Keys compare without case. Replacing under another spelling rewrites the entry's key to the
  // new spelling instead of adding a second entry; the index still holds one 24-byte entry.
  ASSERT_EQ(store.Write(a.data(), 10, "abc", "x", 1, true), 0);
  EXPECT_EQ(ReadBack("ABC", 10), a);
  ASSERT_EQ(store.Write(a2.data(), 10, "ABC", "x", 1, true), 0);
  const auto idx = File(".idx");
  ASSERT_EQ(idx.size(), 132u + 24);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&idx[132])), "ABC");
  EXPECT_EQ(ReadBack("abc", 10), a2);
}

TEST_F(RecordStoreTest, DeletedRecordOfSameLength_IsReusedAndFilesDoNotGrow) {
  const auto a = Pattern(30, 1), b = Pattern(30, 2);
  // A new key whose record has the deleted record's length takes over its entry, name entry and
  // data place, so no file grows. The names entry gets the new name and its deleted mark at +66 is
  // cleared.
  ASSERT_EQ(store.Write(a.data(), 30, "OLD", "old", 1, true), 0);
  ASSERT_EQ(store.Delete("OLD"), 0);
  const auto sizes =
      std::vector<std::uintmax_t>{fs::file_size(dir / "loggerdb.idx"), fs::file_size(dir / "loggerdb.nmx"),
                                  fs::file_size(dir / "loggerdb.000")};
  ASSERT_EQ(store.Write(b.data(), 30, "NEW", "new", 1, true), 0);
  EXPECT_EQ(sizes, (std::vector<std::uintmax_t>{fs::file_size(dir / "loggerdb.idx"),
                                                fs::file_size(dir / "loggerdb.nmx"),
                                                fs::file_size(dir / "loggerdb.000")}));
  EXPECT_EQ(ReadBack("NEW", 30), b);
  std::vector<std::uint8_t> buf(30);
  EXPECT_EQ(store.Read("OLD", buf.data(), 30), 255);
  const auto nmx = File(".nmx");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&nmx[132])), "new");
  EXPECT_EQ(nmx[132 + 66], 0);
}

TEST_F(RecordStoreTest, NewLengthWithOnlyOtherDeletedLengths_Appends) {
  const auto a = Pattern(30, 1), b = Pattern(31, 2);
  ASSERT_EQ(store.Write(a.data(), 30, "OLD", "old", 1, true), 0);
  ASSERT_EQ(store.Delete("OLD"), 0);
  // 31 bytes match no deleted length, so a second entry is appended (132 + 48).
  ASSERT_EQ(store.Write(b.data(), 31, "NEW", "new", 1, true), 0);
  EXPECT_EQ(fs::file_size(dir / "loggerdb.idx"), 132u + 48);
  EXPECT_EQ(ReadBack("NEW", 31), b);
}

// The stored record has another length: writing in place would run over
// the record after it.
TEST_F(RecordStoreTest, ReplaceWithOtherLength_KeepsNextRecordAndAppends) {
  const auto a = Pattern(20, 1), b = Pattern(20, 2), longer = Pattern(60, 3), shorter = Pattern(5, 4);
  ASSERT_EQ(store.Write(a.data(), 20, "A", "a", 1, true), 0);
  ASSERT_EQ(store.Write(b.data(), 20, "B", "b", 1, true), 0);
  // Replacing A's 20 bytes with 60 appends a third entry and marks the old one with 1 at index
  // +22, data head +16 and names +66; B, stored right after A's old bytes, is untouched.
  ASSERT_EQ(store.Write(longer.data(), 60, "A", "a", 1, true), 0);
  EXPECT_EQ(ReadBack("B", 20), b);
  EXPECT_EQ(ReadBack("A", 60), longer);
  auto idx = File(".idx");
  ASSERT_EQ(idx.size(), 132u + 3 * 24);
  EXPECT_EQ(idx[132 + 22], 1);  // the old entry is marked deleted
  const auto dat = File(".000");
  EXPECT_EQ(dat[132 + 16], 1);
  EXPECT_EQ(File(".nmx")[132 + 66], 1);

  // Shrinking B from 20 to 5 also relocates it rather than writing in place.
  ASSERT_EQ(store.Write(shorter.data(), 5, "B", "b", 1, true), 0);
  EXPECT_EQ(ReadBack("A", 60), longer);
  EXPECT_EQ(ReadBack("B", 5), shorter);
}

TEST_F(RecordStoreTest, ReplaceWithOtherLengthThatCannotBeWritten_KeepsTheOldRecord) {
  const auto a = Pattern(20, 1), longer = Pattern(60, 3);
  ASSERT_EQ(store.Write(a.data(), 20, "A", "a", 1, true), 0);
  // FailNextWrites(1) fails the first file write of the relocating Write: the call returns 255,
  // and A still reads its old 20 bytes, zero-padded to 60.
  platform::files::testing::FailNextWrites(1);
  EXPECT_EQ(store.Write(longer.data(), 60, "A", "a", 1, true), 255);
  platform::files::testing::Reset();
  EXPECT_EQ(ReadBack("A", 60), [&] {
    auto v = a;
    v.resize(60, 0);
    return v;
  }());
  std::vector<std::uint8_t> buf(60);
  std::int32_t v = 0, c = 0;
  // The listing gives one record, then 255 rather than the end code 0.
  ASSERT_EQ(store.ReadFirst(buf.data(), 60, v, c), 1);
  EXPECT_EQ(store.ReadNext(buf.data(), 60), 255);
}

TEST_F(RecordStoreTest, DeleteThatCannotMarkTheEntry_ReportsFailureAndKeepsRecord) {
  const auto a = Pattern(20, 1);
  ASSERT_EQ(store.Write(a.data(), 20, "A", "a", 1, true), 0);
  // When the write that would mark A deleted fails, Delete reports 255 and A still reads whole.
  platform::files::testing::FailNextWrites(1);
  EXPECT_EQ(store.Delete("A"), 255);
  platform::files::testing::Reset();
  EXPECT_EQ(ReadBack("A", 20), a);
}

TEST_F(RecordStoreTest, ReplaceFlagOtherThanOne_AlwaysAppends) {
  const auto a = Pattern(10, 1);
  ASSERT_EQ(store.Write(a.data(), 10, "A", "a", 1, true), 0);
  // A replace flag of 0 adds a second entry for the same key instead of replacing it.
  ASSERT_EQ(store.Write(a.data(), 10, "A", "a", 0, true), 0);
  EXPECT_EQ(fs::file_size(dir / "loggerdb.idx"), 132u + 48);
}

TEST_F(RecordStoreTest, KeyLongerThanSeven_IsRefused) {
  const auto a = Pattern(10, 1);
  // Eight characters are refused before anything is written, so the index stays at its bare
  // 132-byte header.
  EXPECT_EQ(store.Write(a.data(), 10, "00010023", "a", 1, true), 255);
  EXPECT_EQ(fs::file_size(dir / "loggerdb.idx"), 132u);
}

TEST_F(RecordStoreTest, UpdateMarker_IsRecreatedAfterEachChangeUnlessTurnedOff) {
  const auto a = Pattern(10, 1);
  // The marker is removed first, so its reappearance proves the Write created it.
  // SetUpdateMarker(0) returns 1 here, and after it a Delete no longer recreates the marker.
  fs::remove(dir / "loggerdb.upd");
  ASSERT_EQ(store.Write(a.data(), 10, "A", "a", 1, true), 0);
  EXPECT_TRUE(fs::exists(dir / "loggerdb.upd"));
  EXPECT_EQ(store.SetUpdateMarker(0), 1);
  fs::remove(dir / "loggerdb.upd");
  ASSERT_EQ(store.Delete("A"), 0);
  EXPECT_FALSE(fs::exists(dir / "loggerdb.upd"));
}

TEST(RecordStoreFiles, FirstWriteWithoutDataFile_CreatesItWithZeroLengthsAndBytesUsed) {
  TempFolder dir;
  // fx::Write builds a store with no records, and removing .000 makes the first Write create the
  // data file itself.
  fx::Write({dir.path(), "zonedb", 3.1f, 4, 3, {}});
  std::filesystem::remove(dir / "zonedb.000");
  CRecordStore store;
  store.Open(dir.path(), "zonedb", false, false);
  const auto rec = Pattern(49, 1);
  ASSERT_EQ(store.Write(rec.data(), 49, "0001", "Zone", 1, true), 0);
  const auto dat = fx::ReadFile(dir / "zonedb.000");
  // The created header holds 0 at 122 and 123 rather than the part lengths, and bytes used 152 +
  // 49 = 201, i.e. 132 + 20 + 49.
  EXPECT_EQ(dat[122], 0);
  EXPECT_EQ(dat[123], 0);
  EXPECT_EQ(fx::I32At(dat, 128), 152 + 49);
  EXPECT_EQ(dat.size(), 132u + 20 + 49);
}

// bytesUsed is written into the .000 header; expectFile names the data file the next record must
// go to.
struct FullCase {
  std::int32_t bytesUsed;
  const char* expectFile;
};

class RecordStoreFullFile : public ::testing::TestWithParam<FullCase> {};

TEST_P(RecordStoreFullFile, NextRecordGoesWhereBytesUsedSays) {
  TempFolder dir;
  fx::Write({dir.path(), "loggerdb", 3.1f, 4, 3, {}});
  auto dat = fx::ReadFile(dir / "loggerdb.000");
  // Only the header field changes, while the file itself stays 132 bytes long, so the choice of
  // file rests on the stored bytes-used value.
  fx::PutI32(dat, 128, GetParam().bytesUsed);
  fx::WriteFile(dir / "loggerdb.000", dat);
  CRecordStore store;
  store.Open(dir.path(), "loggerdb", false, false);
  const auto rec = Pattern(100, 1);
  ASSERT_EQ(store.Write(rec.data(), 100, "K", "k", 1, true), 0);
  const auto idx = fx::ReadFile(dir / "loggerdb.idx");
  // 1023999 keeps the record in .000 even though 100 more bytes pass 1024000; at 1024000 the
  // record goes to .001, file number 1.
  EXPECT_EQ(fx::I16At(idx, 144), std::string(GetParam().expectFile) == ".000" ? 0 : 1);
  EXPECT_TRUE(fs::exists(dir / ("loggerdb" + std::string(GetParam().expectFile))));
  std::vector<std::uint8_t> out(100);
  EXPECT_EQ(store.Read("K", out.data(), 100), 0);
  EXPECT_EQ(out, rec);
}

INSTANTIATE_TEST_SUITE_P(Limits, RecordStoreFullFile,
                         ::testing::Values(FullCase{1023999, ".000"}, FullCase{1024000, ".001"}),
                         [](const auto& i) { return test_names::Join("used", i.param.bytesUsed); });

TEST(RecordStoreFiles, GapInDataFiles_AppendsToFirstRunAndIterationStillLoadsLaterFile) {
  TempFolder dir;
  // LATE sits in .002 (the last Record field is the data file number); .000 is rewritten as a bare
  // header with bytes used 1024000, so it counts as full and .001 is absent.
  fx::Write({dir.path(), "loggerdb", 3.1f, 4, 3, {{"LATE", "late", Pattern(12, 7), false, 2}}});
  fx::WriteFile(dir / "loggerdb.000", fx::Header("loggerdb", 3.1f, 0, 0, 1024000));
  CRecordStore store;
  store.Open(dir.path(), "loggerdb", false, false);
  const auto rec = Pattern(12, 1);
  ASSERT_EQ(store.Write(rec.data(), 12, "NEW", "new", 1, true), 0);
  // The new record goes to .001, the first number after the full run, not after .002; the listing
  // still reaches LATE in .002 and gives it first, in index order.
  EXPECT_TRUE(fs::exists(dir / "loggerdb.001"));
  std::vector<std::uint8_t> buf(12);
  std::int32_t v = 0, c = 0;
  std::vector<std::vector<std::uint8_t>> seen;
  for (auto r = store.ReadFirst(buf.data(), 12, v, c); r == 1; r = store.ReadNext(buf.data(), 12))
    seen.push_back(buf);
  EXPECT_EQ(seen, (std::vector<std::vector<std::uint8_t>>{Pattern(12, 7), rec}));
}

TEST(RecordStoreFiles, LastDataFileTakesRecordsBeyondTheLimit) {
  TempFolder dir;
  fx::Write({dir.path(), "loggerdb", 3.1f, 4, 3, {}});
  // .000 to .998 are marked full at 1024000, and .999 holds a bytes-used value of 5000000, beyond
  // that; the write still goes to file 999, and no four-digit file is made.
  for (int n = 0; n <= 999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "loggerdb.%03d", n);
    fx::WriteFile(dir / name, fx::Header("loggerdb", 3.1f, 0, 0, n == 999 ? 5000000 : 1024000));
  }
  CRecordStore store;
  store.Open(dir.path(), "loggerdb", false, false);
  const auto rec = Pattern(10, 1);
  ASSERT_EQ(store.Write(rec.data(), 10, "K", "k", 1, true), 0);
  EXPECT_EQ(fx::I16At(fx::ReadFile(dir / "loggerdb.idx"), 144), 999);
  EXPECT_FALSE(fs::exists(dir / "loggerdb.1000"));
}

// version is the header float, part1 and part2 the bytes at 122 and 123, code the expected version
// × 100, and expect1 and expect2 the reported part lengths.
struct VersionCase {
  float version;
  std::uint8_t part1, part2;
  std::int32_t code;
  int expect1, expect2;
};

class RecordStoreVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(RecordStoreVersion, ReportsCodeAndIdPartLengths) {
  const auto& p = GetParam();
  TempFolder dir;
  fx::Write({dir.path(), "loggerdb", p.version, p.part1, p.part2, {}});
  CRecordStore store;
  store.Open(dir.path(), "loggerdb", false, false);
  std::int32_t version = 0, current = 0;
  int l1 = 0, l2 = 0;
  // In these cases, the 2.1 and 1.0 headers report 4 and 3 whatever their bytes hold, while 2.2
  // and 3.1 report the stored bytes.
  EXPECT_EQ(store.GetStoreVersion(version, current, l1, l2), 1);
  EXPECT_EQ(version, p.code);
  EXPECT_EQ(current, 310);
  EXPECT_EQ(l1, p.expect1);
  EXPECT_EQ(l2, p.expect2);
}

INSTANTIATE_TEST_SUITE_P(Headers, RecordStoreVersion,
                         ::testing::Values(VersionCase{2.1f, 6, 1, 210, 4, 3},
                                           VersionCase{1.0f, 0, 0, 100, 4, 3},
                                           VersionCase{2.2f, 5, 2, 220, 5, 2},
                                           VersionCase{3.1f, 4, 3, 310, 4, 3}),
                         [](const auto& i) { return test_names::Join("version", i.param.version); });

TEST(RecordStoreFiles, MissingIndex_FailsEverythingAndCreatesNothing) {
  TempFolder dir;
  CRecordStore store;
  store.Open(dir.path(), "loggerdb", false, false);
  std::int32_t version = 1, current = 1;
  int l1 = 0, l2 = 0;
  // With no index, GetStoreVersion returns 0 and sets version to −100, and every other call fails.
  EXPECT_EQ(store.GetStoreVersion(version, current, l1, l2), 0);
  EXPECT_EQ(version, -100);
  std::vector<std::uint8_t> buf(10);
  EXPECT_EQ(store.Write(buf.data(), 10, "K", "k", 1, true), 255);
  EXPECT_EQ(store.Delete("K"), 255);
  EXPECT_EQ(store.Read("K", buf.data(), 10), 255);
  version = 7;
  EXPECT_EQ(store.ReadCurrent("K", buf.data(), 10, version, current), 255);
  // A failed ReadCurrent leaves version at 7, and the folder stays empty: not even Write creates a
  // file here.
  EXPECT_EQ(version, 7);
  EXPECT_EQ(store.ReadFirst(buf.data(), 10, version, current), 0);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(RecordStoreFiles, OlderStore_RefusesCheckedWriteAndReadCurrentButReads) {
  TempFolder dir;
  fx::Write({dir.path(), "zonedb", 2.1f, 0, 0, {{"0001", "Zone", Pattern(46, 1)}}});
  CRecordStore store;
  store.Open(dir.path(), "zonedb", false, false);
  std::vector<std::uint8_t> buf(49);
  // A checked Write (last argument true) is refused on a 2.1 store; ReadCurrent also fails but
  // still reports 210 and 310, while a plain Read of the 46-byte record into 49 bytes works.
  EXPECT_EQ(store.Write(buf.data(), 49, "0002", "z", 1, true), 255);
  std::int32_t version = 0, current = 0;
  EXPECT_EQ(store.ReadCurrent("0001", buf.data(), 49, version, current), 255);
  EXPECT_EQ(version, 210);
  EXPECT_EQ(current, 310);
  ASSERT_EQ(store.Read("0001", buf.data(), 49), 0);
  EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 46, Pattern(46, 1).begin()));
}

// Damaged stores: the read fails or the entry is passed over; nothing is
// read from outside the files, and bytes past the record are never copied.
struct DamageCase {
  const char* what;
  // Each damage function rewrites one file of the two-record store built in the test below.
  void (*damage)(const std::string& folder);
};

void FlipRecordByte(const std::string& folder) {
  auto d = fx::ReadFile(folder + "/loggerdb.000");
  // 132 + 20 + 3 is the fourth record byte of FIRST; one flipped bit makes its stored checksum
  // disagree.
  d[132 + 20 + 3] ^= 0x10;
  fx::WriteFile(folder + "/loggerdb.000", d);
}
void CutDataFile(const std::string& folder) {
  auto d = fx::ReadFile(folder + "/loggerdb.000");
  // Leaves the 20-byte head and 5 of the record's 16 bytes.
  d.resize(132 + 20 + 5);
  fx::WriteFile(folder + "/loggerdb.000", d);
}
void CutInsideHead(const std::string& folder) {
  auto d = fx::ReadFile(folder + "/loggerdb.000");
  // Leaves 10 of the head's 20 bytes.
  d.resize(132 + 10);
  fx::WriteFile(folder + "/loggerdb.000", d);
}
void HeadOffsetPastEnd(const std::string& folder) {
  auto i = fx::ReadFile(folder + "/loggerdb.idx");
  // Index +14 is the head offset; 0x7FFFFFF0 lies far beyond the data file's end.
  fx::PutI32(i, 132 + 14, 0x7FFFFFF0);
  fx::WriteFile(folder + "/loggerdb.idx", i);
}
void NegativeHeadOffset(const std::string& folder) {
  auto i = fx::ReadFile(folder + "/loggerdb.idx");
  fx::PutI32(i, 132 + 14, -4);
  fx::WriteFile(folder + "/loggerdb.idx", i);
}
void BadFileNumber(const std::string& folder) {
  auto i = fx::ReadFile(folder + "/loggerdb.idx");
  // Index +12 is the data file number; 4000 is outside 0 to 999.
  fx::PutI16(i, 132 + 12, 4000);
  fx::WriteFile(folder + "/loggerdb.idx", i);
}
void HugeLength(const std::string& folder) {
  auto d = fx::ReadFile(folder + "/loggerdb.000");
  // Head +4 is the head's second length field, set to the largest int32.
  fx::PutI32(d, 132 + 4, 0x7FFFFFFF);
  fx::WriteFile(folder + "/loggerdb.000", d);
}
void NegativeLength(const std::string& folder) {
  auto d = fx::ReadFile(folder + "/loggerdb.000");
  fx::PutI32(d, 132 + 4, -1);
  fx::WriteFile(folder + "/loggerdb.000", d);
}
void TornIndexTail(const std::string& folder) {
  auto i = fx::ReadFile(folder + "/loggerdb.idx");
  // Removes the last 14 bytes of the last 24-byte entry, leaving 10.
  i.resize(i.size() - 24 + 10);
  fx::WriteFile(folder + "/loggerdb.idx", i);
}

class RecordStoreDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(RecordStoreDamage, FirstRecordIsRefusedAndSecondStillReads) {
  TempFolder dir;
  const auto first = Pattern(16, 1), second = Pattern(16, 2);
  // Each record has a data file of its own, so cutting one file leaves the other whole.
  const fx::Record a{"FIRST", "f", first, false, 0}, b{"SECOND", "s", second, false, 1};
  // The torn tail damages only the last entry, so for that case FIRST is written second.
  const bool firstLast = std::string(GetParam().what) == "torn index tail";
  fx::Write({dir.path(), "loggerdb", 3.1f, 4, 3,
             firstLast ? std::vector<fx::Record>{b, a} : std::vector<fx::Record>{a, b}});
  GetParam().damage(dir.path());
  CRecordStore store;
  store.Open(dir.path(), "loggerdb", false, false);
  // The 64-byte buffer is larger than the 16-byte records, so the listed SECOND comes back
  // zero-padded to 64.
  std::vector<std::uint8_t> buf(64, 0xAA);
  EXPECT_EQ(store.Read("FIRST", buf.data(), 64), 255);
  std::int32_t v = 0, c = 0;
  std::vector<std::vector<std::uint8_t>> seen;
  for (auto r = store.ReadFirst(buf.data(), 64, v, c); r == 1; r = store.ReadNext(buf.data(), 64))
    seen.push_back(buf);
  std::vector<std::uint8_t> expect = second;
  expect.resize(64, 0);
  // Only SECOND is listed: the listing passes over the damaged FIRST instead of stopping at it.
  EXPECT_EQ(seen, (std::vector<std::vector<std::uint8_t>>{expect}));
}

INSTANTIATE_TEST_SUITE_P(Files, RecordStoreDamage,
                         ::testing::Values(DamageCase{"bad checksum", FlipRecordByte},
                                           DamageCase{"data cut inside record", CutDataFile},
                                           DamageCase{"data cut inside head", CutInsideHead},
                                           DamageCase{"head offset past end", HeadOffsetPastEnd},
                                           DamageCase{"negative head offset", NegativeHeadOffset},
                                           DamageCase{"file number out of range", BadFileNumber},
                                           DamageCase{"huge length", HugeLength},
                                           DamageCase{"negative length", NegativeLength},
                                           DamageCase{"torn index tail", TornIndexTail}),
                         NameOfCase<DamageCase>);

// A data file cut short or put back older than its index: the index still
// names offsets in it. The next record must not land under a stale entry,
// and a stale key reads as missing, never as the record now in its place.
struct StaleCase {
  const char* what;
  std::size_t keptRecords;  // records the data file keeps: cut back to them, or its copy then
  bool copyPutBack;         // the file is an older copy rather than cut short
};

// Each of cut short and copy put back is tried with no record kept and with the first one kept.
const StaleCase kStaleCases[] = {
    {"cut back to its header", 0, false},
    {"cut back after the first record", 1, false},
    {"header only copy put back", 0, true},
    {"copy of the first record put back", 1, true},
};

class RecordStoreStaleEntries : public ::testing::TestWithParam<StaleCase> {
 protected:
  // A record that names its key and version in its bytes, 64 bytes long as
  // every record here, so any record fits any place.
  static std::vector<std::uint8_t> Tagged(const std::string& key, int version) {
    // Filled with 0x40 + version; the key starts the record, and the version is also at byte 8,
    // past any seven-character key.
    std::vector<std::uint8_t> r(64, static_cast<std::uint8_t>(0x40 + version));
    std::copy(key.begin(), key.end(), r.begin());
    r[8] = static_cast<std::uint8_t>(version);
    return r;
  }
  void Save(const std::string& key, int version) {
    const auto r = Tagged(key, version);
    ASSERT_EQ(store.Write(r.data(), 64, key, "Site " + key, 1, true), 0) << key;
  }
  // The key's record, or empty when it reads as missing.
  std::vector<std::uint8_t> Read(const std::string& key) {
    std::vector<std::uint8_t> buf(64);
    // Failure maps to an empty vector, so "missing" can be compared like any record.
    return store.Read(key, buf.data(), 64) == 0 ? buf : std::vector<std::uint8_t>{};
  }
  std::vector<std::vector<std::uint8_t>> Listing() {
    std::vector<std::uint8_t> buf(64);
    std::vector<std::vector<std::uint8_t>> seen;
    std::int32_t v = 0, c = 0;
    for (auto r = store.ReadFirst(buf.data(), 64, v, c); r == 1; r = store.ReadNext(buf.data(), 64))
      seen.push_back(buf);
    return seen;
  }

  std::vector<std::uint8_t> File(const std::string& ext) { return fx::ReadFile(dir / ("loggerdb" + ext)); }

  TempFolder dir;
  CRecordStore store;
};

TEST_P(RecordStoreStaleEntries, StaleKeyReadsMissingAndNoRecordIsOverwritten) {
  const StaleCase& c = GetParam();
  const std::string data = dir / "loggerdb.000";
  store.Open(dir.path(), "loggerdb", false, false);
  ASSERT_EQ(store.Create(4, 3), 0);
  const std::vector<std::string> keys = {"0001002", "0002002", "0003002"};
  // older starts as the header-only file, for keptRecords 0; the loop replaces it right after the
  // keptRecords-th Save.
  std::vector<std::uint8_t> older = fx::ReadFile(data);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    Save(keys[k], 1);
    if (k + 1 == c.keptRecords) older = fx::ReadFile(data);
  }
  if (c.copyPutBack) {
    fx::WriteFile(data, older);
  } else {
    // Each record takes 20 head bytes + 64 record bytes, so one kept record cuts the file to 132 +
    // 84 = 216.
    fs::resize_file(data, 132 + c.keptRecords * (20 + 64));
  }

  // Records the file lost read as missing from the start.
  for (std::size_t k = 0; k < keys.size(); ++k)
    EXPECT_EQ(Read(keys[k]), k < c.keptRecords ? Tagged(keys[k], 1) : std::vector<std::uint8_t>{}) << keys[k];

  // The new record is appended where the data file now ends, which is the very offset the first
  // lost key's entry names.
  Save("0004002", 1);
  const std::string& lost = keys[c.keptRecords];  // its entry names the place the new record took
  EXPECT_EQ(Read(lost), std::vector<std::uint8_t>{});
  EXPECT_EQ(Read("0004002"), Tagged("0004002", 1));
  EXPECT_EQ(store.Delete(lost), 255);  // nothing of another record is marked
  // Saving the lost key again must go to a new place and leave 0004002's record whole.
  Save(lost, 2);
  EXPECT_EQ(Read(lost), Tagged(lost, 2));
  EXPECT_EQ(Read("0004002"), Tagged("0004002", 1));
  for (std::size_t k = 0; k < c.keptRecords; ++k) EXPECT_EQ(Read(keys[k]), Tagged(keys[k], 1));

  // The listing shows every record once, each under its own entry.
  std::vector<std::vector<std::uint8_t>> expect;
  for (std::size_t k = 0; k < c.keptRecords; ++k) expect.push_back(Tagged(keys[k], 1));
  expect.push_back(Tagged("0004002", 1));
  expect.push_back(Tagged(lost, 2));
  EXPECT_EQ(Listing(), expect);
  // Stale entries met along the way do not set Damaged.
  EXPECT_FALSE(store.Damaged());
}

INSTANTIATE_TEST_SUITE_P(DataFiles, RecordStoreStaleEntries, ::testing::ValuesIn(kStaleCases),
                         NameOfCase<StaleCase>);

// The data file cut inside its last record: the next record goes where the
// file now ends, inside the place the cut record owned. Saving the cut
// record's key again must not rewrite that place over the new record.
TEST_F(RecordStoreTest, DataCutInsideTheLastRecord_ItsKeySavedAgainLeavesTheNextRecordWhole) {
  const auto a = Pattern(20, 1), b = Pattern(32, 2), a2 = Pattern(20, 3);
  ASSERT_EQ(store.Write(a.data(), 20, "0001002", "a", 1, true), 0);
  // A's record ends at 132 + 20 + 20 = 172; cutting to 171 removes its last byte, so B is appended
  // at 171, over the place A's entry still names.
  fs::resize_file(dir / "loggerdb.000", 132 + 20 + 20 - 1);
  ASSERT_EQ(store.Write(b.data(), 32, "0002002", "b", 1, true), 0);
  // Same length 20 as A's entry, but writing in place would overwrite B; the listing shows B first
  // and A's new record after it, so the old entry is not listed.
  ASSERT_EQ(store.Write(a2.data(), 20, "0001002", "a", 1, true), 0);
  EXPECT_EQ(ReadBack("0002002", 32), b);
  EXPECT_EQ(ReadBack("0001002", 20), a2);
  std::vector<std::uint8_t> buf(32);
  std::int32_t v = 0, c = 0;
  std::vector<std::vector<std::uint8_t>> seen;
  for (auto r = store.ReadFirst(buf.data(), 32, v, c); r == 1; r = store.ReadNext(buf.data(), 32)) seen.push_back(buf);
  auto padded = a2;
  padded.resize(32, 0);
  EXPECT_EQ(seen, (std::vector<std::vector<std::uint8_t>>{b, padded}));
}

// A record saved again after its data file was cut inside it goes to the
// end of the file, past its old place, which the append retires. Marking
// the old entry deleted afterwards must not offer that place again: the
// next new key of the same length would be written over the saved record.
class RecordStoreSavedAgain : public RecordStoreStaleEntries {};

TEST_F(RecordStoreSavedAgain, RecordSavedAgainAfterACut_SurvivesTheNextNewKeyOfItsLength) {
  const std::string data = dir / "loggerdb.000";
  store.Open(dir.path(), "loggerdb", false, false);
  ASSERT_EQ(store.Create(4, 3), 0);
  for (const char* key : {"0001002", "0002002", "0003002"}) Save(key, 1);
  // Cutting 10 bytes lands inside the third record, so saving 0003002 again appends past its old
  // place.
  fs::resize_file(data, fs::file_size(data) - 10);
  Save("0003002", 2);
  EXPECT_EQ(Read("0003002"), Tagged("0003002", 2));
  EXPECT_EQ(File(".idx")[132 + 2 * 24 + 22], 2) << "the old entry keeps the mark no write reuses";
  // 0004002 has the same 64-byte length as the retired place, which carries mark 2, so it must not
  // be reused.
  Save("0004002", 1);
  EXPECT_EQ(Read("0003002"), Tagged("0003002", 2));
  EXPECT_EQ(Read("0004002"), Tagged("0004002", 1));
  EXPECT_EQ(Listing(), (std::vector<std::vector<std::uint8_t>>{Tagged("0001002", 1), Tagged("0002002", 1),
                                                               Tagged("0003002", 2), Tagged("0004002", 1)}));
  EXPECT_FALSE(store.Damaged());
}

// A head that another entry wrote is not the entry's record, even when its
// checksum holds: an entry moved onto another record's place (a hand-mended
// index) reads as missing, is not replaced in place, and its delete leaves
// the other record's marks alone.
TEST(RecordStoreStaleEntries, EntryPointingAtAnotherRecordsHead_IsNotThatRecord) {
  TempFolder dir;
  const auto a = Pattern(16, 1), b = Pattern(16, 2);
  fx::Write({dir.path(), "loggerdb", 3.1f, 4, 3, {{"A", "a", a}, {"B", "b", b}}});
  auto idx = fx::ReadFile(dir / "loggerdb.idx");
  // The record A now sits under two entries, and only its own (A's) may claim it.
  fx::PutI32(idx, 132 + 24 + 14, 132);  // B's entry names A's head
  fx::WriteFile(dir / "loggerdb.idx", idx);
  CRecordStore store;
  store.Open(dir.path(), "loggerdb", false, false);
  std::vector<std::uint8_t> buf(16);
  // A's head is intact with a correct checksum, yet B's read fails because that head is A's. The
  // listing gives A, then 255, and the store reports damage.
  EXPECT_EQ(store.Read("B", buf.data(), 16), 255);
  std::int32_t v = 0, c = 0;
  ASSERT_EQ(store.ReadFirst(buf.data(), 16, v, c), 1);
  EXPECT_EQ(buf, a);
  EXPECT_EQ(store.ReadNext(buf.data(), 16), 255);
  EXPECT_TRUE(store.Damaged());
  const auto b2 = Pattern(16, 7);
  // Writing B again goes to a new place: A still reads whole, and neither A's data head nor its
  // names entry gets a deleted mark.
  ASSERT_EQ(store.Write(b2.data(), 16, "B", "b", 1, true), 0);
  ASSERT_EQ(store.Read("A", buf.data(), 16), 0);
  EXPECT_EQ(buf, a);
  ASSERT_EQ(store.Read("B", buf.data(), 16), 0);
  EXPECT_EQ(buf, b2);
  const auto dat = fx::ReadFile(dir / "loggerdb.000");
  const auto nmx = fx::ReadFile(dir / "loggerdb.nmx");
  EXPECT_EQ(dat[132 + 16], 0);      // A's head is not marked deleted
  EXPECT_EQ(nmx[132 + 66], 0);      // nor its name entry
}

// --- a writer killed part-way -----------------------------------------------------------------

// A write that gives a key's record another length adds the new record,
// then marks the old one deleted. Killed at any of its writes (every write
// after the kill fails, and another process takes the store over), it
// leaves the key reading its old or its new record, never another; the
// key's next write, or its delete, leaves the key with one record or none.
TEST(RecordStoreKilledWriter, RelocatingWriteKilledAtAnyWrite_NextWriteOrDeleteLeavesOneRecord) {
  const auto old = Pattern(20, 1), other = Pattern(20, 2), longer = Pattern(60, 3), again = Pattern(60, 4);
  auto padded = [](std::vector<std::uint8_t> v) {
    v.resize(60, 0);
    return v;
  };
  // passed is how many writes succeed before every later one fails; the loop grows it until the
  // relocating Write succeeds, so a kill after each of its writes is tried, each time in a fresh
  // folder.
  bool finished = false;
  for (int passed = 0; !finished; ++passed) {
    for (const bool thenDelete : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "killed after " << passed << " writes, then "
                                        << (thenDelete ? "deleted" : "written again"));
      TempFolder dir;
      {
        // The inner scope ends the killed object before a new CRecordStore opens the same files,
        // the way a second process would.
        CRecordStore killed;
        killed.Open(dir.path(), "loggerdb", false, false);
        ASSERT_EQ(killed.Create(4, 3), 0);
        ASSERT_EQ(killed.Write(old.data(), 20, "A", "a", 1, true), 0);
        ASSERT_EQ(killed.Write(other.data(), 20, "B", "b", 1, true), 0);
        platform::files::testing::FailWritesAfter(passed);
        finished = killed.Write(longer.data(), 60, "A", "a", 1, true) == 0;
        platform::files::testing::Reset();
      }
      CRecordStore store;
      store.Open(dir.path(), "loggerdb", false, false);
      std::vector<std::uint8_t> buf(60);
      ASSERT_EQ(store.Read("A", buf.data(), 60), 0);
      // The key gives its old record, zero-padded to 60, or the new one, and never something else.
      EXPECT_TRUE(buf == padded(old) || buf == longer);
      std::vector<std::vector<std::uint8_t>> expect = {padded(other)};
      if (thenDelete) {
        ASSERT_EQ(store.Delete("A"), 0);
        EXPECT_EQ(store.Read("A", buf.data(), 60), 255);
      } else {
        ASSERT_EQ(store.Write(again.data(), 60, "A", "a", 1, true), 0);
        ASSERT_EQ(store.Read("A", buf.data(), 60), 0);
        EXPECT_EQ(buf, again);
        expect.push_back(again);
      }
      std::vector<std::vector<std::uint8_t>> seen;
      std::int32_t v = 0, c = 0;
      for (auto r = store.ReadFirst(buf.data(), 60, v, c); r == 1; r = store.ReadNext(buf.data(), 60))
        seen.push_back(buf);
      // Both sides are sorted because the listing's order depends on where the kill left the
      // entries.
      std::sort(seen.begin(), seen.end());
      std::sort(expect.begin(), expect.end());
      EXPECT_EQ(seen, expect);
      EXPECT_FALSE(store.Damaged());
    }
  }
}

// A listing names the key of each record it gives, as its entry holds it.
TEST_F(RecordStoreTest, Listing_TellsTheKeyOfEachRecord) {
  const auto a = Pattern(10, 1), b = Pattern(10, 2);
  ASSERT_EQ(store.Write(a.data(), 10, "0001002", "a", 1, true), 0);
  ASSERT_EQ(store.Write(b.data(), 10, "zone", "b", 1, true), 0);
  std::vector<std::uint8_t> buf(10);
  std::int32_t v = 0, c = 0;
  std::vector<std::string> keys;
  for (auto r = store.ReadFirst(buf.data(), 10, v, c); r == 1; r = store.ReadNext(buf.data(), 10))
    keys.push_back(store.IteratedKey());
  EXPECT_EQ(keys, (std::vector<std::string>{"0001002", "zone"}));
  EXPECT_TRUE(CRecordStore::SameKey("ZONE", "zone"));
  // A six-byte view with a NUL at index 4: the comparison ends at the NUL, so it matches "Zone".
  EXPECT_TRUE(CRecordStore::SameKey(std::string_view("zone\0x", 6), "Zone"));
  EXPECT_FALSE(CRecordStore::SameKey("zone", "zone1"));
  EXPECT_FALSE(CRecordStore::SameKey("00010020", "00010020"));  // no key is that long
}

TEST_F(RecordStoreTest, RecordLongerThanBuffer_IsNotReturned) {
  const auto a = Pattern(40, 1), b = Pattern(10, 2);
  ASSERT_EQ(store.Write(a.data(), 40, "LONG", "l", 1, true), 0);
  ASSERT_EQ(store.Write(b.data(), 10, "SHORT", "s", 1, true), 0);
  std::vector<std::uint8_t> buf(20);
  // A record longer than the buffer is refused, not cut. ReadFirst passes over LONG and gives
  // SHORT, and the next ReadNext returns 255.
  EXPECT_EQ(store.Read("LONG", buf.data(), 20), 255);
  std::int32_t v = 0, c = 0;
  ASSERT_EQ(store.ReadFirst(buf.data(), 20, v, c), 1);
  EXPECT_TRUE(std::equal(b.begin(), b.end(), buf.begin()));
  EXPECT_EQ(store.ReadNext(buf.data(), 20), 255);
}

TEST_F(RecordStoreTest, ShortRecordIntoLargeBuffer_CopiesOnlyItsOwnBytes) {
  const auto a = Pattern(10, 1), b = Pattern(30, 2);
  ASSERT_EQ(store.Write(a.data(), 10, "A", "a", 1, true), 0);
  ASSERT_EQ(store.Write(b.data(), 30, "B", "b", 1, true), 0);
  std::vector<std::uint8_t> buf(100, 0xAA);
  std::int32_t v = 0, c = 0;
  ASSERT_EQ(store.ReadFirst(buf.data(), 100, v, c), 1);
  std::vector<std::uint8_t> expect = a;
  expect.resize(100, 0);
  // Bytes past the record's 10 are zeroed in the 0xAA-filled buffer, by both the listing and Read.
  EXPECT_EQ(buf, expect);
  std::fill(buf.begin(), buf.end(), 0xAA);
  ASSERT_EQ(store.Read("A", buf.data(), 100), 0);
  EXPECT_EQ(buf, expect);
}

TEST(RecordStoreLocalCopy, ForcedCopy_ReadsFromLocaldbsUnderCurrentFolder) {
  TempFolder data, work;
  const auto rec = Pattern(12, 4);
  fx::Write({data.path(), "loggerdb", 3.1f, 4, 3, {{"K", "k", rec}}});
  ScopedCurrentFolder cwd(work.path());
  CRecordStore store;
  // With both flags true, the store is copied into localdbs under the current folder and read
  // there: folder() gives the copy and givenFolder() the original, and .idx, .nmx and .000 match
  // byte for byte.
  store.Open(data.path(), "loggerdb", true, true);
  EXPECT_EQ(fs::canonical(store.folder()), fs::canonical(work / "localdbs"));
  EXPECT_EQ(store.givenFolder(), data.path());
  for (const char* ext : {".idx", ".nmx", ".000"})
    EXPECT_EQ(fx::ReadFile(work / (std::string("localdbs/loggerdb") + ext)),
              fx::ReadFile(data / (std::string("loggerdb") + ext)));
  std::vector<std::uint8_t> buf(12);
  ASSERT_EQ(store.Read("K", buf.data(), 12), 0);
  EXPECT_EQ(buf, rec);
}

TEST(RecordStoreLocalCopy, FailedCopy_ReadsFromGivenFolder) {
  TempFolder data, work;
  fx::Write({data.path(), "loggerdb", 3.1f, 4, 3, {{"K", "k", Pattern(12, 4)}}});
  // A folder named like the names file makes that copy fail, so the store is read from the given
  // folder.
  fs::create_directories(work / "localdbs/loggerdb.nmx");  // nothing can be copied over a folder
  ScopedCurrentFolder cwd(work.path());
  CRecordStore store;
  store.Open(data.path(), "loggerdb", true, true);
  EXPECT_EQ(store.folder(), data.path());
}

// A file longer than the reader takes (a sparse file on a share) is not
// copied: nothing of the store is, and the store is read, and refused, where
// it lies. A file at its bound is copied.
struct CopyBoundCase {
  const char* what;
  const char* extension;
  std::int64_t length;
  bool copied;
};

// resize_file extends without writing data, so the 64 GiB case takes no real space on filesystems
// with holes.
const CopyBoundCase kCopyBoundCases[] = {
    {"data file at its bound", ".000", store_layout::kMaxDataFileLength, true},
    {"data file past its bound", ".000", store_layout::kMaxDataFileLength + 1, false},
    {"sparse data file of 64 GiB", ".000", std::int64_t{64} << 30, false},
    {"index past its bound", ".idx", store_layout::kMaxIndexLength + 1, false},
};

class RecordStoreLocalCopyBound : public ::testing::TestWithParam<CopyBoundCase> {};

TEST_P(RecordStoreLocalCopyBound, OversizedFileIsNeverCopied) {
  TempFolder data, work;
  const auto rec = Pattern(12, 4);
  fx::Write({data.path(), "loggerdb", 3.1f, 4, 3, {{"K", "k", rec}}});
  fs::resize_file(data / (std::string("loggerdb") + GetParam().extension),
                  static_cast<std::uintmax_t>(GetParam().length));
  ScopedCurrentFolder cwd(work.path());
  CRecordStore store;
  store.Open(data.path(), "loggerdb", true, true);
  // The copy is all or nothing: one oversized file keeps .000 and .idx from being copied as well.
  EXPECT_EQ(fs::exists(work / "localdbs/loggerdb.000"), GetParam().copied);
  EXPECT_EQ(fs::exists(work / "localdbs/loggerdb.idx"), GetParam().copied);
  if (GetParam().copied) {
    EXPECT_EQ(fs::canonical(store.folder()), fs::canonical(work / "localdbs"));
  } else {
    EXPECT_EQ(store.folder(), data.path());
  }
  std::vector<std::uint8_t> buf(12);
  std::int32_t v = 0, c = 0;
  const auto first = store.ReadFirst(buf.data(), 12, v, c);
  // Read where it lies, the oversized store fails ReadFirst and reports damage.
  EXPECT_EQ(first == 1, GetParam().copied);
  EXPECT_EQ(store.Damaged(), !GetParam().copied);
}

INSTANTIATE_TEST_SUITE_P(Files, RecordStoreLocalCopyBound, ::testing::ValuesIn(kCopyBoundCases),
                         NameOfCase<CopyBoundCase>);

TEST(RecordStoreLocalCopy, SameDeviceWithoutForce_UsesGivenFolder) {
  TempFolder data;
  fx::Write({data.path(), "loggerdb", 3.1f, 4, 3, {}});
  // With the data folder current, the given folder is on the same device, so without force no copy
  // is made.
  ScopedCurrentFolder cwd(data.path());
  CRecordStore store;
  store.Open(data.path(), "loggerdb", true, false);
  EXPECT_EQ(store.folder(), data.path());
  EXPECT_FALSE(fs::exists(data / "localdbs/loggerdb.idx"));
}

// Two processes append to one store at the same time while a third reads:
// no record is lost and the reader only ever sees whole records.
TEST(RecordStoreSharing, ConcurrentWritersLoseNothingAndReaderSeesWholeRecords) {
  TempFolder dir;
  {
    CRecordStore s;
    s.Open(dir.path(), "loggerdb", false, false);
    ASSERT_EQ(s.Create(4, 3), 0);
  }
  // Each writer stores 60 records of 200 to 259 bytes under keys "A00000" to "B00059", six
  // characters each.
  constexpr int kPerWriter = 60;
  std::vector<pid_t> children;
  for (int w = 0; w < 2; ++w) {
    // Each child writes on its own store object and leaves with _exit, so the copied gtest state
    // is not torn down a second time; exit code 1 reports any failed write.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      CRecordStore s;
      s.Open(dir.path(), "loggerdb", false, false);
      int failures = 0;
      for (int i = 0; i < kPerWriter; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "%c%05d", 'A' + w, i);
        const auto rec = Pattern(200 + static_cast<std::size_t>(i), static_cast<std::uint8_t>(w * 100 + i));
        if (s.Write(rec.data(), static_cast<std::int32_t>(rec.size()), key, key, 1, true) != 0) ++failures;
      }
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  CRecordStore reader;
  reader.Open(dir.path(), "loggerdb", false, false);
  std::vector<std::uint8_t> buf(400);
  for (int round = 0; round < 20; ++round) {
    std::int32_t v = 0, c = 0;
    // Twenty listing rounds run while the writers work; the 400-byte buffer fits the longest
    // record, 259 bytes.
    for (auto r = reader.ReadFirst(buf.data(), 400, v, c); r == 1; r = reader.ReadNext(buf.data(), 400)) {
      // Every record is one writer's pattern of at least 200 bytes.
      bool whole = true;
      // A whole record continues Pattern's step of 7 from its first byte for at least 200 bytes; a
      // record mixed from two writes would break the step.
      for (std::size_t k = 1; k < 200; ++k)
        whole = whole && buf[k] == static_cast<std::uint8_t>(buf[0] + k * 7);
      EXPECT_TRUE(whole) << "round " << round;
    }
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Once both children have exited, every key reads its exact pattern, so neither writer lost a
  // record.
  for (int w = 0; w < 2; ++w) {
    for (int i = 0; i < kPerWriter; ++i) {
      char key[8];
      std::snprintf(key, sizeof key, "%c%05d", 'A' + w, i);
      const auto rec = Pattern(200 + static_cast<std::size_t>(i), static_cast<std::uint8_t>(w * 100 + i));
      std::vector<std::uint8_t> out(rec.size());
      ASSERT_EQ(reader.Read(key, out.data(), static_cast<std::int32_t>(out.size())), 0) << key;
      EXPECT_EQ(out, rec) << key;
    }
  }
}

// --- a store kept open while another process changes it -----------------------------------

// Runs change on a store object of its own in a child process.
void InAnotherProcess(const std::string& folder, const std::function<bool(CRecordStore&)>& change) {
  // The change runs on a separate store object in a child process, so the parent's store keeps the
  // table it built before; the child's exit code carries change's result back to the parent.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    CRecordStore s;
    s.Open(folder, "loggerdb", false, false);
    _exit(change(s) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

bool Put(CRecordStore& s, const char* key, std::size_t length, std::uint8_t seed) {
  const auto rec = Pattern(length, seed);
  // The name stored is the key itself, and the replace flag is 1, so an existing key is replaced.
  return s.Write(rec.data(), static_cast<std::int32_t>(length), key, key, 1, true) == 0;
}

// What the reader finds afterwards: a key and the seed of its record, or
// 0 for a key that must not be found.
struct Expected {
  const char* key;
  std::size_t length;
  std::uint8_t seed;
};

struct ForeignChange {
  const char* what;
  std::function<bool(CRecordStore&)> change;
  std::vector<Expected> expect;
};

// The reader's table knows A, B and C (40 bytes each, seeds 1 to 3).
const ForeignChange kForeignChanges[] = {
    {"record replaced in place",
     [](CRecordStore& s) { return Put(s, "A", 40, 11); },
     {{"A", 40, 11}, {"B", 40, 2}}},
    {"record deleted", [](CRecordStore& s) { return s.Delete("B") == 0; }, {{"B", 40, 0}, {"A", 40, 1}}},
    // The index keeps its size: only its stamp tells the change.
    {"deleted place reused by a new key",
     [](CRecordStore& s) { return s.Delete("B") == 0 && Put(s, "D", 40, 14); },
     {{"D", 40, 14}, {"B", 40, 0}, {"C", 40, 3}}},
    {"new key appended", [](CRecordStore& s) { return Put(s, "E", 40, 15); }, {{"E", 40, 15}, {"A", 40, 1}}},
    {"record replaced by one of another length",
     [](CRecordStore& s) { return Put(s, "A", 60, 16); },
     {{"A", 60, 16}, {"B", 40, 2}}},
    {"key written in another spelling", [](CRecordStore& s) { return Put(s, "c", 40, 17); }, {{"C", 40, 17}}},
};

// The writing store is a local, so it is closed before any reader opens the folder.
void MakeReaderStore(const std::string& folder) {
  CRecordStore s;
  s.Open(folder, "loggerdb", false, false);
  ASSERT_EQ(s.Create(4, 3), 0);
  ASSERT_TRUE(Put(s, "A", 40, 1) && Put(s, "B", 40, 2) && Put(s, "C", 40, 3));
}

// Reads every key twice, so the reader holds a table before the change.
void ReadAll(CRecordStore& reader) {
  std::vector<std::uint8_t> buf(40);
  for (int round = 0; round < 2; ++round)
    for (const char* key : {"A", "B", "C"}) ASSERT_EQ(reader.Read(key, buf.data(), 40), 0) << key;
}

void CheckSeen(CRecordStore& reader, const ForeignChange& c) {
  for (const Expected& e : c.expect) {
    // The buffer is exactly the expected length, e.g. 60 for A after it is replaced by a longer
    // record.
    std::vector<std::uint8_t> buf(e.length);
    const auto r = reader.Read(e.key, buf.data(), static_cast<std::int32_t>(e.length));
    if (e.seed == 0) {
      EXPECT_EQ(r, 255) << c.what << ": " << e.key;
    } else {
      EXPECT_EQ(r, 0) << c.what << ": " << e.key;
      EXPECT_EQ(buf, Pattern(e.length, e.seed)) << c.what << ": " << e.key;
    }
  }
}

// A store with A, B and C, held open by a reader that has built its table.
struct HeldStore {
  // Builds A, B and C, then opens the reader and reads each key twice, so its table exists before
  // any change.
  HeldStore() {
    MakeReaderStore(dir.path());
    reader.Open(dir.path(), "loggerdb", false, false);
    ReadAll(reader);
  }
  TempFolder dir;
  CRecordStore reader;
};

class RecordStoreForeignChange : public ::testing::TestWithParam<ForeignChange> {};

TEST_P(RecordStoreForeignChange, ReaderHoldingItsTableSeesTheChange) {
  HeldStore held;
  // The change runs in a child while the reader in this process still holds its old table.
  InAnotherProcess(held.dir.path(), GetParam().change);
  CheckSeen(held.reader, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Changes, RecordStoreForeignChange, ::testing::ValuesIn(kForeignChanges),
                         NameOfCase<ForeignChange>);

// A table built from an index whose last change lies well back is trusted
// for keys it does not hold; a change of another process must still show.
TEST(RecordStoreForeignChangeSettled, ReaderHoldingASettledTableSeesEveryChange) {
  std::vector<std::unique_ptr<TempFolder>> dirs;
  // One folder per change, all made first, so a single 2.2-second sleep settles every index before
  // any reader opens.
  for (std::size_t i = 0; i < std::size(kForeignChanges); ++i) {
    dirs.push_back(std::make_unique<TempFolder>());
    MakeReaderStore(dirs.back()->path());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  for (std::size_t i = 0; i < std::size(kForeignChanges); ++i) {
    CRecordStore reader;
    reader.Open(dirs[i]->path(), "loggerdb", false, false);
    ReadAll(reader);
    std::vector<std::uint8_t> buf(40);
    EXPECT_EQ(reader.Read("D", buf.data(), 40), 255);  // a miss the table answers
    InAnotherProcess(dirs[i]->path(), kForeignChanges[i].change);
    CheckSeen(reader, kForeignChanges[i]);
  }
}

// Writes through a held table go on where another process left the store.
TEST(RecordStoreForeignChange, WriterHoldingItsTableReusesAPlaceFreedElsewhere) {
  HeldStore held;
  InAnotherProcess(held.dir.path(), [](CRecordStore& s) { return s.Delete("B") == 0; });
  // Measured after B's deletion in the other process; F has B's length of 40, so the held store
  // reuses B's freed entry and the index keeps its size.
  const auto sizeBefore = fs::file_size(held.dir / "loggerdb.idx");
  ASSERT_TRUE(Put(held.reader, "F", 40, 18));
  EXPECT_EQ(fs::file_size(held.dir / "loggerdb.idx"), sizeBefore);  // B's entry was reused
  // An ad hoc case with no name and no change, used only for its list of expected reads.
  CheckSeen(held.reader, {"", {}, {{"F", 40, 18}, {"B", 40, 0}, {"A", 40, 1}, {"C", 40, 3}}});
}

// An index damaged or cut after the reader built its table is read as it
// is now: the entries it no longer holds are not found, the rest are.
struct IndexDamage {
  const char* what;
  void (*damage)(std::vector<std::uint8_t>& index);  // C's entry is the third
  bool listed;  // C's record still comes with a listing, which takes no keys
};

// C's entry starts at 132 + 2 × 24; within an entry, +12 is the file number, +14 the head offset
// and +22 the deleted mark.
const IndexDamage kIndexDamages[] = {
    {"cut inside the last entry", [](std::vector<std::uint8_t>& i) { i.resize(132 + 2 * 24 + 10); }, false},
    {"cut before the last entry", [](std::vector<std::uint8_t>& i) { i.resize(132 + 2 * 24); }, false},
    {"key overwritten", [](std::vector<std::uint8_t>& i) { fx::PutText(i, 132 + 2 * 24, "Z"); }, true},
    {"deleted mark set", [](std::vector<std::uint8_t>& i) { i[132 + 2 * 24 + 22] = 7; }, false},
    {"file number out of range", [](std::vector<std::uint8_t>& i) { fx::PutI16(i, 132 + 2 * 24 + 12, 4000); },
     false},
    {"head offset past the data",
     [](std::vector<std::uint8_t>& i) { fx::PutI32(i, 132 + 2 * 24 + 14, 1 << 30); }, false},
};

class RecordStoreIndexDamage : public ::testing::TestWithParam<IndexDamage> {};

TEST_P(RecordStoreIndexDamage, FoundOnRevalidationAndRefused) {
  HeldStore held;
  CRecordStore& reader = held.reader;
  auto index = fx::ReadFile(held.dir / "loggerdb.idx");
  // The index is rewritten after the reader built its table, with no call in between, so the next
  // Read must notice the index changed.
  GetParam().damage(index);
  fx::WriteFile(held.dir / "loggerdb.idx", index);
  std::vector<std::uint8_t> buf(40);
  EXPECT_EQ(reader.Read("C", buf.data(), 40), 255);
  ASSERT_EQ(reader.Read("A", buf.data(), 40), 0);
  EXPECT_EQ(buf, Pattern(40, 1));
  std::int32_t v = 0, c = 0;
  std::vector<std::vector<std::uint8_t>> seen;
  for (auto r = reader.ReadFirst(buf.data(), 40, v, c); r == 1; r = reader.ReadNext(buf.data(), 40))
    seen.push_back(buf);
  std::vector<std::vector<std::uint8_t>> expect{Pattern(40, 1), Pattern(40, 2)};
  // Only an overwritten key keeps C in the listing; every other damage drops it.
  if (GetParam().listed) expect.push_back(Pattern(40, 3));
  EXPECT_EQ(seen, expect);
}

INSTANTIATE_TEST_SUITE_P(Index, RecordStoreIndexDamage, ::testing::ValuesIn(kIndexDamages),
                         NameOfCase<IndexDamage>);

// --- files past their format's bound ----------------------------------------------------------

// A data file longer than the format makes one (a sparse or damaged file)
// is refused whole, without reading it; one at the bound is still read.
struct BoundCase {
  const char* what;
  int dataFile;
  std::int64_t length;
  bool refused;
};

const BoundCase kBoundCases[] = {
    {"data file at its bound", 0, store_layout::kMaxDataFileLength, false},
    {"data file past its bound", 0, store_layout::kMaxDataFileLength + 1, true},
    {"last data file at its bound", 999, store_layout::kMaxLastDataFileLength, false},
    {"last data file past its bound", 999, store_layout::kMaxLastDataFileLength + 1, true},
};

class RecordStoreBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(RecordStoreBound, DataFileIsReadOrRefusedWithoutAThrow) {
  TempFolder dir;
  const auto big = Pattern(16, 1), other = Pattern(16, 2);
  // BIG goes into the file being resized (0 or 999) and OTHER into .001, so OTHER stays readable
  // whatever happens to BIG's file.
  fx::Write({dir.path(),
             "loggerdb",
             3.1f,
             4,
             3,
             {{"BIG", "b", big, false, GetParam().dataFile}, {"OTHER", "o", other, false, 1}}});
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, ".%03d", GetParam().dataFile);
  // The file is extended with zeros past BIG's record, which stays at its place at the start.
  fs::resize_file(dir / (std::string("loggerdb") + suffix), static_cast<std::uintmax_t>(GetParam().length));
  CRecordStore store;
  store.Open(dir.path(), "loggerdb", false, false);
  std::vector<std::uint8_t> buf(16);
  EXPECT_EQ(store.Read("BIG", buf.data(), 16), GetParam().refused ? 255 : 0);
  ASSERT_EQ(store.Read("OTHER", buf.data(), 16), 0);
  EXPECT_EQ(buf, other);
  std::int32_t v = 0, c = 0;
  std::vector<std::vector<std::uint8_t>> seen;
  for (auto r = store.ReadFirst(buf.data(), 16, v, c); r == 1; r = store.ReadNext(buf.data(), 16))
    seen.push_back(buf);
  using Records = std::vector<std::vector<std::uint8_t>>;
  // A refused file drops BIG from both Read and the listing, without the store failing as a whole.
  const Records expect = GetParam().refused ? Records{other} : Records{big, other};
  EXPECT_EQ(seen, expect);
}

INSTANTIATE_TEST_SUITE_P(Files, RecordStoreBound, ::testing::ValuesIn(kBoundCases), NameOfCase<BoundCase>);

TEST(RecordStoreBound, IndexPastItsBound_IsNotReadAtAll) {
  TempFolder dir;
  fx::Write({dir.path(), "loggerdb", 3.1f, 4, 3, {{"K", "k", Pattern(16, 1)}}});
  // One byte past the index bound makes the store unreadable: every Read fails, and the listing
  // returns 0.
  fs::resize_file(dir / "loggerdb.idx", static_cast<std::uintmax_t>(store_layout::kMaxIndexLength + 1));
  CRecordStore store;
  store.Open(dir.path(), "loggerdb", false, false);
  std::vector<std::uint8_t> buf(16);
  EXPECT_EQ(store.Read("K", buf.data(), 16), 255);
  EXPECT_EQ(store.Read("K", buf.data(), 16), 255);  // with a table as well
  std::int32_t v = 0, c = 0;
  EXPECT_EQ(store.ReadFirst(buf.data(), 16, v, c), 0);
}

// A listing holds one piece of one data file at a time: records spread over
// many files, and met out of their files' order, all come back in index order.
TEST(RecordStoreListing, RecordsOverManyFilesInAnyOrderComeBackInIndexOrder) {
  TempFolder dir;
  std::vector<fx::Record> records;
  // Forty records of 5000 to 5039 bytes in files 0 to 4 in turn; those with i % 7 == 3 (i = 3, 10,
  // 17, 24, 31, 38) are deleted, leaving 34 to list.
  for (int i = 0; i < 40; ++i) {
    // Files 0..4 taken in turn, so consecutive entries keep changing file.
    records.push_back({"K" + std::to_string(i), "d",
                       Pattern(5000 + static_cast<std::size_t>(i), static_cast<std::uint8_t>(i)), i % 7 == 3,
                       i % 5});
  }
  fx::Write({dir.path(), "loggerdb", 3.1f, 4, 3, records});
  CRecordStore store;
  store.Open(dir.path(), "loggerdb", false, false);
  // 6000 bytes fits the longest record of 5039, and the expected records are zero-padded to match.
  std::vector<std::uint8_t> buf(6000);
  std::int32_t v = 0, c = 0;
  std::vector<std::vector<std::uint8_t>> seen, expect;
  for (auto r = store.ReadFirst(buf.data(), 6000, v, c); r == 1; r = store.ReadNext(buf.data(), 6000))
    seen.push_back(buf);
  for (const auto& r : records) {
    if (r.deleted) continue;
    expect.push_back(r.bytes);
    expect.back().resize(6000, 0);
  }
  EXPECT_EQ(seen, expect);
}

// --- paths --------------------------------------------------------------------------------

TEST(RecordStorePaths, EmptyFolder_IsTheCurrentFolder) {
  // A temporary folder is made current, and an empty folder argument gives bare file names
  // relative to it.
  CurrentTempFolder cwd;
  CRecordStore store;
  store.Open("", "zonedb", false, false);
  EXPECT_EQ(store.IndexPath(), "zonedb.idx");
  EXPECT_EQ(store.NamesPath(), "zonedb.nmx");
  EXPECT_EQ(store.MarkerPath(), "zonedb.upd");
  // Data file numbers are written with three digits.
  EXPECT_EQ(store.DataPath(7), "zonedb.007");
  ASSERT_EQ(store.Create(4, 3), 0);
  const auto rec = Pattern(30, 5);
  ASSERT_EQ(store.Write(rec.data(), 30, "0001", "Zone", 1, true), 0);
  for (const char* name : {"zonedb.idx", "zonedb.nmx", "zonedb.000", "zonedb.upd"})
    EXPECT_TRUE(fs::exists(cwd / name)) << name;
  std::vector<std::uint8_t> buf(30);
  ASSERT_EQ(store.Read("0001", buf.data(), 30), 0);
  EXPECT_EQ(buf, rec);
  std::int32_t v = 0, c = 0;
  ASSERT_EQ(store.ReadFirst(buf.data(), 30, v, c), 1);
  EXPECT_EQ(buf, rec);
}

}  // namespace
