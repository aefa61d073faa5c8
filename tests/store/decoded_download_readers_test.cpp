/*
 * Tests CDecodedDownloadReaders, which reads a decoded download from an input file and splits it
 * into per-channel series files named from the base name in target_. A reader is built from a type
 * number, a block-first flag, the input path and a null pointer. It fills one count per channel,
 * writes files only for enabled channels, and on failure shows one error box whose text comes from
 * the words set in the fixture: 1005, 1006, or 1481 and 1482 joined. The PageTest base records
 * these boxes and answers them as Play scripts. Sections cover two-channel, seven-channel and
 * interleaved records, the record buffer, the word file and the compressed channels, and end with
 * BlockRecordLeadIn's byte counts.
 */
#include "store/decoded_download_readers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/page_test_support.h"
#include "common/parameter_image.h"
#include "common/record_file.h"
#include "compressed_test_support.h"
#include "params/model/decoded_download.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/temp_folder.h"

namespace {

namespace dd = decoded_download;
using compressed_test::Bytes;
using compressed_test::Values;

// Box texts the readers are expected to show; kLengthWrong is words 1481 and 1482 joined by a
// blank line.
constexpr char kNoValues[] = "No data to store";
constexpr char kNotDecoded[] = "Compressed data could not be decoded";
constexpr char kLengthWrong[] = "Downloaded data length is wrong\n\nAdvice";

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Little-endian 16-bit values: 0x4005 becomes the bytes 05 40.
Bytes Le16(std::initializer_list<unsigned> values) {
  Bytes out;
  for (unsigned v : values) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  return out;
}

Bytes Le16(const Values& values) {
  Bytes out;
  for (unsigned v : values) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  return out;
}

// n consecutive values from `from`, wrapping at 16 bits.
Values Range(unsigned from, int n) {
  Values v;
  for (int i = 0; i < n; ++i) v.push_back(static_cast<std::uint16_t>(from + i));
  return v;
}

class Readers : public page_test::PageTest {
 protected:
  Readers() {
    words_.Set(1005, kNoValues);
    words_.Set(1006, kNotDecoded);
    words_.Set(1481, "Downloaded data length is wrong");
    words_.Set(1482, "Advice");
    // Files are named from M0007001 in series_, so channel 1's D file of part 1 is M0007001.01D.
    target_.baseName = series_ / "M0007001";
    target_.folder = series_.path();
    target_.letter = 'M';
    target_.seriesNumber = 7;
  }

  // The null last argument is the same for every reader built here.
  CDecodedDownloadReaders Make(int type, int blockFirst) { return {type, blockFirst, input_, nullptr}; }
  void Write(const Bytes& file) { dd::WriteFile(input_, file); }
  void Enable(std::initializer_list<int> channels) {
    enabled_.fill(0);
    for (int k : channels) enabled_[static_cast<std::size_t>(k)] = 1;
  }
  // Formats base.CCk, then replaces the last three characters of the base name with the part
  // number, so channel 3, kind H, part 2 gives M0007002.03H.
  std::string File(int channel, char kind, int part = 1) const {
    return text::Format("%s.%02d%c", target_.baseName.c_str(), channel, kind).replace(
        target_.baseName.size() - 3, 3, text::Format("%03d", part));
  }
  // Channel k's values (from 1) as its 'D' file holds them.
  Values Channel(int k, std::uint8_t id = 4) const {
    // Bytes halved give the value count, since each value takes two bytes.
    const std::int64_t bytes = compressed_test::SeriesBytes(File(k, 'D'), id);
    return compressed_test::ReadSeries(File(k, 'D'), id, static_cast<std::int32_t>(bytes / 2));
  }
  // Plays "OK" on the one error box a failing reader shows.
  page_test::RecordingDriver& ExpectBox() { return Play("answer message box with ok"); }

