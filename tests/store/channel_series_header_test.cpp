/*
 * Checks the channel header files that CChannelSeriesWriter::WriteSeries produces. Each test fills
 * a SeriesWriteRequest, sometimes writes a value file through the fixture's SeriesFolder, calls
 * WriteSeries and reads the header back with cb::Records and Find. ExpectHeader compares a header
 * three ways: parsed records, one CRecordFile::ReadRecord per record, and the whole file against
 * the bytes LaidOut builds. Channels are zero-based in the request and one-based in file names, so
 * request channel 5 lands in file channel 6.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/record_file.h"
#include "platform/files.h"
#include "store/channel_series_writer.h"
#include "store/series_test_support.h"

// Channel headers as the series writer writes them, checked against headers
// the test lays out itself, byte by byte, and read back through the record
// file and the series readers.

namespace cb = container_bytes;
using namespace series_test;

namespace {

// Gtest builds a new fixture for each test, so every test gets its own SeriesFolder; both methods
// only forward to it.
class SeriesHeaderTest : public ::testing::Test {
 protected:
  std::string PathOf(char letter, int number, int channel, char kind) const {
    return folder_.PathOf(letter, number, channel, kind);
  }
  void WriteValues(char letter, int number, int channel, std::uint8_t kind, std::int32_t count) {
    folder_.WriteValues(letter, number, channel, kind, count);
  }

  SeriesFolder folder_;
};

// Tail expects these two stamps in records 69 and 70. They differ only in their third field, so
// writing them swapped fails.
const TimeStamp kNow{7, 6, 5, 4, 3, 26};
// A zeroed 74-byte block for tests whose block contents do not matter.
const std::vector<std::uint8_t> kBlock74(74, 0);
const TimeStamp kNowLocal{7, 6, 6, 4, 3, 26};

// The records every header ends with.
std::vector<cb::Rec> Tail(std::uint8_t dataKind, const Bytes& text, unsigned major, unsigned minor) {
  // Every header ends in this order: the data kind, the channel text under tag 4 id 1, a fixed
  // ten-byte version text, the two stamps above, and the major and minor version as two
  // little-endian 16-bit words.
  return {{'A', 64, {dataKind}},
          {4, 1, text},
          {'A', 68, Text("V4.84.1", 10)},
          {'A', 69, StampBytes(kNow)},
          {'A', 70, StampBytes(kNowLocal)},
          {'A', 71, Join({Le16(major), Le16(minor)})}};
}

// The whole header file as the test lays it out.
Bytes LaidOut(const std::vector<cb::Rec>& records) {
  Bytes raw;
  for (const cb::Rec& r : records) {
    // Each record's length field counts the payload plus 4, matching what cb::Records parses back.
    const Bytes one = cb::RawRecord(r.tag, r.id, static_cast<unsigned>(r.payload.size() + 4), r.payload);
    raw.insert(raw.end(), one.begin(), one.end());
  }
  return cb::Container(raw);
}

void ExpectHeader(const std::string& path, const std::vector<cb::Rec>& expected) {
  Bytes got;
  // Fatal asserts stop at a missing file or a wrong record count, since the loop below would
  // otherwise index past the shorter list.
  ASSERT_TRUE(platform::files::ReadWholeFile(path, got)) << path;
  const std::vector<cb::Rec> records = cb::Records(path);
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i) + ": " + std::to_string(expected[i].tag) + "/" +
                 std::to_string(expected[i].id));
    EXPECT_EQ(records[i].tag, expected[i].tag);
    EXPECT_EQ(records[i].id, expected[i].id);
    EXPECT_EQ(records[i].payload, expected[i].payload);
    // And through the record file's own reader.
    Bytes read(expected[i].payload.size() + 8, 0xEE);
    CRecordFile file;
    const int n = file.ReadRecord(path, static_cast<std::uint8_t>(expected[i].tag),
                                  static_cast<std::uint8_t>(expected[i].id), read.data(), 1,
                                  static_cast<std::uint32_t>(read.size()), true);
    ASSERT_EQ(n, static_cast<int>(expected[i].payload.size()));
    read.resize(static_cast<std::size_t>(n));
    // The gap record is the one record that may repeat; the first one is read.
    if (expected[i].tag != 'A' || expected[i].id != 48) {
      EXPECT_EQ(read, expected[i].payload);
    }
  }
  // The byte compare also pins record order and length fields, which the per-record checks do not
  // see.
  EXPECT_EQ(got, LaidOut(expected));
}

// --- one header, record for record ---------------------------------------------------------

TEST_F(SeriesHeaderTest, WriteSeries_StatisticsChannelOfA426ExtBlock) {
  std::vector<std::uint8_t> area(7924, 0);
  // Bytes 0 to 535 get distinct values i * 5 + 1, cut to 8 bits, so a slice copied from a wrong
  // offset shows. The 426-byte first block and the 110-byte second block are both cut from this
  // area.
  for (std::size_t i = 0; i < 536; ++i) area[i] = static_cast<std::uint8_t>(i * 5 + 1);
  area[58] = 0x10;              // channel 2: maximum
  area[283] = 0x01;             // channel 2: pulse input
  area[92] = 30, area[93] = 0;  // statistics scale of channel 2: 30 / 4
  area[94] = 4, area[95] = 0;
  std::array<std::uint8_t, 90> record{};
  record.fill(0x21);
  // Channel record byte 10 is 5, the case the expected range at offset 72 is labelled with.
  record[10] = 5;
  std::array<std::uint8_t, 32> entry{};
  entry.fill(0x22);
  std::array<std::uint8_t, 296> transducer{};
  transducer.fill(0x23);
  // One 41-byte text per channel. Index 1 is filled because settingsChannel is 1, and the tail
  // expects this text with the suffix for the maximum of channel 2 added.
  char texts[16][41] = {};
  std::memcpy(texts[1], "North main", 10);
  const TimeStamp first{0, 30, 9, 1, 2, 26}, clock{1, 2, 3, 4, 5, 26}, start{0, 0, 8, 1, 2, 26},
      stop{0, 0, 12, 9, 2, 26};
  const std::uint8_t interval[3] = {0, 15, 0};

  // Ten values go to file channel 6, the file that request channel 5 maps to.
  WriteValues('M', 7, 6, 4, 10);
  SeriesWriteRequest r;
  r.letter = 'M';
  r.seriesNumber = 7;
  r.channel = 5;
  r.settingsChannel = 1;
  r.folder = folder_.path();
  r.seriesName = "Night flow check";
  r.headerKind = 12;
  r.block = area;
  r.blockSize = 426;
  r.secondId = 254;
  r.secondBlock = BlockSpan(area).subspan(426, 110);
  r.versionMajor = 4;
  r.versionMinor = 12;
  // Only the first seven characters reach record 'A' 18.
  r.locationKey = "0012034extra";
  r.firstValueStamp = &first;
  r.clockStamp = &clock;
  r.interval = interval;
  r.startStamp = &start;
  r.stopStamp = &stop;
  r.memoryWords[0] = 0x01020304;
  r.memoryWords[1] = 5;
  r.memoryWords[2] = 0xFFFFFFFF;
  r.memoryFlags = 0x81;
  r.valueCount = 99;  // the value file says 10
  r.channelRecord = record.data();
  r.typeEntry = entry.data();
  r.transducerBlock = transducer.data();
  r.channelTexts = &texts[0][0];
  r.dataKind = 4;
  bool written = false;
  // The return value is the count read from the value file, not r.valueCount.
  EXPECT_EQ(CChannelSeriesWriter().WriteSeries(r, &written), 10);
  EXPECT_TRUE(written);

  // The expected channel record is the request's record with three changes: the float factor 30 /
  // 4 = 7.5 at offset 2, a zero float offset at 6, and the range at 72.
  Bytes expectRecord(record.begin(), record.end());
  const Bytes factor = F32(7.5f);
  std::copy(factor.begin(), factor.end(), expectRecord.begin() + 2);
  const Bytes zero = F32(0.0f);
  std::copy(zero.begin(), zero.end(), expectRecord.begin() + 6);
  const Bytes range = Le32(307200);  // kind 5
  std::copy(range.begin(), range.end(), expectRecord.begin() + 72);

  // The records the writer must emit before the tail, in order. Area bytes 92 to 95 reappear here
  // as record 'A' 19 (30 and 4).
  std::vector<cb::Rec> expected = {
      {4, 0, Text("Night flow check", 41)},
      {1, 12, Bytes(area.begin(), area.begin() + 426)},
      {1, 254, Bytes(area.begin() + 426, area.begin() + 536)},
      {'A', 18, Text("0012034", 7)},
      {'B', 0, StampBytes(first)},
      {'A', 1, StampBytes(clock)},
      {'A', 31, {0, 15, 0}},
      {'A', 19, Join({Le16(30), Le16(4)})},
      {'A', 20, Le16(0)},
      {'A', 16, StampBytes(start)},
      {'A', 17, StampBytes(stop)},
      {'A', 199, {1}},
      {'A', 192, Le32(0x01020304)},
      {'A', 193, Le32(5)},
      {'A', 194, Le32(0xFFFFFFFF)},
      {'A', 195, {0x81}},
      {'A', 0, Le32(10)},
      {'C', 1, expectRecord},
      {6, 128, Bytes(entry.begin(), entry.end())},
      {'C', 2, Bytes(transducer.begin(), transducer.end())},
  };
  for (const cb::Rec& t : Tail(4, Text("North main [ Max 2 ]", 41), 4, 12)) expected.push_back(t);
  ExpectHeader(PathOf('M', 7, 6, 'H'), expected);
}

// --- the details of one header, a case each --------------------------------------------------

struct DetailCase {
  const char* name;
  std::function<void(SeriesWriteRequest&, std::vector<std::uint8_t>& area)> change;
  std::function<void(const std::vector<cb::Rec>& header)> check;
};

// Reads a little-endian 32-bit word and reinterprets its bits as a float through memcpy.
float FloatAt(const Bytes& b, std::size_t at) {
  const std::uint32_t v = cb::Le32(b, at);
  float f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}

// Each case starts from the same base: type 12, a 74-byte zero block, channel record byte 10 set
// to 6, and calibration 1.5 and 0.25 at offsets 2 and 6. The header is deleted after each case, so
// the next write starts with no file.
TEST_F(SeriesHeaderTest, WriteSeries_Details) {
  const DetailCase cases[] = {
      {"pair with a zero denominator: floats, the numerator alone",
       [](SeriesWriteRequest& r, std::vector<std::uint8_t>& a) {
         r.headerKind = 1;
         // With denominator 0 the pair records 19 and 20 are not written. The numerator 50 alone
         // becomes float scale record 65, and bytes FD FF read as the little-endian signed offset
         // -3 in record 66.
         a[16] = 50;  // channel 1: 50 / 0, offset -3
         a[24] = 0xFD, a[25] = 0xFF;
       },
       [](const std::vector<cb::Rec>& h) {
         EXPECT_EQ(Find(h, 'A', 19), nullptr);
         EXPECT_EQ(Find(h, 'A', 20), nullptr);
         ASSERT_NE(Find(h, 'A', 65), nullptr);
         EXPECT_EQ(Find(h, 'A', 65)->payload, F32(50.0f));
         EXPECT_EQ(Find(h, 'A', 66)->payload, F32(-3.0f));
         EXPECT_EQ(FloatAt(Find(h, 'C', 1)->payload, 2), 50.0f);
         EXPECT_EQ(FloatAt(Find(h, 'C', 1)->payload, 6), -3.0f);
       }},
      {"float scale of type 59",
       [](SeriesWriteRequest& r, std::vector<std::uint8_t>& a) {
         r.headerKind = 59;
         const Bytes s = F32(2.5f), o = F32(-1.0f);
         // Type 59 keeps its float scale and offset at block offsets 292 and 300, and they are
         // copied unchanged into records 65 and 66 and the channel record.
         std::copy(s.begin(), s.end(), a.begin() + 292);
         std::copy(o.begin(), o.end(), a.begin() + 300);
       },
       [](const std::vector<cb::Rec>& h) {
         EXPECT_EQ(Find(h, 'A', 65)->payload, F32(2.5f));
         EXPECT_EQ(Find(h, 'A', 66)->payload, F32(-1.0f));
         EXPECT_EQ(FloatAt(Find(h, 'C', 1)->payload, 2), 2.5f);
         EXPECT_EQ(FloatAt(Find(h, 'C', 1)->payload, 6), -1.0f);
       }},
      {"sensor-code kinds fill the copies from the block",
       [](SeriesWriteRequest& r, std::vector<std::uint8_t>& a) {
         r.headerKind = 97;
         // Sensor code 65 at byte 24 gives factor 10.2 and unit kind 1, as in the
         // SetUnitBySensorCode table of the writer tests. Bytes 20 and 18 become the pair 8 / 2.
         a[24] = 65;
         a[20] = 8, a[18] = 2;
       },
       [](const std::vector<cb::Rec>& h) {
         const Bytes& rec = Find(h, 'C', 1)->payload;
         EXPECT_EQ(FloatAt(rec, 12), 10.2f);
         EXPECT_EQ(FloatAt(rec, 2), 1.5f);  // the request's own calibration stays
         EXPECT_EQ(U16At(Find(h, 6, 128)->payload, 30), 1);
         EXPECT_EQ(Find(h, 'A', 19)->payload, Join({Le16(8), Le16(2)}));
       }},
      {"kind 6 on type 58 takes the block's counting range",
       [](SeriesWriteRequest& r, std::vector<std::uint8_t>& a) {
         r.headerKind = 58;
         // Bytes 232 to 235, read little-endian, reappear as the 32-bit value at channel record
         // offset 72.
         a[232] = 0x78, a[233] = 0x56, a[234] = 0x34, a[235] = 0x12;
       },
       [](const std::vector<cb::Rec>& h) { EXPECT_EQ(cb::Le32(Find(h, 'C', 1)->payload, 72), 0x12345678u); }},
      {"without a record or type entry all three are zeros",
       [](SeriesWriteRequest& r, std::vector<std::uint8_t>&) { r.typeEntry = nullptr; },
       [](const std::vector<cb::Rec>& h) {
         // With no type entry the base block gets the pair 1 / 1, which leaves only the float
         // factor 1.0 at bytes 2 to 5. Clearing those must then leave all zeros.
         Bytes rec = Find(h, 'C', 1)->payload;
         EXPECT_EQ(FloatAt(rec, 2), 1.0f);  // the block's pair 0/0: float scale 0... unless set
         rec[2] = rec[3] = rec[4] = rec[5] = 0;
         EXPECT_EQ(rec, Bytes(90, 0));
         EXPECT_EQ(Find(h, 6, 128)->payload, Bytes(32, 0));
         EXPECT_EQ(Find(h, 'C', 2)->payload, Bytes(296, 0));
       }},
      {"no interval: the rate code",
       [](SeriesWriteRequest& r, std::vector<std::uint8_t>&) {
         r.interval = nullptr;
         r.rateCode = 1000;
       },
       [](const std::vector<cb::Rec>& h) {
         EXPECT_EQ(Find(h, 'A', 31), nullptr);
         EXPECT_EQ(Find(h, 'A', 32)->payload, Le16(1000));
       }},
      {"no stop stamp, no series name",
       [](SeriesWriteRequest& r, std::vector<std::uint8_t>&) {
         r.stopStamp = nullptr;
         r.seriesName = nullptr;
       },
       [](const std::vector<cb::Rec>& h) {
         EXPECT_EQ(Find(h, 'A', 17), nullptr);
         EXPECT_EQ(Find(h, 4, 0)->payload, Bytes(41, 0));
       }},
      {"a series name of more than 40 characters",
       [](SeriesWriteRequest& r, std::vector<std::uint8_t>&) {
         // The name has 43 characters; the 41-byte name field keeps the first 40 and a terminator.
         r.seriesName = "0123456789012345678901234567890123456789ABC";
       },
       [](const std::vector<cb::Rec>& h) {
         EXPECT_EQ(Find(h, 4, 0)->payload, Text("0123456789012345678901234567890123456789", 41));
       }},
      {"type 63 is written as 56",
       [](SeriesWriteRequest& r, std::vector<std::uint8_t>&) { r.headerKind = 63; },
       [](const std::vector<cb::Rec>& h) {
         // A type 63 header block is stored under id 56.
         EXPECT_NE(Find(h, 1, 56), nullptr);
         EXPECT_EQ(Find(h, 1, 63), nullptr);
       }},
  };
  for (const DetailCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> area(7924, 0);
    std::array<std::uint8_t, 90> record{};
    record[10] = 6;
    const Bytes calibration = Join({F32(1.5f), F32(0.25f)});
    std::copy(calibration.begin(), calibration.end(), record.begin() + 2);
    std::array<std::uint8_t, 32> entry{};
    const TimeStamp start{0, 0, 8, 1, 2, 26};
    const std::uint8_t interval[3] = {0, 15, 0};
    SeriesWriteRequest r;
    r.folder = folder_.path();
    r.seriesNumber = 1;
    r.headerKind = 12;
    r.block = area;
    r.blockSize = 74;
    r.startStamp = &start;
    r.stopStamp = &start;
    r.interval = interval;
    r.seriesName = "x";
    r.channelRecord = record.data();
    r.typeEntry = entry.data();
    c.change(r, area);
    // This runs after change, so only a case that dropped the type entry gets this pair.
    if (!r.typeEntry) area[72] = 1, area[74] = 1;  // scale 1 / 1
    bool written = false;
    CChannelSeriesWriter().WriteSeries(r, &written);
    EXPECT_TRUE(written);
    const std::string path = PathOf('M', 1, 1, 'H');
    c.check(cb::Records(path));
    platform::files::DeleteFile(path);
  }
}

// Each case uses its own series number, so one case's value file is never counted by the next. The
// last row shows a kind-84 value file counts nothing for a kind-4 request.
TEST_F(SeriesHeaderTest, WriteSeries_ValueCountComesFromTheValueFile) {
  struct Case {
    const char* name;
    std::uint8_t fileKind;  // 0: no value file
    std::int32_t values;
    std::uint8_t dataKind;
    std::uint32_t count;
  };
  const Case cases[] = {
      {"no value file", 0, 0, 4, 0},
      {"16-bit values", 4, 70000, 4, 70000},  // over two parts
      {"kind 84 in parts of 16 records", 84, 600000, 84, 600000},
      {"32-bit values", 5, 123, 5, 123},
      {"values of another kind count nothing", 84, 50, 4, 0},
  };
  int number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fileKind) WriteValues('T', number, 1, c.fileKind, c.values);
    const TimeStamp start{};
    const std::vector<std::uint8_t> block(74, 0);
    SeriesWriteRequest r;
    r.letter = 'T';
    r.folder = folder_.path();
    r.seriesNumber = number;
    r.block = block;
    r.blockSize = 74;
    r.startStamp = &start;
    r.dataKind = c.dataKind;
    EXPECT_EQ(CChannelSeriesWriter().WriteSeries(r), static_cast<std::int32_t>(c.count));
    EXPECT_EQ(Find(cb::Records(PathOf('T', number, 1, 'H')), 'A', 0)->payload, Le32(c.count));
    ++number;
  }
}

// The folder does not exist, so the call writes nothing and returns 0. It clears written from its
// true start and does not create the folder.
TEST_F(SeriesHeaderTest, WriteSeries_HeaderThatCannotBeWrittenIsReported) {
  const TimeStamp start{};
  const std::vector<std::uint8_t> block(74, 0);
  SeriesWriteRequest r;
  r.block = block;
  r.blockSize = 74;
  r.folder = folder_.Path("no-such-folder");
  r.seriesNumber = 1;
  r.startStamp = &start;
  bool written = true;
  EXPECT_EQ(CChannelSeriesWriter().WriteSeries(r, &written), 0);
  EXPECT_FALSE(written);
  EXPECT_FALSE(platform::files::Exists(r.folder));
  // A name no series file can have.
  r.folder = folder_.path();
  // 10000 needs five digits, which the name layout refuses, so the header cannot be named.
  r.seriesNumber = 10000;
  written = true;
  CChannelSeriesWriter().WriteSeries(r, &written);
  EXPECT_FALSE(written);
}

// 100 values before a gap of 20, from 08:00:00 on day D every 15 minutes.
TEST_F(SeriesHeaderTest, WriteSeries_GapOfALocationSeriesMovesItsFirstValue) {
  // Steps are 15 minutes from 08:00 on day 27. The 'M' series moves its first value past 100
  // values plus 20 gap values: 120 × 15 min = 30 h, so 14:00 on day 28. The 'T' series keeps its
  // first value and records the gap in 'A' 48 instead: the gap starts 100 × 15 min = 25 h after
  // the start, at 09:00 on day 28, and holds the length 20.
  const TimeStamp start{0, 0, 8, 27, 2, 26};
  const std::uint8_t interval[3] = {0, 15, 0};
  struct Case {
    char letter;
    TimeStamp first;
    bool gapRecord;
  };
  const Case cases[] = {
      {'M', TimeStamp{0, 0, 14, 28, 2, 26}, false},
      {'T', start, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    SeriesWriteRequest r;
    r.block = kBlock74;
    r.blockSize = 74;
    r.letter = c.letter;
    r.folder = folder_.path();
    r.seriesNumber = 1;
    r.startStamp = &start;
    r.interval = interval;
    r.valuesBeforeGap = 100;
    r.gapValues = 20;
    bool written = false;
    CChannelSeriesWriter().WriteSeries(r, &written);
    EXPECT_TRUE(written);
    const auto header = cb::Records(PathOf(c.letter, 1, 1, 'H'));
    EXPECT_EQ(Find(header, 'B', 0)->payload, StampBytes(c.first));
    const cb::Rec* gap = Find(header, 'A', 48);
    ASSERT_EQ(gap != nullptr, c.gapRecord);
    if (gap) {
      EXPECT_EQ(gap->payload, Join({StampBytes(TimeStamp{0, 0, 9, 28, 2, 26}), Le32(20)}));
      EXPECT_EQ(&header.back(), gap);  // appended after the one-pass write
    }
  }
}

// Rewriting replaces the header's records, so the name record appears once, while gap records add
// up to one per call.
TEST_F(SeriesHeaderTest, WriteSeries_SecondCallReplacesAndAddsAGapRecord) {
  const TimeStamp start{0, 0, 8, 27, 2, 26};
  const std::uint8_t interval[3] = {0, 15, 0};
  SeriesWriteRequest r;
  r.block = kBlock74;
  r.blockSize = 74;
  r.letter = 'T';
  r.folder = folder_.path();
  r.seriesNumber = 1;
  r.startStamp = &start;
  r.interval = interval;
  r.gapValues = 4;
  CChannelSeriesWriter().WriteSeries(r);
  r.gapValues = 6;
  CChannelSeriesWriter().WriteSeries(r);
  int gaps = 0, names = 0;
  for (const cb::Rec& rec : cb::Records(PathOf('T', 1, 1, 'H'))) {
    gaps += rec.tag == 'A' && rec.id == 48;
    names += rec.tag == 4 && rec.id == 0;
  }
  EXPECT_EQ(gaps, 2);
  EXPECT_EQ(names, 1);
}

}  // namespace
