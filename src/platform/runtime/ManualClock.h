#pragma once

#include "platform/runtime/Clock.h"

namespace drovane {

// A clock that moves only when told: set it, advance it, and let sleeping
// move it forward instead of blocking. For code that needs a clock but no run
// loop: tests, the scan tool, benchmarks and fuzz targets. Wall time is
// uptime plus a fixed offset, so file dates and uptimes convert as usual.
class ManualClock final : public Clock {
 public:
  static constexpr double kDefaultWallAtZero = 1'700'000'000.0;

  explicit ManualClock(double uptime = 0, double wallAtZero = kDefaultWallAtZero)
      : now_(uptime), wallAtZero_(wallAtZero) {}

  double uptime() const override { return now_; }
  double wallTime() const override { return wallAtZero_ + now_; }
  void sleepFor(double seconds) override {
    if (seconds > 0) now_ += seconds;
  }

  void set(double uptime) { now_ = uptime; }
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_;
  double wallAtZero_;
};

}  // namespace drovane
