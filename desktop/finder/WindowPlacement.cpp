#include "desktop/finder/WindowPlacement.h"

#include <algorithm>
#include <limits>

namespace drovane::desktop {

namespace {

// Candidate places this far apart: fine enough to find the gaps between
// windows, coarse enough to stay a few hundred tries on any screen.
constexpr double kPlacementStep = 20;
constexpr double kInset = 20;  // a new window keeps off the screen's very edge

double overlap(const WindowFrame& a, const WindowFrame& b) {
  const double width = std::min(a.maxX(), b.maxX()) - std::max(a.x, b.x);
  const double height = std::min(a.maxY(), b.maxY()) - std::max(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

double coveredBy(const WindowFrame& frame, const std::vector<WindowFrame>& others) {
  double covered = 0;
  for (const WindowFrame& other : others) covered += overlap(frame, other);
  return covered;
}

// Places to try along one axis, from `low` to `high`: a grid, both ends,
// and right against each other window's edges, where gaps begin and end.
std::vector<double> positions(double low, double high, double size,
                              const std::vector<WindowFrame>& others, bool horizontal) {
  std::vector<double> found{low, high};
  for (double at = low; at < high; at += kPlacementStep) found.push_back(at);
  for (const WindowFrame& other : others) {
    const double start = horizontal ? other.x : other.y;
    const double end = horizontal ? other.maxX() : other.maxY();
    for (double at : {end, start - size}) {
      if (at >= low && at <= high) found.push_back(at);
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

}  // namespace

WindowFrame placeWhereItCoversLeast(const WindowFrame& area, double width, double height,
                                    const std::vector<WindowFrame>& others) {
  const double left = area.x + kInset;
  const double right = std::max(left, area.maxX() - kInset - width);
  const double highest = area.maxY() - kInset - height;  // too tall: its top still shows
  const double lowest = std::min(highest, area.y + kInset);
  const std::vector<double> xs = positions(left, right, width, others, true);
  std::vector<double> ys = positions(lowest, highest, height, others, false);
  std::reverse(ys.begin(), ys.end());
  WindowFrame best{left, highest, width, height};
  double bestCovered = std::numeric_limits<double>::infinity();
  // From the top down, left to right: the first of equally good places wins.
  for (double y : ys) {
    for (double x : xs) {
      const WindowFrame candidate{x, y, width, height};
      const double covered = coveredBy(candidate, others);
      if (covered < bestCovered) {
        best = candidate;
        bestCovered = covered;
      }
      if (bestCovered == 0) return best;
    }
  }
  return best;
}

WindowFrame keptWithinReach(WindowFrame frame, const WindowFrame& reach, double titleBar,
                            double grip) {
  frame.y = std::clamp(frame.maxY(), reach.y + titleBar, reach.maxY()) - frame.height;
  frame.x = std::clamp(frame.x, reach.x + grip - frame.width, reach.maxX() - grip);
  return frame;
}

}  // namespace drovane::desktop
