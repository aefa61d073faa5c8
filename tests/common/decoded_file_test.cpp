/*
 * Tests the readers of decoded download files: block records, hex records, and the data-block
 * helpers that count and copy payload bytes. Each test builds a byte image with decoded_download
 * helpers, writes it to a temporary file and opens it through the fixture's File, on which a
 * reader is then constructed. The readers pass over repeated short records, refuse payloads whose
 * count does not fit, and stop at a record cut short or with a bad count.
 */
#include "common/decoded_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "params/model/decoded_download.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace {

namespace dd = decoded_download;
namespace df = decoded_file;
using Bytes = std::vector<std::uint8_t>;

// Concatenates the parts in order into one file image.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class DecodedFile : public ::testing::Test {
 protected:
  void Write(const Bytes& b) { dd::WriteFile(path_, b); }
  bool Open() { return file_.Open(path_, platform::files::File::kRead) == platform::files::OpenError::None; }

  // Each record read: its type and payload (empty when refused).
  std::vector<std::pair<int, Bytes>> Blocks() {
    // A file that cannot be opened yields no records. Payload's result is not checked, so refused
    // records are still listed with their type.
    std::vector<std::pair<int, Bytes>> out;
    if (!Open()) return out;
    df::BlockRecordReader r(file_);
    while (r.Next()) {
      std::span<const std::uint8_t> p;
      r.Payload(p);
      out.emplace_back(r.type(), Bytes(p.begin(), p.end()));
    }
    return out;
  }

  TempFolder dir_;
  // dir_ is declared before path_, so it exists when path_ is built from it.
  std::string path_ = dir_ / "coma0000.tmp";
  platform::files::File file_;
};

TEST_F(DecodedFile, BlockRecords_RepeatsPassedOver_SameNumberOtherPayloadKept) {
  const Bytes a = dd::BlockRecord(0, 4, 3, {1, 2, 3});
  const Bytes b = dd::BlockRecord(0, 4, 3, {1, 2, 4});
  const Bytes empty = dd::BlockRecord(1, 5, 0, {});
  // The three copies of a collapse to one, and the second empty record is passed over too. That
  // leaves a, b and one empty record.
  Write(Join({a, a, a, b, empty, empty}));
  const auto blocks = Blocks();
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].second, (Bytes{1, 2, 3}));
  EXPECT_EQ(blocks[1].second, (Bytes{1, 2, 4}));
  EXPECT_EQ(blocks[2].first, 1);
}

TEST_F(DecodedFile, BlockRecords_LongRecordsWholeOrNotAtAll) {
  const Bytes payload(8192, 0x5A);
  const Bytes longRecord = dd::BlockRecord(128, 1, 8192, payload);
  // The third copy lacks its last byte.
  Write(Join({longRecord, longRecord, Bytes(longRecord.begin(), longRecord.end() - 1)}));
  const auto blocks = Blocks();
  // Long records are never taken as repeats; the cut one ends the file.
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].second, payload);
  EXPECT_EQ(blocks[1].second, payload);
}

TEST_F(DecodedFile, BlockRecords_CountBeyondTheRecordIsRefused) {
  struct Case {
    std::uint8_t type;
    std::uint32_t count;
    bool taken;
  };
  // Type 0 allows counts up to 255 and type 64 up to 8192. A zero count is refused too.
  const Case cases[] = {{0, 255, true}, {0, 256, false}, {64, 8192, true}, {64, 8193, false},
                        {0, 0, false},  {5, 4, true},    {0, 0xFFFFFFFF, false}};
  for (const Case& c : cases) {
    // Every record carries 8192 payload bytes, so only the count decides whether it is taken.
    Write(dd::BlockRecord(c.type, 1, c.count, Bytes(8192, 1)));
    ASSERT_TRUE(Open());
    df::BlockRecordReader r(file_);
    ASSERT_TRUE(r.Next());
    std::span<const std::uint8_t> p;
    EXPECT_EQ(r.Payload(p), c.taken) << int{c.type} << " " << c.count;
    EXPECT_EQ(p.size(), c.taken ? c.count : 0u);
    // Closing lets the next case rewrite the file and open it again.
    file_.Close();
  }
}

TEST_F(DecodedFile, HexRecords_DataRecordsOnce_BadCountEndsTheData) {
  const Bytes a = dd::HexRecord(2, 0, 0, {1, 2});
  // Only a, the 33-byte record and the a after the end record come back. HexRecord(1, 2, 2, {9})
  // is passed over, and HexRecord(0, 0, 1, {}) is the end record. The record declaring 34 bytes
  // holds 33, so reading stops there, before the final data record.
  Write(Join({a, a, dd::HexRecord(1, 2, 2, {9}), dd::HexRecord(33, 4, 0, Bytes(33, 3)), dd::HexRecord(0, 0, 1, {}),
              a, dd::HexRecord(34, 6, 0, Bytes(33, 4)), dd::HexRecord(2, 8, 0, {5, 6}), Bytes(41, 0)}));
  ASSERT_TRUE(Open());
  df::HexRecordReader r(file_);
  std::vector<int> counts;
  while (r.NextData()) counts.push_back(r.count());
  // a after the end record is no repeat: the data record before it was the
  // 33-byte one.
  EXPECT_EQ(counts, (std::vector<int>{2, 33, 2}));
}

TEST_F(DecodedFile, HexRecords_RawReadingKeepsEveryRecord) {
  const Bytes a = dd::HexRecord(2, 0, 0, {1, 2});
  // Next also returns the repeat and the end record; the trailing zero bytes add no record.
  Write(Join({a, a, dd::HexRecord(0, 0, 1, {}), Bytes(20, 0)}));
  ASSERT_TRUE(Open());
  df::HexRecordReader r(file_);
  std::vector<int> types;
  while (r.Next()) types.push_back(r.type());
  EXPECT_EQ(types, (std::vector<int>{0, 0, 1}));
}

TEST_F(DecodedFile, DataBlocks_CountAndRead) {
  Bytes payload(1234);
  // Multiplying by 7 with wrap-around gives positions varied values, so a shifted copy would not
  // compare equal.
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7);
  Write(dd::DataBlocks(payload));
  EXPECT_EQ(df::CountDataBytes(path_), 1234u);
  Bytes back(1234);
  EXPECT_TRUE(df::ReadDataBytes(path_, back.data(), back.size()));
  EXPECT_EQ(back, payload);
  Bytes part(700);
  // Reading fewer bytes than stored gives the first bytes; asking for one more than stored fails.
  EXPECT_TRUE(df::ReadDataBytes(path_, part.data(), part.size()));
  EXPECT_EQ(part, Bytes(payload.begin(), payload.begin() + 700));
  Bytes more(1235);
  EXPECT_FALSE(df::ReadDataBytes(path_, more.data(), more.size()));
}

TEST_F(DecodedFile, DataBlocks_AHeadAloneEndsTheFile) {
  // The five zero bytes after the blocks add nothing to the count. A missing file counts 0 bytes,
  // and reading zero bytes from it still succeeds.
  Write(Join({dd::DataBlocks(Bytes(500, 1)), Bytes(5, 0)}));
  EXPECT_EQ(df::CountDataBytes(path_), 500u);
  EXPECT_EQ(df::CountDataBytes(dir_ / "missing.tmp"), 0u);
  std::uint8_t one = 0;
  EXPECT_FALSE(df::ReadDataBytes(dir_ / "missing.tmp", &one, 1));
  EXPECT_TRUE(df::ReadDataBytes(dir_ / "missing.tmp", &one, 0));
}

}  // namespace
