#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "finder/FinderProgressScanner.h"
#include "finder/vocabulary/FinderStrings.h"
#include "model/FinderScan.h"
#include "model/FinishReport.h"
#include "model/Transfer.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/foundation/ObserverList.h"
#include "platform/foundation/ProcessID.h"
#include "platform/log/Logger.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SerialQueue.h"
#include "platform/workspace/Workspace.h"
#include "tracking/FinishPipeline.h"
#include "tracking/ScanJobs.h"
#include "tracking/TransferActivity.h"
#include "tracking/TransferTrace.h"

namespace drovane {

// Poll intervals, in seconds.
inline constexpr double kBusyPollInterval = 0.15;   // a row is at 90 % or more
inline constexpr double kActivePollInterval = 0.5;  // rows, or recently empty
inline constexpr double kIdlePollInterval = 1.0;    // long empty, or no permission
// Seconds without an answer from Finder (every scan failing or timing out)
// after which the store says Finder isn't responding. A slow Finder that
// still answers is not silent.
inline constexpr double kFinderUnresponsiveAfter = 5.0;
// Consecutive empty results after which polling slows and scans turn idle.
inline constexpr int kIdleAfterEmptyPolls = 6;
// How long after activating Finder a cancel looks for the row to stop.
inline constexpr double kCancelPressDelay = 0.18;

// The mean progress of the shown transfers, for the status item.
struct OverallProgress {
  double fraction = 0;
  bool indeterminate = true;
  friend bool operator==(const OverallProgress&, const OverallProgress&) = default;
};

// The spine of the system: a repeating timer asks for a scan of Finder, the
// scan runs on the serial scan queue, and its result comes back to the main
// thread, where it is merged into the activity; the store then publishes the
// transfer list, reports started transfers, sends finished ones through the
// finish pipeline, and adapts the poll interval to what Finder is doing. It
// also follows the Accessibility permission, stops transfers with Finder's
// own stop button, and writes the "Finish" log and the optional scan trace.
//
// Threads: a main-thread object. It is created, used and destroyed on the
// main thread; every member function, observer and callback runs there.
// Its work on the scan queue is the separate `ScanJobs` (the scanner and
// every Accessibility read and press); disk probes run on the checks queue
// inside the finish pipeline. Nothing is locked; at most one scan job is in
// flight.
//
// Lifetime: made by `create` and held by std::shared_ptr; drop the last
// reference on the main thread only. Everything it posts refers to it
// weakly and turns that into a strong reference only on the main thread, so
// no other thread ever holds it: a scan job still running when the store is
// dropped holds only the `ScanJobs`, and its result is then dropped. It
// never stops by itself: the timer lives as long as the store. The
// application keeps the one process-wide store; nothing in the core reaches
// for a global.
class TransferStore : public std::enable_shared_from_this<TransferStore> {
 public:
  // Everything the store talks to; all must outlive it and every job it
  // has posted (the runtime's queues finish or drop those first).
  struct Services {
    Runtime& runtime;
    // Reads and presses (scan queue) and the permission check (main thread).
    Accessibility& accessibility;
    // Running applications (scan queue), activation (main thread).
    Workspace& workspace;
    // The preferences; reloaded from outside once per poll.
    UserDefaults& defaults;
    Logger log;    // category "Finish", always written
    Logger trace;  // category "Trace", written only while `qaTrace` is on
    const FinderStrings& strings;
    // Empty members: the real disk probes.
    DiskChecks disk = {};
  };

  using ObserverToken = std::uint64_t;

  // Makes the scanner and the two queues ("<bundle id>.scan",
  // user-initiated; "<bundle id>.destination", utility). Does not poll yet.
  static std::shared_ptr<TransferStore> create(Services services);

  TransferStore(const TransferStore&) = delete;
  TransferStore& operator=(const TransferStore&) = delete;
  // Main thread. Invalidates the timer; jobs still queued find the store gone.
  ~TransferStore();

  // The transfers shown now, in the order the last applied merge gave them.
  const std::vector<Transfer>& transfers() const { return transfers_; }
  // Accessibility permission as last seen.
  bool permissionGranted() const { return permissionGranted_; }
  // False once every scan for `kFinderUnresponsiveAfter` seconds failed or
  // timed out: what `transfers` shows is then Finder's last answer, not its
  // state. True again with the first answer.
  bool finderResponding() const { return finderResponding_; }
  // Wall-clock time (seconds since 1970) of Finder's last answer; absent
  // before the first.
  std::optional<double> lastFinderAnswer() const { return lastAnswerWallTime_; }
  // Whether Finder refused the last press of this transfer's stop button;
  // cleared by the next `cancel` of it and when it leaves `transfers`.
  bool stopRefused(const std::string& id) const;
  // Every transfer whose stop Finder refused, in the order refused.
  const std::vector<std::string>& refusedStops() const { return refusedStops_; }

  // `observer` is called once per assignment of `transfers`,
  // `permissionGranted`, `finderResponding` or the refused stops, just before the value changes: it
  // sees the old value (read the new one after posting to the main queue). Assignments happen only
  // on real changes. Observers may add or remove observers.
  ObserverToken observe(std::function<void()> observer);
  // Once this returns, the observer is not called again. Unknown tokens are
  // ignored.
  void removeObserver(ObserverToken token);

