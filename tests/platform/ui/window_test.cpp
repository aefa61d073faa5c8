/*
 * Checks the window model's geometry, handle lifetime, visibility, sizing and focus rules. Most
 * tests build a captioned progress dialog or a child page from a template under UiTest's manual
 * clock and scripted driver. Each then compares rectangles, handles or notification order with
 * values worked by hand from the dialog-unit scaling and the system metrics. The progress
 * template's hidden control 7000 serves as the frame that a child page is laid over.
 */
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "ui_test_support.h"

namespace {

using namespace ui;

// 252 by 82 dialog units scale to a 378 by 133 pixel client area: 252 * 6 / 4 = 378 and 82 * 13 /
// 8 = 133.25, which rounds to 133.
const DialogTemplate kProgress{
    .id = 9038,
    .cx = 252,
    .cy = 82,
    .caption = "Progress",
    .controls =
        {
            {7125, Kind::Icon, "242", 10, 5, 20, 20},
            {7121, Kind::Static, "", 5, 55, 190, 10},
            {2, Kind::Button, "Abort", 205, 51, 40, 14},
            {7000, Kind::Button, "", 100, 0, 140, 50, style::kHidden},
        },
};

// Carries the child style but not the visible one, so a page built from it starts hidden.
const DialogTemplate kPage{
    .id = 9039,
    .cx = 140,
    .cy = 50,
    .style = style::kChild,
    .controls = {{30, Kind::Edit, "", 5, 5, 60, 14}},
};

class WindowTest : public ui_test::UiTest {};

struct GeometryCase {
  int id;
  Rect pixels;  // in the dialog's client area
};

// Worked for control 7125 at (10, 5, 20, 20): left 10 * 6 / 4 = 15, top 5 * 13 / 8 = 8.125 gives
// 8, right 30 * 6 / 4 = 45, bottom 25 * 13 / 8 = 40.625 gives 41. Halves round up, so 7.5 becomes
// 8.
TEST_F(WindowTest, TemplateControls_DialogUnitsMapAsSansSerif8) {
  // x * 6 / 4 and y * 13 / 8, rounded as the platform's MulDiv rounds.
  const GeometryCase cases[] = {
      {7125, Rect{15, 8, 45, 41}},
      {7121, Rect{8, 89, 293, 106}},
      {2, Rect{308, 83, 368, 106}},
  };
  Dialog dialog(kProgress);
  ASSERT_TRUE(dialog.Create());
  Point origin;
  // The origin moves to the client area's screen position; each control's screen rectangle is then
  // brought back into client coordinates.
  dialog.ClientToScreen(origin);
  for (const auto& c : cases) {
    Window* control = dialog.GetDlgItem(c.id);
    ASSERT_NE(control, nullptr) << c.id;
    Rect r = control->GetWindowRect();
    dialog.ScreenToClient(r);
    EXPECT_EQ(r, c.pixels) << "control " << c.id;
  }
}

TEST_F(WindowTest, CaptionedDialog_ClientIsTemplateSize_WindowAddsFrameAndCaption) {
  Dialog dialog(kProgress);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.GetClientRect(), (Rect{0, 0, 378, 133}));
  const Rect w = dialog.GetWindowRect();
  const int dx = GetSystemMetrics(Metric::CxDlgFrame) + GetSystemMetrics(Metric::CxBorder);
  const int dy = GetSystemMetrics(Metric::CyCaption) + GetSystemMetrics(Metric::CyDlgFrame) +
                 GetSystemMetrics(Metric::CyBorder);
  // The window is one frame-plus-border width wider on each side than the client area.
  EXPECT_EQ(w.Width(), 378 + 2 * dx);
  // The top edge adds the caption, frame and border. The bottom edge adds the frame and border,
  // counted here with the horizontal thickness.
  EXPECT_EQ(w.Height(), 133 + dy + dx);
  // Centred on the screen without an owner.
  EXPECT_EQ(w.left, (GetSystemMetrics(Metric::CxScreen) - w.Width()) / 2);
  EXPECT_EQ(w.top, (GetSystemMetrics(Metric::CyScreen) - w.Height()) / 2);
  EXPECT_EQ(dialog.GetWindowText(), "Progress");
  // An icon control's template text names its icon.
  auto* icon = dialog.Item<Static>(7125);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->GetIcon(), 242);
  EXPECT_EQ(icon->GetWindowText(), "");
}

// MoveWindow on a child takes coordinates in the parent's client area. The frame's screen offset
// from the sheet's window corner, minus the non-client offsets, lands the page's screen rectangle
// on the frame's.
TEST_F(WindowTest, PagePlacedOverFrame_WithNonClientOffsets_CoversTheFrameExactly) {
  // The page manager's rule: move to (F.left - W.left - dx, F.top - W.top - dy).
  Dialog sheet(kProgress);
  ASSERT_TRUE(sheet.Create());
  sheet.ShowWindow(SW_SHOW);
  Dialog page(kPage, &sheet);
  ASSERT_TRUE(page.Create());
  ASSERT_TRUE(page.IsChild());
  const Rect w = sheet.GetWindowRect();
  const Rect f = sheet.GetDlgItem(7000)->GetWindowRect();
  const int dx = GetSystemMetrics(Metric::CxDlgFrame) + GetSystemMetrics(Metric::CxBorder);
  const int dy = GetSystemMetrics(Metric::CyCaption) + GetSystemMetrics(Metric::CyDlgFrame) +
                 GetSystemMetrics(Metric::CyBorder);
  page.MoveWindow(f.left - w.left - dx, f.top - w.top - dy, f.Width(), f.Height());
  EXPECT_EQ(page.GetWindowRect(), f);
  EXPECT_FALSE(page.IsWindowVisible());  // a page starts hidden
  page.ShowWindow(SW_SHOW);
  EXPECT_TRUE(page.IsWindowVisible());
}

