/*
 * Runs scans, browser revalidation and stop presses through one scanner, whose kept state they
 * share, and turns its answers into plain values. Only the press also talks to the accessibility
 * service directly, on the button the scanner finds.
 */
#include "tracking/ScanJobs.h"

#include "platform/accessibility/AXNames.h"

namespace drovane {
namespace {

// Cached browser windows are walked again at most this often, in seconds,
// unless the trace is on (then after every idle scan, to show evictions).
constexpr double kBrowserRevalidationAge = 60.0;

}  // namespace

ScanJobs::ScanJobs(Accessibility& accessibility, const Workspace& workspace, Clock& clock,
                   const FinderStrings& strings)
    : accessibility_(accessibility),
      clock_(clock),
      scanner_(accessibility, workspace, clock, strings) {}

ScanResult ScanJobs::scan(ScanMode mode) {
  ScanResult result;
  result.scan = scanner_.scan(mode);
  // These getters describe the latest scan, so they must follow the scan call above.
  result.undo = scanner_.undoState();
  result.rowsHidden = scanner_.rowsHidden();
  result.idleUndoTitle = scanner_.idleUndoTitle();
  result.alertShowing = scanner_.alertShowing();
  result.startedAt = scanner_.startedAt();
  result.overBudget = scanner_.overBudget();
  return result;
}

std::size_t ScanJobs::revalidateBrowsers(RevalidationPace pace) {
  // A minimum age of 0 lets a window qualify however recently it was walked.
  const double minimumAge = pace == RevalidationPace::everyIdleScan ? 0.0 : kBrowserRevalidationAge;
  return scanner_.revalidateBrowsers(clock_.uptime(), minimumAge);
}

StopPress ScanJobs::pressStop(const std::string& id) {
  const std::optional<AXUIElement> button = scanner_.stopButton(id);
  if (!button) return StopPress::notFound;
  // Set before the press, because the timeout bounds only messages sent after it.
  accessibility_.setMessagingTimeout(*button, ax::kPressMessagingTimeout);
  const bool taken = accessibility_.performAction(*button, ax::kPressAction) == AXError::success;
  // Any result but success counts as refused.
  return taken ? StopPress::pressed : StopPress::refused;
}

void ScanJobs::reset() { scanner_.reset(); }

}  // namespace drovane
