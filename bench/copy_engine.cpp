// What a rate-limited copy of the simulated Finder costs while it runs: one
// large file copied under the session's limit, its worker measured for two
// seconds in the middle of the copy (the worker's own counters in /proc, so
// the waiting bench thread does not count): wakeups (context switches), I/O
// system calls (reads, writes, file-to-file copies), CPU time, and the rate
// actually reached. Goal: close to what the kernel's own copy costs, with the
// rate held.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "desktop/finder/CopyJob.h"

namespace drovane {
namespace {

namespace fs = std::filesystem;

struct ThreadCounters {
  double wakeups = 0;   // voluntary and involuntary context switches
  double syscalls = 0;  // read-like and write-like system calls
  double cpuSeconds = 0;
};

double field(const fs::path& file, const std::string& name) {
  std::ifstream in(file);
  std::string key;
  double value = 0;
  while (in >> key) {
    if (key == name) {
      in >> value;
      return value;
    }
  }
  return 0;
}

// Every thread of this process but the calling one, summed.
ThreadCounters otherThreads() {
  ThreadCounters total;
  const std::string self = std::to_string(::syscall(SYS_gettid));
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    if (task.path().filename() == self) continue;
    total.wakeups += field(task.path() / "status", "voluntary_ctxt_switches:") +
                     field(task.path() / "status", "nonvoluntary_ctxt_switches:");
    total.syscalls += field(task.path() / "io", "syscr:") + field(task.path() / "io", "syscw:");
    std::ifstream schedstat(task.path() / "schedstat");
    double nanoseconds = 0;
    schedstat >> nanoseconds;
    total.cpuSeconds += nanoseconds / 1e9;
  }
  return total;
}

fs::path sparseFile(const fs::path& folder, std::uint64_t size) {
  const fs::path path = folder / "source.bin";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  [[maybe_unused]] int result = ::ftruncate(fd, static_cast<off_t>(size));
  ::close(fd);
  return path;
}

void BM_RateLimitedCopy(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0));
  constexpr double kMeasuredSeconds = 2;
  const fs::path folder =
      fs::temp_directory_path() / ("drovane-bench-copy-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path source = sparseFile(folder, static_cast<std::uint64_t>(rate * 4));
  ThreadCounters used;
  double bytes = 0;
  for (auto _ : state) {
    fs::remove(folder / "target.bin");
    desktop::CopyRate limit(rate);
    auto held = std::make_shared<const desktop::HeldFolder>(*desktop::HeldFolder::open(folder));
    desktop::CopyJob job({held, held}, {{source, folder / "target.bin", held}}, limit);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const ThreadCounters before = otherThreads();
    const std::uint64_t copiedBefore = job.copiedBytes();
    std::this_thread::sleep_for(std::chrono::duration<double>(kMeasuredSeconds));
    const ThreadCounters after = otherThreads();
    bytes += static_cast<double>(job.copiedBytes() - copiedBefore);
    used.wakeups += after.wakeups - before.wakeups;
    used.syscalls += after.syscalls - before.syscalls;
    used.cpuSeconds += after.cpuSeconds - before.cpuSeconds;
  }
  const double seconds = kMeasuredSeconds * static_cast<double>(state.iterations());
  state.counters["wakeups/s"] = used.wakeups / seconds;
  state.counters["syscalls/s"] = used.syscalls / seconds;
  state.counters["cpu%"] = 100 * used.cpuSeconds / seconds;
  state.counters["MB/s"] = bytes / seconds / 1e6;
  fs::remove_all(folder);
}

BENCHMARK(BM_RateLimitedCopy)
    ->Arg(40'000'000)
    ->Arg(400'000'000)
    ->Iterations(2)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace drovane
