// drovane-diag ui [--resources DIR] SCENARIO.json: runs the replay with the
// real menu bar on top (status item, popover, notices, finish
// announcements), or with the whole application when the scenario has
// "launch", over the desktop toolkit in virtual time, and prints the
// event stream, one JSON object per line, snapshots of the screen included
// (docs/ui.md).
#include <signal.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "DiagCommand.h"
#include "platform/filesystem/ScratchFolder.h"
#include "replay/app/AppReplay.h"
#include "replay/app/AppScenario.h"

namespace drovane::diag {

namespace {

constexpr std::string_view kUsage = "ui: usage: ui [--resources DIR] SCENARIO.json";

int replayIn(const std::filesystem::path& root, const nlohmann::json& document,
             const std::string& file, const std::filesystem::path& resources) {
  auto loaded = appScenarioFromJSON(document, root.string());
  if (auto* refused = std::get_if<ScenarioError>(&loaded)) {
    return usageError("ui: " + file + ": " + refused->message);
  }
  const AppScenario& scenario = std::get<AppScenario>(loaded);

  const FinderStrings strings = loadFinderStrings(resources);
  AppReplay replay({root, strings}, [](const ReplayEvent& event) {
    std::cout << event.json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  });
  const auto failure = replay.run(scenario);
  std::cout.flush();
  for (const auto& warning : replay.warnings()) printError("ui: " + warning);
  if (failure) {
    printError("ui: " + *failure);
    return 1;
  }
  return 0;
}

}  // namespace

int runUi(Arguments arguments) {
  const auto resources = takeResourcesFolder(arguments);
  if (!resources) return usageError(kUsage);
  if (arguments.size() != 1 || arguments[0].starts_with("--")) return usageError(kUsage);

  std::string error;
  const auto document = readJsonFile(arguments[0], error);
  if (!document) return usageError("ui: " + error);

  // A reader that goes away (`| head`) must not kill the run before its
  // folder is removed: writes then just fail.
  ::signal(SIGPIPE, SIG_IGN);
  ScratchFolder root(kReplayFolderPrefix);
  if (root.path().empty()) {
    printError("ui: cannot make a temporary folder");
    return 1;
  }
  // Only running out of memory throws here; catching it unwinds, and so
  // still removes the folder.
  try {
    return replayIn(root.path(), *document, arguments[0], *resources);
  } catch (const std::exception& failure) {
    printError(std::string("ui: ") + failure.what());
    return 1;
  }
}

}  // namespace drovane::diag
