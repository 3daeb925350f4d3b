// drovane: the application. One instance per user session; a second launch
// forwards how it was launched to the running one (which reopens only for
// a launch the user made) and ends.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/DrovaneApp.h"
#include "app/LaunchKind.h"
#include "app/UpdateWindowPresenter.h"
#include "finder/vocabulary/FinderStrings.h"
#include "platform/accessibility/FinderTreeJSON.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/appkit/HeadlessConsole.h"
#include "platform/appkit/Toolkit.h"
#include "platform/bundle/BundleInfo.h"
#include "platform/defaults/FileUserDefaults.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/defaults/StandardUserDefaults.h"
#include "platform/foundation/BundleIdentifier.h"
#include "platform/instance/SingleInstance.h"
#include "platform/log/StderrLogSink.h"
#include "platform/loginitem/XdgAutostartService.h"
#include "platform/notifications/InMemoryNotificationCenter.h"
#include "platform/runtime/SignalWaiter.h"
#include "platform/runtime/ThreadedRuntime.h"
#include "platform/session/RemoteAccessibility.h"
#include "platform/session/RemoteWorkspace.h"
#include "platform/session/SessionConnection.h"
#include "platform/session/SessionDisplay.h"
#include "platform/session/SessionNotificationCenter.h"
#include "platform/updater/LocalFeedUpdater.h"
#include "platform/workspace/InMemoryWorkspace.h"
#include "tracking/TrackedTransfers.h"

