/*
 * Holds the list of display frames and answers lookups on it; both lookups take the earliest frame
 * in list order, or nothing when there is none.
 */
#include "platform/appkit/Screens.h"

namespace drovane {

ScreenList::ScreenList() : frames_{Rect(0, 0, 1512, 982)} {}

void ScreenList::setFrames(std::vector<Rect> frames) { frames_ = std::move(frames); }

std::optional<Rect> ScreenList::mainScreen() const {
  if (frames_.empty()) return std::nullopt;
  return frames_.front();
}

std::optional<Rect> ScreenList::firstIntersecting(const Rect& rect) const {
  for (const Rect& frame : frames_) {
    if (frame.intersects(rect)) return frame;
  }
  return std::nullopt;
}

}  // namespace drovane
