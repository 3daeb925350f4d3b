// CPU cost of the real main loop while Drovane idles with the real store:
// ThreadedRuntime, the transfer store polling an idle in-memory Finder (two
// browser windows, the full menu bar, nothing in progress) once a second
// once it has settled, for 30 seconds. Reports the process's CPU time over
// that span as a percentage of one core; the goal is under 0.05 %.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "ProcessCpuTime.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/runtime/ThreadedRuntime.h"
#include "platform/workspace/InMemoryWorkspace.h"
#include "preferences/PreferenceDefaults.h"
#include "support/FinderTestSupport.h"
#include "tracking/TransferStore.h"

namespace drovane {
namespace {

// A browser window listing six items.
ElementDescription browser(const std::string& id, const std::string& folder) {
  testing::BrowserDescription description;
  description.id = id;
  description.title = std::filesystem::path(folder).filename().string();
  description.folderPath = folder;
  for (int index = 0; index < 6; ++index)
    description.icons.push_back("item-" + std::to_string(index));
  return testing::browserWindow(description);
}

// Finder with nothing in progress: what Drovane polls most of its life.
FinderState idleFinder() {
  return testing::finderWith(
      {browser("w1", "/Users/me/Documents"), browser("w2", "/Users/me/Downloads")});
}

void BM_IdleStorePollingFinder(benchmark::State& state) {
  const auto wallSeconds = static_cast<double>(state.range(0));
  const FinderStrings strings =
      loadFinderStrings(std::filesystem::path(DROVANE_FIXTURES_DIR) / "FinderResources");
  for (auto _ : state) {
    ThreadedRuntime runtime;
    const FinderState finder = idleFinder();
    InMemoryAccessibility accessibility(runtime.clock(), finder);
    InMemoryWorkspace workspace(100, {{"com.apple.finder", finder.pid}});
    InMemoryUserDefaults defaults;
    registerPreferenceDefaults(defaults);
    auto store = TransferStore::create({.runtime = runtime,
                                        .accessibility = accessibility,
                                        .workspace = workspace,
                                        .defaults = defaults,
                                        .log = Logger(),
                                        .trace = Logger(),
                                        .strings = strings});
    runtime.postToMain([&] { store->start(); });
    // Six empty polls at 0.5 s, then the steady idle rhythm.
    runtime.runFor(4.0);

    accessibility.resetMessageCount();
    const CpuShare share = measureRunning(runtime, wallSeconds);

    state.counters["cpu_percent_of_core"] = share.percentOfCore();
    state.counters["cpu_ms"] = share.cpuSeconds * 1000.0;
    state.counters["poll_interval_s"] = store->currentPollInterval().value_or(0);
    state.counters["messages"] = static_cast<double>(accessibility.messageCount());
    // The store's timer posts its end when it goes; let that run first.
    store.reset();
    runtime.runFor(0.01);
  }
}

BENCHMARK(BM_IdleStorePollingFinder)
    ->Arg(30)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace drovane
