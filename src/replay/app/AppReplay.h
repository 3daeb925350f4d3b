#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DrovaneApp.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/loginitem/InMemoryMainAppService.h"
#include "platform/updater/LocalFeedUpdater.h"
#include "replay/app/AppScenario.h"
#include "replay/ui/UiReplay.h"

namespace drovane {

// The UI replay with the whole application on top of it: when the scenario
// has `launch`, the application is launched (DrovaneApp, its delegate's
// steps in order) over the replay's store, scripted Finder, defaults and
// workspace, the toolkit and the in-memory notification centre, with a
// login-item record and an update framework whose answers the scenario
// scripts. Without `launch`, only the menu bar runs (UiReplay).
//
// Events, in addition to the UI replay's: `loginItem` (`call`: register |
// unregister, `ok`) for each change asked of the system, and `log` with the
// category "NSLog" for the system-log line of a refused change.
//
// Single-threaded: everything runs on the calling thread.
class AppReplay {
 public:
  AppReplay(Replay::Settings settings, ReplayEventSink sink);
  ~AppReplay();
  AppReplay(const AppReplay&) = delete;
  AppReplay& operator=(const AppReplay&) = delete;

  std::optional<std::string> run(const AppScenario& scenario);
  std::vector<std::string> warnings() const { return ui_.warnings(); }

  // Valid once `run` has launched the application.
  DrovaneApp* application() { return app_.get(); }
  UiReplay& ui() { return ui_; }
  InMemoryMainAppService& loginItemRecord() { return loginRecord_; }

 private:
  class ObservedLoginRecord;
  std::shared_ptr<MenuBarController> launch(const AppScenario& scenario);
  void applyLoginItem(const LoginItemAnswers& answers);
  void emit(std::string_view event, nlohmann::ordered_json fields);

  Replay::Settings settings_;
  UiReplay ui_;
  InMemoryMainAppService loginRecord_;
  std::unique_ptr<ObservedLoginRecord> observedRecord_;
  InMemoryUserDefaults frameworkDefaults_;
  std::unique_ptr<LocalFeedUpdater> updater_;
  std::unique_ptr<DrovaneApp> app_;
};

}  // namespace drovane
