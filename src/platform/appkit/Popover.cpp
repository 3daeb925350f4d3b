/*
 * Shows a host's content in a borderless window placed against an anchor rectangle. The window
 * exists only while the popover is shown, and so does the render observer, which places the window
 * again whenever the content re-renders. Showing stores the anchor in screen coordinates, so later
 * placements need no positioning view; closing drops the observer and the window before the
 * delegate hears of it.
 */
#include "platform/appkit/Popover.h"

#include <algorithm>

#include "platform/appkit/Toolkit.h"

namespace drovane {

Popover::~Popover() {
  if (window_ && content_) content_->removeRenderObserver(renderToken_);
}

void Popover::setContent(std::shared_ptr<ViewHost> host) {
  // The token belongs to the old host, so it has to be given back before content_ is replaced.
  if (window_ && content_) content_->removeRenderObserver(renderToken_);
  content_ = std::move(host);
  if (!window_) return;
  window_->setContent(content_, ContentSizing::fixed);
  observeContent();
  place();
}

Size Popover::contentSize() const { return content_ ? content_->fittingSize() : Size{}; }

void Popover::show(const Rect& rect, const StatusBarButton& view, RectEdge edge) {
  if (!content_) return;
  std::optional<Rect> anchor = view.rectOnScreen(rect);
  if (!anchor) return;
  anchor_ = *anchor;
  edge_ = edge;
  // Read before the window is made: a popover that was already shown is only moved, with no second
  // registration or onDidShow.
  bool wasShown = isShown();
  if (!wasShown) {
    window_ = toolkit_.makeWindow(WindowKind::popover, Rect(Point{}, contentSize()),
                                  kWindowStyleBorderless);
    window_->setContent(content_, ContentSizing::fixed);
    observeContent();
  }
  place();
  window_->orderFront();
  if (wasShown) return;
  toolkit_.popoverShown(shared_from_this());
  delegateCall(&Popover::onDidShow);
}

void Popover::observeContent() {
  // The popover owns the host that keeps this callback, so a strong pointer here would make a
  // cycle and neither would be freed.
  std::weak_ptr<Popover> weak = weak_from_this();
  renderToken_ = content_->observeRenders([weak] {
    if (auto popover = weak.lock()) popover->place();
  });
}

void Popover::place() {
  if (!window_) return;
  Size size = contentSize();
  double x = anchor_.midX() - size.width / 2;
  // Y grows upwards. An anchor with midX 1400 and minY 880 and a 200 by 150 content give x 1300
  // and y 730; on a screen ending at 1440 x is then limited to 1440 - 8 - 200 = 1232.
  double y = anchor_.minY() - size.height;
  switch (edge_) {
    case RectEdge::minY:
      break;
    case RectEdge::maxY:
      y = anchor_.maxY();
      break;
    case RectEdge::minX:
      x = anchor_.minX() - size.width;
      y = anchor_.midY() - size.height / 2;
      break;
    case RectEdge::maxX:
      x = anchor_.maxX();
      y = anchor_.midY() - size.height / 2;
      break;
  }
  std::optional<Rect> screen = toolkit_.screens().firstIntersecting(anchor_);
  if (!screen) screen = toolkit_.screens().mainScreen();
  if (screen && (edge_ == RectEdge::minY || edge_ == RectEdge::maxY)) {
    // Kept a few points inside the screen, never flush against its edge; a
    // popover too wide for that keeps the left margin.
    x = std::max(screen->minX() + kPopoverEdgeMargin,
                 std::min(x, screen->maxX() - kPopoverEdgeMargin - size.width));
  }
  window_->setFrame(Rect(Point{x, y}, size));
}

void Popover::performClose() { close(); }

void Popover::close() {
  if (!window_) return;
  if (content_) content_->removeRenderObserver(renderToken_);
  // Moved to a local so that isShown() is already false, and a nested close returns at once, while
  // the window is being taken down.
  std::shared_ptr<Window> window = std::move(window_);
  window_.reset();
  window->orderOut();
  window->setContent(nullptr, ContentSizing::fixed);
  toolkit_.popoverClosed(*this);
  delegateCall(&Popover::onDidClose);
}

void Popover::delegateCall(std::function<void()> Popover::*callback) {
  if (!animates_) {
    auto call = this->*callback;  // the delegate may replace or drop it
    if (call) call();
    return;
  }
  // The callback is looked up when the delay ends, so one set in the meantime is the one called; a
  // popover destroyed by then calls nothing.
  std::weak_ptr<Popover> weak = weak_from_this();
  toolkit_.runtime().postToMainAfter(kPopoverAnimationDuration, [weak, callback] {
    auto popover = weak.lock();
    if (!popover) return;
    auto call = (*popover).*callback;
    if (call) call();
  });
}

}  // namespace drovane
