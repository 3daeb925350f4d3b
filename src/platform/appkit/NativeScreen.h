#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/Graphics.h"
#include "platform/appkit/Image.h"
#include "platform/appkit/Popover.h"
#include "platform/appkit/StatusBarButton.h"
#include "platform/appkit/Toolkit.h"
#include "platform/appkit/ViewTreeDiff.h"

namespace drovane {

// What a native display shows for the toolkit's screen, as plain values,
// and what changed since it last looked: status items, windows and panels,
// popovers and their content trees. The native back end applies the changes
// and decides nothing (ViewTreeDiff.h for the content trees).

// A status item button's image: a system symbol, or a drawn image with what
// its handler draws now (a back end draws on demand through `source`; the
// operations are kept to tell whether the picture changed).
struct NativeImage {
  std::optional<std::string> symbol;
  Size size;
  std::vector<DrawOp> drawing;
  bool isTemplate = false;
  std::optional<Image> source;  // the model's image, for drawing on demand
  friend bool operator==(const NativeImage& a, const NativeImage& b) {
    return a.symbol == b.symbol && a.size == b.size && a.drawing == b.drawing &&
           a.isTemplate == b.isTemplate;
  }
};

using NativeHandle = std::uint64_t;  // a status item's, never reused

struct NativeStatusItem {
  NativeHandle handle = 0;
  bool visible = true;
  bool hasButton = true;
  std::optional<NativeImage> image;
  std::string title;
  ImagePosition imagePosition = ImagePosition::imageLeft;
  std::optional<std::string> toolTip;
  std::string accessibilityLabel;
  friend bool operator==(const NativeStatusItem&, const NativeStatusItem&) = default;
};

// A window or panel. Popover windows are shown through their popover and
// never as windows of their own.
struct NativeWindow {
  std::string id;
  WindowKind kind = WindowKind::window;
  unsigned styleMask = 0;  // the native style mask bits (the model numbers them so)
  std::string title;
  bool titleVisible = true;
  bool titlebarAppearsTransparent = false;
  bool movableByWindowBackground = false;
  Rect frame;
  double alpha = 1;
  int level = kNormalWindowLevel;   // the native window levels
  unsigned collectionBehavior = 0;  // the native collection behaviour bits
  bool floatingPanel = false;
  bool hidesOnDeactivate = false;
  bool hasShadow = true;
  bool opaque = true;
  std::optional<NativeColor> backgroundColor;
  bool visible = false;
  friend bool operator==(const NativeWindow&, const NativeWindow&) = default;
};

struct NativePopover {
  std::string windowId;  // its content window in the model
  int behavior = 0;      // the native popover behaviours (the model numbers them so)
  bool animates = true;
  // The status item it hangs from, and the rectangle in its button's
  // coordinates; none when no item's button is where it was shown.
  std::optional<NativeHandle> anchorItem;
  Rect anchorRect;
  int preferredEdge = 1;  // the native rectangle edges
  friend bool operator==(const NativePopover&, const NativePopover&) = default;
};

enum class NativeWindowField {
  title,
  titleVisibility,
  titlebar,  // appears transparent, movable by background
  frame,
  alpha,
  level,
  collectionBehavior,
  panel,       // floating, hides on deactivate
  appearance,  // shadow, opaque, background colour
  visible,
};

struct StatusItemChange {
  enum class Type { add, update, remove };
  Type type = Type::add;
  NativeStatusItem item;  // add, update: the whole new state
};

struct WindowChange {
  enum class Type { create, update, remove };
  Type type = Type::create;
  NativeWindow window;                     // create, update: the whole new state
  std::vector<NativeWindowField> changed;  // update
  std::vector<NativeOperation> content;    // create, update: the content tree's operations
  // A changed alpha set in an animation group is faded to over its
  // duration; a window that appears with such an alpha fades in from 0.
  std::optional<double> fadeDuration;
  bool fadesInFromZero = false;
};

struct PopoverChange {
  enum class Type { show, update, close };
  Type type = Type::show;
  NativePopover popover;
  std::vector<NativeOperation> content;  // show, update
};

// Everything to apply for one look at the screen, in this order: status
// items, windows (creations, updates, removals), popovers, then the
// ordering of the visible windows and the key window when they changed, and
// activation.
struct ScreenUpdate {
  std::vector<StatusItemChange> statusItems;
  std::vector<WindowChange> windows;
  std::vector<PopoverChange> popovers;
  std::optional<std::vector<std::string>> order;  // visible windows, front to back
  std::optional<std::string> keyWindow;           // "" when no window of ours is key
  bool activate = false;                          // the application became active
  bool empty() const {
    return statusItems.empty() && windows.empty() && popovers.empty() && !order && !keyWindow &&
           !activate;
  }
};

// The label VoiceOver reads for a status item: its tooltip, else the
// application's name and the title the button shows ("Drovane, 3 · 45%").
std::string statusItemAccessibilityLabel(const StatusBarButton& button,
                                         const std::string& applicationName);

// Keeps the native screen's state as last applied and works out what the
// next look changes. Main thread; the toolkit outlives it.
class ScreenMirror {
 public:
  // `applicationName` is what VoiceOver calls the status item by.
  ScreenMirror(const Toolkit& toolkit, std::string applicationName)
      : toolkit_(toolkit), applicationName_(std::move(applicationName)) {}

  // What changed since the last call (everything, the first time).
  ScreenUpdate update();

  // The model's status item for a native handle, if it is still alive.
  std::shared_ptr<StatusItem> statusItem(NativeHandle handle) const;
  // The content node last applied to a window (or a popover's window).
  const NativeNode* contentNode(const std::string& windowId, const std::string& key) const;

  // The user changed a control's state natively (a switch flipped, an
  // option chosen): that is what the control shows now, so the next look
  // sets it back when the model does not follow.
  void noteNativeState(const std::string& windowId, const std::string& key, bool on);
  void noteNativeSelection(const std::string& windowId, const std::string& key, int index);

 private:
  struct KnownItem {
    std::weak_ptr<StatusItem> item;
    NativeStatusItem state;
  };
  NativeHandle handleFor(const std::shared_ptr<StatusItem>& item);
  void updateStatusItems(ScreenUpdate& update);
  void updateWindows(ScreenUpdate& update);
  void updatePopovers(ScreenUpdate& update);
  std::vector<NativeOperation> contentOperations(const std::string& windowId, const Window& window);
  std::optional<NativeHandle> anchorItem(const Popover& popover, Rect& rectInButton) const;
  NativeNode* shownNode(const std::string& windowId, const std::string& key);

  const Toolkit& toolkit_;
  std::string applicationName_;
  std::vector<KnownItem> items_;
  NativeHandle nextHandle_ = 1;
  std::map<std::string, NativeWindow> windows_;
  std::map<std::string, NativePopover> popovers_;
  std::map<std::string, NativeNode> contents_;  // by window id
  std::vector<std::string> order_;
  std::optional<std::string> key_;
  bool active_ = false;
};

}  // namespace drovane
