// What the display of a desktop session receives for the transfer popover:
// the size of a whole screen snapshot with a popover of 20 rows, and the
// size of the change message for one row's progress tick (a JSON patch of
// the snapshot, see ChangeStream.h). Also the time to build a snapshot and
// to compute one change message, and the cost of re-rendering the popover.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/appkit/ChangeStream.h"
#include "platform/appkit/ScreenSnapshot.h"
#include "platform/appkit/Toolkit.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/views/ObservableObject.h"

namespace drovane {
namespace {

constexpr std::size_t kRows = 20;

View row(std::size_t index, double fraction) {
  std::string id = "3F2504E0-4F89-11D3-9A0C-0305E82C33" + std::to_string(10 + index);
  return hstack({vstack({text("Copying “Holiday footage " + std::to_string(index) +
                              ".mov” to “Archive”")
                             .font(Font::system(12, FontWeight::semibold))
                             .lineLimit(1)
                             .truncation(TruncationMode::middle),
                         progress(fraction),
                         text("1.2 GB of 4.8 GB — About 2 minutes")
                             .font(Font::textStyle(TextStyle::caption))
                             .foreground(Color::secondary)
                             .lineLimit(1)
                             .truncation(TruncationMode::middle)},
                        Alignment::leading, 4)
                     .frame(Frame::fillWidth(Alignment::leading)),
                 symbolButton("xmark.circle.fill", [] {})
                     .font(Font::textStyle(TextStyle::body))
                     .foreground(Color::secondary)
                     .buttonStyle(ButtonStyle::borderless)
                     .toolTip("Cancel this transfer")},
                Alignment::center, 8)
      .keyed(id);
}

struct Scene {
  Scene() {
    item->button()->setImage(Image::symbol("tray.and.arrow.down.fill"));
    item->button()->setTitle(" 20 · 10%");
    item->button()->setImagePosition(ImagePosition::imageLeading);
    host = ViewHost::create(runtime, [this] {
      std::vector<View> rows;
      for (std::size_t i = 0; i < kRows; ++i) rows.push_back(row(i, fractions.get()[i]));
      return vstack({hstack({image("tray.and.arrow.down.fill"),
                             text("Drovane").font(Font::textStyle(TextStyle::headline)), spacer()},
                            Alignment::center, 6),
                     divider(), vstack(std::move(rows), Alignment::center, 12), divider(),
                     hstack({button("Settings…", [] {}), spacer(), button("Quit", [] {})})
                         .font(Font::textStyle(TextStyle::callout))},
                    Alignment::leading, 10)
          .padding(12)
          .frame(Frame::fixed(320));
    });
    host->dependOn(observationOf(fractions));
    popover->setAnimates(false);
    popover->setContent(host);
    popover->show(item->button()->bounds(), *item->button(), RectEdge::minY);
    popover->window()->makeKey();
  }

  // One poll: row 7 moves on by a little, and so does the overall title.
  void tick(int step) {
    std::vector<double> values = fractions.get();
    values[7] = 0.1 + 0.001 * step;
    fractions.set(values);
    runtime.runUntilIdle();
  }

  VirtualRuntime runtime;
  Toolkit toolkit{runtime};
  ObservableValue<std::vector<double>> fractions{std::vector<double>(kRows, 0.1)};
  std::shared_ptr<StatusItem> item = toolkit.statusBar().statusItem(kVariableStatusItemLength);
  std::shared_ptr<ViewHost> host;
  std::shared_ptr<Popover> popover = toolkit.makePopover();
};

void BM_SnapshotOfTwentyRowPopover(benchmark::State& state) {
  Scene scene;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = screenSnapshot(scene.toolkit).dump();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["snapshot_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SnapshotOfTwentyRowPopover)->Unit(benchmark::kMicrosecond);

void BM_ChangeMessagePerProgressTick(benchmark::State& state) {
  Scene scene;
  ChangeStream stream(scene.toolkit);
  std::size_t first = stream.next()->dump().size();
  std::size_t bytes = 0;
  std::size_t ticks = 0;
  int step = 0;
  for (auto _ : state) {
    scene.tick(++step);
    std::optional<nlohmann::json> message = stream.next();
    bytes += message ? message->dump().size() : 0;
    ++ticks;
  }
  state.counters["first_message_bytes"] = static_cast<double>(first);
  state.counters["bytes_per_tick"] = static_cast<double>(bytes) / static_cast<double>(ticks);
}
BENCHMARK(BM_ChangeMessagePerProgressTick)->Unit(benchmark::kMicrosecond);

// The toolkit's share of a poll that moves one row: the host's re-render of
// the 20-row tree, the popover's resize to its fitting size, the change
// notice.
void BM_RerenderTwentyRowPopover(benchmark::State& state) {
  Scene scene;
  int step = 0;
  for (auto _ : state) scene.tick(++step);
  state.counters["renders"] = static_cast<double>(scene.host->renderCount());
}
BENCHMARK(BM_RerenderTwentyRowPopover)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace drovane