  TempFolder series_;
  TempFolder work_;
  std::string input_ = work_ / "coma0000.tmp";
  DownloadSeriesTarget target_;
  // Index 0 is channel 1; Channel(k) reads the file of slot k - 1.
  std::array<std::int32_t, kSettingsChannels> counts_{};
  std::array<std::uint8_t, kSettingsChannels> enabled_{};
};

// --- two-channel records ------------------------------------------------------------

TEST_F(Readers, TwoChannel_Bit15PicksTheChannelAndBit14TakesItsPlace) {
  // A value with bit 15 set goes to channel 2, and each stored value takes bit 14 into bit 15:
  // 0x4005 is stored as 0xC005 on channel 1 and 0x8003 as 0x0003 on channel 2.
  Write(dd::HexRecords(Le16({0x4005, 0x8003, 0x0001, 0xC002, 0x3FFF}), true));
  Enable({0, 1});
  EXPECT_EQ(Make(1, 0).SplitTwoChannelRecords(target_, counts_, enabled_), 0);
  EXPECT_EQ(counts_[0], 3);
  EXPECT_EQ(counts_[1], 2);
  EXPECT_EQ(Channel(1), (Values{0xC005, 0x0001, 0x3FFF}));
  EXPECT_EQ(Channel(2), (Values{0x0003, 0xC002}));
  // The two-channel reader writes no H file.
  EXPECT_FALSE(platform::files::Exists(File(1, 'H')));
}

TEST_F(Readers, TwoChannel_BlockFirstSkipsTheBlock) {
  struct Case {
    int type;
    int skipped;
  };
  // With block first, types 1 and 48 skip 37 values (74 bytes) and type 53 skips 112 (224 bytes);
  // the skipped values would otherwise all land on channel 2.
  for (const Case& c : {Case{1, 37}, Case{53, 112}, Case{48, 37}}) {
    Values data(static_cast<std::size_t>(c.skipped), 0x8001);  // would all go to channel 2
    data.push_back(0x0007);
    data.push_back(0x0008);
    Write(dd::HexRecords(Le16(data), true));
    Enable({0, 1});
    EXPECT_EQ(Make(c.type, 1).SplitTwoChannelRecords(target_, counts_, enabled_), 0) << c.type;
    EXPECT_EQ(counts_[0], 2) << c.type;
    EXPECT_EQ(counts_[1], 0) << c.type;
    EXPECT_EQ(Channel(1), (Values{7, 8})) << c.type;
  }
}

TEST_F(Readers, TwoChannel_DisabledChannelIsCountedAndDropped) {
  // Channel 2 is disabled, so its value is not written and its count stays 0.
  Write(dd::HexRecords(Le16({0x0001, 0x8002, 0x0003}), false));
  Enable({0});
  EXPECT_EQ(Make(5, 0).SplitTwoChannelRecords(target_, counts_, enabled_), 0);
  EXPECT_EQ(counts_[0], 2);
  EXPECT_EQ(counts_[1], 0);
  EXPECT_FALSE(platform::files::Exists(File(2, 'D')));
}

TEST_F(Readers, TwoChannel_ARecordsValuesAreItsOwnBytesInPairs) {
  // A record of 5 data bytes holds two values; its fifth byte is no value and
  // is not joined to the next record's bytes. Repeats and other record types
  // are passed over.
  const Bytes first = dd::HexRecord(5, 0, 0, {0x05, 0x40, 0x03, 0x80, 0xAA});
  const Bytes second = dd::HexRecord(2, 5, 0, {0x01, 0x00});
  const Bytes single = dd::HexRecord(1, 7, 0, {0x09});
  // The repeated first record is read once, the record whose third argument is 2 is passed over,
  // the 1-byte record gives no value, and the empty record whose third argument is 1 comes last.
  Write(Join({first, first, dd::HexRecord(2, 0, 2, {0x00, 0x10}), second, single, dd::HexRecord(0, 0, 1, {})}));
  Enable({0, 1});
  EXPECT_EQ(Make(1, 0).SplitTwoChannelRecords(target_, counts_, enabled_), 0);
  EXPECT_EQ(Channel(1), (Values{0xC005, 0x0001}));
  EXPECT_EQ(Channel(2), (Values{0x0003}));
}

TEST_F(Readers, TwoChannel_CountAbove33EndsTheData) {
  // A record count of 34 ends the data, so only the first value is stored.
  Write(Join({dd::HexRecords(Le16({0x0001}), false), dd::HexRecord(34, 2, 0, Le16({0x0002, 0x0003})),
              dd::HexRecords(Le16({0x0004}), false)}));
  Enable({0, 1});
  EXPECT_EQ(Make(1, 0).SplitTwoChannelRecords(target_, counts_, enabled_), 0);
  EXPECT_EQ(Channel(1), (Values{0x0001}));
}

TEST_F(Readers, TwoChannel_NoValues_Text1005) {
  for (const bool fileThere : {true, false}) {
    // All 37 values fall in the skipped block, leaving no values; a missing file shows the same
    // box.
    if (fileThere) Write(dd::HexRecords(Le16(Values(37, 1)), true));
    auto& user = ExpectBox();
    Enable({0, 1});
    const std::string path = fileThere ? input_ : work_ / "missing.tmp";
    EXPECT_EQ(CDecodedDownloadReaders(1, 1, path, nullptr).SplitTwoChannelRecords(target_, counts_, enabled_), -1);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, kNoValues);
    EXPECT_EQ(user.boxes[0].caption, "Error");
  }
}

