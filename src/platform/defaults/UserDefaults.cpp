/*
 * Builds the typed reads on the virtual object(), so that implementations share the same rules: a
 * value of another kind is absent, and the one conversion made is from a real to an integer.
 */
#include "platform/defaults/UserDefaults.h"

#include <cmath>

namespace drovane {

namespace {

// 2^63 as a double: the first real whose truncation no longer fits.
constexpr double kIntegerLimit = 9223372036854775808.0;

std::optional<std::int64_t> truncatedInteger(double real) {
  if (!std::isfinite(real)) return std::nullopt;
  const double truncated = std::trunc(real);
  // The cast below is undefined out of range. -2^63 itself fits, so only values under it are
  // refused, while 2^63 is already too large; -2.7 passes and gives -2.
  if (truncated >= kIntegerLimit || truncated < -kIntegerLimit) return std::nullopt;
  return static_cast<std::int64_t>(truncated);
}

}  // namespace

std::optional<bool> UserDefaults::boolValue(std::string_view key) const {
  const auto value = object(key);
  if (!value) return std::nullopt;
  if (const auto* boolean = value->as<bool>()) return *boolean;
  return std::nullopt;
}

std::optional<std::int64_t> UserDefaults::integerValue(std::string_view key) const {
  const auto value = object(key);
  if (!value) return std::nullopt;
  if (const auto* integer = value->as<std::int64_t>()) return *integer;
  if (const auto* real = value->as<double>()) return truncatedInteger(*real);
  return std::nullopt;
}

std::optional<std::string> UserDefaults::stringValue(std::string_view key) const {
  const auto value = object(key);
  if (!value) return std::nullopt;
  if (const auto* text = value->as<std::string>()) return *text;
  return std::nullopt;
}

}  // namespace drovane
