#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/Application.h"
#include "platform/appkit/DisplayBackEnd.h"
#include "platform/appkit/Popover.h"
#include "platform/appkit/Screens.h"
#include "platform/appkit/StatusBar.h"
#include "platform/appkit/Window.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/runtime/Runtime.h"

namespace drovane {

// The desktop toolkit of one process: the screens, the status bar, the
// shared application, every window and popover, and the display back ends
// that observe them. The platform's singletons (the system status bar, the
// shared application, the screen list) are reached through it, so nothing
// reaches for a global: the application makes one toolkit and passes it
// down.
//
// It renders nothing: a DisplayBackEnd reads the screen (ScreenSnapshot.h,
// ChangeStream.h) when told that something changed, and input comes back
// through InputDispatch.
//
// Threads: main thread only; everything runs on the runtime's clock (virtual
// time in tests). Lifetime: the toolkit outlives everything made from it,
// and the runtime and the notification centre outlive the toolkit.
class Toolkit {
 public:
  explicit Toolkit(Runtime& runtime);
  ~Toolkit();
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  Runtime& runtime() const { return runtime_; }
  StatusBar& statusBar() { return statusBar_; }
  const StatusBar& statusBar() const { return statusBar_; }
  Application& application() { return application_; }
  const Application& application() const { return application_; }

  const ScreenList& screens() const { return screens_; }
  // Replaces the displays (the first is the main screen); see ScreenList.
  void setScreens(std::vector<Rect> frames);

  // A new window or panel, ordered out, with its frame made from
  // `contentRect` and the style (see Window). `kind` is window or panel.
  std::shared_ptr<Window> makeWindow(WindowKind kind, Rect contentRect, unsigned styleMask);
  std::shared_ptr<Popover> makePopover();

  // The windows alive (visible or not), front to back: visible windows by
  // level then ordering, then the ordered-out ones, newest first.
  std::vector<std::shared_ptr<Window>> windows() const;
  std::shared_ptr<Window> windowWithId(std::string_view id) const;
  // The key window, if it is alive and visible.
  std::shared_ptr<Window> keyWindow() const;
  // The shown popovers (at most one in practice).
  std::vector<std::shared_ptr<Popover>> shownPopovers() const;

  // The notification centre whose delivered notifications the screen shows;
  // may stay unset (none shown).
  void setNotificationCenter(NotificationCenter* center);
  NotificationCenter* notificationCenter() const { return notificationCenter_; }

  void addDisplay(DisplayBackEnd& display);
  void removeDisplay(DisplayBackEnd& display);

  // Called by every toolkit object when something shown changed; schedules
  // one screenChanged for the displays on the main queue (coalesced). With
  // no display attached nothing is scheduled: a display reads the whole
  // screen when it is added.
  void noteChange();
  // Counts noteChange calls, for tests of what changes relay.
  std::uint64_t changeCount() const { return changeCount_; }

 private:
  friend class Window;
  friend class Popover;
  friend class Application;
  void orderIn(Window& window);
  void orderOut(Window& window);
  void setKey(Window* window);
  bool isKey(const Window& window) const;
  void forget(Window& window);
  void popoverShown(const std::shared_ptr<Popover>& popover);
  void popoverClosed(const Popover& popover);
  void flushChanges();

  Runtime& runtime_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  ScreenList screens_;
  StatusBar statusBar_;
  Application application_;
  std::vector<std::weak_ptr<Window>> allWindows_;  // creation order
  std::vector<Window*> ordered_;                   // visible windows, back to front
  Window* key_ = nullptr;
  std::vector<std::weak_ptr<Popover>> shownPopovers_;
  std::uint64_t nextWindow_ = 1;
  NotificationCenter* notificationCenter_ = nullptr;
  NotificationCenter::ObserverToken notificationToken_ = 0;
  std::vector<DisplayBackEnd*> displays_;
  bool flushPending_ = false;
  std::uint64_t changeCount_ = 0;
};

}  // namespace drovane
