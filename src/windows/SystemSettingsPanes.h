#pragma once

#include <functional>
#include <string_view>

namespace drovane {

// Opens a URL through the workspace; false when nothing could open it.
using OpenURL = std::function<bool(std::string_view url)>;

// The System Settings panes the windows open, by their identifiers.
inline constexpr std::string_view kNotificationsPaneURL =
    "x-apple.systempreferences:com.apple.Notifications-Settings.extension";
// The older identifier, for systems that do not know the first.
inline constexpr std::string_view kLegacyNotificationsPaneURL =
    "x-apple.systempreferences:com.apple.preference.notifications";
inline constexpr std::string_view kAccessibilityPaneURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

// The notifications pane: the current identifier first, then the older one
// when the workspace reports failure.
void openNotificationsSettings(const OpenURL& openURL);

}  // namespace drovane
