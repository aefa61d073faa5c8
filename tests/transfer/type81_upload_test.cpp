// The upload of the PRV controllers (types 81, 82, 84): the dialog's rows
// and choice, the session's step list (the logger steps, then the
// controller's), the records of the controller steps, and whole sessions
// against the simulated controller on a fake port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim/sim_logger_peer.h"
#include "params/model/block426_ext_view.h"
#include "params/model/logger_session.h"
#include "support/test_names.h"
#include "transfer/prv_records.h"
#include "transfer/type81_upload_dlg.h"
#include "transfer/type81_upload_session_dlg.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using D = CType81UploadDlg;
using S = CType81UploadSessionDlg;
using commstest::CommsDialogFixture;

// Each byte becomes i*7+3 cut to eight bits, so byte 0 is 3, byte 1 is 10 and byte 37 is 262-256 =
// 6. Because 7 is odd, no value repeats within any 256 bytes in a row, so a record read from the
// wrong offset shows up as a mismatch.
void FillDistinct(std::uint8_t* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
}

// Keeps only each row's text number, in order, so one vector comparison checks the whole list, -1
// entries included.
std::vector<int> Texts(const std::vector<UploadRow>& rows) {
  std::vector<int> t;
  for (const auto& r : rows) t.push_back(r.text);
  return t;
}

// --- rows and choice ---------------------------------------------------------------------------

struct RowCase {
  const char* name;
  // The connection kind, passed first to Rows; kinds 1 and 3 are the ones tried here.
  int kind;
  int type;
  int capability;
  // The text number of each row in order; -1 marks a row that keeps its index but shows nothing.
  std::vector<int> texts;
};

// The three kind-1 cases differ only at indices 5 and 6. Type 81 gives -1, -1 there. Type 82 gives
// 895, 1224. Type 84 with capability 4 gives 1302 at index 5 instead of 895.
const RowCase kRowCases[] = {
    // Type 81 is in neither set: no call-out and no SIM row, the indices kept.
    {"Type81Direct", 1, 81, 0, {884, 892, 894, 890, 1225, -1, -1, 889, 893, 915, 918, 916, 917, 919}},
    {"Type82Direct", 1, 82, 0, {884, 892, 894, 890, 1225, 895, 1224, 889, 893, 915, 918, 916, 917, 919}},
    {"Type84WithCapability", 1, 84, 4, {884, 892, 894, 890, 1225, 1302, 1224, 889, 893, 915, 918, 916, 917, 919}},
    // A text-message connection offers no controller rows.
    {"Type81Sms", 3, 81, 0, {891, -1, 1024, 1107, -1}},
    {"Type82Sms", 3, 82, 0, {891, 1301, 1024, 1107, 1224}},
};

// Holds no state; each instance gets one RowCase.
class Type81Rows : public ::testing::TestWithParam<RowCase> {};

TEST_P(Type81Rows, ByKindTypeAndCapability) {
  const RowCase& c = GetParam();
  EXPECT_EQ(Texts(D::Rows(c.kind, c.type, c.capability)), c.texts);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type81Rows, ::testing::ValuesIn(kRowCases), test_names::ByName{});

