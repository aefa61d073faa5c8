/*
 * Tests the shared upload session dialog. TestSession contributes its own step codes, each sending
 * "PING", and PingPeer answers "COM" unless told to stay silent. BeforeStep records the code,
 * status line, caption and icons at each step, so the tests compare whole sequences. Others cover
 * a session with no steps, the private job copy, production gating, the abort message chosen by
 * the reply's first byte, and clock stamps under a time offset. OnTransactionResult can force the
 * result of each own transaction, and it times the base helper the rule calls, for the settle and
 * retry tests.
 */
#include "transfer/upload_session_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim/hayes_modem_peer.h"
#include "loggersim/sim_logger_peer.h"
#include "platform/clock.h"
#include "platform/ui/controls.h"

namespace {

using commstest::CommsDialogFixture;
using platform::serial::PeerOutput;
namespace clk = platform::clock;

// Chooses which base helper, if any, OnTransactionResult calls after each transaction.
enum class ResultRule { None, Settle51, Retry, RetryClearing };

// A session whose own steps send "PING" and wait for a reply line.
class TestSession : public CUploadSessionDlg {
 public:
  TestSession(int production, int hours, const ConnectionJob& job, std::vector<std::int32_t> steps,
              ResultRule rule = ResultRule::None)
      : CUploadSessionDlg(production, hours, &job, nullptr), steps_(std::move(steps)), rule_(rule) {}

  // Writes the step codes into script_ from index onward and returns the index just past the last
  // one written.
  int AddProtocolSteps(int index) override {
    for (const std::int32_t c : steps_) script_[static_cast<std::size_t>(index++)] = c;
    return index;
  }
  // Forced results apply only to codes from kFirstStep up, in turn and once each. The time taken
  // by the rule's call goes into waits, so a settle pause can be measured; transactions under
  // other rules record 0.
  int OnTransactionResult() override {
    // The engine's result of the n-th own transaction, as a test sets it.
    if (CurrentCode() >= kFirstStep && ownDone_ < forced.size()) result_ = forced[ownDone_++];
    const std::int64_t before = clk::TickMs();
    if (rule_ == ResultRule::Settle51) SettleAfterDial(51);
    if (rule_ == ResultRule::Retry) RetryFailedStep(false);
    if (rule_ == ResultRule::RetryClearing) RetryFailedStep(true);
    waits.push_back(clk::TickMs() - before);
    return 0;
  }

  std::vector<std::int32_t> codes;
  std::vector<std::string> statuses;
  std::vector<std::int64_t> waits;
  std::string caption;
  std::pair<int, int> icons;
  std::vector<std::int32_t> forced;

 protected:
  void RunFamilyStep(std::int32_t code) override {
    AppendStatusText("step");
    commsWindow()->SendText("PING", 3);
    (void)code;
  }
  // The base runs first, so the recorded status, caption and icons are what it set for this code.
  // A missing icon control records -1.
  int BeforeStep() override {
    const int r = CUploadSessionDlg::BeforeStep();
    codes.push_back(CurrentCode());
    statuses.push_back(GetDlgItemText(kStatusLine));
    caption = GetWindowText();
    const auto* left = Item<ui::Static>(kLeftIcon);
    const auto* right = Item<ui::Static>(kRightIcon);
    icons = {left ? left->GetIcon() : -1, right ? right->GetIcon() : -1};
    return r;
  }

 private:
  std::vector<std::int32_t> steps_;
  ResultRule rule_;
  std::size_t ownDone_ = 0;
};

// A logger line that answers "PING" with "COM" unless told to stay silent
// for some of the pings (counted from 1).
class PingPeer : public platform::serial::FakePeer {
 public:
  // Ping numbers, counted from 1, that get no reply.
  std::vector<int> silent;
  int pings = 0;
  // Collects bytes up to each carriage return. Only a line that is exactly "PING" counts and is
  // answered; any other line is dropped.
  void OnBytes(std::span<const std::uint8_t> written, PeerOutput& out) override {
    for (const std::uint8_t b : written) {
      if (b != '\r') {
        line_ += static_cast<char>(b);
        continue;
      }
      const bool ping = line_ == "PING";
      line_.clear();
      if (!ping) continue;
      ++pings;
      if (std::find(silent.begin(), silent.end(), pings) == silent.end()) out.SendText("\r\nCOM\r\n", 50);
    }
  }

