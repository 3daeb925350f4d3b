#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace drovane {

// The one patch format between a state's writer and the copies kept of it:
// the toolkit's change stream (to the desktop session's window server) and
// the session's page (desktop/web/page/patch.js decodes it) both speak it.
//
// A patch is a list of operations [OP, FRONT, MIDDLE, BACK(, VALUE)]: OP
// "r" replaces, "a" adds (an object key, or an array element inserted at
// the index; "-" appends), "d" deletes. The operation's path is the
// previous operation's first FRONT segments, then the segments of MIDDLE
// (joined by "/", escaped as JSON pointer tokens: "~0" for "~", "~1" for
// "/"; null for the whole state), then the previous path's last BACK
// segments. Objects are compared key by key and arrays index by index, so
// a progress tick carries only the changed numbers and labels; a patch of
// replaces alone is ordered by its paths read from the end, so the same
// field of neighbouring rows differs in one index and costs a few bytes:
//
//   [["r", 0, "windows/0/rows/7/fraction", 0, 0.5], ["r", 3, "8", 1, 0.6]]

// The patch that turns `from` into `to`; empty when they are equal.
nlohmann::json statePatch(const nlohmann::json& from, const nlohmann::json& to);

// Applies `patch` to `state`. On a patch that does not fit (a malformed
// operation, a path that names nothing, an index out of range) `state` is
// left as it was and the reason returned. Never throws.
std::optional<std::string> applyStatePatch(nlohmann::json& state, const nlohmann::json& patch);

}  // namespace drovane
