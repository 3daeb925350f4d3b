#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "platform/accessibility/FinderState.h"

namespace drovane {

// Why a Finder tree could not be loaded: where (a path such as
// "windows[0].children[2].title") and what was wrong.
struct FinderTreeError {
  std::string message;
  friend bool operator==(const FinderTreeError&, const FinderTreeError&) = default;
};

using FinderTreeLoad = std::variant<FinderState, FinderTreeError>;

// Loads a Finder state from the Finder tree JSON (docs/finder-tree.md).
// `$ROOT` inside any string is replaced by `root`: as the path itself, or
// percent-encoded inside texts and URLs that begin with "file:". Never
// throws: malformed JSON, unknown keys, wrong shapes, repeated ids and
// nesting deeper than 256 elements give an error.
FinderTreeLoad loadFinderTree(std::string_view json, std::string_view root = {});

// The same, for a state already parsed (for example inside a replay
// scenario).
FinderTreeLoad finderTreeFromJSON(const nlohmann::json& json, std::string_view root = {});

}  // namespace drovane
