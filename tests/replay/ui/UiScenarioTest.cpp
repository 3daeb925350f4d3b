/*
 * Checks how scenario JSON becomes either a UiScenario or a ScenarioError, without running a
 * replay. Both helpers call uiScenarioFromJSON with the same fixed root and unpack the variant it
 * returns: load expects a scenario and records a test failure otherwise, while refusal expects an
 * error and returns its message. The accepting tests then compare parsed fields and the input held
 * by each step, and the refusing test compares complete messages, path included.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "replay/ui/UiScenario.h"

namespace drovane {
namespace {

using nlohmann::json;

// ADD_FAILURE does not stop the test, so after a refusal the caller goes on with a default
// UiScenario. Callers therefore assert on optionals and step counts before they dereference or
// index.
UiScenario load(const json& document) {
  auto loaded = uiScenarioFromJSON(document, "/tmp/root");
  if (auto* error = std::get_if<ScenarioError>(&loaded)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  return std::get<UiScenario>(std::move(loaded));
}

// An accepted document gives "accepted", which matches no message in the table, so input that
// should have been refused fails the comparison and shows why.
std::string refusal(const json& document) {
  auto loaded = uiScenarioFromJSON(document, "/tmp/root");
  if (auto* error = std::get_if<ScenarioError>(&loaded)) return error->message;
  return "accepted";
}

TEST(UiScenario, ReadsTheMenuBarKeysAndKeepsItsStepsBesideTheReplays) {
  const UiScenario scenario = load(json::parse(R"({
    "defaults": {"displayMode": "ring"},
    "notifications": {"status": "denied", "answer": "refuse", "delay": 0.5, "postFails": true},
    "screens": [[0, 0, 1512, 982], [1512, 0, 1920, 1080]], "statusItemScreen": 1,
    "trackedTransfers": 2,
    "steps": [{"at": 3, "ui": {"tap": "Quit"}},
              {"at": 1, "ui": {"click": "statusItem"}, "snapshot": true},
              {"at": 1, "trusted": false, "notifications": {"status": "authorized"}},
              {"at": 2, "ui": {"notification": 1, "action": "dismiss"}},
              {"at": 2, "ui": "reopen"},
              {"at": 2, "ui": {"toggle": {"Hide when idle": true}}},
              {"at": 2, "ui": {"choose": {"Keep notices for": 10}}},
              {"at": 2, "ui": {"statusItemButton": {"window": false}}},
              {"at": 2, "ui": {"key": "return"}},
              {"at": 2, "ui": {"close": "Settings"}}]})"));
  EXPECT_EQ(scenario.notifications.status, AuthorizationStatus::denied);
  EXPECT_EQ(scenario.notifications.answer, PromptAnswer::refuse);
  EXPECT_EQ(scenario.notifications.delay, 0.5);
  EXPECT_EQ(scenario.notifications.postFails, true);
  // The screens are optional, so this has to stop the test before the next line dereferences them.
  ASSERT_TRUE(scenario.screens);
  EXPECT_EQ(scenario.screens->at(1), Rect(1512, 0, 1920, 1080));
  EXPECT_EQ(scenario.statusItemScreen, 1u);
  EXPECT_EQ(scenario.trackedTransfers, 2u);
  EXPECT_EQ(scenario.replay.defaults.size(), 1u);

  // Sorted by time like the replay's steps, equal times in file order.
  ASSERT_EQ(scenario.steps.size(), 10u);
  ASSERT_EQ(scenario.replay.steps.size(), 10u);
  // Each step is split over two lists read with the same index: replay.steps holds the time and
  // trusted, steps holds the input, snapshot and notifications. The click and the trusted step,
  // both at 1, take 0 and 1 in file order; the seven inputs at 2 take 2 to 8; the Quit tap at 3,
  // written first, ends up at 9.
  EXPECT_EQ(scenario.replay.steps[0].at, 1);
  EXPECT_TRUE(std::holds_alternative<ui_input::ClickStatusItem>(*scenario.steps[0].ui));
  EXPECT_TRUE(scenario.steps[0].snapshot);
  // Step 1 fills both halves: trusted is read here from the replay's list, and its notifications
  // from the list beside it.
  EXPECT_EQ(scenario.replay.steps[1].trusted, false);
  EXPECT_EQ(scenario.steps[1].notifications->status, AuthorizationStatus::authorized);
  const auto& respond = std::get<ui_input::RespondToNotification>(*scenario.steps[2].ui);
  EXPECT_EQ(respond.index, 1u);
  EXPECT_TRUE(respond.dismiss);
  EXPECT_TRUE(std::holds_alternative<ui_input::Reopen>(*scenario.steps[3].ui));
  EXPECT_TRUE(std::get<ui_input::Toggle>(*scenario.steps[4].ui).on);
  // The JSON gives the number 10, but the choice is kept as text.
  EXPECT_EQ(std::get<ui_input::Choose>(*scenario.steps[5].ui).value, "10");
  EXPECT_EQ(std::get<ui_input::StatusItemButton>(*scenario.steps[6].ui).mode,
            ButtonWindow::missing);
  EXPECT_EQ(std::get<ui_input::PressKey>(*scenario.steps[7].ui).key, Key::returnKey);
  EXPECT_EQ(std::get<ui_input::Tap>(*scenario.steps[9].ui).target, "Quit");
}

TEST(UiScenario, ReadsWhatTheStatusBarGivesTheButton) {
  // The last row sets both keys to false and expects noButton, not missing: an absent button
  // outranks an absent window.
  const std::pair<const char*, ButtonWindow> cases[] = {
      {R"({"window": true})", ButtonWindow::present},
      {R"({"window": false})", ButtonWindow::missing},
      {R"({"emptyBounds": true})", ButtonWindow::emptyBounds},
      {R"({"button": false, "window": false})", ButtonWindow::noButton},
  };
  for (const auto& [argument, mode] : cases) {
    // The doubled braces after "steps" matter: the outer pair makes an array, the inner pair its
    // single step object.
    const UiScenario scenario =
        load(json{{"steps", {{{"at", 1}, {"ui", {{"statusItemButton", json::parse(argument)}}}}}}});
    ASSERT_EQ(scenario.steps.size(), 1u);
    EXPECT_EQ(std::get<ui_input::StatusItemButton>(*scenario.steps[0].ui).mode, mode) << argument;
  }
}

TEST(UiScenario, RefusesBadInputByItsPath) {
  // Paths join object keys with dots and put array positions, counted from 0, in brackets, so key
  // A inside the first step's toggle reads steps[0].ui.toggle.A. Some rows test limits: with one
  // screen the only valid statusItemScreen is 0, so 2 is refused. Others test types: the numbers 0
  // and 1 do not pass for false and true.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"notifications": {"status": "maybe"}})",
       "notifications.status: must be notDetermined, denied, authorized, provisional or "
       "ephemeral"},
      {R"({"notifications": {"answer": "yes"}})",
       "notifications.answer: must be grant, refuse or fail"},
      {R"({"notifications": {"delay": -1}})",
       "notifications.delay: must be a number of seconds from 0 to 86400"},
      {R"({"screens": [[0, 0, 0, 10]]})", "screens[0]: must have a size"},
      {R"({"screens": [[0, 0, 10]]})", "screens[0]: must be [x, y, w, h]"},
      {R"({"screens": [[0, 0, 10, 10]], "statusItemScreen": 2})",
       "statusItemScreen: there is no screen at that index"},
      {R"({"steps": [{"at": 1, "ui": {"click": "dock"}}]})",
       "steps[0].ui.click: must be statusItem"},
      {R"({"steps": [{"at": 1, "ui": {"swipe": "left"}}]})", "steps[0].ui.swipe: unknown input"},
      {R"({"steps": [{"at": 1, "ui": "dance"}]})",
       "steps[0].ui: must be reopen, activate, deactivate or an object"},
      {R"({"steps": [{"at": 1, "ui": {"toggle": {"A": 1}}}]})",
       "steps[0].ui.toggle.A: must be true or false"},
      {R"({"steps": [{"at": 1, "snapshot": 1}]})", "steps[0].snapshot: must be true or false"},
      {R"({"steps": [{"at": 1, "ui": {"notification": -1}}]})",
       "steps[0].ui.notification: must be a whole number, at least 0"},
      {R"({"steps": [{"at": 1, "wiggle": true}]})", "steps[0].wiggle: unknown key"},
      {R"({"launch": {"kind": "manual"}})",
       "launch: needs the whole application; this replay runs the menu bar only"},
      {R"({"trackedTransfers": -2})", "trackedTransfers: must be a whole number, at least 0"},
      {R"({"steps": [{"at": 1, "ui": {"key": "tab"}}]})",
       "steps[0].ui.key: must be return or escape"},
      {R"({"steps": [{"at": 1, "ui": {"statusItemButton": {"window": 0}}}]})",
       "steps[0].ui.statusItemButton.window: must be true or false"},
  };
  for (const auto& [document, message] : cases) {
    // EXPECT lets the remaining rows run after a mismatch, and the streamed document tells which
    // row failed.
    EXPECT_EQ(refusal(json::parse(document)), message) << document;
  }
}

}  // namespace
}  // namespace drovane
