#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

namespace drovane::desktop {

// The session's copy-rate limit, shared by every running copy: each chunk
// written waits its turn so the sum of all copies stays at the rate.
// Any thread.
class CopyRate {
 public:
  explicit CopyRate(double bytesPerSecond) : bytesPerSecond_(bytesPerSecond) {}

  void setBytesPerSecond(double rate) { bytesPerSecond_.store(rate > 0 ? rate : 1.0); }
  double bytesPerSecond() const { return bytesPerSecond_.load(); }

  // When a chunk of `bytes` may be written: once the time it takes at the
  // rate has passed after the chunks reserved before it.
  std::chrono::steady_clock::time_point reserve(std::uint64_t bytes);

 private:
  std::atomic<double> bytesPerSecond_;
  std::mutex mutex_;
  std::chrono::steady_clock::time_point next_{};
};

}  // namespace drovane::desktop