// --- seven-channel records ----------------------------------------------------------

TEST_F(Readers, SevenChannel_CyclicDropsTheOldestIncompleteCycle) {
  // 92 values of the block, then 3k + 2 values for 3 channels: the first 2
  // go and each channel gets k.
  const int k = 40;
  Values data(92, 0xEEEE);
  const Values samples = Range(100, 3 * k + 2);
  data.insert(data.end(), samples.begin(), samples.end());
  Write(dd::HexRecords(Le16(data), true, 32));
  Enable({0, 2, 5});
  // With cyclic set and 122 values after the 92-value block, the first 2 are dropped, so channel 1
  // starts at 102, channel 3 at 103 and channel 6 at 104.
  EXPECT_EQ(Make(3, 1).SplitSevenChannelRecords(target_, counts_, enabled_, 1), 0);
  for (int c : {0, 2, 5}) EXPECT_EQ(counts_[static_cast<std::size_t>(c)], k) << c;
  EXPECT_EQ(counts_[1], 0);
  Values first;
  for (int i = 0; i < k; ++i) first.push_back(static_cast<std::uint16_t>(102 + 3 * i));
  EXPECT_EQ(Channel(1), first);
  EXPECT_EQ(Channel(6)[0], 104);
  // This reader also writes an H file for each enabled channel; channel 2 is disabled and gets no
  // D file.
  EXPECT_TRUE(platform::files::Exists(File(3, 'H')));
  EXPECT_FALSE(platform::files::Exists(File(2, 'D')));
}

TEST_F(Readers, SevenChannel_NotCyclicDropsTheIncompleteEnd) {
  // 17 values for 3 channels make 5 whole cycles; the 2 left over at the end are dropped.
  Write(dd::HexRecords(Le16(Range(100, 3 * 5 + 2)), true));
  Enable({1, 3, 6});
  EXPECT_EQ(Make(50, 0).SplitSevenChannelRecords(target_, counts_, enabled_, 0), 0);
  EXPECT_EQ(Channel(2), (Values{100, 103, 106, 109, 112}));
  EXPECT_EQ(Channel(7), (Values{102, 105, 108, 111, 114}));
}

TEST_F(Readers, SevenChannel_FewerValuesThanChannels_Text1005AndNoFiles) {
  // Two values cannot fill one cycle of three channels, so nothing is written.
  Write(dd::HexRecords(Le16({1, 2}), true));
  Enable({0, 1, 2});
  auto& user = ExpectBox();
  EXPECT_EQ(Make(3, 0).SplitSevenChannelRecords(target_, counts_, enabled_, 0), -1);
  ASSERT_EQ(user.boxes.size(), 1u);
  EXPECT_EQ(user.boxes[0].text, kNoValues);
  EXPECT_FALSE(platform::files::Exists(File(1, 'D')));
}

TEST_F(Readers, EveryReader_NoChannel_Text1005) {
  Write(dd::HexRecords(Le16(Range(1, 50)), true));
  enabled_.fill(0);
  const std::array<int, kSettingsChannels> flags{};
  // One OK answer for each of the five readers called below.
  auto& user = Play(
      "answer message box with ok\nanswer message box with ok\nanswer message box with ok\n"
      "answer message box with ok\nanswer message box with ok");
  CDecodedDownloadReaders r = Make(3, 0);
  EXPECT_EQ(r.SplitSevenChannelRecords(target_, counts_, enabled_, 0), -1);
  EXPECT_EQ(r.SplitInterleavedRecords(target_, counts_, enabled_, 0, 0), -1);
  EXPECT_EQ(r.SplitRecordBuffer(target_, counts_, enabled_, {}, 0, 900, 0), -1);
  EXPECT_EQ(r.SplitWordFile(target_, counts_, enabled_, {}, flags), -1);
  EXPECT_EQ(r.SplitTwoChannelRecords(target_, counts_, enabled_), -1);
  EXPECT_EQ(user.boxes.size(), 5u);
  for (const auto& box : user.boxes) EXPECT_EQ(box.text, kNoValues);
  EXPECT_TRUE(platform::files::ListFolder(series_.path()).empty());
}

// --- interleaved block records --------------------------------------------------------

