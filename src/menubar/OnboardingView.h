#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/views/View.h"

namespace drovane {

inline constexpr std::string_view kOnboardingTitle = "Accessibility access needed";
inline constexpr std::string_view kOnboardingExplanation =
    "Drovane reads Finder's copy progress through macOS Accessibility. Grant access, then this "
    "list fills in automatically \u2014 no restart needed.";
inline constexpr std::string_view kGrantAccessLabel = "Grant Access";
inline constexpr std::string_view kOpenSettingsLabel = "Open Settings";
// System Settings' Accessibility privacy pane.
inline constexpr std::string_view kAccessibilitySettingsURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

// The popover's permission panel, shown instead of the list while
// Accessibility permission is missing. It polls nothing: once the user
// grants the permission, the store's next poll switches the popover to the
// list by itself.
struct OnboardingView {
  // Asks the system to show its own prompt for the permission (the answer
  // is not used).
  std::function<void()> promptForAccess;
  // Opens a URL through the workspace; failures are ignored.
  std::function<void(const std::string& url)> openURL;

  View body() const;
};

}  // namespace drovane
