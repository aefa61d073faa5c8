/*
 * Drives the comms progress dialog through whole connection scripts against scripted serial peers.
 * Each test checks the step codes the derived dialog saw, the lines the peer got, the dialog's
 * result and end code, and which error box the scripted user answers. A test puts a peer on the
 * fixture's fake port, builds a job with Job(kind, subMode) and runs a TestLinkDlg whose derived
 * steps are codes 36 or 37. Afterwards it compares the recorded StepSeen list. Failure and cancel
 * tests add message-box answers and button presses to the user script, and Run fails the test if
 * any script step is left unused.
 */
#include "comms_dialogs/comms_progress_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/logger_type_table.h"
#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim/hayes_modem_peer.h"
#include "loggersim/sim_logger_peer.h"
#include "loggersim/tap_pager_peer.h"

namespace {

using commstest::Bytes;
using commstest::CommsDialogFixture;
using commstest::TestLinkDlg;
using platform::serial::PeerOutput;

// A modem that answers every AT command with OK, each dial with the next
// result of its list, and once online answers the link's own texts: "PING"
// and the wake-up number with "COM", or hands the line to a paging service.
class ScriptModem : public platform::serial::FakePeer {
 public:
  // Results for successive ATD commands, taken in order. Once the list is used up, every further
  // dial gets NO CARRIER. An empty entry leaves that dial unanswered, so the dialog waits on it
  // until it gives up or is cancelled.
  std::vector<std::string> dialResults{"CONNECT"};
  // Commands that get no answer the first time they come.
  std::vector<std::string> silentOnce;
  // Commands answered with ERROR.
  std::vector<std::string> errors;
  // Online texts that get no answer (the logger dropped).
  bool loggerDrops = false;
  // When set and the very first ATD of the modem's life connects, the line goes online to this
  // pager and bytes go to it one by one. Any later connect goes online to the logger.
  loggersim::TapPagerPeer* pager = nullptr;

  // Every line received in command mode, in order, including lines that were left unanswered or
  // answered with ERROR.
  std::vector<std::string> commands;
  // Lines received while online to the logger, for example {"PING"} after one code-37 step.
  std::vector<std::string> online;

  // Works byte by byte, so a command split across several writes is still joined at its carriage
  // return. Plus signs never join a line: the third in a row returns to command mode at once with
  // no guard time, drops any half line and answers OK. Any other byte resets the plus count.
  void OnBytes(std::span<const std::uint8_t> written, PeerOutput& out) override {
    for (std::uint8_t b : written) {
      if (b == '+') {
        if (++pluses_ == 3) {
          pluses_ = 0;
          line_.clear();
          onlineTo_ = Online::None;
          // After an escape the modem answers as in command mode, so the dialog's hang-up commands
          // land in commands.
          Say(out, "\r\nOK\r\n");
        }
        continue;
      }
      pluses_ = 0;
      // To the pager every non-plus byte is passed on as it comes, without waiting for a line end.
      if (onlineTo_ == Online::Pager) {
        pager->OnBytes(std::span<const std::uint8_t>(&b, 1), out);
        continue;
      }
      if (b != '\r') {
        line_ += static_cast<char>(b);
        continue;
      }
      const std::string line = line_;
      line_.clear();
      // Online to the logger, each line gets "COM" unless loggerDrops is set, in which case it
      // gets no answer and the step waits.
      if (onlineTo_ == Online::Logger) {
        online.push_back(line);
        if (!loggerDrops) Say(out, "COM\r\n");
        continue;
      }
      commands.push_back(line);
      // Tested before errors, so a command named in both lists gets silence first and ERROR the
      // next time.
      if (Take(silentOnce, line)) continue;
      if (Contains(errors, line)) {
        Say(out, "\r\nERROR\r\n");
        continue;
      }
      // rfind with position 0 is a prefix test: any line starting "ATD" counts as a dial, whatever
      // follows.
      if (line.rfind("ATD", 0) == 0) {
        const std::string r = dials_ < dialResults.size() ? dialResults[dials_] : "NO CARRIER";
        ++dials_;
        // dials_ has already advanced, so an unanswered dial still uses up its entry in the list.
        if (r.empty()) continue;
        // Dial answers come after 300 ms, while other answers come after the 50 ms default.
        Say(out, "\r\n" + r + "\r\n", 300);
        // Example: with pager set and dialResults {"CONNECT", "CONNECT"}, dial 1 goes online to
        // the pager and dial 2 goes online to the logger.
        if (r == "CONNECT") onlineTo_ = pager && dials_ == 1 ? Online::Pager : Online::Logger;
        continue;
      }
      // Every other command, including the +++ follow-ups and ATH0, simply gets OK.
      Say(out, "\r\nOK\r\n");
    }
  }

