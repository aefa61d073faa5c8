// The upload session of types 14 and 15: its steps by choice, the two
// preparations of the working image (channel table, calibrations and meter
// groups; network, FTP and schedule blocks), and whole runs against the
// simulated logger on a fake port, where every write lands in the logger's
// settings memory.
#include "transfer/type14_upload_session_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <span>
#include <utility>
#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "common/stamp_conversions.h"
#include "loggersim/sim_logger_peer.h"
#include "params/model/block426_ext_view.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/temp_folder.h"
#include "support/test_names.h"

namespace {

using commstest::CommsDialogFixture;
using Bytes = std::vector<std::uint8_t>;
using S = CType14UploadSessionDlg;
using Settings = CommsSettingsImage;
namespace mem = type14_memory;
namespace clk = platform::clock;

// Start of the simulated logger's settings memory; a '#' write to address A lands at offset A -
// kBase, so 0x43F878 is offset 0x78 and 0x43F879 is offset 0x79.
constexpr std::uint32_t kBase = 0x43F800;

// The choice with the numbered flags set (0-10; 11 the production flag).
UploadChoice12 Choice(const std::vector<int>& flags) {
  // Twelve 32-bit fields that are copied whole into UploadChoice12; each number in flags must be
  // 0-11, and a listed number sets its field to 1.
  std::int32_t fields[12] = {};
  for (int f : flags) fields[f] = 1;
  UploadChoice12 c{};
  // The copy below only matches the choice's layout if the struct is exactly twelve 32-bit fields,
  // so a size change stops the build here.
  static_assert(sizeof c == sizeof fields);
  std::memcpy(&c, fields, sizeof c);
  return c;
}

// --- steps ---------------------------------------------------------------------------------------

struct StepCase {
  const char* name;
  std::vector<int> flags;
  std::vector<std::int32_t> steps;
};

// Each case lists the step codes in the order Steps must return them: 55 always comes first, and
// 45 (restart) comes last in "Everything". The clock flag 7 alone gives 55, 40, 54, 51, 52, 41,
// and flags 2, 4, 6, 10 and 11 add nothing.
const StepCase kStepCases[] = {
    {"ClockOnly", {7}, {55, 40, 54, 51, 52, 41}},
    {"RecordingAndClock", {5, 7}, {55, 42, 56, 43, 44, 38, 53, 39, 40, 54, 51, 52, 41}},
    {"EmptyChoiceStillSendsTheVersionMark", {}, {55}},
    {"Identity", {0}, {55, 36, 37}},
    {"ChannelModeAlone", {3}, {55, 51, 52, 41}},
    {"CommunicationSettings", {8}, {55, 46, 47, 48, 49}},
    {"SimNumber", {9}, {55, 50}},
    {"Restart", {1}, {55, 45}},
    {"FlagsThatPlayNoPart", {2, 4, 6, 10, 11}, {55}},
    {"Everything", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     {55, 36, 37, 42, 56, 43, 44, 38, 53, 39, 46, 47, 48, 49, 50, 40, 54, 51, 52, 41, 45}},
};

class Type14Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Type14Steps, ByChoice) {
  const StepCase& c = GetParam();
  const UploadChoice12 choice = Choice(c.flags);
  EXPECT_EQ(S::Steps(choice), c.steps);
}

// ByName gives each instance the case's name field, so a failing case reports its name rather than
// its index.
INSTANTIATE_TEST_SUITE_P(Cases, Type14Steps, ::testing::ValuesIn(kStepCases), test_names::ByName());

// --- preparations ----------------------------------------------------------------------------------

// A session over a working image of distinct bytes below 0x80 whose
// extended record maps channels 0-3 to the codes given.
class Type14Session : public CommsDialogFixture {
 protected:
  // Each test starts from this image, which no test shares.
  Type14Session() {
    std::uint8_t* a = Area();
    // 11 and 127 share no factor, so the pattern repeats only every 127 bytes and all values stay
    // in 0-126: byte 0 holds 5, byte 1 holds 16 and byte 12 holds (132 + 5) % 127 = 10.
    for (std::size_t i = 0; i < kBlockAreaSize; ++i) a[i] = static_cast<std::uint8_t>((i * 11 + 5) % 127);
    // No channel has a sensor until a test gives it one, so the cases control every sensor flag.
    for (int c = 0; c < 4; ++c) CBlock426ExtView(a).SetChannelSensorKind(c, 0);
    settings_.SetDefaults();
    job_ = Job(1, 0, 14);
  }

  std::uint8_t* Area() { return session_.GetWorkingImage().blockArea; }
  std::uint8_t* Comms() { return session_.GetCommsSettings().bytes; }

