#pragma once

#include <array>
#include <cstdint>

#include "platform/defaults/UserDefaults.h"
#include "preferences/FinishTiming.h"
#include "preferences/MenuBarDisplayMode.h"

namespace drovane {

// The values a preference has until the user changes it. The settings and
// first-run controls use the same values as their own fallbacks, so they
// never disagree with the readers.
inline constexpr FinishTiming kDefaultFinishTiming = FinishTiming::each;
inline constexpr bool kDefaultFinishAutoDismiss = true;
inline constexpr MenuBarDisplayMode kDefaultDisplayMode = MenuBarDisplayMode::percentage;
inline constexpr bool kDefaultHideWhenIdle = false;
inline constexpr bool kDefaultShowNotices = true;
inline constexpr std::int64_t kDefaultFinishSeconds = 5;

// How long a finish notice may stay, in seconds, in the order the settings
// picker offers them.
inline constexpr std::array<std::int64_t, 4> allowedFinishSeconds = {3, 5, 10, 30};

bool isAllowedFinishSeconds(std::int64_t seconds);

// What registerPreferenceDefaults puts in the registration domain.
// `finishNotice` and `finishSeconds` are not among them: the launch stores
// them instead.
DefaultsDictionary registeredPreferenceDefaults();

// Called once at launch on the main thread, before anything reads a
// preference. In this order:
// 1. When `finishNotice` does not hold "menu", "macOS" or "off" (missing,
//    another kind, or a value of an earlier version): the legacy "stay"
//    first stores `finishAutoDismiss` false; then `finishNotice` stores what
//    storedFinishNotice reads (so only a `showNotices` the user actually
//    stored counts, as nothing is registered yet).
// 2. When `finishSeconds` does not read as 3, 5, 10 or 30 (missing reads as
//    0), it stores 5.
// 3. Registers registeredPreferenceDefaults().
// Idempotent: once both keys hold valid values it only registers. Each store
// posts the change notification; registering posts none.
void registerPreferenceDefaults(UserDefaults& defaults);

}  // namespace drovane
