/*
 * Ties windows, popovers, status bar, screens and notifications to the displays that draw them.
 * Changes end in noteChange, which counts them and posts at most one pending flush to the main
 * thread; the flush then tells each display. Windows and popovers are held weakly, while stacking
 * order, key window and displays are raw pointers, so orderOut, forget and removeDisplay have to
 * run before their objects go away.
 */
#include "platform/appkit/Toolkit.h"

#include <algorithm>

namespace drovane {

Toolkit::Toolkit(Runtime& runtime) : runtime_(runtime), statusBar_(*this), application_(*this) {}

// The flag is cleared first, so the noteChange inside setNotificationCenter does nothing, and a
// flush already posted finds the toolkit gone.
Toolkit::~Toolkit() {
  *alive_ = false;
  setNotificationCenter(nullptr);
}

void Toolkit::setScreens(std::vector<Rect> frames) {
  screens_.setFrames(std::move(frames));
  noteChange();
}

std::shared_ptr<Window> Toolkit::makeWindow(WindowKind kind, Rect contentRect, unsigned styleMask) {
  auto window = std::make_shared<Window>(*this, "w" + std::to_string(nextWindow_++), kind,
                                         contentRect, styleMask);
  std::erase_if(allWindows_, [](const std::weak_ptr<Window>& weak) { return weak.expired(); });
  allWindows_.push_back(window);
  noteChange();
  return window;
}

std::shared_ptr<Popover> Toolkit::makePopover() { return std::make_shared<Popover>(*this); }

// `ordered_` runs back to front, so it is read in reverse and matched to owning pointers. Windows
// that are not visible follow, newest first.
std::vector<std::shared_ptr<Window>> Toolkit::windows() const {
  std::vector<std::shared_ptr<Window>> alive;
  for (const auto& weak : allWindows_) {
    if (auto window = weak.lock()) alive.push_back(std::move(window));
  }
  std::vector<std::shared_ptr<Window>> result;
  for (auto it = ordered_.rbegin(); it != ordered_.rend(); ++it) {
    for (const auto& window : alive) {
      if (window.get() == *it) result.push_back(window);
    }
  }
  for (auto it = alive.rbegin(); it != alive.rend(); ++it) {
    if (!(*it)->isVisible()) result.push_back(*it);
  }
  return result;
}

std::shared_ptr<Window> Toolkit::windowWithId(std::string_view id) const {
  for (const auto& weak : allWindows_) {
    auto window = weak.lock();
    if (window && window->id() == id) return window;
  }
  return nullptr;
}

std::shared_ptr<Window> Toolkit::keyWindow() const {
  if (!key_ || !key_->isVisible()) return nullptr;
  for (const auto& weak : allWindows_) {
    auto window = weak.lock();
    if (window.get() == key_) return window;
  }
  return nullptr;
}

std::vector<std::shared_ptr<Popover>> Toolkit::shownPopovers() const {
  std::vector<std::shared_ptr<Popover>> shown;
  for (const auto& weak : shownPopovers_) {
    if (auto popover = weak.lock()) shown.push_back(std::move(popover));
  }
  return shown;
}

void Toolkit::setNotificationCenter(NotificationCenter* center) {
  // Needs the old centre still alive, so a centre has to be replaced or set to null here before it
  // is destroyed.
  if (notificationCenter_) notificationCenter_->removeObserver(notificationToken_);
  notificationCenter_ = center;
  notificationToken_ = 0;
  if (center) notificationToken_ = center->observeDelivered([this] { noteChange(); });
  noteChange();
}

void Toolkit::addDisplay(DisplayBackEnd& display) {
  if (std::find(displays_.begin(), displays_.end(), &display) == displays_.end()) {
    displays_.push_back(&display);
  }
}

void Toolkit::removeDisplay(DisplayBackEnd& display) { std::erase(displays_, &display); }

void Toolkit::noteChange() {
  if (!*alive_) return;
  ++changeCount_;
  // Without a display nothing is posted, so tests and replays that count
  // pending work see none of ours.
  if (flushPending_ || displays_.empty()) return;
  flushPending_ = true;
  // The posted task may run after the toolkit is destroyed; it holds the flag weakly and touches
  // `this` only if the flag still exists and is true.
  std::weak_ptr<bool> alive = alive_;
  runtime_.postToMain([this, alive] {
    if (auto live = alive.lock(); live && *live) flushChanges();
  });
}

void Toolkit::flushChanges() {
  // Cleared before the displays are called, so a change made during a call posts a new flush
  // instead of being lost.
  flushPending_ = false;
  // A display may add or remove displays while being told. The copy keeps the loop valid, and the
  // lookup skips those removed meanwhile; ones added wait for the next flush.
  std::vector<DisplayBackEnd*> displays = displays_;
  for (DisplayBackEnd* display : displays) {
    if (std::find(displays_.begin(), displays_.end(), display) != displays_.end()) {
      display->screenChanged();
    }
  }
}

void Toolkit::orderIn(Window& window) {
  // Taken out first, so a window already on screen moves instead of appearing twice. With levels
  // 0, 0, 3 a level 0 window lands just before the 3.
  std::erase(ordered_, &window);
  // In front of every window of its level or lower, behind higher levels.
  auto position = std::find_if(ordered_.begin(), ordered_.end(), [&](const Window* other) {
    return other->level() > window.level();
  });
  ordered_.insert(position, &window);
}

void Toolkit::orderOut(Window& window) {
  std::erase(ordered_, &window);
  if (key_ == &window) key_ = nullptr;
}

void Toolkit::setKey(Window* window) { key_ = window; }

bool Toolkit::isKey(const Window& window) const { return key_ == &window; }

void Toolkit::forget(Window& window) {
  orderOut(window);
  std::erase_if(allWindows_, [](const std::weak_ptr<Window>& weak) { return weak.expired(); });
  noteChange();
}

void Toolkit::popoverShown(const std::shared_ptr<Popover>& popover) {
  std::erase_if(shownPopovers_, [](const std::weak_ptr<Popover>& weak) { return weak.expired(); });
  shownPopovers_.push_back(popover);
}

void Toolkit::popoverClosed(const Popover& popover) {
  std::erase_if(shownPopovers_, [&](const std::weak_ptr<Popover>& weak) {
    auto shown = weak.lock();
    return !shown || shown.get() == &popover;
  });
}

}  // namespace drovane
