#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "desktop/finder/CopyRate.h"
#include "desktop/finder/SessionHome.h"
#include "desktop/finder/SimulatedFinder.h"
#include "desktop/session/Applications.h"
#include "desktop/session/Displays.h"
#include "desktop/session/LoginItems.h"
#include "desktop/session/NotificationCenter.h"
#include "desktop/session/SessionAccessibility.h"
#include "desktop/session/SessionOperations.h"
#include "desktop/session/TrustList.h"
#include "desktop/session/WindowServer.h"
#include "platform/foundation/ObserverList.h"
#include "platform/log/Logger.h"

namespace drovane::desktop {

// The session's control surface, for scripts (`drovane-desktop ctl`), the
// browser front end and tests: JSON requests with JSON replies, the whole
// session state as one JSON document, and a change callback. The same
// requests reach it over the socket (docs/desktop.md lists them).
//
// Threads: the session's main thread only (post to it from elsewhere).
class SessionControl {
 public:
  // What only the session can do; set by the session.
  struct Hooks {
    std::function<void(bool launch)> setFinderRunning;  // quit, or launch with a new pid
    std::function<void(ProcessID pid, const nlohmann::json& event)> sendToApplication;
    std::function<void(const std::string& bundleIdentifier)> trustChanged;
    std::function<void(const std::string& bundleIdentifier)> authorizationChanged;
    std::function<void()> applicationsChanged;
    // A change is pending: the session delivers it within 50 ms.
    std::function<void()> changed;
  };

  struct Services {
    const SessionHome& home;
    SimulatedFinder& finder;
    SessionAccessibility& accessibility;
    Applications& applications;
    TrustList& trust;
    NotificationCenter& notifications;
    LoginItems& loginItems;
    WindowServer& windows;
    CopyRate& copyRate;
    // Finder's string tables: the languages a running session may switch to.
    const std::filesystem::path& finderResources;
    const Displays& displays;
    Logger log;  // what applications report that reached no one else
  };

  SessionControl(Services services, Hooks hooks);

  // One control request ({"op": ..., ...}); the reply is {"ok": true, ...}
  // or {"ok": false, "error": "..."}. Unknown ops answer an error whose
  // "unknown" member is true (the socket closes such a connection). The
  // operations are the table of SessionOperations.h.
  nlohmann::json handle(const nlohmann::json& request);

  // One request of an application's connection; absent when `replyLater`
  // answers it (once the user answered a prompt).
  std::optional<nlohmann::json> handleApplication(
      const ApplicationCaller& caller, const nlohmann::json& request,
      std::function<void(nlohmann::json reply)> replyLater);

  const Services& services() const { return services_; }
  const Hooks& hooks() const { return hooks_; }

  // The whole session: applications, Finder's windows and rows, faults,
  // trust, notifications, login items, the displays, each application's
  // screen.
  nlohmann::json state() const;

  // Called on the main thread after the state changed, at most every
  // 50 ms; `revision` grows with every change.
  using ObserverToken = drovane::ObserverToken;
  ObserverToken observe(std::function<void(std::uint64_t revision)> observer);
  void removeObserver(ObserverToken token);

  // Something changed: bumps the revision and asks the session to deliver
  // the change.
  void markChanged();
  // Runs the observers if a change is pending (the session's 50 ms timer
  // calls it).
  void deliverChanges();
  std::uint64_t revision() const { return revision_; }

  // Where System Settings shows, once an application opened a pane.
  std::optional<std::string> settingsURL;

 private:
  nlohmann::json finderState() const;

  Services services_;
  Hooks hooks_;
  std::uint64_t revision_ = 1;
  std::uint64_t delivered_ = 1;
  ObserverList<std::uint64_t> observers_;
};

}  // namespace drovane::desktop
