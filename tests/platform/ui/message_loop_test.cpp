/*
 * Tests the UI message loop on a manual clock. Timers on a hidden window fire by id at their
 * intervals, restart when set again, fire once when overdue and are lost with their window. Posted
 * messages are dispatched in post order before due timers, and idle handlers run in rounds until
 * none has work. Each test moves time only through RunFor or Clock(), so every tick time in the
 * expectations is exact.
 */
#include "platform/ui/message_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "ui_test_support.h"

namespace {

using namespace ui;

// A hidden window that records its timer ticks with the tick count.
class TickWindow : public Window {
 public:
  // Each tick as (timer id, clock reading inside OnTimer), so tests can check both the order and
  // the timing.
  std::vector<std::pair<std::uintptr_t, std::int64_t>> ticks;
  // Each message as "offset:wparam", where offset is msg minus WM_USER; for example, WM_USER + 3
  // with w 1 is stored as "3:1".
  std::vector<std::string> messages;

 protected:
  void OnTimer(std::uintptr_t id) override { ticks.emplace_back(id, platform::clock::TickMs()); }
  std::intptr_t OnMessage(std::uint32_t msg, std::uintptr_t w, std::intptr_t, bool& handled) override {
    handled = true;
    messages.push_back(std::to_string(msg - WM_USER) + ":" + std::to_string(w));
    return 0;
  }
};

class MessageLoopTest : public ui_test::UiTest {
 protected:
  // Every test needs a live window to own timers and posts; the ASSERT stops the test if creation
  // fails.
  void SetUp() override { ASSERT_TRUE(window.CreateEx(Kind::Window, nullptr, 0, "", Rect{}, 0)); }

  // Runs the clock forward in whole milliseconds, pumping as a loop would.
  void RunFor(std::int64_t ms) {
    const std::int64_t end = Now() + ms;
    for (;;) {
      PumpMessages();
      const std::int64_t next = NextTimerDue();
      // A negative value means no timer is pending. A timer due exactly at end still fires, which
      // is why RunFor(500) records ticks at start + 500.
      if (next < 0 || next > end) break;
      // Jumps straight to the next due time so the timer sees its exact tick; the next pass of the
      // loop pumps it.
      Clock().AdvanceTo(next);
    }
    // Lands on end even when the last timer fired earlier, so repeated RunFor calls add up
    // exactly.
    Clock().AdvanceTo(end);
  }