 private:
  enum class Online { None, Logger, Pager };
  // Prefix match, so the entry "ATS0=0S7" catches "ATS0=0S7=40V0E0Q0X0" whatever the wait value
  // is.
  static bool Contains(const std::vector<std::string>& list, const std::string& line) {
    for (const auto& s : list)
      if (line.rfind(s, 0) == 0) return true;
    return false;
  }
  // Removes only the first matching entry. Listing a command twice therefore silences its first
  // two occurrences; for example {"ATH0", "ATH0"} leaves both hang-ups unanswered.
  static bool Take(std::vector<std::string>& list, const std::string& line) {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (line.rfind(*it, 0) == 0) {
        list.erase(it);
        return true;
      }
    return false;
  }
  static void Say(PeerOutput& out, const std::string& s, std::int64_t delayMs = 50) {
    out.SendText(s, delayMs);
  }

  // Characters collected since the last carriage return.
  std::string line_;
  // Count of consecutive plus signs; three in a row trigger the escape.
  int pluses_ = 0;
  std::size_t dials_ = 0;
  // Where a finished line goes: None means command mode.
  Online onlineTo_ = Online::None;
};

// An X.25 pad for connection kind 2: the wake-up number and every text line
// get "COM"; DLE and "CLR" clear the call.
class PadPeer : public platform::serial::FakePeer {
 public:
  // Compared with lines.size() after the push, so "<DLE>" entries count too. With 1, only the
  // first line (the wake-up number) gets the answer; with 0, nothing does.
  int answerLines = 1000;  // lines answered with the answer
  std::string answer = "COM";
  // With answerLines 1 and afterwards "ERR", the logger's first text is refused with ERR.
  std::string afterwards;  // what later lines get; empty: nothing
  std::vector<std::string> lines;
  std::vector<platform::serial::LineSettings> settings;

  // Records every line-settings change, so a test can read the sequence of framings the dialog
  // set.
  void OnLine(const platform::serial::LineSettings& line, PeerOutput&) override { settings.push_back(line); }
  void OnBytes(std::span<const std::uint8_t> written, PeerOutput& out) override {
    for (std::uint8_t b : written) {
      // DLE (0x10) is answered with COM whatever answerLines says.
      if (b == 0x10) {
        lines.push_back("<DLE>");
        out.SendText("\r\nCOM\r\n", 50);
        continue;
      }
      if (b != '\r') {
        line_ += static_cast<char>(b);
        continue;
      }
      lines.push_back(line_);
      // CLR always gets "CLR CONF", so clearing the call works even when other lines are refused
      // or ignored.
      const bool clear = line_ == "CLR";
      line_.clear();
      if (clear) {
        out.SendText("\r\nCLR CONF\r\n", 50);
      } else if (static_cast<int>(lines.size()) <= answerLines) {
        out.SendText("\r\n" + answer + "\r\n", 50);
      } else if (!afterwards.empty()) {
        out.SendText("\r\n" + afterwards + "\r\n", 50);
      }
    }
  }

 private:
  std::string line_;
};

// A line to the logger that can be cut: after that nothing passes.
class DroppingPeer : public platform::serial::FakePeer {
 public:
  // Wraps another peer; once dropped is set, written bytes no longer reach it. Connect and
  // line-setting calls still pass through, so only the data path is cut.
  explicit DroppingPeer(platform::serial::FakePeer* inner) : inner_(inner) {}
  void OnConnect(PeerOutput& out) override { inner_->OnConnect(out); }
  void OnBytes(std::span<const std::uint8_t> written, PeerOutput& out) override {
    if (!dropped) inner_->OnBytes(written, out);
  }
  void OnLine(const platform::serial::LineSettings& line, PeerOutput& out) override {
    inner_->OnLine(line, out);
  }
  bool dropped = false;