 private:
  std::string line_;
};

class UploadSession : public CommsDialogFixture {
 protected:
  PingPeer line;
};

TEST_F(UploadSession, CaptionIconsAndTheSendingLineAtEveryCode) {
  fake.SetPeer(&line);
  ConnectionJob job = Job(1);
  TestSession dlg(0, 0, job, {36, 37});
  EXPECT_EQ(Run(dlg), ui::IDOK);
  // The two own steps are followed by code 3, which ends the session here.
  EXPECT_EQ(dlg.codes, (std::vector<std::int32_t>{36, 37, 3}));
  EXPECT_EQ(dlg.statuses, (std::vector<std::string>{"t830 step", "t830 step", "t830"}));
  EXPECT_EQ(dlg.caption, "t829");
  EXPECT_EQ(dlg.icons, (std::pair<int, int>{153, 149}));
}

// Kind 0 goes through the Hayes modem peer to a type-56 simulator. With no own steps, the codes
// still cover connecting, the hang-up and code 3.
TEST_F(UploadSession, NoStepChosen_ConnectsHangsUpAndEndsOk) {
  loggersim::SimLoggerPeer::Options lo;
  lo.typeCode = 56;
  loggersim::SimLoggerPeer logger(lo);
  loggersim::HayesModemPeer modem(&logger);
  fake.SetPeer(&modem);
  ConnectionJob job = Job(0);
  TestSession dlg(0, 0, job, {});
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(dlg.codes, (std::vector<std::int32_t>{-6, -1, -2, -3, -4, 0, -6, -7, -2, 3}));
  for (const auto& s : dlg.statuses) EXPECT_EQ(s.rfind("t830", 0), 0u) << s;
}

// The job is copied at construction, so a later change by the caller does not reach the dialog,
// and the run never writes back.
TEST_F(UploadSession, KeepsAPrivateCopyOfTheJob) {
  ConnectionJob job = Job(1, 0, 51);
  TestSession dlg(0, 0, job, {});
  job.loggerType = 52;
  EXPECT_EQ(dlg.job().loggerType, 51);
  EXPECT_EQ(Run(dlg, ""), ui::IDOK);
  EXPECT_EQ(job.loggerType, 52) << "the caller's job is never written";
}

// Production is 1 only when both the host flag and the choice are 1. The flag is reset afterwards
// so later tests start from 0.
TEST_F(UploadSession, ProductionNeedsTheHostFlagAndTheChoice) {
  ConnectionJob job = Job(1);
  struct Case {
    int host, choice, production;
  } cases[] = {{0, 1, 0}, {1, 0, 0}, {1, 1, 1}, {0, 0, 0}};
  for (const auto& c : cases) {
    settings.SetHostFlag(c.host);
    TestSession dlg(c.choice, 0, job, {});
    EXPECT_EQ(dlg.production(), c.production) << c.host << c.choice;
  }
  settings.SetHostFlag(0);
}

// Result 9 shows a box chosen by the first reply byte, with 'S' and 'V' getting their own text and
// others a shared one, and returns -1. Results 5 and 3 show no box and return 0. Finished() proves
// each expected box was answered exactly once.
TEST_F(UploadSession, WrongReply_ShowsTheTextOfTheFirstReplyByte_AndNoSecondBox) {
  struct Case {
    std::int32_t result;
    std::uint8_t first;
    const char* text;  // null: no box, the standard text follows
    int value;
  } cases[] = {
      {9, 'S', "t1007", -1}, {9, 'V', "t1008", -1}, {9, 'X', "t761", -1}, {9, 0, "t761", -1},
      {5, 'V', nullptr, 0},  {3, 'S', nullptr, 0},
  };
  for (const auto& c : cases) {
    const std::uint8_t received[2] = {c.first, 0};
    Script(c.text ? std::string("answer message box containing \"") + c.text + "\" with ok\n" : "");
    EXPECT_EQ(UploadSessionOnAbort(nullptr, c.result, received), c.value) << c.result << char(c.first);
    EXPECT_TRUE(script_->Finished());
  }
}

TEST_F(UploadSession, LoggerClock_OffsetMinusTwoAtHalfPastMidnight_IsThePreviousDay) {
  clk::ScopedZone zone(clk::TimeZone::Fixed(3600));
  // 2026-03-01 00:30:20 local = 2026-02-28 23:30:20 UTC.
  clk::Manual()->SetUtc(1772325020 - 3600);
  ConnectionJob job = Job(1);
  TestSession dlg(0, -2, job, {});
  std::uint8_t stamp[6];
  // Offset -2 from 00:30:20 local gives 22:30:20 of the previous day. The default year form and
  // Modulo100 differ only in the last byte: 126 against 26.
  dlg.MakeLoggerClockStamp(stamp);
  EXPECT_EQ(std::vector<std::uint8_t>(stamp, stamp + 6), (std::vector<std::uint8_t>{20, 30, 22, 28, 2, 126}));
  dlg.MakeLoggerClockStamp(stamp, ClockYearForm::Modulo100);
  EXPECT_EQ(stamp[5], 26);
  EXPECT_EQ(dlg.CommandWordClock(), (TimeStamp{20, 30, 22, 28, 2, 26}));
  std::uint8_t record[10];
  dlg.BuildClockTimeRecord(record);
  EXPECT_EQ(std::vector<std::uint8_t>(record, record + 10),
            (std::vector<std::uint8_t>{0x64, 0, 0, 0, 0, 0, 20, 30, 22, 0}));
}

// Only dialling (kind 0) a type-51 logger waits between 3000 and 4100 ms. Type 52 dialled, and
// type 51 direct, wait 0.
TEST_F(UploadSession, SettleWait_OnlyAfterDiallingTheNamedType) {
  struct Case {
    const char* name;
    int kind, type;
    bool waits;
  } cases[] = {
      {"type 51 dialled", 0, 51, true},
      {"type 52 dialled", 0, 52, false},
      {"type 51 direct", 1, 51, false},
  };
  for (const auto& c : cases) {
    loggersim::SimLoggerPeer::Options lo;
    lo.typeCode = c.type;
    loggersim::SimLoggerPeer logger(lo);
    loggersim::HayesModemPeer modem(&logger);
    if (c.kind == 0) fake.SetPeer(&modem);
    else fake.SetPeer(&line);
    ConnectionJob job = Job(c.kind, 0, c.type);
    TestSession dlg(0, 0, job, {}, ResultRule::Settle51);
    EXPECT_EQ(Run(dlg, c.kind == 0 ? "when dialog 7038 is shown\n" : ""), ui::IDOK) << c.name;
    // The longest pause over all transactions, or 0 if none was recorded.
    const std::int64_t longest = dlg.waits.empty() ? 0 : *std::max_element(dlg.waits.begin(), dlg.waits.end());
    if (c.waits) {
      EXPECT_GE(longest, 3000) << c.name;
      EXPECT_LE(longest, 4100) << c.name;
    } else {
      EXPECT_EQ(longest, 0) << c.name;
    }
  }
}

// With Retry the counter is never cleared. In {13, 0, 16, 3}, step 36 uses one repeat and 37 the
// second, so 37's later 3 ends the session. RetryClearing resets it, so 37 may fail twice and
// still finish on 0. Result 14 is never repeated, and with no rule one time-out fails.
TEST_F(UploadSession, Retry_NeverClearedCounter_AgainstTheClearingVariant) {
  struct Case {
    const char* name;
    ResultRule rule;
    std::vector<std::int32_t> results;  // of the own transactions in turn
    int end;
    std::vector<std::int32_t> codes;
  } cases[] = {
      {"time-out twice, then done", ResultRule::Retry, {3, 16, 0, 0}, ui::IDOK, {36, 36, 36, 37, 3}},
      {"a third failure is not repeated", ResultRule::Retry, {3, 13, 3}, ui::IDCANCEL, {36, 36, 36, 3}},
      {"failures in two steps share the counter", ResultRule::Retry, {13, 0, 16, 3}, ui::IDCANCEL,
       {36, 36, 37, 37, 3}},
      {"the clearing variant repeats each step twice", ResultRule::RetryClearing, {13, 0, 16, 3, 0}, ui::IDOK,
       {36, 36, 37, 37, 37, 3}},
      {"other results are not repeated", ResultRule::Retry, {14}, ui::IDCANCEL, {36, 3}},
      {"no rule: one time-out fails", ResultRule::None, {3}, ui::IDCANCEL, {36, 3}},
  };
  for (const auto& c : cases) {
    fake.SetPeer(&line);
    ConnectionJob job = Job(1);
    TestSession dlg(0, 0, job, {36, 37}, c.rule);
    dlg.forced = c.results;
    // A failing run needs its error box answered before the dialog can close.
    const std::string script = c.end == ui::IDOK ? "when dialog 7038 is shown\n"
                                                 : "when dialog 7038 is shown\nanswer message box with ok\n";
    EXPECT_EQ(Run(dlg, script), c.end) << c.name;
    EXPECT_EQ(dlg.codes, c.codes) << c.name;
  }
}

}  // namespace
