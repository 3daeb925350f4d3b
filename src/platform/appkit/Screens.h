#pragma once

#include <optional>
#include <vector>

#include "platform/views/Geometry.h"

namespace drovane {

// The height of the system status bar (the menu bar) in points.
inline constexpr double kStatusBarThickness = 24;

// The displays, in the system's screen list order; the first is the main
// screen (the one holding the origin). Main thread only.
class ScreenList {
 public:
  // One 1512 x 982 main screen, as a laptop's default resolution.
  ScreenList();

  // Replaces the displays; an empty list leaves no screen (and no main
  // screen), as a headless system may. The toolkit relays the change.
  void setFrames(std::vector<Rect> frames);

  const std::vector<Rect>& frames() const { return frames_; }
  std::optional<Rect> mainScreen() const;

  // The first screen whose frame intersects `rect`, else none.
  std::optional<Rect> firstIntersecting(const Rect& rect) const;

 private:
  std::vector<Rect> frames_;
};

}  // namespace drovane