// Ticks rows 0, 4 and 9 to 13, passes 1 as the fourth argument, and reads the result back as
// seventeen int32 fields. Row 0 lands in field 5, row 4 in field 7, and rows 9 to 13 in fields 12
// to 16. Field 11 comes from the fourth argument.
TEST(Type81Choice, ProductionIsTheTwelfthFieldAndTheControllerRowsFollow) {
  std::vector<std::int32_t> selection(100, 0);
  for (int row : {0, 4, 9, 10, 11, 12, 13}) selection[static_cast<std::size_t>(row)] = 1;
  const UploadChoice81 c = D::ChoiceOf(1, 81, selection, 1);
  std::int32_t fields[17];
  // Pins UploadChoice81 to exactly seventeen int32s, so the memcpy below can neither read past c
  // nor leave fields unread.
  static_assert(sizeof fields == sizeof c);
  std::memcpy(fields, &c, sizeof c);
  EXPECT_EQ(fields[5], 1);   // first recording
  EXPECT_EQ(fields[7], 1);   // clock
  EXPECT_EQ(fields[11], 1);  // production
  EXPECT_EQ((std::vector<std::int32_t>(fields + 12, fields + 17)), (std::vector<std::int32_t>{1, 1, 1, 1, 1}));
  // The call-out and SIM rows count only for the family's sets.
  std::fill(selection.begin(), selection.end(), 1);
  // With every row ticked, type 81 still leaves the call-out and SIM flags at 0, while type 84
  // sets both.
  EXPECT_EQ(D::ChoiceOf(1, 81, selection, 0).logger.callOutFlag, 0);
  EXPECT_EQ(D::ChoiceOf(1, 81, selection, 0).logger.simFlag, 0);
  EXPECT_EQ(D::ChoiceOf(1, 84, selection, 0).logger.callOutFlag, 1);
  EXPECT_EQ(D::ChoiceOf(1, 84, selection, 0).logger.simFlag, 1);
  // Kind 3 never sets a controller flag.
  const UploadChoice81 sms = D::ChoiceOf(3, 82, selection, 0);
  // The five controller flags sum to 0 even though every row is ticked. The logger's flags still
  // follow the selection, as the next line shows.
  EXPECT_EQ(sms.prvSettingsFlag + sms.prvCommandFlag + sms.prvCaretFlag + sms.prvRecordAFlag + sms.prvRecordBFlag, 0);
  EXPECT_EQ(sms.logger.firstRecordingFlag, 1);
}

TEST(Type81Choice, CallOutRowText) {
  // Capability changes the text only for type 84, where 0 gives 895 and 1 gives 1302. Type 81
  // gives -1 even with capability 4.
  EXPECT_EQ(D::CallOutRowText(81, 4), -1);
  EXPECT_EQ(D::CallOutRowText(82, 0), 895);
  EXPECT_EQ(D::CallOutRowText(84, 0), 895);
  EXPECT_EQ(D::CallOutRowText(84, 1), 1302);
  EXPECT_EQ(D::CallOutRowText(12, 0), 1302);
  EXPECT_EQ(D::CallOutRowText(67, 0), 1301);
  EXPECT_EQ(D::CallOutRowText(65, 0), 1318);
  EXPECT_EQ(D::CallOutRowText(14, 3), -1);
}

// --- steps -------------------------------------------------------------------------------------

// Rows of the full list: 0 recording, 4 clock, 9 settings, 10 'a', 11
// restart, 12 '^', 13 'b'.
UploadChoice81 Rows(std::initializer_list<int> rows, int type = 81) {
  // The 100-entry selection easily covers row 13, the highest row used. Kind 1 and a fourth
  // argument of 0 are fixed.
  std::vector<std::int32_t> selection(100, 0);
  for (int row : rows) selection[static_cast<std::size_t>(row)] = 1;
  return D::ChoiceOf(1, type, selection, 0);
}

struct StepCase {
  const char* name;
  UploadChoice81 choice;
  int type;
  // The whole expected step list, logger steps first, then the controller's.
  std::vector<std::int32_t> steps;
};

// Order comes from the code, not from the listed rows: rows 9, 10, 11 give 47, 46, 49. The caret
// (48) drops settings (46), and record B (50) drops record A (49). Row 4 on type 81 is step 36
// alone unless settings follow, and type 82 adds 41 after it.
const StepCase kStepCases[] = {
    {"CaretWithSettingsSendsOnlyTheCaret", Rows({12, 9}), 81, {48}},
    {"RecordBWithRecordASendsOnlyB", Rows({13, 10}), 81, {50}},
    {"CaretAndRecordB", Rows({12, 13}), 81, {48, 50}},
    {"RestartSettingsAndRecordA", Rows({9, 10, 11}), 81, {47, 46, 49}},
    {"ClockToTheLoggerAndAgainToTheController", Rows({4, 9}), 81, {36, 46}},
    {"Type82ClockAddsTheCallTimes", Rows({4}, 82), 82, {36, 41}},
    {"Type81ClockAlone", Rows({4}), 81, {36}},
    {"LoggerStepsFirst", Rows({0, 11}), 81, {36, 47}},
};

