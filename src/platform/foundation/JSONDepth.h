#pragma once

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace drovane {

// Whether `value` nests no deeper than `maxDepth` (a scalar is depth 0, an
// empty array or object 1). Iterative, so any value, however deep, can be
// measured before anything recursive (a copy, a diff, a dump) touches it.
inline bool withinDepth(const nlohmann::json& value, int maxDepth) {
  std::vector<std::pair<const nlohmann::json*, int>> pending{{&value, 0}};
  while (!pending.empty()) {
    auto [each, depth] = pending.back();
    pending.pop_back();
    if (!each->is_structured()) continue;
    if (depth + 1 > maxDepth) return false;
    for (const nlohmann::json& child : *each) pending.emplace_back(&child, depth + 1);
  }
  return true;
}

}  // namespace drovane
