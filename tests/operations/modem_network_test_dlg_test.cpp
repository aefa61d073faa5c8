/*
 * Drives the modem network test dialog through scripted sessions against fake serial peers and
 * checks the list rows it shows, the step codes it passes through and how it ends. TestModemDlg
 * notes each step code of 31 or more with its tick time before the step runs. It also takes a
 * fresh copy of the list at every protocol step and on abort, so its last copy is the list as the
 * session ended. Each test gives the fake port a peer that answers by rule, builds a job and plays
 * a UI script before DoModal.
 */
#include "operations/modem_network_test_dlg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "loggersim/hayes_modem_peer.h"
#include "operations/operations_test_support.h"
#include "params/model/logger_session.h"
#include "platform/clock.h"
#include "support/test_names.h"

namespace {

using commstest::CommsDialogFixture;
using optest::Rows;

// Wraps the dialog so a test can read afterwards which steps ran, when they ran, and what the list
// showed.
class TestModemDlg : public CModemNetworkTestDlg {
 public:
  using CModemNetworkTestDlg::CModemNetworkTestDlg;
  int BeforeStep() override {
    // Reads the code at the current position before the base step runs, so each entry names the
    // step about to run. Codes below 31 are never noted, so steps and Codes() hold only codes of
    // 31 and up.
    const std::int32_t code = script_[static_cast<std::size_t>(position_)];
    if (code >= 31) steps.emplace_back(code, platform::clock::TickMs());
    return CModemNetworkTestDlg::BeforeStep();
  }
  int RunProtocolStep() override {
    // Replaces rows on every protocol step, so the copy kept is the one taken at the last step
    // before the dialog closed.
    rows = optest::ReadRows(*this);
    return CModemNetworkTestDlg::RunProtocolStep();
  }
  int FinishAborted() override {
    // The abort path takes its copy too, so a session that ends by time-out or cancel still leaves
    // the list as last shown.
    rows = optest::ReadRows(*this);
    return CModemNetworkTestDlg::FinishAborted();
  }
  // Step codes in the order they ran, without their times, for comparing against an expected
  // sequence.
  std::vector<std::int32_t> Codes() const {
    std::vector<std::int32_t> out;
    for (const auto& s : steps) out.push_back(s.first);
    return out;
  }
  // Each pair is a step code and the tick in milliseconds when it began; the time-out test
  // subtracts these to measure the waits between steps.
  std::vector<std::pair<std::int32_t, std::int64_t>> steps;
  Rows rows;
};

// Builds a signal reply with its trailing OK; for example, Csq(17, 99) gives "\r\n+CSQ:
// 17,99\r\n\r\nOK\r\n".
std::string Csq(int q, int e) {
  return "\r\n+CSQ: " + std::to_string(q) + "," + std::to_string(e) + "\r\n\r\nOK\r\n";
}

// Every test gets a fresh session and a rule peer with no rules, which answers nothing until a
// test adds to it.
class ModemNetworkTest : public CommsDialogFixture {
 protected:
  CLoggerSession session;
  optest::RulePeer peer;
};

TEST_F(ModemNetworkTest, PlainLogger_OneRowAQuery_TwoDigitsEach_NewestOnTop_UntilCancel) {
  int n = 0;
  // n counts the queries, so only the first answer carries 17,99 and every later answer carries
  // 5,0.
  peer.rules.push_back({"AT+CSQ\r", [&] { return ++n == 1 ? Csq(17, 99) : Csq(5, 0); }});
  fake.SetPeer(&peer);
  const ConnectionJob job = Job(1, 0, 56);
  TestModemDlg dlg(&job, &session, nullptr);
  Script("when dialog 7044 is shown\nwait 8 s\npress 2\nanswer message box with ok\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  // Needs at least the two answered rows plus the fixed last row.
  ASSERT_GE(dlg.rows.size(), 3u);
  // The bottom row holds fixed texts with an empty third column, while the answers are placed
  // above it, newest on top.
  EXPECT_EQ(dlg.rows.back(), (std::vector<std::string>{"t1117", "t1118", ""}));
  // The row just above the fixed one is the oldest answer, 17 and 99.
  EXPECT_EQ(dlg.rows[dlg.rows.size() - 2][1], "17");
  EXPECT_EQ(dlg.rows[dlg.rows.size() - 2][2], "99");
  // The newest answer sits in row 0, and its 5 and 0 are shown with two digits each, as "05" and
  // "00".
  EXPECT_EQ(dlg.rows[0][1], "05");
  EXPECT_EQ(dlg.rows[0][2], "00");
  // The first column holds the time of the reading, eight characters long.
  EXPECT_EQ(dlg.rows[0][0].size(), 8u) << "hh:mm:ss";
  // The first noted step is 36, the signal query.
  EXPECT_EQ(dlg.Codes().front(), 36);
}

// The loop goes back to the query alone: the dial before it is not made again.
TEST_F(ModemNetworkTest, OverADialledModem_TheLoopRepeatsTheQueryAndDialsOnce) {
  peer.rules.push_back({"AT+CSQ\r", [] { return Csq(12, 0); }});
  // The Hayes modem peer sits between the dialog and the rule peer, so dial commands go to the
  // modem and only what passes the connection reaches the logger.
  loggersim::HayesModemPeer modem(&peer);
  fake.SetPeer(&modem);
  const ConnectionJob job = Job(0, 0, 56);
  TestModemDlg dlg(&job, &session, nullptr);
  Script("when dialog 7044 is shown\nwait 20 s\npress 2\nanswer message box with ok\n");
  dlg.DoModal();
  // The modem saw the number 0123 dialled.
  EXPECT_EQ(modem.dialled(), "0123");
  std::vector<std::string> dials;
  // Collects every command the modem got that starts with ATD, to prove the dial was sent once in
  // 20 s.
  for (const auto& c : modem.commands())
    if (c.rfind("ATD", 0) == 0) dials.push_back(c);
  EXPECT_EQ(dials, (std::vector<std::string>{"ATDT0123"}));
  // all holds every byte that reached the logger side, so no dial command may appear there.
  EXPECT_EQ(peer.all.find("ATD"), std::string::npos) << "nothing for the modem reached the logger";
  // In 20 s the loop has to have queried at least three times.
  EXPECT_GE(peer.Count("AT+CSQ\r"), 3);
  const std::vector<std::int32_t> codes = dlg.Codes();
  ASSERT_GE(codes.size(), 5u);
  // After the first query the codes alternate between 36 and 37, so the loop returns to the query
  // and never to the dialling steps.
  EXPECT_EQ(std::vector<std::int32_t>(codes.begin(), codes.begin() + 5),
            (std::vector<std::int32_t>{36, 37, 36, 37, 36}));
  ASSERT_GE(dlg.rows.size(), 3u);
  // The newest row shows the modem's answer, 12.
  EXPECT_EQ(dlg.rows[0][1], "12");
}

TEST_F(ModemNetworkTest, SignalQueryTimesOutThreeTimes_EndsWithTheTimeOut_ThirdWaitIsTheLongOne) {
  // No peer is set, so nothing ever answers and each query runs out its full wait.
  const ConnectionJob job = Job(1, 0, 56);
  TestModemDlg dlg(&job, &session, nullptr);
  Script("when dialog 7044 is shown\nanswer message box with ok\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  // Taken as soon as DoModal returns, this marks the end of the third wait.
  const std::int64_t end = platform::clock::TickMs();
  EXPECT_TRUE(script_->Finished());
  // Exactly three queries run before the dialog gives up, and result() reports 3.
  ASSERT_EQ(dlg.Codes(), (std::vector<std::int32_t>{36, 36, 36}));
  EXPECT_EQ(dlg.result(), 3);
  // The wait from the first query to the second must be at least 60 s, while the wait from the
  // second to the third must be under 20 s.
  const std::int64_t first = dlg.steps[1].second - dlg.steps[0].second;
  const std::int64_t second = dlg.steps[2].second - dlg.steps[1].second;
  EXPECT_GE(first, 60000) << "the first query waits long";
  EXPECT_LT(second, 20000) << "the second short";
  // The wait after the third query is measured up to the close and is again at least 60 s.
  EXPECT_GE(end - dlg.steps[2].second, 60000) << "after the second repeat the long wait is back";
}

// A logger with its own modem: switched through, asked, switched back.
class PassThroughPeer : public optest::RulePeer {
 public:
  // The rules are checked in order. Because the double escape comes before the single one,
  // "\x1b\x1b\r\r" is taken whole, answers nothing and is never read as a single escape. The
  // registration text is copied into its lambda, so the peer keeps it after the argument is gone.
  explicit PassThroughPeer(std::string registration) {
    rules.push_back({"...TERM", [] { return std::string("t"); }});
    rules.push_back({"\x1b\x1b\r\r", [] { return std::string(); }});
    rules.push_back({"ATE0", [] { return std::string("\r\nOK\r\n"); }});
    rules.push_back({"AT+COPS?", [] { return std::string("\r\n+COPS: 0,0,\"NET\"\r\n\r\nOK\r\n"); }});
    rules.push_back({"AT+CREG?", [registration] { return "\r\n+CREG: " + registration + "\r\n\r\nOK\r\n"; }});
    rules.push_back({"AT+CSQ", [] { return Csq(21, 3); }});
    rules.push_back({"\x1b", [] { return std::string("t"); }});
  }
  // Compares the switch count before and after the base handling. The "y" is sent only when this
  // write held the switch text, and it goes out 5 s later. counts[] inserts a 0 the first time.
  void OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) override {
    const int before = counts["...TERM"];
    RulePeer::OnBytes(written, out);
    // The modem is ready a few seconds after the switch.
    if (counts["...TERM"] != before) out.SendText("y", 5000);
  }
};

// reply is the text put after +CREG:; signal and errorRate are the texts the newest row must show
// in its second and third columns.
struct RegistrationCase {
  const char* name;
  const char* reply;
  const char* signal;
  const char* errorRate;
};

class Registration : public ModemNetworkTest, public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(Registration, RowsShowNumbersOnlyWhenRegistered_CancelSwitchesBackAndEndsNormally) {
  // The parameter's registration text goes into the peer's +CREG answer.
  PassThroughPeer modem(GetParam().reply);
  fake.SetPeer(&modem);
  const ConnectionJob job = Job(1, 0, 14);
  TestModemDlg dlg(&job, &session, nullptr);
  Script("when dialog 7044 is shown\nwait 20 s\npress 2\n");
  // The cancel here ends the session normally: IDOK comes back and no message box appears.
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_TRUE(script_->Finished()) << "no message";
  ASSERT_GE(dlg.rows.size(), 2u);
  EXPECT_EQ(dlg.rows[0][1], GetParam().signal);
  EXPECT_EQ(dlg.rows[0][2], GetParam().errorRate);
  const std::vector<std::int32_t> codes = dlg.Codes();
  ASSERT_GE(codes.size(), 8u);
  // The first seven codes are the switch-through and set-up steps, then the first query (36). The
  // last code is 42, the switch back, which runs after the cancel.
  EXPECT_EQ(std::vector<std::int32_t>(codes.begin(), codes.begin() + 7),
            (std::vector<std::int32_t>{38, 39, 40, 41, 44, 45, 36}));
  EXPECT_EQ(codes.back(), 42) << "switched back last";
}

// Registrations 0,1 and 0,5 show the query's 21 and 3 as "21" and "03". Registrations 0,2 and 0,3
// show fixed texts in place of numbers.
INSTANTIATE_TEST_SUITE_P(Replies, Registration,
                         ::testing::Values(RegistrationCase{"Home", "0,1", "21", "03"},
                                           RegistrationCase{"Roaming", "0,5", "21", "03"},
                                           RegistrationCase{"Searching", "0,2", "t1518", "t1118"},
                                           RegistrationCase{"Denied", "0,3", "t1518", "t1118"}),
                         test_names::ByName());

}  // namespace
