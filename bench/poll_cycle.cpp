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

#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/FinderState.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/foundation/FileURL.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/workspace/InMemoryWorkspace.h"
#include "tracking/TransferStore.h"

namespace {

using namespace drovane;

constexpr int kRows = 5;
constexpr int kBrowsers = 8;

ElementDescription menu(const std::string& id, std::string_view title,
                        std::vector<std::pair<std::string, std::string>> items) {
  ElementDescription list("AXMenu", id + ".menu");
  for (auto& [itemID, itemTitle] : items) {
    list.child(ElementDescription("AXMenuItem", itemID).title(itemTitle).enabled(false));
  }
  return ElementDescription("AXMenuBarItem", id).title(title).child(std::move(list));
}

ElementDescription menuBar() {
  ElementDescription bar("AXMenuBar", "menubar");
  bar.child(menu("apple", "Apple", {{"apple.about", "About This Mac"}}));
  bar.child(menu("finder", "Finder", {{"finder.about", "About Finder"}}));
  bar.child(menu("file", "File", {{"file.new", "New Finder Window"}}));
  bar.child(menu("edit", "Edit", {{"edit.undo", "Undo"}, {"edit.redo", "Redo"}}));
  bar.child(menu("view", "View", {{"view.icons", "as Icons"}}));
  bar.child(menu("go", "Go", {{"go.back", "Back"}}));
  bar.child(menu("window", "Window", {{"window.progress", "Show Progress Window"}}));
  bar.child(menu("help", "Help", {{"help.search", "Search"}}));
  return bar;
}

ElementDescription progressWindow(double percent) {
  ElementDescription window("AXWindow", "progress");
  window.title("Copy");
  for (int row = 0; row < kRows; ++row) {
    const std::string id = "row" + std::to_string(row);
    const std::string name = "Item " + std::to_string(row) + ".mov";
    ElementDescription group("AXGroup", id);
    group.child(ElementDescription("AXStaticText", id + ".primary")
                    .text("Copying \u201c" + name + "\u201d to \u201cFolder 0\u201d"));
    group.child(
        ElementDescription("AXProgressIndicator", id + ".bar").value(percent + row).range(0, 100));
    group.child(ElementDescription("AXButton", id + ".stop"));
    group.child(ElementDescription("AXStaticText", id + ".secondary")
                    .text("1 GB of 4 GB \u2013 About 2 minutes"));
    window.child(std::move(group));
  }
  return window;
}

ElementDescription browserWindow(int index) {
  const std::string id = "browser" + std::to_string(index);
  const std::string folder = "/Users/me/Folder " + std::to_string(index);
  ElementDescription icons("AXList", id + ".icons");
  icons.identifier(ax::kIconViewIdentifier);
  ElementDescription section("AXGroup", id + ".section");
  for (int item = 0; item < 12; ++item) {
    const std::string name = "File " + std::to_string(item) + ".txt";
    section.child(ElementDescription("AXGroup", id + ".icon" + std::to_string(item))
                      .child(ElementDescription("AXImage", id + ".image" + std::to_string(item))
                                 .url(*FileURL::fromPath(folder + "/" + name))));
  }
  icons.child(std::move(section));
  ElementDescription split("AXSplitGroup", id + ".split");
  split.child(ElementDescription("AXScrollArea", id + ".sidebar")
                  .child(ElementDescription("AXOutline", id + ".outline")));
  split.child(ElementDescription("AXScrollArea", id + ".content").child(std::move(icons)));
  ElementDescription window("AXWindow", id);
  window.identifier(ax::kFinderWindowIdentifier)
      .title("Folder " + std::to_string(index))
      .document("file://" + folder + "/");
  window.child(std::move(split));
  return window;
}

FinderState finderAt(double percent) {
  FinderState state;
  state.windows.push_back(progressWindow(percent));
  for (int index = 0; index < kBrowsers; ++index) state.windows.push_back(browserWindow(index));
  state.menuBar = menuBar();
  return state;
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