  // Called once per newly started transfer while `showNotices` is on, before
  // the scan's list is published. Not called when empty.
  std::function<void(const Transfer&)> onTransferStarted;
  // Called once per finish report. Not called when empty.
  std::function<void(const FinishReport&)> onFinish;
  // The application that was in front when the popover opened; `cancel`
  // gives it the focus back.
  std::optional<ProcessID> restorePID;

  // Begins polling: reads the permission, polls at once, then installs the
  // timer (0.5 s with permission, else 1.0 s). Only the first call counts.
  void start();

  // One firing of the poll timer: follows the permission and, unless a scan
  // is in flight, sends one scan job to the scan queue.
  void poll();

  // Installs a repeating poll timer with that interval, unless the running
  // one has exactly that interval already (it then keeps its schedule).
  void setPollInterval(double seconds);

  // The interval an applied scan installs.
  static double pollInterval(const FinderScan& scan, bool rowsHidden, int emptyPolls);

  // Main thread. Ends the scan in flight and applies its result, unless
  // permission was lost meanwhile (the result is then dropped).
  void finishScan(const ScanResult& result);

  // Main thread. Merges one result, logs releases and quick copies, reports
  // starts and finishes, publishes the list and sets the next interval.
  void applyScan(const ScanResult& result);

  // Main thread, while `qaTrace` is on: writes the undo and row trace lines.
  void traceScan(const ScanResult& result);

  // Asks Finder to stop this transfer (only its id counts): activates
  // Finder, presses the row's stop button from the scan queue 0.18 s later
  // (found by a fresh, read-only look at Finder that leaves the scanner as
  // the last applied scan left it), then gives the focus back to
  // `restorePID` (as it was when called). A press Finder refuses is logged
  // and shown through `stopRefused`; the transfer can be cancelled again.
  void cancel(const Transfer& transfer);

  // Main thread. Activates `recorded` (when it runs) from Finder, or from
  // this application when Finder is not running.
  void restoreFrontApplication(std::optional<ProcessID> recorded, std::optional<ProcessID> finder);

  // The mean `fractionCompleted` of the transfers that have one; (0, true)
  // when none has.
  OverallProgress overallProgress() const;

  // State, for diagnosis and tests (main thread).
  bool started() const { return started_; }
  bool scanning() const { return scanning_; }
  // Cancels whose look at Finder (and press) has not come back yet: reads
  // of Finder in flight besides the scan job.
  int stopsInFlight() const { return stopsInFlight_; }
  int emptyPolls() const { return emptyPolls_; }
  std::optional<TimerId> timer() const { return timer_; }
  // The interval of the running timer; absent before `start`.
  std::optional<double> currentPollInterval() const;
  const TransferActivity& activity() const { return activity_; }
  const std::optional<std::string>& lastUndo() const { return scanTrace_.lastUndo(); }
  const std::map<std::string, transfer_trace::Sample>& lastRows() const {
    return scanTrace_.lastRows();
  }
  SerialQueue& scanQueue() const { return scanQueue_; }
  SerialQueue& checksQueue() const { return checks_; }

 private:
  explicit TransferStore(Services services);

  void setTransfers(std::vector<Transfer> transfers);
  void setPermissionGranted(bool granted);
  void notifyObservers();
  void losePermission();
  void logReleases(const std::vector<Transfer>& completed, const ScanResult& result,
                   bool traceEnabled);
  std::optional<PendingQuickCopy> takeQuickCopy(const ScanResult& result, FinishTiming timing,
                                                bool wasIdle);
  void sendScan(ScanMode mode);
  void logEvictions(std::size_t evicted);
  void sendStop(const std::string& id, std::optional<ProcessID> recorded,
                std::optional<ProcessID> finder);
  void finishStop(const std::string& id, StopPress press, std::optional<ProcessID> recorded,
                  std::optional<ProcessID> finder);
  void noteFinderAnswer(const FinderScan& scan);
  void checkFinderSilence();
  void setFinderResponding(bool responding);
  void setStopRefused(const std::string& id, bool refused);
  void forgetRefusedStopsNotListed();
  bool tracing() const;

  Services services_;
  std::vector<Transfer> transfers_;
  bool permissionGranted_ = false;
  bool finderResponding_ = true;
  // Uptime of Finder's last answer, or of the start before the first one.
  double lastAnswer_ = 0;
  std::optional<double> lastAnswerWallTime_;
  std::vector<std::string> refusedStops_;
  transfer_trace::ScanTrace scanTrace_;
  SerialQueue& scanQueue_;
  SerialQueue& checks_;
  // Used on the scan queue only, by the jobs posted there.
  std::shared_ptr<ScanJobs> jobs_;
  std::shared_ptr<FinishPipeline> pipeline_;
  bool scanning_ = false;
  int stopsInFlight_ = 0;
  TransferActivity activity_;
  std::optional<TimerId> timer_;
  int emptyPolls_ = 0;
  bool started_ = false;
  ObserverList<> observers_;
};

}  // namespace drovane
