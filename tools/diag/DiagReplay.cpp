// drovane-diag replay [--timeline] [--resources DIR] SCENARIO.json: runs the real
// scanner, activity, store and finish pipeline over a scripted Finder in
// virtual time and prints what happened: the event stream, one JSON object
// per line, or with --timeline a short timeline for people (docs/replay.md).
#include <signal.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "DiagCommand.h"
#include "ScratchFolder.h"
#include "replay/Replay.h"
#include "replay/ReplayTimeline.h"
#include "replay/Scenario.h"

namespace drovane::diag {

namespace {

constexpr std::string_view kUsage =
    "replay: usage: replay [--timeline] [--resources DIR] SCENARIO.json";

}  // namespace

int runReplay(Arguments arguments) {
  const auto resources = takeResourcesFolder(arguments);
  if (!resources) return usageError(kUsage);
  const bool json = !takeFlag(arguments, "--timeline");
  if (arguments.size() != 1 || arguments[0].starts_with("--")) return usageError(kUsage);

  std::string error;
  const auto document = readJsonFile(arguments[0], error);
  if (!document) return usageError("replay: " + error);

  // A reader that goes away (`| head`) must not kill the run before its
  // folder is removed: writes then just fail.
  ::signal(SIGPIPE, SIG_IGN);
  ScratchFolder root;
  if (root.path().empty()) {
    std::cerr << "drovane-diag: replay: cannot make a temporary folder\n";
    return 1;
  }
  auto loaded = scenarioFromJSON(*document, root.path().string());
  if (auto* refused = std::get_if<ScenarioError>(&loaded)) {
    return usageError("replay: " + arguments[0] + ": " + refused->message);
  }
  const Scenario& scenario = std::get<Scenario>(loaded);

  const FinderStrings strings = loadFinderStrings(*resources);
  ReplayTimeline timeline;
  Replay replay({root.path(), strings}, [&](const ReplayEvent& event) {
    if (json) {
      std::cout << event.json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                << '\n';
    } else if (auto line = timeline.line(event)) {
      std::cout << *line << '\n';
    }
  });
  const auto failure = replay.run(scenario);
  std::cout.flush();
  for (const auto& warning : replay.warnings()) {
    std::cerr << "drovane-diag: replay: " << warning << '\n';
  }
  if (failure) {
    std::cerr << "drovane-diag: replay: " << *failure << '\n';
    return 1;
  }
  return 0;
}

}  // namespace drovane::diag
