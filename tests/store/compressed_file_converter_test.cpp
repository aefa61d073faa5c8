/*
 * Exercises ConvertCompressedFile, which reads a compressed download from an input file and writes
 * each channel's decoded 16-bit values as numbered series part files under a prefix letter and
 * series number, and MergeChannelHalves, which joins an upper and a lower half series into one
 * 32-bit series. Each test builds its input either as framed block records (Blocks, Switch) or as
 * unframed hex lines (Lines) and writes it through the Converter fixture. It then checks the
 * returned count, the per-channel counts and channel count the call fills in, and the values read
 * back through the record-file helpers. Parameterised suites run the same character rows framed
 * and unframed, and long random series go through the outside encoder to reach the 32000-value
 * part boundary.
 */
#include "store/compressed_file_converter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/record_file.h"
#include "compressed_test_support.h"
#include "params/model/decoded_download.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace {

namespace dd = decoded_download;
using compressed_test::Bytes;
using compressed_test::Values;

// Prefix letter and series number are passed to every conversion and to SeriesPartPath, so the
// paths the fixture reads back match the ones the converter writes.
constexpr char kPrefix = 'M';
constexpr int kSeries = 7;
// Mode the bit-code tests pass to the converter; the raw-character tests pass kRawCharacterMode
// instead.
constexpr int kBitMode = 7;

// Concatenates byte vectors in the given order; whole input files are built by joining records
// this way.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Block records of up to `chunk` payload bytes, numbered from `number`.
Bytes Blocks(const Bytes& payload, std::size_t chunk = 255, std::uint32_t number = 0) {
  Bytes out;
  // Cuts the payload into consecutive chunks whose last one holds the remainder, so 10 bytes at
  // chunk 3 give records of 3, 3, 3 and 1 bytes, numbered number to number + 3.
  for (std::size_t at = 0; at < payload.size(); at += chunk) {
    const std::size_t n = std::min(chunk, payload.size() - at);
    // A record of more than 255 bytes gets kind 64 and any shorter one kind 0, so only chunk sizes
    // above 255, such as 8192, produce kind 64 records.
    const std::uint8_t kind = n > 255 ? 64 : 0;
    out = Join({out, dd::BlockRecord(kind, number++, static_cast<std::uint32_t>(n),
                                     Bytes(payload.begin() + static_cast<long>(at),
                                           payload.begin() + static_cast<long>(at + n)))});
  }
  return out;
}

// A channel switch: the channel from 1 and the halves byte.
Bytes Switch(std::uint8_t channel, std::uint8_t halves, std::uint32_t number = 90) {
  // A kind 5 record with four payload bytes: the channel, a zero, the halves byte and a zero.
  // Channel 0 is used to end a conversion, and halves 0x03 and 0x02 come before the upper and the
  // lower series of a split channel.
  return dd::BlockRecord(5, number, 4, {channel, 0, halves, 0});
}

// Unframed form: the data as hex records of up to 32 bytes, with HexRecords' second argument
// false.
Bytes Lines(const Bytes& data) { return dd::HexRecords(data, false, 32); }

class Converter : public ::testing::Test {
 protected:
  // Writes the file to the fixed input path, then converts it into dir_ with counts_ and
  // channelCount_ as outputs, so a test checks those members after the call; framed turns into the
  // integer flag 1 or 0.
  std::int32_t Convert(const Bytes& file, int mode, bool framed, std::int64_t skip = 0, int firstChannel = 0,
                       int sign = 0) {
    dd::WriteFile(input_, file);
    return ConvertCompressedFile(input_, dir_.path(), kPrefix, kSeries, firstChannel, skip, mode, framed ? 1 : 0,
                                 counts_, channelCount_, sign);
  }
  // Path of part `part` of channel `channel` with the given kind letter, as SeriesPartPath names
  // it for this prefix and series.
  std::string Part(int part, int channel, char kind) const {
    std::string path;
    SeriesPartPath(dir_.path(), kPrefix, kSeries, part, channel, kind, path);
    return path;
  }
  // Reads a channel's series from part 1 on under id 4; the byte count is halved because each
  // stored value takes two bytes, so a 20-byte total reads back 10 values.
  Values Stored(int channel = 1, char kind = 'D') const {
    const std::int64_t bytes = compressed_test::SeriesBytes(Part(1, channel, kind), 4);
    return compressed_test::ReadSeries(Part(1, channel, kind), 4, static_cast<std::int32_t>(bytes / 2));
  }

