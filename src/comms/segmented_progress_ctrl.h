#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

struct SegmentRgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  bool operator==(const SegmentRgb&) const = default;
};

// The 16-colour palette of the bar; any other index is light grey.
SegmentRgb SegmentColour(int index);

// The comms dialogs' progress bar: a row of equal segments, each coloured on
// its own as the engine reports progress, with an optional caption. The
// window model draws nothing, so the bar keeps what a paint put on screen
// (the inner row of pixels, the frame and the caption) for drivers and tests.
class CSegmentedProgressCtrl : public ui::CustomControl {
 public:
  static constexpr int kGrey = 7;

  CSegmentedProgressCtrl();

  void ResetSegments(int count, const char* caption);
  void SetNextSegment(int colour, const char* caption);
  void FillTo(int colour, int target, int fullRepaint, const char* caption);

  int GetPosition() const { return position_; }
  int GetCount() const { return count_; }
  int SegmentColourIndex(int segment) const;
  const std::string* Caption() const { return caption_ ? &*caption_ : nullptr; }

  // The inner area in client pixels and one segment's span inside it.
  ui::Rect InnerRect() const;
  void SegmentSpan(int segment, int& left, int& right) const;

  // What the last paints left on screen: one colour per pixel column of the
  // inner area, whether the frame was drawn, and the caption drawn last.
  const std::vector<SegmentRgb>& Screen() const { return screen_; }
  bool FrameDrawn() const { return frameDrawn_; }
  const std::string& DrawnCaption() const { return drawnCaption_; }
  int PaintCount() const { return paints_; }

  std::string StateText() const override;

 protected:
  void OnPaint() override;

 private:
  void SetCaption(const char* caption);
  void InvalidateSpan(int left, int right);
  void InvalidateAll();
  void Fill(int left, int right, SegmentRgb colour);

  std::int32_t position_ = 0;
  std::int32_t count_ = 1;
  std::vector<std::uint8_t> colours_;
  std::int32_t painted_ = 0;
  std::int32_t incremental_ = 0;
  std::optional<std::string> caption_;

  // Invalidated span in inner-area columns (empty when left >= right).
  int dirtyLeft_ = 0;
  int dirtyRight_ = 0;
  bool dirtyAll_ = false;
  std::vector<SegmentRgb> screen_;
  bool frameDrawn_ = false;
  std::string drawnCaption_;
  int paints_ = 0;
};
