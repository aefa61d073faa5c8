// brelvinor-series as a user runs it on series the store wrote: a line a
// channel, then a line a value with its time; bad paths are refused, saying why.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/record_file.h"
#include "platform/files.h"
#include "store/channel_series_files.h"
#include "store/channel_series_writer.h"
#include "store/series_test_support.h"
#include "support/command_run.h"

namespace {

using namespace series_test;
namespace files = platform::files;

// The tool run with the arguments; streams says where its output goes.
CommandRun Series(const std::string& args, const char* streams = " 2>&1") {
  // The path of the build folder joins the literal at compile time; the default streams suffix
  // sends standard error into out, so the tests can match the tool's error lines.
  std::string command = BRELVINOR_BINARY_DIR "/brelvinor-series ";
  command.append(args).append(streams);
  return RunCommand(command);
}

// Each test gets a fresh SeriesFolder, which points the store environment at a temporary folder
// and clears the environment again afterwards.
class SeriesTool : public ::testing::Test {
 protected:
  // Channel (from 1) of series M 1: its values, marks (none: no status file)
  // and header, 15 minutes apart from 2026-12-14 20:15:00 (unstamped: from
  // the block's start, here none).
  void WriteChannel(int channel, const std::vector<std::uint16_t>& values, const std::vector<std::uint16_t>& marks,
                    bool stamped = true) {
    CRecordFile file;
    // Kind 4 values are two bytes wide, matching the uint16 vector, so data() covers count times 2
    // bytes.
    ASSERT_TRUE(file.WriteSeriesParts(folder_.PathOf('M', 1, channel, 'D'), 4, values.data(), 2,
                                      static_cast<std::int32_t>(values.size()), 0));
    // Without marks no status file is written, and the tool then prints values with no mark text.
    if (!marks.empty()) {
      ASSERT_TRUE(file.WriteSeriesParts(folder_.PathOf('M', 1, channel, 'S'), series_files::StatusRecordId(4),
                                        marks.data(), 2, static_cast<std::int32_t>(marks.size()), 0));
    }
    // Static, so every call shares the same buffers. The start fields run in the order second,
    // minute, hour, day, month, year, the order StampBytes uses. The tool prints this start and
    // the 15-minute step in the expected lines.
    static const std::vector<std::uint8_t> block(7924, 0);
    static const std::uint8_t interval[3] = {0, 15, 0};
    static const TimeStamp first{0, 15, 20, 14, 12, 26};
    SeriesWriteRequest r;
    r.seriesNumber = 1;
    // The request counts channels from 0 and the helper from 1: channel 1 becomes file suffix
    // .01H.
    r.channel = channel - 1;
    r.folder = folder_.path();
    r.seriesName = "weekly round";
    r.headerKind = 12;
    r.block = block;
    r.blockSize = 426;
    r.locationKey = "0001001";
    // A null stamp makes the tool number the values instead of timing them.
    r.firstValueStamp = stamped ? &first : nullptr;
    r.interval = interval;
    r.dataKind = 4;
    bool written = false;
    CChannelSeriesWriter().WriteSeries(r, &written);
    // WriteSeries reports success only through the flag, so the flag is checked rather than a
    // return value.
    ASSERT_TRUE(written);
  }

  SeriesFolder folder_;
};

TEST_F(SeriesTool, Folder_ListsEveryChannelWithItsValuesAndTimes) {
  WriteChannel(1, {1000, 1003, 1006, 1009, 1012, 1015}, {});
  // Marks run parallel to values: the filler mark prints as "gap", the not-valid mark as "not
  // valid", and 0 prints nothing.
  WriteChannel(2, {7, 0, 65535, 9}, {0, series_files::kStatusFiller, series_files::kStatusNotValid, 0});

  // --count 3 caps the values shown for each channel, and the rest are summed up as "... N more":
  // 6 − 3 = 3 for channel 1 and 4 − 3 = 1 for channel 2.
  const CommandRun run = Series("--count 3 " + folder_.path());
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out,
            "M0001001.01H: channel 1, series \"weekly round\", 6 values every 15 min from 2026-12-14 20:15:00"
            " (data kind 4)\n"
            "  2026-12-14 20:15:00  1000\n"
            "  2026-12-14 20:30:00  1003\n"
            "  2026-12-14 20:45:00  1006\n"
            "  ... 3 more\n"
            "M0001001.02H: channel 2, series \"weekly round\", 4 values every 15 min from 2026-12-14 20:15:00"
            " (data kind 4)\n"
            "  2026-12-14 20:15:00  7\n"
            "  2026-12-14 20:30:00  0  gap\n"
            "  2026-12-14 20:45:00  65535  not valid\n"
            "  ... 1 more\n");

