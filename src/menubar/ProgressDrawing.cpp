/*
 * Draws overall progress as a ring or a bar for the status item. ringImage and barImage wrap the
 * two draw functions in closures that hold a copy of the progress, so a new value needs a new
 * image. Both shapes lay down the faint track first and the opaque fill over it.
 */
#include "menubar/ProgressDrawing.h"

#include <algorithm>

#include "menubar/StatusButtonLook.h"

namespace drovane {

namespace {

constexpr Rgba kTrack{0, 0, 0, kTrackAlpha};
constexpr double kTopAngle = 90;  // 12 o'clock

// A NaN fraction fails the comparison too, so it leaves just the track.
bool showsFill(const OverallProgress& progress) {
  return !progress.indeterminate && progress.fraction > 0;
}

}  // namespace

bool drawRing(GraphicsContext& context, OverallProgress progress, const Rect& rect) {
  const Point centre{rect.midX(), rect.midY()};
  // Half the line width lies outside the radius, and one more point stays free: a 16-point side
  // gives 5.8, with the outer edge at 7.
  const double radius = (std::min(rect.width(), rect.height()) - kRingLineWidth) * 0.5 - 1;
  context.setLineWidth(kRingLineWidth);
  context.setColor(kTrack);
  context.stroke(CircleShape{centre, radius});
  if (showsFill(progress)) {
    // A fraction of 0.25 sweeps 90 degrees, from 90 down to 0, which is 3 o'clock.
    const double sweep = 360 * std::min(progress.fraction, 1.0);
    context.setLineCap(LineCap::round);
    context.setColor(kBlack);
    context.stroke(ArcShape{centre, radius, kTopAngle, kTopAngle - sweep, ArcDirection::clockwise});
  }
  return true;
}

bool drawBar(GraphicsContext& context, OverallProgress progress, const Rect& rect) {
  const Rect track(1, rect.midY() - kBarHeight / 2, rect.width() - 2, kBarHeight);
  context.setColor(kTrack);
  context.fill(RoundedRectShape{track, kBarRadius, kBarRadius});
  if (showsFill(progress)) {
    // In a 28-point image the track is 26 wide: 0.5 fills 13 points, while 0.1 would give 2.6 and
    // is raised to 5.
    const double width =
        std::max(track.width() * std::min(progress.fraction, 1.0), kBarMinimumFill);
    context.setColor(kBlack);
    context.fill(
        RoundedRectShape{Rect(track.origin, Size{width, kBarHeight}), kBarRadius, kBarRadius});
  }
  return true;
}

Image ringImage(OverallProgress progress) {
  Image image = Image::drawn(Size{kRingImageSide, kRingImageSide},
                             [progress](GraphicsContext& context, const Rect& bounds) {
                               return drawRing(context, progress, bounds);
                             });
  image.setTemplate(true);
  return image;
}

Image barImage(OverallProgress progress) {
  Image image = Image::drawn(Size{kBarImageWidth, kBarImageHeight},
                             [progress](GraphicsContext& context, const Rect& bounds) {
                               return drawBar(context, progress, bounds);
                             });
  image.setTemplate(true);
  return image;
}

}  // namespace drovane
