// The uploads from the host program: the sheet's Upload, the upload dialog's
// rows, the session over a pseudo-terminal against loggersim; the writes
// loggersim saved equal, byte for byte, what the working image and the clock
// give. The command-word families send their block as HEX lines, the
// record-frame families (49, 53) one SYN frame of tagged records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/parameter_image.h"
#include "common/system_settings.h"
#include "entry/entry_test_support.h"
#include "entry/host_run.h"
#include "family_road.h"
#include "loggersim_process.h"
#include "params/model/block224_view.h"
#include "params/model/block224_view71.h"
#include "params/model/block384_view.h"
#include "params/model/block426_view.h"
#include "params/model/block74_view.h"
#include "platform/files.h"
#include "store/location_folders.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/record_store.h"
#include "support/temp_folder.h"
#include "transfer/framed_block_upload_session_dlg.h"
#include "transfer/upload_choice.h"
#include "support/test_names.h"
#include "upload_road_support.h"

namespace {

namespace files = platform::files;
using e2e::Bytes;
using e2e::SavedWrite;

struct RoadCase {
  const char* name;
  int type;
  std::vector<int> rows;  // the rows' item data checked on the upload dialog
  std::vector<char> writes;
  int clockAt;      // the block's clock field; -1: the block is not sent
  bool clockSet;    // the block carries the PC clock, else bit 7 is set
  bool clockOnly;   // a clock-only line at 0x5A
  std::string status;  // the session's status line as it ended
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

using e2e::IsClockBetween;
using e2e::kUploadRoad;
using e2e::UploadRun;
using UploadRoad = e2e::HostUploadRoad<>;

class CommandWordUploadRoad : public UploadRoad, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(CommandWordUploadRoad, TheLoggerKeepsTheBytesTheRowsAsk) {
  const RoadCase& c = GetParam();
  const UploadRun run = RunUpload(c.type, WriteImage(), c.rows);
  const std::time_t before = run.before;
  const std::time_t after = run.after;
  EXPECT_EQ(run.road, kUploadRoad);
  EXPECT_EQ(run.status, c.status);
  // The calling model's last-known settings were stored before its table.
  EXPECT_EQ(files::Exists(folder_ + "/R__12_34.rdo"), c.type == 51);

