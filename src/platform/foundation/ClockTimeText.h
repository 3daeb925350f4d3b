#pragma once

#include <string>

namespace drovane {

// A wall-clock time (seconds since 1970) as the time of day in the user's
// time zone, "14:05:09". A time the system cannot convert gives "--:--:--".
std::string clockTimeText(double wallSeconds);

// The same for a time already split into hours, minutes and seconds.
std::string clockTimeText(int hours, int minutes, int seconds);

}  // namespace drovane
