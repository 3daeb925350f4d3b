/*
 * Turns raw preference values into typed ones, checking each on every read. Strings go through the
 * parse functions and seconds through the allowed list, and whatever fails gives way to a default
 * or to an absent result. Two readers, storedFinishNotice and finishDismissDelay, also ask whether
 * a Boolean false was really stored, not just what the key reads as.
 */
#include "preferences/PreferenceReaders.h"

#include "preferences/PreferenceDefaults.h"
#include "preferences/PreferenceKeys.h"

namespace drovane {

namespace {

using namespace preference_key;

// The platform's "stored and is a Boolean false": a stored string "false" or
// an integer 0 does not count.
bool storedAsBooleanFalse(const UserDefaults& defaults, std::string_view key) {
  // An absent Boolean compares unequal to false, so a value that does not read as a Boolean gives
  // false here.
  return defaults.hasStoredValue(key) && defaults.boolValue(key) == false;
}

bool isLegacyFinishNotice(std::string_view stored) {
  return stored == "stay" || stored == "fiveSeconds";
}

}  // namespace

FinishNotice storedFinishNotice(const UserDefaults& defaults) {
  if (const auto stored = defaults.stringValue(kFinishNotice)) {
    // A valid style wins over everything else. An unknown string such as "banner" passes both
    // checks and is decided by `showNotices`, just like a missing one.
    if (const auto notice = parseFinishNotice(*stored)) return *notice;
    if (isLegacyFinishNotice(*stored)) return FinishNotice::menu;
  }
  if (storedAsBooleanFalse(defaults, kShowNotices)) return FinishNotice::off;
  return FinishNotice::menu;
}

std::optional<double> finishDismissDelay(const UserDefaults& defaults) {
  // Absent means no dismissal at all, so callers must not treat it as a delay of zero.
  if (storedAsBooleanFalse(defaults, kFinishAutoDismiss)) return std::nullopt;
  return static_cast<double>(storedFinishSeconds(defaults));
}

bool finishesWhenAllDone(const UserDefaults& defaults) {
  // A missing value is an empty optional, which never equals a string, so it reads as not "all".
  return defaults.stringValue(kFinishTiming) == storedString(FinishTiming::all);
}

FinishTiming storedFinishTiming(const UserDefaults& defaults) {
  return finishesWhenAllDone(defaults) ? FinishTiming::all : FinishTiming::each;
}

std::int64_t storedFinishSeconds(const UserDefaults& defaults) {
  const auto seconds = defaults.integerValue(kFinishSeconds);
  // A stored 7 yields 5 here without being rewritten; a stored 30 is returned as it is.
  return seconds && isAllowedFinishSeconds(*seconds) ? *seconds : kDefaultFinishSeconds;
}

MenuBarDisplayMode storedDisplayMode(const UserDefaults& defaults) {
  const auto stored = defaults.stringValue(kDisplayMode);
  if (!stored) return kDefaultDisplayMode;
  return parseMenuBarDisplayMode(*stored).value_or(kDefaultDisplayMode);
}

std::optional<Fallback> storedFallback(const UserDefaults& defaults) {
  const auto stored = defaults.stringValue(kFinishFallback);
  if (!stored) return std::nullopt;
  return parseFallback(*stored);
}

bool finishAutoDismiss(const UserDefaults& defaults) {
  return defaults.boolValue(kFinishAutoDismiss).value_or(kDefaultFinishAutoDismiss);
}

bool hidesWhenIdle(const UserDefaults& defaults) {
  return defaults.boolValue(kHideWhenIdle).value_or(kDefaultHideWhenIdle);
}

bool showsStartNotices(const UserDefaults& defaults) {
  return defaults.boolValue(kShowNotices).value_or(kDefaultShowNotices);
}

bool completedOnboarding(const UserDefaults& defaults) {
  return defaults.boolValue(kCompletedOnboarding).value_or(false);
}

bool qaTraceEnabled(const UserDefaults& defaults) {
  return defaults.boolValue(kQaTrace).value_or(false);
}

bool openAtLoginPending(const UserDefaults& defaults) {
  return defaults.boolValue(kOpenAtLoginPending).value_or(false);
}

}  // namespace drovane