namespace drovane {
namespace {

constexpr std::string_view kLoginItemsPaneURL =
    "x-apple.systempreferences:com.apple.LoginItems-Settings.extension";
constexpr ProcessID kHeadlessFinderPID = 501;

int fail(const std::string& message) {
  std::cerr << "drovane: " << message << "\n";
  return 1;
}

std::optional<FinderState> finderState(const CommandLine& line, std::string& error) {
  FinderState state;
  state.pid = kHeadlessFinderPID;
  if (!line.finderTree) return state;
  std::ifstream in(*line.finderTree, std::ios::binary);
  if (!in) {
    error = "cannot read " + *line.finderTree;
    return std::nullopt;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto loaded = loadFinderTree(text);
  if (const auto* problem = std::get_if<FinderTreeError>(&loaded)) {
    error = *line.finderTree + ": " + problem->message;
    return std::nullopt;
  }
  return std::get<FinderState>(std::move(loaded));
}

std::unique_ptr<UserDefaults> updaterDefaults(
    std::optional<std::filesystem::path> configuration = userConfigurationFolder()) {
  if (configuration) {
    return std::make_unique<FileUserDefaults>(*configuration / "drovane" /
                                              (std::string(kBundleIdentifier) + ".Updater.plist"));
  }
  return std::make_unique<InMemoryUserDefaults>();
}

std::optional<std::filesystem::path> updateFeed() {
  const char* feed = std::getenv(kUpdateFeedVariable);
  if (feed == nullptr || *feed == '\0') return std::nullopt;
  return std::filesystem::path(feed);
}

// The platform services of the way the application runs: the in-process
// stand-ins or the desktop session's.
struct Surroundings {
  const CommandLine& line;
  ThreadedRuntime& runtime;
  Toolkit& toolkit;
  Accessibility& accessibility;
  Workspace& workspace;
  NotificationCenter& centre;
  const FinderStrings& strings;
  const BundleInfo& bundle;
  const Logger& finish;
  std::function<bool(std::string_view url)> openURL;
  // Where the preferences, the updater's state and the login item live;
  // none: settings last only until quit.
  std::optional<std::filesystem::path> configuration;
};

// The application and the services it owns; destroyed in reverse order,
// the application first.
struct OwnedApp {
  std::unique_ptr<UserDefaults> defaults;
  std::unique_ptr<UserDefaults> frameworkDefaults;
  std::unique_ptr<XdgAutostartService> loginRecord;
  std::unique_ptr<LocalFeedUpdater> updater;
  std::unique_ptr<TrackedTransfers> tracked;
  std::unique_ptr<DrovaneApp> app;
};

// The one place the application's platform is put together.
std::unique_ptr<OwnedApp> makeApp(const Surroundings& around) {
  const auto& configuration = around.configuration;
  auto owned = std::make_unique<OwnedApp>();
  owned->defaults =
      configuration ? std::make_unique<FileUserDefaults>(
                          *configuration / "drovane" / (std::string(kBundleIdentifier) + ".plist"))
                    : makeStandardUserDefaults();
  owned->frameworkDefaults = updaterDefaults(configuration);
  owned->loginRecord = std::make_unique<XdgAutostartService>(
      XdgAutostartService::Settings{configuration ? *configuration / "autostart"
                                                  : std::filesystem::path("/nonexistent/autostart"),
                                    std::string(kBundleIdentifier), around.bundle.executablePath,
                                    [openURL = around.openURL] { openURL(kLoginItemsPaneURL); }});
  owned->updater = std::make_unique<LocalFeedUpdater>(LocalFeedUpdater::Settings{
      around.runtime, *owned->frameworkDefaults, updateFeed(), around.bundle.shortVersion,
      around.bundle.buildVersion, 0.0, toolkitUpdateWindow(around.toolkit)});
  owned->tracked = std::make_unique<TrackedTransfers>(TrackedTransfers::defaultFile());
  owned->app = std::make_unique<DrovaneApp>(DrovaneApp::Platform{
      around.runtime, around.toolkit, *owned->defaults, around.accessibility, around.workspace,
      around.centre, *owned->loginRecord, *owned->updater, around.strings, around.finish,
      around.finish.withCategory("Trace"), around.bundle, around.openURL,
      [](std::string_view message) { std::cerr << message << "\n"; }, *owned->tracked,
      launchEvent(around.line.launchKind)});
  return owned;
}

// Runs the application over the in-process stand-ins until it is asked to
// terminate, a signal arrives, or (with --stdio) the input ends.
int runHeadless(const CommandLine& line, ThreadedRuntime& runtime, Toolkit& toolkit,
                const BundleInfo& bundle) {
  std::string error;
  auto state = finderState(line, error);
  if (!state) return fail(error);
  const auto finderPID = state->finderProcess();

  InMemoryAccessibility accessibility(runtime.clock(), std::move(*state));
  accessibility.setTrusted(true);
  InMemoryWorkspace workspace(static_cast<ProcessID>(::getpid()));
  workspace.setApplication(kFinderBundleIdentifier, finderPID);
  workspace.setOnResign([&toolkit] { toolkit.application().deactivate(); });
  InMemoryNotificationCenter centre(runtime);
  toolkit.setNotificationCenter(&centre);

  std::unique_ptr<HeadlessConsole> console;
  if (line.stdio) console = std::make_unique<HeadlessConsole>(toolkit, centre, stdout);
  auto openURL = [stdio = line.stdio](std::string_view url) {
    if (stdio) {
      std::cout << nlohmann::json{{"openURL", url}}.dump() << std::endl;
    } else {
      std::cerr << "drovane: would open " << url << "\n";
    }
    return true;
  };
  auto sink = std::make_shared<StderrLogSink>();
  const Logger finish(std::string(kBundleIdentifier), "Finish", {sink});
  const auto owned =
      makeApp({line, runtime, toolkit, accessibility, workspace, centre, FinderStrings::shared(),
               bundle, finish, openURL, userConfigurationFolder()});
  toolkit.application().onTerminate = [&runtime] { runtime.stop(); };

  runtime.postToMain([&owned] { owned->app->launch(); });
  // The input's reader blocks on a pipe and is left behind when the program
  // ends: it reaches the main thread only through the inbox, which is closed
  // once the run is over.
  struct Inbox {
    std::mutex mutex;
    ThreadedRuntime* runtime = nullptr;
  };
  auto inbox = std::make_shared<Inbox>();
  inbox->runtime = &runtime;
  if (console) {
    std::thread([inbox, console = console.get()] {
      std::string input;
      while (std::getline(std::cin, input)) {
        std::lock_guard lock(inbox->mutex);
        if (!inbox->runtime) return;
        inbox->runtime->postToMain([console, input] { console->handle(input); });
      }
      // After the lines already handed over.
      std::lock_guard lock(inbox->mutex);
      if (inbox->runtime) {
        inbox->runtime->postToMain([runtime = inbox->runtime] { runtime->stop(); });
      }
    }).detach();
  }
  runtime.run();
  // A scan or disk check may still be running on a queue: it uses what this
  // function is about to destroy.
  runtime.stopQueues();
  {
    std::lock_guard lock(inbox->mutex);
    inbox->runtime = nullptr;
  }
  toolkit.setNotificationCenter(nullptr);
  return 0;
}

// The application in a desktop session: Accessibility, the workspace, the
// notification centre and the screen are the session's. It launches once
// the session has welcomed it, with the welcome's configuration folder (for
// preferences and the login item) and Finder's resources; until then, and
// while the session is away, nothing waits on the socket.
int runInSession(const CommandLine& line, ThreadedRuntime& runtime, Toolkit& toolkit,
                 const BundleInfo& bundle, const std::filesystem::path& socket) {
  auto sink = std::make_shared<StderrLogSink>();
  const Logger finish(std::string(kBundleIdentifier), "Finish", {sink});
  auto session = SessionConnection::create(
      runtime, {socket, std::string(kBundleIdentifier), "Drovane", finish.withCategory("Session")});
  SessionNotificationCenter centre(runtime, *session);
  toolkit.setNotificationCenter(&centre);
  SessionDisplay display(toolkit, *session);
  auto openURL = [&session](std::string_view url) {
    session->openURL(std::string(url));
    return true;
  };

  std::unique_ptr<FinderStrings> strings;
  std::unique_ptr<OwnedApp> launched;
  session->onConnectionChange([&](bool connected) {
    if (!connected || launched) return;
    const nlohmann::json& welcome = session->welcome();
    std::optional<std::filesystem::path> configuration = userConfigurationFolder();
    if (welcome.contains("configHome") && welcome["configHome"].is_string()) {
      configuration = std::filesystem::path(welcome["configHome"].get<std::string>());
    }
    strings = std::make_unique<FinderStrings>(
        welcome.contains("finderResources") && welcome["finderResources"].is_string()
            ? loadFinderStrings(welcome["finderResources"].get<std::string>())
            : FinderStrings::shared());
    launched = makeApp({line, runtime, toolkit, session->accessibility(), session->workspace(),
                        centre, *strings, bundle, finish, openURL, configuration});
    launched->app->launch();
  });
  toolkit.application().onTerminate = [&runtime] { runtime.stop(); };
  session->start();
  runtime.run();
  // Queued work uses the application, its strings and the session's
  // Accessibility: it ends before they go.
  runtime.stopQueues();
  launched.reset();
  toolkit.setNotificationCenter(nullptr);
  return 0;
}

int run(const CommandLine& line) {
  // Signals end the run through one waiting thread, never in a handler.
  SignalWaiter stopSignals({SIGINT, SIGTERM});

  ThreadedRuntime runtime;
  Toolkit toolkit(runtime);
  InstanceClaim claim = claimSingleInstance(
      defaultInstanceFolder(),
      [&runtime, &toolkit](std::string_view launchKind) {
        if (!laterLaunchReopens(launchKind)) return;
        runtime.postToMain([&toolkit] { toolkit.application().reopen(); });
      },
      launchKindName(line.launchKind));
  if (claim.result == InstanceClaim::Result::reopenedRunning) return 0;
  if (claim.result == InstanceClaim::Result::failed) return fail(claim.error);

  stopSignals.start([&runtime](int) { runtime.stop(); });

  // In a desktop session (DROVANE_DESKTOP_SOCKET) unless asked to run
  // headless; without one, headless.
  const auto socket = line.headless ? std::nullopt : SessionConnection::socketFromEnvironment();
  const int status = socket ? runInSession(line, runtime, toolkit, mainBundleInfo(), *socket)
                            : runHeadless(line, runtime, toolkit, mainBundleInfo());
  claim.instance.reset();
  stopSignals.stop();
  return status;
}

}  // namespace
}  // namespace drovane

int main(int argc, char** argv) {
  const auto parsed = drovane::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* error = std::get_if<drovane::CommandLineError>(&parsed)) {
    std::cerr << "drovane: " << error->message << "\n" << drovane::kUsage << "\n";
    return 2;
  }
  const auto& line = std::get<drovane::CommandLine>(parsed);
  if (line.help) {
    std::cout << drovane::kUsage << "\n";
    return 0;
  }
  return drovane::run(line);
}
