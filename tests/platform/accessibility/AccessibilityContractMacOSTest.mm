#import <AppKit/AppKit.h>
#import <ApplicationServices/ApplicationServices.h>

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
  // Finder, which always runs in a logged-in session and is what Drovane
  // reads; the cases only read it.
  static ProcessID application() {
    NSRunningApplication* finder =
        [NSRunningApplication runningApplicationsWithBundleIdentifier:@"com.apple.finder"]
            .firstObject;
    return finder ? finder.processIdentifier : 0;
  }
  static std::unique_ptr<Accessibility> make(std::shared_ptr<void>&) {
    return makeSystemAccessibility();
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(MacOS, AccessibilityContract, System, ImplementationName);

}  // namespace
}  // namespace drovane::contract
