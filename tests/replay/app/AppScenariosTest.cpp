// The application's UI scenarios (examples/ui/): each runs the whole
// application over the replay and must tell its story in the event stream
// and the snapshots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "finder/vocabulary/FinderStrings.h"
#include "replay/app/AppReplay.h"
#include "replay/app/AppScenario.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// DROVANE_FIXTURES_DIR must come from the build as a string literal. The ".." parts are only
// joined here and are resolved when a file is opened, so the examples folder has to sit two levels
// above the fixtures folder.
std::filesystem::path examplesFolder() {
  return std::filesystem::path(DROVANE_FIXTURES_DIR) / ".." / ".." / "examples" / "ui";
}

// What one window showed: its title and the labels of its controls with
// their state ("Label:on", "Picker:value", "Button:disabled").
struct Shown {
  std::string kind;
  // Empty when the snapshot holds no string for the title, so a lookup by title passes over such
  // windows.
  std::string title;
  std::vector<std::string> items;
};

// Walks the view tree depth first, a parent before its children, so `out` keeps the order of the
// tree. Views of other types add no item themselves, but their children are still visited, which
// is how controls nested in containers are found.
void collect(const nlohmann::json& view, std::vector<std::string>& out) {
  const std::string type = view.value("type", "");
  if (type == "text" || type == "button" || type == "toggle" || type == "picker") {
    // The "text" key wins over "label"; a view with neither adds an empty string, plus any state
    // suffix.
    std::string item = view.contains("text") ? view["text"].get<std::string>()
                                             : view.value("label", std::string());
    if (type == "toggle") item += view.value("on", false) ? ":on" : ":off";
    if (type == "picker") item += ":" + view.value("selected", std::string());
    // Added after the value, so a picker "Style" set to "menu" and disabled reads
    // "Style:menu:disabled". A view without the key counts as enabled.
    if (view.contains("enabled") && view["enabled"] == false) item += ":disabled";
    out.push_back(item);
  }
  if (view.contains("children")) {
    for (const auto& child : view["children"]) collect(child, out);
  }
}

// What is left of one replay once it has ended. The queries below search `events` afresh on each
// call, so they work in whatever order a test asks. The unique_ptr makes a run movable but not
// copyable.
struct AppRun {
  std::vector<nlohmann::json> events;
  std::vector<std::string> warnings;
  // Owned by the run, so the folder object lives on after runExample returns, for as long as the
  // test holds the result.
  std::unique_ptr<testing::TemporaryFolder> root;
  // The defaults as they stood at the end of the replay; a second runExample can take them as its
  // starting point.
  DefaultsDictionary storedDefaults;

  // The visible windows of the snapshot taken at `t`.
  std::vector<Shown> windowsAt(double t) const {
    for (const auto& event : events) {
      // The kind is tested first, so "t" is read from snapshots only. The time is compared
      // exactly: a test must name the very time of a snapshot, and 2.4999 would not find the one
      // at 2.5.
      if (event["event"] != "snapshot" || event["t"].get<double>() != t) continue;
      std::vector<Shown> shown;
      for (const auto& window : event["screen"]["windows"]) {
        if (!window["visible"].get<bool>()) continue;
        Shown one{window["kind"], window["title"].is_string() ? window["title"] : "", {}};
        // A window without a content tree is still listed, with no items, so counts of windows
        // include it.
        if (window["content"].is_object()) collect(window["content"], one.items);
        shown.push_back(std::move(one));
      }
      return shown;
    }
    // Records a failure but lets the test go on. The empty list returned would satisfy an
    // IsEmpty() check by itself; this failure is what tells "no windows" from "no snapshot".
    ADD_FAILURE() << "no snapshot at " << t;
    return {};
  }
  const Shown* window(double t, std::string_view title) const {
    // Keeps the windows alive after the return, since windowsAt hands back a temporary list. The
    // next call on the same thread, for whichever run, replaces the list, so a returned pointer
    // must be used up before window() is called again.
    static thread_local std::vector<Shown> kept;
    kept = windowsAt(t);
    for (const Shown& shown : kept) {
      if (shown.title == title) return &shown;
    }
    // Null means that no visible window had this title at `t`; a missing snapshot also ends here,
    // with the failure already recorded by windowsAt.
    return nullptr;
  }
  // Reads the first status item only. A time without a snapshot gives false and records nothing,
  // so the tests that expect false also call windowsAt for the same time, which does record it.
  bool statusItemVisible(double t) const {
    for (const auto& event : events) {
      if (event["event"] == "snapshot" && event["t"].get<double>() == t) {
        return event["screen"]["statusItems"].at(0)["visible"].get<bool>();
      }
    }
    return false;
  }
  // Covers the whole run in event order, not the time up to some snapshot. A call that failed is
  // kept with a suffix, as in "register:refused", so ElementsAre checks attempts as well as
  // successes.
  std::vector<std::string> loginItemCalls() const {
    std::vector<std::string> calls;
    for (const auto& event : events) {
      if (event["event"] == "loginItem") {
        calls.push_back(event["call"].get<std::string>() +
                        (event["ok"].get<bool>() ? "" : ":refused"));
      }
    }
    return calls;
  }
};