 private:
  // Not owned: the wrapped peer must outlive this one.
  platform::serial::FakePeer* inner_;
};

// Adds nothing to the fixture; it only names the test suite.
class CommsProgressDlgTest : public CommsDialogFixture {};

// --- the connection scripts, kind by kind ----------------------------------------------------

TEST_F(CommsProgressDlgTest, Kind1_RunsOnlyTheDerivedStepsThenEndsOk) {
  PadPeer pad;
  fake.SetPeer(&pad);
  ConnectionJob job = Job(1);
  // Kind 1 adds no modem or pad steps of its own. Only the two 37 steps run, each sending "PING",
  // followed by the closing code 3.
  TestLinkDlg dlg(job, {37, 37});
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(dlg.Codes(), (std::vector<std::int32_t>{37, 37, 3}));
  EXPECT_EQ(pad.lines, (std::vector<std::string>{"PING", "PING"}));
  EXPECT_EQ(dlg.result(), 0);
  // The job's portIndex 2 opens the port named COM3, shown on the port line as "Comm 3".
  EXPECT_EQ(fake.OpenNames().back(), "COM3");
  // The port line names the port, the rate and the type.
  EXPECT_EQ(dlg.seen[0].port, "Comm 3 - 9600 (" + words.GetString(FindLoggerType(56).nameText) + ")");
}

TEST_F(CommsProgressDlgTest, Kind1_NoDerivedSteps_EndsOkRightAfterOpening) {
  ConnectionJob job = Job(1);
  TestLinkDlg dlg(job, {});
  // The dialog ends inside its initialisation, before it is ever shown.
  EXPECT_EQ(Run(dlg, ""), ui::IDOK);
  // Even with no derived steps, the closing step 3 runs once.
  EXPECT_EQ(dlg.Codes(), (std::vector<std::int32_t>{3}));
  EXPECT_EQ(fake.OpenCount(), 1);
}

TEST_F(CommsProgressDlgTest, Kind2_WakesThePadIn7E1AndClearsTheCallAfterwards) {
  PadPeer pad;
  fake.SetPeer(&pad);
  ConnectionJob job = Job(2);
  TestLinkDlg dlg(job, {37});
  EXPECT_EQ(Run(dlg), ui::IDOK);
  // Kind 2 runs 20, 21 and 22 before the derived step. Afterwards it runs 20, 23, 24 and 22 to
  // clear the call before 3.
  EXPECT_EQ(dlg.Codes(), (std::vector<std::int32_t>{20, 21, 22, 37, 20, 23, 24, 22, 3}));
  EXPECT_EQ(pad.lines, (std::vector<std::string>{"0123", "PING", "<DLE>", "CLR"}));
  // seen[2] is taken as step 22 starts, so the status it holds was set by the step before it.
  EXPECT_EQ(dlg.seen[2].status, "t468 : 0123");
  // 7E1 for the wake-up, 8N1 for the logger, 7E1 to clear, 8N1 at the end.
  ASSERT_GE(pad.settings.size(), 4u);
  std::vector<int> framings;
  for (const auto& l : pad.settings) framings.push_back(l.framing);
  // Only the last four changes are compared, because opening the port may set the line more than
  // once. Here 1 stands for 7E1 and 0 for 8N1.
  EXPECT_EQ(std::vector<int>(framings.end() - 4, framings.end()), (std::vector<int>{1, 0, 1, 0}));
}

TEST_F(CommsProgressDlgTest, Kind0_AgainstHayesModemAndLogger_ResetsDialsWakesTheLoggerAndHangsUp) {
  loggersim::SimLoggerPeer::Options lo;
  lo.typeCode = 56;
  loggersim::SimLoggerPeer logger(lo);
  loggersim::HayesModemPeer modem(&logger);
  fake.SetPeer(&modem);
  ConnectionJob job = Job(0);
  TestLinkDlg dlg(job, {36});
  EXPECT_EQ(Run(dlg), ui::IDOK);
  // Kind 0 resets and sets up the modem in steps -6 to -4 and 0, then runs derived step 36. It
  // then hangs up with -6, -7 and -2 before the closing 3.
  EXPECT_EQ(dlg.Codes(), (std::vector<std::int32_t>{-6, -1, -2, -3, -4, 0, 36, -6, -7, -2, 3}));
  EXPECT_EQ(dlg.result(), 0);
  // The bar as each step starts: one segment per character the step before
  // sent ("+++", "ATZ", "ATE0V0S0=0", ...), all of them done.
  std::vector<std::pair<int, int>> bars;
  // Pairs are (done, segments) read as each step starts. Example: step -4 sees {19, 19} because
  // step -3 sent "ATS0=0S7=40V0E0Q0X0", which is 19 characters; the carriage return is not
  // counted. The very first step sees {0, 1}.
  for (const auto& x : dlg.seen) bars.emplace_back(x.done, x.segments);
  EXPECT_EQ(
      bars,
      (std::vector<std::pair<int, int>>{
          {0, 1}, {3, 3}, {3, 3}, {10, 10}, {19, 19}, {5, 5}, {8, 8}, {1, 1}, {3, 3}, {4, 4}, {10, 10}}));
  EXPECT_EQ(modem.dialled(), "0123");
  EXPECT_EQ(logger.headerAnswers(), 1);
  EXPECT_TRUE(modem.Done()) << "hung up";
  EXPECT_EQ(logger.Problem(), "");
  // What the user saw while each step ran: the status of the step before it.
  EXPECT_EQ(dlg.Statuses(), (std::vector<std::string>{"...", "t466", "t467", "t468 : 0123"}));
  // The modem commands, in order.
  std::vector<std::string> at;
  for (const auto& c : modem.commands()) at.push_back(c);
  // S7=40 comes from the fixture's kCarrierWait setting of 40, and "AT&C1" comes from the job's
  // modemInitText. Hanging up uses "ATH0", then "ATE0V0S0=0" again, with no second ATZ.
  EXPECT_EQ(at, (std::vector<std::string>{"ATZ", "ATE0V0S0=0", "ATS0=0S7=40V0E0Q0X0", "AT&C1", "ATDT0123",
                                          "ATH0", "ATE0V0S0=0"}));
}

TEST_F(CommsProgressDlgTest, Kind5_UsesTheSecondCarrierWaitAndNoFirstWaitStep) {
  ScriptModem modem;
  fake.SetPeer(&modem);
  ConnectionJob job = Job(5);
  TestLinkDlg dlg(job, {37});
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(dlg.Codes(), (std::vector<std::int32_t>{-6, -1, -2, -3, -4, 0, 37, -6, -7, -2, 3}));
  // Kind 5 writes S7=70 from kSecondCarrierWait instead of the 40 of kCarrierWait.
  EXPECT_EQ(modem.commands, (std::vector<std::string>{"ATZ", "ATE0V0S0=0", "ATS0=0S7=70V0E0Q0X0", "AT&C1",
                                                      "ATDT0123", "ATH0", "ATE0V0S0=0"}));
  EXPECT_EQ(modem.online, (std::vector<std::string>{"PING"}));
}

TEST_F(CommsProgressDlgTest, Kind0RingFirst_FailedRingIsForgivenThenTheLoggerIsDialled) {
  ScriptModem modem;
  modem.dialResults = {"NO CARRIER", "CONNECT"};
  fake.SetPeer(&modem);
  ConnectionJob job = Job(0, 1);
  TestLinkDlg dlg(job, {37});
  EXPECT_EQ(Run(dlg), ui::IDOK);
  // Ring first replaces step -3 with -9 and rings secondNumber at step -8. The NO CARRIER answer
  // does not fail the run: the modem hangs up, step -10 waits, and the normal kind 0 sequence then
  // dials the logger.
  EXPECT_EQ(dlg.Codes(), (std::vector<std::int32_t>{-6, -1, -2, -9, -4, -8, -6, -7, -2, -10, -6,
                                                    -1, -2, -3, -4, 0,  37, -6, -7, -2, 3}));
  EXPECT_EQ(dlg.result(), 0);
  EXPECT_EQ(modem.online, (std::vector<std::string>{"PING"}));
  // Ringing, waiting out the ring-first delay, then dialling.
  const auto statuses = dlg.Statuses();
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "t469 : 0777"), statuses.end());
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "t470"), statuses.end());
  // The fifth command is the ring to the job's secondNumber "0777". The logger's number comes
  // later, after the hang-up and the second set-up.
  EXPECT_EQ(modem.commands[4], "ATDT0777");
  EXPECT_EQ(modem.commands.at(11), "ATDT0123");
}

