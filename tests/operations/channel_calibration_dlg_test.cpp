/*
 * Checks the calibration and zeroing dialogs for cable-connected loggers in two layers. Pure
 * helper tests cover line parsing and classification, the hold flags computed from the type,
 * firmware and the logging-state bytes of the block, how many recordings a type holds, and the
 * type 71 release frame. Fixture tests then run CSinglePointCalibrationDlg and CZeroTransducerDlg
 * modally against a simulated logger peer, driven by a scripted user. They assert the command
 * letters the peer received, their selectors and bytes, and the stored or held state the dialog
 * reports afterwards. The script steps are ordered to follow the dialog's own stages: the readings
 * dialog first, then the options dialog.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim/sim_logger_peer.h"
#include "operations/channel_calibration_dlg.h"
#include "operations/single_point_calibration_dlg.h"
#include "operations/zero_transducer_dlg.h"
#include "params/model/logger_session.h"
#include "platform/ui/list_view.h"

namespace {

using commstest::CommsDialogFixture;
using Bytes = std::vector<std::uint8_t>;
namespace cc = channel_calibration;

// --- what the lines and the block say -----------------------------------------------------

TEST(CalibrationLines, ReadingsAndTheLinesThatEndOrAreConsumed) {
  // Each case pairs a raw logger line with what BracketedReading should extract from position 0
  // and how ClassifyLine should sort it.
  struct Case {
    const char* line;
    bool reading;
    const char* value;
    cc::LineKind kind;
  } cases[] = {
      {"CL [512]", true, "512", cc::LineKind::Other},
      {"\nCH[ -7 ]x", true, " -7 ", cc::LineKind::Other},
      {"CL 512", false, "", cc::LineKind::Other},
      {"[12", true, "12", cc::LineKind::Other},
      {"end ??", false, "", cc::LineKind::EndsStep},
      {"$$", false, "", cc::LineKind::EndsStep},
      {"##", false, "", cc::LineKind::Consumed},
      {"x\x06\x06\r", false, "", cc::LineKind::Consumed},
      {"\x06\x06", false, "", cc::LineKind::Other},  // too short for the ACK ACK ending
      {"!! sensor", false, "", cc::LineKind::LoggerError},
      {"?? and !!", false, "", cc::LineKind::EndsStep},
  };
  // The reading is checked only when one is expected, so the empty value fields in the non-reading
  // cases are never compared.
  for (const Case& c : cases) {
    std::string reading;
    // BracketedReading takes the text between '[' and the next ']', spaces kept ("[ -7 ]" gives "
    // -7 "), or up to the end of the line when no ']' follows ("[12" gives "12"); a line without
    // '[' yields false.
    EXPECT_EQ(cc::BracketedReading(c.line, 0, reading), c.reading) << c.line;
    if (c.reading) {
      EXPECT_EQ(reading, c.value) << c.line;
    }
    EXPECT_EQ(cc::ClassifyLine(c.line), c.kind) << c.line;
  }
}

// One row of the hold table: the logger type, firmware as a plain integer, the byte-270 logging
// state, the calibration flag and the three hold flags expected for recordings 0, 1 and 2.
struct HoldCase {
  const char* name;
  int type;
  int firmware;        // e.g. 354
  std::uint8_t state;  // byte 270 of the extended block: bits 0-1 set 0, 2-3 set 1
  bool calibration;
  cc::HoldFlags expected;
};

// Builds a block of kBlockAreaSize zero bytes with the firmware stored one decimal digit per byte
// at 286..289; 354 becomes 0, 3, 5, 4. The byte-270 state and the byte-27 state used by type 71
// are set as given.
Bytes BlockWith(int firmware, std::uint8_t state270, std::uint8_t state71 = 0) {
  Bytes block(kBlockAreaSize, 0);
  block[286] = static_cast<std::uint8_t>(firmware / 1000 % 10);
  block[287] = static_cast<std::uint8_t>(firmware / 100 % 10);
  block[288] = static_cast<std::uint8_t>(firmware / 10 % 10);
  block[289] = static_cast<std::uint8_t>(firmware % 10);
  block[270] = state270;
  block[27] = state71;
  return block;
}

// For type 12 at 3.54, state 0x01 sets only bits 0-1 (recording 0 held, flag 1), 0x05 also sets
// bits 2-3 (recording 1 held too), and 0x02 gives flag 2 for a stopped recording 0. From 3.55 on,
// nothing is held.
TEST(CalibrationHolds, ByTypeFirmwareAndLoggingStates) {
  const HoldCase cases[] = {
      {"12, 3.54, logging on 0 only", 12, 354, 0x01, true, {1, 0, 0}},
      {"12, 3.54, both logging", 12, 354, 0x05, true, {1, 1, 0}},
      {"12, 3.55: nothing held", 12, 355, 0x05, true, {0, 0, 0}},
      {"12, 4.00: nothing held", 12, 400, 0x05, true, {0, 0, 0}},
      {"12, 3.54, stopped", 12, 354, 0x02, true, {2, 0, 0}},
      {"84, 3.54: the third too", 84, 354, 0x05, true, {1, 1, 2}},
      {"84, 3.55", 84, 355, 0x05, true, {0, 0, 0}},
      {"14: never", 14, 300, 0x05, true, {0, 0, 0}},
      {"15: never", 15, 300, 0x05, false, {0, 0, 0}},
  };
  // The same zero-filled block layout serves every case; only the firmware digits and byte 270
  // differ.
  for (const HoldCase& c : cases) {
    const Bytes block = BlockWith(c.firmware, c.state);
    const cc::HoldFlags h = cc::HoldFlagsFor(c.type, block.data(), c.calibration);
    EXPECT_EQ(h.h0, c.expected.h0) << c.name;
    EXPECT_EQ(h.h1, c.expected.h1) << c.name;
    EXPECT_EQ(h.h2, c.expected.h2) << c.name;
  }
}

// Byte 27 set to 1 with byte 270 left at zero: for type 71 zeroing, recording 0 is held whatever
// firmware digits the block carries, even 3.00 or 5.00.
TEST(CalibrationHolds, Type71_IgnoresTheFirmware_ZeroingHoldsOnlyRecording0) {
  for (int firmware : {300, 354, 355, 500}) {
    const Bytes block = BlockWith(firmware, 0, 1);
    const cc::HoldFlags zero = cc::HoldFlagsFor(71, block.data(), false);
    EXPECT_EQ(zero.h0, 1) << firmware;
    EXPECT_EQ(zero.h1, 0) << firmware;
    EXPECT_EQ(zero.h2, 0) << firmware;
  }
}

// HeldRecordings is called with false for the calibration column and true for the zeroing column;
// type 71 is the only listed type whose two counts differ (0 and 1), and 81 and 84 hold three.
TEST(CalibrationHolds, RecordingsHeldByType) {
  struct Case {
    int type;
    int calibration;
    int zeroing;
  } cases[] = {{10, 2, 2}, {12, 2, 2}, {14, 0, 0}, {56, 2, 2}, {63, 2, 2}, {64, 0, 0}, {69, 2, 2}, {71, 0, 1},
               {72, 2, 2}, {81, 3, 3}, {84, 3, 3}, {20, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(cc::HeldRecordings(c.type, false), c.calibration) << c.type;
    EXPECT_EQ(cc::HeldRecordings(c.type, true), c.zeroing) << c.type;
  }
}

// Only the year byte at 39 is varied: 7 and 49 are sent as 107 and 149, while 50 and 60 are sent
// unchanged, so 50 is the first value left alone.
TEST(CalibrationRelease, Type71Frame_TheYearByteBelow50Gets100) {
  struct Case {
    std::uint8_t byte39;
    std::uint8_t sent;
  } cases[] = {{7, 107}, {60, 60}, {49, 149}, {50, 50}};
  for (const Case& c : cases) {
    Bytes block(kBlockAreaSize, 0);
    // Bytes 34..38 are filled with their own indices so the expected frame shows which positions
    // are copied into it.
    for (int i = 34; i <= 38; ++i) block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    // Byte 34 holds 0x05 but the expected frame carries 0x85 in that place, right after the 0x11
    // lead byte.
    block[34] = 0x05;
    block[39] = c.byte39;
    EXPECT_EQ(cc::Type71ReleaseBlock(block.data()),
              cc::FramedBlock({0x11, 0x85, 35, 36, 37, 38, c.sent, 0x1C}))
        << int(c.byte39);
  }
}

// --- the dialogs against the simulated logger ----------------------------------------------

class ChannelCalibration : public CommsDialogFixture {
 protected:
  // A type 12 logger whose byte 270 carries the given logging state and whose byte 282 marks
  // channel 0 as analogue. The three calibration lines are served in order, so later readings see
  // 120.
  loggersim::SimLoggerPeer::Options Logger(int firmware, std::uint8_t state) {
    loggersim::SimLoggerPeer::Options o;
    o.typeCode = 12;
    o.firmware = firmware;
    // Channel 0 is the only analogue one (input kind 6).
    o.blockBytes = {{270, state}, {282, 6}};
    o.calibrationLines = {"CL [100]", "CL [100]", "CL [120]"};
    return o;
  }
  // Job(1, 0, type) with four channels; only the type varies between tests.
  ConnectionJob TypeJob(int type = 12) {
    ConnectionJob job = Job(1, 0, type);
    job.channelCount = 4;
    return job;
  }
  // The commands the logger took, in order.
  static std::string Commands(const loggersim::SimLoggerPeer& logger) {
    // Joins the command letter of each write, so "QcW" means a hold, a calibration and one
    // release, in that order.
    std::string commands;
    for (const auto& w : logger.writes()) commands += w.command;
    return commands;
  }
  // The low and the high point taken, and stored; before, the steps of the hold.
  static std::string StoreCalibration(const std::string& hold = "") {
    // The hold steps go in after dialog 7045 appears and before the 7 s wait, because the hold
    // question comes up before any reading is taken.
    return "when dialog 7045 is shown\n" + hold +
           "wait 7 s\npress 7178\nwait 2 s\npress 7178\n"
           "when dialog 7047 is shown\npress 1\nanswer message box containing \"t1154\" with yes\n";
  }
  // The zero reading taken and stored; before, the steps of the hold.
  static std::string StoreZero(const std::string& hold = "") {
    // Same as StoreCalibration except that the gap after the first press of 7178 is 1 s instead of
    // 2 s, and the confirmation answered contains "t1137".
    return "when dialog 7045 is shown\n" + hold +
           "wait 7 s\npress 7178\nwait 1 s\npress 7178\n"
           "when dialog 7047 is shown\npress 1\nanswer message box containing \"t1137\" with yes\n";
  }
  // Each test gets a fresh session, and the dialogs are given its address.
  CLoggerSession session;
};

// AddProtocolSteps(0) writes the step codes from index 0 and returns the index just past the last
// one. mark() is the index where the shared part begins: 4 for type 12 after 36, 37, 38, 39, and 5
// for type 84, which adds 48.
TEST_F(ChannelCalibration, CodesByType) {
  struct Case {
    int type;
    bool zero;
    std::vector<std::int32_t> codes;
    int mark;
  } cases[] = {
      {12, false, {36, 37, 38, 39, 36, 40, 41, 43, 44, 46, 47}, 4},
      {84, false, {36, 37, 38, 39, 48, 36, 40, 41, 43, 44, 46, 47}, 5},
      {20, false, {36, 37, 36, 40, 41, 43, 44, 46, 47}, 2},
      {71, false, {36, 37, 36, 40, 41, 43, 44, 46, 47}, 2},
      {14, false, {36, 37, 49, 50, 51, 42, 43, 44}, 2},
      {12, true, {36, 37, 38, 39, 36, 40, 41, 43, 44, 45, 46}, 4},
      {71, true, {36, 37, 38, 36, 40, 41, 43, 44, 45, 46}, 3},
      {15, true, {36, 37, 49, 50, 51, 42, 43, 44}, 2},
  };
  // Types 14 and 15 take another branch (49, 50, 51, 42) with no 38/39 pair. Zeroing replaces the
  // trailing 47 with 45 before 46.
  for (const Case& c : cases) {
    const ConnectionJob job = TypeJob(c.type);
    std::unique_ptr<CChannelCalibrationDlg> dlg;
    if (c.zero) dlg = std::make_unique<CZeroTransducerDlg>(&job, &session, 0, nullptr);
    else dlg = std::make_unique<CSinglePointCalibrationDlg>(&job, &session, 0, 1, nullptr);
    // Only the codes up to end are compared, so anything left in the script buffer past that index
    // does not affect the test.
    const int end = dlg->AddProtocolSteps(0);
    EXPECT_EQ(end, static_cast<int>(c.codes.size())) << c.type;
    EXPECT_EQ(std::vector<std::int32_t>(dlg->script().begin(), dlg->script().begin() + end), c.codes) << c.type;
    EXPECT_EQ(dlg->mark(), c.mark) << c.type;
  }
}

// At firmware 3.55 HoldFlagsFor holds nothing, so no hold question is scripted and only 'c' and
// 'S' reach the logger.
TEST_F(ChannelCalibration, SinglePoint_Firmware355_LowHighStore_NoHoldNoRelease) {
  loggersim::SimLoggerPeer logger(Logger(355, 0x05));
  fake.SetPeer(&logger);
  const ConnectionJob job = TypeJob();
  CSinglePointCalibrationDlg dlg(&job, &session, 0, 1, nullptr);
  // The first CR takes the high point, the second ends the readings.
  const int code = Run(dlg, StoreCalibration());
  EXPECT_EQ(code, ui::IDOK) << logger.Problem();
  EXPECT_EQ(Commands(logger), "cS");
  // Both texts read 120 because the third served line, "CL [120]", is the last reading taken
  // before the store.
  EXPECT_EQ(dlg.lowText(), "120");
  EXPECT_EQ(dlg.highText(), "120");
  EXPECT_EQ(dlg.holds().h0, 0);
}

// At 3.54 with state 0x01, recording 0 is logging, so the dialog asks about the hold (answered
// yes), sends 'Q' on selector 0 first, and sends a 'W' release on selector 0 last.
TEST_F(ChannelCalibration, SinglePoint_Firmware354_LoggingOn0Only_HoldsAndReleasesRecording0) {
  loggersim::SimLoggerPeer logger(Logger(354, 0x01));
  fake.SetPeer(&logger);
  const ConnectionJob job = TypeJob();
  CSinglePointCalibrationDlg dlg(&job, &session, 0, 1, nullptr);
  // Checking 7183 in dialog 7047 before OK leads to the confirmation containing "t1145", and no
  // store command is sent.
  const int code = Run(dlg,
                       "when dialog 7045 is shown\n"
                       "answer message box containing \"t1165\" with yes\n"
                       "wait 7 s\n"
                       "press 7178\n"
                       "wait 2 s\n"
                       "press 7178\n"
                       "when dialog 7047 is shown\n"
                       "check 7183\n"
                       "press 1\n"
                       "answer message box containing \"t1145\" with yes\n");
  EXPECT_EQ(code, ui::IDOK) << logger.Problem();
  std::string commands;
  for (const auto& w : logger.writes()) commands += w.command;
  EXPECT_EQ(commands, "QcW");  // abandoned: no 'S'; recording 0 released
  ASSERT_EQ(logger.writes().size(), 3u);
  EXPECT_EQ(logger.writes()[0].selector, 0);
  EXPECT_EQ(logger.writes()[2].selector, 0);
  // The release for a type 12 logger is the 0x1C byte followed by '_', with no type-specific
  // frame.
  EXPECT_EQ(logger.writes()[2].bytes, (Bytes{0x1C, '_'}));
  EXPECT_EQ(dlg.holds().h0, 1);
  EXPECT_EQ(dlg.holds().h1, 0);
}

// With firmware 3.55 and nothing logging, the zeroing sends only 'z' and 'S', and stored() becomes
// 1.
TEST_F(ChannelCalibration, Zero_Stored_SetsTheFlag) {
  loggersim::SimLoggerPeer logger(Logger(355, 0));
  fake.SetPeer(&logger);
  const ConnectionJob job = TypeJob();
  CZeroTransducerDlg dlg(&job, &session, 0, nullptr);
  const int code = Run(dlg, StoreZero());
  EXPECT_EQ(code, ui::IDOK) << logger.Problem();
  EXPECT_EQ(dlg.stored(), 1);
  EXPECT_EQ(Commands(logger), "zS");
}

// Pressing 2 while the readings run still brings up dialog 7047, and OK there ends the dialog with
// IDOK without writing 'S'.
TEST_F(ChannelCalibration, Zero_CancelDuringTheReadings_OptionsAfterCancel_NothingStored) {
  loggersim::SimLoggerPeer logger(Logger(355, 0));
  fake.SetPeer(&logger);
  const ConnectionJob job = TypeJob();
  CZeroTransducerDlg dlg(&job, &session, 0, nullptr);
  const int code = Run(dlg,
                       "when dialog 7045 is shown\n"
                       "wait 7 s\n"
                       "press 2\n"
                       "when dialog 7047 is shown\n"
                       "press 1\n");
  EXPECT_EQ(code, ui::IDOK) << logger.Problem();
  EXPECT_EQ(dlg.stored(), 0);
  for (const auto& w : logger.writes()) EXPECT_NE(w.command, 'S');
}

// Channel 9 is not among the analogue channels, since byte 282 marks only channel 0. The dialog
// shows the warning containing "t1124" and ends with IDOK without writing anything to the logger.
TEST_F(ChannelCalibration, Zero_AGivenChannelThatIsNoAnalogueOne_WarnsAndZeroesNothing) {
  loggersim::SimLoggerPeer logger(Logger(355, 0));
  fake.SetPeer(&logger);
  const ConnectionJob job = TypeJob();
  CZeroTransducerDlg dlg(&job, &session, 9, nullptr);
  const int code = Run(dlg,
                       "when dialog 7045 is shown\n"
                       "answer message box containing \"t1124\" with ok\n");
  EXPECT_EQ(code, ui::IDOK);
  EXPECT_EQ(dlg.stored(), 0);
  EXPECT_TRUE(logger.writes().empty());
}

// Type 71 logging on both recordings: the calibration releases each with the
// 0x1C block by its selector; only the zeroing releases recording 0 with the
// type's own frame (and holds nothing else).
class Type71Release : public ChannelCalibration {
 protected:
  // Byte 27 set to 1 holds recording 0 for zeroing; bytes 34..39 feed the release frame, with the
  // year byte 7 going out as 107.
  loggersim::SimLoggerPeer::Options Logger71() {
    loggersim::SimLoggerPeer::Options o;
    o.typeCode = 71;
    o.blockBytes = {{27, 1}, {34, 0x05}, {35, 35}, {36, 36}, {37, 37}, {38, 38}, {39, 7}};
    o.calibrationLines = {"CL [100]", "CL [100]", "CL [120]"};
    return o;
  }
};

// Both hold flags are 1, and the two 'W' writes after 'c' and 'S' carry selectors 0 and 1 in that
// order, each with the plain 0x1C block.
TEST_F(Type71Release, Calibration_ReleasesBothRecordingsWithThe1CBlock) {
  loggersim::SimLoggerPeer logger(Logger71());
  fake.SetPeer(&logger);
  const ConnectionJob job = TypeJob(71);
  CSinglePointCalibrationDlg dlg(&job, &session, 0, 1, nullptr);
  const int code = Run(dlg, StoreCalibration("answer message box containing \"t1165\" with yes\n"));
  EXPECT_EQ(code, ui::IDOK) << logger.Problem();
  EXPECT_EQ(dlg.holds().h0, 1);
  EXPECT_EQ(dlg.holds().h1, 1);
  EXPECT_EQ(Commands(logger), "cSWW");
  ASSERT_EQ(logger.writes().size(), 4u);
  for (int selector : {0, 1}) {
    const auto& release = logger.writes()[2 + static_cast<std::size_t>(selector)];
    EXPECT_EQ(release.selector, selector);
    EXPECT_EQ(release.bytes, (Bytes{0x1C, '_'})) << selector;
  }
}

// Zeroing sends 'Q' on selector 0 before 'z' and 'S'. The final 'W' on selector 0 carries the
// Type71ReleaseBlock frame with '_' appended, the same bytes the helper test builds.
TEST_F(Type71Release, Zeroing_HoldsAndReleasesRecording0WithTheTypeFrame) {
  loggersim::SimLoggerPeer logger(Logger71());
  fake.SetPeer(&logger);
  const ConnectionJob job = TypeJob(71);
  CZeroTransducerDlg dlg(&job, &session, 0, nullptr);
  const int code = Run(dlg, StoreZero("answer message box containing \"t1388\" with yes\n"));
  EXPECT_EQ(code, ui::IDOK) << logger.Problem();
  EXPECT_EQ(dlg.stored(), 1);
  EXPECT_EQ(Commands(logger), "QzSW");
  ASSERT_EQ(logger.writes().size(), 4u);
  EXPECT_EQ(logger.writes()[0].selector, 0);
  EXPECT_EQ(logger.writes()[3].selector, 0);
  EXPECT_EQ(logger.writes()[3].bytes, (Bytes{0x11, 0x85, 35, 36, 37, 38, 107, 0x1C, '_'}));
}

}  // namespace
