/*
 * Checks the stamp that ComputeFirstRecordStamps gives each channel's first record, from the
 * DownloadTiming a block view reads out of a block placed by family_blocks. Each test places a
 * family's fields in the shared area, asks a view for its timing, and passes it on with
 * per-channel value counts, per-channel flags and the c and d switches. The stamp is the end of
 * recording less the channel's count of intervals, taken down to the interval grid that runs from
 * the start. The end is the clock, the stop or a counter position, chosen by the family's cyclic
 * and clock-valid bits and by c and d.
 */
#include "params/model/first_record_stamps.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "family_blocks.h"
#include "params/model/block184_view.h"
#include "params/model/block224_view.h"
#include "params/model/block384_view.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block426_view.h"
#include "params/model/block74_view.h"
#include "view_test_support.h"

namespace {

using namespace view_test;
using namespace family_blocks;

using Counts = std::array<std::int32_t, 16>;

class FirstRecordStampsTest : public ViewTest {
 protected:
  void Place74(bool cyclic, bool clockValid) { family_blocks::Place74(area(), cyclic, clockValid); }
  // Sets a count for the checked channel only and flag 1 for channels 0 to taking − 1. In the
  // counter families the number taking part divides the end, so taking changes the result. A
  // missing stamp fails the test and returns a default TimeStamp, so the comparison still runs.
  TimeStamp First(const DownloadTiming& timing, int channel, std::int32_t count, int c, int d,
                  int taking = 16) {
    Counts counts{};
    Counts flags{};
    counts[static_cast<std::size_t>(channel)] = count;
    // Channels 0 to taking - 1 take part; the checked one among them.
    EXPECT_LT(channel, taking);
    for (int i = 0; i < taking; ++i) flags[static_cast<std::size_t>(i)] = 1;
    const FirstRecordStamps stamps = ComputeFirstRecordStamps(timing, counts, flags, c, d);
    EXPECT_TRUE(stamps[static_cast<std::size_t>(channel)].has_value());
    return stamps[static_cast<std::size_t>(channel)].value_or(TimeStamp{});
  }
};

TEST_F(FirstRecordStampsTest, Block74_TheFirstRule) {
  struct Row {
    const char* name;
    bool cyclic;
    bool clockValid;
    int c;
    int d;
    int channel;
    TimeStamp expected;
  };
  // Channel 0 logs at 900 s and channel 1 at 60 s, with a clock of 10:07 and a stop of 23:45, and
  // each row counts 20 values. Ending at the clock gives 05:07, down to 05:00. Ending at the stop
  // gives 23:45 − 5 h = 18:45. Channel 1 gives 10:07 − 20 min = 09:47. The first row keeps the
  // start, 00:00.
  const Row rows[] = {
      {"block memory, c = 1, d = 0: the start", false, true, 1, 0, 0, StampAt(0, 0)},
      // 10:07:00 less 20 intervals is 05:07:00, down to the 15-minute grid.
      {"cyclic, clock 10:07, 20 values", true, true, 1, 0, 0, StampAt(5, 0)},
      {"the stop ends it without a valid clock", true, false, 1, 0, 0, StampAt(18, 45)},
      {"block memory with c = 0", false, false, 0, 0, 0, StampAt(18, 45)},
      {"d forces it", false, true, 1, 1, 0, StampAt(5, 0)},
      {"channel 1 has its own interval", true, true, 1, 0, 1, StampAt(9, 47)},
  };
  for (const Row& r : rows) {
    Fill(0);
    Place74(r.cyclic, r.clockValid);
    const DownloadTiming timing = [&] {
      DownloadTiming t;
      // The bool says whether the family gives a timing at all; the type 48 view below returns
      // false.
      EXPECT_TRUE(CBlock74View(area()).GetDownloadTiming(t));
      return t;
    }();
    EXPECT_EQ(First(timing, r.channel, 20, r.c, r.d), r.expected) << r.name;
  }
}

// The type 57 view gives channel 1 the 900 s interval of channel 0, so its stamp is 05:00 and not
// 09:47.
TEST_F(FirstRecordStampsTest, Type57_OneIntervalForEveryChannel_Type48_NoStamps) {
  Place74(true, true);
  DownloadTiming timing;
  EXPECT_TRUE(CBlock74View57(area()).GetDownloadTiming(timing));
  EXPECT_EQ(First(timing, 1, 20, 1, 0), StampAt(5, 0));
  EXPECT_FALSE(CBlock74View48(area()).GetDownloadTiming(timing));
}

TEST_F(FirstRecordStampsTest, OnlyChannelsWithFlag1) {
  Place74(true, true);
  DownloadTiming timing;
  CBlock74View(area()).GetDownloadTiming(timing);
  const Counts counts = {20, 20, 20, 20};
  // Only a flag of exactly 1 takes part: 2, 0 and −1 give no stamp, and neither do channels 4 to
  // 15, whose flags are 0.
  const Counts flags = {1, 2, 0, -1};
  const FirstRecordStamps stamps = ComputeFirstRecordStamps(timing, counts, flags, 1, 0);
  EXPECT_EQ(stamps[0], StampAt(5, 0));
  for (std::size_t i = 1; i < 16; ++i) EXPECT_FALSE(stamps[i].has_value()) << i;
}

TEST_F(FirstRecordStampsTest, ZeroInterval_GivesTheStart) {
  Place74(true, true);
  // Clears the {s, m, h} interval bytes: with nothing to step back by, even a forced d gives the
  // start.
  Put(10, {0, 0, 0});
  DownloadTiming timing;
  CBlock74View(area()).GetDownloadTiming(timing);
  EXPECT_EQ(First(timing, 0, 20, 1, 1), StampAt(0, 0));
}

// Byte 180 (0x02) is the clock-valid bit and byte 12 (0x80) the cyclic bit. Clearing the first
// moves the end to the stop, 18:45; clearing both leaves block memory at the start, 00:00.
TEST_F(FirstRecordStampsTest, Block184_ItsFlags) {
  Place184(area());
  DownloadTiming timing;
  CBlock184View(area()).GetDownloadTiming(timing);
  EXPECT_EQ(First(timing, 6, 20, 1, 0), StampAt(5, 0));
  Put(180, {0x00});
  CBlock184View(area()).GetDownloadTiming(timing);
  EXPECT_EQ(First(timing, 6, 20, 1, 0), StampAt(18, 45));
  Put(12, {0x00});
  CBlock184View(area()).GetDownloadTiming(timing);
  EXPECT_EQ(First(timing, 6, 20, 1, 0), StampAt(0, 0));
}

// Type 53 keeps no stop: the start stands for it, and the clock, always
// valid, ends the recording.
TEST_F(FirstRecordStampsTest, Block224_TheClockEndsIt) {
  Place224(area(), 'I', 0, 0, 0, 0);  // 5 minutes
  DownloadTiming timing;
  CBlock224View(area()).GetDownloadTiming(timing);
  // 10:07 less 50 minutes is 09:17, down to the 5-minute grid from 06:00.
  EXPECT_EQ(First(timing, 0, 10, 1, 0), StampAt(9, 15));
  CBlock224PairView(area()).GetDownloadTiming(timing);
  EXPECT_EQ(First(timing, 1, 10, 1, 0), StampAt(9, 15));
}

// The counter families: the end lies ((C - B + 1) x A + D - B) / (2 k)
// intervals after the start.
TEST_F(FirstRecordStampsTest, CounterFamilies) {
  struct Row {
    const char* name;
    std::function<void(std::uint8_t*)> place;
    std::function<void(std::uint8_t*, DownloadTiming&)> timing;
    int channel;
    std::int32_t count;
    int taking;
    int c;
    int d;
    TimeStamp expected;
  };
  auto place49 = [](int b, int cc, int dd, int counterA) {
    return [=](std::uint8_t* a) { Place224(a, 'S', b, cc, dd, counterA); };
  };
  auto timing49 = [](std::uint8_t* area, DownloadTiming& t) { CBlock224PairView(area).GetDownloadTiming(t); };
  auto place384 = [](bool cyclic) { return [=](std::uint8_t* a) { Place384Counters(a, cyclic); }; };
  auto timing384 = [](std::uint8_t* area, DownloadTiming& t) { CBlock384View(area).GetDownloadTiming(t); };
  auto place426Set1 = [](std::uint8_t* a) { Place426Set1(a); };
  // The first argument picks record set 1 of the extended layout.
  auto timing426Set1 = [](std::uint8_t* area, DownloadTiming& t) {
    CBlock426ExtView(area).GetDownloadTiming(1, t);
  };
  // The 49 rows step 5 minutes from 06:00: 6 intervals give 06:30, so 2 values back is 06:20 and
  // 10 values back is 05:40. The 384 rows step 1 minute. With two channels taking part, (50 × 2 +
  // 10) / 4 = 27, and 5 values back gives 00:22. With sixteen, 110 / 32 = 3, and 1 value back
  // gives 00:02. Forced with A = 0, 10 / 2 = 5, and 2 values back gives 00:03.
  const Row rows[] = {
      // ((20 - 10 + 1) x 3 + 4 - 10) / 4 = 6 intervals after 06:00; 2 values back.
      {"49 'S'", place49(10, 20, 4, 3), timing49, 1, 2, 2, 1, 0, StampAt(6, 20)},
      {"49 'S', more values than the end", place49(10, 20, 4, 3), timing49, 1, 10, 2, 1, 0, StampAt(5, 40)},
      // (1 x 3 + 4 - 10) / 4 = -0.75, truncated toward zero: the end is the start.
      {"49 'S', negative quotient", place49(10, 10, 4, 3), timing49, 0, 0, 2, 1, 0, StampAt(6, 0)},
      {"49 'S', zero counter A without force", place49(10, 20, 4, 0), timing49, 0, 2, 2, 1, 0, StampAt(6, 0)},
      // ((149 - 100 + 1) x 2 + 110 - 100) / 2 = 55 minutes; 5 values back.
      {"384 counters", place384(true), timing384, 0, 5, 1, 1, 0, StampAt(0, 50)},
      {"384 counters, block memory", place384(false), timing384, 0, 5, 1, 1, 0, StampAt(0, 0)},
      // Without a wrap counter A counts as 0: only d computes, from D - B.
      {"384 counters, block memory, c = 0", place384(false), timing384, 0, 5, 1, 0, 0, StampAt(0, 0)},
      {"384 counters, block memory, forced", place384(false), timing384, 0, 2, 1, 0, 1, StampAt(0, 3)},
      {"384 counters, two channels", place384(true), timing384, 1, 5, 2, 1, 0, StampAt(0, 22)},
      {"384 counters, sixteen channels", place384(true), timing384, 15, 1, 16, 1, 0, StampAt(0, 2)},
      {"426+110 record set 1, the clock ends it", place426Set1, timing426Set1, 3, 20, 4, 1, 0, StampAt(5, 0)},
  };
  for (const Row& r : rows) {
    Fill(0);
    r.place(area());
    DownloadTiming timing;
    r.timing(area(), timing);
    EXPECT_EQ(First(timing, r.channel, r.count, r.c, r.d, r.taking), r.expected) << r.name;
  }
}

// The plain 426 view and record set 0 of the extended view read the same fields. Clearing byte
// 270, the clock-valid flag, moves the end to the 23:45 stop.
TEST_F(FirstRecordStampsTest, Block426_AndRecordSet0) {
  Place426(area());
  DownloadTiming timing;
  CBlock426View(area()).GetDownloadTiming(timing);
  EXPECT_EQ(First(timing, 1, 20, 1, 0), StampAt(5, 0));
  CBlock426ExtView(area()).GetDownloadTiming(0, timing);
  EXPECT_EQ(First(timing, 3, 20, 1, 0), StampAt(5, 0));
  Put(270, {0x00});
  CBlock426ExtView(area()).GetDownloadTiming(0, timing);
  EXPECT_EQ(First(timing, 3, 20, 1, 0), StampAt(18, 45));
}

}  // namespace
