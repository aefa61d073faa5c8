/*
 * Tests ExportSeriesGroups, which reads a series' channel header and data files and writes text
 * export files for groups of channels. WriteChannel builds those files straight from records, and
 * Files() parses each export back. An export holds a head text up to "**_" and the seven-character
 * location, then hex digits: 160 digits for an 80-byte header, then four per 16-bit little-endian
 * value. Within one sample the values of a group's channels come in turn. Files split at midnight
 * and after 192 values. A name holds the number and the start time, and a second file with the
 * same name gets a suffix.
 */
#include "params/model/export_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/stamp_conversions.h"
#include "common/system_settings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "session_store_fixture.h"

namespace {

namespace cb = container_bytes;
namespace files = platform::files;
using Bytes = cb::Bytes;

// Two bytes, low byte first.
Bytes Le16(unsigned v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// The length passed with the record is the payload size plus 4.
Bytes Record(int tag, int id, const Bytes& payload) {
  return cb::RawRecord(tag, id, static_cast<unsigned>(payload.size() + 4), payload);
}

// One channel's settings, with defaults that most cases keep: kind 1, a 15-minute interval, 10
// values counting up from 0x1234, and pulse positions 3 and 7.
struct Channel {
  int number;
  std::uint8_t kind = 1;
  TimeStamp start{0, 0, 0, 1, 3, 10};  // 2010-03-01 00:00:00
  std::uint8_t interval[3] = {0, 15, 0};
  int count = 10;
  std::uint16_t first = 0x1234;
  Bytes pulse = Join({Le16(3), Le16(7)});
  bool withA32 = false;
};

// Header and data files of one channel, written from the record layout alone.
void WriteChannel(const std::string& base, const Channel& c) {
  // The start stamp's bytes go second first and year last, the order the export header repeats.
  const Bytes start = {c.start.second, c.start.minute, c.start.hour, c.start.day, c.start.month, c.start.year};
  Bytes records = Join({Record('A', 31, {c.interval[0], c.interval[1], c.interval[2]}), Record('B', 0, start),
                        Record('A', 1, {1, 2, 3, 4, 5, 6}), Record('A', 199, {c.kind}), Record('A', 19, c.pulse),
                        Record('A', 16, {9, 8, 7, 6, 5, 4}), Record('A', 64, {4}),
                        Record('A', 71, Join({Le16(0x15), Le16(0x0203)}))});
  if (c.withA32) records = Join({records, Record('A', 32, {0, 0})});
  // The header file is named after the channel number, e.g. ".01H"; the 'A' 32 record is appended
  // only when withA32 is set.
  cb::PutFile(base + text::Format(".%02dH", c.number), cb::Container(records));
  Bytes values;
  for (int i = 0; i < c.count; ++i) {
    const Bytes v = Le16(static_cast<unsigned>(c.first + i));
    values.insert(values.end(), v.begin(), v.end());
  }
  // The data file holds one record (tag 34, id 4) with count values rising by 1 from `first`.
  cb::PutFile(base + text::Format(".%02dD", c.number), cb::Container(Record(34, 4, values)));
}

struct ExportFile {
  std::string name;
  std::string head;
  Bytes header;
  std::vector<std::uint16_t> values;
};

class ExportFiles : public SessionStoreFixture {
 protected:
  ExportFiles() {
    base_ = data_.Path("M0001001");
    exports_ = data_.Path("exports");
  }
  // Parses every file in the export folder.
  std::vector<ExportFile> Files() {
    std::vector<ExportFile> out;
    for (const std::string& name : files::ListFolder(exports_)) {
      std::string s;
      files::ReadWholeFile(exports_ + "/" + name, s);
      ExportFile f;
      f.name = name;
      const std::size_t key = s.find("**_");
      // The head includes "**_" and the seven characters after it, which is where the location
      // goes.
      f.head = s.substr(0, key + 3 + 7);
      const std::string rest = s.substr(key + 3 + 7);
      EXPECT_GE(rest.size(), 160u) << name;
      // i counts hex digits, two per byte. The first 160 digits make the 80 header bytes; after
      // that, each group of four gives one value, low byte first.
      for (std::size_t i = 0; i + 1 < rest.size(); i += 2) {
        const auto byte = static_cast<std::uint8_t>(std::stoi(rest.substr(i, 2), nullptr, 16));
        if (i < 160) {
          f.header.push_back(byte);
        } else if ((i - 160) % 4 == 0) {
          f.values.push_back(byte);
        } else {
          f.values.back() = static_cast<std::uint16_t>(f.values.back() | (byte << 8));
        }
      }
      // An export is a single line of text.
      EXPECT_EQ(s.find('\n'), std::string::npos);
      out.push_back(f);
    }
    return out;
  }
  // Exports location "0001002" with the given channel count, number and serial, from base_ into
  // exports_.
  void Export(int channelCount, const std::string& number = "+44 77", const std::string& serial = "SN1") {
    ExportSeriesGroups("0001002", number, channelCount, serial, base_, &exports_);
  }
  std::string base_;
  std::string exports_;
};

std::uint16_t U16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

// 288 values at 15 minutes span 72 hours, so three days from midnight. Each day holds 96 samples
// of two channels, which gives 192 values per file.
TEST_F(ExportFiles, TwoChannelsThreeDaysFromMidnight_OneFilePerDayOf192Values) {
  for (int n : {1, 2}) {
    Channel c;
    c.number = n;
    c.count = 288;
    WriteChannel(base_, c);
  }
  Export(4);
  const auto f = Files();
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].name, "FTP244 77_100301000000.txt");
  EXPECT_EQ(f[1].name, "FTP244 77_100302000000.txt");
  EXPECT_EQ(f[2].name, "FTP244 77_100303000000.txt");
  for (const auto& file : f) {
    EXPECT_EQ(file.values.size(), 192u);
    // 384 is 192 values times two bytes.
    EXPECT_EQ(U16(file.header, 64), 384);
  }
  EXPECT_EQ(f[0].head, "**DATA**44 77**SN1**V4.84.1**FENNIC**11**00**00**_0001002");
  const Bytes& h = f[0].header;
  EXPECT_EQ(h[0], 0x0C);
  // The header repeats the 'A' 16 record, the 'A' 31 interval, the 'A' 1 bytes and then the start
  // stamp, in that order.
  EXPECT_EQ(Bytes(h.begin() + 1, h.begin() + 7), (Bytes{9, 8, 7, 6, 5, 4}));
  EXPECT_EQ(Bytes(h.begin() + 7, h.begin() + 10), (Bytes{0, 15, 0}));
  EXPECT_EQ(Bytes(h.begin() + 10, h.begin() + 16), (Bytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Bytes(h.begin() + 16, h.begin() + 22), (Bytes{0, 0, 0, 1, 3, 10}));
  // Byte 23 has bits 0 and 1 set, one for each of channels 1 and 2.
  EXPECT_EQ(h[23], 0x03);
  EXPECT_EQ(h[25], 0);
  EXPECT_EQ(h[26], 0);
  // The pulse positions 3 and 7 come from the 'A' 19 record.
  EXPECT_EQ(U16(h, 28), 3);
  EXPECT_EQ(U16(h, 30), 7);
  EXPECT_EQ(h[76], 0x65);
  EXPECT_EQ(h[77], 0x03);
  EXPECT_EQ(f[0].values[0], 0x1234);
  EXPECT_EQ(f[0].values[1], 0x1234);  // channel 2's first value, within the same sample
  // The second day's file starts at midnight of day 2.
  EXPECT_EQ(Bytes(f[1].header.begin() + 16, f[1].header.begin() + 22), (Bytes{0, 0, 0, 2, 3, 10}));
  // The last value is the 288th of channel 2, which is 0x1234 + 287.
  EXPECT_EQ(f[2].values.back(), 0x1234 + 287);
}

TEST_F(ExportFiles, OneChannelEveryMinute_NewFileAfter192Values) {
  Channel c;
  c.number = 1;
  c.interval[1] = 1;
  c.count = 200;
  WriteChannel(base_, c);
  Export(1);
  const auto f = Files();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].values.size(), 192u);
  EXPECT_EQ(f[1].values.size(), 8u);
  // 200 one-minute values make one file of 192 and a second of 8, starting 192 minutes after
  // 00:00, at 03:12.
  EXPECT_EQ(f[1].name, "FTP244 77_100301031200.txt");  // 192 minutes later
}

