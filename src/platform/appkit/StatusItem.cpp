/*
 * Represents one menu bar item, whose frame comes from a display's report if there is one and
 * otherwise from the bar's layout.
 */
#include "platform/appkit/StatusItem.h"

#include "platform/appkit/StatusBar.h"
#include "platform/appkit/Toolkit.h"

namespace drovane {

StatusItem::StatusItem(StatusBar& bar, double length)
    : bar_(bar), length_(length), button_(*this) {}

// Reports through the bar, so the bar and its toolkit have to outlive each item.
StatusItem::~StatusItem() { bar_.toolkit().noteChange(); }

StatusBarButton* StatusItem::button() {
  return bar_.buttonWindow() == ButtonWindow::noButton ? nullptr : &button_;
}

const StatusBarButton* StatusItem::button() const {
  return bar_.buttonWindow() == ButtonWindow::noButton ? nullptr : &button_;
}

void StatusItem::setVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  bar_.toolkit().noteChange();
}

// Any negative length means as wide as the content, not just the named constant.
double StatusItem::width() const { return length_ >= 0 ? length_ : button_.contentWidth(); }

std::optional<Rect> StatusItem::frame() const {
  // Tested first, so hiding wins over a frame a display has reported.
  if (!visible_) return std::nullopt;
  if (displayedFrame_) return displayedFrame_;
  return bar_.frameOf(*this);
}

void StatusItem::setDisplayedFrame(std::optional<Rect> frame) {
  if (frame == displayedFrame_) return;
  displayedFrame_ = frame;
  bar_.toolkit().noteChange();
}

}  // namespace drovane