TEST_F(Readers, Interleaved_CyclicThreeChannels_FirstTwoValuesDropped) {
  const int k = 300;
  Bytes payload(12 + 384, 0xEE);  // lead-in and the 384-byte block
  const Bytes samples = Le16(Range(1000, 3 * k + 2));
  payload.insert(payload.end(), samples.begin(), samples.end());
  Write(dd::BlockRecords(payload, true));  // 255-byte records: values straddle them
  Enable({0, 4, 15});
  // Type 61 with block first skips 12 + 384 bytes, and cyclic drops the first 2 values.
  EXPECT_EQ(Make(61, 1).SplitInterleavedRecords(target_, counts_, enabled_, 1, 0), 0);
  for (int c : {0, 4, 15}) EXPECT_EQ(counts_[static_cast<std::size_t>(c)], k) << c;
  const Values one = Channel(1);
  ASSERT_EQ(one.size(), static_cast<std::size_t>(k));
  // Channel 1 gets every third value from 1002 on.
  EXPECT_EQ(one[0], 1002);
  EXPECT_EQ(one[1], 1005);
  EXPECT_EQ(Channel(16).back(), 1000 + 3 * k + 1);
  for (int c : {1, 5, 16}) EXPECT_TRUE(platform::files::Exists(File(c, 'H'))) << c;
}

TEST_F(Readers, Interleaved_ExpectedCount) {
  // 1002 value bytes follow the 438 bytes of lead-in and block that type 66 skips with block
  // first.
  Bytes payload(12 + 426, 0);
  payload.resize(payload.size() + 1002, 0x11);
  Write(dd::BlockRecords(payload, true));
  Enable({0, 1});
  {
    auto& user = ExpectBox();
    // An expected count of 1000 does not match the 1002 bytes present, so the result is -2 with
    // the length box.
    EXPECT_EQ(Make(66, 1).SplitInterleavedRecords(target_, counts_, enabled_, 0, 1000), -2);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, kLengthWrong);
  }
  EXPECT_EQ(Make(66, 1).SplitInterleavedRecords(target_, counts_, enabled_, 0, 1002), 0);
  // 501 values: 250 each, the last one dropped.
  EXPECT_EQ(counts_[0], 250);
  EXPECT_EQ(counts_[1], 250);
}

TEST_F(Readers, Interleaved_WithoutBaseName_OnlyTheLengthIsChecked) {
  Write(dd::BlockRecords(Bytes(12 + 3, 1), true));
  Enable({0, 1});
  // With an empty base name only the expected count is checked: nothing is written and the counts
  // stay 0.
  target_.baseName.clear();
  EXPECT_EQ(Make(66, 0).SplitInterleavedRecords(target_, counts_, enabled_, 1, 3), 0);
  EXPECT_TRUE(platform::files::ListFolder(series_.path()).empty());
  EXPECT_EQ(counts_[0], 0);
}

TEST_F(Readers, Interleaved_PayloadShorterThanTheLeadIn_Text1005) {
  // 100 bytes do not reach past type 12's lead-in with block first.
  Write(dd::BlockRecords(Bytes(100, 1), true));
  Enable({0});
  auto& user = ExpectBox();
  EXPECT_EQ(Make(12, 1).SplitInterleavedRecords(target_, counts_, enabled_, 1, 0), -1);
  ASSERT_EQ(user.boxes.size(), 1u);
  EXPECT_EQ(user.boxes[0].text, kNoValues);
}

TEST_F(Readers, Interleaved_CountBeyondItsRecordEndsTheData) {
  // Record 9 claims 256 bytes with kind 0; the data ends there, so record 10's values are not
  // stored.
  Write(Join({dd::BlockRecords(Join({Bytes(12, 0), Le16({1, 2})}), false), dd::BlockRecord(0, 9, 256, Bytes(255, 7)),
              dd::BlockRecord(128, 10, 4, Le16({3, 4}))}));
  Enable({0});
  EXPECT_EQ(Make(99, 0).SplitInterleavedRecords(target_, counts_, enabled_, 0, 0), 0);
  EXPECT_EQ(Channel(1), (Values{1, 2}));
}

TEST_F(Readers, Interleaved_LongRecordsAndRepeats) {
  const Bytes lead(12, 0);
  // Record a is kind 0 with 16 bytes and b kind 64; a's repeats are read once, and the empty
  // kind-1 record adds nothing.
  const Bytes a = dd::BlockRecord(0, 1, 16, Join({lead, Le16({1, 2})}));
  const Bytes b = dd::BlockRecord(64, 2, 6, Le16({3, 4, 5}));
  Write(Join({a, a, a, b, dd::BlockRecord(1, 3, 0, {})}));
  Enable({2});
  EXPECT_EQ(Make(99, 0).SplitInterleavedRecords(target_, counts_, enabled_, 0, 0), 0);
  EXPECT_EQ(Channel(3), (Values{1, 2, 3, 4, 5}));
}

