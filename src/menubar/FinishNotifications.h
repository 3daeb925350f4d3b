#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "menubar/NotificationClient.h"
#include "model/FinishReport.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/views/ObservableObject.h"
#include "preferences/Fallback.h"
#include "preferences/FinishNotice.h"

namespace drovane {

// Shows one finish as the notice under the status item, with its dismissal
// delay (absent: stays until clicked). The status item controller gives one
// that holds it weakly and does nothing once it is gone.
using MenuBarFinishNotice =
    std::function<void(const FinishReport& report, std::optional<double> dismissDelay)>;

// Decides how each finish report is announced: as the notice panel under
// the status item (`menu`), as a system notification (`macOS`) or not at all
// (`off`). Owns that choice and its persistence (`finishNotice`,
// `finishFallback`), asks for notification permission when the user picks
// `macOS`, notices when the permission is missing or lost, and then falls
// back to the menu-bar notice and records why.
//
// Asynchronous decisions carry the `revision` they started under; an answer
// that comes back after a newer decision is dropped. `requesting` keeps a
// second permission request from starting while one is pending.
//
// Threads: main thread only; the client's completions resume on it.
// Lifetime: held by std::shared_ptr (`create`); completions hold it weakly
// and do nothing once it is gone. The application makes one and shares it.
class FinishNotifications : public std::enable_shared_from_this<FinishNotifications> {
 public:
  using ObserverToken = ChangeAnnouncer::ObserverToken;

  // style = storedFinishNotice(defaults); fallback = the stored
  // `finishFallback` case, if any; not requesting; revision 0. Writes
  // nothing. `defaults` must outlive it.
  static std::shared_ptr<FinishNotifications> create(UserDefaults& defaults,
                                                     NotificationClient client);

  FinishNotifications(const FinishNotifications&) = delete;
  FinishNotifications& operator=(const FinishNotifications&) = delete;

  FinishNotice style() const { return style_; }
  std::optional<Fallback> fallback() const { return fallback_; }
  bool requesting() const { return requesting_; }
  std::uint64_t revision() const { return revision_; }

  // Called after `style`, `fallback` or `requesting` may have changed: once
  // per decision (`setStyle`) and once when a request starts. Observers may
  // add or remove observers.
  ObserverToken observe(std::function<void()> observer);
  void removeObserver(ObserverToken token);

  // Records a decision: a new revision, not requesting, the style and the
  // fallback stored (the fallback key removed when there is none; both
  // writes post the defaults change notification), then both published.
  void setStyle(FinishNotice style, std::optional<Fallback> fallback);

  // The user picked a style. `menu` and `off` apply at once; `macOS` applies
  // only once the system allows notifications (asking when it has not been
  // asked), else falls back to `menu` with the reason. Ignored while a
  // request is pending. `done`, when given, runs once the choice has been
  // settled or dropped.
  void chooseStyle(FinishNotice style, std::function<void()> done = {});

  // Re-checks the permission while `macOS` is in effect (or `menu` was kept
  // by a denial): `macOS` without permission falls back to `menu`; a denial
  // that has been lifted clears its note (the style stays `menu`). Nothing
  // while a request is pending. `done`, when given, runs once it is over.
  void refreshAuthorization(std::function<void()> done = {});

  // Announces one report by the style in effect: `macOS` first re-checks the
  // permission, then posts, and shows the same report under the status item
  // when posting fails (the style then falls back to `menu`); `menu` calls
  // `menuBar` with `finishDismissDelay`; `off` does nothing.
  void deliver(const FinishReport& report, MenuBarFinishNotice menuBar);

 private:
  FinishNotifications(UserDefaults& defaults, NotificationClient client);

  void applyStatusToChoice(std::uint64_t revision, AuthorizationStatus status,
                           const std::function<void()>& done);
  void applyAnswer(std::uint64_t revision, PermissionAnswer answer);
  void applyRefresh(std::uint64_t revision, AuthorizationStatus status);
  void deliverByStyle(const FinishReport& report, const MenuBarFinishNotice& menuBar);
  void showInMenuBar(const FinishReport& report, const MenuBarFinishNotice& menuBar) const;
  void setRequesting(bool requesting);
  UserDefaults& defaults_;
  NotificationClient client_;
  FinishNotice style_;
  std::optional<Fallback> fallback_;
  bool requesting_ = false;
  std::uint64_t revision_ = 0;
  ChangeAnnouncer announcer_;
};

}  // namespace drovane
