/*
 * Tests CRecordListFile against files built byte by byte with Rec, so the expected layout does not
 * depend on the class being tested. A record is a six-byte head, a two-byte state and a four-byte
 * length, both little-endian, followed by its body. State 0 marks a valid record and state 1 a
 * deleted one. IdListFile makes two records the same when their first four bytes agree, and that
 * drives overwriting and Delete. Every test runs twice, once walking the file from memory and once
 * straight from the file.
 */
#include "common/record_list_file.h"

#include <gtest/gtest.h>

#include <cstring>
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

// Records built by hand, independent of the class under test.
Bytes Rec(std::uint16_t state, const Bytes& body) {
  // The body length goes into the head as 32 bits, so a body longer than 4 GiB would wrap.
  const std::uint32_t n = static_cast<std::uint32_t>(body.size());
  // Low byte first: a state of 1 gives bytes 01 00, and a 20-byte body gives 14 00 00 00.
  Bytes b = {static_cast<std::uint8_t>(state), static_cast<std::uint8_t>(state >> 8),
             static_cast<std::uint8_t>(n),     static_cast<std::uint8_t>(n >> 8),
             static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// The bytes count up from first and wrap at 256, so two bodies built from different first values
// differ in byte 0 and therefore in their id.
Bytes Body(std::size_t n, std::uint8_t first) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(first + i);
  return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes FileBytes(const std::string& path) {
  Bytes b;
  files::ReadWholeFile(path, b);
  return b;
}

// Same entity when the first four bytes (an id) agree.
class IdListFile : public CRecordListFile {
 public:
  using CRecordListFile::CRecordListFile;
  // Only the first four bytes are compared, so a copy with a later byte changed, such as sameAsC
  // or a2, still counts as the same record.
  bool IsSameRecord(void* record, const void* stored, std::uint32_t) override {
    return std::memcmp(record, stored, 4) == 0;
  }
};

// The bool parameter is passed to setLoadIntoMemory, so each test checks both ways of walking the
// file.
class RecordListFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { files::testing::Reset(); }
  void TearDown() override { files::testing::Reset(); }
  std::string Path() const { return folder_.Path("remoterequest.001"); }
  void Put(const Bytes& b) { files::WriteFileAtomic(Path(), b.data(), b.size()); }
  // A fresh object for each call, so it sees only what is on disk at that moment.
  std::unique_ptr<IdListFile> List() {
    auto f = std::make_unique<IdListFile>("remoterequest.001", folder_.path());
    f->setLoadIntoMemory(GetParam());
    return f;
  }
  // Every (offset, body) of valid records of length n, in file order.
  std::vector<std::pair<std::int64_t, Bytes>> ReadAll(CRecordListFile& f, std::uint32_t n) {
    std::vector<std::pair<std::int64_t, Bytes>> out;
    Bytes buf(n);
    for (std::int64_t at = f.ReadFirst(buf.data(), n); at >= 0; at = f.ReadNext(buf.data(), n))
      out.push_back({at, buf});
    return out;
  }

  CurrentTempFolder folder_;
  clk::ScopedClock clock_{std::make_unique<clk::ManualClock>()};
};

INSTANTIATE_TEST_SUITE_P(Walks, RecordListFileTest, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "FromMemory" : "FromFile"; });

TEST_P(RecordListFileTest, Constructor_JoinsFolderSubFolderAndName) {
  CRecordListFile a("gprs_config.001", "/data", "allusers");
  EXPECT_EQ(a.path(), "/data/allusers/gprs_config.001");
  CRecordListFile b("gprs_config.001", "/data");
  EXPECT_EQ(b.path(), "/data/gprs_config.001");
  b.SetPath("x.001", nullptr);
  EXPECT_EQ(b.path(), "x.001");
}

TEST_P(RecordListFileTest, DeleteThenWrite_ReusesTheSlotOfTheSameLengthAndAppendsOthers) {
  auto f = List();
  const Bytes r1 = Body(20, 1), r2 = Body(20, 40), r3 = Body(20, 80);
  for (Bytes r : {r1, r2, r3}) ASSERT_EQ(f->Write(r.data(), 20, false), 1);
  EXPECT_EQ(FileBytes(Path()), Join({Rec(0, r1), Rec(0, r2), Rec(0, r3)}));

  // An offset of -1 finds the record by content: r2 is found through IsSameRecord and its state
  // becomes 1 in place.
  EXPECT_EQ(f->Delete(r2.data(), 20, -1), 1);
  EXPECT_EQ(FileBytes(Path()), Join({Rec(0, r1), Rec(1, r2), Rec(0, r3)}));

  Bytes r4 = Body(20, 150), r5 = Body(24, 200);
  // r4 has the same length as r2, so it takes r2's freed slot at offset 26. r5 is 24 bytes long,
  // so it cannot use that slot and goes on the end.
  ASSERT_EQ(f->Write(r4.data(), 20, false), 1);
  ASSERT_EQ(f->Write(r5.data(), 24, false), 1);
  EXPECT_EQ(FileBytes(Path()), Join({Rec(0, r1), Rec(0, r4), Rec(0, r3), Rec(0, r5)}));
}