// --- record buffer of types 14 and 15 ---------------------------------------------------

class RecordBuffer : public Readers {
 protected:
  RecordBuffer() : image_(kBlockAreaSize, 0) {
    // Three active slots: two in the first row, one in the second.
    image_[1630] = 1;
    image_[1632] = 1;
    image_[2294 + 6] = 1;
    // Only channels 1 and 4 are enabled, so of the three slot words each record gives, two are
    // stored.
    Enable({0, 3});
  }
  // Record r: a 4-byte header and the slot words 100r + 1, + 2, + 3.
  static Bytes Records(int n) {
    Bytes out;
    for (int r = 0; r < n; ++r) {
      const Bytes rec = Join({Bytes{0xAA, 0xBB, 0xCC, static_cast<std::uint8_t>(r)},
                              Le16({100u * r + 1, 100u * r + 2, 100u * r + 3})});
      out.insert(out.end(), rec.begin(), rec.end());
    }
    return out;
  }
  // Sets the word at 202 and the start and write offsets at 4256 and 4264; the wrap cases use
  // start 5000.
  void Wrap(std::uint32_t start, std::uint32_t write) {
    bytes::PutU16(image_.data() + 202, 0x0001);
    bytes::PutU32(image_.data() + 4256, start);
    bytes::PutU32(image_.data() + 4264, write);
  }
  // A type 15 reader with block first, given the interval and, if not 0, the expected byte count.
  int Split(std::int32_t interval, std::int64_t expected = 0) {
    return Make(15, 1).SplitRecordBuffer(target_, counts_, enabled_, image_, 4, interval, expected);
  }

 public:
  // Word `word` of each listed record: Firsts({1, 2}, 1) is {101, 201}.
  static Values Firsts(std::initializer_list<int> records, int word) {
    Values v;
    for (int r : records) v.push_back(static_cast<std::uint16_t>(100 * r + word));
    return v;
  }

 protected:
  Bytes image_;
};

TEST_F(RecordBuffer, NotWrapped_EachRecordGivesAWordAChannel) {
  // 120 records of 10 bytes each.
  Write(dd::DataBlocks(Records(120)));  // three data blocks
  EXPECT_EQ(Split(900), 0);
  EXPECT_EQ(counts_[0], 120);
  EXPECT_EQ(counts_[3], 120);
  Values one;
  Values four;
  for (int r = 0; r < 120; ++r) {
    one.push_back(static_cast<std::uint16_t>(100 * r + 1));
    four.push_back(static_cast<std::uint16_t>(100 * r + 2));
  }
  // Channel 1 gets word 1 of each record and channel 4 word 2; word 3 goes to no enabled channel.
  EXPECT_EQ(Channel(1), one);
  EXPECT_EQ(Channel(4), four);
  EXPECT_TRUE(platform::files::Exists(File(4, 'H')));
}

struct WrapCase {
  const char* name;
  std::uint32_t writeOffset;  // from the start
  std::int32_t interval;
  Values channelOne;
};

class RecordBufferWrap : public RecordBuffer, public ::testing::WithParamInterface<WrapCase> {};

// Six records; channel 1 gets word 1 of each record left after unrolling and dropping, and channel
// 4 the same count.
TEST_P(RecordBufferWrap, UnrollsAndDropsAroundTheWrap) {
  const WrapCase& c = GetParam();
  Write(dd::DataBlocks(Records(6)));
  Wrap(5000, 5000 + c.writeOffset);
  EXPECT_EQ(Split(c.interval), 0);
  EXPECT_EQ(Channel(1), c.channelOne);
  EXPECT_EQ(counts_[0], static_cast<std::int32_t>(c.channelOne.size()));
  EXPECT_EQ(counts_[3], static_cast<std::int32_t>(c.channelOne.size()));
}

