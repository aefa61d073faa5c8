#pragma once

#include "platform/ui/ui_types.h"

namespace ui {
class Window;
}

// Keeps a control anchored in its dialog as the dialog is resized. The
// layout at construction is the reference; each Resize places the control
// for the parent's size at that moment.
//   horizontal mode 0: both edges scale with the width; 1: left fixed, right
//   scales; 2: left scales, right keeps its distance from the right edge;
//   3: left fixed, right keeps its distance (stretch); 4: both fixed; other:
//   the control keeps its width and its distance from the right edge.
//   vertical mode 3: top fixed, bottom keeps its distance (stretch); 1, 2
//   and 4: both fixed; other: the control keeps its height and its distance
//   from the bottom edge.
class CControlResizer {
 public:
  CControlResizer(ui::Window* control, ui::Window* parent, int horizontalMode, int verticalMode);
  virtual ~CControlResizer() = default;

  void Resize(ui::Window* control, ui::Window* parent, int extraHeight, int extraWidth);

 private:
  ui::Window* control_;
  ui::Window* parent_;
  ui::Rect parentClient_;  // screen coordinates
  ui::Rect controlRect_;   // screen coordinates
  int horizontalMode_;
  int verticalMode_;
};