// Samples at 23:30 and 23:45 fill the first file; midnight closes it, and the remaining four
// samples, 00:00 to 00:45, go into the next file.
TEST_F(ExportFiles, StartAt2330_FirstFileClosesAfterTwoSamples) {
  Channel c;
  c.number = 1;
  c.start = TimeStamp{0, 30, 23, 1, 3, 10};
  c.count = 6;
  WriteChannel(base_, c);
  Export(4);
  const auto f = Files();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].name, "FTP244 77_100301233000.txt");
  EXPECT_EQ(f[0].values.size(), 2u);
  EXPECT_EQ(f[1].name, "FTP244 77_100302000000.txt");
  EXPECT_EQ(f[1].values.size(), 4u);
}

TEST_F(ExportFiles, ChannelsOneAndThree_CodeIsOneAndMaskHasBitsZeroAndTwo) {
  for (int n : {1, 3}) {
    Channel c;
    c.number = n;
    WriteChannel(base_, c);
  }
  Export(4);
  const auto f = Files();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_NE(f[0].head.find("**FENNIC**1**00**00**"), std::string::npos) << f[0].head;
  // The mask 0x05 has bits 0 and 2 set, for channels 1 and 3.
  EXPECT_EQ(f[0].header[23], 0x05);
}

TEST_F(ExportFiles, ScaledKinds_CodeSixAndTheirMask) {
  Channel c;
  c.number = 1;
  c.kind = 2;
  WriteChannel(base_, c);
  Export(4);
  const auto f = Files();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_NE(f[0].head.find("**FENNIC**6**"), std::string::npos) << f[0].head;
  // Kind 2 changes the code in the head to 6 and sets bit 0 of header byte 26.
  EXPECT_EQ(f[0].header[26], 0x01);
  EXPECT_EQ(U16(f[0].header, 28), 1);  // no pulse position: 1 and 1
  EXPECT_EQ(U16(f[0].header, 30), 1);
}

