#pragma once

#include <functional>
#include <memory>

#include "platform/appkit/StatusBarButton.h"
#include "platform/appkit/Window.h"
#include "platform/views/Geometry.h"
#include "platform/views/ViewHost.h"

namespace drovane {

class Toolkit;

// Numbered as the platform's popover behaviours. A transient popover closes
// when the user acts outside it (a click in another window, the
// application resigning active); a semitransient one on a click in another
// of the application's windows only; an application-defined one only when
// told.
// How far inside its screen's edges a popover stays, in points, as the
// platform keeps it off the very edge.
inline constexpr double kPopoverEdgeMargin = 8;

enum class PopoverBehavior { applicationDefined = 0, transient = 1, semitransient = 2 };

// Numbered as the platform's rectangle edges.
enum class RectEdge { minX = 0, minY = 1, maxX = 2, maxY = 3 };

// How long a popover's appearance and disappearance take when it animates.
inline constexpr double kPopoverAnimationDuration = 0.2;

// A popover (the platform's popover): content shown in its own window next
// to a rectangle of a positioning view. Made by Toolkit::makePopover and
// shared. Main thread only.
//
// Sizing: the content's size follows its preferred (fitting) size, at show
// and after each re-render; the window keeps its top edge when the content
// grows or shrinks, as a popover below the menu bar does.
//
// Placement on the minimum-Y edge: the window's top touches the bottom of the
// rectangle (in screen coordinates), centred on it horizontally, and kept
// inside the screen that holds the rectangle (else the main screen; on a
// screen narrower than the popover its left edge is kept). Other
// edges place it above, left of or right of the rectangle likewise.
//
// Delegate: `onDidShow` and `onDidClose` are called after the popover has
// shown or closed: within `show` / `close` when it does not animate, from the
// main queue kPopoverAnimationDuration later when it does (it reports itself
// shown from `show` on, closed from `close` on).
class Popover : public std::enable_shared_from_this<Popover> {
 public:
  explicit Popover(Toolkit& toolkit) : toolkit_(toolkit) {}
  ~Popover();
  Popover(const Popover&) = delete;
  Popover& operator=(const Popover&) = delete;

  PopoverBehavior behavior() const { return behavior_; }
  void setBehavior(PopoverBehavior behavior) { behavior_ = behavior; }
  bool animates() const { return animates_; }
  void setAnimates(bool animates) { animates_ = animates; }

  // The content view controller: a host whose fitting size the popover
  // takes.
  void setContent(std::shared_ptr<ViewHost> host);
  const std::shared_ptr<ViewHost>& content() const { return content_; }
  Size contentSize() const;

  // Shows the popover relative to `rect` of `view` (in the view's
  // coordinates) on `edge`. Does nothing, leaving it not shown, when the
  // view has no window or there is no content. Showing a shown popover
  // moves it to the new place.
  void show(const Rect& rect, const StatusBarButton& view, RectEdge edge);
  bool isShown() const { return static_cast<bool>(window_); }

  // The close the user or a control asks for (performClose: with no
  // sender); does nothing when not shown.
  void performClose();
  // Closes at once (also when the user acts outside a transient popover).
  void close();

  // The content's window while shown, else null; make it key with
  // `window()->makeKey()`.
  const std::shared_ptr<Window>& window() const { return window_; }

  // Where it was last shown: the rectangle in screen coordinates and the
  // edge (for a display that shows it from the real positioning view).
  Rect anchor() const { return anchor_; }
  RectEdge edge() const { return edge_; }

  std::function<void()> onDidShow;
  std::function<void()> onDidClose;

 private:
  void place();
  void observeContent();
  void delegateCall(std::function<void()> Popover::*callback);

  Toolkit& toolkit_;
  PopoverBehavior behavior_ = PopoverBehavior::applicationDefined;
  bool animates_ = true;
  std::shared_ptr<ViewHost> content_;
  std::shared_ptr<Window> window_;
  Rect anchor_;  // in screen coordinates
  RectEdge edge_ = RectEdge::minY;
  ViewHost::ObserverToken renderToken_ = 0;
};

}  // namespace drovane
