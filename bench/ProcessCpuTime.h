#pragma once

#include <sys/resource.h>

#include "platform/runtime/ThreadedRuntime.h"

namespace drovane {

// User plus system CPU time this process has used, in seconds.
inline double processCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& value) {
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// What running the real loop for a while cost the process.
struct CpuShare {
  double cpuSeconds = 0;
  double wallSeconds = 0;
  double percentOfCore() const { return wallSeconds > 0 ? 100.0 * cpuSeconds / wallSeconds : 0; }
};

// Runs `runtime`'s main loop for `seconds` of real time and measures it.
inline CpuShare measureRunning(ThreadedRuntime& runtime, double seconds) {
  const double cpuBefore = processCpuSeconds();
  const double wallBefore = runtime.clock().uptime();
  runtime.runFor(seconds);
  return {processCpuSeconds() - cpuBefore, runtime.clock().uptime() - wallBefore};
}

}  // namespace drovane