  // The extended record's pairs: pair p has kind 1 and code codes[p]; the
  // code list holds nothing else.
  void MapCodes(const std::vector<std::uint8_t>& codes) {
    // Pairs start at record offset 90, two bytes each, and the 16 cleared bytes cover eight pairs,
    // so codes holds at most 8 entries. For example {9, 10} gives record[90..93] = 1, 9, 1, 10.
    // The 32 bytes from 224 are cleared so that no leftover code can match.
    std::uint8_t* record = Area() + mem::kMirror;
    std::memset(record + 90, 0, 16);
    std::memset(record + 224, 0, 32);
    for (std::size_t p = 0; p < codes.size(); ++p) {
      record[90 + 2 * p] = 1;
      record[91 + 2 * p] = codes[p];
    }
  }

  // The tests read everything the dialog prepares or builds back from session_'s working image and
  // comms settings. The zone defaults to 128 unless a test passes another.
  std::unique_ptr<S> Make(const UploadChoice12& choice, const char* sim = nullptr, std::uint8_t zone = 128) {
    return std::make_unique<S>(&choice, 2, zone, sim, &job_, nullptr, session_);
  }

  // Copies a stretch's bytes out of the working image, so before and after snapshots can be
  // compared as vectors.
  Bytes At(const mem::Stretch& s) { return Bytes(Area() + s.offset(), Area() + s.offset() + s.length); }

  CLoggerSession session_;
  // This binds to session_, so session_ must stay declared above it, because members are built in
  // declaration order.
  CommsSettingsImage& settings_ = session_.GetCommsSettings();
  ConnectionJob job_{};
};

struct ChannelCase {
  const char* name;
  // Channel indexes 0-3 here, matching the four channels of the extended record.
  std::vector<int> sensors;   // channels with a sensor
  std::vector<int> enabled;   // enabled in the first recording
  std::vector<int> averaged;
  std::vector<int> discarded;
  // The channel table expected after preparation. For example, TwoSensorsSecondAveraged expects
  // state 1 with code 9, then 0 with 10, then 2 with 10, and zeros after.
  std::vector<std::uint8_t> table;  // 16 bytes: {state, code} x 8
  int keptCalibrations;             // entries from 0 on that keep the image's calibration bytes
  // Entries before filledFrom either keep their bytes or take a channel's calibration; entries
  // from filledFrom on must read scale 1.0 and offset 0.
  int filledFrom;                   // the first entry with scale 1.0 and offset 0
};