// Of several free slots of the length, the last one met before the end (or
// before a same record) is taken; a same record wins over every slot.
TEST_P(RecordListFileTest, Write_TakesTheLastFreeSlotOfTheLengthUnlessASameRecordFollows) {
  const Bytes a = Body(20, 1), b = Body(20, 40), c = Body(20, 80), w = Body(24, 120);
  const Bytes fresh = Body(20, 160);
  Bytes sameAsC = c;
  // Changing only the last byte keeps c's id, so this counts as the same record with new contents.
  sameAsC[19] = 0xEE;  // same id as c, new contents
  struct Case {
    const char* name;
    Bytes before;
    Bytes record;
    Bytes after;
  };
  const Case cases[] = {
      {"two free slots: the later one",
       Join({Rec(1, a), Rec(1, b), Rec(1, w), Rec(0, c)}), fresh,
       Join({Rec(1, a), Rec(0, fresh), Rec(1, w), Rec(0, c)})},
      {"free slots before a same record: the record",
       Join({Rec(1, a), Rec(1, b), Rec(0, c)}), sameAsC,
       Join({Rec(1, a), Rec(1, b), Rec(0, sameAsC)})},
      {"only a free slot of another length: appended",
       Join({Rec(1, w), Rec(0, c)}), fresh,
       Join({Rec(1, w), Rec(0, c), Rec(0, fresh)})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Put(k.before);
    Bytes record = k.record;
    // Every case writes 20 bytes, so w's 24-byte free slot is never taken.
    ASSERT_EQ(List()->Write(record.data(), 20, false), 1);
    EXPECT_EQ(FileBytes(Path()), k.after);
  }
}

TEST_P(RecordListFileTest, Write_SameRecordIsOverwrittenUnlessAppending) {
  auto f = List();
  Bytes a = Body(12, 1), b = Body(12, 50), a2 = a;
  a2[11] = 0xEE;
  ASSERT_EQ(f->Write(a.data(), 12, false), 1);
  ASSERT_EQ(f->Write(b.data(), 12, false), 1);
  ASSERT_EQ(f->Write(a2.data(), 12, false), 1);
  EXPECT_EQ(FileBytes(Path()), Join({Rec(0, a2), Rec(0, b)}));
  // With append set, the same record a is added again at the end and a2 is left as it is.
  ASSERT_EQ(f->Write(a.data(), 12, true), 1);
  EXPECT_EQ(FileBytes(Path()), Join({Rec(0, a2), Rec(0, b), Rec(0, a)}));
}

TEST_P(RecordListFileTest, Read_OnlyRecordsOfTheAskedLengthAndFlagsTheOthers) {
  const Bytes a = Body(20, 1), b = Body(24, 30), c = Body(20, 60), d = Body(20, 90);
  Put(Join({Rec(0, a), Rec(0, b), Rec(1, d), Rec(0, c)}));
  auto f = List();
  const auto got = ReadAll(*f, 20);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::make_pair(std::int64_t{0}, a));
  // The offset of c is 26 for a, plus 30 for the 24-byte b, plus 26 for the deleted d.
  EXPECT_EQ(got[1], std::make_pair(std::int64_t{26 + 30 + 26}, c));
  // Set because the walk met b, a valid record of another length. The deleted 24-byte record in
  // the second file leaves it false.
  EXPECT_TRUE(f->otherLength());

  Put(Join({Rec(0, a), Rec(1, b), Rec(0, c)}));
  ReadAll(*f, 20);
  EXPECT_FALSE(f->otherLength());
}

TEST_P(RecordListFileTest, CutOffTail_ReaderLeavesItAndTheNextWriteMakesItADeletedRecord) {
  const Bytes a = Body(20, 1), b = Body(20, 30);
  // The head claims 100 body bytes, but only 40 follow it, so the file ends inside that record.
  Bytes cut = Rec(0, Body(100, 7));
  cut.resize(6 + 40);
  const Bytes original = Join({Rec(0, a), Rec(0, b), cut});
  Put(original);
  auto f = List();
  const auto got = ReadAll(*f, 20);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].second, b);
  EXPECT_EQ(FileBytes(Path()), original);

  Bytes c = Body(20, 200);
  ASSERT_EQ(f->Write(c.data(), 20, true), 1);
  // The write rewrote the broken record's head as deleted with the 40 bytes that are really there,
  // so c, appended after it, can be reached by a walk.
  Bytes repaired = Rec(1, Body(40, 7));
  EXPECT_EQ(FileBytes(Path()), Join({Rec(0, a), Rec(0, b), repaired, Rec(0, c)}));
  const auto after = ReadAll(*f, 20);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[2].second, c);
}

