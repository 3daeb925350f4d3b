#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finder/IndicatorIDs.h"
#include "finder/PlainBrowsers.h"
#include "finder/ProgressRows.h"
#include "finder/ProgressWindows.h"
#include "finder/QuickCopyTracker.h"
#include "finder/UndoProbe.h"
#include "finder/UndoState.h"
#include "finder/vocabulary/FinderStrings.h"
#include "model/CopyDestination.h"
#include "model/FinderScan.h"
#include "model/LabelFacts.h"
#include "platform/accessibility/AXUIElement.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/accessibility/ReadMemo.h"
#include "platform/foundation/ProcessID.h"
#include "platform/runtime/Clock.h"
#include "platform/workspace/Workspace.h"

namespace drovane {

// The most messages the search for the progress menu item may send. Trying
// every one of Finder's menus, each with a few dozen items, costs a few
// hundred; the menu that held the item is tried first, so a scan usually
// costs about 8.
inline constexpr std::size_t kMenuSearchBudget = 1024;

// The most messages looking for a sheet on one known browser window may
// send: one child list and a role for each child, about 5 in Finder.
inline constexpr std::size_t kSheetCheckBudget = 256;

// How long one scan may read Finder before it leaves out what matters least.
// Finder answers a message in microseconds, so only a slow or busy Finder
// (a network volume, a loaded disk) reaches it: the scan then still reads the
// progress window and its rows first, and leaves out walks of browser windows
// already known to hold no progress and destination probes of rows whose
// destination is known, so that what the menu bar shows keeps up with Finder.
inline constexpr double kScanTimeBudget = 0.5;

// Whether the caller has seen no transfers for a while. Only idle scans may
// use and fill the cache of browser windows.
enum class ScanMode { active, idle };

// What Finder's "show progress" menu item says.
enum class ProgressMenuState { enabled, disabled, unreadable };

// Answers, once per poll, what Finder is doing right now: it finds Finder,
// tells its progress window apart from browser windows, dialogs and sheets,
// reads every progress row into a `Transfer` with a stable id, and, when
// there are none, decides from Finder's menus and windows whether transfers
// are merely hidden, whether Finder cannot be read, or whether nothing is in
// progress, in which case it watches the undo item for quick copies.
//
// Between scans it keeps small caches: the windows where rows were last
// found (read a little longer after Finder stops listing them), browser
// windows known to hold no progress (skipped while Finder stays settled;
// at most 64), the menu that held the progress item, and the row ids.
//
// One long-lived instance, owned by the store. Not thread-safe and needs no
// lock: every operation and every accessor runs on the store's serial scan
// queue. The services must outlive the scanner. Nothing is logged here.
class FinderProgressScanner {
 public:
  FinderProgressScanner(Accessibility& ax, const Workspace& workspace, Clock& clock,
                        const FinderStrings& strings);

  FinderProgressScanner(const FinderProgressScanner&) = delete;
  FinderProgressScanner& operator=(const FinderProgressScanner&) = delete;

  // One full pass over Finder. "Now" is the clock's uptime, read once. Only
  // an unreadable window list or progress menu turns a scan `unavailable`;
  // every other failed read counts as an absent value.
  FinderScan scan(ScanMode mode);

  // The stop button of the row that the scans call `id`, read afresh from
  // Finder (a button kept from the last scan may be stale). Only a row in a
  // window Finder lists counts, as in a scan. Read-only: the quick-copy
  // watch, the ids, the caches and the side observations stay exactly as the
  // last scan left them. Absent when Finder is gone or relaunched since that
  // scan, or the row or its button cannot be found.
  std::optional<AXUIElement> stopButton(std::string_view id);

  // Forgets Finder: every field back to its initial value. Called by the
  // scan itself when Finder is gone or relaunched, and by the store when
  // Accessibility permission is lost.
  void reset();

  // Walks the cached browser windows again and drops those that now show a
  // progress indicator or a sheet, or that could not be walked whole within
  // the walk's message budget; returns how many were dropped. Does
  // nothing (and returns 0) when the cache is empty or the last run was less
  // than `minimumAge` seconds before `now`. Leaves `alertShowing` as it was.
  std::size_t revalidateBrowsers(double now, double minimumAge);

  // The classification of this scan's undo title, remembered while the
  // title stays the same. Called by the store right after each scan.
  std::optional<UndoState> undoState();

  // Looks for the progress item in the menu that last held it first, then in
  // every other top-level menu; remembers where it was found. A menu or item
  // listed more than once is looked at once; after `kMenuSearchBudget`
  // messages the search gives up: unreadable.
  ProgressMenuState progressMenuState(const AXUIElement& application);

  // Side observations of the last scan, read by the store right after it.
  bool rowsHidden() const { return rowsHidden_; }  // no window Finder lists produced a row
  bool alertShowing() const { return flags_.alertShowing; }  // a dialog or sheet was seen
  const std::optional<std::string>& idleUndoTitle() const {
    return idleUndoTitle_;
  }  // quiet scans only