// Reads the scenario, adds the carried defaults, replays it to the end and copies out what the
// tests ask about. Each call makes its own temporary folder, so `carriedDefaults` is the only
// thing handed from one run to the next.
AppRun runExample(const std::string& name, const DefaultsDictionary& carriedDefaults = {}) {
  std::ifstream in(examplesFolder() / name);
  EXPECT_TRUE(in) << name;
  // Parsing throws on malformed or empty text, so a file that can't be opened fails the check
  // above and then ends the test here.
  auto json = nlohmann::json::parse(
      std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  AppRun run;
  run.root = std::make_unique<testing::TemporaryFolder>();
  auto loaded = appScenarioFromJSON(json, run.root->path().string());
  if (auto* error = std::get_if<ScenarioError>(&loaded)) {
    ADD_FAILURE() << name << ": " << error->message;
    // Nothing was replayed: the run goes back with no events and no stored defaults, and the test
    // continues with the failure noted.
    return run;
  }
  auto& scenario = std::get<AppScenario>(loaded);
  // Has to happen before run(), which starts the application from these entries; they go after the
  // ones the scenario file lists itself.
  for (const auto& [key, value] : carriedDefaults) {
    scenario.ui.replay.defaults.push_back({key, value});
  }
  static const FinderStrings strings = FinderStrings::builtIn();
  // The callback writes into `run` by reference. `run` is declared before `replay` and therefore
  // outlives it.
  AppReplay replay({run.root->path(), strings},
                   [&run](const ReplayEvent& event) { run.events.push_back(event.json); });
  const auto failure = replay.run(scenario);
  // The message is streamed only when the check fails, so `failure` is dereferenced only when it
  // holds something.
  EXPECT_FALSE(failure) << *failure;
  run.warnings = replay.warnings();
  // Copied while `replay` still exists; it is destroyed when this function returns.
  run.storedDefaults = replay.ui().replay().defaults().storedValues();
  return run;
}

TEST(AppScenarios, AFirstLaunchGoesThroughTheWholeFlowToDone) {
  const AppRun run = runExample("first-launch.json");
  EXPECT_THAT(run.warnings, IsEmpty());
  // The welcome window only, no popover; the warning icon while permission is missing.
  const auto first = run.windowsAt(0.5);
  // Stops the test here on a wrong count, because the next lines index the first window.
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].title, "Welcome to Drovane");
  EXPECT_THAT(first[0].items, Contains("Copy progress, always in sight."));
  // Granted while the permission step shows: the store's next poll says so.
  EXPECT_THAT(run.window(5.0, "Welcome to Drovane")->items, Contains("Access granted"));
  EXPECT_THAT(run.window(5.0, "Welcome to Drovane")->items, Not(Contains("Grant Access")));
  EXPECT_THAT(run.window(8.0, "Welcome to Drovane")->items, Contains("Show progress as:ring"));
  // Return on the last step: the switch (on for a first run) is applied.
  EXPECT_THAT(run.loginItemCalls(), ElementsAre("register"));
  EXPECT_THAT(run.windowsAt(10.0), IsEmpty());
  EXPECT_EQ(run.storedDefaults.at("completedOnboarding"), DefaultsValue(true));
  EXPECT_EQ(run.storedDefaults.at("displayMode"), DefaultsValue("ring"));
  EXPECT_EQ(run.storedDefaults.at("finishNotice"), DefaultsValue("macOS"));
}

