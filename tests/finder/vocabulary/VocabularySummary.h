/*
 * Flattens a loaded vocabulary into strings and numbers so that tests can compare two of them with
 * a single equality check, and locates the fixture folders they load from.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "finder/vocabulary/FinderStrings.h"
#include "support/TemporaryFolder.h"

namespace drovane::testing {

// Everything a FinderStrings holds, as comparable plain values.
struct VocabularySummary {
  // Entries are told apart by position alone, so summarize must keep a fixed order.
  std::vector<std::vector<std::string>> sets;
  std::vector<std::vector<std::string>> patterns;
  std::map<std::string, double> scales;
  friend bool operator==(const VocabularySummary&, const VocabularySummary&) = default;
};

// Uses the source text of each expression and keeps their order, so two vocabularies with the same
// labels in a different order compare unequal.
inline std::vector<std::string> patternsOf(const std::vector<Regex>& expressions) {
  std::vector<std::string> patterns;
  for (const auto& expression : expressions) patterns.push_back(expression.pattern());
  return patterns;
}

inline VocabularySummary summarize(const FinderStrings& strings) {
  return {{strings.progress.sorted(), strings.copy.sorted(), strings.done.sorted(),
           strings.stopping.sorted(), strings.undo.sorted(), strings.redo.sorted()},
          {patternsOf(strings.labels), patternsOf(strings.undoCopies),
           patternsOf(strings.undoGroups), patternsOf(strings.details)},
          strings.scales};
}

inline std::filesystem::path sampleResources() { return fixturePath("FinderResources"); }
inline std::filesystem::path brokenResources() { return fixturePath("BrokenFinderResources"); }

}  // namespace drovane::testing