  TempFolder dir_;
  TempFolder work_;
  // The input sits in work_, apart from dir_, so tests that list or check dir_ see only what the
  // converter wrote.
  std::string input_ = work_ / "coma0000.tmp";
  std::vector<std::int32_t> counts_;
  // Starts at -1 so a test can tell that the converter set it.
  int channelCount_ = -1;
};

// One raw-character case: the characters given to the converter and every value expected back, in
// order.
struct RawRow {
  const char* name;
  Bytes chars;
  Values values;
};

// Raw characters: every decoded value is stored.
const RawRow kRawRows[] = {
    {"EscapeThenChange", {0x60, 0x34, 0x12, 0x01}, {0x1234, 0x1235}},
    {"ShiftedFortyAndSeventy_Plus48Plus96", {0x60, 0x00, 0x10, 0x30, 0x40, 0x30, 0x70}, {0x1000, 0x1030, 0x1090}},
    {"ThreeFivesAndCountTwo_FiveFives", {0x60, 0x00, 0x00, 0x05, 0x05, 0x05, 0x02}, {0, 5, 10, 15, 20, 25}},
    {"FirstTwoCharactersAreNoValues", {0x05, 0x05, 0x01}, {1}},
    {"ShiftedEscapeIsStillAnEscape", {0x60, 0x00, 0x10, 0x30, 0x60, 0x34, 0x12}, {0x1000, 0x1234}},
    {"ShiftedLowByteKept", {0x60, 0x30, 0x70, 0x12, 0x01}, {0x1260, 0x1261}},
};

// Each RawRow runs once framed and once unframed, from the Combine of the rows with Bool.
class ConverterRawRows : public Converter, public ::testing::WithParamInterface<std::tuple<RawRow, bool>> {};

TEST_P(ConverterRawRows, StoresEveryValue) {
  const auto& [row, framed] = GetParam();
  // Framed input is cut into 3-byte block records, so one encoded value can span two records.
  const Bytes file = framed ? Blocks(row.chars, 3) : Lines(row.chars);
  EXPECT_EQ(Convert(file, kRawCharacterMode, framed), static_cast<std::int32_t>(row.values.size()));
  EXPECT_EQ(channelCount_, 1);
  // A single channel without halves leaves counts_ empty.
  EXPECT_TRUE(counts_.empty());
  EXPECT_EQ(Stored(), row.values);
}

INSTANTIATE_TEST_SUITE_P(
    CompressedFileConverter, ConverterRawRows, ::testing::Combine(::testing::ValuesIn(kRawRows), ::testing::Bool()),
    [](const auto& p) {
      // Test names join the row name with _Framed or _Unframed, taken from the tuple's second
      // element.
      return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "_Framed" : "_Unframed");
    });

TEST_F(Converter, Raw_CountIsOneByte) {
  // 81 (hex) repeats 129 times here; the two-byte count is the bit code's.
  const Bytes chars = {0x60, 0x00, 0x00, 0x05, 0x05, 0x05, 0x81};
  // One escape value, three repeats and 129 more, each 5 above the last: 133 values from 0 to 660.
  Values want;
  for (int i = 0; i < 1 + 3 + 129; ++i) want.push_back(static_cast<std::uint16_t>(5 * i));
  EXPECT_EQ(Convert(Blocks(chars), kRawCharacterMode, true), 133);
  EXPECT_EQ(Stored(), want);
}

// A bit-code case: the characters to encode, whether a stop code follows them, the values expected
// first, the converter's result and how many ramp values follow those.
struct BitRow {
  const char* name;
  Bytes chars;
  bool stop;
  Values stored;
  std::int32_t result;
  int ramp;  // the stored values are 0, 5, 10, ... of this many
};

// Bit code: the last value of a stream is not stored and the result is one
// less than the values decoded.
const BitRow kBitRows[] = {
    {"EscapeThenChanges_LastNotStored", {0x60, 0x34, 0x12, 0x01, 0x01}, true, {0x1234, 0x1235}, 2, 0},
    {"CountEightyOneTwo_257Repeats", {0x60, 0x00, 0x00, 0x05, 0x05, 0x05, 0x81, 0x02, 0x01}, true, {}, 261, 261},
    // 32 bits of code end the input on a byte boundary: the last character
    // (00) goes with the stream, so 1235 is the last value and not stored.
    {"EndOnByteBoundary_LastCharacterLost", {0x60, 0x34, 0x12, 0x01, 0x00}, false, {0x1234}, 1, 0},
    {"EndOnByteBoundary_StopCodeLosesNothing", {0x60, 0x34, 0x12, 0x01, 0x00}, true, {0x1234, 0x1235}, 2, 0},
    {"OnlyAnEscape_NoValue", {0x60, 0x34}, true, {}, -1, 0},
};