TEST_F(CommsProgressDlgTest, Kind0RingFirst_HangUpAfterTheRingFails_EndsOkWithoutDiallingTheLogger) {
  ScriptModem modem;
  modem.dialResults = {"CONNECT"};
  // Both hang-up attempts after the ring get no answer. The dialog still ends with IDOK and result
  // 0, but skips dialling the logger.
  modem.silentOnce = {"ATH0", "ATH0"};
  fake.SetPeer(&modem);
  ConnectionJob job = Job(0, 1);
  TestLinkDlg dlg(job, {37});
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(dlg.Codes(), (std::vector<std::int32_t>{-6, -1, -2, -9, -4, -8, -6, -7, -6, -7, -1, 3}));
  EXPECT_EQ(dlg.result(), 0);
  EXPECT_TRUE(modem.online.empty());
}

TEST_F(CommsProgressDlgTest, Kind0PageFirst_PagesThroughTheServiceThenWaitsAndDials) {
  loggersim::TapPagerPeer pager;
  ScriptModem modem;
  // Because pager is set, the first CONNECT (to the paging service) hands the line to the TAP
  // pager peer.
  modem.pager = &pager;
  modem.dialResults = {"CONNECT", "CONNECT"};
  fake.SetPeer(&modem);
  ConnectionJob job = Job(0, 2);
  TestLinkDlg dlg(job, {37});
  EXPECT_EQ(Run(dlg), ui::IDOK);
  // Steps -12, -11 and 32 dial the service and page; -6, -7 and -2 hang up; -13 waits. After that
  // the kind 0 sequence dials the logger.
  EXPECT_EQ(dlg.Codes(), (std::vector<std::int32_t>{-6, -1, -2, -9, -12, -11, 32, -6, -7, -2, -13,
                                                    -6, -1, -2, -3, -4,  0,   37, -6, -7, -2, 3}));
  ASSERT_EQ(pager.messages().size(), 1u);
  EXPECT_EQ(pager.messages()[0].pagerId, "0777");
  // The set-up uses the text the fixture stored in kPagerModemTexts instead of the job's "&C1".
  EXPECT_EQ(modem.commands[3], "AT&F0") << "the pager modem text of port 3";
  // The service is dialled with the fixture's kPagerNumber.
  EXPECT_EQ(modem.commands[4], "ATDT0800555");
  // Service number, paging, waiting: in that order before the logger is dialled.
  const auto statuses = dlg.Statuses();
  const std::vector<std::string> expected{"t471 : 0800555", "t472", "t473", "t466", "t467", "t468 : 0123"};
  EXPECT_TRUE(std::search(statuses.begin(), statuses.end(), expected.begin(), expected.end()) !=
              statuses.end())
      << ::testing::PrintToString(statuses);
  // While paging the line ran at the pager's rate.
  const std::string pagerLine = text::Format("Comm 3 - %d (", BaudIndexToRate(2));
  // seen[6] is step 32, taken while the line runs at the rate BaudIndexToRate gives for the
  // pager's baud index 2. seen[11] is back at the job's 9600.
  EXPECT_EQ(dlg.seen[6].port.rfind(pagerLine, 0), 0u) << dlg.seen[6].port;
  EXPECT_EQ(dlg.seen[11].port.rfind("Comm 3 - 9600 (", 0), 0u) << dlg.seen[11].port;
}

