#pragma once

#include <string_view>

namespace drovane {

// The application's own bundle identifier: the defaults domain, the log
// subsystem and the queue labels are all named after it.
inline constexpr std::string_view kBundleIdentifier = "com.drovane.Drovane";

}  // namespace drovane
