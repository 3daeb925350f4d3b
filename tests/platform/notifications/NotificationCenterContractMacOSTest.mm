#import <Foundation/Foundation.h>

#include "NotificationCenterContract.h"
#include "contract/ContractNames.h"
#include "platform/notifications/SystemNotificationCenter.h"
#include "platform/runtime/SystemRuntime.h"

namespace drovane::contract {
namespace {

struct System {
  static constexpr const char* kName = "System";
  // The centre belongs to an application bundle; a test program has none,
  // and the system refuses it.
  static const char* skipReason() {
    return NSBundle.mainBundle.bundleIdentifier != nil
               ? nullptr
               : "UNUserNotificationCenter serves bundled applications only: checked by hand "
                 "with Drovane.app (docs/macos.md)";
  }
  static std::unique_ptr<Runtime> makeRuntime() { return makeSystemRuntime(); }
  static std::unique_ptr<NotificationCenter> makeCentre(Runtime& runtime) {
    return makeSystemNotificationCenter(runtime);
  }
  static bool runUntil(Runtime&, const std::function<bool()>& done, double seconds) {
    NSDate* deadline = [NSDate dateWithTimeIntervalSinceNow:seconds];
    while (!done() && [deadline timeIntervalSinceNow] > 0) {
      [NSRunLoop.mainRunLoop runMode:NSDefaultRunLoopMode
                          beforeDate:[NSDate dateWithTimeIntervalSinceNow:0.01]];
    }
    return done();
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(MacOS, NotificationCenterContract, System, ImplementationName);

}  // namespace
}  // namespace drovane::contract
