/*
 * Tests the battery progress dialog, which runs a connection job through protocol steps. OkPeer
 * plays the far end of the port, and TestBatteryDlg records the state at each step start, the
 * controls visible when prepared, and cancel and abort calls. The tests check which step codes
 * run, the port line, an extra pause after a modem connects compared with the plain progress
 * dialog, the cancel order, list resizing and a failed port open. Each DoModal is driven by a
 * script that waits for the dialog or answers its message boxes.
 */
#include "comms_dialogs/comms_battery_progress_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "platform/ui/list_view.h"

namespace {

using commstest::CommsDialogFixture;
using platform::serial::PeerOutput;

// Answers every CR-terminated line: AT commands and dials with OK or
// CONNECT, anything else with "COM".
class OkPeer : public platform::serial::FakePeer {
 public:
  // Bytes collect until a CR. Dial lines are checked first because they also start with "AT";
  // lines holding "+++" also get OK.
  void OnBytes(std::span<const std::uint8_t> written, PeerOutput& out) override {
    for (std::uint8_t b : written) {
      if (b != '\r') {
        line_ += static_cast<char>(b);
        continue;
      }
      const bool dial = line_.rfind("ATD", 0) == 0;
      const bool at = line_.rfind("AT", 0) == 0 || line_.find("+++") != std::string::npos;
      lines.push_back(line_);
      line_.clear();
      out.SendText(dial ? "\r\nCONNECT\r\n" : at ? "\r\nOK\r\n" : "\r\nCOM\r\n", 50);
    }
  }
  std::vector<std::string> lines;

 private:
  std::string line_;
};

class TestBatteryDlg : public CCommsBatteryProgressDlg {
 public:
  TestBatteryDlg(const ConnectionJob& job, std::vector<std::int32_t> steps)
      : CCommsBatteryProgressDlg("Battery", &job, nullptr), steps_(std::move(steps)) {}

  // Notes which of the three controls are already visible when PrepareControls is called.
  void PrepareControls() override {
    ++prepared;
    for (int id : {kButton, kBatteryLabel, kBatteryValue})
      if (ui::Window* w = GetDlgItem(id); w && w->IsWindowVisible()) visibleAtPrepare.push_back(id);
  }
  // Writes the test's steps into the script from index and returns the index after the last one,
  // so steps added later follow them.
  int AddProtocolSteps(int index) override {
    for (std::int32_t c : steps_) script_[static_cast<std::size_t>(index++)] = c;
    return index;
  }
  // For the step at the current position, records its code, start time, CR mode and port line,
  // then runs the optional hook. Code 37 sends "PING".
  int BeforeStep() override {
    const std::int32_t code = script_[static_cast<std::size_t>(position_)];
    codes.push_back(code);
    startedAt.push_back(platform::clock::TickMs());
    crModes.push_back(commsWindow()->crMode());
    ports.push_back(GetDlgItemText(kPortLine));
    if (hook) hook(code);
    if (code == 37) {
      commsWindow()->SendText("PING", 3);
      return 0;
    }
    return 0;
  }
  // Records the cancel flag at the moment the derived dialog hears the cancel.
  void OnCancelRequested() override { cancelRequestedWithFlag.push_back(commsWindow()->cancelFlag()); }
  int OnAbort() override {
    ++aborts;
    return 0;
  }

  int prepared = 0;
  std::vector<int> visibleAtPrepare;
  std::vector<std::int32_t> codes;
  std::vector<std::int64_t> startedAt;
  std::vector<int> crModes;
  std::vector<std::string> ports;
  std::vector<int> cancelRequestedWithFlag;
  std::function<void(std::int32_t)> hook;
  int aborts = 0;

