#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/Clock.h"
#include "platform/runtime/SerialQueue.h"

namespace drovane {

// Identifies one repeating timer for as long as it is valid.
struct TimerId {
  std::uint64_t value = 0;
  friend auto operator<=>(const TimerId&, const TimerId&) = default;
};

// The shortest interval a timer accepts; shorter, zero, negative or NaN
// intervals are raised to it, so a timer can never fire in a tight loop.
inline constexpr double kMinimumTimerInterval = 0.0001;

// The main run loop with its timers and queues, and the clock every delay is
// measured on. One thread, the main thread, owns all user-interface and store
// state; work reaches it only through this interface.
//
// Implementations: `ThreadedRuntime` (real threads and clocks) and
// `VirtualRuntime` (virtual time, for tests and replays).
class Runtime {
 public:
  virtual ~Runtime() = default;

  virtual Clock& clock() = 0;

  // Main thread only. Registers a repeating timer whose `action` runs on the
  // main thread every `interval` seconds, the first time one interval from
  // now. Timers whose deadlines are equal fire in the order they were
  // registered. A timer that falls behind (the main thread was busy) fires
  // once and keeps its phase: missed firings are skipped, never bunched.
  virtual TimerId addRepeatingTimer(double interval, Work action) = 0;

  // Main thread only. The interval of a valid timer; absent once invalidated.
  virtual std::optional<double> timerInterval(TimerId timer) const = 0;

  // Main thread only. Setting the interval a timer already has changes
  // nothing: it keeps its schedule. Any other interval restarts the timer's
  // schedule: its next firing is one new interval from now. No effect on an
  // invalidated timer.
  virtual void setTimerInterval(TimerId timer, double interval) = 0;

  // Main thread only. The timer never fires again, even when invalidated from
  // inside its own action or when a firing is already due. Idempotent.
  virtual void invalidateTimer(TimerId timer) = 0;

  // Any thread. Runs `work` on the main thread after everything posted to the
  // main queue before it; work is never run inline.
  virtual void postToMain(Work work) = 0;

  // Any thread. Runs `work` on the main thread once `seconds` have passed
  // (negative or NaN counts as zero). Work due at the same moment runs in the
  // order it was posted.
  virtual void postToMainAfter(double seconds, Work work) = 0;

  // Makes a new serial background queue, owned by the runtime.
  virtual SerialQueue& makeSerialQueue(std::string label, QueuePriority priority) = 0;
};

}  // namespace drovane
