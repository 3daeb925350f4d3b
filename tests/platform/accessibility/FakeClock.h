#pragma once

#include "platform/runtime/Clock.h"

namespace drovane::testing {

// Virtual time: sleeping moves the clock and returns at once.
class FakeClock final : public Clock {
 public:
  double uptime() const override { return now_; }
  double wallTime() const override { return 1'700'000'000.0 + now_; }
  void sleepFor(double seconds) override { now_ += seconds; }

 private:
  double now_ = 0;
};

}  // namespace drovane::testing
