/*
 * Runs the typed contract suite from the included header against the in-memory accessibility
 * implementation, which make() gives a ready clock, a trusted state and one window holding a
 * button and a text.
 */
#include "AccessibilityContract.h"
#include "contract/ContractNames.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/runtime/ManualClock.h"

namespace drovane::contract {
namespace {

struct InMemory {
  static constexpr const char* kName = "InMemory";
  static const char* skipReason() { return nullptr; }
  static ProcessID application() { return 501; }
  static std::unique_ptr<Accessibility> make(std::shared_ptr<void>& keep) {
    // The implementation gets only a reference to the clock, so keep must own it until the
    // returned object is gone.
    auto clock = std::make_shared<ManualClock>();
    keep = clock;
    FinderState state;
    state.pid = application();
    state.windows = {ElementDescription("AXWindow", "w")
                         .title("Copy")
                         .child(ElementDescription("AXButton", "stop"))
                         .child(ElementDescription("AXStaticText", "label"))};
    auto ax = std::make_unique<InMemoryAccessibility>(*clock, std::move(state));
    ax->setTrusted(true);
    return ax;
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(StandIn, AccessibilityContract, InMemory, ImplementationName);

}  // namespace
}  // namespace drovane::contract
