#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/appkit/InputDispatch.h"
#include "platform/appkit/StatusBar.h"
#include "platform/notifications/InMemoryNotificationCenter.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/views/Geometry.h"
#include "replay/Scenario.h"

namespace drovane {

// What the system's notification centre answers from some moment on. Absent
// fields keep their earlier value.
struct NotificationAnswers {
  std::optional<AuthorizationStatus> status;
  std::optional<PromptAnswer> answer;
  std::optional<double> delay;
  std::optional<bool> postFails;
};

// One input of the user, as docs/ui.md lists them.
namespace ui_input {
struct ClickStatusItem {};
// A button by its label (a symbol-only button by its tooltip), a notice
// panel by its title, or an element id.
struct Tap {
  std::string target;
};
struct Toggle {
  std::string label;
  bool on = false;
};
struct Choose {
  std::string label;
  std::string value;
};
struct CloseWindow {
  std::string title;
};
// A key press in the key window: Return, or Escape (closes the popover).
struct PressKey {
  Key key = Key::returnKey;
};
// The user clicks (`dismiss` false) or dismisses a delivered notification.
struct RespondToNotification {
  std::size_t index = 0;
  bool dismiss = false;
};
struct Reopen {};
struct Activate {};
struct Deactivate {};
// What the status bar gives the status item's button from now on: a
// window (or none, or one with empty bounds), or no button at all.
struct StatusItemButton {
  ButtonWindow mode = ButtonWindow::present;
};
}  // namespace ui_input

using UiInput = std::variant<ui_input::ClickStatusItem, ui_input::Tap, ui_input::Toggle,
                             ui_input::Choose, ui_input::CloseWindow, ui_input::PressKey,
                             ui_input::RespondToNotification, ui_input::Reopen, ui_input::Activate,
                             ui_input::Deactivate, ui_input::StatusItemButton>;

// The menu-bar parts of one step, applied after its replay parts, in this
// order: notifications, ui, snapshot.
struct UiStep {
  std::optional<NotificationAnswers> notifications;
  std::optional<UiInput> ui;
  bool snapshot = false;
};

// A replay scenario with the menu bar on top: the replay's own scenario,
// the screens and notification centre before the start, and per step (in
// the same order as `replay.steps`) what the user does.
struct UiScenario {
  Scenario replay;
  // The displays, the first being the main screen; absent: the toolkit's
  // default single screen.
  std::optional<std::vector<Rect>> screens;
  std::size_t statusItemScreen = 0;
  NotificationAnswers notifications;
  // How many transfers Drovane had tracked before this run (picks the
  // popover's empty line).
  std::uint64_t trackedTransfers = 0;
  std::vector<UiStep> steps;
};

using UiScenarioLoad = std::variant<UiScenario, ScenarioError>;

// Reads the UI scenario format (docs/ui.md): everything the replay format
// accepts, plus the menu-bar keys. Never throws; unknown keys and values of
// the wrong kind are errors, named by their path in the file. The keys that
// need the whole application (`launch`, `loginItem`, `updater`) are refused
// with a note that this replay runs the menu bar only.
UiScenarioLoad uiScenarioFromJSON(const nlohmann::json& json, std::string_view root);

}  // namespace drovane