const ChannelCase kChannelCases[] = {
    {"TwoSensorsSecondAveraged", {0, 1}, {0}, {1}, {},
     {1, 9, 0, 10, 2, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 3},
    {"NoSensor_OneEntryOfCodeI", {}, {0, 1, 2, 3}, {0}, {}, {0, 0x49, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 1},
    {"SensorOnChannel3Only_TwoEntriesOfCodeIBefore", {2}, {2}, {}, {},
     {0, 0x49, 0, 0x49, 1, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 3},
    {"AveragedAndDiscarded_State3", {0, 3}, {0, 3}, {0, 3}, {3},
     {1, 9, 0, 0x49, 0, 0x49, 1, 12, 2, 9, 3, 12, 0, 0, 0, 0}, 0, 6},
    {"FourSensorsAllAveraged_EightEntries", {0, 1, 2, 3}, {1, 3}, {0, 1, 2, 3}, {1},
     {0, 9, 1, 10, 0, 11, 1, 12, 2, 9, 3, 10, 2, 11, 2, 12}, 0, 8},
};

class Type14ChannelMemory : public Type14Session, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(Type14ChannelMemory, TableCalibrationsAndCodes) {
  const ChannelCase& c = GetParam();
  CBlock426ExtView view(Area());
  for (int ch : c.sensors) view.SetChannelSensorKind(ch, 1);
  for (int ch = 0; ch < 4; ++ch) {
    const auto has = [&](const std::vector<int>& v) { return std::find(v.begin(), v.end(), ch) != v.end() ? 1 : 0; };
    view.SetChannelEnabled(0, ch, has(c.enabled));
    view.SetChannelAveraged(ch, has(c.averaged));
    view.SetChannelDiscarded(ch, has(c.discarded));
  }
  // Codes 9-12 stand for channels 0-3, which the checks below reverse as code - 9.
  MapCodes({9, 10, 11, 12});
  // Snapshot taken before the dialog exists, so entries expected to keep the image's calibration
  // bytes can be compared against the original.
  const Bytes before = At(mem::kCalibration);
  auto dlg = Make(Choice({}));
  dlg->PrepareChannelMemory();

  EXPECT_EQ(At(mem::kChannelTable), c.table);
  const Bytes calibration = At(mem::kCalibration);
  // The calibration stretch holds eight 8-byte entries, each a 32-bit float scale followed by a
  // 32-bit float offset.
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const std::uint8_t state = c.table[2 * k], code = c.table[2 * k + 1];
    const std::uint8_t* entry = calibration.data() + 8 * k;
    if (k >= c.filledFrom) {
      EXPECT_EQ(bytes::F32(entry), 1.0f);
      EXPECT_EQ(bytes::F32(entry + 4), 0.0f);
    } else if (code == 0x49 && state == 0) {
      EXPECT_EQ(Bytes(entry, entry + 8), Bytes(before.begin() + 8 * k, before.begin() + 8 * k + 8));
    } else {
      const int channel = code - 9;
      int kind = 0;
      double scale = 0, offset = 0;
      view.GetChannelCalibration(14, channel, &kind, &scale, &offset);
      EXPECT_EQ(bytes::F32(entry), static_cast<float>(scale));
      EXPECT_EQ(bytes::F32(entry + 4), static_cast<float>(offset));
      EXPECT_EQ(Area()[mem::kChannelCodes + channel], code);
    }
  }
  // Only checks the case table itself: entries kept from the image never reach past the first
  // filled entry.
  EXPECT_LE(c.keptCalibrations, c.filledFrom);
  // The name goes to its stretch as 16 characters.
  EXPECT_EQ(std::memcmp(Area() + mem::kName.offset(), Area() + 120, 16), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type14ChannelMemory, ::testing::ValuesIn(kChannelCases), test_names::ByName());

// Meter groups are 11 bytes each: five image bytes, the 4-byte clock seconds, a 1 and one more
// image byte.
TEST_F(Type14Session, MeterGroups_ByTheEntrysCode_WithTheLoggerClock) {
  CBlock426ExtView view(Area());
  for (int ch = 0; ch < 4; ++ch) {
    view.SetChannelSensorKind(ch, 1);
    view.SetChannelAveraged(ch, 0);
  }
  // Entries 0-3 take codes 13, 5, 16 and 7: groups 0 and 2, the meter flag, nothing.
  MapCodes({13, 5, 16, 7});
  const Bytes groupsBefore = At(mem::kMeterGroups);
  // The meter flag starts at 0x01 and must end at 0x81, so preparation sets its top bit and keeps
  // the rest.
  Area()[mem::kMeterFlag.offset()] = 0x01;
  auto dlg = Make(Choice({}));
  std::uint8_t stamp[6];
  // The stamp's seconds are expected two hours past GetNowStamp. The same value must fill the
  // groups' time bytes, so it is taken before PrepareChannelMemory.
  const std::int64_t now = dlg->MakeLoggerClockStamp(stamp);
  EXPECT_EQ(now, CSystemSettings::GetNowStamp(nullptr, 0) + 2 * 3600);
  dlg->PrepareChannelMemory();

  const Bytes groups = At(mem::kMeterGroups);
  // For entry l the bytes come from stride-19 offsets. For example, l = 2 reads bytes 481,
  // 465-468, then the clock, 1 and byte 483.
  const auto group = [&](int l) {
    const std::uint8_t* a = Area();
    Bytes g{a[443 + 19 * l], a[427 + 19 * l], a[428 + 19 * l], a[429 + 19 * l], a[430 + 19 * l]};
    Bytes t(4);
    bytes::PutU32(t.data(), static_cast<std::uint32_t>(now));
    g.insert(g.end(), t.begin(), t.end());
    g.push_back(1);
    g.push_back(a[445 + 19 * l]);
    return g;
  };
  EXPECT_EQ(Bytes(groups.begin(), groups.begin() + 11), group(0));
  // Codes 5 and 7 make entries 1 and 3 leave their groups untouched, so bytes 11-21 and 33 onward
  // must match the snapshot.
  EXPECT_EQ(Bytes(groups.begin() + 11, groups.begin() + 22), Bytes(groupsBefore.begin() + 11, groupsBefore.begin() + 22));
  EXPECT_EQ(Bytes(groups.begin() + 22, groups.begin() + 33), group(2));
  EXPECT_EQ(Bytes(groups.begin() + 33, groups.end()), Bytes(groupsBefore.begin() + 33, groupsBefore.end()));
  EXPECT_EQ(Area()[mem::kMeterFlag.offset()], 0x81);
}

// --- settings memory -----------------------------------------------------------------------------

TEST_F(Type14Session, PowerWindows_FromEntriesOneToFour_NoMidnightCorrection) {
  // Each window is stored as a start in minutes and a length. For 22:00-06:00 the start is 22*60 =
  // 1320, and the length is 360 - 1320 = -960, held in 16 bits as 65536 - 960 = 64576. For
  // 01:30-01:45 the start is 90 and the length 15.
  struct Window {
    std::uint8_t startMinute, startHour, endMinute, endHour;
    std::uint16_t start, length;
  } const windows[] = {
      {0, 22, 0, 6, 1320, 64576},  // 22:00-06:00: -960 as a 16-bit value
      {0, 6, 0, 22, 360, 960},
      {30, 1, 45, 1, 90, 15},
      {0, 0, 0, 0, 0, 0},
  };
  // Call-window entries are 6 bytes, with minute and hour pairs at bytes 2-5; only entries 1-4
  // feed the schedule.
  std::uint8_t* entries = Comms() + Settings::kCallWindows;
  // Entry 0 (what the pages of other types edit) is not read.
  entries[0] = 1;
  entries[2] = 10;
  entries[3] = 10;
  for (int i = 0; i < 4; ++i) {
    std::uint8_t* e = entries + 6 * (i + 1);
    // Alternating 0 and 1 shows that windows are written whether or not this byte is set.
    e[0] = static_cast<std::uint8_t>(i % 2);  // the enabled byte plays no part
    e[2] = windows[i].startMinute;
    e[3] = windows[i].startHour;
    e[4] = windows[i].endMinute;
    e[5] = windows[i].endHour;
  }
  Make(Choice({}))->PrepareSettingsMemory();
  // The schedule begins with four 4-byte slots, each a 16-bit start followed by a 16-bit length.
  const std::uint8_t* schedule = Area() + mem::kSchedule.offset();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bytes::U16(schedule + 4 * i), windows[i].start);
    EXPECT_EQ(bytes::U16(schedule + 4 * i + 2), windows[i].length);
  }
}

struct CallCase {
  const char* name;
  std::uint8_t frequency;
  std::uint8_t destination;
  std::uint8_t firstIndex;  // number index of call time 0
  // The 16-bit interval expected at schedule offset 48.
  std::uint16_t interval;   // 0: the image's bytes stay
  std::uint8_t mode;
  // Kind byte of entry 0. In frequency mode the table has it as base | 1 when firstIndex is 0 or 1
  // and plain base otherwise; base is 0x20 for destination 0 and 0x10 for any other. For example,
  // 0xEF with destination 1 and index 1 gives 0x11.
  std::uint8_t firstKind;
  std::uint8_t otherKind;   // of entries 1-7 (frequency mode)
};

// Code 0xFF selects the call-table mode (mode 2, times copied from the call times); each other
// code gives mode 1 with a fixed interval, and any code not listed falls to 720.
const CallCase kCallCases[] = {
    {"Code0xF7_Interval60ModeOne", 0xF7, 0, 3, 60, 1, 0x20, 0x20},
    {"Code0xBF_Interval360", 0xBF, 2, 3, 360, 1, 0x10, 0x10},
    {"Code0xDF_Interval240", 0xDF, 0, 0, 240, 1, 0x21, 0x20},
    {"Code0xEF_Interval120", 0xEF, 1, 1, 120, 1, 0x11, 0x10},
    {"Code0xFB_Interval30", 0xFB, 0, 2, 30, 1, 0x20, 0x20},
    {"Code0xFD_Interval15", 0xFD, 0, 0, 15, 1, 0x21, 0x20},
    {"Code0xFE_Interval5", 0xFE, 0, 0, 5, 1, 0x21, 0x20},
    {"OtherCode_Interval720", 0x00, 0, 0, 720, 1, 0x21, 0x20},
    {"CallTableMode_TimesAndIndexes", 0xFF, 5, 0, 0, 2, 0x11, 0},
};

class Type14CallEntries : public Type14Session, public ::testing::WithParamInterface<CallCase> {};

TEST_P(Type14CallEntries, KindModeTimesAndInterval) {
  const CallCase& c = GetParam();
  std::uint8_t* s = Comms();
  s[Settings::kFrequency1] = c.frequency;
  s[Settings::kDataDestination] = c.destination;
  // Call time k: minute 5k+1, hour k+2, number index k % 3 (call time 0: firstIndex).
  for (int k = 0; k < 24; ++k) {
    s[Settings::kCallTimes + 3 * k] = static_cast<std::uint8_t>(5 * k + 1);
    s[Settings::kCallTimes + 3 * k + 1] = static_cast<std::uint8_t>(k + 2);
    s[Settings::kCallTimes + 3 * k + 2] = static_cast<std::uint8_t>(k % 3);
  }
  s[Settings::kCallTimes + 2] = c.firstIndex;
  const Bytes before = At(mem::kSchedule);
  Make(Choice({}))->PrepareSettingsMemory();
  const Bytes after = At(mem::kSchedule);
  const std::uint8_t base = c.destination ? 0x10 : 0x20;
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    // The eight call entries sit from schedule offset 16, 4 bytes each: kind, mode, minute, hour.
    const std::uint8_t* e = after.data() + 16 + 4 * k;
    EXPECT_EQ(e[1], c.mode);
    if (c.frequency == 0xFF) {
      // In table mode the kind comes from each entry's number index: index 0 or 1 sets low bits
      // index + 1 on base, and index 2 leaves base. For example, k = 1 with destination 5 gives
      // 0x12.
      const int index = k == 0 ? c.firstIndex : k % 3;
      EXPECT_EQ(e[0], index <= 1 ? base | (index + 1) : base);
      EXPECT_EQ(e[2], 5 * k + 1);
      EXPECT_EQ(e[3], k + 2);
    } else {
      EXPECT_EQ(e[0], k == 0 ? c.firstKind : c.otherKind);
      // In frequency mode the minute and hour bytes are not the preparation's and keep the image's
      // values.
      EXPECT_EQ(e[2], before[16 + 4 * k + 2]);
      EXPECT_EQ(e[3], before[16 + 4 * k + 3]);
    }
  }
  if (c.interval) EXPECT_EQ(bytes::U16(after.data() + 48), c.interval);
  else EXPECT_EQ(Bytes(after.begin() + 48, after.begin() + 50), Bytes(before.begin() + 48, before.begin() + 50));
  // Bytes 79-81 are not the preparation's.
  EXPECT_EQ(Bytes(after.begin() + 79, after.end()), Bytes(before.begin() + 79, before.end()));
}