// Destroying the dialog also destroys its controls. A re-created dialog and its controls get fresh
// handles, so a kept stale handle never reaches a new window.
TEST_F(WindowTest, DestroyedWindow_IsNoWindow_AndItsHandleIsNeverReused) {
  Dialog dialog(kProgress);
  ASSERT_TRUE(dialog.Create());
  Window* abort = dialog.GetDlgItem(2);
  const Handle dialogHandle = dialog.GetSafeHwnd();
  const Handle abortHandle = abort->GetSafeHwnd();
  EXPECT_TRUE(IsWindow(dialogHandle));
  EXPECT_TRUE(IsWindow(abortHandle));
  dialog.DestroyWindow();
  EXPECT_FALSE(IsWindow(dialogHandle));
  EXPECT_FALSE(IsWindow(abortHandle));
  EXPECT_EQ(Window::FromHandle(abortHandle), nullptr);
  // A message sent to a dead handle yields 0, and posting to it fails.
  EXPECT_EQ(SendMessage(dialogHandle, WM_USER + 1, 1, 2), 0);
  EXPECT_FALSE(PostMessage(dialogHandle, WM_USER + 1, 1, 2));
  ASSERT_TRUE(dialog.Create());
  EXPECT_NE(dialog.GetSafeHwnd(), dialogHandle);
  EXPECT_NE(dialog.GetDlgItem(2)->GetSafeHwnd(), abortHandle);
}

TEST_F(WindowTest, Visibility_FollowsParents_EnableReportsPreviousState) {
  Dialog dialog(kProgress);
  ASSERT_TRUE(dialog.Create());
  dialog.ShowWindow(SW_SHOW);
  Window* abort = dialog.GetDlgItem(2);
  EXPECT_TRUE(abort->IsWindowVisible());
  // Hiding the parent hides the child on screen while the child's own visible style stays set.
  dialog.ShowWindow(SW_HIDE);
  EXPECT_FALSE(abort->IsWindowVisible());
  EXPECT_TRUE(abort->HasStyle(style::kVisible));
  // EnableWindow reports whether the window was disabled before the call: false while it was
  // enabled, true after it was disabled.
  EXPECT_FALSE(abort->EnableWindow(false));
  EXPECT_FALSE(abort->IsWindowEnabled());
  EXPECT_TRUE(abort->EnableWindow(true));
  EXPECT_FALSE(dialog.GetDlgItem(7000)->HasStyle(style::kVisible));
}

// A captioned window moved to 200 by 80 reports a client size 8 pixels narrower and 27 shorter.
// Moving to the size it already has sends no size notification.
TEST_F(WindowTest, MoveWindow_SendsSizeWithClientSize_OnlyWhenTheSizeChanges) {
  struct Sized : Window {
    std::vector<Size> sizes;
    void OnSize(int, int cx, int cy) override { sizes.push_back(Size{cx, cy}); }
  } window;
  ASSERT_TRUE(window.CreateEx(Kind::Window, nullptr, 0, "", Rect{0, 0, 100, 50}, style::kCaption));
  window.MoveWindow(10, 10, 100, 50);
  EXPECT_TRUE(window.sizes.empty());
  window.MoveWindow(10, 10, 200, 80);
  ASSERT_EQ(window.sizes.size(), 1u);
  EXPECT_EQ(window.sizes[0], (Size{192, 80 - 23 - 4}));
}

TEST_F(WindowTest, CenterWindow_OverOwner) {
  Window owner;
  ASSERT_TRUE(owner.CreateEx(Kind::Window, nullptr, 0, "", Rect{100, 100, 500, 400}, 0));
  Window child;
  ASSERT_TRUE(child.CreateEx(Kind::Window, &owner, 0, "", Rect{0, 0, 100, 50}, 0));
  child.CenterWindow();
  // The owner's centre is (300, 250); a 100 by 50 child centred there spans (250, 225) to (350,
  // 275).
  EXPECT_EQ(child.GetWindowRect(), (Rect{250, 225, 350, 275}));
}

TEST_F(WindowTest, SetFocus_KillFocusReachesTheOldWindowBeforeSetFocusTheNew) {
  std::vector<std::string> log;
  struct Logged : Window {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void OnSetFocus(Window*) override { log->push_back("set " + name); }
    void OnKillFocus(Window*) override { log->push_back("kill " + name); }
  } a, b;
  a.log = b.log = &log;
  a.name = "a";
  b.name = "b";
  ASSERT_TRUE(a.CreateEx(Kind::Window, nullptr, 0, "", Rect{}, 0));
  ASSERT_TRUE(b.CreateEx(Kind::Window, nullptr, 0, "", Rect{}, 0));
  a.SetFocus();
  b.SetFocus();
  // Moving focus from a to b logs a's kill before b's set.
  EXPECT_EQ(log, (std::vector<std::string>{"set a", "kill a", "set b"}));
  EXPECT_EQ(Window::GetFocus(), &b);
  b.DestroyWindow();
  // Destroying the focused window leaves no window with the focus.
  EXPECT_EQ(Window::GetFocus(), nullptr);
}

}  // namespace