// With two channels per group, channels 3 and 4 form the second group.
TEST_F(ExportFiles, SecondGroup_Byte25IsTwoAndTheNameEndsIn01) {
  for (int n : {3, 4}) {
    Channel c;
    c.number = n;
    WriteChannel(base_, c);
  }
  Export(2);
  const auto f = Files();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].header[25], 2);
  EXPECT_EQ(f[0].name, "FTP244 77_100301000001.txt");
}

// With one channel per group, channel 1 and channel 2 each make a file, both starting at 10:00:30.
// The second file takes "_1" after the shared name.
TEST_F(ExportFiles, TwoGroupsStartingInTheSameMinute_TheLaterFileTakesAnIndex) {
  for (int n : {1, 2}) {
    Channel c;
    c.number = n;
    c.start = TimeStamp{30, 0, 10, 1, 3, 10};
    c.first = static_cast<std::uint16_t>(n * 0x100);
    WriteChannel(base_, c);
  }
  Export(1);
  const auto f = Files();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].name, "FTP244 77_100301100001.txt");
  EXPECT_EQ(f[0].values[0], 0x100);
  EXPECT_EQ(f[1].name, "FTP244 77_100301100001_1.txt");
  EXPECT_EQ(f[1].values[0], 0x200);
}

TEST_F(ExportFiles, EmptySerialAndLeadingPlus) {
  Channel c;
  c.number = 1;
  WriteChannel(base_, c);
  Export(4, " +4477", "");
  const auto f = Files();
  ASSERT_EQ(f.size(), 1u);
  // The space and plus sign before the number are dropped, and an empty serial is written as "0".
  EXPECT_EQ(f[0].head.substr(0, 20), "**DATA**4477**0**V4.");
  EXPECT_EQ(f[0].name.substr(0, 9), "FTP24477_");
}

// Channels that disagree on value count (10 and 11) produce no export.
TEST_F(ExportFiles, GroupsThatDisagreeOrHaveNoValues_WriteNothing) {
  Channel a;
  a.number = 1;
  Channel b = a;
  b.number = 2;
  b.count = 11;
  WriteChannel(base_, a);
  WriteChannel(base_, b);
  Export(4);
  EXPECT_TRUE(Files().empty());
  // Channel 1 is rewritten with an 'A' 32 record and channel 2's header is deleted; this still
  // exports nothing.
  Channel c = a;
  c.withA32 = true;
  WriteChannel(base_, c);
  files::DeleteFile(base_ + ".02H");
  Export(4);
  EXPECT_TRUE(Files().empty());
}

struct ScaleCase {
  const char* name;
  std::uint8_t transducerKind;
  float scale;
  float offset;
  std::uint16_t factor;
  std::uint16_t offset16;
  std::uint8_t kindAfter;
};

class Scaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(Scaling, ScaleExportChannel_ByTransducerKind) {
  const ScaleCase& c = GetParam();
  std::uint8_t record[90] = {};
  // Byte 10 holds the transducer kind; the float scale and offset are copied into offsets 12 and
  // 16.
  record[10] = c.transducerKind;
  std::memcpy(record + 12, &c.scale, 4);
  std::memcpy(record + 16, &c.offset, 4);
  ExportChannelData d;
  d.kind = 1;
  ScaleExportChannel(record, d);
  // For kind 0, factor and offset are ten times the floats, truncated. 2.5 gives 25, and -1.5
  // gives -15, which is 0xFFF1 as 16 bits. 0.01 gives 0.1, which truncates to 0 and is then
  // replaced by 100. 1e30 gives a factor of 100 and an offset of 0.
  EXPECT_EQ(d.scale, c.factor);
  EXPECT_EQ(d.offset, c.offset16);
  // The channel's kind of 1 is left as it was.
  EXPECT_EQ(d.kind, c.kindAfter);
}

// Kind 0's scale and offset are the record's own pair.
INSTANTIATE_TEST_SUITE_P(Kinds, Scaling,
                         ::testing::Values(ScaleCase{"Kind0_TimesTen", 0, 2.5f, -1.5f, 25, 0xFFF1, 1},
                                           ScaleCase{"Kind0_ZeroFactorBecomes100", 0, 0.01f, 0.0f, 100, 0, 1},
                                           ScaleCase{"Kind0_HugeTruncatedNotUndefined", 0, 1e30f, 1e30f, 100, 0, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
