#pragma once

// Runs UI scenarios for the tests and picks their snapshots apart.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "replay/ReplayTestSupport.h"
#include "replay/ui/UiReplay.h"
#include "replay/ui/UiScenario.h"

namespace drovane::testing {

// Parses `json` with `root` as $ROOT and replays it with the menu bar on
// top; fails the test on bad input or a failed run.
inline ReplayRun replayUiScenario(const nlohmann::json& json, const TemporaryFolder& root) {
  ReplayRun run;
  auto loaded = uiScenarioFromJSON(json, root.path().string());
  if (auto* error = std::get_if<ScenarioError>(&loaded)) {
    ADD_FAILURE() << "scenario refused: " << error->message;
    return run;
  }
  UiReplay replay({root.path(), sampleStrings()},
                  [&](const ReplayEvent& event) { run.events.push_back(event); });
  if (auto failure = replay.run(std::get<UiScenario>(loaded))) ADD_FAILURE() << *failure;
  run.warnings = replay.warnings();
  return run;
}

inline nlohmann::json uiExampleJSON(std::string_view name) {
  return nlohmann::json::parse(readText(examplePath("ui") / name));
}

// The status item of a snapshot event.
inline const nlohmann::ordered_json& statusItemOf(const ReplayEvent& snapshot) {
  return snapshot.json["screen"]["statusItems"][0];
}

// The windows of a snapshot that are on screen, of one kind.
inline std::vector<nlohmann::ordered_json> visibleWindows(const ReplayEvent& snapshot,
                                                          std::string_view kind) {
  std::vector<nlohmann::ordered_json> found;
  for (const auto& window : snapshot.json["screen"]["windows"]) {
    if (window["kind"] == kind && window["visible"] == true) found.push_back(window);
  }
  return found;
}

// Every "text" of a view tree, depth first.
inline void collectTexts(const nlohmann::ordered_json& view, std::vector<std::string>& texts) {
  if (view.is_object() && view.contains("text")) texts.push_back(view["text"]);
  if (view.is_object() && view.contains("children")) {
    for (const auto& child : view["children"]) collectTexts(child, texts);
  }
}

inline std::vector<std::string> textsOf(const nlohmann::ordered_json& window) {
  std::vector<std::string> texts;
  collectTexts(window["content"], texts);
  return texts;
}

}  // namespace drovane::testing
