/*
 * Exercises the series layer of CRecordFile, which stores a long run of fixed-size values as
 * tag-34 records spread over numbered part files, with an optional leading gap kept as one id-255
 * record instead of stored values. Each test writes through WriteSeriesParts, WriteSeries or
 * WriteChannelSeries, checks the part files record by record, and reads back through
 * ReadSeriesValues, ReadSeriesRange, CountSeriesBytes and ReadSeriesList, which must agree on the
 * gap and on part boundaries. The SeriesTest fixture resets the platform file layer around each of
 * its tests and installs a manual clock, and Part builds each part file's name so later parts can
 * be checked for existence. Hand-built or damaged parts check that readers stay inside their
 * buffers, and the last tests cover finding series numbers, parts and channels from file names.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/record_file.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace files = platform::files;
namespace clk = platform::clock;

namespace {

using namespace container_bytes;

// Values whose bytes tell their index apart.
std::vector<std::uint16_t> Values16(int n, int first = 0) {
  std::vector<std::uint16_t> v(static_cast<std::size_t>(n));
  // Each value is 0x1000 plus first plus its index, so Values16(10, 0x500) runs from 0x1500 to
  // 0x1509 and never matches the default run at the same index.
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(0x1000 + first + i);
  return v;
}

// Lays each value out low byte first, so 0x1234 becomes 0x34 then 0x12; stored payloads are
// compared against this form.
Bytes AsBytes(const std::vector<std::uint16_t>& v) {
  Bytes b;
  for (std::uint16_t x : v) {
    b.push_back(static_cast<std::uint8_t>(x));
    b.push_back(static_cast<std::uint8_t>(x >> 8));
  }
  return b;
}

// Each fixture test gets a fresh temporary folder, a file layer reset before and after, and a
// manual clock for its whole lifetime.
class SeriesTest : public ::testing::Test {
 protected:
  void SetUp() override { files::testing::Reset(); }
  void TearDown() override { files::testing::Reset(); }
  // Formats prefix, four-digit series number, three-digit part, a dot, two-digit channel and
  // suffix inside the folder, so Part(2, 'M', 7, 2) gives M0007002.02D.
  std::string Part(int part, char prefix = 'M', int number = 1, int channel = 1, char suffix = 'D') const {
    char name[32];
    std::snprintf(name, sizeof name, "%c%04d%03d.%02d%c", prefix, number, part, channel, suffix);
    return folder_.Path(name);
  }

  CurrentTempFolder folder_;
  clk::ScopedClock clock_{std::make_unique<clk::ManualClock>()};
  CRecordFile rf_;
};

// --- writing parts ---------------------------------------------------------------

struct PartsCase {
  // name labels the generated test; id selects how records are grouped into parts, and parts lists
  // the expected payload sizes part by part.
  const char* name;
  std::uint8_t id;
  std::vector<std::vector<std::size_t>> parts;  // payload sizes of the records of each part
};

class WriteSeriesPartsTest : public SeriesTest, public ::testing::WithParamInterface<PartsCase> {};

// 70000 bytes exceed the 64000-byte payload of one record; with id 4 each part holds one record,
// so 6000 bytes spill into part 002, while id 84 keeps both records in part 001.
TEST_P(WriteSeriesPartsTest, SeventyThousandOneByteValues_SplitByRecordAndPartLimits) {
  const PartsCase& c = GetParam();
  Bytes values(70000);
  // The pattern shifts from one 256-byte block to the next, so a chunk placed at the wrong offset
  // or repeated changes the joined bytes.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint8_t>(i * 7 + i / 256);

  // The last argument 0 asks for no leading gap.
  ASSERT_TRUE(rf_.WriteSeriesParts(Part(1), c.id, values.data(), 1, 70000, 0));

  // Joining all payloads in part order must give the input back exactly, and no part beyond the
  // expected ones may exist.
  Bytes joined;
  for (std::size_t p = 0; p < c.parts.size(); ++p) {
    const std::vector<Rec> recs = Records(Part(static_cast<int>(p + 1)));
    ASSERT_EQ(recs.size(), c.parts[p].size()) << "part " << p + 1;
    for (std::size_t r = 0; r < recs.size(); ++r) {
      EXPECT_EQ(recs[r].tag, 34);
      EXPECT_EQ(recs[r].id, c.id);
      EXPECT_EQ(recs[r].payload.size(), c.parts[p][r]);
      joined.insert(joined.end(), recs[r].payload.begin(), recs[r].payload.end());
    }
  }
  EXPECT_FALSE(files::Exists(Part(static_cast<int>(c.parts.size() + 1))));
  EXPECT_EQ(joined, values);
}

INSTANTIATE_TEST_SUITE_P(Ids, WriteSeriesPartsTest,
                         ::testing::Values(PartsCase{"SingleRecordId", 4, {{64000}, {6000}}},
                                           PartsCase{"MultiRecordId", 84, {{64000, 6000}}}),
                         [](const ::testing::TestParamInfo<PartsCase>& i) { return std::string(i.param.name); });

// A gap of 10 two-byte values becomes one id-255 record whose 6-byte payload holds the series id
// in its first byte and the gap in bytes, 10 × 2 = 20, as a little-endian 32-bit number at offset
// 2; only v[10..29] is stored as data.
TEST_F(SeriesTest, WriteSeriesParts_GapOfTenTwoByteValues_StoredAsOneGapRecordOf20Bytes) {
  const auto v = Values16(30);
  ASSERT_TRUE(rf_.WriteSeriesParts(Part(1), 4, v.data(), 2, 30, 10));

  const std::vector<Rec> recs = Records(Part(1));
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].tag, 34);
  EXPECT_EQ(recs[0].id, 255);
  ASSERT_EQ(recs[0].payload.size(), 6u);
  EXPECT_EQ(recs[0].payload[0], 4);
  EXPECT_EQ(Le32(recs[0].payload, 2), 20u);
  EXPECT_EQ(recs[1].id, 4);
  EXPECT_EQ(recs[1].payload, AsBytes(std::vector<std::uint16_t>(v.begin() + 10, v.end())));
}

TEST_F(SeriesTest, GapOfTenValues_EveryReaderCountsTenValues) {
  const auto v = Values16(30);
  ASSERT_TRUE(rf_.WriteSeriesParts(Part(1), 4, v.data(), 2, 30, 10));

  std::vector<std::uint16_t> all(30, 0);
  std::int32_t read = 0;
  // ReadSeriesValues fills the gap with the fill byte in every byte, so 0xEE gives 0xEEEE per
  // value, and still reports all 30 values read.
  ASSERT_EQ(rf_.ReadSeriesValues(Part(1), 4, all.data(), 2, 30, 0xEE, &read), 1);
  EXPECT_EQ(read, 30);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(all[i], 0xEEEE) << i;
  for (int i = 10; i < 30; ++i) EXPECT_EQ(all[i], v[i]) << i;

  std::vector<std::uint16_t> range(10, 0);
  // Values 5..14 start five values inside the gap: range[0..4] get 0xABAB, range[5..9] get stored
  // values 10..14, and all 10 count as delivered.
  ASSERT_EQ(rf_.ReadSeriesRange(Part(1), 4, range.data(), 2, 5, 10, 0xAB), 10);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(range[i], 0xABAB) << i;
  for (int i = 5; i < 10; ++i) EXPECT_EQ(range[i], v[i + 5]) << i;

  std::int64_t total = 0;
  // The count includes the gap: 20 gap bytes plus 40 stored bytes give 60.
  EXPECT_EQ(rf_.CountSeriesBytes(Part(1), 4, total), 1);
  EXPECT_EQ(total, 60);

  std::vector<std::uint8_t> list;
  std::int32_t listBytes = 0;
  ASSERT_EQ(rf_.ReadSeriesList(Part(1), 4, list, listBytes), 1);
  ASSERT_EQ(listBytes, 60);
  // Unlike the value readers, the list form gives the gap as zero bytes.
  EXPECT_EQ(Bytes(list.begin(), list.begin() + 20), Bytes(20, 0));
  EXPECT_EQ(Bytes(list.begin() + 20, list.end()), AsBytes(std::vector<std::uint16_t>(v.begin() + 10, v.end())));
}

// Values 5..14 overlap the 10-value gap: the part inside the gap is dropped and the rest
// overwrites stored values 10..14 in place, so the data record stays 40 bytes while the result
// still counts all 10.
TEST_F(SeriesTest, WriteSeries_RangePartlyInGap_StoresOnlyOutsideAndReportsWholeRange) {
  const auto v = Values16(30);
  ASSERT_TRUE(rf_.WriteSeriesParts(Part(1), 4, v.data(), 2, 30, 10));
  const auto fresh = Values16(10, 0x500);

  EXPECT_EQ(rf_.WriteSeries(folder_.path(), 'M', 'D', 1, 1, 4, 5, fresh.data(), 2, 10), 10);

  std::vector<std::uint16_t> all(30, 0);
  ASSERT_EQ(rf_.ReadSeriesValues(Part(1), 4, all.data(), 2, 30, 0xEE), 1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(all[i], 0xEEEE) << i;
  for (int i = 10; i < 15; ++i) EXPECT_EQ(all[i], fresh[i - 5]) << i;
  for (int i = 15; i < 30; ++i) EXPECT_EQ(all[i], v[i]) << i;
  const std::vector<Rec> recs = Records(Part(1));
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[1].payload.size(), 40u);
}

TEST_F(SeriesTest, WriteSeries_PastTheEnd_OverwritesThenAppendsBehindStoredValues) {
  const auto v = Values16(10);
  ASSERT_TRUE(rf_.WriteSeriesParts(Part(1), 4, v.data(), 2, 10, 0));
  const auto fresh = Values16(6, 0x700);

  // Index 8 overwrites the last two values and appends four; a first index
  // beyond the end would leave no gap either.
  EXPECT_EQ(rf_.WriteSeries(folder_.path(), 'M', 'D', 1, 1, 4, 8, fresh.data(), 2, 6), 6);
  EXPECT_EQ(rf_.WriteSeries(folder_.path(), 'M', 'D', 1, 1, 4, 50, fresh.data(), 2, 1), 1);

  std::vector<std::uint16_t> all(15, 0);
  ASSERT_EQ(rf_.ReadSeriesValues(Part(1), 4, all.data(), 2, 15, 0), 1);
  // The expected 15 values are the first 8 originals, the 6 fresh ones from index 8, and fresh[0]
  // at index 14 from the write aimed at index 50.
  std::vector<std::uint16_t> expected(v.begin(), v.begin() + 8);
  expected.insert(expected.end(), fresh.begin(), fresh.end());
  expected.push_back(fresh[0]);
  EXPECT_EQ(all, expected);
}

// --- series over several parts ------------------------------------------------------

TEST_F(SeriesTest, SeriesInPartsWithGap_ReadBackAcrossPartBoundaries) {
  // 100 gap values, then 40000 values: part 001 {gap, 32000}, part 002 {8000};
  // appending 30000 grows 002 to 32000 and starts 003 with 6000.
  std::vector<std::uint16_t> input = Values16(40100);
  ASSERT_TRUE(rf_.WriteSeriesParts(Part(1), 4, input.data(), 2, 40100, 100));
  const auto more = Values16(30000, 0x3000);
  // WriteChannelSeries takes no first index; it continues after the last stored value of series 1,
  // channel 1, whatever part that is in.
  EXPECT_EQ(rf_.WriteChannelSeries(folder_.path(), 'M', 'D', 1, 1, 4, more.data(), 2, 30000), 30000);

  // Part 001 holds the 6-byte gap record and 64000 data bytes; parts 002 and 003 hold one data
  // record each.
  const std::size_t expectedSizes[][2] = {{6, 64000}, {64000, 0}, {12000, 0}};
  for (int p = 0; p < 3; ++p) {
    const std::vector<Rec> recs = Records(Part(p + 1));
    ASSERT_EQ(recs.size(), p == 0 ? 2u : 1u);
    EXPECT_EQ(recs[0].payload.size(), expectedSizes[p][0]);
    if (p == 0) {
      EXPECT_EQ(recs[1].payload.size(), expectedSizes[p][1]);
    }
  }
  // Nothing spills into a fourth part.
  EXPECT_FALSE(files::Exists(Part(4)));

  // The reference has 0xFFFF for the 100 gap values, matching the fill byte 0xFF given to
  // ReadSeriesValues.
  std::vector<std::uint16_t> series(100, 0xFFFF);
  series.insert(series.end(), input.begin() + 100, input.end());
  series.insert(series.end(), more.begin(), more.end());
  ASSERT_EQ(series.size(), 70100u);

  std::int64_t total = 0;
  EXPECT_EQ(rf_.CountSeriesBytes(Part(1), 4, total), 1);
  // 70100 values of two bytes, gap included, give 140200.
  EXPECT_EQ(total, 70100 * 2);

  std::vector<std::uint16_t> all(series.size());
  ASSERT_EQ(rf_.ReadSeriesValues(Part(1), 4, all.data(), 2, static_cast<std::int32_t>(all.size()), 0xFF), 1);
  EXPECT_EQ(all, series);

  struct Slice {
    int first, count, delivered;
  };
  // Part 001 covers indices 0..32099, part 002 32100..64099 and part 003 64100..70099; the slices
  // cross the gap end and both part boundaries, the one at 70050 is cut to the 50 values before
  // the end, and the one at 80000 delivers none.
  for (const Slice s : {Slice{90, 20, 20}, Slice{32090, 30, 30}, Slice{64080, 100, 100}, Slice{70050, 100, 50},
                        Slice{80000, 5, 0}}) {
    std::vector<std::uint16_t> out(static_cast<std::size_t>(s.count), 0);
    ASSERT_EQ(rf_.ReadSeriesRange(Part(1), 4, out.data(), 2, s.first, s.count, 0xFF), s.delivered) << s.first;
    for (int i = 0; i < s.delivered; ++i) EXPECT_EQ(out[i], series[s.first + i]) << s.first << "+" << i;
  }

  std::vector<std::uint8_t> list;
  std::int32_t listBytes = 0;
  ASSERT_EQ(rf_.ReadSeriesList(Part(1), 4, list, listBytes), 1);
  ASSERT_EQ(listBytes, 70100 * 2);
  // From byte 200, past the 100 two-byte gap values, the list must equal the stored values.
  EXPECT_EQ(Bytes(list.begin() + 200, list.end()), AsBytes(std::vector<std::uint16_t>(series.begin() + 100, series.end())));
}

TEST_F(SeriesTest, WriteChannelSeries_MultiRecordSeries_FillsSixteenRecordsBeforeNextPart) {
  // 16 records of 16000 four-byte values fill a part; the 17th starts part 002.
  const int perRecord = 16000;
  std::vector<std::uint32_t> v(static_cast<std::size_t>(perRecord * 16 + 10));
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint32_t>(i * 2654435761u);
  int written = 0;
  // 256010 values go in nine calls of up to 30000, the last of 16010; every call but the first
  // continues a partly filled record, yet all 16 records of part 001 must come out full.
  for (std::size_t at = 0; at < v.size(); at += 30000) {
    const int n = static_cast<int>(std::min<std::size_t>(30000, v.size() - at));
    written += rf_.WriteChannelSeries(folder_.path(), 'M', 'D', 2, 7, 113, v.data() + at, 4, n);
  }
  // The results of all calls add up to every value written.
  EXPECT_EQ(written, static_cast<int>(v.size()));
  const std::vector<Rec> first = Records(Part(1, 'M', 7, 2));
  ASSERT_EQ(first.size(), 16u);
  for (const Rec& r : first) EXPECT_EQ(r.payload.size(), 64000u);
  const std::vector<Rec> second = Records(Part(2, 'M', 7, 2));
  ASSERT_EQ(second.size(), 1u);
  // The 10 values left over make 40 bytes.
  EXPECT_EQ(second[0].payload.size(), 40u);

  std::vector<std::uint32_t> back(v.size());
  ASSERT_EQ(rf_.ReadSeriesValues(Part(1, 'M', 7, 2), 113, back.data(), 4, static_cast<std::int32_t>(back.size()), 0),
            1);
  EXPECT_EQ(back, v);
}

TEST_F(SeriesTest, WriteChannelSeries_NoPartAndSeriesZero_StartsPart001OfSeries1) {
  const auto v = Values16(5);
  // Series number 0 is taken as series 1, and with no part present writing starts at part 001,
  // giving T0001001.03D.
  EXPECT_EQ(rf_.WriteChannelSeries(folder_.path(), 'T', 'D', 3, 0, 4, v.data(), 2, 5), 5);
  const std::vector<Rec> recs = Records(Part(1, 'T', 1, 3));
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].payload, AsBytes(v));
}

// --- bad sizes and damaged parts ------------------------------------------------------

TEST_F(SeriesTest, ElementSizeZeroOrLargerThanARecord_RefusedBeforeAnyDivision) {
  // Sizes 0 and 64001 are refused by every writer and part 001 is never created; 64001 is one more
  // than the 64000-byte record payload seen above.
  const Bytes v(70000, 1);
  Bytes out(16, 0);
  std::vector<std::uint8_t> list;
  std::int32_t listBytes = 0;
  for (std::uint32_t size : {0u, 64001u}) {
    EXPECT_FALSE(rf_.WriteSeriesParts(Part(1), 4, v.data(), size, 1, 0)) << size;
    EXPECT_EQ(rf_.WriteChannelSeries(folder_.path(), 'M', 'D', 1, 1, 4, v.data(), size, 1), 0) << size;
    EXPECT_EQ(rf_.WriteSeries(folder_.path(), 'M', 'D', 1, 1, 4, 0, v.data(), size, 1), 0) << size;
  }
  EXPECT_FALSE(files::Exists(Part(1)));

  ASSERT_TRUE(rf_.WriteSeriesParts(Part(1), 4, v.data(), 1, 16, 0));
  // Element size 0 makes both value readers return 0, while ReadSeriesList, which takes no element
  // size, still reads the 16 bytes and returns 1.
  EXPECT_EQ(rf_.ReadSeriesValues(Part(1), 4, out.data(), 0, 16, 0), 0);
  EXPECT_EQ(rf_.ReadSeriesRange(Part(1), 4, out.data(), 0, 0, 16, 0), 0);
  EXPECT_EQ(rf_.ReadSeriesList(Part(1), 4, list, listBytes), 1);
}

TEST_F(SeriesTest, RecordLengthPastEndOfPart_RefusedWithoutTouchingOutsideBuffer) {
  // The series record claims 200 bytes, the part holds 10 after its head.
  PutFile(Part(1), Container(RawRecord(34, 4, 200, Bytes(10, 0x55))));
  // Only the 16 bytes at offset 16 may be written; all 64 must still be 0xC3 afterwards, so any
  // write outside the 8 two-byte values shows.
  std::vector<std::uint8_t> guarded(64, 0xC3);
  std::uint8_t* buffer = guarded.data() + 16;  // 16 bytes, 24 guards either side

  EXPECT_EQ(rf_.ReadSeriesValues(Part(1), 4, buffer, 2, 8, 0), 0);
  EXPECT_EQ(rf_.ReadSeriesRange(Part(1), 4, buffer, 2, 0, 8, 0), 0);
  std::int64_t total = -1;
  // Failure also resets the outputs: total and listBytes start at -1 and must both read 0.
  EXPECT_EQ(rf_.CountSeriesBytes(Part(1), 4, total), 0);
  EXPECT_EQ(total, 0);
  std::vector<std::uint8_t> list;
  std::int32_t listBytes = -1;
  EXPECT_EQ(rf_.ReadSeriesList(Part(1), 4, list, listBytes), 0);
  EXPECT_EQ(listBytes, 0);
  EXPECT_EQ(guarded, std::vector<std::uint8_t>(64, 0xC3));
}

TEST_F(SeriesTest, RecordOrGapLargerThanBuffer_PassedOverAndResultZero) {
  // The gap record claims 0xFFFFFFF0 bytes and part 002 holds a 40-byte record; a 16-byte buffer
  // fits neither.
  Bytes records = GapRecord(4, 0xFFFFFFF0u);
  const Bytes big = RawRecord(34, 4, 4 + 40, Bytes(40, 0x11));
  PutFile(Part(1), Container(records));
  PutFile(Part(2), Container(big));
  std::vector<std::uint8_t> guarded(64, 0xC3);
  std::uint8_t* buffer = guarded.data() + 16;

  std::int32_t read = -1;
  // The series starts inside a gap larger than the buffer, so nothing is written and read stays 0.
  EXPECT_EQ(rf_.ReadSeriesValues(Part(1), 4, buffer, 2, 8, 0, &read), 0);
  EXPECT_EQ(read, 0);
  // Read from part 002 alone, the 40-byte record is still too large for 16 bytes.
  EXPECT_EQ(rf_.ReadSeriesValues(Part(2), 4, buffer, 2, 8, 0), 0);
  EXPECT_EQ(guarded, std::vector<std::uint8_t>(64, 0xC3));

  // The huge gap is counted as stored, but never joined into memory.
  std::int64_t total = 0;
  EXPECT_EQ(rf_.CountSeriesBytes(Part(1), 4, total), 1);
  // CountSeriesBytes walks on into part 002, so the total is the gap plus the 40 stored bytes.
  EXPECT_EQ(total, 0xFFFFFFF0ll + 40);
  std::vector<std::uint8_t> list;
  std::int32_t listBytes = 0;
  EXPECT_EQ(rf_.ReadSeriesList(Part(1), 4, list, listBytes), 0);
  EXPECT_TRUE(list.empty());
}

TEST_F(SeriesTest, PartFailingVerification_GivesNothingToTheReaders) {
  const auto v = Values16(20);
  ASSERT_TRUE(rf_.WriteSeriesParts(Part(1), 84, v.data(), 2, 10, 0));
  ASSERT_TRUE(rf_.WriteSeriesParts(Part(2), 84, v.data() + 10, 2, 10, 0));
  Bytes second;
  ASSERT_TRUE(files::ReadWholeFile(Part(2), second));
  // Both parts use id 84; flipping the last byte of part 002 breaks its checksum while part 001
  // stays sound.
  second.back() ^= 0xFF;
  PutFile(Part(2), second);

  std::vector<std::uint16_t> all(20);
  std::int32_t read = -1;
  // ReadSeriesValues returns 0 for the whole read once part 002 fails.
  EXPECT_EQ(rf_.ReadSeriesValues(Part(1), 84, all.data(), 2, 20, 0, &read), 0);
  // What the sound part gave stays in place, and the caller is told how much.
  EXPECT_EQ(read, 10);
  EXPECT_EQ(std::vector<std::uint16_t>(all.begin(), all.begin() + 10), Values16(10));
  std::vector<std::uint8_t> list;
  std::int32_t listBytes = 0;
  EXPECT_EQ(rf_.ReadSeriesList(Part(1), 84, list, listBytes), 0);
  // The range reader delivers what the sound parts hold.
  EXPECT_EQ(rf_.ReadSeriesRange(Part(1), 84, all.data(), 2, 0, 20, 0), 10);
  // The byte counter does not verify.
  std::int64_t total = 0;
  EXPECT_EQ(rf_.CountSeriesBytes(Part(1), 84, total), 1);
  EXPECT_EQ(total, 40);
}

TEST_F(SeriesTest, CountSeriesBytes_ShortHeadPassedOverAndMissingPartMinusOne) {
  // A head declaring length 2, shorter than the 4-byte head itself, is stepped over and the 6-byte
  // record after it is still counted.
  Bytes records = RawRecord(34, 4, 2, {});
  const Bytes after = RawRecord(34, 4, 4 + 6, Bytes(6, 9));
  records.insert(records.end(), after.begin(), after.end());
  PutFile(Part(1), Container(records));

  std::int64_t total = 0;
  EXPECT_EQ(rf_.CountSeriesBytes(Part(1), 4, total), 1);
  EXPECT_EQ(total, 6);
  // An id with no records gives 0, and a part that does not exist gives -1.
  EXPECT_EQ(rf_.CountSeriesBytes(Part(1), 5, total), 0);
  EXPECT_EQ(rf_.CountSeriesBytes(Part(9), 4, total), -1);
}

// --- names, parts and channels ---------------------------------------------------------

TEST(SeriesFileNumber, ReadsFourDigitsElevenFromTheEnd) {
  // SeriesFileNumber reads the four characters starting eleven from the end: in M0001001.01D that
  // is 0001, so 1; in the 11-character M0001001.01 they start at the letter, and any non-digit, as
  // in MAB12, gives -1, as does the empty name, while a leading folder path has no effect.
  struct Case {
    const char* name;
    int number;
  };
  for (const Case c : {Case{"M0001001.01", -1}, Case{"M0001001.01D", 1}, Case{"/data/site/S0042001.SOR", 42},
                       Case{"M9999123.10H", 9999}, Case{"MAB12001.01D", -1}, Case{"", -1}})
    EXPECT_EQ(SeriesFileNumber(c.name), c.number) << c.name;
}

TEST_F(SeriesTest, FindLastSeriesPartAndChannels_FromTheFolderNames) {
  // The folder holds series 3 and 5 under prefix M, a T file, a lower-case name and one with
  // letters in place of the part digits.
  for (const char* name : {"M0003001.01H", "M0003001.02H", "M0005001.01H", "M0005001.04H", "M0005001.12H",
                           "M0005001.01D", "M0005002.01D", "m0005003.01d", "M0005XYZ.01D", "T0009001.03H"})
    PutFile(folder_.Path(name), Bytes{1});

  int part = -1;
  // Parts 001, 002 and the lower-case m0005003.01d all belong to series 5, channel 1, suffix D, so
  // the last part is 3; channel 2 has none, giving 0.
  EXPECT_EQ(FindLastSeriesPart('M', 'D', folder_.path(), 5, 1, part), 3);
  EXPECT_EQ(part, 3);
  EXPECT_EQ(FindLastSeriesPart('M', 'D', folder_.path(), 5, 2, part), 0);
  EXPECT_EQ(part, 0);

  std::uint8_t flags[10];
  std::memset(flags, 7, sizeof flags);
  int number = 99;
  // From 99 the highest series below it, 5, is chosen; channels 01 and 04 set flags[0] and
  // flags[3], channel 12 lies past the 10 flags, and the other flags, preset to 7, end as 0.
  FindSeriesChannelsCleared('M', folder_.path(), number, flags, 10);
  EXPECT_EQ(number, 5);
  const std::uint8_t latest[10] = {1, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(flags, latest, 10));

  number = 5;
  // From 5 the next lower series is 3, with channels 01 and 02; flags[3], set by the previous
  // call, ends as 0.
  FindSeriesChannels('M', folder_.path(), number, flags, 10);
  EXPECT_EQ(number, 3);
  const std::uint8_t earlier[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(flags, earlier, 10));

  number = 3;
  FindSeriesChannels('M', folder_.path(), number, flags, 10);
  // Below 3 no M series remains, so number becomes 0 and every flag is 0.
  EXPECT_EQ(number, 0);
  EXPECT_EQ(0, std::memcmp(flags, std::vector<std::uint8_t>(10, 0).data(), 10));
}

}  // namespace
