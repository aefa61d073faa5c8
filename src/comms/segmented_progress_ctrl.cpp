/*
 * Keeps a row of segment colour indices plus a software copy of the bar's inner pixel row, which
 * only OnPaint writes. ResetSegments, SetNextSegment and FillTo change the position and colours
 * and then either widen the dirty column span through InvalidateSpan or mark everything dirty.
 * OnPaint then fills only the newest segment when exactly one was added since the last paint, and
 * otherwise every coloured run, clipped to the dirty span unless all is dirty. Each paint clears
 * the span, the incremental flag and dirtyAll_, and sets painted_ to the position, so the next
 * change starts from a clean state.
 */
#include "comms/segmented_progress_ctrl.h"

#include <algorithm>

#include "platform/text.h"

namespace {
// Indices 0 to 15 are the values stored per segment; kGrey (7) selects the {192,192,192} entry.
constexpr SegmentRgb kPalette[16] = {
    {0, 0, 0},     {0, 0, 128},     {0, 128, 0},     {0, 128, 128},   {128, 0, 0}, {128, 0, 128},
    {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255},     {0, 255, 0}, {0, 255, 255},
    {255, 0, 0},   {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
};
// A full repaint clears the inner row to this colour, the same as palette entry 7.
constexpr SegmentRgb kSilver{192, 192, 192};
}  // namespace

SegmentRgb SegmentColour(int index) {
  // An index outside 0..15, such as 200, still paints, in a lighter grey.
  if (index >= 0 && index < 16) return kPalette[index];
  return {224, 224, 224};
}

// One grey segment, matching the default count_ of 1.
CSegmentedProgressCtrl::CSegmentedProgressCtrl() : colours_(1, kGrey) {}

int CSegmentedProgressCtrl::SegmentColourIndex(int segment) const {
  // Returns -1 for a segment outside 0..count_-1.
  return segment >= 0 && segment < count_ ? colours_[static_cast<std::size_t>(segment)] : -1;
}

// Client 0..100 wide gives left 1 and right 98, width 97; the clamps keep Width from going
// negative on a tiny window.
ui::Rect CSegmentedProgressCtrl::InnerRect() const {
  ui::Rect r = GetClientRect();
  r.left += 1;
  r.top += 1;
  r.bottom -= 1;
  r.right -= 2;
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Integer division spreads the rounding over the segments, and the last one always ends at w. With
// w = 97 and 4 segments the spans are 0..24, 24..48, 48..72 and 72..97. count_ is kept at 1 or
// more, so the division never divides by zero.
void CSegmentedProgressCtrl::SegmentSpan(int segment, int& left, int& right) const {
  const int w = InnerRect().Width();
  left = segment * w / count_;
  right = segment + 1 >= count_ ? w : (segment + 1) * w / count_;
}

void CSegmentedProgressCtrl::SetCaption(const char* caption) {
  if (caption)
    caption_ = std::string(caption);
  else
    caption_.reset();
}

// A negative left is clipped to 0, because callers pass one column before the segment. An empty
// span (left >= right) is replaced; otherwise the span grows to cover both.
void CSegmentedProgressCtrl::InvalidateSpan(int left, int right) {
  if (left < 0) left = 0;
  if (right <= left) return;
  if (dirtyLeft_ >= dirtyRight_) {
    dirtyLeft_ = left;
    dirtyRight_ = right;
  } else {
    dirtyLeft_ = std::min(dirtyLeft_, left);
    dirtyRight_ = std::max(dirtyRight_, right);
  }
  InvalidateRect(nullptr, false);
}

void CSegmentedProgressCtrl::InvalidateAll() {
  dirtyAll_ = true;
  Invalidate(true);
}

// A count below 1 becomes 1. Colours go back to grey and the incremental flag is cleared, so the
// forced paint redraws the whole row.
void CSegmentedProgressCtrl::ResetSegments(int count, const char* caption) {
  SetCaption(caption);
  if (count <= 0) count = 1;
  position_ = 0;
  painted_ = 0;
  if (count != count_) count_ = count;
  colours_.assign(static_cast<std::size_t>(count_), kGrey);
  incremental_ = 0;
  InvalidateAll();
  UpdateWindow();
}

void CSegmentedProgressCtrl::SetNextSegment(int colour, const char* caption) {
  SetCaption(caption);
  // Once every segment is coloured, further calls only change the caption.
  if (position_ >= count_) return;
  colours_[static_cast<std::size_t>(position_)] = static_cast<std::uint8_t>(colour);
  incremental_ = 1;
  int left = 0;
  int right = 0;
  SegmentSpan(position_, left, right);
  ++position_;
  InvalidateSpan(left - 1, right);
}

void CSegmentedProgressCtrl::FillTo(int colour, int target, int fullRepaint, const char* caption) {
  SetCaption(caption);
  if (position_ >= count_) return;
  const int oldPosition = position_;
  const int end = std::min(target, count_);
  for (int k = position_; k < end; ++k)
    colours_[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(colour);
  // A target past the end leaves the bar one short of full, so that the
  // closing step still has a segment to colour.
  position_ = target > count_ ? count_ - 1 : target;
  // Clamps a negative target. With 10 segments, a target of 12 colours 0..9 and leaves the
  // position at 9; a target of 10 gives 10.
  if (position_ < 0) position_ = 0;
  const int w = InnerRect().Width();
  const int from = oldPosition * w / count_;
  const int to = position_ >= count_ ? w : position_ * w / count_;
  // The span runs from one column before the old position to the new one, or to w when the colours
  // reached the end while the position stopped one short.
  InvalidateSpan(from - 1, std::max(to, end >= count_ ? w : to));
  incremental_ = fullRepaint ? 0 : 1;
  if (fullRepaint) InvalidateAll();
}

void CSegmentedProgressCtrl::Fill(int left, int right, SegmentRgb colour) {
  const int w = static_cast<int>(screen_.size());
  int clipLeft = 0;
  int clipRight = w;
  if (!dirtyAll_) {
    clipLeft = dirtyLeft_;
    clipRight = dirtyRight_;
  }
  // The clip is the dirty span unless everything is dirty, and never goes past the row.
  left = std::max({left, clipLeft, 0});
  right = std::min({right, clipRight, w});
  for (int x = left; x < right; ++x) screen_[static_cast<std::size_t>(x)] = colour;
}

void CSegmentedProgressCtrl::OnPaint() {
  ++paints_;
  const int w = InnerRect().Width();
  // A new inner width recreates the row in silver and forces a full redraw.
  if (static_cast<int>(screen_.size()) != w) {
    screen_.assign(static_cast<std::size_t>(w), kSilver);
    dirtyAll_ = true;
  }
  if (!incremental_) dirtyAll_ = true;
  if (!incremental_) {
    painted_ = 0;
    frameDrawn_ = true;
    Fill(0, w, kSilver);
  }
  // Incremental path, taken when exactly one segment was added since the last paint: the dirty
  // span, which includes the column before the segment, gets that segment's colour.
  if (incremental_ && position_ == painted_ + 1) {
    const SegmentRgb c = SegmentColour(colours_[static_cast<std::size_t>(position_ - 1)]);
    Fill(dirtyLeft_, dirtyRight_, c);
  } else if (position_ > 0) {
    // Runs of one colour are filled together.
    int k = 0;
    // Colours 4, 4, 2 give two fills: segments 0 to 1 in colour 4, then segment 2 in colour 2.
    while (k < position_) {
      int j = k;
      while (j + 1 < position_ &&
             colours_[static_cast<std::size_t>(j + 1)] == colours_[static_cast<std::size_t>(k)])
        ++j;
      int left = 0;
      int right = 0;
      int dummy = 0;
      SegmentSpan(k, left, dummy);
      SegmentSpan(j, dummy, right);
      Fill(left, right, SegmentColour(colours_[static_cast<std::size_t>(k)]));
      k = j + 1;
    }
  }
  drawnCaption_ = caption_ ? *caption_ : std::string();
  painted_ = position_;
  incremental_ = 0;
  dirtyAll_ = false;
  dirtyLeft_ = dirtyRight_ = 0;
}

// For example: segments 2/5: 4 4 "Reading".
std::string CSegmentedProgressCtrl::StateText() const {
  std::string s = text::Format("segments %d/%d", position_, count_);
  if (position_ > 0) {
    s += ":";
    for (int k = 0; k < position_; ++k) s += text::Format(" %d", colours_[static_cast<std::size_t>(k)]);
  }
  if (caption_) s += " \"" + *caption_ + "\"";
  return s;
}
