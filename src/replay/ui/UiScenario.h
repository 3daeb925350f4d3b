#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/appkit/UiInput.h"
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
