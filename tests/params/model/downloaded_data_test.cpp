// Each family's WriteDownloadedData over a block placed by hand: the channel
// headers it leaves carry the first-record stamp worked out from the block,
// the block itself and its start, read back from the bytes and through the
// record file.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/parameter_image.h"
#include "common/record_file.h"
#include "family_blocks.h"
#include "params/model/block184_view.h"
#include "params/model/block224_view.h"
#include "params/model/block384_view.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block426_view.h"
#include "params/model/block74_view.h"
#include "platform/files.h"
#include "store/channel_series_writer.h"
#include "store/series_test_support.h"
#include "support/temp_folder.h"

namespace {

namespace cb = container_bytes;
using namespace family_blocks;
using series_test::Find;

using Write = std::function<bool(std::uint8_t* area, const CChannelSeriesWriter&, const DownloadedSeries&)>;

struct FamilyCase {
  const char* name;
  // Fills the zeroed block area with one family's layout.
  std::function<void(std::uint8_t*)> place;
  // Calls that family's WriteDownloadedData on the block area with the given writer and series.
  Write write;
  int headerKind;  // the block record of the header
  // Bytes of the block, from offset 0, that the header's block record must hold.
  int blockSize;
  // Offset in the block of the six-byte start stamp that the header's 'A' 16 record must repeat.
  int startAt;
  std::vector<int> recorded;  // channels flagged 1, with values
  std::int32_t count;         // values of each
  int c, d;
  std::vector<Bytes> firsts;  // the first-record stamp of each recorded channel
};

// Cyclic, the clock ends it.
void PlaceCyclic74(std::uint8_t* a) {
  Place74(a, true, true);
  PutAt(a, 73, {0x12});
}

// The four numbers feed the counter arithmetic worked in the variant S case: 10 and 20 bound a
// range of 11, 4 is added, and 3 is the multiplier.
void PlaceCounted224(std::uint8_t* a, char variant) {
  Place224(a, variant, 10, 20, 4, 3);
}

// Each entry's firsts lines up with its recorded list, one stamp per flagged channel in the same
// order.
const FamilyCase kFamilies[] = {
    // 10:07 less 20 intervals of 15 minutes, on the start's grid; channel 1
    // keeps a one-minute interval of its own.
    {"Block74",
     PlaceCyclic74,
     [](std::uint8_t* a, const CChannelSeriesWriter& w, const DownloadedSeries& s) {
       return CBlock74View(a).WriteDownloadedData(w, s, 1, 0);
     },
     1,
     74,
     38,
     {0, 1},
     20,
     1,
     0,
     {At(5, 0), At(9, 47)}},
    {"Block74_BlockMemoryKeepsTheStart",
     [](std::uint8_t* a) {
       PlaceCyclic74(a);
       // With byte 1 cleared, only channel 1 is recorded, and its first stamp is At(0, 0) rather
       // than a stamp worked back from the clock.
       a[1] = 0x00;
     },
     [](std::uint8_t* a, const CChannelSeriesWriter& w, const DownloadedSeries& s) {
       return CBlock74View(a).WriteDownloadedData(w, s, 1, 0);
     },
     1,
     74,
     38,
     {0},
     20,
     1,
     0,
     {At(0, 0)}},
    {"Type57_OneInterval",
     PlaceCyclic74,
     [](std::uint8_t* a, const CChannelSeriesWriter& w, const DownloadedSeries& s) {
       // Both channels get the same first stamp: type 57 does not give channel 1 its own
       // one-minute interval.
       return CBlock74View57(a).WriteDownloadedData(w, s, 1, 0);
     },
     57,
     74,
     38,
     {0, 1},
     20,
     1,
     0,
     {At(5, 0), At(5, 0)}},
    {"Type48_NoStamps",
     PlaceCyclic74,
     [](std::uint8_t* a, const CChannelSeriesWriter& w, const DownloadedSeries& s) {
       // Called with the last two arguments as 0 and 1 instead of 1 and 0; the header still gets a
       // 'B' 0 record, holding At(0, 0).
       return CBlock74View48(a).WriteDownloadedData(w, s, 0, 1);
     },
     48,
     74,
     38,
     {0},
     20,
     0,
     1,
     {At(0, 0)}},
    {"Block184",
     Place184,
     [](std::uint8_t* a, const CChannelSeriesWriter& w, const DownloadedSeries& s) {
       // Only the seventh channel (index 6) is flagged; the block record has id 3 and the start
       // stamp sits at offset 6.
       return CBlock184View(a).WriteDownloadedData(w, s, 1, 0);
     },
     3,
     184,
     6,
     {6},
     20,
     1,
     0,
     {At(5, 0)}},
    // 10:07 less 50 minutes, on the 5-minute grid from 06:00.
    {"Block224_Type53",
     [](std::uint8_t* a) { PlaceCounted224(a, 'I'); },
     [](std::uint8_t* a, const CChannelSeriesWriter& w, const DownloadedSeries& s) {
       return CBlock224View(a).WriteDownloadedData(w, s, 1, 0);
     },
     53,
     224,
     6,
     {0},
     10,
     1,
     0,
     {At(9, 15)}},
    // ((20 - 10 + 1) x 3 + 4 - 10) / (2 x 2) = 6 intervals after 06:00,
    // then 2 values back.
    {"Block224Pair_VariantS_Counters",
     [](std::uint8_t* a) { PlaceCounted224(a, 'S'); },
     [](std::uint8_t* a, const CChannelSeriesWriter& w, const DownloadedSeries& s) {
       return CBlock224PairView(a).WriteDownloadedData(w, s, 1, 0);
     },
     49,
     224,
     6,
     {0, 1},
     2,
     1,
     0,
     {At(6, 20), At(6, 20)}},
    // ((149 - 100 + 1) x 2 + 110 - 100) / 2 = 55 one-minute intervals.
    {"Block384_Counters",
     [](std::uint8_t* a) { Place384Counters(a, true); },
     [](std::uint8_t* a, const CChannelSeriesWriter& w, const DownloadedSeries& s) {
       return CBlock384View(a).WriteDownloadedData(w, s, 1, 0);
     },
     61,
     384,
     8,
     {0},
     5,
     1,
     0,
     {At(0, 50)}},
    {"Block426",
     Place426,
     [](std::uint8_t* a, const CChannelSeriesWriter& w, const DownloadedSeries& s) {
       return CBlock426View(a).WriteDownloadedData(w, s, 1, 0);
     },
     66,
     426,
     8,
     {1},
     20,
     1,
     0,
     {At(5, 0)}},
    // Type 84 is stored as type 12.
    {"Block426Ext_Set0_Type84",
     Place426,
     [](std::uint8_t* a, const CChannelSeriesWriter& w, const DownloadedSeries& s) {
       // Record set 0 is chosen by the last argument.
       return CBlock426ExtView(a).WriteDownloadedData(w, 84, s, 1, 0, 0);
     },
     12,
     426,
     8,
     {3},
     20,
     1,
     0,
     {At(5, 0)}},
    {"Block426Ext_Set1_Counters",
     Place426Set1,
     [](std::uint8_t* a, const CChannelSeriesWriter& w, const DownloadedSeries& s) {
       // Record set 1 with type 65 gives header kind 56, the start stamp at offset 14 and four
       // recorded channels, each starting at the same stamp.
       return CBlock426ExtView(a).WriteDownloadedData(w, 65, s, 1, 0, 1);
     },
     56,
     426,
     14,
     {0, 1, 2, 3},
     20,
     1,
     0,
     {At(5, 0), At(5, 0), At(5, 0), At(5, 0)}},
};

class DownloadedData : public ::testing::TestWithParam<FamilyCase> {
 protected:
  DownloadedData() { image_.Clear(); }

