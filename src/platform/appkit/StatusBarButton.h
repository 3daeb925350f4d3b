#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/appkit/Image.h"
#include "platform/views/Geometry.h"

namespace drovane {

class StatusItem;

// Where a button draws its image relative to its title (the platform's
// cell image positions, same numbering).
enum class ImagePosition {
  noImage = 0,
  imageOnly = 1,
  imageLeft = 2,
  imageRight = 3,
  imageBelow = 4,
  imageAbove = 5,
  imageOverlaps = 6,
  imageLeading = 7,
  imageTrailing = 8
};

// The button of a status item: what the menu bar shows for it, and its
// action. Owned by its item; valid as long as the item. Main thread only.
// Every change is relayed to the display.
class StatusBarButton {
 public:
  explicit StatusBarButton(StatusItem& item) : item_(item) {}

  const std::optional<Image>& image() const { return image_; }
  void setImage(std::optional<Image> image);

  const std::string& title() const { return title_; }
  void setTitle(std::string title);

  ImagePosition imagePosition() const { return imagePosition_; }
  void setImagePosition(ImagePosition position);

  const std::optional<std::string>& toolTip() const { return toolTip_; }
  void setToolTip(std::optional<std::string> toolTip);

  // The action sent when the button is clicked (target and selector as one
  // closure; it should hold its target weakly). Empty: a click does nothing.
  void setAction(std::function<void()> action) { action_ = std::move(action); }
  bool hasAction() const { return static_cast<bool>(action_); }

  // The frame of the button's window in screen coordinates: none while the
  // item is hidden, or when the status bar gives buttons no window (see
  // StatusBar::setButtonWindow). The button fills its window.
  std::optional<Rect> windowFrame() const;

  // The button's own bounds (0, 0, width, height); empty when it has no
  // window or the status bar makes bounds empty.
  Rect bounds() const;

  // Converts a rectangle in the button's coordinates to the screen's; none
  // without a window.
  std::optional<Rect> rectOnScreen(const Rect& rect) const;

  // The width the content needs: image and title with their margins.
  double contentWidth() const;

  // A click: runs the action (on the calling turn of the main thread).
  void performClick() const;

  StatusItem& item() const { return item_; }

 private:
  void changed();

  StatusItem& item_;
  std::optional<Image> image_;
  std::string title_;
  ImagePosition imagePosition_ = ImagePosition::imageLeft;
  std::optional<std::string> toolTip_;
  std::function<void()> action_;
};

}  // namespace drovane
