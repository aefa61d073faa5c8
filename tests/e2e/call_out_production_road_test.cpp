// The calling sixteen-channel loggers (10, 62) uploaded from their sheets in
// production mode: the sheet loads the site's last-known dial-out settings
// (numbers, call times, power windows), and the upload sends the identity
// and production records, then the call-out record made from those settings,
// then the clock time. What the logger keeps equals, byte for byte, what the
// test builds itself from the settings it stored and the block the sheet
// saved; a logger that refuses the block takes nothing, and the production
// loop offers the upload again.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "call_out_site.h"
#include "common/container_bytes.h"
#include "params/model/block384_view.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "production_records.h"
#include "road_support.h"
#include "support/test_names.h"
#include "upload_road_support.h"

namespace {

using e2e::Bytes;
using e2e::IsTimeOfDayBetween;
using e2e::SavedWrite;
using e2e::UploadRun;
using e2e::call_out::DialOut;
using e2e::call_out::RdoFile;
using e2e::call_out::SiteSettings;
using e2e::call_out::Window;
namespace cb = container_bytes;

// The wide call-out record the logger is told: the first eight call times
// {number + 1, minute, hour}, "ATD" + number + CR for each number, and the
// first eight windows {start minute, start hour, length in minutes}.
Bytes CallOutRecord(const DialOut& d) {
  Bytes r(193, 0);
  r[0] = 0x63;
  for (std::size_t j = 0; j < 8; ++j) {
    cb::PutLe16(r, 1 + 4 * j, static_cast<unsigned>(d.calls[j].number + 1));
    r[3 + 4 * j] = static_cast<std::uint8_t>(d.calls[j].minute);
    r[4 + 4 * j] = static_cast<std::uint8_t>(d.calls[j].hour);
  }
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string s = "ATD" + d.numbers[i] + "\r";
    std::memcpy(r.data() + 33 + 32 * i, s.data(), s.size());
  }
  for (std::size_t w = 0; w < 8; ++w) {
    const Window& in = d.windows[w];
    int length = 0;
    if (in.enabled == 1) {
      length = (in.endHour - in.startHour) * 60 + in.endMinute - in.startMinute;
      if (length < 0) length += 1440;
    }
    r[161 + 4 * w] = static_cast<std::uint8_t>(in.startMinute);
    r[162 + 4 * w] = static_cast<std::uint8_t>(in.startHour);
    cb::PutLe16(r, 163 + 4 * w, static_cast<unsigned>(length));
  }
  return r;
}

struct CallOutCase {
  const char* name;
  int type;
  char refusal;  // what the logger answers the block with; 0: it takes it
};

void PrintTo(const CallOutCase& c, std::ostream* os) { *os << c.name; }

class CallOutProductionRoad : public e2e::call_out::CallOutSiteRoad<::testing::TestWithParam<CallOutCase>> {};

TEST_P(CallOutProductionRoad, TheLoggerTakesTheProductionAndCallOutRecords) {
  const CallOutCase& c = GetParam();
  const DialOut site = SiteSettings();
  const std::string image = StoreSite(c.type, site);
  e2e::RoadOptions options;
  options.production = true;
  sheetSteps_ = "press 7002\n";
  const std::string saved = tmp_.Path("sim-saved");
  if (c.refusal) {
    options.simArgs = {"--logger", std::to_string(c.type), "--save", saved, "--refuse-upload",
                       std::string(1, c.refusal)};
    sessionSteps_ = "answer message box containing \"version error\" with ok\n";
    sessionEnd_ = 2;
  }
  // Row 1: identity and recording; row 3: the call-out (and with it the
  // clock time).
  const UploadRun run = RunUpload(c.type, image, {1, 3}, options);
  const Bytes block = SavedBlock(block384::kSize);

  if (c.refusal) {
    // One box, the session cancelled, the upload offered again.
    EXPECT_EQ(run.road, e2e::call_out::kVersionRefusedRoad);
    EXPECT_TRUE(e2e::ReadSavedWrites(saved + ".writes").empty());
    return;
  }
  EXPECT_EQ(run.road, e2e::kProductionRoad);
  ASSERT_EQ(run.writes.size(), 3u);
  for (const SavedWrite& w : run.writes) {
    EXPECT_EQ(w.command, 'W');
    EXPECT_EQ(w.address, 0u);
  }
  // The identity group with its production records, and the recording group.
  EXPECT_EQ(run.writes[0].bytes, e2e::ExpectedProductionBlock(c.type, block));
  // The call-out record from the settings the sheet loaded, and the block's '_'.
  Bytes callOut = CallOutRecord(site);
  callOut.push_back('_');
  EXPECT_EQ(run.writes[1].bytes, callOut);
  // The clock time of the PC during the run, and the long fill.
  const Bytes& clock = run.writes[2].bytes;
  ASSERT_EQ(clock.size(), 20u);
  EXPECT_TRUE(IsTimeOfDayBetween(clock.data() + 6, run.before, run.after));
  Bytes wantClock{0x64, 0, 0, 0, 0, 0, clock[6], clock[7], clock[8], 0};
  wantClock.resize(20, '_');
  EXPECT_EQ(clock, wantClock);
  // The site's last-known settings were written back unchanged: the dial
  // strings and call entries as the record carries them.
  const auto records = cb::Records(folder_ + "/R__12_34.rdo");
  const Bytes stored = RdoFile(site);
  std::vector<cb::Rec> want;
  ASSERT_TRUE(cb::ParseContainer(stored, want));
  ASSERT_EQ(records.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(records[i].id, want[i].id);
    EXPECT_EQ(records[i].payload, want[i].payload) << "settings record " << want[i].id;
  }
}

INSTANTIATE_TEST_SUITE_P(Host, CallOutProductionRoad,
                         ::testing::Values(CallOutCase{"Type10", 10, 0}, CallOutCase{"Type62", 62, 0},
                                           CallOutCase{"Type62RefusedVersion", 62, 'V'}),
                         test_names::ByName());

}  // namespace
