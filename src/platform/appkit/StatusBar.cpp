/*
 * Tracks the status items through weak references and computes where each one sits. Creating an
 * item or changing a bar setting is reported to the toolkit; positions are not stored but worked
 * out from the current screens and item widths on each request.
 */
#include "platform/appkit/StatusBar.h"

#include "platform/appkit/Toolkit.h"

namespace drovane {

std::shared_ptr<StatusItem> StatusBar::statusItem(double length) {
  auto item = std::make_shared<StatusItem>(*this, length);
  std::erase_if(items_, [](const std::weak_ptr<StatusItem>& weak) { return weak.expired(); });
  items_.push_back(item);
  toolkit_.noteChange();
  return item;
}

std::vector<std::shared_ptr<StatusItem>> StatusBar::items() const {
  std::vector<std::shared_ptr<StatusItem>> alive;
  for (const auto& weak : items_) {
    if (auto item = weak.lock()) alive.push_back(std::move(item));
  }
  return alive;
}

void StatusBar::setItemScreen(std::size_t index) {
  itemScreen_ = index;
  toolkit_.noteChange();
}

std::optional<Rect> StatusBar::itemScreenFrame() const {
  const auto& frames = toolkit_.screens().frames();
  if (itemScreen_ < frames.size()) return frames[itemScreen_];
  return toolkit_.screens().mainScreen();
}

void StatusBar::setButtonWindow(ButtonWindow mode) {
  buttonWindow_ = mode;
  toolkit_.noteChange();
}

// Walks from the oldest item leftwards, skipping hidden and released ones. On a 1512 x 982 screen
// at the origin the first right edge is 1460, so a 24 point item starts at x 1436, y 958, and the
// next one ends at 1436.
std::optional<Rect> StatusBar::frameOf(const StatusItem& item) const {
  std::optional<Rect> screen = itemScreenFrame();
  if (!screen || !item.isVisible()) return std::nullopt;
  double right = screen->maxX() - kSystemStatusItemsWidth;
  for (const auto& weak : items_) {
    auto other = weak.lock();
    if (!other || !other->isVisible()) continue;
    double width = other->width();
    if (other.get() == &item) {
      return Rect(right - width, screen->maxY() - thickness(), width, thickness());
    }
    right -= width;
  }
  return std::nullopt;
}

}  // namespace drovane
