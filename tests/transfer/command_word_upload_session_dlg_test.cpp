// The command-word upload sessions against a simulated logger on a fake
// port: the steps a choice runs, the bytes the logger keeps for each of them,
// the clock patch in the working image and the failures.
#include "transfer/command_word_upload_session_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <cstring>
#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "common/system_settings.h"
#include "loggersim/hayes_modem_peer.h"
#include "loggersim/sim_logger_peer.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "store/call_out_table.h"
#include "support/test_names.h"

namespace {

using commstest::CommsDialogFixture;
using Bytes = std::vector<std::uint8_t>;
namespace clk = platform::clock;

// 2026-03-01 00:30:20 local in a zone one hour east of UTC.
constexpr std::int64_t kHalfPastMidnightUtc = 1772325020 - 3600;

// What the choice asks for; the dial-out flags only count for families 1 and 3.
struct Flags {
  int block, clock, command, dialOut;
};

// Records the codes the script runs and when each began.
template <class Session>
class Recorded : public Session {
 public:
  using Session::Session;
  std::vector<std::int32_t> codes;
  std::vector<std::int64_t> startedMs;

 protected:
  int BeforeStep() override {
    const int r = Session::BeforeStep();
    codes.push_back(this->CurrentCode());
    startedMs.push_back(clk::TickMs());
    return r;
  }
};

class CommandWordSession : public CommsDialogFixture {
 protected:
  CommandWordSession() { ResetImage(); }

  // Bytes that differ from one to the next, none with bit 7 set.
  void ResetImage() {
    std::uint8_t* b = session.GetWorkingImage().blockArea;
    for (std::size_t i = 0; i < 200; ++i) b[i] = static_cast<std::uint8_t>((i * 7 + 3) % 120);
  }

  Bytes Block(std::size_t n) const {
    const std::uint8_t* b = session.GetWorkingImage().blockArea;
    return Bytes(b, b + n);
  }

  // Whether the 6 bytes are the logger clock (now shifted by hours) at some
  // second between from and to.
  static bool IsClockBetween(const std::uint8_t* bytes, std::int64_t fromUtc, std::int64_t toUtc, int hours) {
    for (std::int64_t t = fromUtc; t <= toUtc; ++t) {
      clk::ManualClock* manual = clk::Manual();
      const std::int64_t keep = clk::NowUtc();
      manual->SetUtc(t);
      TimeStamp s;
      CSystemSettings::GetNowStamp(&s, hours * 3600LL);
      manual->SetUtc(keep);
      if (std::memcmp(&s, bytes, 6) == 0) return true;
    }
    return false;
  }

