/*
 * Works out the bottom-left corner of a notice panel from plain rectangles, in coordinates where y
 * grows upward.
 */
#include "menubar/NoticePlacement.h"

#include <algorithm>

namespace drovane {

std::optional<Point> noticeOrigin(Size size, const std::optional<Rect>& anchor,
                                  const std::optional<Rect>& homeScreen,
                                  const ScreenList& screens) {
  if (anchor) {
    const Rect screen =
        screens.firstIntersecting(*anchor).value_or(screens.mainScreen().value_or(*anchor));
    double x = anchor->midX() - size.width / 2;
    x = std::max(x, screen.minX() + kNoticeScreenMargin);
    // Applied after the left edge, so this one wins when both can't hold. On a screen from 0 to
    // 1440, a 320-wide panel centred at 1415 starts at 1255 and is pulled back to 1112.
    x = std::min(x, screen.maxX() - size.width - kNoticeScreenMargin);
    return Point{x, anchor->minY() - size.height - kNoticeGapBelowAnchor};
  }
  const std::optional<Rect> corner = homeScreen ? homeScreen : screens.mainScreen();
  if (!corner) return std::nullopt;
  return Point{corner->maxX() - size.width - kNoticeScreenMargin,
               corner->maxY() - size.height - kStatusBarThickness - kNoticeGapBelowMenuBar};
}

}  // namespace drovane