TEST_P(RecordListFileTest, LyingHeads_EndTheReadWithoutReadingPastTheEnd) {
  const Bytes a = Body(8, 1);
  struct Case {
    const char* name;
    Bytes tail;
  };
  // Each tail follows one good 8-byte record, and its head can't be trusted. The walk must stop
  // after a without reading beyond the file's end.
  const Case cases[] = {
      {"length -1", Bytes{0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}},
      {"length 2^31", Bytes{0, 0, 0, 0, 0, 0x80}},
      {"half a head", Bytes{0, 0, 8}},
      {"length far past the end", Bytes{0, 0, 0, 0, 1, 0, 9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(Join({Rec(0, a), c.tail}));
    auto f = List();
    const auto got = ReadAll(*f, 8);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second, a);
    // A write after it lands where every walk finds it.
    Bytes b = Body(8, 100);
    // The append must land after a point that later walks still reach, so a second walk finds both
    // records.
    ASSERT_EQ(f->Write(b.data(), 8, true), 1);
    const auto after = ReadAll(*f, 8);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].second, b);
  }
}

TEST_P(RecordListFileTest, Delete_OffsetThatIsNoMatchingValidRecord_DeletesNothing) {
  const Bytes a = Body(20, 1), b = Body(20, 30);
  const Bytes original = Join({Rec(0, a), Rec(1, b), Rec(0, b)});
  Put(original);
  auto f = List();
  // Each of these four fails for a different reason and leaves the file unchanged: the record at
  // 26 is deleted, the record at 52 holds b, offset 10 falls inside a's body, and a length of 24
  // matches nothing at offset 0.
  EXPECT_EQ(f->Delete(a.data(), 20, 26), 0);   // deleted record
  EXPECT_EQ(f->Delete(a.data(), 20, 52), 0);   // valid, other body
  EXPECT_EQ(f->Delete(a.data(), 20, 10), 0);   // inside a body
  EXPECT_EQ(f->Delete(a.data(), 24, 0), 0);    // other length
  EXPECT_EQ(FileBytes(Path()), original);
  EXPECT_EQ(f->Delete(b.data(), 20, 52), 1);
  EXPECT_EQ(FileBytes(Path()), Join({Rec(0, a), Rec(1, b), Rec(1, b)}));
}

TEST_P(RecordListFileTest, MissingFile_ReadsEmptyDeletesNothingAndWriteCreatesIt) {
  auto f = List();
  Bytes buf(8);
  // With no file, the walk returns -1 and sets no lock flag.
  EXPECT_EQ(f->ReadFirst(buf.data(), 8), -1);
  EXPECT_FALSE(f->locked());
  // Deleting from a missing file returns 0 and does not create the file.
  EXPECT_EQ(f->Delete(buf.data(), 8, -1), 0);
  EXPECT_FALSE(files::Exists(Path()));
  ASSERT_EQ(f->Write(buf.data(), 8, false), 1);
  EXPECT_EQ(FileBytes(Path()), Rec(0, buf));
}

TEST_P(RecordListFileTest, HeldByAnotherWriter_WriteGivesZeroSetsLockedAndReadersStillRead) {
  const Bytes a = Body(8, 1);
  Put(Rec(0, a));
  files::FileLock other;
  ASSERT_EQ(other.Acquire(Path(), true, false), files::OpenError::None);
  auto f = List();
  Bytes b = Body(8, 50);
  // While another holder has the file's lock, Write returns 0, sets locked(), and leaves the file
  // unchanged.
  EXPECT_EQ(f->Write(b.data(), 8, true), 0);
  EXPECT_TRUE(f->locked());
  EXPECT_EQ(f->Delete(a.data(), 8, -1), 0);
  EXPECT_EQ(FileBytes(Path()), Rec(0, a));
  // Reading still works under the other holder's lock, and afterwards locked() reads false again.
  EXPECT_EQ(ReadAll(*f, 8).size(), 1u);
  EXPECT_FALSE(f->locked());
}

TEST_P(RecordListFileTest, FailedWrite_LeavesTheFileAsItWas) {
  const Bytes a = Body(8, 1);
  Put(Rec(0, a));
  auto f = List();
  Bytes b = Body(8, 50);
  // The injected failure makes the write return 0, and the earlier contents must stay byte for
  // byte.
  files::testing::FailNextWrites(1);
  EXPECT_EQ(f->Write(b.data(), 8, true), 0);
  EXPECT_EQ(FileBytes(Path()), Rec(0, a));
}

}  // namespace