 private:
  std::vector<std::int32_t> steps_;
};

class CommsBatteryDlgTest : public CommsDialogFixture {};

TEST_F(CommsBatteryDlgTest, LineFlagOfTheJobIsNotUsed_PortLineWithoutTypeName_ControlsHiddenBeforePrepare) {
  OkPeer peer;
  fake.SetPeer(&peer);
  ConnectionJob job = Job(1);
  // The job's line flag is 1, yet the CR mode at the first step is 0, and the port line carries no
  // type name.
  ASSERT_EQ(job.lineFlag, 1);
  TestBatteryDlg dlg(job, {37});
  Script("when dialog 7044 is shown\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  // Step 3 follows the test's own step 37.
  EXPECT_EQ(dlg.codes, (std::vector<std::int32_t>{37, 3}));
  EXPECT_EQ(dlg.crModes[0], 0);
  EXPECT_EQ(dlg.ports[0], "Comm 3 - 9600");
  EXPECT_EQ(dlg.prepared, 1);
  EXPECT_TRUE(dlg.visibleAtPrepare.empty());
  EXPECT_EQ(peer.lines, (std::vector<std::string>{"PING"}));
}

TEST_F(CommsBatteryDlgTest, Type84DialledByModem_PausesAfterConnectingWhereTheProgressDialogDoesNot) {
  // Runs the same type-84 modem job in either dialog and checks that the codes match. It returns
  // the time from the start of step 5 (code 0) to the start of step 6 (code 37), or -1 if fewer
  // than seven steps ran.
  auto gapAfterDial = [&](bool battery) -> std::int64_t {
    OkPeer peer;
    fake.SetPeer(&peer);
    ConnectionJob job = Job(0, 0, 84);
    std::vector<std::int32_t> codes;
    std::vector<std::int64_t> at;
    if (battery) {
      TestBatteryDlg dlg(job, {37});
      Script("when dialog 7044 is shown\n");
      EXPECT_EQ(dlg.DoModal(), ui::IDOK);
      codes = dlg.codes;
      at = dlg.startedAt;
    } else {
      commstest::TestLinkDlg dlg(job, {37});
      dlg.beforeStepHook = [&](std::int32_t) { at.push_back(platform::clock::TickMs()); };
      Script("when dialog 7038 is shown\n");
      EXPECT_EQ(dlg.DoModal(), ui::IDOK);
      codes = dlg.Codes();
    }
    EXPECT_EQ(codes, (std::vector<std::int32_t>{-6, -1, -2, -3, -4, 0, 37, -6, -7, -2, 3}));
    return at.size() > 6 ? at[6] - at[5] : -1;
  };
  const std::int64_t plain = gapAfterDial(false);
  const std::int64_t paused = gapAfterDial(true);
  // The battery dialog's gap is at least 4000 ms longer.
  EXPECT_GE(paused - plain, 4000);
}

TEST_F(CommsBatteryDlgTest, CancelDuringTheSession_DerivedDialogHearsItFirst) {
  ConnectionJob job = Job(1);  // the fixture's peer never answers
  TestBatteryDlg dlg(job, {37, 37});
  // The script waits 1 s after the dialog shows, presses control 2 and answers the message box
  // that follows.
  Script("when dialog 7044 is shown\nwait 1 s\npress 2\nanswer message box containing \"t568\" with ok\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  // The derived dialog hears the cancel while the flag is still 0.
  EXPECT_EQ(dlg.cancelRequestedWithFlag, (std::vector<int>{0})) << "before the engine was asked";
  // The second 37 never starts, yet step 3 still runs, and OnAbort is called once.
  EXPECT_EQ(dlg.codes, (std::vector<std::int32_t>{37, 3}));
  EXPECT_EQ(dlg.result(), 5);
  EXPECT_EQ(dlg.aborts, 1);
  EXPECT_TRUE(script_->Finished());
}

TEST_F(CommsBatteryDlgTest, Resizing_ResizesTheListOnly) {
  OkPeer peer;
  fake.SetPeer(&peer);
  ConnectionJob job = Job(1);
  TestBatteryDlg dlg(job, {37});
  ui::Rect before, after, buttonBefore, buttonAfter;
  dlg.hook = [&](std::int32_t) {
    ui::Window* list = dlg.GetDlgItem(CCommsBatteryProgressDlg::kList);
    ui::Window* cancel = dlg.GetDlgItem(ui::IDCANCEL);
    before = list->GetWindowRect();
    buttonBefore = cancel->GetWindowRect();
    const ui::Rect frame = dlg.GetWindowRect();
    // Grows the dialog by 100 by 50 from inside a step.
    dlg.MoveWindow(frame.left, frame.top, frame.Width() + 100, frame.Height() + 50);
    after = list->GetWindowRect();
    buttonAfter = cancel->GetWindowRect();
  };
  Script("when dialog 7044 is shown\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_EQ(after.Width() - before.Width(), 100);
  EXPECT_EQ(after.Height() - before.Height(), 50);
  EXPECT_EQ(after.left, before.left);
  // The list takes the whole growth with its left edge fixed, while the Cancel button stays where
  // it was.
  EXPECT_EQ(buttonAfter, buttonBefore);
}

TEST_F(CommsBatteryDlgTest, PortThatCannotOpen_EndsAtOnceWithTheError) {
  // The open fails with -5. The dialog shows the error with the port name and ends with cancel
  // before any step.
  fake.FailOpen(-5);
  ConnectionJob job = Job(1);
  TestBatteryDlg dlg(job, {37});
  Script("answer message box containing \"t552 COM3\" with ok\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(dlg.codes.empty());
  EXPECT_TRUE(script_->Finished());
}

}  // namespace