class Type81Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Type81Steps, LoggerStepsThenTheControllers) {
  const StepCase& c = GetParam();
  // Only the choice and the type vary; the third and fourth arguments stay 0 and false.
  EXPECT_EQ(S::Steps(c.choice, c.type, 0, false), c.steps);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type81Steps, ::testing::ValuesIn(kStepCases), test_names::ByName{});

TEST(Type81Steps, SelectorsAndControllerFlag) {
  // Steps 46 to 48 go out with selector 2, and 49 and 50 with selector 0, which matches the
  // selectors the session test sees on the wire.
  EXPECT_EQ(S::PrvSelector(46), 2);
  EXPECT_EQ(S::PrvSelector(47), 2);
  EXPECT_EQ(S::PrvSelector(48), 2);
  EXPECT_EQ(S::PrvSelector(49), 0);
  EXPECT_EQ(S::PrvSelector(50), 0);
  // Of the types tried, only 81, 82 and 84 give 1; type 12 gives 0.
  for (int type : {81, 82, 84}) EXPECT_EQ(S::ControllerFlag(type), 1);
  EXPECT_EQ(S::ControllerFlag(12), 0);
}

// --- controller records ------------------------------------------------------------------------

const std::uint8_t kClock[6] = {20, 30, 22, 28, 2, 126};

// With row 4 ticked, the settings step starts with an extra record: 0x01 followed by the six clock
// bytes. The rest is exactly SessionSettings(block). Without row 4 that first record is absent and
// nothing else changes.
TEST(Type81Records, SettingsStepWithTheClockFirst) {
  std::uint8_t block[768];
  FillDistinct(block, sizeof block);
  auto records = S::PrvStepRecords(46, Rows({4, 9}), block, kClock);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records[0], (Bytes{1, 20, 30, 22, 28, 2, 126}));
  records.erase(records.begin());
  EXPECT_EQ(records, prv_records::SessionSettings(block));
  // Settings without the clock row.
  EXPECT_EQ(S::PrvStepRecords(46, Rows({9}), block, kClock), prv_records::SessionSettings(block));
}

TEST(Type81Records, CaretAAndB) {
  std::uint8_t block[768];
  FillDistinct(block, sizeof block);
  block[512] = 0x00;
  const auto caret = S::PrvStepRecords(48, Rows({12}), block, kClock);
  // The second byte follows byte 512 (0 here, 0x02 in the session test), bytes 514 and 515 are
  // copied, and two zero bytes close the record.
  EXPECT_EQ(caret, (std::vector<Bytes>{{0x5E, 0, block[514], block[515], 0, 0}}));
  // This check runs after the call, so it proves the call itself wrote zeros into the block.
  // FillDistinct had put 31 and 38 there (516*7+3 = 3615 and 3615-3584 = 31).
  EXPECT_EQ(block[516] | block[517], 0) << "the block keeps the cleared word";
  EXPECT_EQ(S::PrvStepRecords(49, Rows({10}), block, kClock), (std::vector<Bytes>{prv_records::Restart(block)}));
  EXPECT_EQ(S::PrvStepRecords(50, Rows({13}), block, kClock), (std::vector<Bytes>{prv_records::Secondary(block)}));
  // Restart (47) yields no record bytes; in the session it goes out as a 'Q' frame.
  EXPECT_TRUE(S::PrvStepRecords(47, Rows({11}), block, kClock).empty());
}

// --- whole sessions ----------------------------------------------------------------------------

