#pragma once

#include <cstdint>
#include <optional>

#include "platform/defaults/UserDefaults.h"
#include "preferences/Fallback.h"
#include "preferences/FinishNotice.h"
#include "preferences/FinishTiming.h"
#include "preferences/MenuBarDisplayMode.h"

// The readers that the rest of the application calls instead of reading raw
// preference values. Each takes the defaults to read (the standard ones
// everywhere in the application) and tolerates missing keys, values of the
// wrong kind and unknown strings by falling back as described; nothing is
// reported and nothing is repaired on disk. Callable from any thread.
namespace drovane {

// `finishNotice` when it holds a case's string; `menu` for the legacy "stay"
// and "fiveSeconds"; otherwise `off` when the user stored `showNotices` as a
// Boolean false, else `menu`.
FinishNotice storedFinishNotice(const UserDefaults& defaults);

// The seconds a finish notice stays before dismissing itself, or absent when
// it stays until clicked (`finishAutoDismiss` stored as a Boolean false).
// `finishSeconds` when allowed, else 5.
std::optional<double> finishDismissDelay(const UserDefaults& defaults);

// True exactly when `finishTiming` holds "all".
bool finishesWhenAllDone(const UserDefaults& defaults);

// `finishTiming` as its case; anything but "all" reads as `each`.
FinishTiming storedFinishTiming(const UserDefaults& defaults);

// `finishSeconds` when it reads as an allowed value, else 5.
std::int64_t storedFinishSeconds(const UserDefaults& defaults);

// `displayMode` as its case; a missing or unknown value reads as `percentage`.
MenuBarDisplayMode storedDisplayMode(const UserDefaults& defaults);

// The case whose string `finishFallback` holds; absent otherwise.
std::optional<Fallback> storedFallback(const UserDefaults& defaults);

// The Boolean preferences. A missing value, or one that is not a Boolean,
// reads as the key's default: true for `finishAutoDismiss` and `showNotices`,
// false for the others.
bool finishAutoDismiss(const UserDefaults& defaults);
bool hidesWhenIdle(const UserDefaults& defaults);
bool showsStartNotices(const UserDefaults& defaults);
bool completedOnboarding(const UserDefaults& defaults);
bool qaTraceEnabled(const UserDefaults& defaults);
bool openAtLoginPending(const UserDefaults& defaults);

}  // namespace drovane
