#pragma once

#include <vector>

namespace drovane::desktop {

// A window's place in points, from its bottom-left corner (y grows upwards,
// as the session's screens are given).
struct WindowFrame {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double maxX() const { return x + width; }
  double maxY() const { return y + height; }
  bool operator==(const WindowFrame&) const = default;
};

// Where a new window of `width` x `height` goes inside `area`: the place
// where it covers the least of the `others` (their overlapping area), the
// highest and then leftmost of equally good places, as a person would put
// it. A window larger than the area sits at its top-left corner.
WindowFrame placeWhereItCoversLeast(const WindowFrame& area, double width, double height,
                                    const std::vector<WindowFrame>& others);

// A moved window kept where it can be dragged back: its title bar below the
// top of `reach` and above its bottom, and a part of it (`grip` points) left
// inside its left and right edges.
WindowFrame keptWithinReach(WindowFrame frame, const WindowFrame& reach, double titleBar,
                            double grip);

}  // namespace drovane::desktop
