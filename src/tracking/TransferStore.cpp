/*
 * Drives the polling loop and turns each scan of Finder into published state. `poll` sets
 * `scanning_` and posts a job. The result comes back through `finishScan`, which clears the flag,
 * and `applyScan` merges it, reports, publishes and picks the next interval, so each result sets
 * the pace of later polls. `emptyPolls_` links the two ends: it counts empty merged lists and
 * decides both the scan mode and the idle interval. Stops take a second route over the same serial
 * queue, from `cancel` through `sendStop` to `finishStop`. State that observers can see changes
 * through the setters, which notify before they assign.
 */
#include "tracking/TransferStore.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/foundation/BundleIdentifier.h"
#include "platform/foundation/Uuid.h"
#include "platform/log/LogLevel.h"
#include "platform/runtime/BindWeak.h"
#include "preferences/PreferenceReaders.h"

namespace drovane {
namespace {

// Fraction of a row from which polling speeds up, so finishes are seen soon.
constexpr double kNearlyDone = 0.9;

// The separator goes in only once the text is non-empty: {"a", "b"} with "," gives "a,b", an empty
// list gives "", and empty parts at the front leave no separator behind.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

// Asks for the current list on each call, so a process that quit after its id was recorded counts
// as not running.
bool isRunning(const Workspace& workspace, ProcessID pid) {
  const std::vector<RunningApplication> applications = workspace.runningApplications();
  return std::any_of(applications.begin(), applications.end(),
                     [pid](const RunningApplication& app) { return app.processIdentifier == pid; });
}

}  // namespace

// Construction takes two steps because the pipeline's host needs a weak pointer to the store,
// which exists only once a shared_ptr owns it. The host must not hold the store strongly: the
// store owns the pipeline, and the two would keep each other alive. Once the store is gone, the
// host answers "no permission" and "no transfers" and drops reports.
std::shared_ptr<TransferStore> TransferStore::create(Services services) {
  std::shared_ptr<TransferStore> store(new TransferStore(std::move(services)));
  std::weak_ptr<TransferStore> weak = store;
  FinishPipelineHost host;
  host.permissionGranted = [weak] {
    const auto strong = weak.lock();
    return strong && strong->permissionGranted_;
  };
  host.transfersEmpty = [weak] {
    const auto strong = weak.lock();
    return !strong || strong->transfers_.empty();
  };
  host.onFinish = [weak](const FinishReport& report) {
    const auto strong = weak.lock();
    // `onFinish` is looked up when a report arrives, so it may be assigned or replaced after
    // `create` returned.
    if (strong && strong->onFinish) strong->onFinish(report);
  };
  const Services& s = store->services_;
  store->pipeline_ =
      FinishPipeline::create(FinishPipeline::Services{s.runtime, store->checks_, s.defaults, s.log,
                                                      s.trace, s.strings, s.disk},
                             std::move(host));
  return store;
}

// The initializers read `services_`, not the parameter, which has been moved from by then. This
// relies on `services_` being declared before the members that use it.
TransferStore::TransferStore(Services services)
    : services_(std::move(services)),
      scanQueue_(services_.runtime.makeSerialQueue(std::string(kBundleIdentifier) + ".scan",
                                                   QueuePriority::userInitiated)),
      checks_(services_.runtime.makeSerialQueue(std::string(kBundleIdentifier) + ".destination",
                                                QueuePriority::utility)),
      jobs_(std::make_shared<ScanJobs>(services_.accessibility, services_.workspace,
                                       services_.runtime.clock(), services_.strings)),
      activity_(services_.strings) {}

TransferStore::~TransferStore() {
  if (timer_) services_.runtime.invalidateTimer(*timer_);
}

TransferStore::ObserverToken TransferStore::observe(std::function<void()> observer) {
  return observers_.add(std::move(observer));
}

void TransferStore::removeObserver(ObserverToken token) { observers_.remove(token); }

void TransferStore::notifyObservers() { observers_.notify(); }

void TransferStore::setTransfers(std::vector<Transfer> transfers) {
  notifyObservers();
  transfers_ = std::move(transfers);
}

void TransferStore::setPermissionGranted(bool granted) {
  notifyObservers();
  permissionGranted_ = granted;
}

void TransferStore::start() {
  if (started_) return;
  started_ = true;
  // Silence is counted from here until the first answer. Left at 0, with an uptime of 1000 s, the
  // first failed scan would look like 1000 s of silence and mark Finder as not responding at once.
  lastAnswer_ = services_.runtime.clock().uptime();
  setPermissionGranted(services_.accessibility.isProcessTrusted());
  // Without permission this call already installs the idle timer, and the next line then finds the
  // same interval and leaves that timer alone.
  poll();
  setPollInterval(permissionGranted_ ? kActivePollInterval : kIdlePollInterval);
}

void TransferStore::poll() {
  // A preference set from outside (the trace switch) is seen from this poll on.
  services_.defaults.reloadIfChanged();

  if (services_.accessibility.isProcessTrusted()) {
    if (!permissionGranted_) {
      setPermissionGranted(true);
      // Finder's silence counts only while it is asked.
      lastAnswer_ = services_.runtime.clock().uptime();
    }
    // A firing during a scan is skipped rather than queued, so a slow Finder cannot pile up scan
    // jobs. `finishScan` clears the flag.
    if (scanning_) return;
    scanning_ = true;
    sendScan(emptyPolls_ >= kIdleAfterEmptyPolls ? ScanMode::idle : ScanMode::active);
    return;
  }

  if (permissionGranted_) losePermission();
  // The list is emptied before the refused stops are tidied, because that step keeps every id
  // still found in `transfers_`.
  if (!transfers_.empty()) setTransfers({});
  forgetRefusedStopsNotListed();
  setPollInterval(kIdlePollInterval);
}

// `scanning_` stays as it is: a scan in flight still comes back through `finishScan`, which clears
// it.
void TransferStore::losePermission() {
  setPermissionGranted(false);
  // Finder is no longer asked; its silence says nothing now.
  setFinderResponding(true);
  emptyPolls_ = 0;
  // A fresh activity forgets the running operations without completing them, so losing permission
  // reports no finishes.
  activity_ = TransferActivity(services_.strings);
  scanTrace_.clear();
  // The jobs object belongs to the scan queue, so its reset is posted there and runs after any
  // scan already queued.
  scanQueue_.post([jobs = jobs_] { jobs->reset(); });
}

void TransferStore::setPollInterval(double seconds) {
  Runtime& runtime = services_.runtime;
  // Every applied scan ends up here. Replacing an unchanged timer each time would keep restarting
  // its countdown.
  if (timer_ && runtime.timerInterval(*timer_) == seconds) return;
  if (timer_) runtime.invalidateTimer(*timer_);
  timer_ = runtime.addRepeatingTimer(seconds, bindWeak(weak_from_this(), &TransferStore::poll));
}

std::optional<double> TransferStore::currentPollInterval() const {
  if (!timer_) return std::nullopt;
  return services_.runtime.timerInterval(*timer_);
}

// Examples: a visible row at 0.92 gives 0.15 s, but 0.5 s when `rowsHidden` is set. With no rows,
// a count of 5 gives 0.5 s and 6 gives 1.0 s. A scan that carries no row list, such as a failed
// one, also goes by the count.
double TransferStore::pollInterval(const FinderScan& scan, bool rowsHidden, int emptyPolls) {
  const auto* rows = scan.get<FinderScan::Rows>();
  if (rows && !rows->transfers.empty()) {
    if (rowsHidden) return kActivePollInterval;
    const bool nearlyDone =
        std::any_of(rows->transfers.begin(), rows->transfers.end(), [](const Transfer& transfer) {
          return transfer.fractionCompleted && *transfer.fractionCompleted >= kNearlyDone;
        });
    return nearlyDone ? kBusyPollInterval : kActivePollInterval;
  }
  return emptyPolls >= kIdleAfterEmptyPolls ? kIdlePollInterval : kActivePollInterval;
}

void TransferStore::sendScan(ScanMode mode) {
  // The preference is read here, on the main thread, and travels into the job as a plain value.
  const RevalidationPace pace =
      tracing() ? RevalidationPace::everyIdleScan : RevalidationPace::oncePerMinute;
  // The job holds the scan side and a weak reference, which it turns into a
  // strong one only on the main thread: the store is never kept alive, nor
  // destroyed, on the scan queue.
  scanQueue_.post([jobs = jobs_, weak = weak_from_this(), &runtime = services_.runtime, mode,
                   pace] {
    ScanResult result = jobs->scan(mode);
    runtime.postToMain(bindWeak(
        weak, [result = std::move(result)](TransferStore& store) { store.finishScan(result); }));
    // The result has already been posted, so the browser check below does not delay the list. A
    // scan sent meanwhile waits behind it on the serial queue.
    if (mode != ScanMode::idle) return;
    const std::size_t evicted = jobs->revalidateBrowsers(pace);
    if (evicted == 0) return;
    runtime.postToMain(
        bindWeak(weak, [evicted](TransferStore& store) { store.logEvictions(evicted); }));
  });
}

void TransferStore::logEvictions(std::size_t evicted) {
  // Converted to match the `%ld` in both format strings.
  const long count = static_cast<long>(evicted);
  services_.log.write(LogLevel::defaultLevel, "shallow evicted=%{public}ld", count);
  if (tracing()) services_.trace.info("shallow evicted=%{public}ld", count);
}

void TransferStore::finishScan(const ScanResult& result) {
  // Cleared before the permission test. If a dropped result left it set, no later poll would send
  // a scan.
  scanning_ = false;
  if (!permissionGranted_) return;  // permission was lost while the scan ran
  if (tracing()) traceScan(result);
  noteFinderAnswer(result.scan);
  applyScan(result);
  forgetRefusedStopsNotListed();
}

void TransferStore::traceScan(const ScanResult& result) {
  for (const std::string& line :
       scanTrace_.traceScan(result.scan, result.undo, result.rowsHidden, services_.strings)) {
    services_.trace.info("%{public}s", line);
  }
}

void TransferStore::applyScan(const ScanResult& result) {
  // Taken before the merge and before the new list is published, since `takeQuickCopy` needs to
  // know whether anything was going on before this scan.
  const bool wasIdle = transfers_.empty() && activity_.confirmed().empty();
  const FinishTiming timing = storedFinishTiming(services_.defaults);
  const double now = services_.runtime.clock().uptime();
  const std::optional<std::vector<Transfer>> merged = activity_.merge(
      result.scan, ScanContext{result.undo, timing, result.alertShowing, now, result.startedAt});

  if (merged) {
    // Copies: the callbacks below may reach back into the store.
    const std::vector<Transfer> completed = activity_.completed();
    const std::vector<Transfer> started = activity_.started();
    logReleases(completed, result, tracing());
    const std::optional<PendingQuickCopy> quick = takeQuickCopy(result, timing, wasIdle);

    if (showsStartNotices(services_.defaults)) {
      for (const Transfer& transfer : started) {
        if (onTransferStarted) onTransferStarted(transfer);
      }
    }
    // Reports go out before the list is replaced, so the host's `transfersEmpty` still answers for
    // the previous list during this call.
    if (!completed.empty() || quick) pipeline_->reportFinishes(completed, quick, timing);
    // When both lists show the same, the old one stays and observers are not called.
    if (!showsSame(*merged, transfers_, services_.strings)) setTransfers(*merged);
    // Only merged lists move the count; an absent merge leaves it alone. The sixth empty list in a
    // row brings it to 6, which slows the timer just below and makes the next poll send an idle
    // scan. Counting stops at the maximum because signed overflow is undefined.
    if (!merged->empty()) {
      emptyPolls_ = 0;
    } else if (emptyPolls_ < std::numeric_limits<int>::max()) {
      ++emptyPolls_;
    }
  }
  setPollInterval(pollInterval(result.scan, result.rowsHidden, emptyPolls_));
}

// Each release always goes to the log, and to the trace as well when that is on. A missing undo
// title is written as "-" and a missing destination as "unknown".
void TransferStore::logReleases(const std::vector<Transfer>& completed, const ScanResult& result,
                                bool traceEnabled) {
  const std::string undo = result.idleUndoTitle.value_or("-");
  for (const Transfer& transfer : completed) {
    if (traceEnabled) {
      services_.trace.info("%{public}s", transfer_trace::releaseLine(transfer, services_.strings));
    }
    const std::string destination =
        transfer.destination ? transfer.destination->target.absoluteString() : "unknown";
    services_.log.info(
        "release id=%{public}s destination=%{private,mask.hash}s undo=%{private,mask.hash}s",
        transfer.id, destination, undo);
  }
}

std::optional<PendingQuickCopy> TransferStore::takeQuickCopy(const ScanResult& result,
                                                             FinishTiming timing, bool wasIdle) {
  const std::optional<QuickCopyCheck>& check = activity_.quickCheck();
  if (!check) return std::nullopt;
  // With the "each" timing a quick copy is reported only when nothing else
  // was going on; with "all" it joins the batch.
  const bool belongs = timing == FinishTiming::all || (wasIdle && activity_.completed().empty());
  if (!belongs || storedFinishNotice(services_.defaults) == FinishNotice::off) return std::nullopt;

  // A duplicate is logged under the id of the transfer it repeats, and a new copy gets a random
  // one. The line is written before duplicates are dropped, so they still leave an entry.
  const std::string quickID = check->duplicateID.value_or(Uuid::random().text());
  services_.log.info(
      "quick id=%{public}s rows=%{public}s duplicate=%{bool}d destination=%{private,mask.hash}s "
      "undo=%{private,mask.hash}s",
      quickID, joined(check->joinedIDs, ","), check->duplicateID.has_value(),
      check->destination.target.absoluteString(), result.idleUndoTitle.value_or("-"));
  // A duplicate repeats a transfer that was already released and reported.
  if (check->duplicateID) return std::nullopt;
  return PendingQuickCopy{*check, quickID};
}

void TransferStore::cancel(const Transfer& transfer) {
  // The id and `restorePID` are copied now because the press happens later, when the caller's
  // transfer may be gone and `restorePID` may have changed.
  const std::string id = transfer.id;
  setStopRefused(id, false);
  const std::optional<ProcessID> recorded = restorePID;
  Workspace& workspace = services_.workspace;

  // Stays absent when Finder is not running. The stop is still sent, and the focus is then given
  // back from this application.
  std::optional<ProcessID> finder;
  if (const auto application = firstApplication(workspace, kFinderBundleIdentifier)) {
    finder = application->processIdentifier;
    workspace.activate(*finder, workspace.currentProcess());
  }

  // Finder needs a moment in front before its stop button takes a press.
  ++stopsInFlight_;
  services_.runtime.postToMainAfter(
      kCancelPressDelay, bindWeak(weak_from_this(), [id, recorded, finder](TransferStore& store) {
        store.sendStop(id, recorded, finder);
      }));
}

// The press shares the serial queue with the scans, so it waits for a running scan and can come
// later than the delay set in `cancel`.
void TransferStore::sendStop(const std::string& id, std::optional<ProcessID> recorded,
                             std::optional<ProcessID> finder) {
  scanQueue_.post(
      [jobs = jobs_, weak = weak_from_this(), &runtime = services_.runtime, id, recorded, finder] {
        const StopPress press = jobs->pressStop(id);
        runtime.postToMain(bindWeak(weak, [id, press, recorded, finder](TransferStore& store) {
          store.finishStop(id, press, recorded, finder);
        }));
      });
}

void TransferStore::finishStop(const std::string& id, StopPress press,
                               std::optional<ProcessID> recorded, std::optional<ProcessID> finder) {
  // Balances the increment in `cancel`, whatever the press returned. The focus is likewise given
  // back after every outcome.
  --stopsInFlight_;
  if (press == StopPress::pressed) activity_.markStopped(id);
  if (press == StopPress::refused) {
    services_.log.write(LogLevel::defaultLevel, "stop refused id=%{public}s", id);
    // Only a transfer still listed has a row to say so.
    const bool listed = std::any_of(transfers_.begin(), transfers_.end(),
                                    [&](const Transfer& transfer) { return transfer.id == id; });
    if (listed) setStopRefused(id, true);
  }
  restoreFrontApplication(recorded, finder);
}

bool TransferStore::stopRefused(const std::string& id) const {
  return std::find(refusedStops_.begin(), refusedStops_.end(), id) != refusedStops_.end();
}

// Returning early when nothing changes keeps each id in the list at most once and spares observers
// an empty notification.
void TransferStore::setStopRefused(const std::string& id, bool refused) {
  if (stopRefused(id) == refused) return;
  notifyObservers();
  if (refused) {
    refusedStops_.push_back(id);
  } else {
    std::erase(refusedStops_, id);
  }
}

void TransferStore::forgetRefusedStopsNotListed() {
  // Loops over a copy because `setStopRefused` erases from `refusedStops_`, which would invalidate
  // the iterators of a loop over the member itself.
  for (const std::string& id : std::vector<std::string>(refusedStops_)) {
    const bool listed = std::any_of(transfers_.begin(), transfers_.end(),
                                    [&](const Transfer& transfer) { return transfer.id == id; });
    if (!listed) setStopRefused(id, false);
  }
}

// Any scan result other than `Unavailable` counts as an answer, even one without rows. Silence is
// measured in uptime, which a change of the wall clock does not disturb; the wall time is kept
// only for `lastFinderAnswer`.
void TransferStore::noteFinderAnswer(const FinderScan& scan) {
  const Clock& clock = services_.runtime.clock();
  if (scan.is<FinderScan::Unavailable>()) {
    checkFinderSilence();
    return;
  }
  lastAnswer_ = clock.uptime();
  lastAnswerWallTime_ = clock.wallTime();
  setFinderResponding(true);
}

// Runs only after a failed scan. With the last answer at 100.0, a failure at 104.9 changes nothing
// and one at 105.0 marks Finder as not responding. It never sets the flag back to true.
void TransferStore::checkFinderSilence() {
  const double silent = services_.runtime.clock().uptime() - lastAnswer_;
  if (silent >= kFinderUnresponsiveAfter) setFinderResponding(false);
}

void TransferStore::setFinderResponding(bool responding) {
  if (finderResponding_ == responding) return;
  notifyObservers();
  finderResponding_ = responding;
}

void TransferStore::restoreFrontApplication(std::optional<ProcessID> recorded,
                                            std::optional<ProcessID> finder) {
  Workspace& workspace = services_.workspace;
  // With nothing recorded, or when that application has quit, the focus stays where it is.
  if (!recorded || !isRunning(workspace, *recorded)) return;
  // Finder is checked again because it may have quit since `cancel` looked it up.
  const ProcessID source =
      finder && isRunning(workspace, *finder) ? *finder : workspace.currentProcess();
  workspace.activate(*recorded, source);
}

// Transfers without a fraction count in neither the sum nor the divisor: 0.2, absent and 0.6 give
// 0.8 / 2 = 0.4. The zero test also prevents a division by zero.
OverallProgress TransferStore::overallProgress() const {
  double sum = 0;
  int count = 0;
  for (const Transfer& transfer : transfers_) {
    if (!transfer.fractionCompleted) continue;
    sum += *transfer.fractionCompleted;
    ++count;
  }
  if (count == 0) return OverallProgress{0, true};
  return OverallProgress{sum / count, false};
}

bool TransferStore::tracing() const { return qaTraceEnabled(services_.defaults); }

}  // namespace drovane
