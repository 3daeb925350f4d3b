#import <ApplicationServices/ApplicationServices.h>
#include <unistd.h>

#include "AccessibilityContract.h"
#include "contract/ContractNames.h"
#include "platform/accessibility/SystemAccessibility.h"

namespace drovane::contract {
namespace {

struct System {
  static constexpr const char* kName = "System";
  // Reads of any application need the permission, which belongs to the
  // program that runs the tests (Terminal, or the CI runner's shell).
  static const char* skipReason() {
    return AXIsProcessTrusted() ? nullptr
                                : "needs the Accessibility permission for the program running "
                                  "the tests (System Settings > Privacy & Security > "
                                  "Accessibility)";
  }
  static ProcessID application() { return static_cast<ProcessID>(::getpid()); }
  static std::unique_ptr<Accessibility> make(std::shared_ptr<void>&) {
    return makeSystemAccessibility();
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(MacOS, AccessibilityContract, System, ImplementationName);

// Needs no permission: the trust check itself.
TEST(SystemAccessibility, TheTrustCheckAgreesWithTheSystemsAndNeverPromptsByItself) {
  EXPECT_EQ(makeSystemAccessibility()->isProcessTrusted(), AXIsProcessTrusted() != 0);
}

}  // namespace
}  // namespace drovane::contract