INSTANTIATE_TEST_SUITE_P(Cases, Type14CallEntries, ::testing::ValuesIn(kCallCases), test_names::ByName());

TEST_F(Type14Session, Texts_CutToTheirFields_WithTheLastByteZero) {
  std::uint8_t* s = Comms();
  // 59 characters fill the 60-byte source field, and the 32-byte target keeps 31 of them plus a
  // closing zero. In the same way the 19-character password keeps 15 of 16 and the 31-character
  // server password keeps 29 of 30.
  const std::string longText(59, 'A');
  text::CopyText(reinterpret_cast<char*>(s + Settings::kApn), 60, longText);
  text::CopyText(reinterpret_cast<char*>(s + Settings::kGprsUser), 60, "user");
  text::CopyText(reinterpret_cast<char*>(s + Settings::kGprsPassword), 60, "0123456789abcdefXYZ");
  text::CopyText(reinterpret_cast<char*>(s + Settings::kServer1Address), 64, "ftp.one.example");
  text::CopyText(reinterpret_cast<char*>(s + Settings::kServer1User), 32, "u1");
  text::CopyText(reinterpret_cast<char*>(s + Settings::kServer1Password), 32, std::string(31, 'p'));
  text::CopyText(reinterpret_cast<char*>(s + Settings::kServer2Address), 64, "two");
  text::CopyText(reinterpret_cast<char*>(s + Settings::kServer2User), 32, "");
  text::CopyText(reinterpret_cast<char*>(s + Settings::kServer2Password), 32, "pw2");
  bytes::PutU16(s + Settings::kServer1Port, 21);
  bytes::PutU16(s + Settings::kServer2Port, 0x1234);
  text::CopyText(reinterpret_cast<char*>(s + Settings::kDialNumbers), 29, std::string(28, '7'));
  // Cleared first so that the check below shows preparation itself sets this byte to 0xFF.
  Area()[2812] = 0;
  Make(Choice({}))->PrepareSettingsMemory();

  const auto field = [&](std::size_t at, std::size_t n) { return Bytes(Area() + at, Area() + at + n); };
  // Expected field content: the text's bytes, then zeros up to the field size.
  const auto padded = [](const std::string& t, std::size_t n) {
    Bytes b(t.begin(), t.end());
    b.resize(n, 0);
    return b;
  };
  EXPECT_EQ(field(2332, 32), padded(std::string(31, 'A'), 32));
  EXPECT_EQ(field(2364, 16), padded("user", 16));
  EXPECT_EQ(field(2380, 16), padded("0123456789abcde", 16));
  EXPECT_EQ(field(2460, 32), padded("ftp.one.example", 32));
  EXPECT_EQ(bytes::U16(Area() + 2492), 21);
  EXPECT_EQ(field(2494, 32), padded("u1", 32));
  EXPECT_EQ(field(2526, 30), padded(std::string(29, 'p'), 30));
  EXPECT_EQ(field(2556, 32), padded("two", 32));
  EXPECT_EQ(bytes::U16(Area() + 2588), 0x1234);
  // An empty user still clears all 32 bytes of its field.
  EXPECT_EQ(field(2590, 32), padded("", 32));
  EXPECT_EQ(field(2622, 30), padded("pw2", 30));
  EXPECT_EQ(Area()[2812], 0xFF);
  // 28 digits fit the 29-byte field, and the byte right after it (2730) must be zero.
  EXPECT_EQ(field(2702, 29), padded(std::string(28, '7'), 29));
  EXPECT_EQ(Area()[2730], 0);
}

