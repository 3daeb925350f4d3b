/*
 * Builds the finish-notice rows from the current notification state and the stored preferences,
 * and keeps that state fresh while they are shown. Most pickers and toggles write straight to
 * their preference, but a style choice goes through a main-queue task to FinishNotifications,
 * whose answer shows up when the rows are built again. That rebuild relies on dependOn having
 * registered what rows() reads. NoticePermissionWatch works beside this, asking
 * FinishNotifications to recheck the permission.
 */
#include "windows/FinishNoticeControls.h"

#include "preferences/PreferenceDefaults.h"
#include "preferences/PreferenceKeys.h"

namespace drovane {

namespace {

Binding<std::string> styleBinding(Runtime& runtime,
                                  const std::shared_ptr<FinishNotifications>& notifications) {
  // Held weakly so that a binding stored in a view does not keep the notifications alive. A null
  // pointer behaves like an expired one: the getter answers with the menu style and the setter
  // does nothing.
  std::weak_ptr<FinishNotifications> weak = notifications;
  return Binding<std::string>{[weak] {
                                const auto strong = weak.lock();
                                if (!strong) return std::string(storedString(FinishNotice::menu));
                                const FinishNotice shown =
                                    strong->requesting() ? FinishNotice::macOS : strong->style();
                                return std::string(storedString(shown));
                              },
                              [&runtime, weak](const std::string& value) {
                                const auto style = parseFinishNotice(value);
                                // Text that names no style is ignored, leaving the current choice
                                // in place.
                                if (!style) return;
                                // The task locks the pointer again when it runs, because the
                                // object may be gone by then. The runtime is captured by reference
                                // and must outlive the binding.
                                runtime.postToMain([weak, style = *style] {
                                  if (const auto strong = weak.lock()) strong->chooseStyle(style);
                                });
                              }};
}

// Shows the stored number as text, because picker options are identified by strings. Going back,
// the text is compared with the decimal form of each allowed value, so "5" is stored as 5 only if
// 5 is in the list, and any other text stores the default. A stored number outside the list is
// still shown unchanged.
Binding<std::string> secondsBinding(const Stored<std::int64_t>& seconds) {
  return convertedBinding<std::string>(
      seconds.binding(), [](std::int64_t value) { return std::to_string(value); },
      [](const std::string& text) {
        for (const std::int64_t allowed : allowedFinishSeconds) {
          if (std::to_string(allowed) == text) return allowed;
        }
        return kDefaultFinishSeconds;
      });
}

View caption(std::string content) {
  return text(std::move(content))
      .font(Font::textStyle(TextStyle::caption))
      .foreground(Color::secondary);
}

}  // namespace

const char* finishNoticeNote(std::optional<Fallback> fallback) {
  if (!fallback) return kBannerNote;
  // Every fallback other than denied gets the unavailable note.
  return *fallback == Fallback::denied ? kDeniedNote : kUnavailableNote;
}

FinishNoticeControls FinishNoticeControls::make(Runtime& runtime, UserDefaults& defaults,
                                                std::shared_ptr<FinishNotifications> notifications,
                                                OpenURL openURL) {
  // Aggregate initialisation matches by position, so these values must stay in the order of the
  // struct's fields.
  return FinishNoticeControls{
      runtime,
      std::move(notifications),
      Stored<std::string>(defaults, std::string(preference_key::kFinishTiming),
                          std::string(storedString(kDefaultFinishTiming))),
      Stored<bool>(defaults, std::string(preference_key::kFinishAutoDismiss),
                   kDefaultFinishAutoDismiss),
      Stored<std::int64_t>(defaults, std::string(preference_key::kFinishSeconds),
                           kDefaultFinishSeconds),
      std::move(openURL)};
}

std::vector<View> FinishNoticeControls::rows() const {
  std::vector<View> rows;
  rows.push_back(picker("Notification style",
                        {{"Menu bar", "menu"}, {"macOS notification", "macOS"}, {"Off", "off"}},
                        styleBinding(runtime, notifications)));
  // Without notifications there is no style to ask for, so the style picker stands alone.
  if (!notifications) return rows;
  if (notifications->requesting()) {
    rows.push_back(caption(kWaitingForPermission));
    return rows;
  }
  const FinishNotice style = notifications->style();
  // A fallback only means something beside `menu`, the style it fell back to.
  const std::optional<Fallback> fallback =
      style == FinishNotice::menu ? notifications->fallback() : std::nullopt;
  if (style != FinishNotice::off) {
    rows.push_back(picker("Notify when",
                          {{"Each copy finishes", "each"}, {"All copies finish", "all"}},
                          timing.binding()));
  }
  if (style == FinishNotice::menu) {
    rows.push_back(toggle("Auto-dismiss", autoDismiss.binding()));
    // The duration row exists only while the toggle is on, so flipping the toggle has to cause a
    // re-render; dependOn registers autoDismiss for that.
    if (autoDismiss.get()) {
      std::vector<PickerOption> options;
      for (const std::int64_t value : allowedFinishSeconds) {
        options.push_back({std::to_string(value) + " seconds", std::to_string(value)});
      }
      rows.push_back(picker("Dismiss after", std::move(options), secondsBinding(seconds)));
    }
  }
  // A fallback can be set here only with the menu style. The macOS style therefore gets the banner
  // note, menu after a denial gets the denied note, and plain menu or off gets no note.
  if (style == FinishNotice::macOS || fallback) {
    rows.push_back(vstack({caption(finishNoticeNote(fallback)),
                           button("Open Notifications Settings…",
                                  [open = openURL] { openNotificationsSettings(open); })
                               .controlSize(ControlSize::small)},
                          Alignment::leading, 6));
  }
  return rows;
}

void FinishNoticeControls::dependOn(ViewHost& host) const {
  // The notifications may be null, as in rows(). Anything new that rows() reads needs its own
  // registration here, or the shown rows go stale.
  if (notifications) host.dependOn(observationOf(notifications));
  host.dependOn(timing);
  host.dependOn(autoDismiss);
  host.dependOn(seconds);
}

NoticePermissionWatch::NoticePermissionWatch(Runtime& runtime, Application& application,
                                             std::shared_ptr<FinishNotifications> notifications)
    : runtime_(runtime), application_(application), notifications_(notifications) {
  refreshSoon();
  // The callback captures this, so the token is kept for the destructor to remove the observer.
  // The application must outlive the watch.
  token_ = application_.observeDidBecomeActive([this] { refreshSoon(); });
}

NoticePermissionWatch::~NoticePermissionWatch() { application_.removeObserver(token_); }

void NoticePermissionWatch::refreshSoon() {
  // Captures only the weak pointer, not this, so a task still queued when the watch is destroyed
  // can run without touching it.
  runtime_.postToMain([weak = notifications_] {
    if (const auto strong = weak.lock()) strong->refreshAuthorization();
  });
}

}  // namespace drovane
