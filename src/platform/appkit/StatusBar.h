#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/appkit/Screens.h"
#include "platform/appkit/StatusItem.h"
#include "platform/views/Geometry.h"

namespace drovane {

class Toolkit;

// How the status bar gives status item buttons their windows, for tests and
// scenarios of the cases the platform allows: a normal window; no button at
// all; a button without a window; a window with empty bounds.
enum class ButtonWindow { present, noButton, missing, emptyBounds };

// Points kept free at the right end of the menu bar for the system's own
// items (clock, control centre).
inline constexpr double kSystemStatusItemsWidth = 52;

// The system status bar (the right side of the menu bar). Main thread only.
class StatusBar {
 public:
  explicit StatusBar(Toolkit& toolkit) : toolkit_(toolkit) {}

  // A new item of `length` (kVariableStatusItemLength or points), visible.
  std::shared_ptr<StatusItem> statusItem(double length);

  // The bar's height: kStatusBarThickness.
  double thickness() const { return kStatusBarThickness; }

  // The items alive now, oldest first.
  std::vector<std::shared_ptr<StatusItem>> items() const;

  // Which screen's menu bar shows the items (index into the screen list;
  // default 0, the main screen). An index past the list means the main
  // screen.
  void setItemScreen(std::size_t index);
  // The frame of that screen, if there is any screen.
  std::optional<Rect> itemScreenFrame() const;

  void setButtonWindow(ButtonWindow mode);
  ButtonWindow buttonWindow() const { return buttonWindow_; }

  // Where `item` sits (see StatusItem::frame).
  std::optional<Rect> frameOf(const StatusItem& item) const;

  Toolkit& toolkit() const { return toolkit_; }

 private:
  Toolkit& toolkit_;
  std::vector<std::weak_ptr<StatusItem>> items_;
  std::size_t itemScreen_ = 0;
  ButtonWindow buttonWindow_ = ButtonWindow::present;
};

}  // namespace drovane
