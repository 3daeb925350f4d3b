/*
 * Runs the contract suite against two runtimes, one with simulated time and one with real threads.
 * Each traits struct makes its runtime and has its own way to drive the main loop until a
 * condition holds.
 */
#include "RuntimeContract.h"
#include "contract/ContractNames.h"
#include "platform/runtime/ThreadedRuntime.h"
#include "platform/runtime/VirtualRuntime.h"

namespace drovane::contract {
namespace {

struct Virtual {
  static constexpr const char* kName = "Virtual";
  static std::unique_ptr<Runtime> make() { return std::make_unique<VirtualRuntime>(); }
  static bool runUntil(Runtime& runtime, const std::function<bool()>& done, double seconds) {
    auto& virtualRuntime = static_cast<VirtualRuntime&>(runtime);
    // Advances in steps of 0.01 s so that done is looked at between them; a limit of 20 s means
    // about 2000 steps.
    for (double waited = 0; !done() && waited < seconds; waited += 0.01) {
      virtualRuntime.advanceBy(0.01);
    }
    return done();
  }
};

struct Threaded {
  static constexpr const char* kName = "Threaded";
  static std::unique_ptr<Runtime> make() { return std::make_unique<ThreadedRuntime>(); }
  // Runs the loop on this thread, which becomes the main thread, stopping
  // as soon as `done` holds.
  static bool runUntil(Runtime& runtime, const std::function<bool()>& done, double seconds) {
    auto& threaded = static_cast<ThreadedRuntime&>(runtime);
    if (done()) return true;
    // runFor blocks this thread, so done can only be checked by work on the loop itself.
    const TimerId check = threaded.addRepeatingTimer(0.002, [&] {
      if (done()) threaded.stop();
    });
    threaded.runFor(seconds);
    // The timer's action refers to done and to locals of this call, so it must not outlive the
    // call.
    threaded.invalidateTimer(check);
    return done();
  }
};

using StandIns = ::testing::Types<Virtual, Threaded>;
INSTANTIATE_TYPED_TEST_SUITE_P(StandIn, RuntimeContract, StandIns, ImplementationName);

}  // namespace
}  // namespace drovane::contract
