/*
 * Runs a scenario through the UI replay and, when it has launch, puts the whole application on
 * top. For that, run sets two hooks on the UI replay: one launches the application when the menu
 * bar is due, the other changes the login-item answers before a step's inputs. The application is
 * handed the replay's own defaults, workspace and store, plus a wrapper around the login record.
 * Its login-item changes, opened URLs and system-log lines go through emit into the replay's one
 * event stream.
 */
#include "replay/app/AppReplay.h"

#include <cmath>

#include "app/LaunchKind.h"
#include "app/UpdateWindowPresenter.h"

namespace drovane {

// The scripted record, reporting every change asked of it to the stream.
class AppReplay::ObservedLoginRecord final : public MainAppService {
 public:
  ObservedLoginRecord(AppReplay& replay, MainAppService& record)
      : replay_(replay), record_(record) {}

  int status() const override { return record_.status(); }
  std::optional<LoginItemError> registerItem() override {
    return report("register", record_.registerItem());
  }
  std::optional<LoginItemError> unregisterItem() override {
    return report("unregister", record_.unregisterItem());
  }
  void openLoginItemsSettings() override {
    record_.openLoginItemsSettings();
    nlohmann::ordered_json fields;
    fields["url"] = "x-apple.systempreferences:com.apple.LoginItems-Settings.extension";
    replay_.emit("openURL", std::move(fields));
  }

 private:
  // The argument is evaluated before this body runs, so the record has already answered when the
  // event goes out. The error is passed back unchanged, so the application sees the record's own
  // answer.
  std::optional<LoginItemError> report(std::string_view call, std::optional<LoginItemError> error) {
    nlohmann::ordered_json fields;
    fields["call"] = call;
    fields["ok"] = !error.has_value();
    replay_.emit("loginItem", std::move(fields));
    return error;
  }

  AppReplay& replay_;
  MainAppService& record_;
};

// settings is copied into settings_ before it is moved into ui_, because launch still needs the
// strings later. This relies on settings_ being declared before ui_.
AppReplay::AppReplay(Replay::Settings settings, ReplayEventSink sink)
    : settings_(settings),
      ui_(std::move(settings), std::move(sink)),
      observedRecord_(std::make_unique<ObservedLoginRecord>(*this, loginRecord_)) {}

AppReplay::~AppReplay() {
  // The application refers to the UI replay's pieces: it goes first.
  app_.reset();
}

// The time comes first and is rounded to microseconds, so 1.2345678 is written as 1.234568.
void AppReplay::emit(std::string_view event, nlohmann::ordered_json fields) {
  nlohmann::ordered_json line;
  line["t"] = std::round(ui_.replay().now() * 1e6) / 1e6;
  line["event"] = event;
  for (auto& [key, value] : fields.items()) line[key] = std::move(value);
  ui_.replay().emitEvent(std::move(line));
}

void AppReplay::applyLoginItem(const LoginItemAnswers& answers) {
  if (answers.status) loginRecord_.setStatus(*answers.status);
  if (answers.refuse) loginRecord_.setRefuse(*answers.refuse);
}

std::optional<std::string> AppReplay::run(const AppScenario& scenario) {
  if (scenario.launch) {
    // Set before the launch, so that the application already meets these answers while starting.
    applyLoginItem(scenario.loginItem);
    // Both hooks hold a reference to the caller's scenario, so it must outlive the run.
    ui_.launchApplication = [this, &scenario] { return launch(scenario); };
    ui_.beforeInputs = [this, &scenario](std::size_t step) {
      if (step < scenario.stepLoginItems.size() && scenario.stepLoginItems[step]) {
        applyLoginItem(*scenario.stepLoginItems[step]);
      }
    };
  }
  return ui_.run(scenario.ui);
}

std::shared_ptr<MenuBarController> AppReplay::launch(const AppScenario& scenario) {
  const ScenarioLaunch& launch = *scenario.launch;
  Replay& replay = ui_.replay();
  const BundleInfo bundle{launch.bundlePath, launch.bundlePath + "/drovane", launch.shortVersion,
                          launch.buildVersion};
  // The framework's own timers are not the store's: keep them out of the
  // stream's poll intervals.
  updater_ = std::make_unique<LocalFeedUpdater>(LocalFeedUpdater::Settings{
      replay.runtime(), frameworkDefaults_, std::nullopt, bundle.shortVersion,
      bundle.buildVersion, scenario.updaterReadyAfter, toolkitUpdateWindow(ui_.toolkit())});

  std::optional<AppleEvent> event;
  switch (launch.kind) {
    case ScenarioLaunch::Kind::manual:
      event = launchEvent(LaunchKind::manual);
      break;
    case ScenarioLaunch::Kind::loginItem:
      event = launchEvent(LaunchKind::loginItem);
      break;
    case ScenarioLaunch::Kind::service:
      event = launchEvent(LaunchKind::service);
      break;
    case ScenarioLaunch::Kind::none:
      break;
  }
  // Built after updater_, which it is handed here; the members are declared in the same order, so
  // the application is also destroyed first.
  app_ = std::make_unique<DrovaneApp>(DrovaneApp::Platform{
      replay.observedRuntime(), ui_.toolkit(), replay.defaults(), replay.accessibility(),
      replay.workspace(), ui_.notificationCenter(), *observedRecord_, *updater_, settings_.strings,
      Logger(), Logger(), bundle,
      [this](std::string_view url) {
        nlohmann::ordered_json fields;
        fields["url"] = url;
        emit("openURL", std::move(fields));
        return true;
      },
      [this](std::string_view line) {
        nlohmann::ordered_json fields;
        fields["category"] = "NSLog";
        fields["level"] = "default";
        fields["message"] = line;
        emit("log", std::move(fields));
      },
      ui_.tracked(), event, [&replay] { return replay.sharedStore(); }});
  // The UI replay keeps the returned menu bar and uses it for the popover and the notices, as it
  // would its own.
  app_->launch();
  return app_->menuBar();
}

}  // namespace drovane
