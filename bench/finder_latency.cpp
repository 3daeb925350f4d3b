// How long what the menu bar shows lags behind Finder when Finder answers
// late: every Accessibility message waits 0, 5, 50 or 500 ms for its answer
// (a network volume or a busy disk). Finder shows one copy's progress window
// beside six browser windows; the figures are virtual seconds from Finder's
// change to the store's published list, which the status item redraws from
// in the same main-queue turn.
//
// Counters, in seconds of Finder's time:
// - appear: the copy's row opens until the status item shows it;
// - progress: the row moves from 10 % to 60 % until the status item does;
// - finish: the row goes away until the status item is idle again.
// Each iteration replays the whole copy in virtual time.
#include <benchmark/benchmark.h>

#include <functional>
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

constexpr int kBrowsers = 6;
// Longer than anything converges in; a lag this long reads as "never".
constexpr double kGiveUp = 600;

FinderState finder(double delay, std::optional<double> percent) {
  std::vector<ElementDescription> windows;
  if (percent) {
    windows.push_back(testing::progressWindow(
        "progress", {{"row", "Copying \u201cMovie.mov\u201d to \u201cFolder 0\u201d",
                      std::string("1 GB of 4 GB \u2013 About 2 minutes"), *percent}}));
  }
  for (int index = 0; index < kBrowsers; ++index) {
    testing::BrowserDescription description;
    description.id = "browser" + std::to_string(index);
    description.title = "Folder " + std::to_string(index);
    description.folderPath = "/Users/me/Folder " + std::to_string(index);
    description.icons = {"Movie.mov", "Notes.txt"};
    if (index == kBrowsers - 1) description.selected = "Movie.mov";
    windows.push_back(testing::browserWindow(description));
  }
  FinderState state = testing::finderWith(std::move(windows));
  state.answerDelay = delay;
  return state;
}

struct Copy {
  explicit Copy(double delay) : delay(delay) {
    workspace.setApplication(kFinderBundleIdentifier, 501);
    ax.setState(finder(delay, std::nullopt));
    store = TransferStore::create(TransferStore::Services{
        runtime, ax, workspace, defaults, Logger(), Logger(), strings, DiskChecks{}});
    store->start();
    runtime.advanceBy(5);  // Finder idle: its windows are known
  }

  // Virtual seconds from now until `shown`, or kGiveUp.
  double lagUntil(const std::function<bool()>& shown) {
    const double from = runtime.clock().uptime();
    while (!shown()) {
      if (runtime.clock().uptime() - from > kGiveUp) return kGiveUp;
      runtime.advanceBy(0.01);
    }
    return runtime.clock().uptime() - from;
  }

  bool showsFraction(double fraction) const {
    const auto& shown = store->transfers();
    return !shown.empty() && shown[0].fractionCompleted &&
           *shown[0].fractionCompleted >= fraction - 1e-9;
  }

  double delay;
  VirtualRuntime runtime;
  InMemoryAccessibility ax{runtime.clock()};
  InMemoryWorkspace workspace;
  InMemoryUserDefaults defaults;
  const FinderStrings strings = FinderStrings::builtIn();
  std::shared_ptr<TransferStore> store;
};

void BM_FinderToStatusItem(benchmark::State& state) {
  const double delay = static_cast<double>(state.range(0)) / 1000.0;
  double appear = 0, progress = 0, finish = 0;
  for (auto _ : state) {
    Copy copy(delay);
    copy.ax.setState(finder(delay, 10));
    appear += copy.lagUntil([&] { return copy.showsFraction(0.1); });
    copy.ax.setState(finder(delay, 60));
    progress += copy.lagUntil([&] { return copy.showsFraction(0.6); });
    copy.ax.setState(finder(delay, std::nullopt));
    finish += copy.lagUntil([&] { return copy.store->transfers().empty(); });
  }
  const auto average = [&](double total) {
    return benchmark::Counter(total / static_cast<double>(state.iterations()));
  };
  state.counters["appear_s"] = average(appear);
  state.counters["progress_s"] = average(progress);
  state.counters["finish_s"] = average(finish);
}
BENCHMARK(BM_FinderToStatusItem)
    ->ArgName("answer_ms")
    ->Arg(0)
    ->Arg(5)
    ->Arg(50)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