  const std::vector<SavedWrite>& writes = run.writes;
  std::vector<char> commands;
  for (const SavedWrite& w : writes) commands.push_back(w.command);
  ASSERT_EQ(commands, c.writes);
  for (const SavedWrite& w : writes) {
    if (w.command == 'Q' || w.command == 't') {
      EXPECT_TRUE(w.bytes.empty());
    }
    if (w.command == 'W') {
      EXPECT_EQ(w.address, 0u);
      Bytes expected = SavedBlock(64);
      ASSERT_EQ(w.bytes.size(), expected.size());
      const std::size_t at = static_cast<std::size_t>(c.clockAt);
      if (c.clockSet) {
        EXPECT_TRUE(IsClockBetween(&w.bytes[at], before, after));
        std::copy(w.bytes.begin() + static_cast<long>(at), w.bytes.begin() + static_cast<long>(at + 6),
                  expected.begin() + static_cast<long>(at));
      } else {
        expected[at] |= 0x80;
      }
      std::vector<std::size_t> differ;
      for (std::size_t i = 0; i < expected.size(); ++i)
        if (w.bytes[i] != expected[i]) differ.push_back(i);
      EXPECT_EQ(differ, std::vector<std::size_t>{}) << "bytes that differ from the image";
    }
    if (w.command == 'Z') {
      // The call-out table, the power window, the time of day: each by its code.
      ASSERT_GE(w.bytes.size(), 2u);
      const std::size_t size = w.bytes[0] == 0x09 ? 226 : w.bytes[0] == 0x0B ? 8 : w.bytes[0] == 0x0A ? 10 : 0;
      EXPECT_EQ(w.bytes.size(), size);
      EXPECT_EQ(w.bytes[1], 0);
      EXPECT_EQ(w.address, 0u);
      if (w.bytes[0] == 0x0A && size == w.bytes.size()) {
        EXPECT_EQ(Bytes(w.bytes.begin() + 2, w.bytes.begin() + 6), (Bytes{'0', '0', '0', '0'}));
        bool between = false;
        for (std::time_t t = before; t <= after; ++t) {
          std::tm local{};
          localtime_r(&t, &local);
          between = between || (w.bytes[6] == local.tm_sec && w.bytes[7] == local.tm_min && w.bytes[8] == local.tm_hour);
        }
        EXPECT_TRUE(between);
      }
    }
    if (w.command == 'w') {
      EXPECT_EQ(w.address, 0x5Au);
      ASSERT_EQ(w.bytes.size(), 7u);
      EXPECT_TRUE(IsClockBetween(w.bytes.data(), before, after));
      EXPECT_EQ(w.bytes[6], 0);
    }
  }
}

// Rows: 1 the block, 2 the clock, then 3 the command (and for 51 and 52: 3
// the dial-out settings, 4 the command).
INSTANTIATE_TEST_SUITE_P(
    Host, CommandWordUploadRoad,
    ::testing::Values(
        RoadCase{"Type57BlockClockCommand", 57, {1, 2, 3}, {'Q', 't', 'W'}, 4, true, false, "Sending"},
        RoadCase{"Type48BlockKeepsItsClock", 48, {1}, {'Q', 't', 'W'}, 4, false, false, "Sending"},
        RoadCase{"Type4ClockOnly", 4, {2}, {'w'}, -1, false, true, "Sending"},
        RoadCase{"Type6BlockAndClock", 6, {1, 2}, {'Q', 't', 'W'}, 12, true, false, "Sending"},
        RoadCase{"Type1BlockAndClock", 1, {1, 2}, {'Q', 't', 'W'}, 4, true, false, "Sending"},
        RoadCase{"Type51BlockAndDialOut", 51, {1, 3}, {'Q', 't', 'W', 'Z', 'Z', 'Z'}, 4, false, false, "Sending"}),
    test_names::ByName());

// --- record frames (types 49 and 53) -------------------------------------------------------

struct FrameCase {
  const char* name;
  int type;
  std::vector<int> rows;  // 1 parameters, 2 record 10, 3 record 12, 4 clock
  std::uint8_t rateByte;  // block byte 20
  bool production = false;  // the host in production mode, the box left ticked
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

constexpr char kRoadName[] = "Road5";

// The records the logger must be sent, built here from the block by the
// families' tables; clockAt gets where the clock record's six bytes start
// (or stays npos).
Bytes ExpectedRecords(const FrameCase& c, const Bytes& b, std::size_t& clockAt) {
  const auto has = [&](int row) { return std::find(c.rows.begin(), c.rows.end(), row) != c.rows.end(); };
  const bool parameters = has(1);
  Bytes out;
  if (parameters) {
    if (c.type == 49) {
      out.insert(out.end(), {2, b[18], b[19]});
    } else {
      out.push_back(18);
      out.insert(out.end(), b.begin() + 74, b.begin() + 82);
    }
    out.push_back(9);
    for (int i = 0; i < 16; ++i) out.push_back(i < 5 ? static_cast<std::uint8_t>(kRoadName[i]) : ' ');
    out.push_back(13);
    out.insert(out.end(), b.begin() + 96, b.begin() + 224);
    out.insert(out.end(), {8, b[36], b[37]});
    if (b[20] == 0x3C) out.insert(out.end(), {31, 0, 1});
    else if (b[20] & 0x80) out.insert(out.end(), {31, 1, 0});
    else out.insert(out.end(), {31, b[20], 0});
    out.insert(out.end(), {33, b[21]});
  }
  if (c.production && c.type == 53) {
    out.push_back(48);
    out.insert(out.end(), b.begin() + 22, b.begin() + 31);
  }
  clockAt = std::string::npos;
  if (has(4)) {
    out.push_back(1);
    clockAt = out.size();
    out.insert(out.end(), 6, 0);
  }
  if (has(3)) out.push_back(12);
  if (has(2)) out.push_back(10);
  if (c.production && c.type == 49 && b[73] >= 0x20) out.insert(out.end(), {49, b[58]});
  if (parameters && (b[20] & 0x80)) out.insert(out.end(), {3, b[20], 0});
  return out;
}

class RecordFrameUploadRoad : public UploadRoad, public ::testing::WithParamInterface<FrameCase> {
 protected:
  // The family's block for logger 1234 with a five-character name, a
  // comment of distinct bytes (DLE among them) and the case's byte 20.
  std::string WriteBlockImage(const FrameCase& c) {
    image_.Clear();
    std::uint8_t* b = image_.blockArea;
    std::string zone, location;
    if (c.type == 49) {
      CBlock224PairView view(b);
      view.SetDefaults("__12", "_34");
      view.GetLoggerId(zone, location);
    } else {
      CBlock224View view(b);
      view.SetDefaults("__12", "_34");
      view.GetLoggerId(zone, location);
    }
    EXPECT_EQ(zone + location, "__12_34");
    std::memset(b + 38, 0, 16);
    std::memcpy(b + 38, kRoadName, 5);
    for (int i = 0; i < 128; ++i) b[96 + i] = static_cast<std::uint8_t>(0x10 + i % 0x70);
    b[20] = c.rateByte;
    if (c.production) b[73] = 'A';  // a model the production record goes for
    const std::string path = tmp_.Path("image.bin");
    EXPECT_TRUE(files::WriteFileAtomic(path, &image_, sizeof image_));
    return path;
  }
};

TEST_P(RecordFrameUploadRoad, TheLoggerTakesTheRecordsTheRowsAsk) {
  const FrameCase& c = GetParam();
  const UploadRun run = RunUpload(c.type, WriteBlockImage(c), c.rows, {{}, 7038, c.production});
  EXPECT_EQ(run.road, c.production ? e2e::kProductionRoad : kUploadRoad);
  EXPECT_EQ(run.status, "Sending");
  const Bytes block = SavedBlock(224);
  if (c.production && c.type == 49) {
    EXPECT_GE(block[73], 0x20) << "a model the production record goes for";
  }
  // The sheet kept the name (its page fills it up with blanks) and the
  // comment of the image as far as its page holds it (124 characters).
  EXPECT_EQ(Bytes(block.begin() + 38, block.begin() + 43), Bytes(image_.blockArea + 38, image_.blockArea + 43));
  EXPECT_EQ(Bytes(block.begin() + 96, block.begin() + 220), Bytes(image_.blockArea + 96, image_.blockArea + 220));

  ASSERT_EQ(run.writes.size(), 1u);
  const SavedWrite& w = run.writes[0];
  EXPECT_EQ(w.command, 'W');
  EXPECT_EQ(w.address, 0u);
  std::size_t clockAt = 0;
  Bytes expected = ExpectedRecords(c, block, clockAt);
  ASSERT_EQ(w.bytes.size(), expected.size());
  if (clockAt != std::string::npos) {
    EXPECT_TRUE(IsClockBetween(&w.bytes[clockAt], run.before, run.after));
    std::copy_n(w.bytes.begin() + static_cast<long>(clockAt), 6, expected.begin() + static_cast<long>(clockAt));
  }
  std::vector<std::size_t> differ;
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (w.bytes[i] != expected[i]) differ.push_back(i);
  EXPECT_EQ(differ, std::vector<std::size_t>{}) << "bytes that differ from the records";
}

// Without the host flag the production records (48, 49) never go.
INSTANTIATE_TEST_SUITE_P(
    Host, RecordFrameUploadRoad,
    ::testing::Values(FrameCase{"Type49EveryRowRateBit7", 49, {1, 2, 3, 4}, 0x85},
                      FrameCase{"Type49ParametersRate3C", 49, {1}, 0x3C},
                      FrameCase{"Type53ParametersAndClock", 53, {1, 4}, 0x05},
                      FrameCase{"Type53ClockAndRecord10", 53, {2, 4}, 0x85},
                      FrameCase{"Type49EveryRowInProduction", 49, {1, 2, 3, 4}, 0x85, true},
                      FrameCase{"Type53ParametersInProduction", 53, {1}, 0x05, true}),
    test_names::ByName());

// --- framed blocks (types 11 and 66) -------------------------------------------------------

struct FramedCase {
  const char* name;
  int type;
  std::vector<int> rows;  // 1 recording, 2 settings, 3 clock, 4 command
  std::vector<char> writes;
  std::string status;
};

void PrintTo(const FramedCase& c, std::ostream* os) { *os << c.name; }

class FramedBlockUploadRoad : public UploadRoad, public ::testing::WithParamInterface<FramedCase> {
 protected:
  std::string WriteBlockImage() {
    image_.Clear();
    std::uint8_t* b = image_.blockArea;
    std::string zone, location;
    CBlock426View view(b);
    view.SetDefaults("__12", "_34");
    view.GetLoggerId(zone, location);
    EXPECT_EQ(zone + location, "__12_34");
    b[270] = 1;  // logging, so no warning box
    const std::string path = tmp_.Path("image.bin");
    EXPECT_TRUE(files::WriteFileAtomic(path, &image_, sizeof image_));
    return path;
  }
};

TEST_P(FramedBlockUploadRoad, TheLoggerTakesTheBlockTheRowsAsk) {
  const FramedCase& c = GetParam();
  const UploadRun run = RunUpload(c.type, WriteBlockImage(), c.rows);
  EXPECT_EQ(run.road, kUploadRoad);
  EXPECT_EQ(run.status, c.status);
  std::vector<char> commands;
  for (const SavedWrite& w : run.writes) commands.push_back(w.command);
  ASSERT_EQ(commands, c.writes);
  for (const SavedWrite& w : run.writes) {
    EXPECT_EQ(w.address, 0u);
    if (w.command == 'Q') {
      EXPECT_TRUE(w.bytes.empty());
    }
    if (w.command == 'W') {
      // The clock record alone, its year in the years-since-1900 form, and
      // the block's one '_' of padding.
      ASSERT_EQ(w.bytes.size(), 8u);
      EXPECT_EQ(w.bytes[0], 0x01);
      EXPECT_EQ(w.bytes[7], '_');
      EXPECT_TRUE(IsClockBetween(&w.bytes[1], run.before, run.after, 100));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Host, FramedBlockUploadRoad,
    ::testing::Values(FramedCase{"Type11CommandOnly", 11, {4}, {'Q'}, "Sending"},
                      FramedCase{"Type11ClockOnly", 11, {3}, {'W'}, "Sending"},
                      FramedCase{"Type66ClockOnly", 66, {3}, {'W'}, "Sending"}),
    test_names::ByName());

// The sixteen-channel loggers (10, 61, 62) and type 71 from their own sheets:
// each 'W' equals the framed block the test builds from the block the sheet
// saved by the session's own group tables, with the clock found in the write.
struct SheetFramedCase {
  const char* name;
  int type;
  std::vector<int> rows;
  std::vector<char> writes;
  // The choice the rows give (71: settings, command, recording twice, clock;
  // 10: identity, command, recording, call-out, clock time, clock).
  UploadChoice11 choice71;
  UploadChoice10 choice10;
};

void PrintTo(const SheetFramedCase& c, std::ostream* os) { *os << c.name; }

class SheetFramedBlockRoad : public UploadRoad, public ::testing::WithParamInterface<SheetFramedCase> {
 protected:
  // The records of the groups as the logger takes them out of the frame, its
  // clock record carrying clock, and the one '_' of padding.
  static Bytes Framed(const SheetFramedCase& c, Bytes block, const std::uint8_t clock[6]) {
    using Session = CFramedBlockUploadSessionDlg;
    const std::vector<Session::Group> groups =
        c.type == 71 ? CType71UploadSessionDlg::RecordGroups(CType71UploadSessionDlg::Family::Type71, 71, c.choice71,
                                                             0, block.data(), clock)
                     : CType10UploadSessionDlg::ParameterGroups(c.choice10, 0, block.data(), clock);
    Bytes records;
    for (const Session::Group& g : groups)
      for (const auto& r : g.records) records.insert(records.end(), r.begin(), r.end());
    records.push_back('_');
    return records;
  }
};

TEST_P(SheetFramedBlockRoad, TheLoggerTakesTheBlockTheSheetSaved) {
  const SheetFramedCase& c = GetParam();
  const UploadRun run = RunUpload(c.type, WriteSheetImage(c.type), c.rows);
  EXPECT_EQ(run.road, kUploadRoad);
  std::vector<char> commands;
  for (const SavedWrite& w : run.writes) commands.push_back(w.command);
  ASSERT_EQ(commands, c.writes);
  const Bytes saved = SavedBlock(c.type == 71 ? block224_71::kSize : block384::kSize);
  const SavedWrite& first = run.writes.front();
  if (first.command != 'W') {
    EXPECT_TRUE(first.bytes.empty());
    return;
  }
  // Where the clock lies: the bytes two different clocks change.
  const std::uint8_t zeros[6] = {};
  const std::uint8_t ones[6] = {1, 1, 1, 1, 1, 1};
  const Bytes a = Framed(c, saved, zeros);
  const Bytes b = Framed(c, saved, ones);
  ASSERT_EQ(a.size(), b.size());
  std::size_t at = 0;
  while (at < a.size() && a[at] == b[at]) ++at;
  if (at == a.size()) {  // no clock asked for
    EXPECT_EQ(first.bytes, a);
    return;
  }
  ASSERT_LE(at + 6, first.bytes.size());
  std::uint8_t clock[6];
  std::memcpy(clock, first.bytes.data() + at, 6);
  EXPECT_TRUE(IsClockBetween(clock, run.before, run.after, 100) || IsClockBetween(clock, run.before, run.after, 0));
  EXPECT_EQ(first.bytes, Framed(c, saved, clock));
  EXPECT_EQ(first.address, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Host, SheetFramedBlockRoad,
    ::testing::Values(
        SheetFramedCase{"Type71RecordingSettingsClock", 71, {1, 2, 3}, {'W'}, {1, 0, 1, 1, 1, 0}, {}},
        SheetFramedCase{"Type71SettingsOnly", 71, {2}, {'W'}, {1, 0, 0, 0, 0, 0}, {}},
        SheetFramedCase{"Type71RestartOnly", 71, {4}, {'Q'}, {}, {}},
        // Type 10 calls out: its clock row also sends the clock-time record.
        SheetFramedCase{"Type10RecordingAndClock", 10, {1, 2}, {'W', 'W'}, {}, {1, 0, 1, 0, 0, 1, 0}},
        SheetFramedCase{"Type61ClockOnly", 61, {2}, {'W'}, {}, {0, 0, 0, 0, 0, 1, 0}},
        SheetFramedCase{"Type62ClockOnlyThenClockTime", 62, {2}, {'W', 'W'}, {}, {0, 0, 0, 0, 0, 1, 0}},
        SheetFramedCase{"Type61Restart", 61, {4}, {'Q'}, {}, {}}),
    test_names::ByName());

}  // namespace
