#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "finder/FinderProgressScanner.h"
#include "finder/UndoState.h"
#include "finder/vocabulary/FinderStrings.h"
#include "model/FinderScan.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/runtime/Clock.h"
#include "platform/workspace/Workspace.h"

namespace drovane {

// What one scan job hands back to the main thread: the scan and the side
// observations copied from the scanner right after it.
struct ScanResult {
  FinderScan scan;
  std::optional<UndoState> undo;
  bool rowsHidden = false;
  std::optional<std::string> idleUndoTitle;
  bool alertShowing = false;
  // Uptime just before the scan's first read of Finder.
  double startedAt = 0;
  // The scan ran past its time budget and left its least important reads out.
  bool overBudget = false;
};

// What came of pressing a row's stop button: Finder took the press, Finder
// refused it (the button was there), or there was no row or button to press.
enum class StopPress { pressed, refused, notFound };

// Whether the browser revalidation after an idle scan may run at any age
// (the trace is on and shows every eviction) or at most once a minute.
enum class RevalidationPace { everyIdleScan, oncePerMinute };

// The store's work on its serial scan queue: the scanner and everything
// done with it. Poll scans, the stop press, the reset after lost permission
// and the idle revalidation of cached browsers. Every member runs on the
// scan queue only; results are plain values that the caller hands to the
// main thread.
//
// The store and the jobs it has posted share this object, never the store
// itself: a job still running when the store is dropped keeps only this
// alive and destroys it on the scan queue, the one thread that uses it. The
// services must outlive every job the store has posted.
class ScanJobs {
 public:
  ScanJobs(Accessibility& accessibility, const Workspace& workspace, Clock& clock,
           const FinderStrings& strings);

  ScanJobs(const ScanJobs&) = delete;
  ScanJobs& operator=(const ScanJobs&) = delete;

  // One scan, and the side observations read from the scanner right after.
  ScanResult scan(ScanMode mode);

  // Walks the cached browser windows again (see the scanner); returns how
  // many were dropped.
  std::size_t revalidateBrowsers(RevalidationPace pace);

  // Presses the stop button of the row the scans call `id`, looked up
  // afresh without disturbing what the scans keep.
  StopPress pressStop(const std::string& id);

  // Forgets Finder (lost permission).
  void reset();

 private:
  Accessibility& accessibility_;
  Clock& clock_;
  FinderProgressScanner scanner_;
};

}  // namespace drovane
