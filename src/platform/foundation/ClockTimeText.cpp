/*
 * Formats a time of day as fixed-width text. The wall-clock overload converts to local time and
 * hands the fields to the other one, which checks their ranges.
 */
#include "platform/foundation/ClockTimeText.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace drovane {

std::string clockTimeText(int hours, int minutes, int seconds) {
  // Second 60 is let through for leap seconds.
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 60) {
    return "--:--:--";
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
  return text;
}

std::string clockTimeText(double wallSeconds) {
  constexpr double kLimit = static_cast<double>(std::numeric_limits<std::time_t>::max() / 2);
  if (!std::isfinite(wallSeconds) || std::fabs(wallSeconds) > kLimit) return "--:--:--";
  // Floor rather than truncation, so -0.5 falls in second -1, not 0.
  const auto whole = static_cast<std::time_t>(std::floor(wallSeconds));
  std::tm local{};
  if (!localtime_r(&whole, &local)) return "--:--:--";
  return clockTimeText(local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace drovane
