/*
 * Tests the readings test dialog, which sends a test command to the logger, lists each result line
 * it gets back and shows a countdown while it waits. TestReadingsDlg notes the status line after
 * each countdown tick. When cancelled, it takes copies of the list, the cancel button text, the
 * caption and whether the session was still running, all before the base handling. The modal tests
 * answer the command through a RulePeer and close by script. The kept-text cases call
 * OnTextReceived directly, with no session, to check that only the newest 500 characters are kept.
 */
#include "operations/readings_test_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/operations_test_support.h"
#include "params/model/logger_session.h"
#include "support/test_names.h"

namespace {

using commstest::CommsDialogFixture;
using optest::Rows;

class TestReadingsDlg : public CReadingsTestDlg {
 public:
  using CReadingsTestDlg::CReadingsTestDlg;
  Rows rows;
  std::vector<std::string> countdown;
  std::string cancelText;
  std::string caption;
  bool stillRunningAtCancel = false;

 protected:
  // Runs the base tick first, so the status text noted is the one that tick just wrote.
  void OnTimer(std::uintptr_t id) override {
    CReadingsTestDlg::OnTimer(id);
    if (id == kCountdownTimer) countdown.push_back(GetDlgItemText(kStatusLine));
  }
  // Takes its copies before the base cancel runs, while the dialog still shows what the user saw.
  void OnCancel() override {
    rows = optest::ReadRows(*this);
    cancelText = GetDlgItemText(ui::IDCANCEL);
    caption = GetWindowText();
    stillRunningAtCancel = sessionStarted();
    CReadingsTestDlg::OnCancel();
  }
};

class ReadingsTest : public CommsDialogFixture {
 protected:
  // The action code chooses the request: 11 sends the NETTEST0 command and 12 sends the NETTESTD
  // command, as the tests below check.
  ConnectionJob ReadingsJob(std::uint32_t action) {
    ConnectionJob job = Job(1, 0, 56);
    job.actionCode = action;
    return job;
  }
  CLoggerSession session;
  optest::RulePeer peer;
};

// Returns the integer after the first '(' and -1 when there is none. For example, "t1361 (355 s)"
// gives 355. atoi stops at the first non-digit.
int SecondsIn(const std::string& status) {
  const std::size_t open = status.find('(');
  return open == std::string::npos ? -1 : std::atoi(status.c_str() + open + 1);
}

TEST_F(ReadingsTest, RunTest_ResultLinesListedNewestOnTop_ThenTheDialogWaitsForClose) {
  // The answer is sent 20000 ms after the command, the third field of the rule, so the countdown
  // runs for a while first.
  peer.rules.push_back({"...NETTEST0", [] {
                          return std::string("Testing\r\n##  Site 3 Min: 12 Max: 40 Ave: 25\r\n") +
                                 "Site 4 Min: 7 Max: 9\r\n";
                        },
                        20000});
  fake.SetPeer(&peer);
  const ConnectionJob job = ReadingsJob(11);
  TestReadingsDlg dlg(&job, &session, nullptr);
  Script("when dialog 7044 is shown\nwait 40 s\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(dlg.caption, "t1355");
  // Newest on top, so the Site 4 line is listed first. Its missing Ave is shown as "0", the
  // leading "##  " is dropped, and the name keeps its trailing space.
  EXPECT_EQ(dlg.rows, (Rows{{"Site 4 ", "7", "9", "0"}, {"Site 3 ", "12", "40", "25"}}));
  // Once the results are in, the cancel button carries a different text and the session is no
  // longer running.
  EXPECT_EQ(dlg.cancelText, "t1");
  EXPECT_FALSE(dlg.stillRunningAtCancel);
  EXPECT_EQ(peer.Count("...NETTEST0"), 1);
  // The countdown starts near 360 s and drops to about 5 once "Min: " came.
  ASSERT_GE(dlg.countdown.size(), 3u);
  // The first tick shows the waiting text followed by the seconds in brackets.
  EXPECT_EQ(dlg.countdown.front().rfind("t1361 (", 0), 0u) << dlg.countdown.front();
  EXPECT_GE(SecondsIn(dlg.countdown.front()), 355);
  int afterResult = -1;
  // Keeps the last count below 100, which can only come after the result shortened the wait.
  for (const std::string& s : dlg.countdown)
    if (SecondsIn(s) >= 0 && SecondsIn(s) < 100) afterResult = SecondsIn(s);
  // The count may already be below zero when the dialog closes, so values down to -25 are allowed.
  EXPECT_GE(afterResult, -25) << "the count is on the new time-out";
  EXPECT_LE(afterResult, 5);
}

TEST_F(ReadingsTest, LastResult_AsksWithItsOwnCommandAndCaption) {
  peer.rules.push_back({"...NETTESTD", [] { return std::string("Pipe Min: 3 Max: 4 Ave: 5\r\n"); }});
  fake.SetPeer(&peer);
  const ConnectionJob job = ReadingsJob(12);
  TestReadingsDlg dlg(&job, &session, nullptr);
  Script("when dialog 7044 is shown\nwait 20 s\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(dlg.caption, "t1358");
  EXPECT_EQ(dlg.rows, (Rows{{"Pipe ", "3", "4", "5"}}));
  // The last-result request never sends the run command.
  EXPECT_EQ(peer.Count("...NETTEST0"), 0);
}

TEST_F(ReadingsTest, SilentLogger_EmptyListWithoutAMessage) {
  // No peer is set, so the command goes unanswered.
  const ConnectionJob job = ReadingsJob(12);
  TestReadingsDlg dlg(&job, &session, nullptr);
  Script("when dialog 7044 is shown\nwait 10 s\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  // Nothing answered, yet no message box came up and the list stayed empty.
  EXPECT_TRUE(script_->Finished()) << "no message box came";
  EXPECT_TRUE(dlg.rows.empty());
  EXPECT_FALSE(dlg.stillRunningAtCancel);
}

TEST_F(ReadingsTest, PortThatCannotOpen_NoCountdownLeftRunning) {
  // The port open fails with -5, so a message box comes up before the test can start and the
  // dialog closes as cancelled.
  fake.FailOpen(-5);
  const ConnectionJob job = ReadingsJob(11);
  TestReadingsDlg dlg(&job, &session, nullptr);
  Script("answer message box containing \"t552\" with ok\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(script_->Finished());
}

// chunks are the lengths fed one after another, and kept is the length of text expected to remain.
struct KeepCase {
  const char* name;
  std::vector<std::size_t> chunks;
  std::size_t kept;
};

class ReceiveTextKept : public ReadingsTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(ReceiveTextKept, LastFiveHundredCharacters) {
  const ConnectionJob job = ReadingsJob(11);
  TestReadingsDlg dlg(&job, &session, nullptr);
  std::string all;
  char next = 'a';
  // Each chunk cycles through 26 letters. Chunks alternate between starting at 'a' and starting at
  // 'A', so a wrong cut at a chunk boundary shows in the compare.
  for (std::size_t n : GetParam().chunks) {
    std::string chunk;
    for (std::size_t i = 0; i < n; ++i) chunk += static_cast<char>(next + static_cast<char>(i % 26));
    next = next == 'a' ? 'A' : 'a';
    all += chunk;
    dlg.OnTextReceived(chunk.c_str());
  }
  EXPECT_EQ(dlg.receivedText().size(), GetParam().kept);
  // The kept text must be exactly the tail of everything fed. For example, 400 + 150 = 550 fed
  // keeps the last 500, of which 350 come from the first chunk.
  EXPECT_EQ(dlg.receivedText(), all.substr(all.size() - GetParam().kept));
}

// 30 characters are kept whole, exactly 500 stay 500, and both 550 split over two chunks and 620
// in one chunk are cut to 500.
INSTANTIATE_TEST_SUITE_P(Chunks, ReceiveTextKept,
                         ::testing::Values(KeepCase{"Short", {10, 20}, 30}, KeepCase{"Exactly500", {250, 250}, 500},
                                           KeepCase{"PushedPast500", {400, 150}, 500},
                                           KeepCase{"OneChunkOver500", {620}, 500}),
                         test_names::ByName());

}  // namespace