  TickWindow window;
};

TEST_F(MessageLoopTest, Timers_FireByIdAtTheirIntervals) {
  const auto start = Now();
  // SetTimer returns the id on success; a refused timer returns 0.
  EXPECT_EQ(window.SetTimer(1, 100), 1u);
  EXPECT_EQ(window.SetTimer(2, 250), 2u);
  RunFor(500);
  // At start + 500 both timers are due, and the expected order puts id 1 before id 2.
  std::vector<std::pair<std::uintptr_t, std::int64_t>> expected = {
      {1, start + 100}, {1, start + 200}, {2, start + 250}, {1, start + 300},
      {1, start + 400}, {1, start + 500}, {2, start + 500},
  };
  EXPECT_EQ(window.ticks, expected);
}

TEST_F(MessageLoopTest, KillTimer_StopsOnlyThatId) {
  window.SetTimer(1, 100);
  window.SetTimer(2, 100);
  // A timer can be killed only once: a second kill and an unknown id both return false.
  EXPECT_TRUE(window.KillTimer(1));
  EXPECT_FALSE(window.KillTimer(1));
  EXPECT_FALSE(window.KillTimer(9));
  RunFor(100);
  ASSERT_EQ(window.ticks.size(), 1u);
  EXPECT_EQ(window.ticks[0].first, 2u);
}

TEST_F(MessageLoopTest, SetTimerAgain_RestartsWithTheNewInterval) {
  const auto start = Now();
  window.SetTimer(7, 1000);
  RunFor(600);
  window.SetTimer(7, 50);  // restarted from now
  RunFor(120);
  ASSERT_EQ(window.ticks.size(), 2u);
  // The restarted timer counts from 600, so it ticks at 650 and 700; RunFor(120) stops at 720,
  // before 750, and the 1000 ms timer never fired.
  EXPECT_EQ(window.ticks[0].second, start + 650);
  EXPECT_EQ(window.ticks[1].second, start + 700);
  // Setting an existing id again replaces that timer rather than adding a second one.
  EXPECT_EQ(TimerCount(), 1);
}

TEST_F(MessageLoopTest, OverdueTimer_FiresOnceNotOncePerMissedInterval) {
  window.SetTimer(1, 100);
  // Ten intervals pass without a pump.
  Clock().Advance(1000);
  PumpMessages();
  EXPECT_EQ(window.ticks.size(), 1u);
  // The next due time is measured from the pump, not from the missed schedule.
  EXPECT_EQ(NextTimerDue(), Now() + 100);
}

TEST_F(MessageLoopTest, DestroyedWindow_LosesItsTimersAndPostedMessages) {
  window.SetTimer(1, 100);
  window.PostMessage(WM_USER + 3, 1, 0);
  window.DestroyWindow();
  // Destroying the window drops its timer at once, and the check below shows its queued post is
  // dropped too.
  EXPECT_EQ(TimerCount(), 0);
  RunFor(300);
  EXPECT_TRUE(window.ticks.empty());
  EXPECT_TRUE(window.messages.empty());
}

TEST_F(MessageLoopTest, RefusedTimer_GivesZero) {
  ui::testing::RefuseTimers(true);
  // While RefuseTimers is on, SetTimer fails and returns 0; with it off, the same id succeeds.
  EXPECT_EQ(window.SetTimer(11, 1000), 0u);
  ui::testing::RefuseTimers(false);
  EXPECT_EQ(window.SetTimer(11, 1000), 11u);
}

TEST_F(MessageLoopTest, PumpMessages_DispatchesPostedInOrderBeforeTimers) {
  window.SetTimer(1, 10);
  Clock().Advance(10);
  window.PostMessage(WM_USER + 1, 1, 0);
  window.PostMessage(WM_USER + 2, 2, 0);
  // The timer is already due before the posts are queued. Both posts are still dispatched first,
  // in post order, and the tick comes in the same pump. PumpMessages returns true when it
  // dispatched something.
  EXPECT_TRUE(PumpMessages());
  EXPECT_EQ(window.messages, (std::vector<std::string>{"1:1", "2:2"}));
  EXPECT_EQ(window.ticks.size(), 1u);
  EXPECT_FALSE(PumpMessages());  // nothing left
}

TEST_F(MessageLoopTest, IdleProcessing_RunsHandlersUntilNoneHasWork) {
  int rounds = 0;
  // The handler gets a round number starting at 0 and returns whether it still has work. Returning
  // true in rounds 0 and 1 and false in round 2 gives three rounds, so rounds ends at 3.
  const int token = AddIdleHandler([&](int round) {
    rounds = round + 1;
    return round < 2;
  });
  RunIdleProcessing();
  EXPECT_EQ(rounds, 3);
  RemoveIdleHandler(token);
  rounds = 0;
  // After removal by its token, the handler is not called again.
  RunIdleProcessing();
  EXPECT_EQ(rounds, 0);
}

TEST_F(MessageLoopTest, WindowDestroyedInsideItsOwnHandler_IsDeletedAfterTheOutermostCallback) {
  // A control made from a template belongs to its parent; it destroys itself.
  struct SelfDestroying : Window {
    bool* deleted = nullptr;
    // Reports deletion through the pointer; the flag is a local of the test, so it outlives the
    // adopted child.
    ~SelfDestroying() override { *deleted = true; }
    std::intptr_t OnMessage(std::uint32_t, std::uintptr_t, std::intptr_t, bool& handled) override {
      handled = true;
      DestroyWindow();
      // Still a live object here: deletion waits.
      return *deleted ? 1 : 2;
    }
  };
  bool deleted = false;
  auto child = std::make_unique<SelfDestroying>();
  child->deleted = &deleted;
  SelfDestroying* raw = child.get();
  // The parent window takes ownership; raw stays usable only until the child is deleted.
  window.Adopt(std::move(child));
  // Created as child id 5 so that GetDlgItem(5) can find it later.
  ASSERT_TRUE(raw->CreateEx(Kind::Window, &window, 5, "", Rect{}, style::kChild));
  const Handle h = raw->GetSafeHwnd();
  // The result 2 shows that deleted was still false when the handler returned.
  EXPECT_EQ(SendMessage(h, WM_USER + 9), 2);
  EXPECT_TRUE(deleted);  // the send was the outermost callback
  // Once deleted, the child is no longer found under id 5.
  EXPECT_EQ(window.GetDlgItem(5), nullptr);
}

}  // namespace