TEST_F(CommsProgressDlgTest, PortModemRecord_OutsideLinePrefixPulseDiallingAndQuickEscape) {
  std::uint8_t* b = settings.Bytes();
  // The third port's modem record, matching the job's portIndex 2.
  std::uint8_t* modemRecord = b + settings_pos::kPortModem + settings_pos::kPortModemSize * 2;
  modemRecord[settings_pos::kModemEscapeFlag] = 1;
  modemRecord[settings_pos::kModemOutsideLine] = 1;
  std::memcpy(b + settings_pos::kOutsideLinePrefix, "9", 2);
  ScriptModem modem;
  fake.SetPeer(&modem);
  ConnectionJob job = Job(0);
  job.pulseDialling = 1;
  TestLinkDlg dlg(job, {37});
  EXPECT_EQ(Run(dlg), ui::IDOK);
  // Pulse dialling gives ATDP, and the outside-line flag puts the prefix "9" before the number.
  EXPECT_EQ(modem.commands.at(4), "ATDP90123");
  // The quick escape sends its three characters together.
  const auto& writes = fake.Writes();
  std::vector<std::int64_t> plusAt;
  for (const auto& w : writes)
    for (auto c : w.bytes)
      if (c == '+') plusAt.push_back(w.tickMs);
  ASSERT_GE(plusAt.size(), 3u);
  // The tick times of the first and third plus must be under 100 ms apart, so the three were sent
  // together instead of one by one.
  EXPECT_LT(plusAt[2] - plusAt[0], 100);
}

// --- failures and the abort scripts ---------------------------------------------------------------

