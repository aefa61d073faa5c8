/*
 * Tests the hidden serial comms window: its timer id and start, pause, resume and interval rules,
 * its progress calls with and without a bar, and the progress dialog's remaining-time line.
 * CountingWnd counts each timer tick that reaches OnTick. A tick reaches OnTick only after
 * ResumeTimer has enabled ticks. The time-line tests call the dialog from its before-step hook,
 * which runs while the dialog is modal.
 */
#include "comms/serial_comms_wnd.h"

#include <gtest/gtest.h>

#include "comms/segmented_progress_ctrl.h"
#include "comms_dialogs/comms_dialog_test_support.h"
#include "platform/ui/message_loop.h"

namespace {

// The window with its engine ticks counted.
class CountingWnd : public CSerialCommsWnd {
 public:
  CountingWnd(int base, int mode) : CSerialCommsWnd(base, mode) {}
  // Replaces the engine's tick with a counter, so the tests see only whether a tick was passed on.
  int OnTick() override {
    ++ticks;
    return 0;
  }
  int ticks = 0;
};

class SerialCommsWndTest : public commstest::CommsDialogFixture {
 protected:
  void SetUp() override {
    owner.CreateEx(ui::Kind::Window, nullptr, 0, "owner", ui::Rect{0, 0, 100, 100}, 0);
  }
  ui::Window owner;
};

TEST_F(SerialCommsWndTest, TimerIdIsTheBasePlusTen_TwoWindowsDiffer) {
  CountingWnd a(2, 1);
  CountingWnd b(5, 1);
  ASSERT_TRUE(a.CreateHidden(&owner));
  ASSERT_TRUE(b.CreateHidden(&owner));
  // The timer id is the base plus ten: bases 2 and 5 give 12 and 15, so two windows on one owner
  // do not share a timer.
  EXPECT_EQ(a.timerId(), 12u);
  EXPECT_EQ(b.timerId(), 15u);
  EXPECT_FALSE(a.IsWindowVisible());
  // The hidden window reports itself as its own owner window.
  EXPECT_EQ(a.GetOwnerWindow(), a.GetSafeHwnd());
}

TEST_F(SerialCommsWndTest, TicksReachTheEngineOnlyWhileEnabled) {
  CountingWnd w(0, 1);
  w.CreateHidden(&owner);
  w.StartTimer(100);
  // StartTimer arms the timer but leaves ticks disabled, so this first tick is not counted.
  w.SendMessage(ui::WM_TIMER, w.timerId());
  EXPECT_EQ(w.ticks, 0) << "started, not yet enabled";
  w.ResumeTimer();
  w.SendMessage(ui::WM_TIMER, w.timerId());
  // 99 is not this window's timer id, so it goes to the default handling and the count stays at 1.
  w.SendMessage(ui::WM_TIMER, 99);
  EXPECT_EQ(w.ticks, 1) << "another id goes to the default handling";
  w.PauseTimer();
  w.SendMessage(ui::WM_TIMER, w.timerId());
  EXPECT_EQ(w.ticks, 1);
}

TEST_F(SerialCommsWndTest, ResumeWithoutATimer_Starts1000ms_AfterStopItDoesNotRestart) {
  CountingWnd w(0, 1);
  w.CreateHidden(&owner);
  // No timer was started, so ResumeTimer starts one at 1000 ms and enables ticks.
  w.ResumeTimer();
  EXPECT_TRUE(w.timerStarted());
  EXPECT_EQ(w.interval(), 1000);
  EXPECT_EQ(ui::TimerCount(), 1);
  w.StopTimer();
  EXPECT_EQ(ui::TimerCount(), 0);
  // StopTimer kills the timer but keeps the started flag. The next ResumeTimer therefore only
  // enables ticks, and no timer runs.
  w.ResumeTimer();
  EXPECT_EQ(ui::TimerCount(), 0) << "the started flag stays set";
  EXPECT_TRUE(w.ticksEnabled());
}

TEST_F(SerialCommsWndTest, SetTimerInterval_SameIntervalDoesNothing_NewOneKeepsTheEnabledFlag) {
  CountingWnd w(0, 1);
  w.CreateHidden(&owner);
  w.StartTimer(100);
  w.ResumeTimer();
  const std::int64_t due = ui::NextTimerDue();
  Clock().Advance(40);
  // Asking for the interval already in use leaves the due time as it was, 40 ms into the period. A
  // new interval restarts the timer but keeps ticks enabled or disabled as they were.
  w.SetTimerInterval(100);
  EXPECT_EQ(ui::NextTimerDue(), due) << "not restarted";
  w.SetTimerInterval(50);
  EXPECT_EQ(w.interval(), 50);
  EXPECT_TRUE(w.ticksEnabled());
  w.PauseTimer();
  w.SetTimerInterval(100);
  EXPECT_FALSE(w.ticksEnabled());
}

TEST_F(SerialCommsWndTest, RefusedTimer_WarnsAndKeepsTheInterval) {
  CountingWnd w(0, 1);
  w.CreateHidden(&owner);
  w.StartTimer(100);
  // The script answers the warning box, and the platform is set to refuse new timers. The change
  // to 50 then fails: the interval stays 100 and the box's answer is stored.
  Script("answer message box containing \"Not enough timers\" with ok\n");
  ui::testing::RefuseTimers(true);
  w.SetTimerInterval(50);
  ui::testing::RefuseTimers(false);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(w.interval(), 100);
  EXPECT_EQ(w.timerRefusal(), ui::IDOK);
}

TEST_F(SerialCommsWndTest, ProgressOperations_DriveTheBarOrAnswerOneWithoutIt) {
  CountingWnd w(0, 1);
  w.CreateHidden(&owner);
  // Without a progress control, position and count both answer 1, and reset, step and fill return
  // without effect.
  EXPECT_EQ(w.GetProgressPosition(), 1);
  EXPECT_EQ(w.GetProgressCount(), 1);
  w.ProgressReset(5);
  w.ProgressStep(2);
  w.FillProgressTo(2, 3);

  CSegmentedProgressCtrl bar;
  bar.CreateEx(ui::Kind::Custom, &owner, 0, "", ui::Rect{0, 0, 50, 10},
               ui::style::kChild | ui::style::kVisible);
  w.SetProgressCtrl(&bar);
  w.ProgressReset(5);
  w.ProgressStep(2);
  // Reset to 5 and one step give position 1 of 5 on the bar.
  EXPECT_EQ(w.GetProgressPosition(), 1);
  EXPECT_EQ(w.GetProgressCount(), 5);
  // Filling to position 4 in colour 4 colours segment index 3, the fourth segment.
  w.FillProgressTo(4, 4);
  EXPECT_EQ(w.GetProgressPosition(), 4);
  EXPECT_EQ(bar.SegmentColourIndex(3), 4);
}

// --- the progress dialog's window and time line -------------------------------------------------

class TimeLineTest : public commstest::CommsDialogFixture {};

TEST_F(TimeLineTest, ShowTimeRemaining_MinutesAndSecondsByRange) {
  struct Case {
    int seconds;
    std::string line;
  } cases[] = {{0, ""},         {-5, ""}, {45, "45 t193"}, {61, "1 t194 1 t193"}, {900, "15 t194 0 t193"},
               {901, "15 t194"}};
  ConnectionJob job = Job(1);
  commstest::TestLinkDlg dlg(job, {});
  std::vector<std::string> lines;
  // The calls run inside the before-step hook so that the modal dialog and its controls exist.
  // Script("") gives the dialog nothing to answer, and it runs to its end.
  dlg.beforeStepHook = [&](std::int32_t) {
    for (const auto& c : cases) {
      dlg.ShowTimeRemaining(c.seconds);
      lines.push_back(dlg.GetDlgItemText(CCommsProgressDlg::kRemaining));
    }
  };
  Script("");
  dlg.DoModal();
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].line) << cases[i].seconds;
}

TEST_F(TimeLineTest, RemainingTime_SmallRisesAreNotShown) {
  ConnectionJob job = Job(1);
  commstest::TestLinkDlg dlg(job, {});
  std::vector<std::string> shown;
  dlg.beforeStepHook = [&](std::int32_t) {
    // Each call starts from "-", so an unchanged line shows "-". 100 is shown; 101 and 102 rise by
    // 1 and 2 over the last shown value and are not shown. 103 rises by 3 and is shown, and 99 is
    // a fall and is shown.
    for (int s : {100, 101, 102, 103, 99}) {
      dlg.SetDlgItemText(CCommsProgressDlg::kRemaining, "-");
      dlg.commsWindow()->OnTimeRemaining(s);
      shown.push_back(dlg.GetDlgItemText(CCommsProgressDlg::kRemaining));
    }
  };
  Script("");
  dlg.DoModal();
  EXPECT_EQ(shown,
            (std::vector<std::string>{"1 t194 40 t193", "-", "-", "1 t194 43 t193", "1 t194 39 t193"}));
}

}  // namespace
