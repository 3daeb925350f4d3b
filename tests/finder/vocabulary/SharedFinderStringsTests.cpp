/*
 * Lets eight threads request the shared vocabulary together and expects one address for all, with
 * the same contents as a direct load of the sample folder, which an environment variable must name
 * before the first request.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "finder/vocabulary/FinderStrings.h"
#include "finder/vocabulary/VocabularySummary.h"

namespace drovane {
namespace {

// Points the shared vocabulary at the samples before any test can touch it.
class SampleResourcesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("DROVANE_FINDER_RESOURCES", testing::sampleResources().c_str(), 1);
  }
};
// Registered during static initialization, so SetUp runs before the first test; GoogleTest takes
// ownership of the object.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new SampleResourcesEnvironment);

TEST(SharedFinderStrings, IsBuiltOnceForThreadsThatAskAtTheSameTime) {
  constexpr int kThreads = 8;
  std::atomic<int> waiting{kThreads};
  std::vector<const FinderStrings*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread counts itself in and spins until the last arrives, so the calls to shared()
      // overlap as closely as possible.
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      seen[t] = &FinderStrings::shared();
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto* strings : seen) EXPECT_EQ(strings, seen.front());
  EXPECT_EQ(testing::summarize(*seen.front()),
            testing::summarize(loadFinderStrings(testing::sampleResources())));
}

}  // namespace
}  // namespace drovane
