/*
 * Supplies the window tests with a complete set of in-memory services in virtual time, and with
 * helpers that search the visible view tree. `WindowsWorld` owns all the state; `services()` hands
 * it to the controllers, so the world has to outlive them. Callbacks record log lines, update
 * windows and opened links in plain vectors that a test can read afterwards. Time moves only when
 * a test advances `runtime`.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "finder/vocabulary/FinderStrings.h"
#include "menubar/FinishNotifications.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/appkit/InputDispatch.h"
#include "platform/appkit/Toolkit.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/loginitem/InMemoryMainAppService.h"
#include "platform/loginitem/LoginItemService.h"
#include "platform/notifications/InMemoryNotificationCenter.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/updater/LocalFeedUpdater.h"
#include "platform/updater/UpdaterController.h"
#include "platform/views/ViewElements.h"
#include "platform/workspace/InMemoryWorkspace.h"
#include "preferences/PreferenceDefaults.h"
#include "tracking/TransferStore.h"
#include "windows/WindowServices.h"

namespace drovane::testing {

// The announcements' client over the in-memory centre.
inline NotificationClient centreClient(InMemoryNotificationCenter& centre) {
  // The three callbacks capture the centre by reference, so it must outlive the client and its
  // copies.
  NotificationClient client;
  client.status = [&centre](std::function<void(AuthorizationStatus)> done) {
    centre.getAuthorizationStatus(std::move(done));
  };
  client.request = [&centre](std::function<void(PermissionAnswer)> done) {
    centre.requestAuthorization(kAuthorizationAlert | kAuthorizationSound,
                                [done](bool granted, std::optional<NotificationError> error) {
                                  // The error is looked at first: an answer of not granted with an
                                  // error counts as failed, and only one without an error as
                                  // refused.
                                  done(error     ? PermissionAnswer::failed
                                       : granted ? PermissionAnswer::granted
                                                 : PermissionAnswer::refused);
                                });
  };
  client.post = [&centre](const FinishReport& report, std::function<void(PostResult)> done) {
    centre.add({report.title, {report.title, report.detail, true}},
               [done](std::optional<NotificationError> error) {
                 // The kind of error is dropped; the client learns only whether posting worked.
                 done(error ? PostResult::failed : PostResult::posted);
               });
  };
  return client;
}

// The windows over in-memory stand-ins, in virtual time: a login item record
// with scripted answers, the update framework stand-in (ready after 1 s),
// the in-memory notification centre, and a store over an empty Finder.
struct WindowsWorld {
  explicit WindowsWorld(std::string bundlePath = "/opt/Drovane", bool trusted = true)
      : accessibility(runtime.clock()),
        loginItems({loginRecord, defaults, "openAtLoginPending", std::move(bundlePath),
                    [this](std::string_view line) { systemLog.emplace_back(line); }}),
        framework({runtime, frameworkDefaults, std::nullopt, "1.2", "34", 1.0,
                   [this](const UpdateWindow& window, std::function<void()> closed) {
                     updateWindows.push_back(window.title);
                     // Kept, not called: the update window counts as open until a test calls this.
                     closeUpdateWindow = std::move(closed);
                   }}),
        updater(framework),
        centre(runtime, AuthorizationStatus::notDetermined),
        toolkit(runtime),
        input(toolkit) {
    // Comes before the notifications and the store are created over the same defaults, so they
    // find the registered values from the start.
    registerPreferenceDefaults(defaults);
    accessibility.setTrusted(trusted);
    toolkit.setNotificationCenter(&centre);
    notifications = FinishNotifications::create(defaults, centreClient(centre));
    store = TransferStore::create(TransferStore::Services{runtime, accessibility, workspace,
                                                          defaults, Logger(), Logger(), strings});
  }

  WindowServices services() {
    return WindowServices{toolkit,
                          defaults,
                          loginItems,
                          updater,
                          notifications,
                          store,
                          accessibility,
                          [this](std::string_view url) {
                            // The link is recorded even when opening is set to fail.
                            // `openSucceeds` is read at the time of the call, so a test can change
                            // it after the controllers are built.
                            opened.emplace_back(url);
                            return openSucceeds;
                          },
                          bundle};
  }

  // The content of the visible window with that title.
  const View* content(std::string_view title) const {
    // The first match wins. Hidden windows and those without content are skipped, so a closed
    // window gives null. The pointer belongs to the window's content and should not be kept across
    // changes.
    for (const auto& window : toolkit.windows()) {
      if (window->isVisible() && window->title() == std::string(title) && window->content()) {
        return &window->content()->view();
      }
    }
    return nullptr;
  }

  // Advancing by zero runs what is due now but leaves the clock alone, so something timed, such as
  // the framework's 1 second until ready, does not happen here.
  void settle() { runtime.advanceBy(0); }

  // The order of the members matters: what others are built from comes first, such as the runtime,
  // the defaults and the login record. The vectors that callbacks write to stand before the
  // services that call them, so they are also destroyed later.
  VirtualRuntime runtime;
  InMemoryUserDefaults defaults;
  // Kept apart from `defaults` so that a test can tell whose setting was written.
  InMemoryUserDefaults frameworkDefaults;
  InMemoryAccessibility accessibility;
  InMemoryWorkspace workspace;
  FinderStrings strings = FinderStrings::builtIn();
  InMemoryMainAppService loginRecord;
  std::vector<std::string> systemLog;
  LoginItemService loginItems;
  std::vector<std::string> updateWindows;
  std::function<void()> closeUpdateWindow;
  LocalFeedUpdater framework;
  UpdaterController updater;
  InMemoryNotificationCenter centre;
  std::shared_ptr<FinishNotifications> notifications;
  std::shared_ptr<TransferStore> store;
  // Holds a pointer to `centre`, which is declared earlier and so is still alive when the toolkit
  // is destroyed.
  Toolkit toolkit;
  InputDispatch input;
  std::vector<std::string> opened;
  bool openSucceeds = true;
  BundleInfo bundle{"/opt/Drovane", "/opt/Drovane/drovane", "1.2", "34"};
};

// The visible elements' texts and labels, in order, of the given types.
inline std::vector<std::string> labels(const View* root, std::vector<ViewType> types) {
  // A null root gives an empty list, so a window that is not shown reads as one without labels.
  // The order is that of the view tree, not that of `types`.
  std::vector<std::string> found;
  if (root == nullptr) return found;
  forEachVisibleElement(*root, [&](const View& element) {
    for (ViewType type : types) {
      if (element.type == type) found.push_back(element.text);
    }
    return true;
  });
  return found;
}

// Finds the first visible element with that type and exact text, or null, also for a null root. A
// section keeps its title in `header`, so it cannot be found by its title here.
inline const View* element(const View* root, ViewType type, std::string_view label) {
  const View* match = nullptr;
  if (root == nullptr) return nullptr;
  forEachVisibleElement(*root, [&](const View& candidate) {
    if (candidate.type == type && candidate.text == label) {
      match = &candidate;
      // Returning false ends the walk, which keeps the first match from being overwritten by a
      // later one.
      return false;
    }
    return true;
  });
  return match;
}

// Compares the whole text: "1.2" is not found where "1.2 (34)" is shown.
inline bool showsText(const View* root, std::string_view text) {
  return element(root, ViewType::text, text) != nullptr;
}

}  // namespace drovane::testing