INSTANTIATE_TEST_SUITE_P(
    DecodedDownloadReaders, RecordBufferWrap,
    ::testing::Values(
        // The oldest record follows the write position (record 4); 900 s of
        // 300-second samples are dropped.
        WrapCase{"WriteInside_Unrolled", 40, 300, RecordBuffer::Firsts({1, 2, 3}, 1)},
        WrapCase{"WriteAtTheEnd_OrderKept", 60, 900, RecordBuffer::Firsts({1, 2, 3, 4, 5}, 1)},
        WrapCase{"WriteOutside_OrderKept", 61, 1800, RecordBuffer::Firsts({1, 2, 3, 4, 5}, 1)},
        WrapCase{"WriteBehindStart_OrderKept", 0xFFFFFFF0u, 450, RecordBuffer::Firsts({2, 3, 4, 5}, 1)},
        WrapCase{"IntervalZero_DropsOne", 20, 0, RecordBuffer::Firsts({3, 4, 5, 0, 1}, 1)},
        WrapCase{"FewerRecordsThanDropped_Empty", 20, 60, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RecordBuffer, ExpectedCount_PicksTheLengthOrFails) {
  Write(dd::DataBlocks(Records(6)));
  EXPECT_EQ(Split(900, 35), 0);  // three whole records of 10 bytes
  EXPECT_EQ(Channel(1), Firsts({0, 1, 2}, 1));
  auto& user = ExpectBox();
  // 61 bytes expected, but six records make only 60.
  EXPECT_EQ(Split(900, 61), -2);
  ASSERT_EQ(user.boxes.size(), 1u);
  EXPECT_EQ(user.boxes[0].text, kLengthWrong);
}

TEST_F(RecordBuffer, HugeExpectedCount_FailsWithoutAllocating) {
  Write(dd::DataBlocks(Records(2)));
  auto& user = ExpectBox();
  // A count of 2^40 bytes is rejected with the length box.
  EXPECT_EQ(Split(900, std::int64_t{1} << 40), -2);
  EXPECT_EQ(user.boxes.size(), 1u);
}

TEST_F(RecordBuffer, MoreChannelsThanSlots_OnlyTheSlotsAreDealt) {
  Enable({0, 1, 2, 3});
  Write(dd::DataBlocks(Records(2)));
  EXPECT_EQ(Split(900), 0);
  // Three words a record for four channels, handed out in turn.
  EXPECT_EQ(Channel(1), (Values{1, 102}));
  EXPECT_EQ(Channel(2), (Values{2, 103}));
  EXPECT_EQ(Channel(3), (Values{3}));
  EXPECT_EQ(Channel(4), (Values{101}));
}

TEST_F(RecordBuffer, NoWholeRecord_Text1005) {
  // 9 bytes are less than one 10-byte record.
  Write(dd::DataBlocks(Bytes(9, 1)));
  auto& user = ExpectBox();
  EXPECT_EQ(Split(900), -1);
  EXPECT_EQ(user.boxes.size(), 1u);
}

// --- word file of type 73 -------------------------------------------------------------

TEST_F(Readers, WordFile_DealsWordsAndClearsErasedEnds) {
  // 2 channels of 8 words, one odd byte more. Channel 1 is logged and ends
  // 12 bytes (3 words a channel) short of the logger's end: from its fourth
  // last word on, FFFF becomes 0; the earlier FFFF stays.
  Values words;
  for (int i = 0; i < 8; ++i) {
    words.push_back(i == 2 || i >= 4 ? 0xFFFF : static_cast<std::uint16_t>(10 + i));  // channel 1
    words.push_back(0xFFFF);                                                          // channel 2
  }
  Bytes file = Le16(words);
  // The odd byte is left out, so each channel gets 8 words.
  file.push_back(0x55);
  Write(file);
  Bytes block(426, 0);
  bytes::PutU32(block.data() + 144, 1000);
  bytes::PutU32(block.data() + 178, 988);
  bytes::PutU32(block.data() + 182, 900);
  // Flag 0x80 is set for channel 1 only, so channel 2's FFFF words all stay.
  const std::array<int, kSettingsChannels> flags{0x80, 0};
  Enable({0, 1});
  EXPECT_EQ(Make(73, 1).SplitWordFile(target_, counts_, enabled_, block, flags), 0);
  EXPECT_EQ(counts_[0], 8);
  EXPECT_EQ(Channel(1), (Values{10, 11, 0xFFFF, 13, 0, 0, 0, 0}));
  EXPECT_EQ(Channel(2), Values(8, 0xFFFF));
}

TEST_F(Readers, WordFile_LongerThanTheRadioLoggersMemory_Text1005AndNoFiles) {
  Write(Le16({1, 2, 3, 4}));
  // The file is extended to 64 GiB without writing its content.
  ASSERT_EQ(::truncate(input_.c_str(), std::int64_t{64} << 30), 0);
  const std::array<int, kSettingsChannels> flags{};
  Enable({0});
  auto& user = ExpectBox();
  EXPECT_EQ(Make(73, 1).SplitWordFile(target_, counts_, enabled_, {}, flags), -1);
  ASSERT_EQ(user.boxes.size(), 1u);
  EXPECT_EQ(user.boxes[0].text, kNoValues);
  EXPECT_TRUE(platform::files::ListFolder(series_.path()).empty());
}

TEST_F(Readers, WordFile_EndNotAhead_NothingCleared) {
  Write(Le16({0xFFFF, 0xFFFF, 0xFFFF}));
  Bytes block(426, 0);
  // Both offsets are 100, so no FFFF word is cleared.
  bytes::PutU32(block.data() + 144, 100);
  bytes::PutU32(block.data() + 178, 100);
  const std::array<int, kSettingsChannels> flags{0x80};
  Enable({0});
  EXPECT_EQ(Make(73, 1).SplitWordFile(target_, counts_, enabled_, block, flags), 0);
  EXPECT_EQ(Channel(1), Values(3, 0xFFFF));
}

// --- compressed channel -------------------------------------------------------------------

TEST_F(Readers, CompressedChannel_AppendedIn512000ValueRuns) {
  Values series;
  for (int i = 0; i < 512001; ++i) series.push_back(static_cast<std::uint16_t>(i / 1000 + (i % 7 == 0)));
  const Bytes coded = compressed_test::Encode(series, "bit", "object", work_.path());
  // Type 11 with block first skips 12 + 426 bytes, here all 0x60, before the bit code starts.
  Write(dd::BlockRecords(Join({Bytes(12 + 426, 0x60), coded}), true));
  EXPECT_EQ(Make(11, 1).DecodeCompressedChannel(target_, counts_), 0);
  EXPECT_EQ(counts_[0], 512001);
  // Counted from a part on: part 1 holds 512000 values, part 2 one.
  EXPECT_EQ(compressed_test::SeriesBytes(File(1, 'D', 1), 84), 1024002);
  EXPECT_EQ(compressed_test::SeriesBytes(File(1, 'D', 2), 84), 2);
  // ReadSeries under id 84 reads across both parts and gets the whole series back.
  EXPECT_EQ(compressed_test::ReadSeries(File(1, 'D'), 84, 512001), series);
}

TEST_F(Readers, CompressedChannel_Type71SkipsItsBlock) {
  const Bytes coded = compressed_test::BitCode({0x60, 0x34, 0x12, 0x01}, work_.path());
  // Type 71 with block first skips 12 + 224 bytes.
  Write(dd::BlockRecords(Join({Bytes(12 + 224, 0x00), coded}), true));
  EXPECT_EQ(Make(71, 1).DecodeCompressedChannel(target_, counts_), 0);
  EXPECT_EQ(counts_[0], 2);
  EXPECT_EQ(Channel(1, 84), (Values{0x1234, 0x1235}));
}

TEST_F(Readers, CompressedChannel_NoValueOrNoFile_Text1005) {
  // A stream with only an escape decodes no value.
  const Bytes coded = compressed_test::BitCode({0x60, 0x34}, work_.path());
  Write(dd::BlockRecords(Join({Bytes(12, 0), coded}), true));
  {
    auto& user = ExpectBox();
    EXPECT_EQ(Make(66, 0).DecodeCompressedChannel(target_, counts_), -1);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, kNoValues);
  }
  auto& user = ExpectBox();
  EXPECT_EQ(CDecodedDownloadReaders(66, 0, work_ / "missing.tmp", nullptr).DecodeCompressedChannel(target_, counts_),
            -1);
  EXPECT_EQ(user.boxes.size(), 1u);
}

TEST_F(Readers, CompressedChannel_UnwritableSeries_Text1006) {
  const Bytes coded = compressed_test::BitCode({0x60, 0x34, 0x12, 0x01}, work_.path());
  Write(dd::BlockRecords(Join({Bytes(12, 0), coded}), true));
  // Series files cannot be written there, so the box shows word 1006.
  target_.folder = work_ / "no-such-folder";
  auto& user = ExpectBox();
  EXPECT_EQ(Make(66, 0).DecodeCompressedChannel(target_, counts_), -1);
  ASSERT_EQ(user.boxes.size(), 1u);
  EXPECT_EQ(user.boxes[0].text, kNotDecoded);
}

// --- the converter's channels ------------------------------------------------------------

TEST_F(Readers, BlockChannel_SkipsLeadInAndBlock) {
  // Type 77 with block first skips 12 + 252 bytes, the 264 of the lead-in table.
  Write(dd::BlockRecords(Join({Bytes(12 + 252, 0x60), Bytes{0x60, 0x00, 0x01, 0x01}}), true));
  EXPECT_EQ(Make(77, 1).DecodeBlockChannel(target_, counts_, 2), 0);
  EXPECT_EQ(counts_[1], 2);
  EXPECT_EQ(Channel(2), (Values{0x0100, 0x0101}));
}

TEST_F(Readers, BlockChannel_SwitchCountsAreCopiedFromItsSlotOn) {
  // Switch records select channel 1, then channel 2; counts are written from slot 1 on, and slot 0
  // keeps its -7.
  const Bytes file = Join({dd::BlockRecords(Bytes(12, 0), false), dd::BlockRecord(5, 50, 4, {1, 0, 0, 0}),
                           dd::BlockRecord(0, 51, 4, {0x60, 0x00, 0x01, 0x01}), dd::BlockRecord(5, 52, 4, {2, 0, 0, 0}),
                           dd::BlockRecord(0, 53, 5, {0x60, 0x00, 0x02, 0x01, 0x01})});
  Write(file);
  counts_.fill(-7);
  EXPECT_EQ(Make(75, 0).DecodeBlockChannel(target_, counts_, 2), 0);
  EXPECT_EQ(counts_[0], -7);
  EXPECT_EQ(counts_[1], 2);  // channel 1's count in channel 2's slot
  EXPECT_EQ(counts_[2], 3);
  EXPECT_EQ(Channel(1), (Values{0x0100, 0x0101}));
  EXPECT_EQ(Channel(2), (Values{0x0200, 0x0201, 0x0202}));
}

TEST_F(Readers, BlockChannel_ConverterFailures) {
  // Only the lead-in, no values: the no-values box.
  Write(dd::BlockRecords(Bytes(12, 0), true));
  {
    auto& user = ExpectBox();
    EXPECT_EQ(Make(75, 0).DecodeBlockChannel(target_, counts_, 1), -1);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, kNoValues);
  }
  Write(dd::BlockRecords(Join({Bytes(12, 0), Bytes{0x60, 0x00, 0x01, 0x01}}), true));
  target_.folder = work_ / "no-such-folder";
  auto& user = ExpectBox();
  EXPECT_EQ(Make(75, 0).DecodeBlockChannel(target_, counts_, 1), -1);
  ASSERT_EQ(user.boxes.size(), 1u);
  EXPECT_EQ(user.boxes[0].text, kNotDecoded);
}

