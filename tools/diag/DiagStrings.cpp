// drovane-diag strings [--resources DIR]: the vocabulary built from a
// resources folder, as JSON.
#include <cmath>

#include "DiagCommand.h"
#include "finder/vocabulary/FinderStrings.h"

namespace drovane::diag {

namespace {

// Loads the Finder vocabulary from a resources folder and prints it as one JSON object. The word
// lists print sorted, which keeps the output steady from run to run; expressions print as their
// source patterns in stored order, and scales as an object from unit to multiplier.
nlohmann::json patterns(const std::vector<Regex>& expressions) {
  auto list = nlohmann::json::array();
  for (const auto& expression : expressions) list.push_back(expression.pattern());
  return list;
}

// Whole multipliers print as integers ("KB": 1000), others as reals.
nlohmann::json number(double value) {
  // The finite and range tests guard the cast, which is undefined for values the integer cannot
  // hold. 9e15 also lies just below 2^53, up to which a double holds every whole number exactly.
  // 1000.0 prints as 1000, while 1.5 stays a real.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9e15) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

}  // namespace

int runStrings(Arguments arguments) {
  const auto folder = takeResourcesFolder(arguments);
  if (!folder) return usageError("strings: --resources needs a folder");
  if (!arguments.empty()) return usageError("strings: unexpected argument " + arguments.front());
  const FinderStrings strings = loadFinderStrings(*folder);
  nlohmann::json scales = nlohmann::json::object();
  for (const auto& [unit, scale] : strings.scales) scales[unit] = number(scale);
  printJson({{"progress", strings.progress.sorted()},
             {"copy", strings.copy.sorted()},
             {"done", strings.done.sorted()},
             {"stopping", strings.stopping.sorted()},
             {"undo", strings.undo.sorted()},
             {"redo", strings.redo.sorted()},
             {"labels", patterns(strings.labels)},
             {"undoCopies", patterns(strings.undoCopies)},
             {"undoGroups", patterns(strings.undoGroups)},
             {"details", patterns(strings.details)},
             {"scales", scales}});
  return 0;
}

}  // namespace drovane::diag
