/*
 * Tests the segmented progress bar: the palette lookup, how reset, step and fill move the position
 * and colour segments, and what gets painted. The fixture gives the bar a 103-pixel-wide window,
 * so its inner area is 100 pixels wide. At reads back one painted pixel by x. Counts, positions
 * and colour indices are checked through the bar's getters. Pixels are checked after Paint. The
 * bar must be repainted, or invalidated and repainted, before At sees a change.
 */
#include "comms/segmented_progress_ctrl.h"

#include <gtest/gtest.h>

#include "platform/ui/message_loop.h"
#include "platform/ui/ui_test_support.h"

namespace {

class SegmentedProgressTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    // The owner is a plain top-level window, and the bar is created as its visible child so
    // UpdateWindow has something to paint.
    owner.CreateEx(ui::Kind::Window, nullptr, 0, "owner", ui::Rect{0, 0, 400, 100}, 0);
    // 103 pixels wide: an inner area of 100.
    bar.CreateEx(ui::Kind::Custom, &owner, 0, "", ui::Rect{0, 0, 103, 12},
                 ui::style::kChild | ui::style::kVisible);
  }
  void Paint() { bar.UpdateWindow(); }
  SegmentRgb At(int x) const { return bar.Screen().at(static_cast<std::size_t>(x)); }

  ui::Window owner;
  CSegmentedProgressCtrl bar;
};

TEST(SegmentColourTest, PaletteAndLightGreyOutsideIt) {
  EXPECT_EQ(SegmentColour(0), (SegmentRgb{0, 0, 0}));
  EXPECT_EQ(SegmentColour(4), (SegmentRgb{128, 0, 0}));
  EXPECT_EQ(SegmentColour(7), (SegmentRgb{192, 192, 192}));
  EXPECT_EQ(SegmentColour(8), (SegmentRgb{128, 128, 128}));
  EXPECT_EQ(SegmentColour(15), (SegmentRgb{255, 255, 255}));
  // 16, 255 and -1 all lie outside the indices 0 to 15 and get light grey 224; the streamed value
  // names the index that failed.
  for (int bad : {16, 255, -1}) EXPECT_EQ(SegmentColour(bad), (SegmentRgb{224, 224, 224})) << bad;
}

TEST_F(SegmentedProgressTest, NewBarHasOneGreySegment) {
  EXPECT_EQ(bar.GetCount(), 1);
  EXPECT_EQ(bar.GetPosition(), 0);
  EXPECT_EQ(bar.SegmentColourIndex(0), 7);
}

TEST_F(SegmentedProgressTest, ResetToZeroOrLess_GivesOneSegment) {
  for (int n : {0, -3}) {
    // A count of 0 or below still leaves one segment at position 0, the same state as a new bar.
    bar.ResetSegments(n, nullptr);
    EXPECT_EQ(bar.GetCount(), 1) << n;
    EXPECT_EQ(bar.GetPosition(), 0);
  }
}

TEST_F(SegmentedProgressTest, StepsPastTheEnd_ChangeNothing) {
  bar.ResetSegments(10, nullptr);
  // Twelve steps go into ten segments: steps 11 and 12, in colour 4, are dropped, so every segment
  // keeps colour 2.
  for (int i = 0; i < 12; ++i) bar.SetNextSegment(i < 10 ? 2 : 4, nullptr);
  EXPECT_EQ(bar.GetPosition(), 10);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(bar.SegmentColourIndex(k), 2) << k;
}

TEST_F(SegmentedProgressTest, FillPastTheEnd_StopsOneShortThenTheNextStepRecoloursTheLast) {
  bar.ResetSegments(10, nullptr);
  for (int i = 0; i < 3; ++i) bar.SetNextSegment(10, nullptr);
  // The fill target of 25 lies past the ten segments, so the fill stops at position 9. The last
  // segment is left for the next step, which then takes it in colour 12.
  bar.FillTo(2, 25, 0, nullptr);
  EXPECT_EQ(bar.GetPosition(), 9);
  for (int k = 3; k < 10; ++k) EXPECT_EQ(bar.SegmentColourIndex(k), 2) << k;
  bar.SetNextSegment(12, nullptr);
  EXPECT_EQ(bar.GetPosition(), 10);
  EXPECT_EQ(bar.SegmentColourIndex(9), 12);
}

TEST_F(SegmentedProgressTest, FullRepaint_ShowsEachSegmentInItsColour) {
  bar.ResetSegments(4, nullptr);
  // Reset draws the frame at once, and pixel 0 is silver before any step.
  EXPECT_TRUE(bar.FrameDrawn());
  EXPECT_EQ(At(0), (SegmentRgb{192, 192, 192}));
  for (int c : {2, 2, 4, 2}) bar.SetNextSegment(c, nullptr);
  Paint();
  // The window is uncovered: frame, silver, then the done segments in runs.
  bar.Invalidate();
  Paint();
  // 100 pixels in four segments of 25.
  EXPECT_EQ(At(10), (SegmentRgb{0, 128, 0}));
  EXPECT_EQ(At(30), (SegmentRgb{0, 128, 0}));
  EXPECT_EQ(At(60), (SegmentRgb{128, 0, 0}));
  EXPECT_EQ(At(99), (SegmentRgb{0, 128, 0}));
}

TEST_F(SegmentedProgressTest, OneStep_RepaintsOnlyItsOwnSpan) {
  bar.ResetSegments(4, nullptr);
  bar.SetNextSegment(9, nullptr);
  Paint();
  // The first step repaints only pixels 0 to 24, so pixel 25 is still silver. The second step
  // repaints from 25 up to 49.
  EXPECT_EQ(At(0), (SegmentRgb{0, 0, 255}));
  EXPECT_EQ(At(24), (SegmentRgb{0, 0, 255}));
  EXPECT_EQ(At(25), (SegmentRgb{192, 192, 192}));
  bar.SetNextSegment(12, nullptr);
  Paint();
  EXPECT_EQ(At(26), (SegmentRgb{255, 0, 0}));
  EXPECT_EQ(At(49), (SegmentRgb{255, 0, 0}));
  EXPECT_EQ(At(50), (SegmentRgb{192, 192, 192}));
}

TEST_F(SegmentedProgressTest, SpansAreIntegerShares_LastEndsAtTheInnerEdge) {
  bar.ResetSegments(3, nullptr);
  int left = 0, right = 0;
  // Each span is an integer share: 100 / 3 = 33, so segment 0 runs from 0 to 33 and segment 2 from
  // 66. The last span ends at the inner edge, 100, rather than 99.
  bar.SegmentSpan(0, left, right);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 33);
  bar.SegmentSpan(2, left, right);
  EXPECT_EQ(left, 66);
  EXPECT_EQ(right, 100);
}

TEST_F(SegmentedProgressTest, Caption_IsCopiedReplacedAndRemoved) {
  std::string text = "Reading";
  bar.ResetSegments(2, text.c_str());
  // The caption is held as a copy, so changing the source string after reset leaves "Reading" in
  // place.
  text = "changed";
  ASSERT_NE(bar.Caption(), nullptr);
  EXPECT_EQ(*bar.Caption(), "Reading");
  Paint();
  EXPECT_EQ(bar.DrawnCaption(), "Reading");
  // A step with a null caption removes the caption, so Caption() returns null afterwards.
  bar.SetNextSegment(2, nullptr);
  EXPECT_EQ(bar.Caption(), nullptr);
  ui::ControlState state;
  bar.Describe(state);
  // The detail text shows position over count, 1/2, after one step in colour 2.
  EXPECT_EQ(state.detail, "segments 1/2: 2");
}

}  // namespace