TEST_F(CommsProgressDlgTest, Kind0CarrierWaitRefused_RunsTheAbortScriptAndShowsTheError) {
  ScriptModem modem;
  // The carrier-wait command (step -3) is refused with ERROR. This fails the step, so the derived
  // step is skipped and the abort script -6, -7, -1 runs before 3.
  modem.errors = {"ATS0=0S7"};
  fake.SetPeer(&modem);
  ConnectionJob job = Job(0);
  TestLinkDlg dlg(job, {37});
  EXPECT_EQ(Run(dlg, "when dialog 7038 is shown\nanswer message box containing \"t573\" with ok\n"),
            ui::IDCANCEL);
  EXPECT_EQ(dlg.Codes(), (std::vector<std::int32_t>{-6, -1, -2, -3, -6, -7, -1, 3}));
  EXPECT_EQ(dlg.result(), 11);
  EXPECT_EQ(dlg.aborts, 1);
  EXPECT_TRUE(modem.online.empty()) << "the derived steps never ran";
}

TEST_F(CommsProgressDlgTest, OnAbortReportingItself_NoStandardErrorBox) {
  ScriptModem modem;
  modem.errors = {"ATS0=0S7"};
  fake.SetPeer(&modem);
  ConnectionJob job = Job(0);
  TestLinkDlg dlg(job, {37});
  // OnAbort returning -1 stops the standard error box. The default user script answers no box, and
  // the run still ends with IDCANCEL.
  dlg.abortValue = -1;
  EXPECT_EQ(Run(dlg), ui::IDCANCEL);
  EXPECT_EQ(dlg.aborts, 1);
}

TEST_F(CommsProgressDlgTest, Kind2FailureInADerivedStep_ClearsTheCallWithoutTheFinal8N1) {
  PadPeer pad;
  // With answerLines 1, the second line ("PING") gets "ERR" and the step fails with result 14.
  pad.answerLines = 1;  // the wake-up is answered, the logger's text is refused
  pad.afterwards = "ERR";
  fake.SetPeer(&pad);
  ConnectionJob job = Job(2);
  TestLinkDlg dlg(job, {37, 37});
  EXPECT_EQ(Run(dlg, "when dialog 7038 is shown\nanswer message box containing \"t577\" with ok\n"),
            ui::IDCANCEL);
  // The call is still cleared (20, 23, 24), but step 22, which sets the final 8N1, is left out.
  EXPECT_EQ(dlg.Codes(), (std::vector<std::int32_t>{20, 21, 22, 37, 20, 23, 24, 3}));
  EXPECT_EQ(pad.lines, (std::vector<std::string>{"0123", "PING", "<DLE>", "CLR"}));
  EXPECT_EQ(dlg.result(), 14);
  std::vector<int> framings;
  for (const auto& l : pad.settings) framings.push_back(l.framing);
  EXPECT_EQ(framings.back(), 1) << "the line stays 7E1";
}

TEST_F(CommsProgressDlgTest, Kind1FailedStep_SkipsTheRestAndShowsTheError) {
  PadPeer pad;
  pad.answerLines = 1;
  pad.afterwards = "ERR";
  fake.SetPeer(&pad);
  ConnectionJob job = Job(1);
  TestLinkDlg dlg(job, {37, 37, 37});
  EXPECT_EQ(Run(dlg, "when dialog 7038 is shown\nanswer message box containing \"t577\" with ok\n"),
            ui::IDCANCEL);
  // The failing second step ends the derived steps, so the third never runs.
  EXPECT_EQ(dlg.Codes(), (std::vector<std::int32_t>{37, 37, 3}));
  EXPECT_EQ(dlg.result(), 14);
  // OnTransactionResult runs once per derived step that ran: 0 for the answered one, 14 for the
  // refused one.
  EXPECT_EQ(dlg.results, (std::vector<std::int32_t>{0, 14}));
}

TEST_F(CommsProgressDlgTest, ModemThatNeverAnswers_EndsWithTheNoReplyErrorAfterTheAbortScript) {
  ConnectionJob job = Job(0);
  TestLinkDlg dlg(job, {37});
  EXPECT_EQ(Run(dlg, "when dialog 7038 is shown\nanswer message box containing \"t760\" with ok\n"),
            ui::IDCANCEL);
  // The fixture's silent peer answers nothing, so the first command step (-1) fails. The abort
  // script runs, and the run ends with result 16 and text t760.
  EXPECT_EQ(dlg.Codes(), (std::vector<std::int32_t>{-6, -1, -6, -7, -1, 3}));
  EXPECT_EQ(dlg.result(), 16);
  EXPECT_EQ(dlg.aborts, 1);
}

