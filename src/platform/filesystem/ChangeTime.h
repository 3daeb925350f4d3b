#pragma once

#include <sys/stat.h>

namespace drovane {

// The status-change time of `info` in wall-clock seconds since the Unix
// epoch. The field that holds it is named differently on each platform.
double statusChangeTime(const struct stat& info);

}  // namespace drovane
