#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/JSONDepth.h"

namespace drovane::desktop {

// JSON that came from a client, read and written so that no client value can
// crash the session: parsing refuses nesting deeper than `maxDepth` (copies,
// comparisons and printing recurse), and printing replaces bytes that are not
// UTF-8 (file names may hold any bytes) instead of throwing.

// An object, or absent when the text is not JSON, not an object, or nested
// deeper than `maxDepth`.
std::optional<nlohmann::json> parseClientObject(std::string_view text, int maxDepth);

using drovane::withinDepth;  // shared with the page's input

// Compact text, with U+FFFD for bytes that are not UTF-8.
std::string encodeJSON(const nlohmann::json& value);

}  // namespace drovane::desktop
