// What one scan costs over the in-memory Finder: time, and Accessibility
// messages per scan (on the real platform every read is a message to
// Finder's process, so the message count is the figure that matters).
//
//   BM_SettledIdleScan/<browsers>/<rows>: a settled idle Finder with that
//   many browser windows of that many list rows each. Should stay flat in
//   both arguments.
//   BM_ProgressScan/<progress rows>/<browser rows>: a progress window with
//   that many rows beside 8 browser windows. Should grow with the progress
//   rows only.
//   BM_DamagedTreeScan/<fan-out>: a window whose group lists itself that
//   many times (and the window once). Visiting each element once keeps it
//   to a handful of messages, whatever the fan-out.
//   BM_OversizedWindowScan/<groups>: a window of that many empty groups,
//   far more than Finder draws. The walk stops at its message budget, so
//   the cost stays flat past about 2000 groups.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "finder/FinderProgressScanner.h"
#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/runtime/ManualClock.h"
#include "platform/workspace/InMemoryWorkspace.h"
#include "support/FinderTestSupport.h"

namespace drovane {
namespace {

ElementDescription menuItem(std::string_view title, bool enabled) {
  return ElementDescription("AXMenuItem").title(title).enabled(enabled);
}

// Apple, Finder, File, Edit, View, Go, Window, Help. The Window menu lists
// every open window after the progress item, as Finder's does.
ElementDescription menuBar(int windows) {
  auto top = [](std::string id, std::vector<ElementDescription> items) {
    ElementDescription menu("AXMenu", id + ".menu");
    for (auto& item : items) menu.child(std::move(item));
    return ElementDescription("AXMenuBarItem", id).child(std::move(menu));
  };
  std::vector<ElementDescription> windowItems = {menuItem("Minimize", true), menuItem("Zoom", true),
                                                 menuItem("Show Progress Window", false),
                                                 menuItem("Bring All to Front", true)};
  for (int i = 0; i < windows; ++i)
    windowItems.push_back(menuItem("Folder " + std::to_string(i), true));
  ElementDescription bar("AXMenuBar", "menubar");
  bar.child(top("apple", {menuItem("About This Mac", true)}));
  bar.child(top("finder", {menuItem("About Finder", true)}));
  bar.child(top("file", {menuItem("New Finder Window", true)}));
  bar.child(
      top("edit", {menuItem("Undo", false), menuItem("Redo", false), menuItem("Cut", false)}));
  bar.child(top("view", {menuItem("as Icons", true)}));
  bar.child(top("go", {menuItem("Back", false)}));
  bar.child(top("window", std::move(windowItems)));
  bar.child(top("help", {menuItem("Search", true)}));
  return bar;
}

// A browser window whose icon view lists `rows` items.
ElementDescription browserWindow(int index, int rows, const std::string& title) {
  testing::BrowserDescription description;
  description.id = "b" + std::to_string(index);
  description.title = title;
  description.folderPath = "/Users/me/" + title;
  for (int row = 0; row < rows; ++row)
    description.icons.push_back("file" + std::to_string(row) + ".txt");
  return testing::browserWindow(description);
}

ElementDescription progressWindow(int rows) {
  std::vector<testing::ProgressRowDescription> descriptions;
  for (int row = 0; row < rows; ++row) {
    const std::string name = "file" + std::to_string(row) + ".txt";
    descriptions.push_back({"row" + std::to_string(row),
                            "Copying \u201c" + name + "\u201d to \u201cFolder 0\u201d",
                            std::string("4 MB of 10 MB"), 40});
  }
  return testing::progressWindow("progress", descriptions);
}

struct Bench {
  ManualClock clock;
  FinderStrings strings = FinderStrings::builtIn();
  InMemoryAccessibility ax{clock};
  InMemoryWorkspace workspace;
  FinderProgressScanner scanner{ax, workspace, clock, strings};

  explicit Bench(FinderState state) {
    workspace.setApplication(kFinderBundleIdentifier, state.finderProcess());
    ax.setState(std::move(state));
  }

