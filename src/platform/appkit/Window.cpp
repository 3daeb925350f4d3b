/*
 * Holds the state of one window and tells the toolkit whenever something shown changes. The
 * toolkit keeps the front-to-back order and the key window, so ordering, level and key calls go
 * through it. Content reports its renders back through an observer, which can resize the window to
 * fit.
 */
#include "platform/appkit/Window.h"

#include <algorithm>

#include "platform/appkit/AnimationGroup.h"
#include "platform/appkit/Toolkit.h"

namespace drovane {

namespace {

double titleBarHeight(unsigned styleMask) {
  bool titled = (styleMask & kWindowStyleTitled) != 0;
  bool fullSize = (styleMask & kWindowStyleFullSizeContentView) != 0;
  // With a full-size content view the content runs under the bar, so the bar adds no height.
  return titled && !fullSize ? kTitleBarHeight : 0;
}

}  // namespace

Window::Window(Toolkit& toolkit, std::string id, WindowKind kind, Rect contentRect,
               unsigned styleMask)
    : toolkit_(toolkit), id_(std::move(id)), kind_(kind), styleMask_(styleMask) {
  double bar = titleBarHeight(styleMask);
  // The origin stays that of the content and the bar is added at the top, as y grows upwards.
  frame_ =
      Rect(contentRect.minX(), contentRect.minY(), contentRect.width(), contentRect.height() + bar);
}

Window::~Window() {
  // The host may outlive the window, so the observer is taken off here.
  if (content_) content_->removeRenderObserver(renderToken_);
  toolkit_.forget(*this);
}

void Window::setTitle(std::optional<std::string> title) {
  title_ = std::move(title);
  changed();
}

void Window::setFrame(const Rect& frame) {
  if (frame == frame_) return;
  frame_ = frame;
  changed();
}

void Window::setFrameOrigin(Point origin) { setFrame(Rect(origin, frame_.size)); }

Rect Window::contentRect() const {
  double bar = titleBarHeight(styleMask_);
  return Rect(frame_.minX(), frame_.minY(), frame_.width(), std::max(0.0, frame_.height() - bar));
}

void Window::setContentSize(Size size) {
  // Keeps the top edge in place. Without a title bar, a frame at y 100 and 300 high has its top at
  // 400; a content height of 200 moves y to 200.
  double height = size.height + titleBarHeight(styleMask_);
  setFrame(Rect(frame_.minX(), frame_.maxY() - height, size.width, height));
}

void Window::setAlpha(double alpha) {
  alpha = std::clamp(alpha, 0.0, 1.0);
  if (alpha == alpha_) return;
  alpha_ = alpha;
  // Captured now, because the animation duration in force belongs to the moment of the change.
  alphaDuration_ = currentAnimationDuration();
  changed();
}

void Window::setLevel(int level) {
  if (level == level_) return;
  level_ = level;
  if (visible_) toolkit_.orderIn(*this);  // keeps levels in order
  changed();
}

void Window::setContent(std::shared_ptr<ViewHost> host, ContentSizing sizing) {
  // The token belongs to the old host, so it must be used before `content_` is replaced.
  if (content_) content_->removeRenderObserver(renderToken_);
  content_ = std::move(host);
  sizing_ = sizing;
  renderToken_ = 0;
  if (content_) {
    // A weak pointer, so the host's observer does not keep the window alive.
    std::weak_ptr<Window> weak = weak_from_this();
    renderToken_ = content_->observeRenders([weak] {
      if (auto window = weak.lock()) window->contentRendered();
    });
    if (sizing_ == ContentSizing::followsContent) setContentSize(content_->fittingSize());
  }
  changed();
}

void Window::contentRendered() {
  if (sizing_ == ContentSizing::followsContent && content_) {
    setContentSize(content_->fittingSize());
  }
  changed();
}

void Window::orderFront() {
  visible_ = true;
  toolkit_.orderIn(*this);
  changed();
}

void Window::orderFrontRegardless() { orderFront(); }

void Window::orderOut() {
  if (!visible_) return;
  visible_ = false;
  toolkit_.orderOut(*this);
  changed();
}

void Window::makeKeyAndOrderFront() {
  orderFront();
  makeKey();
}

void Window::makeKey() {
  toolkit_.setKey(this);
  changed();
}

// A hidden window is not key, even if the toolkit still has it as such.
bool Window::isKey() const { return visible_ && toolkit_.isKey(*this); }

void Window::center() {
  std::optional<Rect> screen = toolkit_.screens().mainScreen();
  if (!screen) return;
  double x = screen->midX() - frame_.width() / 2;
  double free = screen->height() - frame_.height();
  // Leaves a third of the free height above. A window 300 high on a screen 900 high has 600 free:
  // 200 above and 400 below.
  double top = screen->maxY() - free / 3;
  setFrameOrigin({x, top - frame_.height()});
}

void Window::performClose() {
  // Only this path respects the closable style; close() works on any window.
  if (!hasStyle(kWindowStyleClosable)) return;
  close();
}

void Window::close() {
  // The delegate may drop the last reference of its owner to this window.
  std::shared_ptr<Window> self = shared_from_this();
  if (onWillClose) {
    // Runs a copy, so the callback may replace or clear `onWillClose` while it is running.
    auto willClose = onWillClose;
    willClose();
  }
  // Does nothing if the window is already hidden, though the callback has run by then.
  orderOut();
}

void Window::changed() { toolkit_.noteChange(); }

}  // namespace drovane
