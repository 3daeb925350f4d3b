#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/accessibility/FinderState.h"
#include "platform/defaults/DefaultsValue.h"
#include "platform/foundation/ProcessID.h"
#include "replay/FileOperation.h"

namespace drovane {

// One stored preference to write; an absent value removes the key.
struct DefaultsChange {
  std::string key;
  std::optional<DefaultsValue> value;
  friend bool operator==(const DefaultsChange&, const DefaultsChange&) = default;
};

// What changes at one moment of a replay. Every part is optional; a step may
// hold several, which apply in this order: defaults, fs, frontmost, finder,
// trusted, scanCost, checkCost, cancel.
struct ScenarioStep {
  // Virtual seconds after the store's start.
  double at = 0;
  std::vector<DefaultsChange> defaults;
  std::vector<FileOperation> fs;
  // Present: set the frontmost application (a pid, or none).
  std::optional<std::optional<ProcessID>> frontmost;
  std::optional<FinderState> finder;
  std::optional<bool> trusted;
  std::optional<double> scanCost;
  std::optional<double> checkCost;
  // Cancel the transfer at this index of the published list.
  std::optional<std::size_t> cancel;
};

// A scripted session: the world before the store starts, then steps in time.
struct Scenario {
  std::vector<DefaultsChange> defaults;
  bool trusted = true;
  std::optional<ProcessID> frontmost;
  std::vector<FileOperation> fs;
  // When the run ends, in virtual seconds.
  double until = 0;
  // Sorted by `at`; steps with equal times keep the file's order.
  std::vector<ScenarioStep> steps;
};

// The deepest nesting of arrays and dictionaries accepted in a stored
// preference (a plain value is at level 1). Drovane's own preferences are
// plain values; deeper trees only serve to break the writer.
inline constexpr int kMaxDefaultsDepth = 64;

// The longest replay accepted, in virtual seconds.
inline constexpr double kMaxScenarioSeconds = 24 * 3600;
// `until` when the scenario leaves it out: this long after the last step.
inline constexpr double kDefaultTail = 10;

// Why a scenario was refused: where (a path such as "steps[2].fs[0].op") and
// what was wrong, in one line.
struct ScenarioError {
  std::string message;
  friend bool operator==(const ScenarioError&, const ScenarioError&) = default;
};

using ScenarioLoad = std::variant<Scenario, ScenarioError>;

// Reads the scenario format (docs/replay.md). `root` is the replay's folder:
// `$ROOT` in Finder trees becomes it. Never throws; unknown keys, wrong
// kinds, negative or non-finite times, a step after `until`, paths that
// leave the folder, preferences nested deeper than `kMaxDefaultsDepth` and
// broken Finder trees are errors.
ScenarioLoad scenarioFromJSON(const nlohmann::json& json, std::string_view root);
ScenarioLoad loadScenario(std::string_view text, std::string_view root);

}  // namespace drovane
