// The replay's own mechanics: costs in virtual time, the disk in step with
// the virtual clock, defaults, cancels that find nothing, the timeline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay/Replay.h"
#include "replay/ReplayTestSupport.h"
#include "replay/ReplayTimeline.h"

namespace drovane::testing {
namespace {

using nlohmann::json;

// Moves every step of a scenario `seconds` later (the world before the start
// stays as it is).
json delayed(json scenario, double seconds) {
  for (auto& step : scenario["steps"]) {
    if (step["at"].get<double>() > 0) step["at"] = step["at"].get<double>() + seconds;
  }
  scenario["until"] = scenario["until"].get<double>() + seconds;
  return scenario;
}

json withDefaults(json scenario, const json& defaults) {
  for (const auto& [key, value] : defaults.items()) scenario["defaults"][key] = value;
  return scenario;
}

json withFirstStep(json scenario, const json& extra) {
  for (const auto& [key, value] : extra.items()) scenario["steps"][0][key] = value;
  return scenario;
}

TEST(Replay, ASlowScanDelaysItsResultAndNoPollStartsAnotherMeanwhile) {
  TemporaryFolder root;
  json scenario = exampleJSON("large-copy.json");
  // The copy is already showing at the start; every scan takes 1.6 s.
  scenario["steps"] =
      json::array({json{{"at", 0.0},
                        {"scanCost", 1.6},
                        {"finder", exampleJSON("large-copy.json")["steps"][5]["finder"]}}});
  scenario["until"] = 10.0;

  ReplayRun run;
  auto loaded = std::get<Scenario>(scenarioFromJSON(scenario, root.path().string()));
  Replay replay({root.path(), sampleStrings()},
                [&](const ReplayEvent& event) { run.events.push_back(event); });
  ASSERT_EQ(replay.run(loaded), std::nullopt);

  // start() polls at once, but the scan only answers 1.6 s later.
  const auto published = run.all("published");
  ASSERT_FALSE(published.empty());
  EXPECT_DOUBLE_EQ(published.front().t, 1.6);
  // Scans follow each other, never overlap: a poll that finds one in flight
  // is skipped, so 10 s hold at most ceil(10 / 1.6) of them.
  EXPECT_LE(replay.scansMade(), 7u);
  EXPECT_GE(replay.scansMade(), 6u);
}

TEST(Replay, AProbeSlowerThanTheDeadlineLeavesTheReportUncheckedAtTwoSeconds) {
  TemporaryFolder root;
  const ReplayRun run =
      replayScenario(withFirstStep(exampleJSON("large-copy.json"), {{"checkCost", 2.5}}), root);

  const auto finishes = run.all("finish");
  ASSERT_EQ(finishes.size(), 1u);
  const std::size_t release = run.indexOf("log", "release id=");
  ASSERT_LT(release, run.events.size());
  EXPECT_NEAR(finishes[0].t, run.events[release].t + 2.0, 1e-9);
  EXPECT_NE(finishes[0].json["report"]["outcome"], "complete");
}

TEST(Replay, KeepsFilesWrittenLateInStepWithTheVirtualClock) {
  TemporaryFolder root;
  // A quick copy a minute in: its file must look freshly written to the
  // disk check, although the whole replay takes a fraction of a second.
  const ReplayRun run = replayScenario(delayed(exampleJSON("quick-copy.json"), 60), root);

  EXPECT_LT(run.indexOf("log", "confirmed=true"), run.events.size());
  ASSERT_EQ(run.all("finish").size(), 1u);
  EXPECT_EQ(run.all("finish")[0].json["report"]["outcome"], "complete");
}

TEST(Replay, StoredDefaultsReachTheStore) {
  TemporaryFolder root;
  const json large = exampleJSON("large-copy.json");

  const ReplayRun quiet = replayScenario(withDefaults(large, {{"showNotices", false}}), root);
  EXPECT_TRUE(quiet.all("started").empty());
  EXPECT_EQ(quiet.all("finish").size(), 1u);

  const ReplayRun traced = replayScenario(withDefaults(large, {{"qaTrace", true}}), root);
  EXPECT_LT(traced.indexOf("trace", "undo state="), traced.events.size());
  for (const auto& event : traced.all("trace")) {
    EXPECT_FALSE(event.json.contains("category"));
    EXPECT_TRUE(event.json["message"].is_string());
  }

  const ReplayRun silent =
      replayScenario(withDefaults(exampleJSON("quick-copy.json"), {{"finishNotice", "off"}}), root);
  EXPECT_EQ(silent.indexOf("log", "quick id="), silent.events.size());
  EXPECT_TRUE(silent.all("finish").empty());
}

TEST(Replay, ACancelWithNothingListedPressesNothingAndSaysSo) {
  TemporaryFolder root;
  json scenario = exampleJSON("quick-copy.json");
  scenario["steps"].push_back({{"at", 1.0}, {"cancel", 2}});
  const ReplayRun run = replayScenario(scenario, root);

  EXPECT_TRUE(run.all("press").empty());
  ASSERT_EQ(run.warnings.size(), 1u);
  EXPECT_NE(run.warnings[0].find("no transfer at index 2"), std::string::npos) << run.warnings[0];
}

TEST(Replay, RefusesAFileOperationTheDiskCannotDo) {
  TemporaryFolder root;
  root.writeFile("file", "x");
  auto scenario = std::get<Scenario>(scenarioFromJSON(
      json{{"fs", {{{"op", "mkdir"}, {"path", "file/sub"}}}}}, root.path().string()));
  Replay replay({root.path(), sampleStrings()}, {});
  const auto failure = replay.run(scenario);
  ASSERT_TRUE(failure.has_value());
  EXPECT_NE(failure->find("file/sub"), std::string::npos);
}

struct StatusCase {
  std::size_t count;
  OverallProgress progress;
  const char* text;
};

TEST(ReplayTimeline, ShowsWhatThePercentageDisplayWouldShow) {
  const StatusCase cases[] = {
      {0, {0, true}, "idle"},
      {1, {0.45, false}, "45%"},
      {1, {0.125, false}, "13%"},  // halves away from zero
      {3, {0.45, false}, "3 \u00b7 45%"},
      {1, {0, true}, "\u2026"},
      {2, {0, true}, "2 \u00b7 \u2026"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(statusText(c.count, c.progress), c.text) << c.count << " " << c.progress.fraction;
  }
}

TEST(ReplayTimeline, TellsStartsFinishesAndProgressByTenths) {
  TemporaryFolder root;
  const ReplayRun run = replayScenario(exampleJSON("large-copy.json"), root);
  ReplayTimeline timeline;
  std::vector<std::string> lines;
  for (const auto& event : run.events) {
    if (auto line = timeline.line(event)) lines.push_back(*line);
  }
  const auto has = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line == text; });
  };
  EXPECT_TRUE(has("    0.00  status   idle"));
  EXPECT_TRUE(has("    2.00  started  Copying \u201cMovie.mov\u201d to \u201cBackups\u201d"));
  EXPECT_TRUE(has("   11.00  status   90%"));
  EXPECT_TRUE(has("   13.60  finish   Transfer complete: Your Finder transfer has finished."));
  // One line per tenth at most, plus the rest: short.
  EXPECT_LE(lines.size(), 16u);
}

TEST(ReplayTimeline, ShowsMissingPermissionInsteadOfTheList) {
  ReplayTimeline timeline;
  const auto event = [](json line) { return ReplayEvent{line["t"], line, std::nullopt}; };
  EXPECT_EQ(timeline.line(event({{"t", 0.0}, {"event", "permission"}, {"granted", true}})),
            "    0.00  status   idle");
  EXPECT_EQ(timeline.line(event({{"t", 1.0}, {"event", "permission"}, {"granted", false}})),
            "    1.00  status   no permission");
  EXPECT_EQ(
      timeline.line(event({{"t", 1.0}, {"event", "published"}, {"transfers", json::array()}})),
      std::nullopt);
  EXPECT_EQ(timeline.line(event({{"t", 1.0}, {"event", "interval"}, {"seconds", 1.0}})),
            std::nullopt);
}

}  // namespace
}  // namespace drovane::testing
