#pragma once

#include <cmath>

#include "platform/runtime/Runtime.h"

namespace drovane {

// A timer's interval as the runtimes store it: never below the minimum, so a
// bad interval cannot make a timer spin.
inline double sanitizedTimerInterval(double interval) {
  if (!(interval >= kMinimumTimerInterval)) return kMinimumTimerInterval;  // also catches NaN
  return interval;
}

// The firing that follows one scheduled at `scheduled`: one interval later,
// or, when the timer has fallen behind `now`, the first firing of the same
// phase after `now` (missed firings are skipped, not bunched).
inline double nextFiringAfter(double scheduled, double interval, double now) {
  const double next = scheduled + interval;
  if (next > now) return next;
  const double missed = std::floor((now - scheduled) / interval);
  double candidate = scheduled + (missed + 1) * interval;
  if (candidate <= now) candidate += interval;  // rounding at an exact multiple
  return candidate;
}

}  // namespace drovane
