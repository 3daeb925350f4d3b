// One full poll cycle of the transfer store: the timer fires, the scan job
// reads Finder on the scan queue, and the result is merged and published on
// the main thread. Finder shows 5 progress rows beside 8 browser windows,
// over the in-memory element tree and the virtual runtime, so the figures
// are the core's own cost without any real messaging.
//
// - steady: the rows do not move, so nothing is published (scan + merge).
// - progressing: every cycle the rows move on one percent, so every cycle
//   publishes a new list and notifies an observer; the cycle includes
//   swapping Finder's state, which `state_swap` measures alone.
// Counter: messages, the Accessibility messages one cycle sends.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/accessibility/FinderState.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/workspace/InMemoryWorkspace.h"
#include "support/FinderTestSupport.h"
#include "tracking/TransferStore.h"

namespace {

using namespace drovane;

constexpr int kRows = 5;
constexpr int kBrowsers = 8;

// Five rows moving together, each at `percent` plus its index.
ElementDescription progressRows(double percent) {
  std::vector<testing::ProgressRowDescription> rows;
  for (int row = 0; row < kRows; ++row) {
    const std::string name = "Item " + std::to_string(row) + ".mov";
    rows.push_back({"row" + std::to_string(row),
                    "Copying \u201c" + name + "\u201d to \u201cFolder 0\u201d",
                    std::string("1 GB of 4 GB \u2013 About 2 minutes"), percent + row});
  }
  return testing::progressWindow("progress", rows);
}

// A browser window listing twelve files.
ElementDescription browser(int index) {
  testing::BrowserDescription description;
  description.id = "browser" + std::to_string(index);
  description.title = "Folder " + std::to_string(index);
  description.folderPath = "/Users/me/Folder " + std::to_string(index);
  for (int item = 0; item < 12; ++item) {
    description.icons.push_back("File " + std::to_string(item) + ".txt");
  }
  return testing::browserWindow(description);
}

FinderState finderAt(double percent) {
  std::vector<ElementDescription> windows{progressRows(percent)};
  for (int index = 0; index < kBrowsers; ++index) windows.push_back(browser(index));
  return testing::finderWith(std::move(windows));
}

// Everything one store needs, polling every 0.5 s over a scripted Finder.
struct Harness {
  Harness() {
    workspace.setApplication(kFinderBundleIdentifier, 501);
    finder.setState(finderAt(20));
    store = TransferStore::create(TransferStore::Services{
        runtime, finder, workspace, defaults, Logger(), Logger(), strings, DiskChecks{}});
    store->observe([this] { ++changes; });
    store->start();
    runtime.advanceBy(kActivePollInterval);
  }

  VirtualRuntime runtime;
  InMemoryAccessibility finder{runtime.clock()};
  InMemoryWorkspace workspace;
  InMemoryUserDefaults defaults;
  const FinderStrings strings = FinderStrings::builtIn();
  std::shared_ptr<TransferStore> store;
  long changes = 0;
};

void reportMessages(benchmark::State& state, const Harness& harness) {
  state.counters["messages"] = benchmark::Counter(
      static_cast<double>(harness.finder.messageCount()), benchmark::Counter::kAvgIterations);
}

void BM_PollCycleSteady(benchmark::State& state) {
  Harness harness;
  harness.finder.resetMessageCount();
  for (auto _ : state) harness.runtime.advanceBy(kActivePollInterval);
  if (harness.store->transfers().size() != kRows) state.SkipWithError("rows were not published");
  reportMessages(state, harness);
}
BENCHMARK(BM_PollCycleSteady);

void BM_PollCycleProgressing(benchmark::State& state) {
  Harness harness;
  harness.finder.resetMessageCount();
  const long before = harness.changes;
  int percent = 20;
  for (auto _ : state) {
    percent = percent >= 80 ? 20 : percent + 1;
    harness.finder.setState(finderAt(percent));
    harness.runtime.advanceBy(kActivePollInterval);
  }
  if (harness.changes - before < static_cast<long>(state.iterations())) {
    state.SkipWithError("a cycle did not publish");
  }
  reportMessages(state, harness);
}
BENCHMARK(BM_PollCycleProgressing);

void BM_StateSwap(benchmark::State& state) {
  Harness harness;
  int percent = 20;
  for (auto _ : state) {
    percent = percent >= 80 ? 20 : percent + 1;
    harness.finder.setState(finderAt(percent));
  }
}
BENCHMARK(BM_StateSwap);

}  // namespace