// The last-known save of the preparation writes nothing for types 14 and
// 15, as they are not call-out types; type 10 shows the same run would write.
TEST_F(Type14Session, LastKnownParameters_NothingWrittenForTypes14And15) {
  // The temporary folder becomes the data folder, so any last-known file would be written under
  // it.
  CurrentTempFolder data;
  text::CopyText(reinterpret_cast<char*>(settings.Bytes() + settings_pos::kDataFolder), settings_pos::kDataFolderSize,
                 data.path());
  // The site folder's name and the digits placed at image bytes 38-44 agree, so the file path
  // below is where a save for this site would go.
  const std::string site = data.Path("R0001___/R0001002");
  ASSERT_TRUE(platform::files::CreateFolderPath(site));
  std::memcpy(Area() + 38, "0001002", 7);
  const std::string rdo = site + "/R0001002.rdo";
  // Type 10 runs last: once it has written the file, any later iteration would find the file
  // already there and could not show that nothing was written.
  for (const int type : {14, 15, 10}) {
    SCOPED_TRACE(type);
    job_.loggerType = static_cast<std::uint8_t>(type);
    Make(Choice({8}))->PrepareSettingsMemory();
    EXPECT_EQ(platform::files::Exists(rdo), type == 10);
  }
}

// --- the steps' bytes ----------------------------------------------------------------------------

