/*
 * Keeps what a status item shows and turns the item's place in the menu bar into button geometry.
 * Setters report to the toolkit through item and status bar. Geometry is derived on each call:
 * windowFrame takes the item's frame, and bounds and rectOnScreen build on it.
 */
#include "platform/appkit/StatusBarButton.h"

#include "platform/appkit/StatusBar.h"
#include "platform/appkit/StatusItem.h"
#include "platform/appkit/Toolkit.h"
#include "platform/views/TextMetrics.h"

namespace drovane {

namespace {
// The menu bar's font size, the margin on each side of a button's content
// and the gap between its image and title.
constexpr double kMenuBarFontSize = 13;
constexpr double kButtonMargin = 4;
constexpr double kImageTitleGap = 2;
}  // namespace

// Reports a change on every call, even for the same image; the other setters return early on an
// equal value.
void StatusBarButton::setImage(std::optional<Image> image) {
  image_ = std::move(image);
  changed();
}

void StatusBarButton::setTitle(std::string title) {
  if (title == title_) return;
  title_ = std::move(title);
  changed();
}

void StatusBarButton::setImagePosition(ImagePosition position) {
  if (position == imagePosition_) return;
  imagePosition_ = position;
  changed();
}

void StatusBarButton::setToolTip(std::optional<std::string> toolTip) {
  if (toolTip == toolTip_) return;
  toolTip_ = std::move(toolTip);
  changed();
}

// A hidden item yields none through its own frame. With emptyBounds the window frame remains, and
// only bounds turns empty.
std::optional<Rect> StatusBarButton::windowFrame() const {
  if (item_.statusBar().buttonWindow() == ButtonWindow::missing) return std::nullopt;
  return item_.frame();
}

Rect StatusBarButton::bounds() const {
  std::optional<Rect> frame = windowFrame();
  if (!frame || item_.statusBar().buttonWindow() == ButtonWindow::emptyBounds) return Rect();
  return Rect(0, 0, frame->width(), frame->height());
}

std::optional<Rect> StatusBarButton::rectOnScreen(const Rect& rect) const {
  std::optional<Rect> frame = windowFrame();
  if (!frame) return std::nullopt;
  return Rect(frame->minX() + rect.minX(), frame->minY() + rect.minY(), rect.width(),
              rect.height());
}

// An 18 point image alone needs 4 + 18 + 4 = 26 points; a 30 point title beside it adds 30 and the
// gap of 2, making 58.
double StatusBarButton::contentWidth() const {
  bool showsImage = image_ && imagePosition_ != ImagePosition::noImage;
  bool showsTitle = !title_.empty() && imagePosition_ != ImagePosition::imageOnly;
  double width = 2 * kButtonMargin;
  if (showsImage) width += image_->size().width;
  if (showsTitle) width += textWidth(title_, kMenuBarFontSize);
  if (showsImage && showsTitle) width += kImageTitleGap;
  return width;
}

void StatusBarButton::performClick() const {
  if (!action_) return;
  // Without the copy, an action that calls setAction would destroy the closure while it is still
  // running.
  auto action = action_;  // the action may replace itself
  action();
}

void StatusBarButton::changed() { item_.statusBar().toolkit().noteChange(); }

}  // namespace drovane
