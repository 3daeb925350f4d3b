/*
 * Joins the whole seconds and the nanoseconds of st_ctim into one double.
 */
#include "platform/filesystem/ChangeTime.h"

namespace drovane {

double statusChangeTime(const struct stat& info) {
  return static_cast<double>(info.st_ctim.tv_sec) + static_cast<double>(info.st_ctim.tv_nsec) / 1e9;
}

}  // namespace drovane