  // The state carried between scans, for diagnostics and tests.
  std::optional<ProcessID> pid() const { return pid_; }
  const ProgressWindows<AXUIElement>& progressWindows() const { return progressWindows_; }
  std::optional<std::size_t> menuIndex() const { return menuIndex_; }
  const QuickCopyTracker& quickCopies() const { return quickCopies_; }
  const std::optional<std::string>& undoTitle() const { return undoTitle_; }
  const IndicatorIDs<AXUIElement>& indicators() const { return indicators_; }
  const PlainBrowsers<AXUIElement>& plainBrowsers() const { return plain_; }
  // Browser windows walked whole without progress by a scan that ran past
  // its time budget; later scans past the budget skip them.
  const PlainBrowsers<AXUIElement>& walkedBrowsers() const { return walkedBrowsers_; }
  // Uptime just before the last scan's first read of Finder.
  double startedAt() const { return startedAt_; }
  // Whether the last scan ran past `kScanTimeBudget` and left work out.
  bool overBudget() const { return overBudget_; }
  bool settledEmpty() const { return settledEmpty_; }
  double lastRevalidated() const { return lastRevalidated_; }

 private:
  struct Walked;
  // The pass itself; `scan` also notes when it ended.
  FinderScan readFinder(ScanMode mode);

  // One step each of the pass; see scan().
  std::optional<FinderScan> findFinder();
  std::vector<AXUIElement> knownBrowsers(const std::vector<AXUIElement>& listed, ScanMode mode);
  // Every listed window that is no dialog or sheet, in order; known browsers
  // without reads.
  std::vector<AXUIElement> classifyWindows(const std::vector<AXUIElement>& listed,
                                           const std::vector<AXUIElement>& known);
  // Walks every candidate that is not a known browser (a window listed twice
  // once), then, when none of them gave a row, the cached roots Finder no
  // longer lists. Only a window walked whole can become a browser candidate.
  Walked walkWindows(const std::vector<AXUIElement>& candidates,
                     const std::vector<AXUIElement>& known, ScanMode mode);
  void walkWindow(const AXUIElement& window, ScanMode mode, Walked& walked);
  // Past the budget: remembers the windows this scan walked whole without
  // progress that are Finder browser windows.
  void recordWalkedBrowsers(const std::vector<AXUIElement>& clean);
  // Whether this scan has read Finder for longer than `kScanTimeBudget`.
  bool pastBudget();
  // Seconds Finder went unread between the last scan and this one.
  std::optional<double> unwatchedSince() const;
  void recordBrowsers(const std::vector<AXUIElement>& browserCandidates);
  bool sheetOnKnownBrowser(const std::vector<AXUIElement>& known);
  void addDestinations(std::vector<Transfer>& rows, const std::vector<AXUIElement>& candidates,
                       double now);
  bool hiddenProgressSign(const std::vector<AXUIElement>& candidates,
                          const std::vector<AXUIElement>& known);
  FinderScan quietScan(const std::vector<AXUIElement>& candidates, double now);
  bool hasValue(const AXUIElement& element, std::string_view attribute);
  // A name-conflict dialog or a sheet: shown to the user, never walked.
  bool isAlert(const AXUIElement& window);
  void boundMessaging(const AXUIElement& application);

  // Every read of a scan goes through the memo, which each scan (and each
  // look for a stop button or at the cached browsers) starts afresh: Finder
  // is read at one instant, and what several steps read of one element is
  // asked for in one message.
  ReadMemo ax_;
  const Workspace& workspace_;
  Clock& clock_;
  const FinderStrings& strings_;
  // The rows' labels as the vocabulary reads them, remembered across scans.
  LabelFacts labels_;
  const TabularRoles tabularRoles_ = finderTabularRoles();

  std::optional<ProcessID> pid_;
  ProgressWindows<AXUIElement> progressWindows_;
  std::optional<std::size_t> menuIndex_;
  QuickCopyTracker quickCopies_;
  std::optional<std::string> undoTitle_;
  bool rowsHidden_ = false;
  std::optional<std::string> idleUndoTitle_;
  IndicatorIDs<AXUIElement> indicators_;
  PlainBrowsers<AXUIElement> plain_;
  PlainBrowsers<AXUIElement> walkedBrowsers_;
  // The destination last probed for each row id, kept while the row shows:
  // a scan past its budget gives it again instead of probing.
  std::vector<std::pair<std::string, CopyDestination>> probed_;
  // The ids of the rows the last scan with rows gave.
  std::vector<std::string> lastRowIds_;
  bool settledEmpty_ = false;
  double startedAt_ = 0;
  std::optional<double> previousEnded_;
  bool overBudget_ = false;
  // The last scan ran out of time: this one skips what it may from the start.
  bool hurried_ = false;
  // sawSheet and sawTable are scratch flags of the current walk;
  // alertShowing is this scan's output.
  ScanFlags flags_;
  double lastRevalidated_ = 0;
  UndoMemo undoMemo_;
};

}  // namespace drovane
