// drovane-diag replay [--timeline] [--resources DIR] SCENARIO.json: runs the real
// scanner, activity, store and finish pipeline over a scripted Finder in
// virtual time and prints what happened: the event stream, one JSON object
// per line, or with --timeline a short timeline for people (docs/replay.md).
#include <signal.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "DiagCommand.h"
#include "platform/filesystem/ScratchFolder.h"
#include "replay/Replay.h"
#include "replay/ReplayTimeline.h"
#include "replay/Scenario.h"

namespace drovane::diag {

namespace {

constexpr std::string_view kUsage =
    "replay: usage: replay [--timeline] [--resources DIR] SCENARIO.json";

enum class Output { events, timeline };

int replayIn(const std::filesystem::path& root, const nlohmann::json& document,
             const std::string& file, const std::filesystem::path& resources, Output output) {
  auto loaded = scenarioFromJSON(document, root.string());
  if (auto* refused = std::get_if<ScenarioError>(&loaded)) {
    return usageError("replay: " + file + ": " + refused->message);
  }
  const Scenario& scenario = std::get<Scenario>(loaded);

  const FinderStrings strings = loadFinderStrings(resources);
  ReplayTimeline timeline;
  Replay replay({root, strings}, [&](const ReplayEvent& event) {
    if (output == Output::events) {
      std::cout << event.json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                << '\n';
    } else if (auto line = timeline.line(event)) {
      std::cout << *line << '\n';
    }
  });
  const auto failure = replay.run(scenario);
  std::cout.flush();
  for (const auto& warning : replay.warnings()) printError("replay: " + warning);
  if (failure) {
    printError("replay: " + *failure);
    return 1;
  }
  return 0;
}

}  // namespace

int runReplay(Arguments arguments) {
  const auto resources = takeResourcesFolder(arguments);
  if (!resources) return usageError(kUsage);
  const Output output = takeFlag(arguments, "--timeline") ? Output::timeline : Output::events;
  if (arguments.size() != 1 || arguments[0].starts_with("--")) return usageError(kUsage);

  std::string error;
  const auto document = readJsonFile(arguments[0], error);
  if (!document) return usageError("replay: " + error);

  // A reader that goes away (`| head`) must not kill the run before its
  // folder is removed: writes then just fail.
  ::signal(SIGPIPE, SIG_IGN);
  ScratchFolder root(kReplayFolderPrefix);
  if (root.path().empty()) {
    printError("replay: cannot make a temporary folder");
    return 1;
  }
  // Only running out of memory throws here; catching it unwinds, and so
  // still removes the folder.
  try {
    return replayIn(root.path(), *document, arguments[0], *resources, output);
  } catch (const std::exception& failure) {
    printError(std::string("replay: ") + failure.what());
    return 1;
  }
}

}  // namespace drovane::diag
