#import <Foundation/Foundation.h>

#include "RuntimeContract.h"
#include "contract/ContractNames.h"
#include "platform/runtime/SystemRuntime.h"

namespace drovane::contract {
namespace {

struct System {
  static constexpr const char* kName = "System";
  static std::unique_ptr<Runtime> make() { return makeSystemRuntime(); }
  // The test runs on the main thread: running its run loop drains the main
  // dispatch queue and fires the timers.
  static bool runUntil(Runtime&, const std::function<bool()>& done, double seconds) {
    NSDate* deadline = [NSDate dateWithTimeIntervalSinceNow:seconds];
    while (!done() && [deadline timeIntervalSinceNow] > 0) {
      [NSRunLoop.mainRunLoop runMode:NSDefaultRunLoopMode
                          beforeDate:[NSDate dateWithTimeIntervalSinceNow:0.01]];
    }
    return done();
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(MacOS, RuntimeContract, System, ImplementationName);

}  // namespace
}  // namespace drovane::contract
