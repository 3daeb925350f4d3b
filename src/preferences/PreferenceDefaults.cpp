/*
 * Brings the stored preferences into a usable state at launch, then registers defaults for the
 * remaining settings. The migration borrows storedFinishNotice from the readers, so what it writes
 * is what they would have returned anyway. The registered values come from the same constants the
 * readers fall back to.
 */
#include "preferences/PreferenceDefaults.h"

#include <algorithm>
#include <string>

#include "preferences/FinishNotice.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/PreferenceReaders.h"

namespace drovane {

namespace {

using namespace preference_key;

bool holdsValidFinishNotice(const UserDefaults& defaults) {
  const auto stored = defaults.stringValue(kFinishNotice);
  return stored && parseFinishNotice(*stored).has_value();
}

void migrateFinishNotice(UserDefaults& defaults) {
  if (holdsValidFinishNotice(defaults)) return;
  // The old "stay" meant a menu-bar notice that waits to be clicked; the old
  // "fiveSeconds" meant one that dismisses itself, which is the default.
  if (defaults.stringValue(kFinishNotice) == "stay") defaults.set(kFinishAutoDismiss, false);
  // The old value must still be in place here, because storedFinishNotice reads it: "stay" and
  // "fiveSeconds" both become "menu".
  defaults.set(kFinishNotice, storedString(storedFinishNotice(defaults)));
}

void repairFinishSeconds(UserDefaults& defaults) {
  // The 0 used for a missing value is not in the allowed list, so missing and unsuitable values
  // share this path: a stored 7 becomes 5, a stored 10 stays.
  if (!isAllowedFinishSeconds(defaults.integerValue(kFinishSeconds).value_or(0))) {
    defaults.set(kFinishSeconds, kDefaultFinishSeconds);
  }
}

}  // namespace

bool isAllowedFinishSeconds(std::int64_t seconds) {
  return std::find(allowedFinishSeconds.begin(), allowedFinishSeconds.end(), seconds) !=
         allowedFinishSeconds.end();
}

DefaultsDictionary registeredPreferenceDefaults() {
  DefaultsDictionary values;
  values.emplace(kFinishTiming, storedString(kDefaultFinishTiming));
  values.emplace(kFinishAutoDismiss, kDefaultFinishAutoDismiss);
  values.emplace(kDisplayMode, storedString(kDefaultDisplayMode));
  values.emplace(kHideWhenIdle, kDefaultHideWhenIdle);
  values.emplace(kShowNotices, kDefaultShowNotices);
  return values;
}

void registerPreferenceDefaults(UserDefaults& defaults) {
  migrateFinishNotice(defaults);
  repairFinishSeconds(defaults);
  defaults.registerDefaults(registeredPreferenceDefaults());
}

}  // namespace drovane