  // The series points into counts_ and enabled_, so both arrays must be filled before Series() is
  // called. The test fills them first and builds the series inside the write call.
  DownloadedSeries Series() { return series_test::Download(folder_, counts_.data(), enabled_.data()); }

  series_test::SeriesFolder folder_;
  ParameterImage image_;
  // Indexed by channel less one: 16 entries. A channel whose enabled_ entry is 0 must get no
  // header.
  std::array<std::int32_t, 16> counts_{};
  std::array<std::uint8_t, 16> enabled_{};
};

TEST_P(DownloadedData, HeadersCarryTheFirstRecordStampsAndTheBlock) {
  const FamilyCase& c = GetParam();
  std::uint8_t* area = image_.blockArea;
  c.place(area);
  for (int k : c.recorded) {
    enabled_[static_cast<std::size_t>(k)] = 1;
    counts_[static_cast<std::size_t>(k)] = c.count;
    // Writes the data file of series 3 for channel k+1 with `count` values, so that the header has
    // data to match.
    folder_.WriteValues('M', 3, k + 1, 4, c.count);
  }
  // A copy of the whole block area, taken to show that writing the headers leaves the block
  // unchanged.
  const std::vector<std::uint8_t> before(area, area + kBlockAreaSize);

  ASSERT_TRUE(c.write(area, CChannelSeriesWriter(), Series()));
  EXPECT_TRUE(std::equal(before.begin(), before.end(), area));  // the block is only read

  for (std::size_t n = 0; n < c.recorded.size(); ++n) {
    const int k = c.recorded[n];
    SCOPED_TRACE("channel " + std::to_string(k + 1));
    const std::string path = folder_.PathOf('M', 3, k + 1, 'H');
    const auto header = cb::Records(path);
    // The 'B' 0 record holds the six-byte first-record stamp worked out from the block.
    const cb::Rec* first = Find(header, 'B', 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->payload, c.firsts[n]);
    // The block record has tag 1 and the family's header kind as its id.
    const cb::Rec* block = Find(header, 1, c.headerKind);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->payload, Bytes(area, area + c.blockSize));
    ASSERT_NE(Find(header, 'A', 16), nullptr);
    EXPECT_EQ(Find(header, 'A', 16)->payload, Bytes(area + c.startAt, area + c.startAt + 6));

    // The record file reads the same stamp.
    std::uint8_t stamp[6] = {};
    // Reading through CRecordFile must give back the same six bytes that the container parse
    // found.
    EXPECT_EQ(CRecordFile().ReadRecord(path, 'B', 0, stamp, 1, sizeof stamp, true), 6);
    EXPECT_EQ(Bytes(stamp, stamp + 6), c.firsts[n]);
  }
  // Channels without the flag get no header.
  for (int k = 0; k < 16; ++k) {
    if (enabled_[static_cast<std::size_t>(k)]) continue;
    EXPECT_FALSE(platform::files::Exists(folder_.PathOf('M', 3, k + 1, 'H'))) << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Families, DownloadedData, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<FamilyCase>& p) { return p.param.name; });