TEST_F(Type14Session, StepBytes_ByTheTable) {
  // Bytes 20-22 hold second, minute and hour, which the first-recording-time step sends as one
  // little-endian 32-bit count. With hour 1 it sends 3600 + 10 = 3610 = 0x0E1A, or 3600 once the
  // second is 0.
  std::uint8_t* a = Area();
  a[20] = 10;  // second
  a[21] = 0;   // minute
  a[22] = 0;   // hour
  const std::uint8_t start[6] = {5, 4, 3, 2, 1, 26};
  std::memcpy(a + 8, start, 6);
  // Flags 0, 5, 7 and 9 with a SIM number and zone 131 make every step's bytes buildable in one
  // dialog.
  auto dlg = Make(Choice({0, 5, 7, 9}), "+441234", 131);
  const auto bytesOf = [&](std::int32_t code) { return dlg->BuildStep(code); };

  S::Transfer t = bytesOf(S::kVersionStep);
  EXPECT_EQ(t.command, '#');
  EXPECT_EQ(t.address, 0x43FDE0u);
  // The version step sends this text with its closing zero to kBase + 0x5E0.
  EXPECT_EQ(t.data, (Bytes{'R', '4', '.', '8', '4', '.', '1', 0}));
  EXPECT_EQ(t.text, 0);

  t = bytesOf(S::kIdentityStep);
  EXPECT_EQ(t.address, 0x43F802u);
  // The identity sends image bytes 39-45 and then byte 38, so the first digit goes last.
  EXPECT_EQ(t.data, (Bytes{a[39], a[40], a[41], a[42], a[43], a[44], a[45], a[38]}));
  EXPECT_EQ(t.text, 119);
  t = bytesOf(S::kNameStep);
  EXPECT_EQ(t.address, 0x43FA50u);
  EXPECT_EQ(t.data, Bytes(a + 120, a + 136));

  EXPECT_EQ(bytesOf(S::kFirstRecordingTimeStep).data, (Bytes{10, 0, 0, 0}));
  EXPECT_EQ(bytesOf(S::kLimitedTimeStep).data, (Bytes{10, 0, 0, 0}));
  a[22] = 1;  // one hour
  EXPECT_EQ(bytesOf(S::kFirstRecordingTimeStep).data, (Bytes{0x1A, 0x0E, 0, 0}));  // 3610
  EXPECT_EQ(bytesOf(S::kLimitedTimeStep).data, (Bytes{30, 0, 0, 0}));
  a[20] = 0;
  EXPECT_EQ(bytesOf(S::kFirstRecordingTimeStep).data, (Bytes{0x10, 0x0E, 0, 0}));  // 3600

  t = bytesOf(S::kStartStep);
  EXPECT_EQ(t.address, 0x43F86Eu);
  EXPECT_EQ(bytes::U32(t.data.data()),
            static_cast<std::uint32_t>(StampConversions::StampToSeconds(TimeStamp::FromBytes(start))));

  // BuildStep writes into the working image as well as returning the bytes: the flag goes from
  // 0x01 to 0x80 in both.
  a[mem::kMeterFlag.offset()] = 0x01;
  t = bytesOf(S::kMeterFlagStep);
  EXPECT_EQ(t.address, 0x43FAF2u);
  EXPECT_EQ(t.data, Bytes{0x80});
  EXPECT_EQ(a[mem::kMeterFlag.offset()], 0x80);

  t = bytesOf(S::kTimeZoneStep);
  EXPECT_EQ(t.address, 0x43FA61u);
  // The time-zone step sends the zone byte passed to the dialog, here 131.
  EXPECT_EQ(t.data, Bytes{131});
  t = bytesOf(S::kFlagByteStep);
  EXPECT_EQ(t.address, 0x43F878u);
  EXPECT_EQ(t.data, Bytes{0});
  t = bytesOf(S::kSecondFlagByteStep);
  EXPECT_EQ(t.address, 0x43F879u);
  EXPECT_EQ(t.data, Bytes{a[2325]});
  t = bytesOf(S::kRestartStep);
  EXPECT_EQ(t.address, 0x60000072u);
  EXPECT_EQ(t.data, (Bytes{0, 0}));

  t = bytesOf(S::kClockStep);
  EXPECT_EQ(t.command, '.');
  EXPECT_EQ(t.size, 0);
  ASSERT_EQ(t.data.size(), 8u);
  std::uint8_t clock[6];
  dlg->MakeLoggerClockStamp(clock);
  // The clock step is a '.' command with eight bytes: 0x01, the six stamp bytes from
  // MakeLoggerClockStamp, and 0x5F.
  EXPECT_EQ(t.data, (Bytes{0x01, clock[0], clock[1], clock[2], clock[3], clock[4], clock[5], 0x5F}));
  EXPECT_GE(clock[5], 100) << "years since 1900";

  t = bytesOf(S::kCommandsStep);
  EXPECT_EQ(t.command, '.');
  EXPECT_EQ(t.size, 1);
  Bytes commands;
  // Each channel contributes 0x49, its number from 1, and four image bytes from 394 + 4 * ch. The
  // list always ends with 0x0B 0x5F, which is all that is sent when the clock is the only flag.
  for (int ch = 0; ch < 4; ++ch) {
    commands.push_back(0x49);
    commands.push_back(static_cast<std::uint8_t>(ch + 1));
    commands.insert(commands.end(), a + 394 + 4 * ch, a + 398 + 4 * ch);
  }
  commands.push_back(0x0B);
  commands.push_back(0x5F);
  EXPECT_EQ(t.data, commands);
  EXPECT_EQ(Make(Choice({7}))->BuildStep(S::kCommandsStep).data, (Bytes{0x0B, 0x5F}));

  t = bytesOf(S::kSimStep);
  EXPECT_EQ(t.address, 0x43F8C0u);
  Bytes sim{'+', '4', '4', '1', '2', '3', '4'};
  sim.resize(32, 0);
  EXPECT_EQ(t.data, sim);
  // The SIM step also copies its 32 zero-padded bytes into the image's SIM stretch.
  EXPECT_EQ(At(mem::kSimNumber), sim);
}

