/*
 * Wires a menu bar controller to a transfer store and to in-memory platform objects that share one
 * virtual runtime. A test builds the harness, calls start(), replaces what Finder shows, and then
 * advances the time so that the store can poll the new state. The callbacks given to the
 * controller write into plain vectors, which the test reads afterwards. The accessors that go
 * through the controller need start() to have run.
 */
#pragma once

// A menu bar over a real store, a scripted Finder, the toolkit and an
// in-memory notification centre, all in virtual time.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menubar/FinishNotifications.h"
#include "menubar/MenuBarController.h"
#include "menubar/SystemNotificationClient.h"
#include "tracking/TrackedTransfers.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/appkit/InputDispatch.h"
#include "platform/appkit/Toolkit.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/foundation/BundleIdentifier.h"
#include "platform/log/MemoryLogSink.h"
#include "platform/notifications/InMemoryNotificationCenter.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/workspace/InMemoryWorkspace.h"
#include "preferences/PreferenceDefaults.h"
#include "support/FinderTestSupport.h"
#include "tracking/TransferStore.h"

namespace drovane::testing {

// Built on first use and kept until the process ends, so the reference stays valid for every
// harness.
inline const FinderStrings& builtInStrings() {
  static const FinderStrings strings = FinderStrings::builtIn();
  return strings;
}

inline constexpr ProcessID kOwnProcess = 100;
inline constexpr ProcessID kFinderProcess = 501;
inline constexpr ProcessID kEditorProcess = 777;

// One progress row of Finder at `percent`.
inline ProgressRowDescription copyRow(std::string id, double percent,
                                      std::string name = "Report.pdf") {
  // The secondary text is the same at every percent, so two calls with the same id and name differ
  // only in their progress.
  return ProgressRowDescription{std::move(id),
                                "Copying \u201c" + name + "\u201d to \u201cDocuments\u201d",
                                "1 MB of 4 MB \u2013 About 5 seconds", percent};
}

// Member order matters: the runtime comes before the objects built from it, and the notification
// centre before the toolkit that is given its address.
class MenuBarHarness {
 public:
  explicit MenuBarHarness(DefaultsDictionary stored = {}) : defaults(std::move(stored)) {
    registerPreferenceDefaults(defaults);
    workspace.setRunningApplications({{"com.example.editor", kEditorProcess}});
    workspace.setFrontmost(kEditorProcess);
    showFinder({});
    toolkit.setNotificationCenter(&centre);
    DiskChecks disk;
    // Every finish check answers with proof of completion, so the outcome doesn't depend on files
    // on the disk.
    disk.finished = [](const Transfer&, double, const CopyDestination&) {
      return CheckResult::proof(TransferOutcome::complete);
    };
    disk.quickCopy = [](double, double, const CopyDestination&) { return true; };
    const Logger log(std::string(kBundleIdentifier), "Finish", {logSink});
    store = TransferStore::create(TransferStore::Services{runtime, finder, workspace, defaults, log,
                                                          log.withCategory("Trace"),
                                                          builtInStrings(), disk});
    announcements = FinishNotifications::create(defaults, systemNotificationClient(centre));
  }

  // Drops the controller before the store it was created with, while the toolkit, the workspace
  // and the runtime still exist.
  ~MenuBarHarness() {
    controller.reset();
    store.reset();
  }

  // Builds the controller; the store starts polling an empty Finder, so
  // rows shown later count as started.
  MenuBarController& start() {
    // The callbacks capture this, so the controller must not call them after the harness is gone.
    // showSettings records whether the popover was shown at the moment of the call, not
    // afterwards.
    controller = MenuBarController::create(
        store, {.toolkit = toolkit,
                .defaults = defaults,
                .workspace = workspace,
                .accessibility = finder,
                .finishNotifications = announcements,
                .tracked = tracked,
                .openURL = [this](const std::string& url) { openedURLs.push_back(url); },
                .showSettings = [this] { settingsShown.push_back(popoverShownNow()); }});
    store->start();
    runtime.runUntilIdle();
    return *controller;
  }

  // Replaces Finder's whole state. The process is read for the workspace first, because the last
  // line moves the state away.
  void showFinder(std::vector<ElementDescription> windows) {
    FinderState state = finderWith(std::move(windows));
    workspace.setApplication(kFinderBundleIdentifier, state.finderProcess());
    finder.setState(std::move(state));
  }
  // Rows left out of the new list disappear from Finder, since the single progress window is
  // rebuilt from it.
  void showRows(const std::vector<ProgressRowDescription>& rows) {
    showFinder({progressWindow("progress", rows)});
  }

  void advance(double seconds) { runtime.advanceBy(seconds); }

  StatusBarButton& button() { return *controller->statusItem()->button(); }
  // Also answers before start(), when there is no controller yet: the result is then false.
  bool popoverShownNow() const { return controller && controller->popover()->isShown(); }
  const std::shared_ptr<Window>& finishPanel() { return controller->finishNotice()->panel(); }
  const std::shared_ptr<Window>& startPanel() { return controller->startNotice()->panel(); }

  VirtualRuntime runtime{VirtualRuntime::Start{100.0, 1'700'000'000.0}};
  InMemoryAccessibility finder{runtime.clock()};
  InMemoryWorkspace workspace{kOwnProcess};
  InMemoryUserDefaults defaults;
  std::shared_ptr<MemoryLogSink> logSink = std::make_shared<MemoryLogSink>();
  InMemoryNotificationCenter centre{runtime, AuthorizationStatus::authorized};
  Toolkit toolkit{runtime};
  InputDispatch input{toolkit};
  TrackedTransfers tracked{std::nullopt};
  std::shared_ptr<TransferStore> store;
  std::shared_ptr<FinishNotifications> announcements;
  std::shared_ptr<MenuBarController> controller;
  std::vector<std::string> openedURLs;
  std::vector<bool> settingsShown;
};

}  // namespace drovane::testing