  CLoggerSession session;
};

UploadChoice57 Choice57(const Flags& f) { return {f.block, f.clock, f.command, 0}; }
UploadChoice1 Choice1(const Flags& f) { return {f.block, f.clock, f.command, f.dialOut, f.dialOut, 0}; }

struct StepCase {
  const char* name;
  int type;
  Flags flags;
  std::vector<std::int32_t> codes;   // the own steps run
  std::vector<char> writes;          // the commands the logger took, in order
};

const StepCase kStepCases[] = {
    {"Type57BlockAndClock", 57, {1, 1, 0, 0}, {36, 37, 38}, {'Q', 't', 'W'}},
    {"Type57BlockOnly", 57, {1, 0, 0, 0}, {36, 37, 38}, {'Q', 't', 'W'}},
    {"Type57ClockOnly", 57, {0, 1, 0, 0}, {39}, {'w'}},
    {"Type57CommandOnly", 57, {0, 0, 1, 0}, {36, 37}, {'Q', 't'}},
    {"Type57Nothing", 57, {0, 0, 0, 0}, {}, {}},
    {"Type48BlockAndClock", 48, {1, 1, 1, 0}, {36, 37, 38}, {'Q', 't', 'W'}},
    {"Type5BlockAndClock", 5, {1, 1, 0, 0}, {36, 37, 38}, {'Q', 't', 'W'}},
    {"Type4ClockOnly", 4, {0, 1, 0, 0}, {39}, {'w'}},
    {"Type1DialOutNotOffered", 1, {1, 1, 0, 0}, {36, 37, 38}, {'Q', 't', 'W'}},
    {"Type51BlockAndDialOut", 51, {1, 0, 0, 1}, {36, 37, 38, 40, 41, 42}, {'Q', 't', 'W', 'Z', 'Z', 'Z'}},
    {"Type52DialOutAlone", 52, {0, 0, 0, 1}, {40, 41, 42}, {'Z', 'Z', 'Z'}},
    {"Type50ClockOnly", 50, {0, 1, 0, 0}, {39}, {'w'}},
    {"Type3BlockAndClock", 3, {1, 1, 0, 0}, {36, 37, 38}, {'Q', 't', 'W'}},
    {"Type50ClockAndDialOut", 50, {0, 1, 0, 1}, {39, 40, 41, 42}, {'w', 'Z', 'Z', 'Z'}},
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class CommandWordSteps : public CommandWordSession, public ::testing::WithParamInterface<StepCase> {
 protected:
  // Runs the family's session over a direct line; the codes it ran.
  std::vector<std::int32_t> RunSession(int type, const Flags& f, loggersim::SimLoggerPeer& logger, int hours,
                                       int expected = ui::IDOK, const std::string& script = "when dialog 7038 is shown\n") {
    fake.SetPeer(&logger);
    ConnectionJob job = Job(1, 0, type);
    std::vector<std::int32_t> codes;
    auto collect = [&](auto& dlg) {
      EXPECT_EQ(Run(dlg, script), expected);
      for (std::int32_t c : dlg.codes)
        if (c >= 36) codes.push_back(c);
    };
    const UploadChoice57 c57 = Choice57(f);
    const UploadChoice1 c1 = Choice1(f);
    switch (type) {
      case 57: { Recorded<CType57UploadSessionDlg> d(&c57, hours, &job, nullptr, session); collect(d); break; }
      case 48: { Recorded<CType48UploadSessionDlg> d(&c57, hours, &job, nullptr, session); collect(d); break; }
      case 4: case 5: case 6: { Recorded<CType4UploadSessionDlg> d(&c57, hours, &job, nullptr, session); collect(d); break; }
      case 3: case 50: { Recorded<CType3UploadSessionDlg> d(&c1, hours, &job, nullptr, session); collect(d); break; }
      default: { Recorded<CType1UploadSessionDlg> d(&c1, hours, &job, nullptr, session); collect(d); break; }
    }
    return codes;
  }
};

loggersim::SimLoggerPeer::Options LoggerOf(int type) {
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = type;
  return o;
}

TEST_P(CommandWordSteps, RunsTheChosenStepsAndTheLoggerTakesTheirWrites) {
  const StepCase& c = GetParam();
  loggersim::SimLoggerPeer logger(LoggerOf(c.type));
  // A direct line with nothing to do ends before the dialog waits.
  EXPECT_EQ(RunSession(c.type, c.flags, logger, 0, ui::IDOK, c.codes.empty() ? "" : "when dialog 7038 is shown\n"),
            c.codes);
  std::vector<char> took;
  for (const auto& w : logger.writes()) took.push_back(w.command);
  EXPECT_EQ(took, c.writes);
  EXPECT_EQ(logger.Problem(), "");
}

INSTANTIATE_TEST_SUITE_P(Choices, CommandWordSteps, ::testing::ValuesIn(kStepCases), test_names::ByName());

// The block: the head of the working image with the clock patched in at the
// family's place; the image keeps the patch.
struct BlockCase {
  const char* name;
  int type;
  int setClock;
  std::size_t bytes;
  std::size_t clockAt;
};

class CommandWordBlock : public CommandWordSteps {};

const BlockCase kBlockCases[] = {
    {"Type57ClockSet", 57, 1, 64, 4},   {"Type57ClockKept", 57, 0, 64, 4},  {"Type48ClockSet", 48, 1, 64, 4},
    {"Type4ClockSet", 4, 1, 64, 12},    {"Type6ClockKept", 6, 0, 64, 12},   {"Type1ClockSet", 1, 1, 64, 4},
    {"Type51ClockKept", 51, 0, 64, 4},  {"Type3ClockSet", 3, 1, 135, 89},   {"Type50ClockKept", 50, 0, 135, 89},
};

TEST_F(CommandWordBlock, EveryFamilySendsItsHeadWithTheClockAtItsPlace) {
  clk::ScopedZone zone(clk::TimeZone::Fixed(3600));
  for (const BlockCase& c : kBlockCases) {
    SCOPED_TRACE(c.name);
    ResetImage();
    clk::Manual()->SetUtc(kHalfPastMidnightUtc);
    const Bytes before = Block(200);
    loggersim::SimLoggerPeer logger(LoggerOf(c.type));
    RunSession(c.type, {1, c.setClock, 0, 0}, logger, -2);
    const std::int64_t end = clk::NowUtc();
    const Bytes after = Block(200);
    ASSERT_EQ(logger.writes().size(), 3u);
    const auto& w = logger.writes()[2];
    EXPECT_EQ(w.address, 0u);
    EXPECT_EQ(w.bytes, Bytes(after.begin(), after.begin() + static_cast<long>(c.bytes))) << "the image keeps what was sent";
    for (std::size_t i = 0; i < 200; ++i) {
      if (i >= c.clockAt && i < c.clockAt + 6) continue;
      EXPECT_EQ(after[i], before[i]) << i;
    }
    if (c.setClock) {
      EXPECT_TRUE(IsClockBetween(&after[c.clockAt], kHalfPastMidnightUtc, end, -2));
      // Offset -2 at half past midnight: 22:30 of the day before.
      EXPECT_EQ(after[c.clockAt + 2], 22);
      EXPECT_EQ(after[c.clockAt + 3], 28);
      EXPECT_EQ(after[c.clockAt + 4], 2);
    } else {
      EXPECT_EQ(after[c.clockAt], before[c.clockAt] | 0x80);
      EXPECT_TRUE(std::equal(&after[c.clockAt + 1], &after[c.clockAt + 6], &before[c.clockAt + 1]));
    }
  }
}

// The clock-only line: seven bytes for the ten words, the seventh 0; six for
// the twenty words; always at address 0x5A, whatever the ten-word family.
TEST_F(CommandWordBlock, ClockOnlyLine_SevenBytesEndingInZero_SixForTheTwentyWords) {
  struct Case {
    int type;
    std::size_t length;
  } cases[] = {{57, 7}, {48, 7}, {4, 7}, {1, 7}, {51, 7}, {3, 6}, {50, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ResetImage();
    const std::int64_t start = clk::NowUtc();
    const Bytes before = Block(200);
    loggersim::SimLoggerPeer logger(LoggerOf(c.type));
    RunSession(c.type, {0, 1, 0, 0}, logger, 3);
    ASSERT_EQ(logger.writes().size(), 1u);
    const auto& w = logger.writes()[0];
    EXPECT_EQ(w.command, 'w');
    EXPECT_EQ(w.address, 0x5Au);
    ASSERT_EQ(w.bytes.size(), c.length);
    EXPECT_TRUE(IsClockBetween(w.bytes.data(), start, clk::NowUtc(), 3));
    if (c.length == 7) {
      EXPECT_EQ(w.bytes[6], 0);
    }
    EXPECT_EQ(Block(200), before) << "a clock-only upload leaves the image alone";
  }
}

// The three dial-out records of the calling models.
TEST_F(CommandWordBlock, DialOutRecords_CallOutTablePowerWindowAndTimeOfDay) {
  clk::ScopedZone zone(clk::TimeZone::Fixed(3600));
  for (int type : {51, 52, 50}) {
    SCOPED_TRACE(type);
    ResetImage();
    clk::Manual()->SetUtc(kHalfPastMidnightUtc);
    CommsSettingsImage& comms = session.GetCommsSettings();
    for (std::size_t i = 0; i < sizeof comms.bytes; ++i) comms.bytes[i] = static_cast<std::uint8_t>(i * 5 + 1);
    std::uint8_t* window = comms.bytes + CommsSettingsImage::kCallWindows;
    const Bytes firstWindow = {1, 0x77, 15, 6, 45, 21};
    std::copy(firstWindow.begin(), firstWindow.end(), window);
    loggersim::SimLoggerPeer logger(LoggerOf(type));
    // The time of day ignores the dialog's offset.
    RunSession(type, {0, 0, 0, 1}, logger, -5);
    ASSERT_EQ(logger.writes().size(), 3u);
    std::array<std::uint8_t, call_out::kEntryBytes> entries{};
    std::array<std::uint8_t, call_out::kDialBytes> dials{};
    BuildCallOutTable(&comms, type, entries, dials);
    Bytes table = {0x09, 0x00};
    table.insert(table.end(), entries.begin(), entries.end());
    table.insert(table.end(), dials.begin(), dials.end());
    ASSERT_EQ(table.size(), 226u);
    EXPECT_EQ(logger.writes()[0].bytes, table);
    EXPECT_EQ(logger.writes()[1].bytes, (Bytes{0x0B, 0, 1, 0, 15, 6, 45, 21}));
    const Bytes& time = logger.writes()[2].bytes;
    ASSERT_EQ(time.size(), 10u);
    EXPECT_EQ(Bytes(time.begin(), time.begin() + 6), (Bytes{0x0A, 0, '0', '0', '0', '0'}));
    EXPECT_EQ(time[8], 0) << "local half past midnight, not the offset's 19:30";
    EXPECT_EQ(time[7], 30);
    EXPECT_EQ(time[9], 0);
    for (const auto& w : logger.writes()) EXPECT_EQ(w.address, 0u);
  }
}

// 'S' or 'V' in place of the 'U' the 'W' waits for: one box, the run fails.
TEST_F(CommandWordBlock, RefusedBlock_OneBoxByTheReplyLetter_AndCancel) {
  struct Case {
    char reply;
    const char* text;
  } cases[] = {{'V', "t1008"}, {'S', "t1007"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    ResetImage();
    auto options = LoggerOf(57);
    options.faults.readyRefusal = c.reply;
    loggersim::SimLoggerPeer logger(options);
    RunSession(57, {1, 1, 0, 0}, logger, 0, ui::IDCANCEL,
               std::string("when dialog 7038 is shown\nanswer message box containing \"") + c.text + "\" with ok\n");
    ASSERT_EQ(logger.writes().size(), 2u) << "Q and t only";
  }
}

// No choice: connect, hang up, OK.
TEST_F(CommandWordBlock, NoRowChosen_ConnectsHangsUpAndEndsOk) {
  loggersim::SimLoggerPeer logger(LoggerOf(51));
  loggersim::HayesModemPeer modem(&logger);
  fake.SetPeer(&modem);
  ConnectionJob job = Job(0, 0, 51);
  const UploadChoice1 choice{};
  Recorded<CType1UploadSessionDlg> dlg(&choice, 0, &job, nullptr, session);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(std::count_if(dlg.codes.begin(), dlg.codes.end(), [](std::int32_t c) { return c >= 36; }), 0);
  EXPECT_TRUE(logger.writes().empty());
}

// After dialling, type 51 waits 3 to 4 seconds before its first command;
// type 52 does not.
TEST_F(CommandWordBlock, SettleWait_ForType51Dialled_NotFor52) {
  for (int type : {51, 52}) {
    SCOPED_TRACE(type);
    loggersim::SimLoggerPeer logger(LoggerOf(type));
    loggersim::HayesModemPeer modem(&logger);
    fake.SetPeer(&modem);
    ConnectionJob job = Job(0, 0, type);
    const UploadChoice1 choice = Choice1({0, 0, 1, 0});
    Recorded<CType1UploadSessionDlg> dlg(&choice, 0, &job, nullptr, session);
    EXPECT_EQ(Run(dlg), ui::IDOK);
    const auto dial = std::find(dlg.codes.begin(), dlg.codes.end(), 0);
    const auto first = std::find(dlg.codes.begin(), dlg.codes.end(), 36);
    ASSERT_NE(dial, dlg.codes.end());
    ASSERT_NE(first, dlg.codes.end());
    const std::int64_t gap = dlg.startedMs[static_cast<std::size_t>(first - dlg.codes.begin())] -
                             dlg.startedMs[static_cast<std::size_t>(dial - dlg.codes.begin())];
    // What dialling itself takes is the same for both; the wait comes on top.
    if (type == 51) {
      EXPECT_GE(gap, 3000);
    } else {
      EXPECT_LT(gap, 3000);
    }
  }
}

// A cancel while the 'W' waits for the logger ends the run; the image keeps
// the clock patch made before it.
TEST_F(CommandWordBlock, CancelDuringTheBlock_KeepsTheClockPatch) {
  auto options = LoggerOf(4);
  options.faults.silentAfter = 0;  // the 'W' never gets its 'U'
  loggersim::SimLoggerPeer logger(options);
  const std::uint8_t before = Block(20)[12];
  RunSession(4, {1, 0, 0, 0}, logger, 0, ui::IDCANCEL,
             "when dialog 7038 is shown\nwait 4 s\npress 2\nanswer message box with ok\n");
  EXPECT_EQ(Block(20)[12], before | 0x80);
  ASSERT_EQ(logger.writes().size(), 2u);
}

}  // namespace
