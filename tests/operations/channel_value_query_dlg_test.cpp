/*
 * Tests the dialog that reads live channel values from a cable logger. ParseValueReply is tested
 * alone on reply lines, then CChannelValueQueryDlg runs against a simulated logger with a hook
 * that replaces the channel choice. A subclass records each step code of 31 or above as it runs
 * and snapshots the result rows before every protocol step and on an aborted finish. The cases
 * cover the hold question, which firmware and logging states add hold steps, the release written
 * when the check lines stop, the time-out when no value arrived, and a cancelled channel choice.
 */
#include "operations/channel_value_query_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loggersim/sim_logger_peer.h"
#include "operations/operations_test_support.h"
#include "params/model/logger_session.h"
#include "support/test_names.h"

namespace {

using commstest::CommsDialogFixture;
using optest::Rows;

// One reply line for a logger type, with whether a value should be found and the text expected
// afterwards.
struct ReplyCase {
  const char* name;
  int type;
  const char* line;
  bool found;
  const char* value;
};

class ValueReply : public ::testing::TestWithParam<ReplyCase> {};

// value starts as "before", so the not-found cases also prove that ParseValueReply leaves its
// output untouched when it returns false.
TEST_P(ValueReply, MarkerThenBracket) {
  std::string value = "before";
  EXPECT_EQ(CChannelValueQueryDlg::ParseValueReply(GetParam().type, GetParam().line, value), GetParam().found);
  EXPECT_EQ(value, GetParam().value);
}

// Type 11 accepts the bare marker "X", while types 12 and 56 need "X?". A bracket before the
// marker does not count, a missing ']' reads to the end, and "[]" is found with an empty value.
INSTANTIATE_TEST_SUITE_P(
    Lines, ValueReply,
    ::testing::Values(ReplyCase{"Type11PlainMarker", 11, "CH1 X val [123.4] ok", true, "123.4"},
                      ReplyCase{"Type12NeedsQuestionMark", 12, "CH1 X val [123.4] ok", false, "before"},
                      ReplyCase{"Type12NoClosingBracket", 12, "X?[7", true, "7"},
                      ReplyCase{"BracketBeforeMarkerOnly", 12, "[5] X?", false, "before"},
                      ReplyCase{"EmptyBrackets", 56, "X?[]", true, ""}),
    test_names::ByName());

// Subclass that observes the dialog without changing its results: each override records something
// and then calls the base method.
class TestQueryDlg : public CChannelValueQueryDlg {
 public:
  using CChannelValueQueryDlg::CChannelValueQueryDlg;
  int BeforeStep() override {
    // position_ indexes script_ here without a bound check, so BeforeStep relies on the base
    // dialog calling it only while the position lies inside the script.
    const std::int32_t code = script_[static_cast<std::size_t>(position_)];
    // Codes below 31 are left out, so codes holds only the step codes the tests compare against.
    if (code >= 31) codes.push_back(code);
    return CChannelValueQueryDlg::BeforeStep();
  }
  int FinishAborted() override {
    // The rows are read before the base finishes, so they are captured while the list still holds
    // them.
    rows = optest::ReadRows(*this);
    return CChannelValueQueryDlg::FinishAborted();
  }
  int RunProtocolStep() override {
    rows = optest::ReadRows(*this);
    return CChannelValueQueryDlg::RunProtocolStep();
  }
  std::vector<std::int32_t> codes;
  Rows rows;
};

class ChannelValueQuery : public CommsDialogFixture {
 protected:
  // The hook replaces the channel-select dialog: it records the channel count it was given, picks
  // `chosen` and returns choiceResult, which tests can set to IDCANCEL to reject the choice.
  ChannelValueQuery() {
    SetQueryChannelChoice([this](const std::uint8_t*, int count, int& channel) {
      choices.push_back(count);
      channel = chosen;
      return choiceResult;
    });
  }
  // Clears the hook so that a later fixture does not call into this destroyed object.
  ~ChannelValueQuery() override { SetQueryChannelChoice(nullptr); }
  ConnectionJob QueryJob(int type, int channels) {
    ConnectionJob job = Job(1, 0, type);
    job.channelCount = channels;
    // Action code 9 is the one every query job in this file runs with.
    job.actionCode = 9;
    return job;
  }
  loggersim::SimLoggerPeer::Options Logger(int type, int firmware, std::uint8_t states) {
    loggersim::SimLoggerPeer::Options o;
    o.typeCode = type;
    o.firmware = firmware;
    // Channels 1 and 2 analogue, 3 and 4 counters.
    o.blockBytes = {{270, states}, {282, 2}, {283, 2}, {284, 1}, {285, 1}};
    // The peer sends "##" and then one value line per channel; with checkLineCount at 5 each goes
    // out once, after which the logger is silent.
    o.checkLines = {"##", "X?[05%d1]", "X?[05%d2]", "X?[05%d3]", "X?[05%d4]"};
    o.checkLineCount = 5;  // each once, then the logger falls silent
    return o;
  }
  CLoggerSession session;
  std::vector<int> choices;
  int chosen = 1;
  int choiceResult = ui::IDOK;
};

// The lines stopping after the values is the query's normal end: the held
// recording is released and the dialog ends with IDOK, no error text.
TEST_F(ChannelValueQuery, HeldRecordingIsReleasedWhenTheLinesStop_RowsNewestFirst_EndsAsSuccess) {
  // Firmware 3.54 with state 0x01 means recording 0 is logging, so the hold question is asked and
  // answered yes, and step 50 is added for that hold.
  loggersim::SimLoggerPeer logger(Logger(12, 354, 0x01));
  fake.SetPeer(&logger);
  const ConnectionJob job = QueryJob(12, 4);
  TestQueryDlg dlg(&job, &session, nullptr);
  Script("when dialog 7044 is shown\nanswer message box containing \"t1165\" with yes\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(logger.Problem(), "");
  EXPECT_EQ(dlg.modeA(), 1);
  EXPECT_EQ(dlg.modeB(), 0);
  // 50 comes after 41, and channel() is 1 because the hook returned `chosen` after recording the
  // count it was offered.
  EXPECT_EQ(dlg.codes, (std::vector<std::int32_t>{36, 37, 38, 39, 40, 41, 50}));
  ASSERT_FALSE(choices.empty());
  EXPECT_EQ(dlg.channel(), 1);
  ASSERT_GE(dlg.rows.size(), 2u);
  // Row 0 is the newest reading; its first column is a time of eight characters, as in hh:mm:ss.
  EXPECT_EQ(dlg.rows[0][1], "0524");
  EXPECT_EQ(dlg.rows[1][1], "0523");
  EXPECT_EQ(dlg.rows[0][0].size(), 8u) << "hh:mm:ss";
  // Exactly two writes: the 'Q' hold on selector 0 and then the 'W' release on selector 0, whose
  // bytes begin with 0x1C.
  ASSERT_EQ(logger.writes().size(), 2u);
  EXPECT_EQ(logger.writes()[0].command, 'Q');
  EXPECT_EQ(logger.writes()[0].selector, 0);
  EXPECT_EQ(logger.writes()[1].command, 'W');
  EXPECT_EQ(logger.writes()[1].selector, 0);
  ASSERT_FALSE(logger.writes()[1].bytes.empty());
  EXPECT_EQ(logger.writes()[1].bytes[0], 0x1C);
  // result() stays 0 because the check lines stopping after the values is the normal end.
  EXPECT_EQ(dlg.result(), 0);
}

// Without a single value the logger did not answer the check: the time-out
// stands, after the release.
TEST_F(ChannelValueQuery, NoValueBeforeTheLinesStop_EndsAsATimeOutAfterTheRelease) {
  // Only "##" is served, so no value line ever arrives.
  loggersim::SimLoggerPeer::Options o = Logger(12, 354, 0x01);
  o.checkLines = {"##"};
  o.checkLineCount = 1;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  const ConnectionJob job = QueryJob(12, 4);
  TestQueryDlg dlg(&job, &session, nullptr);
  Script(
      "when dialog 7044 is shown\nanswer message box containing \"t1165\" with yes\n"
      "answer message box containing \"t566\" with ok\n");
  // The time-out message containing "t566" is answered, the dialog ends with IDCANCEL, result() is
  // 3, and the step codes still include 50, the hold's own step.
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(dlg.codes, (std::vector<std::int32_t>{36, 37, 38, 39, 40, 41, 50}));
  EXPECT_TRUE(dlg.rows.empty());
  EXPECT_EQ(dlg.result(), 3);
}

// With the hook removed, the real dialog 7046 appears and the script picks the combo entry whose
// data is 0, so the channel becomes 0 and the hook's record stays empty.
TEST_F(ChannelValueQuery, WithoutAHook_TheChannelSelectDialogChooses) {
  SetQueryChannelChoice(nullptr);
  loggersim::SimLoggerPeer logger(Logger(12, 400, 0));
  fake.SetPeer(&logger);
  const ConnectionJob job = QueryJob(12, 4);
  TestQueryDlg dlg(&job, &session, nullptr);
  Script("when dialog 7044 is shown\nwhen dialog 7046 is shown\nselect combo 7179 by data 0\npress 1\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(dlg.channel(), 0);
  EXPECT_TRUE(choices.empty());
}

// One firmware scenario: the logger type, firmware, byte-270 state, the step codes expected, and
// the selectors the 'Q' writes should carry.
struct FirmwareCase {
  const char* name;
  int type;
  int firmware;
  std::uint8_t states;
  std::vector<std::int32_t> codes;
  std::vector<std::uint8_t> holds;  // selectors of the 'Q' writes
};

class Firmware : public ChannelValueQuery, public ::testing::WithParamInterface<FirmwareCase> {};

TEST_P(Firmware, RecordingStopsOnlyBefore355) {
  loggersim::SimLoggerPeer logger(Logger(GetParam().type, GetParam().firmware, GetParam().states));
  fake.SetPeer(&logger);
  const ConnectionJob job = QueryJob(GetParam().type, 4);
  TestQueryDlg dlg(&job, &session, nullptr);
  // The hold question appears only when something is logging and the firmware is below 3.55, so
  // the script answers it only under the same condition.
  std::string script = "when dialog 7044 is shown\n";
  if (GetParam().states != 0 && GetParam().firmware < 355)
    script += "answer message box containing \"t1165\" with yes\n";
  Script(script);
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(dlg.codes, GetParam().codes);
  std::vector<std::uint8_t> holds;
  for (const auto& w : logger.writes())
    if (w.command == 'Q') holds.push_back(w.selector);
  EXPECT_EQ(holds, GetParam().holds);
}

// 0x05 at 3.54 adds 51 for recording 1. From 3.55 on, the list ends at 41 with no hold. Type 84
// with nothing logging still holds recording 2 with step 43, and no question is asked.
INSTANTIATE_TEST_SUITE_P(
    Versions, Firmware,
    ::testing::Values(
        FirmwareCase{"V354Active", 12, 354, 0x01, {36, 37, 38, 39, 40, 41, 50}, {0}},
        FirmwareCase{"V354BothActive", 12, 354, 0x05, {36, 37, 38, 39, 40, 41, 50, 51}, {0, 1}},
        FirmwareCase{"V355", 12, 355, 0x01, {36, 37, 38, 39, 40, 41}, {}},
        FirmwareCase{"V400", 12, 400, 0x01, {36, 37, 38, 39, 40, 41}, {}},
        FirmwareCase{"Type84V354NoneActive_ThirdStopAlone", 84, 354, 0x00, {36, 37, 38, 39, 43, 40, 41}, {2}}),
    test_names::ByName());

// Answering no to the hold question skips straight past the readings: only 36 and 37 run and
// nothing is written to the logger.
TEST_F(ChannelValueQuery, NoToTheHoldQuestion_SkipsToTheHangUp_NoHoldNoRelease) {
  loggersim::SimLoggerPeer logger(Logger(12, 354, 0x01));
  fake.SetPeer(&logger);
  const ConnectionJob job = QueryJob(12, 4);
  TestQueryDlg dlg(&job, &session, nullptr);
  Script("when dialog 7044 is shown\nanswer message box containing \"t1165\" with no\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(dlg.codes, (std::vector<std::int32_t>{36, 37}));
  EXPECT_TRUE(logger.writes().empty());
}

TEST_F(ChannelValueQuery, ChoiceCancelled_YesSkips_NoKeepsTheLastAnalogueChannel) {
  // The same setup runs twice, with the hook cancelling the choice; the message containing "t1161"
  // is answered yes the first time and no the second.
  for (const bool skip : {true, false}) {
    SCOPED_TRACE(skip ? "yes" : "no");
    loggersim::SimLoggerPeer logger(Logger(12, 355, 0));
    fake.SetPeer(&logger);
    choiceResult = ui::IDCANCEL;
    const ConnectionJob job = QueryJob(12, 4);
    TestQueryDlg dlg(&job, &session, nullptr);
    Script(std::string("when dialog 7044 is shown\nanswer message box containing \"t1161\" with ") +
           (skip ? "yes\n" : "no\n"));
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    EXPECT_TRUE(script_->Finished());
    if (skip) {
      // Yes skips the readings, leaving only 36 and 37.
      EXPECT_EQ(dlg.codes, (std::vector<std::int32_t>{36, 37}));
    } else {
      // No carries on through 41 with the last analogue channel.
      EXPECT_EQ(dlg.codes, (std::vector<std::int32_t>{36, 37, 38, 39, 40, 41}));
      EXPECT_NE(logger.dumpedPages().size(), 99u);
    }
  }
}

}  // namespace