class ConverterBitRows : public Converter, public ::testing::WithParamInterface<std::tuple<BitRow, bool>> {};

TEST_P(ConverterBitRows, StoresAllButTheLast) {
  const auto& [row, framed] = GetParam();
  // BitCode runs the outside encoder in work_; with stop false the stream ends without a stop
  // code.
  const Bytes coded = compressed_test::BitCode(row.chars, work_.path(), row.stop);
  Values want = row.stored;
  // Expected values are the listed ones followed by the ramp, so CountEightyOneTwo_257Repeats
  // expects 0, 5, ..., 1300, which is 261 values.
  for (int i = 0; i < row.ramp; ++i) want.push_back(static_cast<std::uint16_t>(5 * i));
  // Framed input uses 2-byte records, so the bit stream is spread over many records.
  EXPECT_EQ(Convert(framed ? Blocks(coded, 2) : Lines(coded), kBitMode, framed), row.result);
  EXPECT_EQ(Stored(), want);
}

INSTANTIATE_TEST_SUITE_P(
    CompressedFileConverter, ConverterBitRows, ::testing::Combine(::testing::ValuesIn(kBitRows), ::testing::Bool()),
    [](const auto& p) {
      return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "_Framed" : "_Unframed");
    });

// Two encoded streams back to back: the result and the stored values are only those of the first
// stream, so its stop code ends the channel and the second stream's characters add nothing.
TEST_F(Converter, BitCode_StopCodeEndsTheChannel) {
  const Bytes first = compressed_test::BitCode({0x60, 0x34, 0x12, 0x01, 0x01}, work_.path());
  const Bytes more = compressed_test::BitCode({0x01, 0x01, 0x01}, work_.path());
  EXPECT_EQ(Convert(Blocks(Join({first, more})), kBitMode, true), 2);
  EXPECT_EQ(Stored(), (Values{0x1234, 0x1235}));
}

// A random series cut at the 32000-value part size: how many values are encoded, the expected
// result, and the value counts of parts 1 and 2.
struct PartCase {
  const char* name;
  std::size_t values;
  std::int32_t result;
  std::int64_t firstPart;
  std::int64_t secondPart;  // -1: no such file
};

class ConverterParts : public Converter, public ::testing::WithParamInterface<PartCase> {};

TEST_P(ConverterParts, PartsOf32000Values) {
  const PartCase& c = GetParam();
  // Seed 21 fixes the series, so every case encodes the same values up to its own length.
  const Values series = compressed_test::RandomSeries(21, c.values);
  const Bytes coded = compressed_test::Encode(series, "bit", "converter", work_.path());
  // 8192-byte chunks make every record but the last a kind 64 record.
  EXPECT_EQ(Convert(Blocks(coded, 8192), kBitMode, true), c.result);
  // Bytes are counted from a part to the last.
  EXPECT_EQ(compressed_test::SeriesBytes(Part(1, 1, 'D'), 4), (c.firstPart + std::max<std::int64_t>(c.secondPart, 0)) * 2);
  EXPECT_EQ(compressed_test::ReadSeries(Part(1, 1, 'D'), 4, 32000),
            Values(series.begin(), series.begin() + c.firstPart));
  // Value32001 decodes 32001 values and stores all but the last, so part 1 is exactly full and no
  // part 2 is made.
  if (c.secondPart < 0) {
    EXPECT_FALSE(platform::files::Exists(Part(2, 1, 'D')));
  } else {
    EXPECT_EQ(compressed_test::SeriesBytes(Part(2, 1, 'D'), 4), c.secondPart * 2);
  }
}

