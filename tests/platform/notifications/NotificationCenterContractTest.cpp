/*
 * Runs the shared notification centre contract against the in-memory centre, with a virtual clock
 * in place of real waiting.
 */
#include "NotificationCenterContract.h"
#include "contract/ContractNames.h"
#include "platform/notifications/InMemoryNotificationCenter.h"
#include "platform/runtime/VirtualRuntime.h"

namespace drovane::contract {
namespace {

struct InMemory {
  static constexpr const char* kName = "InMemory";
  static const char* skipReason() { return nullptr; }
  static std::unique_ptr<Runtime> makeRuntime() { return std::make_unique<VirtualRuntime>(); }
  static std::unique_ptr<NotificationCenter> makeCentre(Runtime& runtime) {
    // Denied makes `isAllowed` false, so the contract's add case runs instead of skipping itself.
    return std::make_unique<InMemoryNotificationCenter>(runtime, AuthorizationStatus::denied);
  }
  static bool runUntil(Runtime& runtime, const std::function<bool()>& done, double seconds) {
    // Advances in steps of 0.01 seconds and checks `done` before each, so it stops soon after the
    // condition holds. The cast relies on `makeRuntime` having built a VirtualRuntime.
    for (double waited = 0; !done() && waited < seconds; waited += 0.01) {
      static_cast<VirtualRuntime&>(runtime).advanceBy(0.01);
    }
    return done();
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(StandIn, NotificationCenterContract, InMemory, ImplementationName);

}  // namespace
}  // namespace drovane::contract
