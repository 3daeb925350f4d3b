#pragma once

namespace drovane {

// Where every time inside the system comes from. Intervals, deadlines and ages
// are seconds of uptime; only file times are wall-clock. The real clock reads
// the monotonic and system clocks; the virtual one is moved by tests and the
// replay tool, so nothing time-dependent ever needs a real sleep to be tested.
class Clock {
 public:
  virtual ~Clock() = default;

  // Seconds of system uptime (monotonic).
  virtual double uptime() const = 0;

  // Seconds since the Unix epoch.
  virtual double wallTime() const = 0;

  // Waits `seconds` on the calling background thread. A virtual clock moves
  // its time forward instead of blocking. Never called on the main thread.
  virtual void sleepFor(double seconds) = 0;
};

}  // namespace drovane
