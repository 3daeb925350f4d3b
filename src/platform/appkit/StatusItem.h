#pragma once

#include <memory>
#include <optional>

#include "platform/appkit/StatusBarButton.h"
#include "platform/views/Geometry.h"

namespace drovane {

class StatusBar;

// The platform's variable status item length: as wide as its button's
// content.
inline constexpr double kVariableStatusItemLength = -1;

// One item in the status bar. Made by StatusBar::statusItem and shared; the
// item leaves the menu bar when the last reference goes. Main thread only.
class StatusItem {
 public:
  StatusItem(StatusBar& bar, double length);
  ~StatusItem();
  StatusItem(const StatusItem&) = delete;
  StatusItem& operator=(const StatusItem&) = delete;

  // The button; null only while the status bar gives items no button (see
  // StatusBar::setButtonWindow).
  StatusBarButton* button();
  const StatusBarButton* button() const;

  // A hidden item takes no room and has no window.
  bool isVisible() const { return visible_; }
  void setVisible(bool visible);

  // kVariableStatusItemLength, or a fixed width in points.
  double length() const { return length_; }

  // The item's width in the menu bar: the fixed length, or the button's
  // content width.
  double width() const;

  // Where the item sits in the menu bar (screen coordinates): none while
  // hidden. The bar lays items out right to left, newest leftmost.
  std::optional<Rect> frame() const;

  // Where a display that shows the item for real says its button's window
  // is (screen coordinates); while set, it is the item's frame instead of
  // the bar's own layout, so panels and popovers hang from the real item.
  // None gives the frame back to the layout.
  void setDisplayedFrame(std::optional<Rect> frame);

  StatusBar& statusBar() const { return bar_; }

 private:
  StatusBar& bar_;
  double length_;
  bool visible_ = true;
  std::optional<Rect> displayedFrame_;
  StatusBarButton button_;
};

}  // namespace drovane