  FinderScan scan(ScanMode mode) {
    clock.advance(1.0);
    return scanner.scan(mode);
  }
};

FinderState finderOf(int browsers, int browserRows, int progressRows) {
  FinderState state;
  if (progressRows > 0) state.windows.push_back(progressWindow(progressRows));
  for (int i = 0; i < browsers; ++i)
    state.windows.push_back(browserWindow(i, browserRows, "Folder " + std::to_string(i)));
  state.menuBar = menuBar(browsers + (progressRows > 0 ? 1 : 0));
  return state;
}

void BM_SettledIdleScan(benchmark::State& state) {
  const int browsers = static_cast<int>(state.range(0));
  const int rows = static_cast<int>(state.range(1));
  Bench bench(finderOf(browsers, rows, 0));
  bench.scan(ScanMode::idle);  // walks every window and caches the browsers
  bench.scan(ScanMode::idle);  // the first settled scan
  if (bench.scanner.plainBrowsers().windows().size() !=
      static_cast<std::size_t>(std::min(browsers, 64))) {
    state.SkipWithError("the browsers were not cached");
    return;
  }

  std::uint64_t messages = 0;
  for (auto _ : state) {
    bench.ax.resetMessageCount();
    FinderScan scan = bench.scan(ScanMode::idle);
    messages += bench.ax.messageCount();
    benchmark::DoNotOptimize(scan);
  }
  state.counters["messages/scan"] =
      benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SettledIdleScan)
    ->Args({8, 500})
    ->Args({8, 5000})
    ->Args({64, 500})
    ->Args({64, 5000})
    ->Unit(benchmark::kMicrosecond);

void BM_ProgressScan(benchmark::State& state) {
  const int progressRows = static_cast<int>(state.range(0));
  const int browserRows = static_cast<int>(state.range(1));
  Bench bench(finderOf(8, browserRows, progressRows));

  std::uint64_t messages = 0;
  for (auto _ : state) {
    bench.ax.resetMessageCount();
    FinderScan scan = bench.scan(ScanMode::active);
    messages += bench.ax.messageCount();
    benchmark::DoNotOptimize(scan);
  }
  const FinderScan last = bench.scan(ScanMode::active);
  const auto* rows = last.get<FinderScan::Rows>();
  if (!rows || rows->transfers.size() != static_cast<std::size_t>(progressRows) ||
      !rows->transfers.front().destination) {
    state.SkipWithError("the rows or their destinations were not read");
    return;
  }
  state.counters["messages/scan"] =
      benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProgressScan)
    ->Args({1, 500})
    ->Args({5, 500})
    ->Args({20, 500})
    ->Args({1, 5000})
    ->Args({20, 5000})
    ->Unit(benchmark::kMicrosecond);

// A window "w" whose group "g" lists itself `fanOut` times, then the window.
FinderState damagedFinder(int fanOut) {
  ElementDescription group("AXGroup", "g");
  ElementRefs children;
  children.ids.assign(static_cast<std::size_t>(fanOut), "g");
  children.ids.push_back("w");
  group.set(ax::kChildren, std::move(children));
  FinderState state;
  state.windows = {ElementDescription("AXWindow", "w").child(std::move(group))};
  state.menuBar = menuBar(1);
  return state;
}

FinderState oversizedFinder(int groups) {
  ElementDescription window("AXWindow", "w");
  for (int i = 0; i < groups; ++i) window.child(ElementDescription("AXGroup"));
  FinderState state;
  state.windows = {std::move(window)};
  state.menuBar = menuBar(1);
  return state;
}

void measureScans(benchmark::State& state, Bench& bench) {
  std::uint64_t messages = 0;
  for (auto _ : state) {
    bench.ax.resetMessageCount();
    FinderScan scan = bench.scan(ScanMode::active);
    messages += bench.ax.messageCount();
    benchmark::DoNotOptimize(scan);
  }
  state.counters["messages/scan"] =
      benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kAvgIterations);
}

void BM_DamagedTreeScan(benchmark::State& state) {
  Bench bench(damagedFinder(static_cast<int>(state.range(0))));
  measureScans(state, bench);
}
BENCHMARK(BM_DamagedTreeScan)->Arg(4)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_OversizedWindowScan(benchmark::State& state) {
  Bench bench(oversizedFinder(static_cast<int>(state.range(0))));
  measureScans(state, bench);
}
BENCHMARK(BM_OversizedWindowScan)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace drovane
