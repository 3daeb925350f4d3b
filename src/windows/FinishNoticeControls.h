#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menubar/FinishNotifications.h"
#include "platform/appkit/Application.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/runtime/Runtime.h"
#include "platform/views/Stored.h"
#include "platform/views/View.h"
#include "platform/views/ViewHost.h"
#include "windows/SystemSettingsPanes.h"

namespace drovane {

// The texts the controls show, where tests and the flow need them.
inline constexpr const char* kWaitingForPermission = "Waiting for notification permission…";
inline constexpr const char* kBannerNote =
    "Banner style and sounds are set in System Settings › Notifications";
inline constexpr const char* kUnavailableNote =
    "macOS notifications are unavailable. Using Menu bar notice instead.";
inline constexpr const char* kDeniedNote =
    "Notifications aren’t allowed for Drovane. Using Menu bar notice instead.";

// How finishes are announced: the controls of the settings window's "When
// copies finish" section, also shown by the first-run flow. In order: the
// "Notification style" picker (showing macOS while a permission request is
// pending; choosing asks `notifications` from a main-queue task and never
// writes the preference itself); while the request is pending only the
// waiting note; otherwise "Notify when" (unless the style is off), for the
// menu style "Auto-dismiss" and, while on, "Dismiss after", and for the
// macOS style or a fallback the note with "Open Notifications Settings…".
//
// A plain value rebuilt with its view; main thread only.
struct FinishNoticeControls {
  Runtime& runtime;
  std::shared_ptr<FinishNotifications> notifications;
  Stored<std::string> timing;    // finishTiming, default "each"
  Stored<bool> autoDismiss;      // finishAutoDismiss, default true
  Stored<std::int64_t> seconds;  // finishSeconds, default 5
  OpenURL openURL;

  static FinishNoticeControls make(Runtime& runtime, UserDefaults& defaults,
                                   std::shared_ptr<FinishNotifications> notifications,
                                   OpenURL openURL);

  // The controls, in order, as rows of a form section or a stack.
  std::vector<View> rows() const;

  // Makes `host` re-render when what the rows read changes.
  void dependOn(ViewHost& host) const;
};

// The note under the controls for a fallback (none: the macOS style's note).
const char* finishNoticeNote(std::optional<Fallback> fallback);

// While finish-notice controls are shown: refreshes the notification
// permission from a main-queue task now, and again each time the
// application becomes active, until this is destroyed. A permission changed
// in System Settings is so reflected as soon as the user comes back.
class NoticePermissionWatch {
 public:
  NoticePermissionWatch(Runtime& runtime, Application& application,
                        std::shared_ptr<FinishNotifications> notifications);
  ~NoticePermissionWatch();
  NoticePermissionWatch(const NoticePermissionWatch&) = delete;
  NoticePermissionWatch& operator=(const NoticePermissionWatch&) = delete;

 private:
  void refreshSoon();

  Runtime& runtime_;
  Application& application_;
  std::weak_ptr<FinishNotifications> notifications_;
  Application::ObserverToken token_ = 0;
};

}  // namespace drovane
