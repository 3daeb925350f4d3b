#pragma once

// Runs replay scenarios for the tests and picks their event streams apart.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "finder/vocabulary/FinderStrings.h"
#include "replay/Replay.h"
#include "replay/Scenario.h"
#include "support/TemporaryFolder.h"

namespace drovane::testing {

// Finder's vocabulary from the sample tables, built once.
inline const FinderStrings& sampleStrings() {
  static const FinderStrings strings =
      loadFinderStrings(std::filesystem::path(DROVANE_FIXTURES_DIR) / "FinderResources");
  return strings;
}

inline std::filesystem::path examplePath(std::string_view name) {
  return std::filesystem::path(DROVANE_FIXTURES_DIR) / ".." / ".." / "examples" / name;
}

inline std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One finished replay: its events and the folder it ran in.
struct ReplayRun {
  std::vector<ReplayEvent> events;
  std::vector<std::string> warnings;

  // The events of one kind, in order.
  std::vector<ReplayEvent> all(std::string_view kind) const {
    std::vector<ReplayEvent> found;
    for (const auto& event : events) {
      if (event.json["event"] == kind) found.push_back(event);
    }
    return found;
  }

  // The kinds of the events, in order, leaving out the chatty ones
  // (published lists, intervals, log and trace lines).
  std::vector<std::string> milestones() const {
    std::vector<std::string> kinds;
    for (const auto& event : events) {
      const std::string kind = event.json["event"];
      if (kind != "published" && kind != "interval" && kind != "log" && kind != "trace") {
        kinds.push_back(kind);
      }
    }
    return kinds;
  }

  // The index of the first event of that kind whose line contains `text`;
  // events.size() when there is none.
  std::size_t indexOf(std::string_view kind, std::string_view text = {}) const {
    for (std::size_t index = 0; index < events.size(); ++index) {
      if (events[index].json["event"] == kind &&
          events[index].json.dump().find(text) != std::string::npos) {
        return index;
      }
    }
    return events.size();
  }
};

// Parses `json` with `root` as $ROOT and replays it; fails the test on bad
// input or a failed run.
inline ReplayRun replayScenario(const nlohmann::json& json, const TemporaryFolder& root) {
  ReplayRun run;
  auto loaded = scenarioFromJSON(json, root.path().string());
  if (auto* error = std::get_if<ScenarioError>(&loaded)) {
    ADD_FAILURE() << "scenario refused: " << error->message;
    return run;
  }
  Replay replay({root.path(), sampleStrings()},
                [&](const ReplayEvent& event) { run.events.push_back(event); });
  if (auto failure = replay.run(std::get<Scenario>(loaded))) ADD_FAILURE() << *failure;
  run.warnings = replay.warnings();
  return run;
}

inline nlohmann::json exampleJSON(std::string_view name) {
  return nlohmann::json::parse(readText(examplePath(name)));
}

}  // namespace drovane::testing
