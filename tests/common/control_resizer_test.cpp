/*
 * Tests CControlResizer. It records a control's place in its parent when constructed, and on
 * Resize it moves the control for the parent's new client size according to a horizontal and a
 * vertical mode code. The cases cover each mode, truncation of scaled edges, the two extra
 * amounts, a parent that had no width, and a dialog grown and shrunk back with its controls
 * returning exactly to where they started.
 */
#include "common/control_resizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window.h"

namespace {

using ui::Rect;

class ControlResizerTest : public ui_test::UiTest {
 protected:
  // A parent without frame or caption, so its client area is its window:
  // 400 x 300 at (100, 100), and a control at (20, 10)-(60, 30) in it.
  ControlResizerTest() {
    parent_.CreateEx(ui::Kind::Window, nullptr, 0, "", Rect{100, 100, 500, 400}, ui::style::kVisible);
    control_.CreateEx(ui::Kind::Static, &parent_, 5, "", Rect{20, 10, 60, 30},
                      ui::style::kChild | ui::style::kVisible);
  }
  // Converts the control's screen rectangle to the parent's client coordinates, which are the
  // coordinates of the expected rectangles.
  Rect ControlInParent() {
    Rect r = control_.GetWindowRect();
    parent_.ScreenToClient(r);
    return r;
  }
  ui::Window parent_;
  ui::Window control_;
};

struct ModeCase {
  int horizontal;
  int vertical;
  Rect expected;  // in the parent doubled to 800 x 600
};

// Horizontally, 0 doubles both edges (20 to 40, 60 to 120), and 2 keeps the 340 gap (800 minus 340
// gives 460). Vertical codes mean something else: 3 keeps the bottom gap (600 minus 270 gives
// 330), and 0 keeps the height anchored at the bottom (330 minus 20 gives 310). Codes 1, 2 and 4
// leave top and bottom where they were.
TEST_F(ControlResizerTest, Modes_PlaceTheControlForTheNewSize) {
  // Right gap 400 - 60 = 340, bottom gap 300 - 30 = 270.
  const ModeCase cases[] = {
      {0, 4, {40, 10, 120, 30}},     // both edges scale
      {1, 4, {20, 10, 120, 30}},     // left fixed, right scales
      {2, 4, {40, 10, 460, 30}},     // left scales, right keeps its gap
      {3, 3, {20, 10, 460, 330}},    // stretched right and down
      {4, 4, {20, 10, 60, 30}},      // fixed
      {5, 0, {420, 310, 460, 330}},  // size kept, anchored right and bottom
      {4, 1, {20, 10, 60, 30}},     {4, 2, {20, 10, 60, 30}},
  };
  for (const ModeCase& c : cases) {
    // Each case resets both windows before building its resizer, because the resizer takes its
    // reference positions when constructed.
    parent_.MoveWindow(100, 100, 400, 300);
    control_.MoveWindow(20, 10, 40, 20);
    CControlResizer resizer(&control_, &parent_, c.horizontal, c.vertical);
    // The parent also moves, but only its size counts because positions are compared in client
    // coordinates.
    parent_.MoveWindow(50, 60, 800, 600);
    resizer.Resize(&control_, &parent_, 0, 0);
    EXPECT_EQ(ControlInParent(), c.expected) << c.horizontal << "/" << c.vertical;
  }
}

TEST_F(ControlResizerTest, ScaledEdges_AreCutTowardZero) {
  CControlResizer resizer(&control_, &parent_, 0, 4);
  // 16.65 becomes 16 and 49.95 becomes 49. Vertical mode 4 keeps 10 to 30.
  parent_.MoveWindow(100, 100, 333, 300);  // 20 / 400 x 333 = 16.65, 60 / 400 x 333 = 49.95
  resizer.Resize(&control_, &parent_, 0, 0);
  EXPECT_EQ(ControlInParent(), (Rect{16, 10, 49, 30}));
}

TEST_F(ControlResizerTest, Extras_AddToTheSize) {
  CControlResizer resizer(&control_, &parent_, 3, 3);
  parent_.MoveWindow(100, 100, 500, 350);
  // With the parent at 500 by 350, mode 3 puts the right edge at 500 minus 340, which is 160, and
  // the bottom at 350 minus 270, which is 80. The third argument adds 5 to the bottom and the
  // fourth adds 7 to the right.
  resizer.Resize(&control_, &parent_, 5, 7);
  EXPECT_EQ(ControlInParent(), (Rect{20, 10, 160 + 7, 80 + 5}));
}

TEST_F(ControlResizerTest, ParentThatHadNoWidth_KeepsTheOffsets) {
  parent_.MoveWindow(100, 100, 0, 300);
  control_.MoveWindow(20, 10, 40, 20);
  // The resizer is built while the parent has zero width. Resize then keeps the control's offsets
  // 20 and 60 instead of scaling them.
  CControlResizer resizer(&control_, &parent_, 0, 4);
  parent_.MoveWindow(100, 100, 400, 300);
  resizer.Resize(&control_, &parent_, 0, 0);
  EXPECT_EQ(ControlInParent(), (Rect{20, 10, 60, 30}));
}

const ui::DialogTemplate kListDialog{
    .id = 9701,
    .cx = 200,
    .cy = 120,
    .caption = "Progress",
    .controls =
        {
            {50, ui::Kind::ListView, "", 5, 5, 190, 90},
            {ui::IDCANCEL, ui::Kind::Button, "Cancel", 145, 100, 50, 14},
        },
};

TEST_F(ControlResizerTest, DialogResizedAndBack_EveryControlWhereItWas) {
  Script("");
  ui::Dialog dialog(kListDialog);
  ASSERT_TRUE(dialog.Create());
  ui::Window* list = dialog.GetDlgItem(50);
  ui::Window* cancel = dialog.GetDlgItem(ui::IDCANCEL);
  const Rect listBefore = list->GetWindowRect();
  const Rect cancelBefore = cancel->GetWindowRect();
  const Rect size = dialog.GetWindowRect();
  // The list stretches both ways. Cancel keeps its size and follows the right edge (mode 5) and
  // the bottom (vertical 0).
  CControlResizer listResizer(list, &dialog, 3, 3);
  CControlResizer cancelResizer(cancel, &dialog, 5, 0);

  dialog.MoveWindow(size.left, size.top, size.Width() + 120, size.Height() + 80);
  listResizer.Resize(list, &dialog, 0, 0);
  cancelResizer.Resize(cancel, &dialog, 0, 0);
  EXPECT_EQ(list->GetWindowRect().Width(), listBefore.Width() + 120);
  EXPECT_EQ(list->GetWindowRect().Height(), listBefore.Height() + 80);
  EXPECT_EQ(cancel->GetWindowRect().left, cancelBefore.left + 120);
  EXPECT_EQ(cancel->GetWindowRect().Height(), cancelBefore.Height());

  // Back at the first size, both rectangles match the originals exactly, so growing and shrinking
  // leaves no drift for these modes.
  dialog.MoveWindow(size.left, size.top, size.Width(), size.Height());
  listResizer.Resize(list, &dialog, 0, 0);
  cancelResizer.Resize(cancel, &dialog, 0, 0);
  EXPECT_EQ(list->GetWindowRect(), listBefore);
  EXPECT_EQ(cancel->GetWindowRect(), cancelBefore);
}

}  // namespace
