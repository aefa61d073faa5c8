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
namespace cb = container_bytes;

// One call time of the dial-out schedule: the number it dials (0-3; 4 for
// none) at hour:minute.
struct CallTime {
  int number;
  int minute;
  int hour;
};

// One power window: enabled, from hour:minute to hour:minute.
struct Window {
  int enabled;
  int startMinute, startHour, endMinute, endHour;
};

// The site's dial-out settings: four numbers, 24 call times, 97 windows.
struct DialOut {
  std::vector<std::string> numbers;
  std::vector<CallTime> calls;
  std::vector<Window> windows;
};

// Numbers of every length the record keeps, call times past the eighth
// (which the record leaves out), windows across midnight, disabled, and past
// the eighth.
DialOut SiteSettings() {
  DialOut d;
  d.numbers = {"0123456789", "555 0101", "", "+44 1632 960000"};
  d.calls.assign(24, CallTime{4, 0, 0});
  d.calls[0] = {0, 30, 6};
  d.calls[1] = {1, 0, 12};
  d.calls[5] = {3, 45, 23};
  d.calls[7] = {0, 15, 3};
  d.calls[9] = {1, 10, 10};
  d.windows.assign(97, Window{0, 0, 0, 0, 0});
  d.windows[0] = {1, 0, 22, 0, 6};    // past midnight: 480 minutes
  d.windows[1] = {1, 0, 6, 0, 22};    // 960
  d.windows[2] = {0, 30, 1, 0, 2};    // disabled: 0, its start kept
  d.windows[5] = {1, 15, 8, 45, 9};   // 90
  d.windows[7] = {1, 10, 20, 5, 20};  // ends before it starts: 1435
  d.windows[8] = {1, 0, 1, 0, 2};     // the ninth: not sent
  return d;
}

// The site's ".rdo" file as the system stores it: the dial strings, the
// call entries {number + 1, minute, hour}, the first window, the header,
// the other windows, the extra header, the e-mail and network texts.
Bytes RdoFile(const DialOut& d) {
  Bytes dial(128, 0);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string s = "ATD" + d.numbers[i] + "\r";
    std::memcpy(dial.data() + 32 * i, s.data(), s.size());
  }
  Bytes calls(96, 0);
  for (std::size_t j = 0; j < 24; ++j) {
    cb::PutLe16(calls, 4 * j, static_cast<unsigned>(d.calls[j].number + 1));
    calls[4 * j + 2] = static_cast<std::uint8_t>(d.calls[j].minute);
    calls[4 * j + 3] = static_cast<std::uint8_t>(d.calls[j].hour);
  }
  Bytes windows;
  for (const Window& w : d.windows)
    windows.insert(windows.end(), {static_cast<std::uint8_t>(w.enabled), 0, static_cast<std::uint8_t>(w.startMinute),
                                   static_cast<std::uint8_t>(w.startHour), static_cast<std::uint8_t>(w.endMinute),
                                   static_cast<std::uint8_t>(w.endHour)});
  const auto record = [](int id, const Bytes& payload) {
    return cb::RawRecord('P', id, static_cast<unsigned>(payload.size() + 4), payload);
  };
  Bytes records;
  for (const Bytes& r :
       {record(1, dial), record(2, calls), record(3, Bytes(windows.begin(), windows.begin() + 6)),
        record(255, Bytes(9, 0)), record(4, Bytes(windows.begin() + 6, windows.end())), record(254, Bytes(50, 0)),
        record(5, Bytes(324, 0)), record(6, Bytes(720, 0))})
    records.insert(records.end(), r.begin(), r.end());
  return cb::Container(records);
}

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

class CallOutProductionRoad : public e2e::HostUploadRoad<::testing::TestWithParam<CallOutCase>> {
 protected:
  // The site's stored block (the image's) and dial-out settings, which the
  // sheet's Load reads.
  std::string StoreSite(int type, const DialOut& d) {
    const std::string image = WriteSheetImage(type);
    const Bytes block(image_.blockArea, image_.blockArea + block384::kSize);
    EXPECT_TRUE(platform::files::CreateFolderPath(folder_));
    cb::PutFile(folder_ + "/R__12_34.HHH", cb::Container(cb::RawRecord(1, 61, 4 + block384::kSize, block)));
    cb::PutFile(folder_ + "/R__12_34.rdo", RdoFile(d));
    return image;
  }
};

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
    EXPECT_EQ(run.road, (std::vector<std::string>{"dialog 7007", "dialog 7037", "dialog_end 7037", "dialog 7038",
                                                   "box The logger replied with a version error.", "dialog_end 7038",
                                                   "dialog 7037", "dialog_end 7037", "dialog_end 7007", "result 1"}));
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