INSTANTIATE_TEST_SUITE_P(CompressedFileConverter, ConverterParts,
                         ::testing::Values(PartCase{"Exactly32000_OnePart", 32000, 31999, 32000, -1},
                                           PartCase{"Value32001_NotStored", 32001, 32000, 32000, -1},
                                           PartCase{"Value32002_SecondPart", 32002, 32001, 32000, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// A round-trip case: random seed and length, bit code or raw characters, framed or not, and the
// chunk size used when framed.
struct TripCase {
  const char* name;
  std::uint32_t seed;
  std::size_t values;
  bool bitCode;
  bool framed;
  std::size_t chunk;
};

class ConverterRoundTrips : public Converter, public ::testing::WithParamInterface<TripCase> {};

TEST_P(ConverterRoundTrips, RandomSeries_ComesBack) {
  const TripCase& c = GetParam();
  const Values series = compressed_test::RandomSeries(c.seed, c.values);
  const Bytes coded = compressed_test::Encode(series, c.bitCode ? "bit" : "raw", "converter", work_.path());
  const Bytes file = c.framed ? Blocks(coded, c.chunk) : Lines(coded);
  const std::int32_t result = Convert(file, c.bitCode ? kBitMode : kRawCharacterMode, c.framed);
  // Bit code keeps all but the last value; raw characters keep every value.
  const std::size_t kept = c.bitCode ? c.values - 1 : c.values;
  EXPECT_EQ(result, static_cast<std::int32_t>(kept));
  // Bytes are counted from a part to the last: part 1 holds 32000 values.
  EXPECT_EQ(compressed_test::SeriesBytes(Part(1, 1, 'D'), 4), static_cast<std::int64_t>(kept) * 2);
  // Every case keeps more than 32000 values, so part 2 holds the rest; 40000 bit-coded values keep
  // 39999, of which 7999 land in part 2.
  EXPECT_EQ(compressed_test::SeriesBytes(Part(2, 1, 'D'), 4), static_cast<std::int64_t>(kept - 32000) * 2);
  EXPECT_EQ(Stored(), Values(series.begin(), series.begin() + static_cast<long>(kept)));
}

INSTANTIATE_TEST_SUITE_P(CompressedFileConverter, ConverterRoundTrips,
                         ::testing::Values(TripCase{"BitFramedLongRecords", 31, 70000, true, true, 8192},
                                           TripCase{"BitFramedShortRecords", 32, 40000, true, true, 255},
                                           TripCase{"BitUnframed", 33, 40000, true, false, 0},
                                           TripCase{"RawFramed", 34, 40000, false, true, 200},
                                           TripCase{"RawUnframed", 35, 33000, false, false, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// Skip count 5 passes over the five filler bytes, which fill the first 3-byte record and part of
// the second, so decoding starts at the escape inside the second record.
TEST_F(Converter, SkipCount_PassesOverBytesAcrossRecords) {
  const Bytes file = Blocks({0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x60, 0x00, 0x01, 0x01}, 3);
  EXPECT_EQ(Convert(file, kRawCharacterMode, true, 5), 2);
  EXPECT_EQ(Stored(), (Values{0x0100, 0x0101}));
}

// firstChannel 1 makes the first decoded channel be stored as channel 2, and no channel 1 file is
// made.
TEST_F(Converter, FirstChannelIndex_NamesTheFiles) {
  EXPECT_EQ(Convert(Blocks({0x60, 0x00, 0x01, 0x01}), kRawCharacterMode, true, 0, 1), 2);
  EXPECT_EQ(Stored(2), (Values{0x0100, 0x0101}));
  EXPECT_FALSE(platform::files::Exists(Part(1, 1, 'D')));
}

// With sign 1, values with bit 14 set are stored as 32768 minus the value, here 0x4005 and the
// next value 0x4006, while 0x0005 is stored as it is.
TEST_F(Converter, SignOption_Bit14GivesTheFifteenBitForm) {
  EXPECT_EQ(Convert(Blocks({0x60, 0x05, 0x40, 0x01, 0x60, 0x05, 0x00}), kRawCharacterMode, true, 0, 0, 1), 3);
  EXPECT_EQ(Stored(), (Values{32768 - 0x4005, 32768 - 0x4006, 0x0005}));
}

TEST_F(Converter, Halves_EqualLengthsMergeIntoOneSeries) {
  // 0x0100 and 9 steps of +1 (the high byte 01 starts the run), 0x1234 and
  // 9 steps of -1.
  const Bytes upper = {0x60, 0x00, 0x01, 0x01, 0x01, 0x07};
  const Bytes lower = {0x60, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x06};
  // Channel 1 holds two plain values, then a switch to channel 2 with halves 0x03 comes before the
  // upper series and one with 0x02 before the lower series.
  const Bytes file = Join({Blocks({0x60, 0x00, 0x07, 0x01}, 255, 0), Switch(2, 0x03, 10), Blocks(upper, 255, 11),
                           Switch(2, 0x02, 20), Blocks(lower, 255, 21)});
  EXPECT_EQ(Convert(file, kRawCharacterMode, true), 10);
  EXPECT_EQ(channelCount_, 2);
  // One count per channel: 2 for channel 1 and 10 for the merged channel 2.
  EXPECT_EQ(counts_, (std::vector<std::int32_t>{2, 10}));
  EXPECT_EQ(Stored(1), (Values{0x0700, 0x0701}));
  std::vector<std::uint8_t> merged(40);
  // The merged series is read under id 5 as 4-byte values, unlike the 16-bit series under id 4.
  ASSERT_EQ(CRecordFile().ReadSeriesValues(Part(1, 2, 'D'), 5, merged.data(), 4, 10, 0), 1);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(bytes::U32(merged.data() + 4 * i), ((0x0100u + i) << 16) | (0x1234u - i)) << i;
  EXPECT_FALSE(platform::files::Exists(Part(1, 2, 'U')));
  EXPECT_FALSE(platform::files::Exists(Part(1, 2, 'L')));
}

TEST_F(Converter, Halves_DifferentLengthsStayAndCountZero) {
  const Bytes upper = {0x60, 0x00, 0x01, 0x01, 0x01, 0x07};        // 10 values
  const Bytes lower = {0x60, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x05};  // 9 values
  const Bytes file = Join({Switch(1, 0x03, 10), Blocks(upper, 255, 11), Switch(1, 0x02, 20), Blocks(lower, 255, 21)});
  // Ten upper and nine lower values are not merged: the result and the channel's count are 0, both
  // half files stay with 20 and 18 bytes, and no D file is made.
  EXPECT_EQ(Convert(file, kRawCharacterMode, true), 0);
  EXPECT_EQ(counts_, (std::vector<std::int32_t>{0}));
  EXPECT_EQ(compressed_test::SeriesBytes(Part(1, 1, 'U'), 4), 20);
  EXPECT_EQ(compressed_test::SeriesBytes(Part(1, 1, 'L'), 4), 18);
  EXPECT_FALSE(platform::files::Exists(Part(1, 1, 'D')));
}

TEST_F(Converter, SwitchToChannelZero_EndsTheConversion) {
  // The switch to channel 0 ends the conversion, so the records after it add neither values nor a
  // channel.
  const Bytes file = Join({Blocks({0x60, 0x00, 0x01, 0x01}), Switch(0, 0, 50), Blocks({0x60, 0x00, 0x02, 0x01}, 255, 51)});
  EXPECT_EQ(Convert(file, kRawCharacterMode, true), 2);
  EXPECT_EQ(channelCount_, 1);
  EXPECT_TRUE(counts_.empty());
  EXPECT_EQ(Stored(), (Values{0x0100, 0x0101}));
}

TEST_F(Converter, OversizedBlockCount_EndsTheStream) {
  // Record 7 claims 300 payload bytes with kind 0, which Blocks only uses for 255 bytes or fewer;
  // the stream ends there and the records after it add nothing.
  const Bytes file = Join({Blocks({0x60, 0x00, 0x01, 0x01}), dd::BlockRecord(0, 7, 300, Bytes(255, 0x01)),
                           Blocks({0x01, 0x01}, 255, 8)});
  EXPECT_EQ(Convert(file, kRawCharacterMode, true), 2);
  EXPECT_EQ(Stored(), (Values{0x0100, 0x0101}));
}

TEST_F(Converter, HexCountOutside1To33_EndsTheData) {
  // Each of the counts 0, 34 and 255 ends the data and leaves only the two values before that
  // record.
  for (std::uint8_t count : {0, 34, 255}) {
    const Bytes file = Join({Lines({0x60, 0x00, 0x01, 0x01}), dd::HexRecord(count, 4, 0, Bytes(33, 0x01)),
                             Lines({0x01})});
    EXPECT_EQ(Convert(file, kRawCharacterMode, false), 2) << int{count};
    EXPECT_EQ(Stored(), (Values{0x0100, 0x0101})) << int{count};
  }
}

TEST_F(Converter, Unframed_AnEndRecordEndsTheStream) {
  // A hex record whose third argument is 1 and which holds no data ends the unframed stream, so
  // the character after it is not decoded.
  const Bytes file = Join({Lines({0x60, 0x00, 0x01}), dd::HexRecord(0, 0, 1, {}), Lines({0x01})});
  EXPECT_EQ(Convert(file, kRawCharacterMode, false), 1);
  EXPECT_EQ(Stored(), (Values{0x0100}));
}

TEST_F(Converter, MissingInput_GivesZeroAndWritesNothing) {
  // A missing input returns 0 and leaves the output folder empty.
  EXPECT_EQ(ConvertCompressedFile(work_ / "missing.tmp", dir_.path(), kPrefix, kSeries, 0, 0, kBitMode, 1, counts_,
                                  channelCount_, 0),
            0);
  EXPECT_TRUE(platform::files::ListFolder(dir_.path()).empty());
}

TEST_F(Converter, UnwritablePart_GivesMinusTwo) {
  // With no input the call returns 0 before the output folder matters; with input present, the
  // part file cannot be written and the result is -2.
  EXPECT_EQ(ConvertCompressedFile(input_, work_ / "no-such-folder", kPrefix, kSeries, 0, 0, kRawCharacterMode, 1,
                                  counts_, channelCount_, 0),
            0);  // no input yet
  dd::WriteFile(input_, Blocks({0x60, 0x00, 0x01, 0x01}));
  EXPECT_EQ(ConvertCompressedFile(input_, work_ / "no-such-folder", kPrefix, kSeries, 0, 0, kRawCharacterMode, 1,
                                  counts_, channelCount_, 0),
            -2);
}

// Writes half series straight into record-file parts, then calls MergeChannelHalves on them.
class MergeHalves : public Converter {
 protected:
  // Values are packed as 16-bit items under id 4 from part 1 on; a series longer than one part
  // goes on into further parts.
  void WriteHalf(char kind, int channel, const Values& values) {
    Bytes raw(values.size() * 2);
    for (std::size_t i = 0; i < values.size(); ++i) bytes::PutU16(raw.data() + 2 * i, values[i]);
    ASSERT_TRUE(CRecordFile().WriteSeriesParts(Part(1, channel, kind), 4, raw.data(), 2,
                                               static_cast<std::int32_t>(values.size()), 0));
  }
};

TEST_F(MergeHalves, EveryPartOfBothHalvesGoes) {
  Values upper;
  Values lower;
  for (int i = 0; i < 40000; ++i) {
    upper.push_back(static_cast<std::uint16_t>(i * 7));
    lower.push_back(static_cast<std::uint16_t>(0xFFFF - i));
  }
  WriteHalf('U', 1, upper);
  WriteHalf('L', 1, lower);
  // 40000 values need more than one part, so the upper half already has a part 2 before merging.
  ASSERT_TRUE(platform::files::Exists(Part(2, 1, 'U')));
  std::int32_t counts[1] = {-1};
  // counts[k] receives channel k + 1's value count after merging.
  MergeChannelHalves(1, dir_.path(), kSeries, kPrefix, counts);
  EXPECT_EQ(counts[0], 40000);
  std::vector<std::uint8_t> merged(40000 * 4);
  ASSERT_EQ(CRecordFile().ReadSeriesValues(Part(1, 1, 'D'), 5, merged.data(), 4, 40000, 0), 1);
  // Checks both ends and the values around index 16000; each merged value is upper << 16 | lower.
  for (int i : {0, 1, 15999, 16000, 39999})
    EXPECT_EQ(bytes::U32(merged.data() + 4 * i), (static_cast<std::uint32_t>(upper[i]) << 16) | lower[i]) << i;
  // Every part of both halves is deleted after merging.
  for (int part : {1, 2}) {
    EXPECT_FALSE(platform::files::Exists(Part(part, 1, 'U'))) << part;
    EXPECT_FALSE(platform::files::Exists(Part(part, 1, 'L'))) << part;
  }
}

TEST_F(MergeHalves, WithoutBothHalves_TheWholeSeriesCounts) {
  // Channel 1 has only a D file, channel 2 only an upper half, channel 3 an empty lower half, and
  // channel 4 nothing.
  WriteHalf('D', 1, Values(12, 3));
  WriteHalf('U', 2, Values(5, 3));
  WriteHalf('L', 3, Values(0));
  std::int32_t counts[4] = {-1, -1, -1, -1};
  MergeChannelHalves(4, dir_.path(), kSeries, kPrefix, counts);
  // A D file's values are counted; a channel with one half or none counts 0, and its half file is
  // left in place.
  EXPECT_EQ(counts[0], 12);
  EXPECT_EQ(counts[1], 0);
  EXPECT_EQ(counts[2], 0);
  EXPECT_EQ(counts[3], 0);
  EXPECT_TRUE(platform::files::Exists(Part(1, 2, 'U')));
}

}  // namespace
