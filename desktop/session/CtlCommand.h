#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace drovane::desktop {

// `drovane-desktop ctl` arguments (after "ctl" and its options) as the
// control request they stand for (docs/desktop.md has the table). Absent,
// with `error`, for unknown commands or wrong arguments. "watch" becomes
// {"op": "subscribe"}.
std::optional<nlohmann::json> ctlRequest(const std::vector<std::string>& arguments,
                                         std::string& error);

}  // namespace drovane::desktop