TEST_F(CommsProgressDlgTest, LoggerDropsMidScript_FirstFailureIsReportedAfterTheHangUp) {
  loggersim::SimLoggerPeer::Options lo;
  lo.typeCode = 56;
  loggersim::SimLoggerPeer logger(lo);
  DroppingPeer line(&logger);
  loggersim::HayesModemPeer modem(&line);
  fake.SetPeer(&modem);
  ConnectionJob job = Job(0);
  TestLinkDlg dlg(job, {36, 36});
  // The logger answers the first wake-up and is gone for the second.
  dlg.beforeStepHook = [&](std::int32_t code) {
    if (code == 36 && logger.headerAnswers() == 1) line.dropped = true;
  };
  Script("when dialog 7038 is shown\nanswer message box with ok\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(dlg.Codes(), (std::vector<std::int32_t>{-6, -1, -2, -3, -4, 0, 36, 36, -6, -7, -1, 3}));
  // The dialog ends by hanging up and resetting, so the last command the modem saw is ATZ.
  EXPECT_EQ(modem.commands().back(), "ATZ") << "hung up and reset";
  EXPECT_TRUE(modem.Done());
  EXPECT_NE(dlg.result(), 0);
  // The first identification succeeded, so the first recorded result is 0, even though the run's
  // result is not.
  EXPECT_EQ(dlg.results.front(), 0);
}

TEST_F(CommsProgressDlgTest, PortThatCannotOpen_ShowsTheCodesTextWithThePortName) {
  struct Case {
    int code;
    std::string text;
  } cases[] = {{-1, "t563 COM3"},
               // The engine reports any other refusal as -1.
               {-3, "t563 COM3"},
               {-5, "t552 COM3"},
               {-9, "t556 COM3"}};
  for (const auto& c : cases) {
    // Makes the next port open fail with this code.
    fake.FailOpen(c.code);
    ConnectionJob job = Job(0);
    TestLinkDlg dlg(job, {37});
    Script("answer message box containing \"" + c.text + "\" with ok\n");
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL) << c.code;
    EXPECT_TRUE(script_->Finished()) << c.code;
    // A failed open shows its box before any step runs, so BeforeStep never records anything.
    EXPECT_TRUE(dlg.seen.empty()) << "no step runs";
    // Opening is restored, so the next case (and the fixture's later use of the port) opens
    // normally.
    fake.FailOpen(platform::serial::kOpened);
  }
}

// --- cancel -------------------------------------------------------------------------------------

TEST_F(CommsProgressDlgTest, CancelDuringTheDial_AbortScriptRunsAndTheCancelErrorIsShown) {
  ScriptModem modem;
  // The dial gets no answer, so the dialog is still waiting on it when the user cancels.
  modem.dialResults = {""};  // the dial hangs
  fake.SetPeer(&modem);
  ConnectionJob job = Job(0);
  TestLinkDlg dlg(job, {37});
  EXPECT_EQ(
      Run(dlg,
          "when dialog 7038 is shown\nwait 20 s\npress 2\nanswer message box containing \"t568\" with ok\n"),
      ui::IDCANCEL);
  // Read after the base OnCancel has run, so it shows the status the base handler set.
  EXPECT_EQ(dlg.cancelStatus, (std::vector<std::string>{"t799"}));
  EXPECT_EQ(dlg.Codes(), (std::vector<std::int32_t>{-6, -1, -2, -3, -4, 0, -6, -7, -1, 3}));
  EXPECT_EQ(dlg.result(), 5);
  // seen[6] is the first step of the abort script (-6), which already shows the cancel status.
  EXPECT_EQ(dlg.seen[6].status, "t799") << "the status the user saw while the abort script ran";
}

TEST_F(CommsProgressDlgTest, CancelPressedTwice_OneErrorBoxAndTheFirstCodeKept) {
  ScriptModem modem;
  modem.dialResults = {""};
  fake.SetPeer(&modem);
  ConnectionJob job = Job(0);
  TestLinkDlg dlg(job, {37});
  EXPECT_EQ(Run(dlg,
                "when dialog 7038 is shown\nwait 20 s\npress 2\nwait 300 ms\npress 2\n"
                "answer message box containing \"t568\" with ok\n"),
            ui::IDCANCEL);
  // Both presses reach OnCancel, but OnAbort runs once, only one box appears, and the result stays
  // at the first cancel's 5.
  EXPECT_EQ(dlg.cancelStatus.size(), 2u);
  EXPECT_EQ(dlg.result(), 5);
  EXPECT_EQ(dlg.aborts, 1);
}