TEST(AppScenarios, AManualLaunchWithHideWhenIdleOpensThePopover) {
  const AppRun run = runExample("manual-launch-hide-when-idle.json");
  EXPECT_THAT(run.warnings, IsEmpty());
  const auto shown = run.windowsAt(1.0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, "popover");
  // The popover is open at this moment, so the item shows in spite of the hide-when-idle setting.
  EXPECT_TRUE(run.statusItemVisible(1.0));
  // Closed by a click on the item, the idle item hides again.
  EXPECT_THAT(run.windowsAt(2.0), IsEmpty());
  EXPECT_FALSE(run.statusItemVisible(2.0));
}

TEST(AppScenarios, ALoginItemLaunchOpensNothingUntilReopened) {
  const AppRun run = runExample("login-item-launch.json");
  EXPECT_THAT(run.windowsAt(1.0), IsEmpty());
  EXPECT_FALSE(run.statusItemVisible(1.0));
  const auto reopened = run.windowsAt(2.5);
  ASSERT_EQ(reopened.size(), 1u);
  EXPECT_EQ(reopened[0].kind, "popover");
  EXPECT_TRUE(run.statusItemVisible(2.5));
  EXPECT_THAT(run.loginItemCalls(), IsEmpty());
}

TEST(AppScenarios, ASettingsSessionChangesEveryControl) {
  const AppRun run = runExample("settings-session.json");
  EXPECT_THAT(run.warnings, IsEmpty());
  const Shown* opened = run.window(1.5, "Drovane Settings");
  ASSERT_NE(opened, nullptr);
  EXPECT_THAT(opened->items, Contains("? (34)"));
  // Refused: the switch springs back, and the system log says why.
  EXPECT_THAT(run.window(2.5, "Drovane Settings")->items, Contains("Open Drovane at login:off"));
  // The list spans the session: the refused attempt comes first, and a later one succeeds, which
  // is why the reopened window below reads the switch as on.
  EXPECT_THAT(run.loginItemCalls(), ElementsAre("register:refused", "register"));
  bool logged = false;
  for (const auto& event : run.events) {
    // Once true it stays true. "message" is read only from log events, as the && stops before it
    // for the others.
    logged = logged ||
             (event["event"] == "log" &&
              event["message"] == "Drovane: failed to update login item: Operation not permitted");
  }
  EXPECT_TRUE(logged);
  // Waiting for the permission, then refused: back to the menu bar with its note.
  EXPECT_THAT(run.window(11.1, "Drovane Settings")->items,
              Contains("Waiting for notification permission…"));
  // The pointer stays valid through the three checks that follow because none of them calls
  // window().
  const Shown* refused = run.window(12.0, "Drovane Settings");
  EXPECT_THAT(refused->items, Contains("Notification style:menu"));
  EXPECT_THAT(refused->items,
              Contains("Notifications aren’t allowed for Drovane. Using Menu bar notice instead."));
  EXPECT_THAT(refused->items, Contains("Dismiss after:10"));
  // The framework's own window, and the check disabled while it shows.
  EXPECT_NE(run.window(16.5, "You're up to date."), nullptr);
  EXPECT_THAT(run.window(16.5, "Drovane Settings")->items, Contains("Check for Updates…:disabled"));
  // Replayed from the settings: a fresh flow on its first step.
  EXPECT_THAT(run.window(18.5, "Welcome to Drovane")->items, Contains("Back:disabled"));
  // Reopened later: a fresh window reads everything back.
  const Shown* reopened = run.window(22.0, "Drovane Settings");
  ASSERT_NE(reopened, nullptr);
  for (const char* item :
       {"Open Drovane at login:on", "Show progress as:bar", "Hide icon when idle:on",
        "Show menu bar notice:off", "Notification style:menu", "Notify when:all", "Auto-dismiss:on",
        "Check for updates automatically:off"}) {
    EXPECT_THAT(reopened->items, Contains(item));
  }
  EXPECT_EQ(run.storedDefaults.at("finishSeconds"), DefaultsValue(std::int64_t{10}));
  // The reopened window reads this switch as off, yet the application's stored defaults hold no
  // key of this name.
  EXPECT_FALSE(run.storedDefaults.contains("automaticallyChecksForUpdates"));
}