// A 40-character number keeps its first 32 characters; with no number the step sends 32 zeros and
// clears the image's stretch too.
TEST_F(Type14Session, SimNumber_CutTo32_NoneClearsItsStretch) {
  const std::string forty = "1234567890123456789012345678901234567890";
  auto dlg = Make(Choice({9}), forty.c_str());
  EXPECT_EQ(dlg->simNumber(), forty.substr(0, 32));
  const S::Transfer t = dlg->BuildStep(S::kSimStep);
  EXPECT_EQ(t.data, Bytes(forty.begin(), forty.begin() + 32));
  auto none = Make(Choice({9}), nullptr);
  EXPECT_EQ(none->BuildStep(S::kSimStep).data, Bytes(32, 0));
  EXPECT_EQ(At(mem::kSimNumber), Bytes(32, 0));
}

// --- whole runs ----------------------------------------------------------------------------------

loggersim::SimLoggerPeer::Options Logger14(const Bytes& memory) {
  // The simulated logger answers as type 14 and maps the memory given to it at kBase.
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 14;
  o.baseAddress = kBase;
  o.memory = memory;
  return o;
}

TEST_F(Type14Session, WholeRun_EveryStepLandsInTheLoggersMemory) {
  CBlock426ExtView view(Area());
  view.SetChannelSensorKind(0, 1);
  view.SetChannelSensorKind(1, 1);
  view.SetChannelAveraged(1, 1);
  MapCodes({9, 10});
  // The logger starts with the image's mirror record as its memory, as if it had just been read.
  const Bytes asRead(Area() + mem::kMirror, Area() + mem::kMirror + mem::kSize);
  loggersim::SimLoggerPeer logger(Logger14(asRead));
  fake.SetPeer(&logger);
  const UploadChoice12 choice = Choice({0, 1, 3, 5, 7, 8, 9});
  auto dlg = Make(choice, "07700900123", 130);
  EXPECT_EQ(Run(*dlg), ui::IDOK);
  EXPECT_EQ(logger.Problem(), "");

  // With no answer lost, each step is exactly one write, so write i pairs with step i.
  const std::vector<std::int32_t> steps = S::Steps(choice);
  ASSERT_EQ(logger.writes().size(), steps.size());
  Bytes expected = asRead;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i]);
    const auto& w = logger.writes()[i];
    // Bytes are rebuilt after the run from the same dialog. The clock step's data is not compared,
    // because a rebuilt stamp can differ from the one sent.
    const S::Transfer t = dlg->BuildStep(steps[i]);
    EXPECT_EQ(w.command, t.command);
    if (t.command == '#') {
      EXPECT_EQ(w.address, t.address);
    }
    if (steps[i] != S::kClockStep) {
      EXPECT_EQ(w.bytes, t.data);
    }
    // Only '#' writes inside the logger's memory are applied to the expected copy; the restart
    // address 0x60000072 falls outside it.
    if (t.command == '#' && t.address >= kBase && t.address < kBase + mem::kSize)
      std::copy(t.data.begin(), t.data.end(), expected.begin() + (t.address - kBase));
  }
  // The second flag step writes offset 0x79 (0x43F879 - kBase), and the logger's byte there ends
  // as it started.
  EXPECT_EQ(logger.memory(), expected);
  // The second flag byte went back as the logger had it.
  EXPECT_EQ(logger.memory()[0x79], asRead[0x79]);
}

