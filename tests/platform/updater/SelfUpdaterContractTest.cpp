/*
 * Runs the shared updater suite against two implementations in virtual time, so its long waits
 * cost no real time. InVirtualTime supplies the runtime and the waiting loop, and LocalFeed and
 * Unavailable add a name and a factory.
 */
#include "SelfUpdaterContract.h"
#include "contract/ContractNames.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/updater/LocalFeedUpdater.h"
#include "platform/updater/UnavailableUpdater.h"

namespace drovane::contract {
namespace {

struct InVirtualTime {
  static const char* skipReason() { return nullptr; }
  static std::unique_ptr<Runtime> makeRuntime() { return std::make_unique<VirtualRuntime>(); }
  static bool runUntil(Runtime& runtime, const std::function<bool()>& done, double seconds) {
    // Time moves in steps of 0.01 s and done() is asked before each, so waiting ends soon after
    // the condition holds; 20 s allows about 2000 steps.
    for (double waited = 0; !done() && waited < seconds; waited += 0.01) {
      static_cast<VirtualRuntime&>(runtime).advanceBy(0.01);
    }
    return done();
  }
};

struct LocalFeed : InVirtualTime {
  static constexpr const char* kName = "LocalFeed";
  static std::unique_ptr<SelfUpdater> make(Runtime& runtime, std::shared_ptr<void>& keep) {
    auto defaults = std::make_shared<InMemoryUserDefaults>();
    // The settings receive *defaults, not the shared pointer, so keep has to own the object for as
    // long as the updater lives.
    keep = defaults;
    return std::make_unique<LocalFeedUpdater>(LocalFeedUpdater::Settings{
        runtime, *defaults, std::nullopt, "1.0", "1", 1.0,
        [](const UpdateWindow&, std::function<void()> closed) { closed(); }});
  }
};

struct Unavailable : InVirtualTime {
  static constexpr const char* kName = "Unavailable";
  static std::unique_ptr<SelfUpdater> make(Runtime&, std::shared_ptr<void>&) {
    return std::make_unique<UnavailableUpdater>();
  }
};

using StandIns = ::testing::Types<LocalFeed, Unavailable>;
INSTANTIATE_TYPED_TEST_SUITE_P(StandIn, SelfUpdaterContract, StandIns, ImplementationName);

}  // namespace
}  // namespace drovane::contract
