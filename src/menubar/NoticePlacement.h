#pragma once

#include <optional>

#include "platform/appkit/Screens.h"
#include "platform/views/Geometry.h"

namespace drovane {

// How far a notice hangs below its anchor, stays inside its screen's left
// and right edges, and sits under the menu bar without an anchor, in points.
inline constexpr double kNoticeGapBelowAnchor = 4;
inline constexpr double kNoticeScreenMargin = 8;
inline constexpr double kNoticeGapBelowMenuBar = 6;

// Where a notice panel of `size` goes. Under an anchor: centred under it,
// 4 points below, kept 8 points inside the left and right edges of the
// first screen that the anchor touches (else the main screen, else the
// anchor itself; the right-edge rule wins on a screen narrower than the
// panel plus 16). Without an anchor: the top-right corner of `homeScreen`
// (the screen whose menu bar holds the item, when known), else of the main
// screen, under the menu bar. Absent when there is neither an anchor nor
// such a screen (the panel then stays where it is).
std::optional<Point> noticeOrigin(Size size, const std::optional<Rect>& anchor,
                                  const std::optional<Rect>& homeScreen, const ScreenList& screens);

}  // namespace drovane
