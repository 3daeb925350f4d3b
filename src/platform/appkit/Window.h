#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/views/Color.h"
#include "platform/views/Geometry.h"
#include "platform/views/ViewHost.h"

namespace drovane {

class Toolkit;

// What kind of window it is, as snapshots name it ("window", "panel",
// "popover"). Popover windows are made by Popover only.
enum class WindowKind { window, panel, popover };

// Style mask bits, numbered as the platform's.
enum WindowStyle : unsigned {
  kWindowStyleBorderless = 0,
  kWindowStyleTitled = 1u << 0,
  kWindowStyleClosable = 1u << 1,
  kWindowStyleMiniaturizable = 1u << 2,
  kWindowStyleResizable = 1u << 3,
  kWindowStyleNonactivatingPanel = 1u << 7,
  kWindowStyleFullSizeContentView = 1u << 15,
};

// Collection behaviour bits, numbered as the platform's.
enum WindowCollectionBehavior : unsigned {
  kCollectionCanJoinAllSpaces = 1u << 0,
  kCollectionMoveToActiveSpace = 1u << 1,
  kCollectionIgnoresCycle = 1u << 6,
  kCollectionFullScreenAuxiliary = 1u << 8,
};

// Window levels, numbered as the platform's.
inline constexpr int kNormalWindowLevel = 0;
inline constexpr int kFloatingWindowLevel = 3;
inline constexpr int kStatusWindowLevel = 25;

// The title bar's height of a titled window (without a full-size content
// view): the frame is the content rectangle plus this, on top.
inline constexpr double kTitleBarHeight = 28;

// Whether a window's content size follows its content's preferred size
// (a content view controller with preferred-content-size sizing) or stays
// as set (a content view with autoresizing).
enum class ContentSizing { fixed, followsContent };

// A window or panel (the platform's window and panel). Made by
// Toolkit::makeWindow and shared; it stays in the toolkit's window list while
// referenced and leaves it, ordered out, when the last reference goes (as a
// window that is not released when closed lives as long as its owner holds
// it). Ordering in puts a window in front of the others of its level; higher
// levels stay in front. Every change is relayed to the display.
//
// Main thread only.
class Window : public std::enable_shared_from_this<Window> {
 public:
  Window(Toolkit& toolkit, std::string id, WindowKind kind, Rect contentRect, unsigned styleMask);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // "w1", "w2", ...: unique for the toolkit's life, never reused.
  const std::string& id() const { return id_; }
  WindowKind kind() const { return kind_; }
  unsigned styleMask() const { return styleMask_; }
  bool hasStyle(WindowStyle style) const { return (styleMask_ & style) != 0; }

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title);

  // The frame in screen coordinates, title bar included.
  Rect frame() const { return frame_; }
  void setFrame(const Rect& frame);
  void setFrameOrigin(Point origin);
  // The content rectangle in screen coordinates: the frame without the title
  // bar of a titled window that has no full-size content view.
  Rect contentRect() const;
  // Resizes to this content size, keeping the top-left corner.
  void setContentSize(Size size);

  // 0...1 (values outside are clamped).
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  // The duration of the animation group that set the current alpha (0: set
  // outside one), for a display that fades towards it.
  double alphaAnimationDuration() const { return alphaDuration_; }

  int level() const { return level_; }
  void setLevel(int level);

  unsigned collectionBehavior() const { return collectionBehavior_; }
  void setCollectionBehavior(unsigned behavior) { collectionBehavior_ = behavior; }

  // Plain properties that the display may use.
  bool isFloatingPanel() const { return floatingPanel_; }
  void setFloatingPanel(bool floating) { floatingPanel_ = floating; }
  bool hasShadow() const { return hasShadow_; }
  void setHasShadow(bool shadow) { hasShadow_ = shadow; }
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  std::optional<Color> backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }
  bool hidesOnDeactivate() const { return hidesOnDeactivate_; }
  void setHidesOnDeactivate(bool hides) { hidesOnDeactivate_ = hides; }
  bool isReleasedWhenClosed() const { return releasedWhenClosed_; }
  void setReleasedWhenClosed(bool released) { releasedWhenClosed_ = released; }
  bool isMovableByWindowBackground() const { return movableByBackground_; }
  void setMovableByWindowBackground(bool movable) { movableByBackground_ = movable; }
  bool titlebarAppearsTransparent() const { return titlebarTransparent_; }
  void setTitlebarAppearsTransparent(bool transparent) { titlebarTransparent_ = transparent; }
  bool isTitleHidden() const { return titleHidden_; }
  void setTitleHidden(bool hidden) { titleHidden_ = hidden; }

  // The content: a view host (content view controller or hosting view).
  // With `followsContent` the content size follows the host's fitting size
  // now and after each of its renders (keeping the top-left corner). Null
  // removes the content.
  void setContent(std::shared_ptr<ViewHost> host, ContentSizing sizing);
  const std::shared_ptr<ViewHost>& content() const { return content_; }

  // Ordered in (on screen) or out.
  bool isVisible() const { return visible_; }
  void orderFront();
  // Orders front even while the application is not active (the same here:
  // the stand-in has no other application's windows).
  void orderFrontRegardless();
  void orderOut();
  void makeKeyAndOrderFront();
  // Makes it the key window (the one keys go to) without ordering it.
  void makeKey();
  bool isKey() const;

  // Centres the window on the main screen: horizontally centred, its top a
  // third of the free height below the screen's top (as the platform does).
  void center();

  // The close button (for a closable window) or an explicit close: calls
  // `onWillClose`, then orders the window out and removes its key status.
  // A closed window can be ordered in again. performClose does nothing for
  // a window without the closable style.
  void performClose();
  void close();

  // The window delegate's windowWillClose, as a closure (may be empty).
  std::function<void()> onWillClose;

 private:
  void changed();
  void contentRendered();

  Toolkit& toolkit_;
  std::string id_;
  WindowKind kind_;
  unsigned styleMask_;
  std::optional<std::string> title_;
  Rect frame_;
  double alpha_ = 1;
  double alphaDuration_ = 0;
  int level_ = kNormalWindowLevel;
  unsigned collectionBehavior_ = 0;
  bool floatingPanel_ = false;
  bool hasShadow_ = true;
  bool opaque_ = true;
  std::optional<Color> backgroundColor_;
  bool hidesOnDeactivate_ = false;
  bool releasedWhenClosed_ = true;
  bool movableByBackground_ = false;
  bool titlebarTransparent_ = false;
  bool titleHidden_ = false;
  bool visible_ = false;
  std::shared_ptr<ViewHost> content_;
  ContentSizing sizing_ = ContentSizing::fixed;
  ViewHost::ObserverToken renderToken_ = 0;
};

}  // namespace drovane
