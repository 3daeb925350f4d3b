// CPU cost of the real main loop while Drovane idles: a 1-second poll timer
// whose firing sends a trivial job to the scan queue and takes its result
// back on the main thread, as an idle poll does (minus the scan itself).
// Reports the process's CPU time as a percentage of one core; the goal is
// under 0.05 %.
#include <benchmark/benchmark.h>

#include "ProcessCpuTime.h"
#include "platform/runtime/ThreadedRuntime.h"

namespace drovane {
namespace {

void BM_IdleMainLoopAtOneHertz(benchmark::State& state) {
  const auto wallSeconds = static_cast<double>(state.range(0));
  for (auto _ : state) {
    ThreadedRuntime runtime;
    SerialQueue& scans =
        runtime.makeSerialQueue("com.drovane.Drovane.scan", QueuePriority::userInitiated);
    runtime.makeSerialQueue("com.drovane.Drovane.destination", QueuePriority::utility);
    int firings = 0;
    int results = 0;
    runtime.addRepeatingTimer(1.0, [&] {
      ++firings;
      scans.post([&] { runtime.postToMain([&] { ++results; }); });
    });

    const CpuShare share = measureRunning(runtime, wallSeconds);

    state.counters["cpu_percent_of_core"] = share.percentOfCore();
    state.counters["cpu_ms"] = share.cpuSeconds * 1000.0;
    state.counters["firings"] = firings;
    state.counters["results"] = results;
  }
}

BENCHMARK(BM_IdleMainLoopAtOneHertz)
    ->Arg(30)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace drovane