TEST(AppScenarios, ALoginItemAskedForOnADiskImageIsRegisteredAtTheNextLaunch) {
  const AppRun image = runExample("pending-login-item-1-disk-image.json");
  EXPECT_THAT(image.warnings, IsEmpty());
  EXPECT_THAT(image.window(3.5, "Welcome to Drovane")->items,
              Contains("Move Drovane to your Applications folder and open it from there, or it "
                       "won't be here after a restart."));
  EXPECT_THAT(image.loginItemCalls(), IsEmpty());
  // The request made on the disk image survives only as this key. The second half of the test
  // depends on it, hence the assertion.
  ASSERT_TRUE(image.storedDefaults.contains("openAtLoginPending"));
  EXPECT_THAT(image.windowsAt(6.0), IsEmpty());

  // The next launch, from the Applications folder, with what the first stored.
  const AppRun installed = runExample("pending-login-item-2-installed.json", image.storedDefaults);
  EXPECT_THAT(installed.loginItemCalls(), ElementsAre("register"));
  // The key is removed in the launch that registers, so the request is not left for a later one.
  EXPECT_FALSE(installed.storedDefaults.contains("openAtLoginPending"));
  EXPECT_THAT(installed.windowsAt(1.0), IsEmpty());  // no first-run window again
}

TEST(AppScenarios, TheSettingsLoginSwitchWithdrawsAPendingRequestAndShowsWhereToTurnItOn) {
  const AppRun run = runExample("login-item-in-settings.json");
  EXPECT_THAT(run.warnings, IsEmpty());
  // On, then off again: carried out at once, and the request left by the
  // first run is gone with it.
  EXPECT_THAT(run.loginItemCalls(), ElementsAre("register", "unregister"));
  EXPECT_FALSE(run.storedDefaults.contains("openAtLoginPending"));
  const Shown* settled = run.window(2.5, "Drovane Settings");
  ASSERT_NE(settled, nullptr);
  EXPECT_THAT(settled->items, Contains("Open Drovane at login:off"));
  EXPECT_THAT(settled->items, Not(Contains("Drovane is switched off in Login Items.")));
  // Switched off in Login Items meanwhile: on coming back, the hint and its
  // button.
  const Shown* switchedOff = run.window(4.0, "Drovane Settings");
  ASSERT_NE(switchedOff, nullptr);
  EXPECT_THAT(switchedOff->items, Contains("Drovane is switched off in Login Items."));
  EXPECT_THAT(switchedOff->items, Contains("Open Login Items…"));
  // The switch reads off here just as it did at 2.5; only the hint and its button tell the two
  // situations apart.
  EXPECT_THAT(switchedOff->items, Contains("Open Drovane at login:off"));
}

TEST(AppScenarios, ApplicationKeysAreCheckedAndNeedALaunch) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Each entry but the "need launch" one includes "launch", so the named key is what gets refused
  // and not the absent launch.
  const Case cases[] = {
      {R"({"launch": {"kind": "sideways"}})", "launch.kind"},
      {R"({"launch": {"version": ["1.2"]}})", "launch.version"},
      {R"({"launch": {"bundlePath": "relative"}})", "launch.bundlePath"},
      {R"({"launch": {}, "loginItem": {"status": "on"}})", "loginItem.status"},
      {R"({"launch": {}, "updater": {"readyAfter": -1}})", "updater.readyAfter"},
      {R"({"loginItem": {"status": 1}})", "need launch"},
      {R"({"launch": {}, "steps": [{"at": 1, "loginItem": {"refuse": 1}}]})",
       "steps[0].loginItem.refuse"},
  };
  for (const Case& c : cases) {
    const auto loaded = appScenarioFromJSON(nlohmann::json::parse(c.json), "/tmp");
    // std::get below would throw on a scenario that loaded, so the type is asserted first, with
    // the input in the message.
    ASSERT_TRUE(std::holds_alternative<ScenarioError>(loaded)) << c.json;
    EXPECT_THAT(std::get<ScenarioError>(loaded).message, ::testing::HasSubstr(c.error)) << c.json;
  }
  // Step answers follow the steps' order in time.
  const auto loaded = appScenarioFromJSON(
      nlohmann::json::parse(R"({"launch": {}, "steps": [{"at": 2, "loginItem": {"status": 2}},
                                                          {"at": 1}]})"),
      "/tmp");
  const auto& scenario = std::get<AppScenario>(loaded);
  // One entry per step, even for a step without an answer. The file lists the step at 2 first, but
  // after ordering by time index 0 is the step at 1, which is empty, and index 1 is the step at 2,
  // with status 2.
  ASSERT_EQ(scenario.stepLoginItems.size(), 2u);
  EXPECT_FALSE(scenario.stepLoginItems[0]);
  EXPECT_EQ(scenario.stepLoginItems[1]->status, 2);
}

}  // namespace
}  // namespace drovane
