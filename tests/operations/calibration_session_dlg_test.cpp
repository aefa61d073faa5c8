/*
 * Tests the calibration session dialogs against simulated serial peers: the multi-point session's
 * default excitations, its table of memory writes and its reading parser, the multi-point and
 * single-point sessions run under a scripted user, and the channel, method and options choice
 * dialogs. StreamingLogger plays a logger that starts streaming reading lines once it has heard
 * "cal". StreamingMultiPoint and StreamingSingle add protocol code 40, which sends the calibrate
 * command, and code 41, which receives lines, and they record what the dialog showed. Each session
 * test sets the fixture's fake peer, builds a job, runs the dialog with a script of user steps,
 * and then checks the return code and the captured state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim/hayes_modem_peer.h"
#include "loggersim/sim_logger_peer.h"
#include "operations/calibration_comms_dlg.h"
#include "operations/calibration_options_dlg.h"
#include "operations/multi_point_calibration_comms_dlg.h"
#include "platform/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"

namespace {

using commstest::CommsDialogFixture;
using commstest::FnPeer;
using platform::serial::PeerOutput;
using Bytes = std::vector<std::uint8_t>;
using Points = std::array<std::int32_t, CMultiPointCalibrationCommsDlg::kMaxPoints>;

// A logger in calibration mode: about 1.5 s after "...<n>cal" it streams
// reading lines, each reading for two seconds.
class StreamingLogger : public platform::serial::FakePeer {
 public:
  // Each string becomes a burst of eight lines. The multi-point session reads the text between the
  // brackets, so "CL [ 140]" shows " 140" in the list and captures 140.
  std::vector<std::string> readings = {"CL [100]", "CL [ 140]", "CH [-25]", "CH [900]"};
  // Collects every byte written so far, so a "cal" split across several writes is still found.
  Bytes heard;
  void OnBytes(std::span<const std::uint8_t> written, PeerOutput& out) override {
    heard.insert(heard.end(), written.begin(), written.end());
    const std::string all(heard.begin(), heard.end());
    // Streaming is scheduled only once; later writes are only appended to heard.
    if (streaming_ || all.find("cal") == std::string::npos) return;
    // Line k of reading i is sent at 1500 + 2000 i + 250 k ms, so "CH [-25]" (i = 2) runs from
    // 5500 ms to 7250 ms after the command.
    streaming_ = true;
    // Each reading holds for two seconds, a line every quarter second.
    for (std::size_t i = 0; i < readings.size(); ++i)
      for (std::int64_t k = 0; k < 8; ++k)
        out.SendText(readings[i] + "\r\n", 1500 + 2000 * static_cast<std::int64_t>(i) + 250 * k);
  }

 private:
  // Stays false until the first write that completes "cal".
  bool streaming_ = false;
};

// The multi-point session with the two codes that stream readings: its
// lines fill the reading list and free the set-point buttons.
class StreamingMultiPoint : public CMultiPointCalibrationCommsDlg {
 public:
  StreamingMultiPoint(const ConnectionJob& job, int points)
      : CMultiPointCalibrationCommsDlg("t1110", &job, points, nullptr) {}
  // The reading list needs its one column before OnLineReceived inserts rows; the null check skips
  // this when the control is absent.
  void OnBeforeSession() override {
    if (auto* list = Item<ui::ListView>(kReadingList)) list->InsertColumn(0, "t1123");
  }
  // Fills two consecutive script slots and returns the next free index for any further steps.
  int AddProtocolSteps(int index) override {
    script_[static_cast<std::size_t>(index)] = 40;
    script_[static_cast<std::size_t>(index) + 1] = 41;
    return index + 2;
  }
  // Code 40 sends calibrate with argument 0, which starts StreamingLogger's stream; code 41 has
  // the comms window collect lines, each handed to OnLineReceived.
  int BeforeStep() override {
    if (CurrentCode() == 40) commsWindow()->SendCalibrate(0);
    if (CurrentCode() == 41) commsWindow()->ReceiveLines();
    return 0;
  }
  // Lines without both brackets return 0 and leave the buttons and the list alone; any bracketed
  // line frees the point buttons and replaces the list's single row, for example "CL [ 140]" gives
  // the row " 140", and "CL []" gives an empty row.
  int OnLineReceived(const char* line) override {
    const std::string s(line);
    const auto open = s.find('[');
    // The search for ']' starts at '[' so an earlier ']' is not paired; when '[' is missing, the
    // next line rejects the line anyway.
    const auto close = s.find(']', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) return 0;
    EnablePointButtons();
    auto* list = Item<ui::ListView>(kReadingList);
    list->DeleteAllItems();
    list->InsertItem(0, s.substr(open + 1, close - open - 1));
    return 1;
  }
  // False when the point's button control is missing.
  bool ButtonEnabled(int point) const {
    const ui::Window* b = GetDlgItem(kPointButtons[static_cast<std::size_t>(point)]);
    return b && b->IsWindowEnabled();
  }
  // Reads the visible style bit; false when the control is missing.
  bool ButtonShown(int point) const {
    const ui::Window* b = GetDlgItem(kPointButtons[static_cast<std::size_t>(point)]);
    return b && (b->GetStyle() & ui::style::kVisible) != 0;
  }
  // One entry per possible point, in button order, filled by RecordButtons.
  std::vector<bool> enabledAtStart;
  std::vector<bool> shownAtStart;
  // Appends, so the vectors hold kMaxPoints entries only if it runs once per dialog.
  void RecordButtons() {
    for (int i = 0; i < kMaxPoints; ++i) {
      enabledAtStart.push_back(ButtonEnabled(i));
      shownAtStart.push_back(ButtonShown(i));
    }
  }

 protected:
  // Calls the base first so the snapshot shows the buttons as the base prepared them for the
  // chosen point count.
  void PrepareSession() override {
    CMultiPointCalibrationCommsDlg::PrepareSession();
    RecordButtons();
  }
};

class CalibrationSession : public CommsDialogFixture {};

// --- the set points' defaults, the table and the readings --------------------------------

TEST(MultiPointDefaults, ExcitationsByPointCount) {
  struct Case {
    int n;
    std::vector<std::int32_t> expected;
  } cases[] = {
      {2, {0, 1020}},
      {8, {0, 145, 291, 437, 582, 728, 874, 1020}},
      {9, {0, 127, 255, 382, 510, 637, 765, 892, 1020}},
      {3, {0, 510, 1020}},
      {1, {0, 1020}},   // kept to two points
      {12, {0, 127, 255, 382, 510, 637, 765, 892, 1020}},  // kept to nine
  };
  for (const Case& c : cases) {
    const Points got = CMultiPointCalibrationCommsDlg::DefaultExcitations(c.n);
    // Only the first expected.size() entries are compared here; the loop below requires every
    // later entry to be zero.
    EXPECT_EQ(std::vector<std::int32_t>(got.begin(), got.begin() + static_cast<long>(c.expected.size())),
              c.expected)
        << c.n;
    for (std::size_t i = c.expected.size(); i < got.size(); ++i) EXPECT_EQ(got[i], 0) << c.n;
  }
}

// Table layout seen from the expected list: a leading 0 at 63, the point count at 416, then per
// point the excitation's low and high bytes at 417 + 2 i and the value's at 435 + 2 i. The first
// point is absolute and each later one is the difference from the one before, for example 1000 -
// (-5) = 1005 = 0x03ED.
TEST(MultiPointTable, EntriesAddressesAndWrappingDifferences) {
  const Points e = {0, 510, 300};  // decreasing: 300 - 510 wraps
  const Points v = {-5, 1000, 70000};
  const std::vector<MemoryByteWrite> got = CMultiPointCalibrationCommsDlg::CalibrationTableWrites(1, 3, e, v);
  const std::vector<std::pair<int, int>> expected = {
      {63, 0},    {416, 3},
      {417, 0x00}, {418, 0x00}, {435, 0xFB}, {436, 0xFF},  // first point absolute: -5 = 0xFFFB
      {419, 0xFE}, {420, 0x01}, {437, 0xED}, {438, 0x03},  // 510; 1005
  };
  // Two header writes plus four bytes for each of the three points.
  ASSERT_EQ(got.size(), 2u + 4u * 3u);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(got[i].address, expected[i].first) << i;
    EXPECT_EQ(got[i].value, expected[i].second) << i;
  }
  // 300 - 510 = -210 = 0xFF2E; 70000 - 1000 = 69000 = 0x10D88: the low 16 bits.
  EXPECT_EQ(got[10].address, 421);
  EXPECT_EQ(got[10].value, 0x2E);
  EXPECT_EQ(got[11].value, 0xFF);
  EXPECT_EQ(got[12].address, 439);
  EXPECT_EQ(got[12].value, 0x88);
  EXPECT_EQ(got[13].value, 0x0D);
}

// With first argument 0 the count moves to 368, 48 below the 416 of the other test, and an empty
// value array gives zero differences.
TEST(MultiPointTable, StoppedBeforeAnyCapture_WritesZeroValues) {
  const Points e = CMultiPointCalibrationCommsDlg::DefaultExcitations(2);
  const std::vector<MemoryByteWrite> got = CMultiPointCalibrationCommsDlg::CalibrationTableWrites(0, 2, e, {});
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got[1].address, 368);
  EXPECT_EQ(got[1].value, 2);
  // point 2: excitation 1020 = 0x03FC at 371/372, value 0 at 389/390
  EXPECT_EQ(got[6].address, 371);
  EXPECT_EQ(got[6].value, 0xFC);
  EXPECT_EQ(got[7].value, 0x03);
  EXPECT_EQ(got[8].address, 389);
  EXPECT_EQ(got[8].value, 0);
  EXPECT_EQ(got[9].value, 0);
}

// Optional leading spaces and a sign directly before the digits are taken, parsing stops at the
// first non-digit, no digits give 0 (so "- 3" is 0), and overflow saturates at 2147483647.
TEST(MultiPointReading, IntegerValueOfAReadingText) {
  struct Case {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"123", 123}, {"  -45", -45}, {"+7x9", 7}, {"12.9", 12}, {"abc", 0}, {"", 0}, {"- 3", 0},
      {"99999999999", 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(CMultiPointCalibrationCommsDlg::ReadingValue(c.text), c.value) << c.text;
}

// --- the multi-point session --------------------------------------------------------------

TEST_F(CalibrationSession, MultiPoint_CaptureThenStop_EndsSilently_AndTheTableReachesTheLogger) {
  // Relative to the dialog, 100 streams from 3 s to 5 s and " 140" from 5 s to 7 s, so the two
  // presses at 4 s and 6 s each land inside one reading.
  StreamingLogger logger;
  fake.SetPeer(&logger);
  const ConnectionJob job = Job(1, 0, 12);
  StreamingMultiPoint dlg(job, 3);
  // The command goes out after a pause of 1.5 s; the readings then change
  // every two seconds: 100, " 140", -25, 900.
  const int code = Run(dlg,
                       "when dialog 7374 is shown\n"
                       "wait 4 s\n"
                       "press 7339\n"          // point 1 takes 100
                       "wait 2 s\n"
                       "press 7323\n"          // point 3 takes " 140"
                       "set edit 7315 to \"600\"\n"
                       "press 7178\n");
  // Stopping with 7178 still returns IDCANCEL; stopped() is what tells it from an abort (see the
  // test with press 2).
  EXPECT_EQ(code, ui::IDCANCEL);
  EXPECT_TRUE(dlg.stopped());
  // Points 1-3 wait for a reading; points 4-9 are hidden.
  EXPECT_EQ(std::vector<bool>(dlg.enabledAtStart.begin(), dlg.enabledAtStart.begin() + 3), (std::vector<bool>(3, false)));
  EXPECT_EQ(dlg.shownAtStart, (std::vector<bool>{true, true, true, false, false, false, false, false, false}));
  EXPECT_EQ(dlg.excitations()[0], 0);
  // Point 2's excitation is the typed 600 and its value stays 0 because it was never captured.
  EXPECT_EQ(dlg.excitations()[1], 600);
  EXPECT_EQ(dlg.excitations()[2], 1020);
  EXPECT_EQ(dlg.values()[0], 100);
  EXPECT_EQ(dlg.values()[1], 0);
  EXPECT_EQ(dlg.values()[2], 140);
  EXPECT_EQ(dlg.GetWindowText(), "t1110");

  // A second peer replaces the streaming logger so the table write can be checked byte by byte.
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 12;
  loggersim::SimLoggerPeer sim(o);
  fake.SetPeer(&sim);
  // The script only waits for dialog 7038 and gives no user steps.
  Script("when dialog 7038 is shown\n");
  EXPECT_EQ(dlg.WriteCalibrationTable(2), ui::IDOK);
  ASSERT_EQ(sim.writes().size(), 1u);
  // The expected block is built from the session's own excitations and values with 2 as the first
  // argument, plus the frame's one padding byte.
  Bytes expected = CCalibrationWriteDlg::BlockPayload(
      CMultiPointCalibrationCommsDlg::CalibrationTableWrites(2, 3, dlg.excitations(), dlg.values()));
  expected.push_back('_');
  EXPECT_EQ(sim.writes()[0].bytes, expected);
}

// name gives the test's suffix, typed goes into edit 7315, told is the exact message box text
// expected.
struct ExcitationCase {
  const char* name;
  const char* typed;
  const char* told;
};

class RefusedExcitations : public CalibrationSession, public ::testing::WithParamInterface<ExcitationCase> {};

// The excitation edits hold signed numbers within 0-32767: the box, the
// dialog still asking with the focus on the edit, then a good value kept.
TEST_P(RefusedExcitations, AreToldWithThePlatformsMessageAndTheFocusGoesBack) {
  StreamingLogger logger;
  fake.SetPeer(&logger);
  const ConnectionJob job = Job(1, 0, 12);
  StreamingMultiPoint dlg(job, 2);
  // Bad text and a press of 7178 must raise one box; after OK the user types the upper bound and
  // presses 7178 again.
  ui_test::RecordingScript& user = RecordedScript(std::string("when dialog 7374 is shown\n"
                                                              "set edit 7315 to \"") +
                                                  GetParam().typed +
                                                  "\"\n"
                                                  "press 7178\n"
                                                  "answer message box with ok\n"
                                                  "set edit 7315 to \"32767\"\n"
                                                  "press 7178\n");
  // DoModal is called directly because RecordedScript has already installed the script.
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(user.Finished());
  ASSERT_EQ(user.boxes.size(), 1u);
  EXPECT_EQ(user.boxes[0].text, GetParam().told);
  // The recording notes that after the box, dialog 7374 is still up with the focus on edit 7315.
  ASSERT_EQ(user.afterBoxes.size(), 1u);
  EXPECT_EQ(user.afterBoxes[0].dialog, 7374);
  EXPECT_EQ(user.afterBoxes[0].focus, 7315);
  EXPECT_TRUE(dlg.stopped());
  // 32767 is accepted, so the upper bound is inclusive.
  EXPECT_EQ(dlg.excitations()[1], 32767);
}

// The name lambda turns each case's name into the test's suffix; text that is not a number gets a
// different message from one out of range.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedExcitations,
    ::testing::Values(ExcitationCase{"Negative", "-5", "Please enter an integer between 0 and 32767."},
                      ExcitationCase{"Above32767", "40000", "Please enter an integer between 0 and 32767."},
                      ExcitationCase{"Letters", "abc", "Please enter an integer."}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CalibrationSession, MultiPoint_AnEmptyReadingCapturesNothing_AndAbortIsNoStop) {
  StreamingLogger logger;
  // The brackets are present, so OnLineReceived frees the buttons, but the captured text is empty
  // and point 3 keeps value 0.
  logger.readings = {"CL []"};
  fake.SetPeer(&logger);
  const ConnectionJob job = Job(1, 0, 12);
  StreamingMultiPoint dlg(job, 3);
  const int code = Run(dlg,
                       "when dialog 7374 is shown\n"
                       "wait 4 s\n"
                       "press 7323\n"
                       "press 2\n"
                       "answer message box containing \"t568\" with ok\n");
  EXPECT_EQ(code, ui::IDCANCEL);
  EXPECT_FALSE(dlg.stopped());
  EXPECT_EQ(dlg.values()[2], 0);
}

// --- the single-point session dialog ------------------------------------------------------

class ProbeCommsDlg : public CCalibrationCommsDlg {
 public:
  // Records, at every step and before the base acts, the code, the status line and the port line.
  explicit ProbeCommsDlg(const ConnectionJob& job) : CCalibrationCommsDlg("t1110", &job, nullptr) {}
  int BeforeStep() override {
    codes.push_back(CurrentCode());
    statuses.push_back(GetDlgItemText(kStatusLine));
    ports.push_back(GetDlgItemText(kPortLine));
    return 0;
  }
  int AddProtocolSteps(int index) override {
    // Copies own into the script from index on and returns the index after the last code written.
    for (std::int32_t c : own) script_[static_cast<std::size_t>(index++)] = c;
    return index;
  }
  std::vector<std::int32_t> own;
  std::vector<std::int32_t> codes;
  std::vector<std::string> statuses;
  std::vector<std::string> ports;
};

// A kind 5 job goes through HayesModemPeer wrapping the simulated logger.
TEST_F(CalibrationSession, Kind5_RunsTheModemScriptWithoutTheJobsNumbers) {
  loggersim::SimLoggerPeer::Options lo;
  lo.typeCode = 12;
  loggersim::SimLoggerPeer logger(lo);
  loggersim::HayesModemPeer modem(&logger);
  fake.SetPeer(&modem);
  const ConnectionJob job = Job(5, 1, 12);
  ProbeCommsDlg dlg(job);
  EXPECT_EQ(Run(dlg, "when dialog 7045 is shown\n"), ui::IDOK);
  // The exact order of codes the modem session runs, ending with 3.
  EXPECT_EQ(dlg.codes, (std::vector<std::int32_t>{-6, -1, -2, -3, -4, 0, -6, -7, -2, 3}));
  bool dialled = false;
  for (const std::string& s : dlg.statuses) {
    // No status line may carry "0123"; rfind with position 0 is a prefix test, and at least one
    // status must begin with "t468".
    EXPECT_EQ(s.find("0123"), std::string::npos) << s;
    if (s.rfind("t468", 0) == 0) dialled = true;
  }
  EXPECT_TRUE(dialled);
  EXPECT_EQ(dlg.ports.back(), "Comm 3 - 9600");
}

// The single-point session streaming readings; what the status line said
// right after each cancel request.
class StreamingSingle : public ProbeCommsDlg {
 public:
  using ProbeCommsDlg::ProbeCommsDlg;
  // The base records first, then codes 40 and 41 act as in StreamingMultiPoint.
  int BeforeStep() override {
    ProbeCommsDlg::BeforeStep();
    if (CurrentCode() == 40) commsWindow()->SendCalibrate(0);
    if (CurrentCode() == 41) commsWindow()->ReceiveLines();
    return 0;
  }
  // Counts only; the base's own handling is not called.
  void OnCancelRequested() override { ++cancelRequests; }
  // The status is read right after the base handler, before any later step can change it.
  void OnCancel() override {
    ProbeCommsDlg::OnCancel();
    afterCancel.push_back(GetDlgItemText(kStatusLine));
  }
  std::vector<std::string> afterCancel;
  int cancelRequests = 0;
};

TEST_F(CalibrationSession, AbortDuringATransaction_Says799_ThenTheStandardTextOfError5) {
  StreamingLogger logger;
  fake.SetPeer(&logger);
  const ConnectionJob job = Job(1, 0, 12);
  StreamingSingle dlg(job);
  dlg.own = {40, 41};
  // At 4 s code 41 is receiving lines, so the press of 2 cancels in mid-transaction.
  EXPECT_EQ(Run(dlg, "when dialog 7045 is shown\nwait 4 s\npress 2\nanswer message box with ok\n"),
            ui::IDCANCEL);
  EXPECT_EQ(dlg.afterCancel, (std::vector<std::string>{"t799"}));
  EXPECT_EQ(dlg.cancelRequests, 1);
  // Result 5 is the abort result, the same one CalibrationWriteRetry leaves alone.
  EXPECT_EQ(dlg.result(), 5);
  EXPECT_EQ(dlg.GetWindowText(), "t1110");
}

// --- the channel and method choices -------------------------------------------------------

class Choices : public CommsDialogFixture {};

TEST_F(Choices, ChannelSelect_ListsOnlyAnalogueClasses_WithTheirIndexAsData) {
  // The combo's item data is the entry's index into the class list, so data 5 picks the sixth
  // entry, class 3.
  CCalibrationChannelSelectDlg dlg({1, 0, 4, 2, -1, 3}, 6, "t1140", "t1119", "t1141", nullptr);
  Script("when dialog 7046 is shown\nselect combo 7179 by data 5\npress 1\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(dlg.GetChannel(), 5);
}

TEST_F(Choices, ChannelSelect_TheFirstListedIsChosen_AndNoneGivesMinusOne) {
  {
    // With no selection, OK returns the first listed entry, index 1, class 2.
    CCalibrationChannelSelectDlg dlg({1, 2, 0}, 3, "t1126", "t1119", "t1127", nullptr);
    Script("when dialog 7046 is shown\npress 1\n");
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    EXPECT_EQ(dlg.GetChannel(), 1);
    EXPECT_EQ(dlg.GetWindowText(), "t1126");
  }
  {
    // Neither class 1 nor class 4 is listed, so the channel is -1.
    CCalibrationChannelSelectDlg dlg({1, 4}, 2, "t1140", "t1119", "t1141", nullptr);
    Script("when dialog 7046 is shown\npress 1\n");
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    EXPECT_EQ(dlg.GetChannel(), -1);
  }
}

// A warning box appears only in the cases with classes {0, 2} where the chosen method differs from
// current; after Cancel the dialog stays open and a second OK asks nothing. Picking a count
// selects multi-point, and checking 7310 afterwards returns to single-point while keeping that
// count.
TEST_F(Choices, MethodSelect_TheWarningOnlyWithTwoChannels_AgainstTheFlagHeldBefore) {
  struct Case {
    const char* name;
    std::vector<int> classes;
    std::uint8_t current;
    std::string steps;
    std::uint8_t method;
    std::int32_t points;
  } cases[] = {
      {"one channel: no warning", {0, 1}, 0, "check 7311\npress 1\n", 1, 2},
      {"two channels: warning, OK", {0, 2}, 0,
       "check 7311\npress 1\nanswer message box containing \"re-calibrated\" with ok\n", 1, 2},
      {"cancel, then a second OK asks nothing", {0, 2}, 1,
       "check 7310\npress 1\nanswer message box with cancel\npress 1\n", 0, 2},
      {"a count picked selects multi-point", {0, 3, 2}, 1, "select combo 7142 by data 6\npress 1\n", 1, 6},
      {"a count, then single-point again", {0, 3}, 0,
       "select combo 7142 by data 4\ncheck 7310\npress 1\n", 0, 4},
      {"no change: no warning", {0, 3}, 1, "press 1\n", 1, 2},
  };
  for (const Case& c : cases) {
    // The count passed is the class list's size.
    CCalibrationMethodSelectDialog dlg(c.current, c.classes, static_cast<int>(c.classes.size()), nullptr);
    Script("when dialog 7373 is shown\n" + c.steps);
    EXPECT_EQ(dlg.DoModal(), ui::IDOK) << c.name;
    EXPECT_TRUE(script_->Finished()) << c.name;
    EXPECT_EQ(dlg.method(), c.method) << c.name;
    EXPECT_EQ(dlg.pointCount(), c.points) << c.name;
    // None of these cases changes the channel, which stays 0.
    EXPECT_EQ(dlg.GetChannel(), 0) << c.name;
  }
}

// A variant that counts how often it was asked.
class CountingOptions : public CCalibrationOptionsDlg {
 public:
  CountingOptions() : CCalibrationOptionsDlg(nullptr) {}
  // Refuses the first confirmation and accepts from the second on, so the first press of 1 leaves
  // the dialog open.
  int ConfirmChoice() override { return ++asked >= 2 ? 1 : 0; }
  int asked = 0;
};

TEST_F(Choices, Options_TheChoiceFollowsTheRadios_AndARefusedConfirmationKeepsItOpen) {
  CountingOptions dlg;
  Script("when dialog 7047 is shown\ncheck 7183\ncheck 7182\npress 1\npress 1\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_TRUE(script_->Finished());
  // Both radios were checked in turn and the last one, 7182, decides the choice.
  EXPECT_EQ(dlg.choice(), 1);
  EXPECT_EQ(dlg.asked, 2);
}

}  // namespace