  // One channel by any of its files, every value.
  const std::string expected =
      "M0001001.02H: channel 2, series \"weekly round\", 4 values every 15 min from 2026-12-14 20:15:00"
      " (data kind 4)\n"
      "  2026-12-14 20:15:00  7\n"
      "  2026-12-14 20:30:00  0  gap\n"
      "  2026-12-14 20:45:00  65535  not valid\n"
      "  2026-12-14 21:00:00  9\n";
  // Whichever file of a channel is named (header, values or status), the tool reads the same
  // channel, and without --count it prints every value.
  for (const char kind : {'H', 'D', 'S'}) {
    const CommandRun one = Series(folder_.PathOf('M', 1, 2, kind));
    EXPECT_EQ(one.status, 0) << one.out;
    EXPECT_EQ(one.out, expected) << kind;
  }
}

TEST_F(SeriesTool, NoStartTime_ValuesAreNumbered) {
  WriteChannel(3, {5, 6}, {}, false);
  // Channel 3 has no start stamp, so each line carries a value number counted from 0.
  const CommandRun run = Series(folder_.path());
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out,
            "M0001001.03H: channel 3, series \"weekly round\", 2 values every 15 min, no start time (data kind 4)\n"
            "  value 0  5\n"
            "  value 1  6\n");
}

// The cases exit 64 for bad arguments, 66 when the input is missing or not a series, and 65 when a
// series file exists but cannot be read.
TEST_F(SeriesTool, BadInput_IsRefusedSayingWhatWasWrong) {
  WriteChannel(1, {1, 2, 3}, {});
  ASSERT_TRUE(files::CreateFolderPath(folder_.Path("empty")));
  ASSERT_TRUE(files::WriteFileAtomic(folder_.Path("notes.txt"), std::string("not a series")));
  // A header that is no record file, and a sound header whose values are damaged.
  ASSERT_TRUE(files::WriteFileAtomic(folder_.PathOf('M', 2, 1, 'H'), std::string(60, 'x')));
  // Naming the damaged value file makes the tool look at its header, so the error names the H
  // path.
  ASSERT_TRUE(files::WriteFileAtomic(folder_.PathOf('M', 2, 1, 'D'), std::string(60, 'x')));
  // Series 3 gets a copy of a sound header over damaged values; series 4 gets a header with no
  // value file at all.
  ASSERT_TRUE(files::CopyFile(folder_.PathOf('M', 1, 1, 'H'), folder_.PathOf('M', 3, 1, 'H'), true));
  ASSERT_TRUE(files::WriteFileAtomic(folder_.PathOf('M', 3, 1, 'D'), std::string(60, 'x')));
  ASSERT_TRUE(files::CopyFile(folder_.PathOf('M', 1, 1, 'H'), folder_.PathOf('M', 4, 1, 'H'), true));
  struct Case {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {"", 64, "no PATH given"},
      {"--count", 64, "--count needs a number"},
      {"--count -1 " + folder_.path(), 64, "--count wants a number from 0 up, not \"-1\""},
      {"--colour red", 64, "unknown option --colour"},
      {folder_.path() + " " + folder_.path(), 64, "one PATH only, not 2"},
      {folder_.Path("missing"), 66, "no file or folder " + folder_.Path("missing")},
      {folder_.Path("empty"), 66, "no series in " + folder_.Path("empty")},
      {folder_.Path("notes.txt"), 66, folder_.Path("notes.txt") + " is no series file"},
      {folder_.PathOf('M', 2, 1, 'D'), 65, folder_.PathOf('M', 2, 1, 'H') + " is no series header"},
      {folder_.PathOf('M', 3, 1, 'H'), 65, "cannot read the values of " + folder_.PathOf('M', 3, 1, 'D')},
      {folder_.PathOf('M', 4, 1, 'H'), 66, "no value file " + folder_.PathOf('M', 4, 1, 'D')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CommandRun run = Series(c.args);
    EXPECT_EQ(run.status, c.status) << run.out;
    // A substring match, because the merged output can hold usage text beside the error line.
    EXPECT_NE(run.out.find("brelvinor-series: " + c.says), std::string::npos) << run.out;
  }
  // Usage errors show the usage; --help alone on standard output.
  EXPECT_NE(Series("").out.find("usage: brelvinor-series [--count N] PATH"), std::string::npos);
  // Standard error is discarded here, so the usage found at the start of out proves that --help
  // writes to standard output.
  const CommandRun help = Series("--help", " 2>/dev/null");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: brelvinor-series", 0), 0u) << help.out;
}

}  // namespace
