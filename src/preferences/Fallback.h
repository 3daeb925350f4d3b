#pragma once

#include <optional>
#include <string_view>

namespace drovane {

// Why finish announcements fell back from macOS notifications to the notice
// panel: the user denied notifications, or they are not available. Recorded
// by the finish announcements together with the notice style, stored by its
// string.
enum class Fallback { denied, unavailable };

// "denied", "unavailable": the stored form, which must never change.
std::string_view storedString(Fallback fallback);

// The case whose stored string is exactly `stored`; absent for anything else.
std::optional<Fallback> parseFallback(std::string_view stored);

}  // namespace drovane
