#include "finder/FinderProgressScanner.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "finder/DestinationProbe.h"
#include "finder/vocabulary/CopyLabel.h"
#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/AXReads.h"
#include "platform/accessibility/BoundedWalk.h"

namespace drovane {

namespace {

bool containsElement(const std::vector<AXUIElement>& list, const AXUIElement& element) {
  return std::find(list.begin(), list.end(), element) != list.end();
}

void append(std::vector<AXUIElement>& to, const std::vector<AXUIElement>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// A window Finder lists that did not give a row may not be pressed: its stop
// buttons belong to rows read through a window Finder no longer shows.
void removeCancelButtons(std::vector<Transfer>& rows) {
  for (Transfer& row : rows) row.cancelButton.reset();
}

}  // namespace

// What the walks of one scan found.
struct FinderProgressScanner::Walked {
  std::vector<AXUIElement> indicators;         // in walk order, possibly with repeats
  std::vector<AXUIElement> foundRoots;         // listed windows that gave indicators
  std::vector<AXUIElement> browserCandidates;  // tabular, sheet-free windows without indicators
  std::vector<AXUIElement> clean;              // the same, in any mode
};

FinderProgressScanner::FinderProgressScanner(Accessibility& ax, const Workspace& workspace,
                                             Clock& clock, const FinderStrings& strings)
    : ax_(ax), workspace_(workspace), clock_(clock), strings_(strings), labels_(strings) {}

FinderScan FinderProgressScanner::scan(ScanMode mode) {
  FinderScan result = readFinder(mode);
  // What Finder said is released with the scan (on macOS it holds elements).
  ax_.forget();
  previousEnded_ = clock_.uptime();
  return result;
}

FinderScan FinderProgressScanner::readFinder(ScanMode mode) {
  ax_.forget();
  flags_.alertShowing = false;
  rowsHidden_ = false;
  undoTitle_.reset();
  idleUndoTitle_.reset();
  // A scan after one that ran out of time hurries from the start.
  hurried_ = overBudget_;
  overBudget_ = false;

  auto exited = findFinder();
  startedAt_ = clock_.uptime();
  if (exited) return *exited;

  const AXUIElement application = ax_.createApplication(*pid_);
  boundMessaging(application);

  // The menu bar is what the undo and progress items are read through next.
  readTogether(ax_, application, {ax::kWindows, ax::kMenuBar});
  const auto listed = elementsAttribute(ax_, application, ax::kWindows);
  if (!listed) {
    quickCopies_.clear();
    settledEmpty_ = false;
    return FinderScan::unavailable();
  }

  const std::vector<AXUIElement> known = knownBrowsers(*listed, mode);
  undoTitle_ = readUndoTitle(ax_, application, strings_);
  const double now = clock_.uptime();
  const std::vector<AXUIElement> candidates = classifyWindows(*listed, known);

  Walked walked = walkWindows(candidates, known, mode);
  if (pastBudget()) {
    recordWalkedBrowsers(walked.clean);
  } else {
    recordBrowsers(walked.browserCandidates);
  }
  if (!walked.indicators.empty() && !flags_.alertShowing && sheetOnKnownBrowser(known)) {
    flags_.alertShowing = true;
  }
  rowsHidden_ = walked.foundRoots.empty();

  std::vector<Transfer> rows = rowsFor(ax_, std::move(walked.indicators), indicators_);
  addDestinations(rows, candidates, now);
  if (!rows.empty()) {
    if (walked.foundRoots.empty()) removeCancelButtons(rows);
    quickCopies_.clear();
    return FinderScan::rows(std::move(rows));
  }

  const ProgressMenuState menu = progressMenuState(application);
  const bool hiddenSign = hiddenProgressSign(candidates, known);
  if (hiddenSign || menu != ProgressMenuState::disabled) {
    quickCopies_.clear();
    return menu == ProgressMenuState::unreadable && !hiddenSign ? FinderScan::unavailable()
                                                                : FinderScan::hidden();
  }
  return quietScan(candidates, now);
}

FinderProgressScanner::Walked FinderProgressScanner::walkWindows(
    const std::vector<AXUIElement>& candidates, const std::vector<AXUIElement>& known,
    ScanMode mode) {
  walkedBrowsers_.keepListed(candidates);
  // The windows that gave rows last time are walked first, so that a scan
  // running out of time has read them; the rest is then assembled in
  // Finder's order as if walked in it.
  std::vector<Walked> perWindow(candidates.size());
  std::unordered_set<AXUIElement> walkedWindows;
  const auto walkAt = [&](std::size_t index) {
    const AXUIElement& window = candidates[index];
    if (containsElement(known, window) || !walkedWindows.insert(window).second) return;
    walkWindow(window, mode, perWindow[index]);
  };
  for (std::size_t index = 0; index < candidates.size(); ++index) {
    if (progressWindows_.contains(candidates[index])) walkAt(index);
  }
  for (std::size_t index = 0; index < candidates.size(); ++index) {
    const AXUIElement& window = candidates[index];
    if (progressWindows_.contains(window)) continue;
    // A browser window a walk found clean is what a hurried scan leaves out.
    if (walkedBrowsers_.contains(window) && pastBudget()) {
      overBudget_ = true;
      continue;
    }
    walkAt(index);
  }

  Walked walked;
  for (std::size_t index = 0; index < candidates.size(); ++index) {
    Walked& one = perWindow[index];
    if (!one.indicators.empty() && !containsElement(walked.foundRoots, candidates[index])) {
      walked.foundRoots.push_back(candidates[index]);
    }
    append(walked.indicators, one.indicators);
    append(walked.browserCandidates, one.browserCandidates);
    append(walked.clean, one.clean);
  }

  if (!walked.foundRoots.empty()) {
    progressWindows_.found(walked.foundRoots);
    return walked;
  }
  // A progress window Finder stopped listing may still answer. The cached
  // roots stay as they are; only quiet scans age them.
  const std::vector<AXUIElement> cachedRoots = progressWindows_.roots;
  for (const AXUIElement& root : cachedRoots) {
    if (containsElement(candidates, root) || containsElement(known, root)) continue;
    walkWindow(root, mode, walked);
  }
  if (!walked.indicators.empty()) progressWindows_.missed = false;
  return walked;
}

std::optional<FinderScan> FinderProgressScanner::findFinder() {
  const auto finder = firstApplication(workspace_, kFinderBundleIdentifier);
  if (!finder) {
    reset();
    return FinderScan::finderExited();
  }
  if (pid_ && *pid_ != finder->processIdentifier) {
    // Everything cached belongs to the old process; the next scan starts over.
    reset();
    pid_ = finder->processIdentifier;
    return FinderScan::finderExited();
  }
  pid_ = finder->processIdentifier;
  return std::nullopt;
}

std::vector<AXUIElement> FinderProgressScanner::knownBrowsers(
    const std::vector<AXUIElement>& listed, ScanMode mode) {
  // The cache is trusted only through a run of settled idle scans; anything
  // else may have changed what a browser window shows.
  const bool trustCache = settledEmpty_ && mode == ScanMode::idle &&
                          progressWindows_.roots.empty() && !quickCopies_.pending;
  if (trustCache) {
    plain_.keepListed(listed);
  } else {
    plain_.clear();
  }
  settledEmpty_ = false;
  return plain_.windows();
}

std::vector<AXUIElement> FinderProgressScanner::classifyWindows(
    const std::vector<AXUIElement>& listed, const std::vector<AXUIElement>& known) {
  std::vector<AXUIElement> candidates;
  candidates.reserve(listed.size());
  for (const AXUIElement& window : listed) {
    // A window known to be a browser is no dialog; a hurried scan does not
    // ask again.
    if (hurried_ && walkedBrowsers_.contains(window)) {
      candidates.push_back(window);
      continue;
    }
    if (!containsElement(known, window) && isAlert(window)) {
      flags_.alertShowing = true;
      continue;
    }
    candidates.push_back(window);
  }
  return candidates;
}

void FinderProgressScanner::walkWindow(const AXUIElement& window, ScanMode mode, Walked& walked) {
  flags_.sawSheet = false;
  flags_.sawTable = false;
  flags_.cutShort = false;
  const std::vector<AXUIElement> found = collectIndicators(ax_, window, tabularRoles_, flags_);
  if (found.empty()) {
    // A window not seen whole is not known to hold no progress.
    if (flags_.sawTable && !flags_.sawSheet && !flags_.cutShort) {
      walked.clean.push_back(window);
      if (mode == ScanMode::idle) walked.browserCandidates.push_back(window);
    }
    return;
  }
  append(walked.indicators, found);
}

namespace {

// A window walked clean is taken for a browser only when it says it is one,
// and never when it is titled like the progress window.
bool isBrowserWindow(Accessibility& ax, const AXUIElement& window, const FinderStrings& strings) {
  if (stringAttribute(ax, window, ax::kIdentifier) != ax::kFinderWindowIdentifier) return false;
  const auto title = stringAttribute(ax, window, ax::kTitle);
  return title && !strings.copy.contains(*title);
}

}  // namespace

void FinderProgressScanner::recordBrowsers(const std::vector<AXUIElement>& browserCandidates) {
  for (const AXUIElement& window : browserCandidates) {
    if (plain_.full()) return;
    if (plain_.contains(window) || progressWindows_.contains(window)) continue;
    if (isBrowserWindow(ax_, window, strings_)) plain_.add(window);
  }
}

void FinderProgressScanner::recordWalkedBrowsers(const std::vector<AXUIElement>& clean) {
  overBudget_ = true;
  for (const AXUIElement& window : clean) {
    if (walkedBrowsers_.full()) return;
    if (walkedBrowsers_.contains(window) || progressWindows_.contains(window)) continue;
    if (isBrowserWindow(ax_, window, strings_)) walkedBrowsers_.add(window);
  }
}

bool FinderProgressScanner::pastBudget() { return clock_.uptime() - startedAt_ > kScanTimeBudget; }

std::optional<double> FinderProgressScanner::unwatchedSince() const {
  if (!previousEnded_) return std::nullopt;
  return startedAt_ - *previousEnded_;
}

bool FinderProgressScanner::sheetOnKnownBrowser(const std::vector<AXUIElement>& known) {
  for (const AXUIElement& window : known) {
    BoundedWalk walk(ax_, kSheetCheckBudget);
    for (const AXUIElement& child : childElements(walk, window)) {
      if (walk.cutShort()) break;
      if (!walk.firstVisit(child)) continue;
      if (stringAttribute(walk, child, ax::kRole) == ax::kSheetRole) return true;
    }
  }
  return false;
}

void FinderProgressScanner::addDestinations(std::vector<Transfer>& rows,
                                            const std::vector<AXUIElement>& candidates,
                                            double now) {
  // Finder is read at one instant per scan: rows share what the browsers show.
  BrowserReads reads(ax_, candidates);
  std::vector<std::pair<std::string, CopyDestination>> probed;
  for (Transfer& row : rows) {
    const std::optional<CopyLabel>& label = labels_.copyLabel(row.primaryLabel);
    if (!label) continue;
    // A row being stopped will not finish; there is nothing to confirm.
    const bool stopping = labels_.stopping(row.primaryLabel) ||
                          (row.secondaryLabel && labels_.stopping(*row.secondaryLabel));
    if (stopping) continue;
    const auto known = std::find_if(probed_.begin(), probed_.end(),
                                    [&](const auto& entry) { return entry.first == row.id; });
    const bool seenBefore =
        std::find(lastRowIds_.begin(), lastRowIds_.end(), row.id) != lastRowIds_.end();
    // Past the budget, a destination known with its source stands, and a
    // new row is shown first and probed by the next scan (the activity keeps
    // what an earlier probe found).
    if (pastBudget() && ((known != probed_.end() && known->second.source) || !seenBefore)) {
      overBudget_ = true;
      if (known != probed_.end()) row.destination = known->second;
    } else {
      row.destination = probeDestination(reads, *label, now);
    }
    if (row.destination) probed.emplace_back(row.id, *row.destination);
  }
  probed_ = std::move(probed);
  lastRowIds_.clear();
  for (const Transfer& row : rows) lastRowIds_.push_back(row.id);
}

bool FinderProgressScanner::hiddenProgressSign(const std::vector<AXUIElement>& candidates,
                                               const std::vector<AXUIElement>& known) {
  for (const AXUIElement& window : candidates) {
    if (containsElement(known, window)) continue;
    // A browser window has a document: it is no sign, and a hurried scan
    // that knows it for one does not ask.
    if (walkedBrowsers_.contains(window) && pastBudget()) {
      overBudget_ = true;
      continue;
    }
    if (progressWindows_.contains(window)) return true;
    const auto title = stringAttribute(ax_, window, ax::kTitle);
    if (!title || !strings_.copy.contains(*title)) continue;
    // Browser windows have a document; Finder's progress window has none.
    if (!hasValue(window, ax::kDocument)) return true;
  }
  return false;
}

FinderScan FinderProgressScanner::quietScan(const std::vector<AXUIElement>& candidates,
                                            double now) {
  progressWindows_.ageQuietScan();
  indicators_.ageAfterQuietScan();
  idleUndoTitle_ = undoTitle_;

  if (auto name = quickCopies_.observe(undoTitle_, now, strings_, unwatchedSince())) {
    // The copy is taken to have landed in the folder of the frontmost browser.
    BrowserReads reads(ax_, candidates);
    const auto& browsers = reads.browsers();
    const auto folder = browsers.empty() ? std::nullopt : reads.title(browsers.front());
    if (folder && !folder->empty()) {
      const CopyLabel label{*folder, std::move(*name), std::nullopt, std::nullopt};
      auto destination = probeDestination(reads, label, now);
      // Without a source there is nothing to tell this copy from an older item.
      if (destination && destination->source) return FinderScan::quickCopy(std::move(*destination));
    }
  }
  if (quickCopies_.pending) return FinderScan::pendingQuickCopy();
  settledEmpty_ = true;
  return FinderScan::rows({});
}

bool FinderProgressScanner::isAlert(const AXUIElement& window) {
  // With what the walk, the browser cache, the hidden-progress check and
  // the destination probe read of a window next: one message per window.
  readTogether(
      ax_, window,
      {ax::kSubrole, ax::kRole, ax::kIdentifier, ax::kTitle, ax::kDocument, ax::kChildren});
  const bool dialog = stringAttribute(ax_, window, ax::kSubrole) == ax::kDialogSubrole;
  return dialog || stringAttribute(ax_, window, ax::kRole) == ax::kSheetRole;
}

void FinderProgressScanner::boundMessaging(const AXUIElement& application) {
  // The system-wide timeout bounds every element without its own, so a hung
  // Finder costs one timeout per read pass rather than one per element.
  ax_.setMessagingTimeout(ax_.createSystemWide(), ax::kScanMessagingTimeout);
  ax_.setMessagingTimeout(application, ax::kScanMessagingTimeout);
}

std::optional<AXUIElement> FinderProgressScanner::stopButton(std::string_view id) {
  // Ids belong to the Finder process the last scan saw.
  ax_.forget();
  const auto finder = firstApplication(workspace_, kFinderBundleIdentifier);
  if (!finder || pid_ != finder->processIdentifier) return std::nullopt;
  // The element a scan would give this id: `previous` first, then `missing`.
  std::optional<AXUIElement> indicator;
  for (const auto* list : {&indicators_.previous, &indicators_.missing}) {
    const auto entry = std::find_if(list->begin(), list->end(),
                                    [id](const auto& known) { return known.id == id; });
    if (entry != list->end()) {
      indicator = entry->element;
      break;
    }
  }
  if (!indicator) return std::nullopt;

  const AXUIElement application = ax_.createApplication(*pid_);
  boundMessaging(application);
  const auto listed = elementsAttribute(ax_, application, ax::kWindows);
  if (!listed) return std::nullopt;
  // Walked with flags of its own, so the scan's observations stay untouched.
  ScanFlags scratch;
  // The windows that gave rows come first: a slow Finder answers each
  // message late, and the row is almost always in one of them.
  std::vector<AXUIElement> windows = *listed;
  std::stable_partition(windows.begin(), windows.end(), [this](const AXUIElement& window) {
    return progressWindows_.contains(window);
  });
  for (const AXUIElement& window : windows) {
    if (isAlert(window)) continue;
    if (containsElement(collectIndicators(ax_, window, tabularRoles_, scratch), *indicator)) {
      return readIndicatorRow(ax_, *indicator).cancelButton;
    }
  }
  return std::nullopt;
}

bool FinderProgressScanner::hasValue(const AXUIElement& element, std::string_view attribute) {
  std::optional<AXValue> value;
  return ax_.copyAttributeValue(element, attribute, value) == AXError::success && value.has_value();
}

ProgressMenuState FinderProgressScanner::progressMenuState(const AXUIElement& application) {
  // The scan's memo makes an item's title and state one message.
  BoundedWalk budget(ax_, kMenuSearchBudget);
  Accessibility& walk = budget;
  const auto menuBar = menuBarElement(walk, application);
  if (!menuBar) return ProgressMenuState::unreadable;
  const std::vector<AXUIElement> topLevel = childElements(walk, *menuBar);
  const std::size_t count = topLevel.size();

  // Finder keeps the item in its Window menu, the one before Help.
  std::optional<std::size_t> preferred = menuIndex_;
  if (!preferred && count >= 2) preferred = count - 2;
  if (preferred && *preferred >= count) preferred.reset();

  std::vector<std::size_t> order;
  order.reserve(count);
  if (preferred) order.push_back(*preferred);
  for (std::size_t index = 0; index < count; ++index) {
    if (index != preferred) order.push_back(index);
  }

  // A menu or item met again was already found not to hold the item.
  for (const std::size_t index : order) {
    if (budget.cutShort()) break;
    if (!budget.firstVisit(topLevel[index])) continue;
    const std::vector<AXUIElement> menus = childElements(walk, topLevel[index]);
    if (menus.empty() || !budget.firstVisit(menus.front())) continue;
    for (const AXUIElement& item : childElements(walk, menus.front())) {
      if (budget.cutShort()) break;
      if (!budget.firstVisit(item)) continue;
      readTogether(walk, item, {ax::kTitle, ax::kEnabled});
      const auto title = stringAttribute(walk, item, ax::kTitle);
      if (!title || !strings_.progress.contains(*title)) continue;
      menuIndex_ = index;
      const auto enabled = boolAttribute(walk, item, ax::kEnabled);
      if (!enabled) return ProgressMenuState::unreadable;
      return *enabled ? ProgressMenuState::enabled : ProgressMenuState::disabled;
    }
  }
  return ProgressMenuState::unreadable;
}

std::size_t FinderProgressScanner::revalidateBrowsers(double now, double minimumAge) {
  if (plain_.empty() || now - lastRevalidated_ < minimumAge) return 0;
  lastRevalidated_ = now;
  ax_.forget();
  // The walks below look at cached windows, not at what the last scan saw.
  const bool alertShowing = flags_.alertShowing;
  const std::size_t dropped = plain_.evictIf([this](const AXUIElement& window) {
    flags_.sawSheet = false;
    flags_.cutShort = false;
    const bool showsProgress = !collectIndicators(ax_, window, tabularRoles_, flags_).empty();
    return showsProgress || flags_.sawSheet || flags_.cutShort;
  });
  flags_.alertShowing = alertShowing;
  return dropped;
}

std::optional<UndoState> FinderProgressScanner::undoState() {
  return undoMemo_.stateFor(undoTitle_, strings_);
}

void FinderProgressScanner::reset() {
  pid_.reset();
  progressWindows_ = {};
  menuIndex_.reset();
  quickCopies_.clear();
  undoTitle_.reset();
  rowsHidden_ = false;
  idleUndoTitle_.reset();
  indicators_.clear();
  plain_.clear();
  walkedBrowsers_.clear();
  probed_.clear();
  lastRowIds_.clear();
  settledEmpty_ = false;
  previousEnded_.reset();
  overBudget_ = false;
  hurried_ = false;
  flags_ = {};
  lastRevalidated_ = 0;
  undoMemo_.clear();
}

}  // namespace drovane