class Type81Run : public CommsDialogFixture {
 protected:
  // Fills the logger's 536 bytes and the controller's 768 that follow with distinct values. It
  // clears the comms bits byte and sets the host flag to 1 before any dialog is built.
  Type81Run() {
    settings.SetHostFlag(1);
    FillDistinct(Block(), 536 + 768);
    Block()[block426ext::kCommsBits] = 0;
    job_ = Job(1, 0, 81);
  }
  // The controller's 768 bytes start at offset 536 of this area, which is why the tests use
  // Block() + 536.
  std::uint8_t* Block() { return session_.GetWorkingImage().blockArea; }

  CLoggerSession session_;
  ConnectionJob job_;
};

// The clock to the logger (main frame, selector 0), the controller's
// restart, settings with the clock again, '^' and 'b': each controller
// frame with its selector and the controller flag; '^' clears the
// override's end word in the working image.
TEST_F(Type81Run, LoggerStepThenControllerSteps) {
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 81;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  std::uint8_t* prv = Block() + 536;
  prv[512] = 0x00;
  const UploadChoice81 choice = Rows({4, 11, 9, 10});
  // The expected records are rebuilt from this copy, taken before the run, rather than from the
  // image the run may change.
  std::vector<std::uint8_t> before(prv, prv + 768);
  S dlg(&choice, 0, 128, nullptr, &job_, nullptr, session_);
  ASSERT_EQ(Run(dlg), ui::IDOK) << logger.Problem();
  std::vector<std::pair<char, int>> heads;
  // Each write becomes its command letter and selector; the order of writes is the order of the
  // steps.
  for (const auto& w : logger.writes()) heads.emplace_back(w.command, w.selector);
  // 36, then 47 ('Q'), 46, 49.
  EXPECT_EQ(heads, (std::vector<std::pair<char, int>>{{'W', 0}, {'Q', 2}, {'W', 2}, {'W', 0}}));
  // Four flagged frames are expected, and the simulator acknowledged every one of them.
  ASSERT_EQ(logger.flaggedFrames().size(), 4u);
  for (const auto& f : logger.flaggedFrames()) EXPECT_TRUE(f.acknowledged);
  // writes[2] is step 46. Its first seven bytes (0x01 plus the clock) are taken from the frame
  // itself, because the clock depends on when the run happens. Then come the settings records and
  // a closing '_'.
  const Bytes& settingsStep = logger.writes()[2].bytes;
  ASSERT_GT(settingsStep.size(), 8u);
  EXPECT_EQ(settingsStep[0], 0x01);
  Bytes want(settingsStep.begin(), settingsStep.begin() + 7);
  for (const auto& r : prv_records::SessionSettings(before.data())) want.insert(want.end(), r.begin(), r.end());
  want.push_back('_');
  EXPECT_EQ(settingsStep, want);
  Bytes a = prv_records::Restart(before.data());
  a.push_back('_');
  // Step 49's frame is the Restart record followed by '_'.
  EXPECT_EQ(logger.writes()[3].bytes, a);
  EXPECT_EQ(dlg.retryCount(), 0);
}

TEST_F(Type81Run, CaretClearsTheWorkingImagesEndWord) {
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 81;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  std::uint8_t* prv = Block() + 536;
  // Unlike the zero used elsewhere, 0x02 here checks that the caret frame's second byte carries
  // this value through.
  prv[512] = 0x02;  // bit 2 clear
  const UploadChoice81 choice = Rows({12, 13});
  S dlg(&choice, 0, 128, nullptr, &job_, nullptr, session_);
  ASSERT_EQ(Run(dlg), ui::IDOK) << logger.Problem();
  ASSERT_EQ(logger.writes().size(), 2u);
  // Bytes 514 and 515 are read after the run; only 516 and 517 change.
  EXPECT_EQ(logger.writes()[0].bytes, (Bytes{0x5E, 0x02, prv[514], prv[515], 0, 0, '_'}));
  EXPECT_EQ(logger.writes()[0].selector, 2);
  EXPECT_EQ(logger.writes()[1].bytes[0], 0x62);
  EXPECT_EQ(logger.writes()[1].selector, 0);
  // The run cleared the end word in the session's own working image, not only in the frame it
  // sent.
  EXPECT_EQ(prv[516] | prv[517], 0);
}

}  // namespace
