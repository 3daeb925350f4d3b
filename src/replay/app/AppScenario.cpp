/*
 * Reads an application scenario in two passes over one JSON object. The first takes out the keys
 * that only the application understands, at the top and in the steps, and checks them here; the
 * second hands what is left to the UI scenario reader. The small readers return nothing on success
 * or a Refusal, and the first refusal ends the reading. At the end the steps' login-item answers
 * are put into the order of the sorted steps, since AppReplay looks them up by step index.
 */
#include "replay/app/AppScenario.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <numeric>
#include <set>

namespace drovane {

namespace {

struct Refusal {
  std::string message;
};

// Overwrites only the fields whose keys are present, so launch keeps its defaults for the rest. On
// a refusal it may be partly filled; the caller then drops the whole scenario.
std::optional<Refusal> readLaunch(const nlohmann::json& json, ScenarioLaunch& launch) {
  if (!json.is_object()) return Refusal{"launch: an object"};
  for (const auto& [key, value] : json.items()) {
    if (key == "kind") {
      if (value == "manual") {
        launch.kind = ScenarioLaunch::Kind::manual;
      } else if (value == "loginItem") {
        launch.kind = ScenarioLaunch::Kind::loginItem;
      } else if (value == "service") {
        launch.kind = ScenarioLaunch::Kind::service;
      } else if (value == "none") {
        launch.kind = ScenarioLaunch::Kind::none;
      } else {
        return Refusal{"launch.kind: manual, loginItem, service or none"};
      }
    } else if (key == "bundlePath") {
      if (!value.is_string() || value.get<std::string>().empty() ||
          value.get<std::string>().front() != '/') {
        return Refusal{"launch.bundlePath: an absolute path"};
      }
      launch.bundlePath = value.get<std::string>();
    } else if (key == "version") {
      if (!value.is_array() || value.size() != 2) {
        return Refusal{"launch.version: [short version, build version]"};
      }
      // Both slots share one loop: ["1.2", null] sets the short version to 1.2 and clears the
      // build version, which would otherwise stay at its default of 1.
      std::optional<std::string>* parts[] = {&launch.shortVersion, &launch.buildVersion};
      for (std::size_t i = 0; i < 2; ++i) {
        if (value[i].is_null()) {
          *parts[i] = std::nullopt;
        } else if (value[i].is_string()) {
          *parts[i] = value[i].get<std::string>();
        } else {
          return Refusal{"launch.version[" + std::to_string(i) + "]: a text or null"};
        }
      }
    } else {
      return Refusal{"launch." + key + ": unknown key"};
    }
  }
  return std::nullopt;
}

// The path is the place named in errors, as this reader serves both the top level and the steps:
// "steps[2].loginItem" can give "steps[2].loginItem.refuse: a Boolean".
std::optional<Refusal> readLoginItem(const nlohmann::json& json, const std::string& path,
                                     LoginItemAnswers& answers) {
  if (!json.is_object()) return Refusal{path + ": an object"};
  for (const auto& [key, value] : json.items()) {
    if (key == "status") {
      if (!value.is_number_integer()) return Refusal{path + ".status: 0, 1 or 2"};
      answers.status = value.get<int>();
    } else if (key == "refuse") {
      if (!value.is_boolean()) return Refusal{path + ".refuse: a Boolean"};
      answers.refuse = value.get<bool>();
    } else {
      return Refusal{path + "." + key + ": unknown key"};
    }
  }
  return std::nullopt;
}

std::optional<Refusal> readUpdater(const nlohmann::json& json, double& readyAfter) {
  if (!json.is_object()) return Refusal{"updater: an object"};
  for (const auto& [key, value] : json.items()) {
    if (key != "readyAfter") return Refusal{"updater." + key + ": unknown key"};
    // Written as "not >= 0" so that a NaN would be refused too; the upper limit is 86400 seconds.
    if (!value.is_number() || !(value.get<double>() >= 0) ||
        value.get<double>() > kMaxScenarioSeconds) {
      return Refusal{"updater.readyAfter: seconds, not negative"};
    }
    readyAfter = value.get<double>();
  }
  return std::nullopt;
}

}  // namespace

AppScenarioLoad appScenarioFromJSON(const nlohmann::json& json, std::string_view root) {
  if (!json.is_object()) return ScenarioError{"a scenario is a JSON object"};
  AppScenario scenario;
  // A copy, because the application's keys are erased from it and the caller's JSON is const.
  nlohmann::json rest = json;
  std::optional<Refusal> refusal;
  if (rest.contains("launch")) {
    scenario.launch.emplace();
    refusal = readLaunch(rest["launch"], *scenario.launch);
    rest.erase("launch");
  }
  if (!refusal && rest.contains("loginItem")) {
    refusal = readLoginItem(rest["loginItem"], "loginItem", scenario.loginItem);
    rest.erase("loginItem");
  }
  if (!refusal && rest.contains("updater")) {
    refusal = readUpdater(rest["updater"], scenario.updaterReadyAfter);
    rest.erase("updater");
  }
  // The steps' login-item answers, in the file's order.
  std::vector<std::optional<LoginItemAnswers>> inFileOrder;
  std::vector<double> times;
  if (!refusal && rest.contains("steps") && rest["steps"].is_array()) {
    auto& steps = rest["steps"];
    for (std::size_t i = 0; i < steps.size() && !refusal; ++i) {
      auto& step = steps[i];
      std::optional<LoginItemAnswers> answers;
      if (step.is_object() && step.contains("loginItem")) {
        answers.emplace();
        refusal = readLoginItem(step["loginItem"], "steps[" + std::to_string(i) + "].loginItem",
                                *answers);
        step.erase("loginItem");
      }
      // Pushed for each element, even one without answers or one that is not an object, so that an
      // index means the same step in both lists.
      inFileOrder.push_back(answers);
      // A missing time counts as 0, the default of ScenarioStep::at.
      times.push_back(step.is_object() && step.contains("at") && step["at"].is_number()
                          ? step["at"].get<double>()
                          : 0.0);
    }
  }
  if (refusal) return ScenarioError{refusal->message};
  if ((scenario.loginItem.status || scenario.loginItem.refuse || scenario.updaterReadyAfter > 0) &&
      !scenario.launch) {
    return ScenarioError{"loginItem and updater need launch: they belong to the application"};
  }

  auto loaded = uiScenarioFromJSON(rest, root);
  if (auto* error = std::get_if<ScenarioError>(&loaded)) return *error;
  scenario.ui = std::get<UiScenario>(std::move(loaded));
  // The loader orders steps by time, keeping the file's order among equal
  // times: follow it.
  std::vector<std::size_t> order(inFileOrder.size());
  std::iota(order.begin(), order.end(), 0);
  // With times 5, 0 and 5 the order becomes 1, 0, 2: the step at 0 moves ahead and the two at 5
  // keep their places. An unstable sort could give one step the answers of another.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return times[a] < times[b]; });
  for (const std::size_t index : order) scenario.stepLoginItems.push_back(inFileOrder[index]);
  return scenario;
}

}  // namespace drovane
