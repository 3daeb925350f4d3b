// The disk walk of a finished copy over trees of 10,000 and 100,000 files,
// timed side by side with `find DIR -printf '%s\n'` over the same tree in the
// same run. Counters: walk_ms and find_ms per pass, and walk_to_find, the
// ratio of the two (the goal is at most 1.5).
//
// The 100,000-file tree holds more items than a walk accepts, so that walk
// visits the bound's worth of items and then gives up: `walked` counts the
// items it visited and `succeeded` says whether it finished.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "tracking/DiskWalk.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Seconds = std::chrono::duration<double>;

class SteadyClock final : public drovane::Clock {
 public:
  double uptime() const override {
    return Seconds(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  double wallTime() const override {
    return Seconds(std::chrono::system_clock::now().time_since_epoch()).count();
  }
  void sleepFor(double) override {}
};

// A tree of `files` small files, 100 to a folder, 100 folders to a group,
// made once per process under the temporary directory and removed at exit.
class GeneratedTree {
 public:
  explicit GeneratedTree(int files) {
    std::string pattern = (fs::temp_directory_path() / "drovane-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    for (int i = 0; i < files; ++i) {
      const fs::path folder =
          root_ / ("g" + std::to_string(i / 10000)) / ("d" + std::to_string(i / 100 % 100));
      if (i % 100 == 0) fs::create_directories(folder);
      std::ofstream(folder / ("f" + std::to_string(i % 100))) << std::string(i % 997, 'x');
    }
  }
  ~GeneratedTree() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

// `instance` tells apart identical trees, such as a copy and its source.
const GeneratedTree& treeOf(int files, int instance = 0) {
  static std::map<std::pair<int, int>, GeneratedTree> trees;
  return trees.try_emplace({files, instance}, files).first->second;
}

// Runs find directly (no shell), its output going to /dev/null.
double secondsOfFind(const fs::path& root) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string path = root.string();
  char* const argv[] = {const_cast<char*>("find"), const_cast<char*>(path.c_str()),
                        const_cast<char*>("-printf"), const_cast<char*>("%s\n"), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, "find", &actions, nullptr, argv, environ) != 0) std::abort();
  int status = 0;
  waitpid(child, &status, 0);
  const auto elapsed = Seconds(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return elapsed;
}

void BM_WalkBesideFind(benchmark::State& state) {
  const auto& tree = treeOf(static_cast<int>(state.range(0)));
  const auto url = *drovane::FileURL::fromPath(tree.root().string());
  SteadyClock clock;
  double walkSeconds = 0;
  double findSeconds = 0;
  std::int64_t walked = 0;
  bool succeeded = false;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    drovane::WalkState walkState(clock.uptime() + 3600);
    succeeded = drovane::walk(url, std::nullopt, 0, walkState, clock);
    const double elapsed = Seconds(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(walkState.total);
    state.SetIterationTime(elapsed);
    walkSeconds += elapsed;
    walked = walkState.count;
    findSeconds += secondsOfFind(tree.root());
  }
  const double passes = static_cast<double>(state.iterations());
  state.counters["walk_ms"] = walkSeconds / passes * 1000;
  state.counters["find_ms"] = findSeconds / passes * 1000;
  state.counters["walk_to_find"] = walkSeconds / findSeconds;
  state.counters["walked"] = static_cast<double>(walked);
  state.counters["succeeded"] = succeeded ? 1 : 0;
}
BENCHMARK(BM_WalkBesideFind)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The walk of a copy against its source: every item is looked up twice.
void BM_WalkWithPeer(benchmark::State& state) {
  const auto& tree = treeOf(10'000);
  const auto& copy = treeOf(10'000, 1);
  const auto source = *drovane::FileURL::fromPath(copy.root().string());
  const auto target = *drovane::FileURL::fromPath(tree.root().string());
  SteadyClock clock;
  for (auto _ : state) {
    drovane::WalkState walkState(clock.uptime() + 3600);
    if (!drovane::walk(source, target, 0, walkState, clock) || walkState.incomplete) {
      state.SkipWithError("the two identical trees did not walk as one copy");
      break;
    }
  }
}
BENCHMARK(BM_WalkWithPeer)->Unit(benchmark::kMillisecond);

}  // namespace
