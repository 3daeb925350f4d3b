// drovane-diag undo [--resources DIR] TITLE: what an Edit > Undo title says.
#include "DiagCommand.h"
#include "finder/UndoProbe.h"

namespace drovane::diag {

// Classifies one menu title and prints its kind and name. The answer starts with both keys null
// and is filled in from what was found, so an unrecognised title prints two nulls and still
// returns 0.
int runUndo(Arguments arguments) {
  const auto folder = takeResourcesFolder(arguments);
  if (!folder) return usageError("undo: --resources needs a folder");
  if (arguments.size() != 1) return usageError("undo: usage: undo [--resources DIR] TITLE");
  const FinderStrings strings = loadFinderStrings(*folder);
  const auto state = classifyUndo(arguments.front(), strings);
  nlohmann::json answer = {{"state", nullptr}, {"name", nullptr}};
  if (state) {
    answer["state"] = std::string(undoKindName(state->kind));
    if (state->name) answer["name"] = *state->name;
  }
  printJson(answer);
  return 0;
}

}  // namespace drovane::diag
