// Idle cost of the desktop session and of Drovane polling it: the session
// (Finder idle, no browser window) runs in a child process while Drovane's
// real store polls it once a second from this one; each process measures its
// own CPU time (getrusage) over the same 30 seconds, after both settle.
// Goal: each under 0.05 % of a core.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ProcessCpuTime.h"
#include "SessionBenchSupport.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/session/RemoteAccessibility.h"
#include "platform/session/RemoteWorkspace.h"
#include "preferences/PreferenceDefaults.h"
#include "tracking/TransferStore.h"

namespace drovane {
namespace {

constexpr double kSettleSeconds = 5;

// The child: a session that measures itself and writes its CPU seconds.
[[noreturn]] void runSession(const std::filesystem::path& home, const std::filesystem::path& socket,
                             double seconds, int resultPipe) {
  ThreadedRuntime runtime;
  desktop::SessionOptions options;
  options.home = home;
  options.socketPath = socket;
  options.finderResources = std::filesystem::path(DROVANE_FIXTURES_DIR) / "FinderResources";
  options.trusted = {bench::kBenchBundle};
  options.samples = false;
  std::string error;
  auto session = desktop::Session::start(runtime, options, error);
  if (!session) ::_exit(1);
  runtime.runFor(kSettleSeconds);
  const CpuShare share = measureRunning(runtime, seconds);
  const double percent = share.percentOfCore();
  [[maybe_unused]] auto written = ::write(resultPipe, &percent, sizeof percent);
  session.reset();
  ::_exit(0);
}

void BM_IdleSessionAndDrovane(benchmark::State& state) {
  const auto seconds = static_cast<double>(state.range(0));
  for (auto _ : state) {
    std::string error;
    const std::filesystem::path folder = *makePrivateSocketFolder(error);
    std::filesystem::create_directories(folder / "home");
    const std::filesystem::path socket = folder / "session.sock";
    int pipe[2];
    if (::pipe(pipe) != 0) state.SkipWithError("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe[0]);
      runSession(folder / "home", socket, seconds, pipe[1]);
    }
    ::close(pipe[1]);

    ThreadedRuntime runtime;
    // The session's socket appears once the child has started.
    bench::waitFor([&] { return std::filesystem::exists(socket); });
    auto connection = bench::connect(runtime, socket);
    InMemoryUserDefaults defaults;
    registerPreferenceDefaults(defaults);
    const FinderStrings strings =
        loadFinderStrings(std::filesystem::path(DROVANE_FIXTURES_DIR) / "FinderResources");
    auto store =
        TransferStore::create({runtime, connection->accessibility(), connection->workspace(),
                               defaults, Logger(), Logger(), strings});
    runtime.postToMain([&] { store->start(); });
    runtime.runFor(kSettleSeconds - 0.5);
    const CpuShare drovane = measureRunning(runtime, seconds);

    double sessionPercent = -1;
    [[maybe_unused]] auto got = ::read(pipe[0], &sessionPercent, sizeof sessionPercent);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    state.counters["drovane_cpu_percent_of_core"] = drovane.percentOfCore();
    state.counters["session_cpu_percent_of_core"] = sessionPercent;
    state.counters["drovane_poll_interval_s"] = store->currentPollInterval().value_or(0);
    store.reset();
    runtime.runFor(0.01);
    std::filesystem::remove_all(folder);
  }
}
BENCHMARK(BM_IdleSessionAndDrovane)
    ->Arg(30)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace drovane