TEST(DownloadedDataFailure, AFailedWriteIsReportedAndLogged) {
  // The temp folder set here is where FileErrors.txt is written and then read back.
  CurrentTempFolder current;
  series_test::SeriesFolder folder;
  ParameterImage image;
  image.Clear();
  Place426(image.blockArea);
  std::array<std::int32_t, 16> counts{};
  std::array<std::uint8_t, 16> enabled{};
  counts[0] = 20;
  enabled[0] = 1;
  folder.WriteValues('M', 3, 1, 4, 20);
  DownloadedSeries s;
  // A folder that does not exist, so the header write fails.
  s.folder = folder.Path("missing");
  s.seriesNumber = 3;
  s.valueCounts = counts.data();
  s.enabled = enabled.data();
  // The failed write is reported as false.
  EXPECT_FALSE(CBlock426View(image.blockArea).WriteDownloadedData(CChannelSeriesWriter(), s, 1, 0));
  std::string log;
  ASSERT_TRUE(platform::files::ReadWholeFile(current.Path("FileErrors.txt"), log));
  // The log line names the folder and a wildcard pattern for series 3's header files.
  EXPECT_NE(log.find("missing/M0003???.??H"), std::string::npos) << log;

  // A record set other than 0 and 1 is refused without a write.
  s.folder = folder.path();
  // The folder is valid again, so only record set 2 itself can cause the refusal; no header is
  // created.
  EXPECT_FALSE(CBlock426ExtView(image.blockArea).WriteDownloadedData(CChannelSeriesWriter(), 12, s, 1, 0, 2));
  EXPECT_FALSE(platform::files::Exists(folder.PathOf('M', 3, 1, 'H')));
}

}  // namespace