// Cancel pressed while a chosen step waits on a peer that does not answer:
// the step ends with the cancel error and the kind's abort script runs.
TEST_F(CommsProgressDlgTest, CancelAtChosenSteps_EachKindsAbortScript) {
  struct Case {
    const char* name;
    int kind;
    int subMode;
    const char* silentCommand;  // the modem leaves it unanswered ("" for none)
    bool pagerIgnoresWakeUps;
    const char* wait;
    std::vector<std::int32_t> codes;
    std::string cancelStatus;
    int result;
    int endCode;
  } cases[] = {
      {"reset", 0, 0, "ATZ", false, "6 s", {-6, -1, -6, -7, -1, 3}, "t799", 5, ui::IDCANCEL},
      {"modem set-up",
       0,
       0,
       "AT&C1",
       false,
       "6 s",
       {-6, -1, -2, -3, -4, -6, -7, -1, 3},
       "t799",
       5,
       ui::IDCANCEL},
      {"kind 5 dial",
       5,
       0,
       "ATDT",
       false,
       "9 s",
       {-6, -1, -2, -3, -4, 0, -6, -7, -1, 3},
       "t799",
       5,
       ui::IDCANCEL},
      // A cancelled ring-first call is forgiven like any failed one.
      {"ring first",
       0,
       1,
       "ATDT0777",
       false,
       "9 s",
       {-6, -1, -2, -9, -4, -8, -6, -7, -2, -10, -6, -1, -2, -3, -4, 0, 37, -6, -7, -2, 3},
       "t799",
       0,
       ui::IDOK},
      // The paging dialogue cannot be cancelled: it runs into its own failure.
      {"paging",
       0,
       2,
       "",
       true,
       "12 s",
       {-6, -1, -2, -9, -12, -11, 32, -6, -7, -1, 3},
       "t800",
       3,
       ui::IDCANCEL},
      {"pad wake-up", 2, 0, "", false, "2 s", {20, 21, 20, 23, 24, 3}, "t799", 5, ui::IDCANCEL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loggersim::TapPagerPeer::Options po;
    po.ignoredWakeUps = c.pagerIgnoresWakeUps ? 1000 : 0;
    loggersim::TapPagerPeer pager(po);
    ScriptModem modem;
    modem.dialResults = {"CONNECT", "CONNECT"};
    // The chosen command is silenced twice, so the retry after the first silence is not answered
    // either, and the step is still waiting when cancel comes.
    if (*c.silentCommand) modem.silentOnce = {c.silentCommand, c.silentCommand};
    if (c.subMode == 2) modem.pager = &pager;
    PadPeer pad;
    // The pad answers no lines, so kind 2's wake-up waits until cancelled. The pad is only used
    // when the kind is 2.
    pad.answerLines = 0;
    if (c.kind == 2)
      fake.SetPeer(&pad);
    else
      fake.SetPeer(&modem);
    ConnectionJob job = Job(c.kind, c.subMode);
    TestLinkDlg dlg(job, {37});
    std::string script = std::string("when dialog 7038 is shown\nwait ") + c.wait + "\npress 2\n";
    // Only cases that end in an error expect a box. The ring-first case ends with IDOK and none.
    if (c.result != 0) script += "answer message box with ok\n";
    EXPECT_EQ(Run(dlg, script), c.endCode);
    EXPECT_EQ(dlg.Codes(), c.codes);
    EXPECT_EQ(dlg.cancelStatus, (std::vector<std::string>{c.cancelStatus}));
    EXPECT_EQ(dlg.result(), c.result);
  }
}

TEST_F(CommsProgressDlgTest, CancelDuringAKind1Step_EndsWithCancelError) {
  PadPeer pad;
  pad.answerLines = 0;
  fake.SetPeer(&pad);
  ConnectionJob job = Job(1);
  TestLinkDlg dlg(job, {37, 37});
  EXPECT_EQ(
      Run(dlg,
          "when dialog 7038 is shown\nwait 1 s\npress 2\nanswer message box containing \"t568\" with ok\n"),
      ui::IDCANCEL);
  // Cancel during the first 37 ends it with result 5, and the second 37 never runs.
  EXPECT_EQ(dlg.Codes(), (std::vector<std::int32_t>{37, 3}));
  EXPECT_EQ(dlg.result(), 5);
}

}  // namespace
