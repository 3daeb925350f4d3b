// Drovane across the desktop session's socket:
// - one Accessibility read, p50 and p99, beside a bare Unix-socket echo of
//   the same size in the same run (goal: p50 <= 20 us and <= 2x the echo,
//   p99 <= 100 us);
// - one scan of 5 progress rows beside 8 browser windows (goal < 10 ms);
// - from a row appearing in the simulated Finder to Drovane's status item
//   change reaching the session's window server (goal: at most one poll
//   interval + 25 ms). The status item here is a stand-in that shows the
//   number of transfers; the real one follows the store the same way.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <numeric>
#include <vector>

#include "SessionBenchSupport.h"
#include "desktop/finder/FinderTree.h"
#include "desktop/session/ControlClient.h"
#include "finder/FinderProgressScanner.h"
#include "platform/accessibility/AXReads.h"
#include "platform/appkit/StatusBar.h"
#include "platform/appkit/StatusBarButton.h"
#include "platform/appkit/StatusItem.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/session/RemoteAccessibility.h"
#include "platform/session/RemoteWorkspace.h"
#include "platform/session/SessionDisplay.h"
#include "preferences/PreferenceDefaults.h"
#include "tracking/TransferStore.h"

namespace drovane {
namespace {

using bench::BenchSession;
using Clock = std::chrono::steady_clock;

// Sorts its own copy, so the caller's samples keep their order, and rounds the rank down: for
// 20,000 samples, 0.5 gives index 9999 and 0.99 gives 19799. At least one sample is needed, since
// size() - 1 wraps on an empty vector.
double percentile(std::vector<double> samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  return samples[static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1))];
}

double microsecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// A bare echo: one thread answers each message on a Unix socket pair.
std::vector<double> echoLatencies(int count, std::size_t bytes) {
  int pair[2];
  ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
  // The thread has no stop flag. It leaves when recv returns 0, which happens once the other end
  // of the pair is closed.
  std::thread server([fd = pair[1], bytes] {
    std::string buffer(bytes, '\0');
    for (;;) {
      pollfd in{fd, POLLIN, 0};
      ::poll(&in, 1, -1);
      const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (got <= 0) return;
      ::send(fd, buffer.data(), static_cast<std::size_t>(got), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
  });
  std::string message(bytes, 'x');
  std::string reply(bytes, '\0');
  std::vector<double> samples;
  for (int index = 0; index < count; ++index) {
    const auto start = Clock::now();
    ::send(pair[0], message.data(), message.size(), MSG_NOSIGNAL);
    std::size_t got = 0;
    // A stream socket may deliver the reply in pieces, so the sample ends only when all its bytes
    // are back. The next message is sent after that, so just one is in flight at a time.
    while (got < bytes) {
      pollfd in{pair[0], POLLIN, 0};
      ::poll(&in, 1, -1);
      // A failed recv returns -1. Clamping it to 0 keeps the cast from turning it into a huge
      // count that would end the loop early.
      got += static_cast<std::size_t>(
          std::max<ssize_t>(0, ::recv(pair[0], reply.data(), bytes - got, MSG_DONTWAIT)));
    }
    samples.push_back(microsecondsSince(start));
  }
  ::close(pair[0]);
  // Closing pair[0] first is what lets the server finish; joining before that would block forever.
  // pair[1] stays open until the join because the server still uses it.
  server.join();
  ::close(pair[1]);
  return samples;
}

void BM_AccessibilityReadBesideEcho(benchmark::State& state) {
  // Declared first so that it is destroyed last: the session outlives the connection made to it.
  BenchSession session;
  ThreadedRuntime runtime;
  auto connection = bench::connect(runtime, session.socket());
  RemoteAccessibility& ax = connection->accessibility();
  const auto finder = firstApplication(connection->workspace(), kFinderBundleIdentifier);
  // The element is made once, outside the timed part, so a sample holds a single attribute read
  // and nothing else.
  const AXUIElement application = ax.createApplication(finder->processIdentifier);
  constexpr int kSamples = 20000;
  for (auto _ : state) {
    // The read's frame is 35 bytes each way; echo the same.
    const std::vector<double> echo = echoLatencies(kSamples, 35);
    std::vector<double> reads;
    reads.reserve(kSamples);
    for (int index = 0; index < kSamples; ++index) {
      std::optional<AXValue> value;
      const auto start = Clock::now();
      ax.copyAttributeValue(application, "AXRole", value);
      // The elapsed time is taken before the push and the check below, so neither adds to the
      // sample.
      reads.push_back(microsecondsSince(start));
      if (!value) state.SkipWithError("a read failed");
    }
    state.counters["read_p50_us"] = percentile(reads, 0.5);
    state.counters["read_p99_us"] = percentile(reads, 0.99);
    state.counters["echo_p50_us"] = percentile(echo, 0.5);
    state.counters["echo_p99_us"] = percentile(echo, 0.99);
    // Medians of the same run are compared, so a slow machine affects both sides: 12 us against 8
    // us gives 1.5, within the goal of 2.
    state.counters["p50_ratio"] = percentile(reads, 0.5) / percentile(echo, 0.5);
  }
}
// One iteration is enough, as it already takes 20,000 echoes and 20,000 reads.
BENCHMARK(BM_AccessibilityReadBesideEcho)->Iterations(1)->Unit(benchmark::kMillisecond);

// Five rows in the progress window beside eight browser windows of twelve
// items each, the shape the simulated Finder shows.
desktop::FinderView busyFinder(ProcessID pid) {
  desktop::FinderView view;
  view.pid = pid;
  view.idPrefix = "bench.";
  view.progressWindow = desktop::ProgressWindowState::open;
  view.progressTitle = "Copy";
  for (int index = 0; index < 5; ++index) {
    const std::string name = "Movie " + std::to_string(index) + ".mov";
    // The figure agrees with the text: 12 of 320 MB is 3.75 percent.
    view.rows.push_back({"bench.op" + std::to_string(index),
                         "Copying \u201c" + name + "\u201d to \u201cFolder 0\u201d",
                         "12 MB of 320 MB \u2013 About 8 seconds", 3.75});
  }
  for (int window = 0; window < 8; ++window) {
    desktop::BrowserView browser{"bench.w" + std::to_string(window),
                                 "/Users/me/Folder " + std::to_string(window),
                                 {},
                                 {},
                                 {}};
    for (int item = 0; item < 12; ++item)
      browser.names.push_back("Movie " + std::to_string(item) + ".mov");
    // Just one of the eight windows has a selection; it names an item that the window lists.
    if (window == 1) browser.selected = {"Movie 0.mov"};
    view.browsers.push_back(std::move(browser));
  }
  view.undoTitle = "Undo";
  view.redoTitle = "Redo";
  view.showProgressTitle = "Show Progress Window";
  view.showProgressEnabled = true;
  return view;
}

void BM_ScanFiveRowsBesideEightBrowsers(benchmark::State& state) {
  BenchSession session;
  ThreadedRuntime runtime;
  auto connection = bench::connect(runtime, session.socket());
  const auto finder = firstApplication(connection->workspace(), kFinderBundleIdentifier);
  // The tree is set directly on the session object in this process, while the scanner below reads
  // it through the connection, so the scan pays for the socket.
  session.session().accessibility().setState(
      desktop::finderTree(busyFinder(finder->processIdentifier)));
  const FinderStrings strings =
      loadFinderStrings(std::filesystem::path(DROVANE_FIXTURES_DIR) / "FinderResources");
  FinderProgressScanner scanner(connection->accessibility(), connection->workspace(),
                                runtime.clock(), strings);
  // Taken after setup, so messages sent while connecting are left out of the average.
  const std::uint64_t messagesBefore = session.session().accessibility().messageCount();
  std::int64_t scans = 0;
  for (auto _ : state) {
    const FinderScan scan = scanner.scan(ScanMode::active);
    const auto* rows = scan.get<FinderScan::Rows>();
    // A scan that found fewer rows could look fast, so the result is checked on every pass.
    if (!rows || rows->transfers.size() != 5)
      state.SkipWithError("the scan did not find five rows");
    ++scans;
  }
  // Messages since the loop began divided by scans: 1,200 messages over 100 scans would give 12.
  // The max keeps the divisor from being zero.
  state.counters["messages_per_scan"] =
      static_cast<double>(session.session().accessibility().messageCount() - messagesBefore) /
      static_cast<double>(std::max<std::int64_t>(1, scans));
}
BENCHMARK(BM_ScanFiveRowsBesideEightBrowsers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Times the full circle: the bench thread changes Finder's tree, the store's poll notices it, the
// observer sets the title on the main loop, and the bench thread reads that title back from the
// session.
void BM_RowToStatusItemChange(benchmark::State& state) {
  BenchSession session;
  ThreadedRuntime runtime;
  auto connection = bench::connect(runtime, session.socket());
  InMemoryUserDefaults defaults;
  registerPreferenceDefaults(defaults);
  const FinderStrings strings =
      loadFinderStrings(std::filesystem::path(DROVANE_FIXTURES_DIR) / "FinderResources");
  auto store = TransferStore::create({runtime, connection->accessibility(), connection->workspace(),
                                      defaults, Logger(), Logger(), strings});
  Toolkit toolkit(runtime);
  SessionDisplay display(toolkit, *connection);
  auto item = toolkit.statusBar().statusItem(kVariableStatusItemLength);
  item->button()->setTitle("0");
  // The title is set in a later main-loop task, which reads the number of transfers when it runs,
  // not when it was posted.
  store->observe([&] {
    runtime.postToMain(
        [&] { item->button()->setTitle(std::to_string(store->transfers().size())); });
  });
  // From here the store is used on the loop thread. The bench thread reaches it by posting, so the
  // two do not touch it at once.
  runtime.postToMain([&] { store->start(); });
  std::thread loop([&] { runtime.run(); });

  std::string error;
  auto control = desktop::ControlClient::connect(session.socket(), error);
  // Asks the session what it shows rather than the local item, so the trip back over the socket is
  // included. No reply, no screen or no status item gives an empty string, which matches neither
  // "0" nor "1", so the wait goes on.
  const auto title = [&]() -> std::string {
    auto reply = control->request({{"op", "state"}}, error);
    if (!reply) return {};
    const auto& screens = (*reply)["state"]["screens"];
    if (screens.empty() || (*reply)["state"]["screens"][0]["screen"]["statusItems"].empty())
      return {};
    return screens[0]["screen"]["statusItems"][0].value("title", "");
  };
  const auto finder = firstApplication(connection->workspace(), kFinderBundleIdentifier);
  // Both views come from the same busy one, so the eight browser windows stay the same and the
  // change is confined to the progress display.
  desktop::FinderView idle = busyFinder(finder->processIdentifier);
  idle.rows.clear();
  idle.progressWindow = desktop::ProgressWindowState::none;
  idle.showProgressEnabled = false;
  desktop::FinderView busy = busyFinder(finder->processIdentifier);
  // One row is kept, which is why the loop below waits for the title "1".
  busy.rows.resize(1);

  std::vector<double> latencies;
  std::vector<double> intervals;
  for (auto _ : state) {
    // The previous pass left a row showing, so each pass first returns to idle and waits for the
    // title to say so.
    session.session().accessibility().setState(desktop::finderTree(idle));
    bench::waitFor([&] { return title() == "0"; }, 10);
    // Settle into the idle rhythm Drovane spends most of its life in.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    // The interval is read on the loop thread. get() blocks until that task has set the value, so
    // the captured promise is still alive when it runs. Seconds become milliseconds, 1 giving
    // 1000.
    std::promise<double> interval;
    runtime.postToMain([&] { interval.set_value(store->currentPollInterval().value_or(0)); });
    intervals.push_back(interval.get_future().get() * 1000);
    // The clock starts before the state is set, so that call is counted too. waitFor sleeps 1 ms
    // between checks, so a sample also includes some polling delay.
    const auto start = Clock::now();
    session.session().accessibility().setState(desktop::finderTree(busy));
    if (!bench::waitFor([&] { return title() == "1"; }, 5))
      state.SkipWithError("the status item never changed");
    latencies.push_back(microsecondsSince(start) / 1000);
  }
  state.counters["latency_max_ms"] = *std::max_element(latencies.begin(), latencies.end());
  state.counters["latency_mean_ms"] = std::accumulate(latencies.begin(), latencies.end(), 0.0) /
                                      static_cast<double>(latencies.size());
  // The longest interval stands beside the longest latency for the goal: with 1000 ms here,
  // latency_max_ms may reach 1025.
  state.counters["poll_interval_ms"] = *std::max_element(intervals.begin(), intervals.end());
  // The loop thread uses the runtime, store and item above, so it must be joined before they are
  // destroyed. Destroying a std::thread that is still joinable would also end the program.
  runtime.stop();
  loop.join();
}
// Most of a pass is spent asleep or waiting, so real time is reported rather than CPU time.
BENCHMARK(BM_RowToStatusItemChange)->Iterations(4)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace drovane
