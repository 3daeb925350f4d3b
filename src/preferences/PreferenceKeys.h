#pragma once

#include <string_view>

// The one list of the application's preference keys: every key of its
// defaults domain is spelled here and nowhere else. Types, defaults and
// readers are in PreferenceDefaults.h and PreferenceReaders.h.
namespace drovane::preference_key {

// String: how finishes are announced ("menu", "macOS", "off"). Stored at the
// first launch, never registered.
inline constexpr std::string_view kFinishNotice = "finishNotice";
// String, absent without a fallback: why the macOS style fell back ("denied",
// "unavailable").
inline constexpr std::string_view kFinishFallback = "finishFallback";
// String: announce each finish or once when all are done ("each", "all").
inline constexpr std::string_view kFinishTiming = "finishTiming";
// Boolean: whether finish notices dismiss themselves.
inline constexpr std::string_view kFinishAutoDismiss = "finishAutoDismiss";
// Integer seconds, one of 3, 5, 10, 30: how long a finish notice stays.
inline constexpr std::string_view kFinishSeconds = "finishSeconds";
// String: how the status item shows progress ("percentage", "bar", "ring").
inline constexpr std::string_view kDisplayMode = "displayMode";
// Boolean: hide the status item while nothing is being transferred.
inline constexpr std::string_view kHideWhenIdle = "hideWhenIdle";
// Boolean: announce transfers as they start.
inline constexpr std::string_view kShowNotices = "showNotices";
// Boolean, absent = false: the first-run window has been opened.
inline constexpr std::string_view kCompletedOnboarding = "completedOnboarding";
// Boolean, absent = false: write the scan trace. Set only from outside.
inline constexpr std::string_view kQaTrace = "qaTrace";
// Boolean, absent = false: open at login once installed in a lasting place.
inline constexpr std::string_view kOpenAtLoginPending = "openAtLoginPending";

}  // namespace drovane::preference_key
