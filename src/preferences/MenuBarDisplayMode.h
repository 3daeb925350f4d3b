#pragma once

#include <optional>
#include <string_view>

namespace drovane {

// How progress shows in the status item. Stored by its string.
enum class MenuBarDisplayMode { percentage, bar, ring };

// "percentage", "bar", "ring": the stored form, which must never change.
std::string_view storedString(MenuBarDisplayMode mode);

// The case whose stored string is exactly `stored`; absent for anything else.
std::optional<MenuBarDisplayMode> parseMenuBarDisplayMode(std::string_view stored);

}  // namespace drovane
