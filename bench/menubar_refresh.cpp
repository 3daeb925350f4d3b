// What one store change costs the menu bar, with 20 transfers listed and the
// popover open: the status item refreshed (its one drawn image made and
// drawn, as the display draws it) and the popover's content re-rendered
// (20 rows built, ids assigned, the popover resized to fit).
//
// - refresh_and_render: the menu bar's own work for one change, in process;
//   the goal is under 200 us. Arguments: the display mode (0 percentage,
//   1 bar, 2 ring).
// - poll_to_screen: one whole poll cycle for context: Finder's rows move on
//   (argument: how many of the 20), the store scans, merges and publishes,
//   and the menu bar refreshes and re-renders. Counters: snapshot_bytes (the whole screen with the
//   open popover), tick_bytes (the change message a display receives for
//   that cycle, ChangeStream.h).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "finder/vocabulary/FinderStrings.h"
#include "menubar/FinishNotifications.h"
#include "menubar/MenuBarController.h"
#include "menubar/SystemNotificationClient.h"
#include "platform/accessibility/FinderState.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/appkit/ChangeStream.h"
#include "platform/appkit/ScreenSnapshot.h"
#include "platform/appkit/Toolkit.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/foundation/BundleIdentifier.h"
#include "platform/notifications/InMemoryNotificationCenter.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/workspace/InMemoryWorkspace.h"
#include "preferences/PreferenceDefaults.h"
#include "preferences/PreferenceKeys.h"
#include "tracking/TrackedTransfers.h"
#include "tracking/TransferStore.h"

namespace drovane {
namespace {

constexpr int kRows = 20;
constexpr ProcessID kFinder = 501;

// Rows below `moving` are at `percent` plus their index; the others stay.
ElementDescription progressWindow(int percent, int moving) {
  ElementDescription window("AXWindow", "progress");
  window.title("Copy");
  for (int row = 0; row < kRows; ++row) {
    const std::string id = "row" + std::to_string(row);
    ElementDescription group("AXGroup", id);
    group.child(ElementDescription("AXStaticText", id + ".primary")
                    .text("Copying \u201cHoliday footage " + std::to_string(row) +
                          ".mov\u201d to \u201cArchive\u201d"));
    group.child(ElementDescription("AXProgressIndicator", id + ".bar")
                    .value(row < moving ? (percent + row) % 90 : 50)
                    .range(0, 100));
    group.child(ElementDescription("AXButton", id + ".stop"));
    group.child(ElementDescription("AXStaticText", id + ".secondary")
                    .text("1.2 GB of 4.8 GB \u2013 About 2 minutes"));
    window.child(std::move(group));
  }
  return window;
}

FinderState finderShowing(int percent, int moving = kRows) {
  FinderState state;
  state.windows.push_back(progressWindow(percent, moving));
  state.menuBar = ElementDescription("AXMenuBar", "menubar");
  return state;
}

// The menu bar over a real store watching 20 copies, the popover open.
struct Scene {
  explicit Scene(MenuBarDisplayMode mode) {
    defaults.set(preference_key::kDisplayMode, DefaultsValue(std::string(storedString(mode))));
    registerPreferenceDefaults(defaults);
    workspace.setApplication(kFinderBundleIdentifier, kFinder);
    finder.setState(finderShowing(0));
    const Logger log(std::string(kBundleIdentifier), "Finish", {});
    store = TransferStore::create(
        {runtime, finder, workspace, defaults, log, log.withCategory("Trace"), strings, {}});
    announcements = FinishNotifications::create(defaults, systemNotificationClient(centre));
    controller = MenuBarController::create(store, {.toolkit = toolkit,
                                                   .defaults = defaults,
                                                   .workspace = workspace,
                                                   .accessibility = finder,
                                                   .finishNotifications = announcements,
                                                   .tracked = tracked,
                                                   .openURL = {},
                                                   .showSettings = {}});
    store->start();
    runtime.advanceBy(1);
    controller->openPopover();
    runtime.advanceBy(0.01);
  }
  ~Scene() {
    controller.reset();
    store.reset();
  }

  VirtualRuntime runtime;
  FinderStrings strings = FinderStrings::builtIn();
  InMemoryAccessibility finder{runtime.clock()};
  InMemoryWorkspace workspace{100};
  InMemoryUserDefaults defaults;
  InMemoryNotificationCenter centre{runtime};
  Toolkit toolkit{runtime};
  TrackedTransfers tracked{std::nullopt};
  std::shared_ptr<TransferStore> store;
  std::shared_ptr<FinishNotifications> announcements;
  std::shared_ptr<MenuBarController> controller;
};

void refresh_and_render(benchmark::State& state) {
  Scene scene(static_cast<MenuBarDisplayMode>(state.range(0)));
  if (scene.store->transfers().size() != kRows || !scene.controller->popover()->isShown()) {
    state.SkipWithError("the scene did not come up");
    return;
  }
  const auto& content = scene.controller->content();
  for (auto _ : state) {
    // What the store's change announcement schedules: the status item's
    // refresh, then the host's coalesced re-render; the display draws the
    // new image.
    scene.controller->refreshStatusItem();
    benchmark::DoNotOptimize(scene.controller->statusItem()->button()->image()->draw());
    content->setNeedsRender();
    content->renderIfNeeded();
    benchmark::DoNotOptimize(content->view());
  }
}
BENCHMARK(refresh_and_render)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void poll_to_screen(benchmark::State& state) {
  Scene scene(MenuBarDisplayMode::ring);
  ChangeStream changes(scene.toolkit);
  changes.next();
  const int moving = static_cast<int>(state.range(0));
  const FinderState states[] = {finderShowing(10, moving), finderShowing(11, moving)};
  std::size_t tick = 0;
  double tickBytes = 0;
  for (auto _ : state) {
    scene.finder.setState(states[tick++ % 2]);
    scene.runtime.advanceBy(0.5);  // one poll: scan, merge, publish, refresh, render
    state.PauseTiming();
    if (auto message = changes.next()) tickBytes += static_cast<double>(message->dump().size());
    state.ResumeTiming();
  }
  state.counters["snapshot_bytes"] =
      static_cast<double>(screenSnapshot(scene.toolkit).dump().size());
  state.counters["tick_bytes"] = tickBytes / static_cast<double>(state.iterations());
}
BENCHMARK(poll_to_screen)->Arg(1)->Arg(kRows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace drovane