// The logger takes every write, but the answers to the writes numbered in
// `lost` (from 0) never reach the line.
class LostAnswers : public platform::serial::FakePeer {
 public:
  // The wrapped logger processes every byte; only its answers pass through this class.
  LostAnswers(loggersim::SimLoggerPeer& logger, std::set<std::size_t> lost) : logger_(logger), lost_(std::move(lost)) {}
  void OnConnect(platform::serial::PeerOutput& out) override { logger_.OnConnect(out); }
  void OnLine(const platform::serial::LineSettings& line, platform::serial::PeerOutput& out) override {
    logger_.OnLine(line, out);
  }
  void OnPoll(platform::serial::PeerOutput& out) override { logger_.OnPoll(out); }
  void OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) override {
    // The logger answers into Held rather than the real output, so the answer can be dropped after
    // the write is recorded.
    Held held;
    const std::size_t before = logger_.writes().size();
    logger_.OnBytes(written, held);
    const std::size_t after = logger_.writes().size();
    // after - 1 is the index of the write just taken, so lost {2} drops the answer to the third
    // write. Bytes that complete no write always have their answers forwarded.
    if (after > before && lost_.count(after - 1)) return;
    for (const auto& [bytes, delay] : held.sent) out.Send(bytes, delay);
  }
  std::string Problem() const override { return logger_.Problem(); }

 private:
  struct Held : platform::serial::PeerOutput {
    std::vector<std::pair<Bytes, std::int64_t>> sent;
    void Send(std::span<const std::uint8_t> bytes, std::int64_t delayMs) override {
      sent.emplace_back(Bytes(bytes.begin(), bytes.end()), delayMs);
    }
  };
  loggersim::SimLoggerPeer& logger_;
  std::set<std::size_t> lost_;
};

struct RetryCase {
  const char* name;
  std::set<std::size_t> lost;
  int result;
  std::uint8_t retries;  // the counter as the run ended
  std::vector<std::uint32_t> addresses;  // of the '#' writes the logger took, in order ('.' as 0)
};

// Clock only: 55 (0x43FDE0), 40 ('.'), 54 (0x43FA61), 51 (0x43F878), 52 (0x43F879), 41 ('.').
const RetryCase kRetryCases[] = {
    {"NothingLost", {}, ui::IDOK, 0, {0x43FDE0, 0, 0x43FA61, 0x43F878, 0x43F879, 0}},
    {"OneAnswerLost_TheStepRunsAgain", {2}, ui::IDOK, 0, {0x43FDE0, 0, 0x43FA61, 0x43FA61, 0x43F878, 0x43F879, 0}},
    {"TwoLost_ThirdTrySucceeds_CounterCleared", {1, 2}, ui::IDOK, 0,
     {0x43FDE0, 0, 0, 0, 0x43FA61, 0x43F878, 0x43F879, 0}},
    {"TwoLostInTwoSteps_EachStepHasItsOwnTwo", {1, 2, 4, 5}, ui::IDOK, 0,
     {0x43FDE0, 0, 0, 0, 0x43FA61, 0x43FA61, 0x43FA61, 0x43F878, 0x43F879, 0}},
    {"ThreeLost_TheRunEnds", {1, 2, 3}, ui::IDCANCEL, 2, {0x43FDE0, 0, 0, 0}},
};

class Type14Retry : public Type14Session, public ::testing::WithParamInterface<RetryCase> {};

// The step runs again until it has been tried three times. With lost {2} the third write's answer
// is missed, so 0x43FA61 appears twice. With lost {1, 2, 3} the clock write fails three times, the
// run ends with the counter at 2, and no further step is written.
TEST_P(Type14Retry, EachStepRepeatsAtMostTwice) {
  const RetryCase& c = GetParam();
  // Memory filled with 0xEE, since this test compares only the write addresses.
  loggersim::SimLoggerPeer logger(Logger14(Bytes(mem::kSize, 0xEE)));
  LostAnswers line(logger, c.lost);
  fake.SetPeer(&line);
  auto dlg = Make(Choice({7}));
  // When the run fails, the script must also dismiss the message box that follows.
  const std::string user = c.result == ui::IDOK ? "when dialog 7038 is shown\n"
                                                : "when dialog 7038 is shown\nanswer message box with ok\n";
  EXPECT_EQ(Run(*dlg, user), c.result);
  EXPECT_EQ(dlg->retryCount(), c.retries);
  std::vector<std::uint32_t> addresses;
  // The logger reports '.' writes with address 0, as the table expects.
  for (const auto& w : logger.writes()) addresses.push_back(w.address);
  EXPECT_EQ(addresses, c.addresses);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type14Retry, ::testing::ValuesIn(kRetryCases), test_names::ByName());

}  // namespace
