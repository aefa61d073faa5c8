/*
 * Tests the series file helpers. SeriesPartPath and the glob pattern builders share one name
 * layout. The per-kind tables give value width, records per part and status record id.
 * ReadHeaderBasics takes the interval, first-value time and data kind from a channel header, and
 * the header test writes its own record containers into a TempFolder before reading them.
 */
#include "store/channel_series_files.h"

#include <gtest/gtest.h>

#include <string>

#include "common/container_bytes.h"
#include "common/record_file.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace cb = container_bytes;

namespace {

// A name is the prefix, a four-digit number, a three-digit part, a dot, a two-digit channel and
// the kind, so {'M', 12, 1, 5, 'H'} gives "M0012001.05H". Each refused row moves one field out of
// range: number 10000 or -1, part 0 or 1000, channel 100, a '/' prefix or a '.' kind.
TEST(ChannelSeriesFiles, Names) {
  struct Case {
    char prefix;
    int number, part, channel;
    char kind;
    const char* name;  // empty: refused
  };
  const Case cases[] = {
      {'M', 12, 1, 5, 'H', "M0012001.05H"},
      {'T', 1, 3, 16, 'D', "T0001003.16D"},
      {'M', 9999, 999, 99, 'S', "M9999999.99S"},
      {'M', 10000, 1, 1, 'H', ""},
      {'M', 1, 0, 1, 'H', ""},
      {'M', 1, 1000, 1, 'H', ""},
      {'M', 1, 1, 100, 'H', ""},
      {'/', 1, 1, 1, 'H', ""},
      {'M', 1, 1, 1, '.', ""},
      {'M', -1, 1, 1, 'H', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeded so that a refused call is shown to leave its output string untouched.
    std::string path = "unchanged";
    const bool made = SeriesPartPath("data", c.prefix, c.number, c.part, c.channel, c.kind, path);
    // An empty expected name marks a refusal.
    EXPECT_EQ(made, *c.name != '\0');
    EXPECT_EQ(path, made ? std::string("data/") + c.name : "unchanged");
  }
}

// Each '?' stands for one character of the name, so fixing the part to 001 or the number to 0001
// narrows the match; '*' takes any kind letter.
TEST(ChannelSeriesFiles, Patterns) {
  EXPECT_EQ(SeriesHeadersPattern("d", 'M'), "d/M???????.??H");
  EXPECT_EQ(SeriesFirstHeadersPattern("d", 'M'), "d/M????001.??H");
  EXPECT_EQ(SeriesNumberHeadersPattern("d", 'T', 1), "d/T0001???.??H");
  EXPECT_EQ(SeriesChannelPartsPattern("d", 'M', 42, 7, 'S'), "d/M0042???.07S");
  EXPECT_EQ(SeriesFilesPattern("d", 'M', 42), "d/M0042???.*");
}

TEST(ChannelSeriesFiles, KindsOfData) {
  struct Case {
    std::uint8_t kind;
    std::uint32_t width;
    int recordsPerPart;
    std::uint8_t statusId;
  };
  const Case cases[] = {
      {83, 4, 16, 84}, {84, 2, 16, 84}, {85, 4, 16, 84}, {113, 4, 16, 84}, {4, 2, 1, 4},    {5, 4, 1, 4},
      {81, 4, 16, 4},  {86, 4, 16, 4},  {88, 4, 16, 4},  {89, 4, 1, 4},    {117, 4, 16, 4}, {118, 4, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(series_files::ValueWidth(c.kind), c.width);
    EXPECT_EQ(series_files::RecordsPerPart(c.kind), c.recordsPerPart);
    EXPECT_EQ(series_files::StatusRecordId(c.kind), c.statusId);
  }
}

// In every record here the length argument of RawRecord is the payload size plus 4 (7 for three
// bytes, 10 for six). Missing records fall back to 900 s, 0 and kind 4, and a length-6 interval
// record with two payload bytes is ignored rather than half read.
TEST(ChannelSeriesFiles, HeaderBasics_DefaultsOfMissingRecords) {
  TempFolder dir;
  struct Case {
    const char* name;
    cb::Bytes records;
    bool readable;
    std::int64_t interval, first;
    std::uint8_t kind;
  };
  const cb::Bytes interval = cb::RawRecord('A', 31, 7, {30, 2, 0});
  const cb::Bytes first = cb::RawRecord('B', 0, 10, {0, 0, 0, 2, 1, 70});  // 2 January 1970
  const cb::Bytes kind = cb::RawRecord('A', 64, 5, {84});
  cb::Bytes all = interval;
  all.insert(all.end(), first.begin(), first.end());
  all.insert(all.end(), kind.begin(), kind.end());
  // The first-value stamp of 2 January 1970 reads back as 86400 s, one day after the epoch.
  const Case cases[] = {
      {"no records: 900 s, 0, kind 4", {}, true, 900, 0, 4},
      {"{30, 2, 0} is 150 s", interval, true, 150, 0, 4},
      {"all three", all, true, 150, 86400, 84},
      {"a short interval record is no interval", cb::RawRecord('A', 31, 6, {30, 2}), true, 900, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Path("M0001001.01H");
    cb::PutFile(path, cb::Container(c.records));
    series_files::HeaderBasics basics;
    EXPECT_EQ(series_files::ReadHeaderBasics(path, basics), c.readable);
    EXPECT_EQ(basics.intervalSeconds, c.interval);
    EXPECT_EQ(basics.firstValueSeconds, c.first);
    EXPECT_EQ(basics.dataKind, c.kind);
  }
  series_files::HeaderBasics basics;
  // Set to 99 first, so the missing-file check shows the defaults are filled in even when the read
  // fails.
  basics.dataKind = 99;
  EXPECT_FALSE(series_files::ReadHeaderBasics(dir.Path("missing.01H"), basics));
  EXPECT_EQ(basics.dataKind, 4);
  EXPECT_EQ(basics.intervalSeconds, 900);
}

}  // namespace
