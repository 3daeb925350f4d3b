/*
 * Books write slots back to back on one locked timeline, returning each slot's start without
 * sleeping.
 */
#include "desktop/finder/CopyRate.h"

#include <algorithm>

namespace drovane::desktop {

std::chrono::steady_clock::time_point CopyRate::reserve(std::uint64_t bytes) {
  using namespace std::chrono;
  const auto now = steady_clock::now();
  std::lock_guard lock(mutex_);
  // Idle time is not saved up: after a pause the slot starts now, so no burst follows.
  const auto start = std::max(now, next_);
  next_ = start + duration_cast<steady_clock::duration>(
                      duration<double>(static_cast<double>(bytes) / bytesPerSecond_.load()));
  return start;
}

}  // namespace drovane::desktop
