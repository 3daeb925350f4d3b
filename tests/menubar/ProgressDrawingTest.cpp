/*
 * Draws the ring and the bar into a recording context and checks the operations that come out. In
 * both, the faint track comes first, and the progress shape follows only when there is progress to
 * show. The last test reaches the same drawing through the finished images.
 */
#include <gtest/gtest.h>

#include <limits>

#include "menubar/ProgressDrawing.h"

namespace drovane {
namespace {

const Rect kRing(0, 0, 16, 16);
const Rect kBar(0, 0, 28, 16);
const Rgba kFaint{0, 0, 0, 0.3};

OverallProgress at(double fraction) { return {fraction, false}; }

// Draws into a fresh context each time, so the operation count belongs to this one call.
std::vector<DrawOp> ring(OverallProgress progress) {
  GraphicsContext context;
  EXPECT_TRUE(drawRing(context, progress, kRing));
  return context.operations();
}

std::vector<DrawOp> bar(OverallProgress progress) {
  GraphicsContext context;
  EXPECT_TRUE(drawBar(context, progress, kBar));
  return context.operations();
}

TEST(DrawRing, StrokesAFaintTrackAndFillsClockwiseFromTheTop) {
  const auto operations = ring(at(0.25));
  ASSERT_EQ(operations.size(), 2u);
  const DrawOp& track = operations[0];
  EXPECT_EQ(track.mode, PaintMode::stroke);
  EXPECT_EQ(track.color, kFaint);
  EXPECT_DOUBLE_EQ(track.lineWidth, 2.4);
  const auto& circle = std::get<CircleShape>(track.shape);
  EXPECT_EQ(circle.center, (Point{8, 8}));
  // The stroke reaches 1.2 points beyond the radius, so its outer edge is at 7, one point inside
  // the 16 point square.
  EXPECT_DOUBLE_EQ(circle.radius, 5.8);

  const DrawOp& arc = operations[1];
  EXPECT_EQ(arc.mode, PaintMode::stroke);
  EXPECT_EQ(arc.color, kBlack);
  EXPECT_EQ(arc.lineCap, LineCap::round);
  EXPECT_DOUBLE_EQ(arc.lineWidth, 2.4);
  const auto& shape = std::get<ArcShape>(arc.shape);
  EXPECT_DOUBLE_EQ(shape.radius, 5.8);
  EXPECT_DOUBLE_EQ(shape.startAngle, 90);
  // Angles start at 90, the top, and fall clockwise: 90 - 0.25 * 360 = 0.
  EXPECT_DOUBLE_EQ(shape.endAngle, 0);
  EXPECT_EQ(shape.direction, ArcDirection::clockwise);
}

TEST(DrawRing, ClampsAboveOneAndDrawsOnlyTheTrackWithoutProgress) {
  // 1.3 is limited to a full turn: 90 - 360 = -270.
  EXPECT_DOUBLE_EQ(std::get<ArcShape>(ring(at(1.3))[1].shape).endAngle, -270);
  EXPECT_EQ(ring(at(0)).size(), 1u);
  EXPECT_EQ(ring(at(-0.2)).size(), 1u);
  EXPECT_EQ(ring({0.5, true}).size(), 1u);
  EXPECT_EQ(ring(at(std::numeric_limits<double>::quiet_NaN())).size(), 1u);
}

// The track is 28 - 2 = 26 wide and centred at (16 - 5) / 2 = 5.5. A fraction of 0.01 would be
// 0.26 wide and is raised to 5, the bar's height, so the pill keeps its round ends. Zero draws no
// pill at all.
TEST(DrawBar, FillsAFaintTrackAndAtLeastAFivePointPill) {
  const auto operations = bar(at(0.3));
  ASSERT_EQ(operations.size(), 2u);
  EXPECT_EQ(operations[0].mode, PaintMode::fill);
  EXPECT_EQ(operations[0].color, kFaint);
  EXPECT_EQ(std::get<RoundedRectShape>(operations[0].shape),
            (RoundedRectShape{Rect(1, 5.5, 26, 5), 2.5, 2.5}));
  EXPECT_EQ(operations[1].color, kBlack);
  const auto& fill = std::get<RoundedRectShape>(operations[1].shape);
  EXPECT_EQ(fill.rect.origin, (Point{1, 5.5}));
  EXPECT_DOUBLE_EQ(fill.rect.width(), 26 * 0.3);
  EXPECT_DOUBLE_EQ(fill.rect.height(), 5);

  const auto tiny = std::get<RoundedRectShape>(bar(at(0.01))[1].shape);
  EXPECT_DOUBLE_EQ(tiny.rect.width(), 5);
  const auto over = std::get<RoundedRectShape>(bar(at(1.3))[1].shape);
  EXPECT_DOUBLE_EQ(over.rect.width(), 26);
  EXPECT_EQ(bar({0, true}).size(), 1u);
  EXPECT_EQ(bar(at(0)).size(), 1u);
}

TEST(ProgressImages, AreTemplatesOfTheirSizeThatDrawTheCapturedProgress) {
  // The trailing underscore keeps the variable from hiding the function that initialises it.
  const Image ringImage_ = ringImage(at(0.5));
  EXPECT_TRUE(ringImage_.isTemplate());
  EXPECT_EQ(ringImage_.size(), (Size{16, 16}));
  EXPECT_EQ(ringImage_.draw().size(), 2u);
  const Image barImage_ = barImage({0, true});
  EXPECT_TRUE(barImage_.isTemplate());
  EXPECT_EQ(barImage_.size(), (Size{28, 16}));
  EXPECT_EQ(barImage_.draw().size(), 1u);
}

}  // namespace
}  // namespace drovane
