/*
 * Keeps one control placed in its parent as the parent is resized. The constructor records the
 * parent's client rectangle and the control's window rectangle, both in screen coordinates, and
 * every Resize works from those two saved rectangles rather than from the control's current
 * position. Resize takes the windows as arguments instead of using the stored pointers, turns the
 * saved layout into offsets within the parent's client area, and moves each edge by the modes only
 * when the parent's size has changed.
 */
#include "common/control_resizer.h"

#include "platform/ui/window.h"

namespace {

// The client rectangle comes in client coordinates; converting it to screen coordinates makes it
// comparable with the control's window rectangle.
ui::Rect ClientInScreen(const ui::Window& window) {
  ui::Rect r = window.GetClientRect();
  window.ClientToScreen(r);
  return r;
}

// offset / oldSize x newSize, in floating point and cut toward zero. A
// parent that had no size gives nothing to scale by: the offset stays.
int Scale(int offset, int oldSize, int newSize) {
  // Example: offset 50 in a parent once 200 wide, now 300 wide, gives 50 / 200 x 300 = 75.
  if (oldSize == 0) return offset;
  return static_cast<int>(static_cast<double>(offset) / oldSize * newSize);
}

}  // namespace

CControlResizer::CControlResizer(ui::Window* control, ui::Window* parent, int horizontalMode,
                                 int verticalMode)
    : control_(control), parent_(parent), horizontalMode_(horizontalMode), verticalMode_(verticalMode) {
  // A null window leaves its saved rectangle at its default value.
  if (parent) parentClient_ = ClientInScreen(*parent);
  if (control) controlRect_ = control->GetWindowRect();
}

void CControlResizer::Resize(ui::Window* control, ui::Window* parent, int extraHeight, int extraWidth) {
  // A missing or destroyed window leaves the control where it is.
  if (!control || !parent || !control->IsWindow() || !parent->IsWindow()) return;
  const ui::Rect& p0 = parentClient_;
  const ui::Rect& c0 = controlRect_;
  const ui::Rect p1 = ClientInScreen(*parent);
  const int w0 = p0.Width();
  const int w1 = p1.Width();
  const int h1 = p1.Height();

  // Where the control was, in the parent's client coordinates.
  int left = c0.left - p0.left;
  int right = c0.right - p0.left;
  int top = c0.top - p0.top;
  int bottom = c0.bottom - p0.top;

  // When neither the width nor the height has changed, the offsets from construction are used as
  // they are.
  if (w1 != w0 || h1 != p0.Height()) {
    // Both gaps come from the saved layout, so repeated Resize calls never accumulate drift.
    const int rightGap = p0.right - c0.right;
    const int bottomGap = p0.bottom - c0.bottom;
    switch (horizontalMode_) {
      case 0:
        left = Scale(c0.left - p0.left, w0, w1);
        right = Scale(c0.right - p0.left, w0, w1);
        break;
      case 1:
        right = Scale(c0.right - p0.left, w0, w1);
        break;
      case 2:
        left = Scale(c0.left - p0.left, w0, w1);
        right = w1 - rightGap;
        break;
      case 3:
        right = w1 - rightGap;
        break;
      case 4:
        break;
      default:
        right = w1 - rightGap;
        left = right - c0.Width();
        break;
    }
    // Only mode 3 and the default change the vertical edges, and the top never scales.
    switch (verticalMode_) {
      case 3:
        bottom = h1 - bottomGap;
        break;
      case 1:
      case 2:
      case 4:
        break;
      default:
        bottom = h1 - bottomGap;
        top = bottom - c0.Height();
        break;
    }
  }
  // The extra amounts are added to the size after placement, so they grow the control without
  // moving its left or top edge.
  control->SetWindowPos(left, top, right - left + extraWidth, bottom - top + extraHeight, ui::SWP_NOZORDER);
}
