/*
 * Runs every family writer of CChannelSeriesWriter over one patterned block whose expected byte
 * offsets are listed in a FamilyCase row. The fixture gives each of 16 channels settings rows and
 * a text filled from its own index, so a header's settings show which slot they came from. The
 * main test writes value files for the recorded channels and calls the row's entry. It then parses
 * each header both with container_bytes and with CRecordFile and compares the records with bytes
 * taken straight from the block. Finally it reads the series back through FindSeriesChannels, the
 * value readers and ReadHeaderBasics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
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

// Each family entry over a block whose every byte the test knows: the
// headers it writes carry the stamps, interval, memory words, versions and
// block records found at the family's offsets, for the channels that are
// enabled and have values; the series then reads back through the readers.

namespace cb = container_bytes;
using namespace series_test;

namespace {

// Sixteen covers the widest family, Block384, which has 16 channels.
constexpr int kChannels = 16;

// Copies n bytes starting at at; callers keep at + n within b.
Bytes At(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t n) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
}

using Entry = std::function<bool(const CChannelSeriesWriter&, const DownloadedSeries&)>;

// Where the test expects each header record's bytes, from the family's
// layout: offsets into the block, -1 for none.
struct FamilyCase {
  const char* name;
  Entry entry;
  std::vector<std::pair<std::size_t, std::string>> texts;  // placed in the block
  // Id of the tag-1 record that holds the block; also the layout key for GetChannelSlot,
  // GetChannelScale and GetChannelInputClass.
  int headerKind;
  std::size_t blockSize;
  bool extension;  // bytes 426-535 as record 254
  // Channels the family can hold; counts at or above this index must come back untouched.
  int channels;
  // Offsets of the 6-byte stamps expected in 'A' 1 and 'A' 16; the start stamp is also the 'B' 0
  // of channels other than the probe.
  std::size_t clockAt, startAt;
  // -1 means the header must have no 'A' 17.
  int stopAt;
  int intervalAt;       // 3 bytes; -1: the rate code instead, or the fixed interval
  int intervalStep;     // bytes between the intervals of slots
  Bytes fixedInterval;  // what a one-byte interval code gives
  // Expected in 'A' 32 only when the row has no interval.
  std::uint16_t rateCode;
  int wordBytes;  // 2 or 4
  // Offsets of three memory words, each written as 32 bits into 'A' 192 to 194; -1 means 0.
  int memoryAt[3];
  // Byte for 'A' 195; -1 means 0.
  int flagsAt;
  // Written to 'A' 71 as {major, 0, minor, 0}.
  unsigned major, minor;
  // Written to 'A' 64 and used to choose the value width of the data files.
  std::uint8_t dataKind;
  // 1 makes each channel its own slot; otherwise the slot comes from GetChannelSlot.
  int recordSet;
  std::vector<int> recorded;  // enabled channels with values
  // Given its own first stamp and checked against probeSlot and probeText.
  int probeChannel;           // a recorded channel whose settings come from a slot
  int probeSlot;
  const char* probeText;

  bool HasInterval() const { return intervalAt >= 0 || !fixedInterval.empty(); }
  // A fixed interval wins; otherwise 3 bytes per slot, so intervalAt 10 with step 3 reads bytes 13
  // to 15 for slot 1.
  Bytes Interval(const std::vector<std::uint8_t>& b, int slot) const {
    if (!fixedInterval.empty()) return fixedInterval;
    return At(b, static_cast<std::size_t>(intervalAt + intervalStep * slot), 3);
  }
  // Little-endian, using 4 or 2 bytes by wordBytes.
  std::uint32_t Word(const std::vector<std::uint8_t>& b, int i) const {
    if (memoryAt[i] < 0) return 0;
    const auto at = static_cast<std::size_t>(memoryAt[i]);
    return wordBytes == 4 ? cb::Le32(b, at) : U16At(b, at);
  }
};

// The block every case starts from: byte i holds i x 7 + 3.
std::vector<std::uint8_t> PatternArea() {
  // 7924 bytes, well beyond the 426-byte block and its 110-byte extension; byte 73 holds 514 mod
  // 256, which is 2.
  std::vector<std::uint8_t> b(7924);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

class FamilyEntries : public ::testing::TestWithParam<FamilyCase> {
 protected:
  FamilyEntries() {
    for (int k = 0; k < kChannels; ++k) {
      // Byte 50 of a record then names its slot (0x40 + slot), and the entry and transducer rows
      // are uniform fills that identify the slot the same way.
      records_[k].fill(static_cast<std::uint8_t>(0x40 + k));
      records_[k][10] = 2;
      entries_[k].fill(static_cast<std::uint8_t>(0x60 + k));
      transducers_[k].fill(static_cast<std::uint8_t>(0x80 + k));
      recordRow_[k] = records_[k].data();
      entryRow_[k] = entries_[k].data();
      transducerRow_[k] = transducers_[k].data();
      // Each text fits the 41-character row together with its terminator.
      const std::string t = "Text " + std::to_string(k + 1);
      std::memcpy(texts_[k], t.c_str(), t.size() + 1);
    }
  }

  // Every file belongs to series 'M' number 3; kind 'H' is the header and 'D' the values.
  std::string PathOf(int channel, char kind) const { return folder_.PathOf('M', 3, channel, kind); }

  SeriesFolder folder_;
  std::array<std::array<std::uint8_t, 90>, kChannels> records_{};
  std::array<std::array<std::uint8_t, 32>, kChannels> entries_{};
  std::array<std::array<std::uint8_t, 296>, kChannels> transducers_{};
  // Row pointers into the arrays above, handed to the writer as the settings table.
  const std::uint8_t* recordRow_[kChannels] = {};
  const std::uint8_t* entryRow_[kChannels] = {};
  const std::uint8_t* transducerRow_[kChannels] = {};
  char texts_[kChannels][41] = {};
};

TEST_P(FamilyEntries, WritesTheHeadersOfTheRecordedChannels) {
  const FamilyCase& c = GetParam();
  std::vector<std::uint8_t> area = PatternArea();
  for (const auto& [at, text] : c.texts) std::memcpy(area.data() + at, text.data(), text.size());
  // Kept to prove after the entry that the writer did not modify the caller's block.
  const std::vector<std::uint8_t> before = area;

  std::int32_t counts[kChannels];
  std::uint8_t enabled[kChannels] = {};
  // 100 + k makes each count distinct, so an overwritten count shows up.
  for (int k = 0; k < kChannels; ++k) counts[k] = 100 + k;
  for (int k : c.recorded) enabled[k] = 1;
  // One more enabled channel without values, when the family has room.
  int empty = -1;
  for (int k = 0; k < c.channels; ++k)
    if (!enabled[k]) {
      empty = k;
      enabled[k] = 1;
      counts[k] = 0;
      break;
    }
  const std::uint32_t width = series_files::ValueWidth(c.dataKind);
  for (int k : c.recorded) folder_.WriteValues('M', 3, k + 1, c.dataKind, counts[k]);
  const TimeStamp probeFirst{0, 45, 23, 31, 12, 25};

  DownloadedSeries s = Download(folder_, counts, enabled);
  s.block = area;
  // Values are written only for recorded channels, while the settings cover all 16 slots.
  s.settings = {recordRow_, entryRow_, transducerRow_};
  s.channelTexts = &texts_[0][0];
  // Only the probe channel gets a first stamp of its own; the others fall back to the start stamp.
  s.firstStamps[static_cast<std::size_t>(c.probeChannel)] = &probeFirst;
  const CChannelSeriesWriter writer;
  EXPECT_TRUE(c.entry(writer, s));
  EXPECT_EQ(area, before);  // the caller's block is never changed

  // Headers exactly for the recorded channels.
  for (int k = 0; k < kChannels; ++k) {
    const bool recorded = std::find(c.recorded.begin(), c.recorded.end(), k) != c.recorded.end();
    EXPECT_EQ(platform::files::Exists(PathOf(k + 1, 'H')), recorded) << "channel " << k + 1;
    // Channels within the family that were not enabled must come back with a count of 0.
    if (k < c.channels && !enabled[k]) {
      EXPECT_EQ(counts[k], 0) << "channel " << k + 1;
    }
    if (k >= c.channels) {
      EXPECT_EQ(counts[k], 100 + k) << "channel " << k + 1;
    }
  }
  if (empty >= 0) {
    EXPECT_FALSE(platform::files::Exists(PathOf(empty + 1, 'H')));
  }

  std::vector<std::uint8_t> block = area;
  // For kind 71 a zero byte 40 is expected to be stored as 1 in the block record;
  // Type71_rate_byte_0 exercises this.
  if (c.headerKind == 71 && block[40] == 0) block[40] = 1;
  for (int k : c.recorded) {
    SCOPED_TRACE("channel " + std::to_string(k + 1));
    const auto h = cb::Records(PathOf(k + 1, 'H'));
    ASSERT_NE(Find(h, 1, c.headerKind), nullptr);
    // Every record must read back through CRecordFile with the same length and bytes as the parsed
    // container.
    for (const cb::Rec& rec : h) {
      Bytes read(rec.payload.size(), 0xEE);
      CRecordFile file;
      EXPECT_EQ(file.ReadRecord(PathOf(k + 1, 'H'), static_cast<std::uint8_t>(rec.tag),
                                static_cast<std::uint8_t>(rec.id), read.data(), 1,
                                static_cast<std::uint32_t>(read.size()), true),
                static_cast<int>(rec.payload.size()));
      EXPECT_EQ(read, rec.payload) << rec.tag << "/" << rec.id;
    }
    EXPECT_EQ(Find(h, 1, c.headerKind)->payload, At(block, 0, c.blockSize));
    // Families with the extension carry bytes 426 to 535 as record 254; the others have an 'A'
    // record in third place instead.
    if (c.extension)
      EXPECT_EQ(Find(h, 1, 254)->payload, At(block, 426, 110));
    else
      EXPECT_EQ(h[2].tag, 'A');  // no second block record
    // The same seven characters are expected in every family.
    EXPECT_EQ(Find(h, 'A', 18)->payload, Bytes({'0', '0', '0', '1', '0', '0', '2'}));
    EXPECT_EQ(Find(h, 'A', 1)->payload, At(block, c.clockAt, 6));
    EXPECT_EQ(Find(h, 'A', 16)->payload, At(block, c.startAt, 6));
    EXPECT_EQ(Find(h, 'B', 0)->payload,
              k == c.probeChannel ? Bytes({0, 45, 23, 31, 12, 25}) : At(block, c.startAt, 6));
    if (c.stopAt >= 0)
      EXPECT_EQ(Find(h, 'A', 17)->payload, At(block, static_cast<std::size_t>(c.stopAt), 6));
    else
      EXPECT_EQ(Find(h, 'A', 17), nullptr);
    const int slot = c.recordSet == 1 ? k : GetChannelSlot(c.headerKind, k);
    if (c.HasInterval()) {
      EXPECT_EQ(Find(h, 'A', 31)->payload, c.Interval(block, slot));
      EXPECT_EQ(Find(h, 'A', 32), nullptr);
    } else {
      EXPECT_EQ(Find(h, 'A', 31), nullptr);
      EXPECT_EQ(Find(h, 'A', 32)->payload, Le16(c.rateCode));
    }
    // Words are widened to 32 bits even when the family stores them in 2 bytes.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Find(h, 'A', 192 + i)->payload, Le32(c.Word(block, i)));
    const std::uint8_t flags = c.flagsAt < 0 ? 0 : block[static_cast<std::size_t>(c.flagsAt)];
    EXPECT_EQ(Find(h, 'A', 195)->payload, Bytes({flags}));
    // Recorded channels keep their original count, written as 32 bits.
    EXPECT_EQ(Find(h, 'A', 0)->payload, Le32(static_cast<std::uint32_t>(counts[k])));
    EXPECT_EQ(Find(h, 'A', 64)->payload, Bytes({c.dataKind}));
    EXPECT_EQ(Find(h, 'A', 71)->payload,
              Bytes({static_cast<std::uint8_t>(c.major), 0, static_cast<std::uint8_t>(c.minor), 0}));
    // Settings and text of the slot; the scale and class of the layout (each
    // pinned by its own table).
    const Bytes record = Find(h, 'C', 1)->payload;
    EXPECT_EQ(record[50], 0x40 + slot);
    EXPECT_EQ(Find(h, 6, 128)->payload, Bytes(32, static_cast<std::uint8_t>(0x60 + slot)));
    EXPECT_EQ(Find(h, 'C', 2)->payload, Bytes(296, static_cast<std::uint8_t>(0x80 + slot)));
    // Only kind 49 passes bytes 224 to 447 as the extra span to the scale lookup.
    const BlockSpan extra = c.headerKind == 49 ? BlockSpan(block).subspan(224, 224) : BlockSpan();
    const ChannelScale scale = GetChannelScale(c.headerKind, block, k, extra, c.recordSet);
    // With both parts nonzero the scale goes in 'A' 19 as two little-endian 16-bit values;
    // otherwise an 'A' 65 record must appear instead.
    if (scale.numerator && scale.denominator)
      EXPECT_EQ(Find(h, 'A', 19)->payload, cb::Bytes({static_cast<std::uint8_t>(scale.numerator),
                                                      static_cast<std::uint8_t>(scale.numerator >> 8),
                                                      static_cast<std::uint8_t>(scale.denominator),
                                                      static_cast<std::uint8_t>(scale.denominator >> 8)}));
    else
      EXPECT_NE(Find(h, 'A', 65), nullptr);
    // The input class the header stores must match what the writer itself computes for the same
    // channel and set.
    EXPECT_EQ(Find(h, 'A', 199)->payload, Bytes({static_cast<std::uint8_t>(writer.GetChannelInputClass(
                                              c.headerKind, block, k, c.recordSet, nullptr))}));
    if (k == c.probeChannel) {
      EXPECT_EQ(slot, c.probeSlot);
      EXPECT_STREQ(reinterpret_cast<const char*>(Find(h, 4, 1)->payload.data()), c.probeText);
    }
  }

  // The series as the readers find it.
  int number = 0;
  std::uint8_t found[kChannels];
  // The readers must find series 3 and exactly the recorded channels, not the empty enabled one.
  FindSeriesChannels('M', folder_.path(), number, found, kChannels);
  EXPECT_EQ(number, 3);
  for (int k = 0; k < kChannels; ++k)
    EXPECT_EQ(found[k], std::find(c.recorded.begin(), c.recorded.end(), k) != c.recorded.end() ? 1 : 0);
  for (int k : c.recorded) {
    CRecordFile file;
    std::int64_t total = 0;
    EXPECT_EQ(file.CountSeriesBytes(PathOf(k + 1, 'D'), c.dataKind, total), 1);
    // The data file holds width bytes per value and count values.
    EXPECT_EQ(total, static_cast<std::int64_t>(width) * counts[k]);
    Bytes values(width * static_cast<std::size_t>(counts[k]));
    EXPECT_EQ(file.ReadSeriesValues(PathOf(k + 1, 'D'), c.dataKind, values.data(), width, counts[k], 0), 1);
    // Value byte 5 is checked against the pattern that WriteValues put there for this channel.
    EXPECT_EQ(values[5], ValueByte(5, k + 1));
    int part = 0;
    EXPECT_EQ(FindLastSeriesPart('M', 'D', folder_.path(), 3, k + 1, part), 1);
    series_files::HeaderBasics basics;
    ASSERT_TRUE(series_files::ReadHeaderBasics(PathOf(k + 1, 'H'), basics));
    EXPECT_EQ(basics.dataKind, c.dataKind);
    if (c.HasInterval()) {
      const Bytes iv = c.Interval(block, c.recordSet == 1 ? k : GetChannelSlot(c.headerKind, k));
      // Interval bytes are seconds, minutes and hours, so a fixed {0, 15, 0} reads as 900 and {0,
      // 0, 1} as 3600.
      EXPECT_EQ(basics.intervalSeconds, iv[0] + 60 * iv[1] + 3600 * iv[2]);
    } else {
      EXPECT_EQ(basics.intervalSeconds, 900);  // no 'A' 31: the readers' default
    }
  }
}

// Replaces every character that is not a letter or digit with an underscore, since gtest allows
// only those in instance names.
std::string FamilyName(const ::testing::TestParamInfo<FamilyCase>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// The firmware byte 73 of the pattern block, as two nibbles.
constexpr unsigned kHigh73 = ((73 * 7 + 3) % 256) >> 4;
// Byte 73 holds 2, so the rows that read their version from it expect major 0 and minor 2.
constexpr unsigned kLow73 = (73 * 7 + 3) % 16;

// Wraps a writer call into an Entry, so each row picks its writer and arguments, such as the type
// and record set given to Write426ExtSeries.
#define ENTRY(call) [](const CChannelSeriesWriter& w, const DownloadedSeries& s) { return w.call; }

// clang-format off
const FamilyCase kFamilies[] = {
    // name, entry, texts placed,
    //   kind, block, ext, channels, clock, start, stop, interval at, step, fixed, rate,
    //   word bytes, words, flags, major, minor, data kind, set, recorded, probe channel, slot, text
    {"Block74", ENTRY(Write74ByteSeries(s)), {},
     1, 74, false, 2, 4, 38, 52, 10, 3, {}, 0,
     2, {64, 66, 68}, 70, kHigh73, kLow73, 4, 0, {0, 1}, 1, 1, "Text 2"},
    {"Block184", ENTRY(Write184ByteSeries(s)), {{138, std::string("3.17\0", 5)}},
     3, 184, false, 7, 89, 6, 0, 37, 0, {}, 0,
     4, {154, 158, 166}, 179, 3, 17, 4, 0, {0, 6}, 6, 6, "Text 7"},
    {"Block384", ENTRY(Write384ByteSeries(s)), {{220, "0412"}},
     61, 384, false, 16, 38, 8, 2, 14, 0, {}, 0,
     4, {22, 26, 30}, 36, 4, 12, 4, 0, {0, 15}, 15, 15, "Text 16"},
    {"Block426_variant7", ENTRY(Write426ByteSeries(s)), {{286, "0503"}, {54, std::string("\x07", 1)}},
     11, 426, false, 2, 46, 8, 2, 20, 0, {}, 0,
     4, {136, 140, 144}, 202, 5, 3, 84, 0, {0, 1}, 1, 1, "Text 2"},
    {"Block426_other", ENTRY(Write426ByteSeries(s)), {{286, "0503"}},
     66, 426, false, 2, 46, 8, 2, 20, 0, {}, 0,
     4, {136, 140, 144}, 202, 5, 3, 4, 0, {1}, 1, 1, "Text 2"},
    {"Block426Ext_set0_statistics", ENTRY(Write426ExtSeries(60, s, 0)), {{286, "0707"}, {58, std::string("\x10", 1)}},
     60, 426, true, 8, 46, 8, 2, 20, 0, {}, 0,
     4, {136, 140, 144}, 202, 7, 7, 4, 0, {0, 5}, 5, 1, "Text 2 [ Max 2 ]"},
    {"Block426Ext_84_written_as_12", ENTRY(Write426ExtSeries(84, s, 0)), {{286, "0101"}},
     12, 426, true, 8, 46, 8, 2, 20, 0, {}, 0,
     4, {136, 140, 144}, 202, 1, 1, 4, 0, {3}, 3, 3, "Text 4"},
    {"Block426Ext_63_written_as_56", ENTRY(Write426ExtSeries(63, s, 0)), {{286, "0101"}, {62, std::string("\x01", 1)}},
     56, 426, true, 8, 46, 8, 2, 20, 0, {}, 0,
     4, {136, 140, 144}, 202, 1, 1, 4, 0, {7}, 7, 3, "Text 4 [ Min 4 ]"},
    {"Block426Ext_set1", ENTRY(Write426ExtSeries(12, s, 1)), {{286, "0202"}},
     56, 426, false, 4, 46, 14, 2, 24, 0, {}, 0,
     2, {160, 162, 164}, 204, 2, 2, 4, 1, {0, 3}, 3, 3, "Text 4"},
    {"Type48_rate_of_its_list", ENTRY(WriteType48Series(s)), {{10, std::string("\xE8\x03", 2)}},
     48, 74, false, 1, 4, 38, 52, -1, 0, {}, 1000,
     2, {64, 66, -1}, -1, kHigh73, kLow73, 4, 0, {0}, 0, 0, "Text 1"},
    {"Type48_other_rate", ENTRY(WriteType48Series(s)), {{10, std::string("\x2C\x01", 2)}},
     48, 74, false, 1, 4, 38, 52, -1, 0, {}, 200,
     2, {64, 66, -1}, -1, kHigh73, kLow73, 4, 0, {0}, 0, 0, "Text 1"},
    {"Type49_one_hour", ENTRY(WriteType49Series(s)), {{20, std::string("\x3C", 1)}, {56, "R"}},
     49, 224, false, 2, 12, 6, -1, -1, 0, {0, 0, 1}, 0,
     2, {64, 66, 68}, 70, kHigh73, kLow73, 4, 0, {0, 1}, 1, 1, "Text 2"},
    {"Type53_seconds", ENTRY(WriteType53Series(s)), {{20, std::string("\x85", 1)}},
     53, 224, false, 1, 12, 6, -1, -1, 0, {5, 0, 0}, 0,
     2, {64, 66, 68}, 70, kHigh73, kLow73, 4, 0, {0}, 0, 0, "Text 1"},
    {"Type53_minutes", ENTRY(WriteType53Series(s)), {{20, std::string("\x0F", 1)}},
     53, 224, false, 1, 12, 6, -1, -1, 0, {0, 15, 0}, 0,
     2, {64, 66, 68}, 70, kHigh73, kLow73, 4, 0, {0}, 0, 0, "Text 1"},
    {"Type57", ENTRY(WriteType57Series(s)), {},
     57, 74, false, 2, 4, 38, 52, 10, 0, {}, 0,
     2, {64, -1, -1}, -1, kHigh73, kLow73, 4, 0, {0, 1}, 1, 1, "Text 2"},
    {"Type71", ENTRY(WriteType71Series(s)), {{12, "1208"}, {40, std::string("\x08", 1)}},
     71, 224, false, 1, 16, 28, 34, -1, 0, {}, 125,
     2, {-1, -1, -1}, 43, 12, 8, 84, 0, {0}, 0, 0, "Text 1"},
    {"Type71_rate_byte_0", ENTRY(WriteType71Series(s)), {{12, "1208"}, {40, std::string("\x00", 1)}},
     71, 224, false, 1, 16, 28, 34, -1, 0, {}, 1000,
     2, {-1, -1, -1}, 43, 12, 8, 84, 0, {0}, 0, 0, "Text 1"},
};
// clang-format on

#undef ENTRY

// FamilyName turns each row's name into the instance name.
INSTANTIATE_TEST_SUITE_P(Families, FamilyEntries, ::testing::ValuesIn(kFamilies), FamilyName);

TEST_F(FamilyEntries, HeaderThatCannotBeWrittenMakesTheEntryFail) {
  std::vector<std::uint8_t> area = PatternArea();
  std::int32_t counts[kChannels] = {5};
  std::uint8_t enabled[kChannels] = {1};
  DownloadedSeries s;
  // The folder does not exist, so the header for channel 1 cannot be created and the entry must
  // return false.
  s.folder = folder_.Path("missing");
  s.seriesNumber = 3;
  s.valueCounts = counts;
  s.enabled = enabled;
  s.block = area;
  EXPECT_FALSE(CChannelSeriesWriter().Write74ByteSeries(s));
  // Nothing to write is no failure.
  counts[0] = 0;
  // With no values the channel gets no header, so the missing folder is never touched and the
  // entry succeeds.
  EXPECT_TRUE(CChannelSeriesWriter().Write74ByteSeries(s));
}

}  // namespace
