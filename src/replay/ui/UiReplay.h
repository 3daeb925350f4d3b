#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "menubar/FinishNotifications.h"
#include "menubar/MenuBarController.h"
#include "platform/appkit/InputDispatch.h"
#include "platform/appkit/Toolkit.h"
#include "platform/notifications/InMemoryNotificationCenter.h"
#include "replay/Replay.h"
#include "replay/ui/UiScenario.h"
#include "tracking/TrackedTransfers.h"

namespace drovane {

// The replay (real scanner, activity, store and finish pipeline over a
// scripted Finder, in virtual time) with the real menu bar on top: the
// status item, the popover, the notice panels and the finish announcements,
// over the desktop toolkit and an in-memory notification centre whose
// answers the scenario scripts. The user's inputs are dispatched into the
// toolkit as clicks and taps; `snapshot` steps write the whole screen.
//
// Without the application, the replay stands in for the two things the
// application delegate does for the menu bar: it answers the notification
// centre's will-present with banner, list and sound, and a click on a
// delivered notification, or reopening the application, opens the popover.
//
// Events, in addition to the replay's (docs/ui.md): `snapshot` (`screen`,
// `notices`), `notification` (`id`, `title`, `body`: one posted), `openURL`
// (`url`) and `terminate`, after which the run ends.
//
// Single-threaded: everything runs on the calling thread.
class UiReplay {
 public:
  UiReplay(Replay::Settings settings, ReplayEventSink sink);
  ~UiReplay();
  UiReplay(const UiReplay&) = delete;
  UiReplay& operator=(const UiReplay&) = delete;

  // Runs the whole scenario. Absent on success; else why the run could not
  // go on (a file operation failed on disk).
  std::optional<std::string> run(const UiScenario& scenario);

  // Notes about steps that could not do anything (an input that found
  // nothing to act on, a cancel with no transfer), with their time.
  std::vector<std::string> warnings() const;

  // The screen as the `snapshot` event writes it: {"screen", "notices"}.
  nlohmann::ordered_json snapshot() const;

  // The whole application instead of the menu bar alone: when set, `run`
  // calls it where it would build the menu bar (after the screens, the
  // notification answers and the tracked count are in place, before the
  // store starts); it launches the application over this replay's pieces
  // and answers the menu bar that launch made. The replay's start and
  // finish events stay in front of the menu bar's.
  std::function<std::shared_ptr<MenuBarController>()> launchApplication;
  // Called at each step, after its replay parts and before its inputs, with
  // the step's index.
  std::function<void(std::size_t step)> beforeInputs;

  // For tests and benchmarks; valid once `run` has begun.
  Replay& replay() { return replay_; }
  Toolkit& toolkit() { return toolkit_; }
  TrackedTransfers& tracked() { return *tracked_; }
  InMemoryNotificationCenter& notificationCenter() { return centre_; }
  const std::shared_ptr<MenuBarController>& menuBar() const { return menuBar_; }
  const std::shared_ptr<FinishNotifications>& finishNotifications() const {
    return finishNotifications_;
  }

 private:
  void buildMenuBar(const UiScenario& scenario);
  void buildOwnMenuBar();
  void applyAnswers(const NotificationAnswers& answers);
  void applyUi(const UiStep& step);
  void dispatch(const UiInput& input);
  void noteDelivered();
  void warn(const std::string& what);

  Replay replay_;
  // Outlives the toolkit, which shows its delivered notifications.
  InMemoryNotificationCenter centre_;
  Toolkit toolkit_;
  InputDispatch input_;
  std::unique_ptr<TrackedTransfers> tracked_;
  std::shared_ptr<FinishNotifications> finishNotifications_;
  std::shared_ptr<MenuBarController> menuBar_;
  PromptAnswer promptAnswer_ = PromptAnswer::grant;
  double promptDelay_ = 0;
  std::size_t postedSeen_ = 0;
  bool terminated_ = false;
  std::vector<std::string> warnings_;
};

}  // namespace drovane
