#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "replay/Scenario.h"
#include "replay/ui/UiScenario.h"

namespace drovane {

// How the application is launched in a UI scenario ("launch").
struct ScenarioLaunch {
  // "manual", "loginItem", "service", or "none" (no launch event at all).
  enum class Kind { manual, loginItem, service, none };
  Kind kind = Kind::manual;
  std::string bundlePath = "/Applications/Drovane.app";
  // ["1.2", "34"]; a null leaves that value out of the bundle.
  std::optional<std::string> shortVersion = "1.0";
  std::optional<std::string> buildVersion = "1";
};

// What the system's login-item record answers from some moment on
// ("loginItem"): its status, and whether it refuses changes. Absent fields
// keep their earlier value.
struct LoginItemAnswers {
  std::optional<int> status;
  std::optional<bool> refuse;
};

// A UI scenario that runs the whole application: the menu-bar scenario, and
// the keys only the application understands.
struct AppScenario {
  UiScenario ui;
  // Absent: only the menu bar runs (the UI replay alone).
  std::optional<ScenarioLaunch> launch;
  LoginItemAnswers loginItem;
  // Seconds after launch until the update framework can check.
  double updaterReadyAfter = 0;
  // Per step of `ui.steps` (same order): the login-item answers from then on.
  std::vector<std::optional<LoginItemAnswers>> stepLoginItems;
};

using AppScenarioLoad = std::variant<AppScenario, ScenarioError>;

// Reads a UI scenario (docs/ui.md) with the application's keys: "launch",
// "loginItem", "updater" at the top, "loginItem" in steps. Never throws;
// errors name their place in the file.
AppScenarioLoad appScenarioFromJSON(const nlohmann::json& json, std::string_view root);

}  // namespace drovane
