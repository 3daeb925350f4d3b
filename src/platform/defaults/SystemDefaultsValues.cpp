/*
 * Decides which values the system's defaults can store and picks the integer kind for unsigned
 * numbers coming from them.
 */
#include "platform/defaults/SystemDefaultsValues.h"

#include <limits>

namespace drovane {

bool systemDefaultsCanHold(const DefaultsValue& value) {
  if (value.as<DefaultsWideInteger>() || value.as<DefaultsUid>() || value.as<DefaultsSet>()) {
    return false;
  }
  if (const auto* array = value.as<DefaultsArray>()) {
    // One unsuitable item at any depth rules out the whole container; an empty one passes.
    for (const auto& item : *array) {
      if (!systemDefaultsCanHold(item)) return false;
    }
  }
  if (const auto* dictionary = value.as<DefaultsDictionary>()) {
    for (const auto& [key, item] : *dictionary) {
      if (!systemDefaultsCanHold(item)) return false;
    }
  }
  return true;
}

DefaultsValue unsignedIntegerValue(std::uint64_t value) {
  // 9223372036854775807 becomes a plain integer, 9223372036854775808 a DefaultsUnsigned.
  if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(value);
  }
  return DefaultsUnsigned{value};
}

}  // namespace drovane