TEST_F(Readers, HeaderedChannel_BitCodeAfterTheBlock) {
  const Bytes coded = compressed_test::BitCode({0x60, 0x34, 0x12, 0x01, 0x01}, work_.path());
  // Type 48 with block first skips 74 bytes.
  Write(dd::HexRecords(Join({Bytes(74, 0xFF), coded}), true, 32));
  EXPECT_EQ(Make(48, 1).DecodeHeaderedChannel(target_, counts_, 1, 0), 0);
  EXPECT_EQ(counts_[0], 2);
  EXPECT_EQ(Channel(1), (Values{0x1234, 0x1235}));
}

TEST_F(Readers, HeaderedChannel_Type53ReadsRawCharactersWithTheSign) {
  // Type 53 with block first skips 224 bytes and decodes raw characters; sign 1 stores 0x4005 as
  // 32768 - 0x4005.
  Write(dd::HexRecords(Join({Bytes(224, 0x60), Bytes{0x60, 0x05, 0x40, 0x01}}), true, 32));
  EXPECT_EQ(Make(53, 1).DecodeHeaderedChannel(target_, counts_, 1, 1), 0);
  EXPECT_EQ(Channel(1), (Values{32768 - 0x4005, 32768 - 0x4006}));
}

TEST_F(Readers, LeadIns) {
  struct Case {
    int type;
    bool blockFirst;
    std::int32_t bytes;
  };
  // Lead-in bytes per type and block-first flag; without the block, type 61 skips only 12.
  const Case cases[] = {{10, true, 396},  {61, true, 396},  {11, true, 438}, {13, true, 438}, {67, true, 438},
                        {84, true, 438},  {58, true, 412},  {59, true, 3213}, {75, true, 264}, {77, true, 264},
                        {14, true, 12},   {73, true, 12},   {61, false, 12}};
  for (const Case& c : cases) EXPECT_EQ(BlockRecordLeadIn(c.type, c.blockFirst), c.bytes) << c.type;
}

}  // namespace
