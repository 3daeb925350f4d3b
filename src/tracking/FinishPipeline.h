#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "finder/vocabulary/FinderStrings.h"
#include "model/CopyDestination.h"
#include "model/FinishReport.h"
#include "model/Transfer.h"
#include "model/TransferOutcome.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/Logger.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SerialQueue.h"
#include "preferences/FinishTiming.h"
#include "tracking/DiskChecks.h"
#include "tracking/FinishCollector.h"
#include "tracking/FinishPipelineHost.h"
#include "tracking/PendingQuickCopy.h"

namespace drovane {

// How long a disk check may take before its transfer is reported without
// proof, in seconds.
inline constexpr double kCheckDeadlineSeconds = 2.0;

// The primary label of the transfer reported for a confirmed quick copy.
inline constexpr std::string_view kQuickCopyLabel = "Your Finder transfer has finished.";

// Turns the finished transfers of one applied scan, and its quick copy, into
// finish reports: transfers that may have completed are checked on disk on
// the checks queue first, each check raced against a deadline
// `kCheckDeadlineSeconds` ahead, and reports are built with the stored
// finish timing ("each": one per transfer; "all": one per scan).
//
// Threads: every member function, the collectors and every callback run on
// the main thread; only the probes run on the checks queue. Held by
// std::shared_ptr: the work it posts holds it weakly and does nothing once
// it is gone (then no report of a pending check is delivered).
class FinishPipeline : public std::enable_shared_from_this<FinishPipeline> {
 public:
  struct Services {
    Runtime& runtime;
    SerialQueue& checks;
    const UserDefaults& defaults;
    Logger log;    // "Finish": quick-copy verification lines
    Logger trace;  // "Trace": check and notice lines, while `qaTrace` is on
    const FinderStrings& strings;
    DiskChecks disk;  // empty members: the real probes on `runtime.clock()`
  };

  // The answer of one check, as its completion receives it.
  using Probe = std::function<CheckResult(double deadline)>;
  using Completion = std::function<void(const CheckResult& result, double deadline)>;

  static std::shared_ptr<FinishPipeline> create(Services services, FinishPipelineHost host);

  FinishPipeline(const FinishPipeline&) = delete;
  FinishPipeline& operator=(const FinishPipeline&) = delete;

  // Reports `finished` (in order) and verifies `quick`, with the finish
  // timing the store read for this scan. Reports that need no disk check are delivered
  // before this returns; the others within about `kCheckDeadlineSeconds`.
  // With `storedFinishNotice` off nothing is checked and every report is
  // delivered at once.
  void reportFinishes(const std::vector<Transfer>& finished,
                      const std::optional<PendingQuickCopy>& quick, FinishTiming timing);

  // Runs `probe` on the checks queue and `completion` exactly once on the
  // main thread: with the probe's answer if it comes back before the
  // deadline timer fires, else with (no outcome, `CheckMiss::deadline`).
  // A late answer is dropped.
  void runCheck(Probe probe, Completion completion);

 private:
  FinishPipeline(Services services, FinishPipelineHost host);

  void checkTransfer(const Transfer& transfer, const std::shared_ptr<FinishCollector>& collector);
  void checkQuickCopy(const PendingQuickCopy& quick,
                      const std::shared_ptr<FinishCollector>& collector);
  void handOver(const std::optional<Transfer>& transfer,
                const std::shared_ptr<FinishCollector>& collector);
  void announceFinish(const FinishReport& report, const FinishCollector& collector);
  void verifyQuickCopy(const PendingQuickCopy& quick, const CheckResult& result, double deadline,
                       const std::shared_ptr<FinishCollector>& collector);
  bool noticesOff() const;
  bool tracing() const;

  Services services_;
  FinishPipelineHost host_;
};

}  // namespace drovane
