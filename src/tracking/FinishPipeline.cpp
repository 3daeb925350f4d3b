/*
 * Takes the finished transfers of a scan to delivered reports. Each goes either straight to the
 * scan's shared collector or first through a check, where a probe on the checks queue races a
 * main-thread timer and the first answer leads back to the collector. The reports it builds go on
 * to the host. Each slot must reach the collector exactly once, or a scan with "all" timing would
 * report too early or not at all.
 */
#include "tracking/FinishPipeline.h"

#include <cmath>
#include <utility>

#include "platform/runtime/BindWeak.h"
#include "preferences/PreferenceReaders.h"
#include "tracking/FinishReports.h"
#include "tracking/TransferTrace.h"

namespace drovane {
namespace {

// Whole milliseconds between two uptimes, truncated. The small allowance
// keeps binary rounding from turning an exact 2000 ms into 1999.
long long elapsedMilliseconds(double from, double to) {
  const double milliseconds = (to - from) * 1000.0;
  // Written as a negated comparison so that NaN gives 0 as well as zero and negative spans. Below,
  // 1999.9999999 plus the allowance floors to 2000, while 1999.5 stays 1999.
  if (!(milliseconds > 0)) return 0;
  return static_cast<long long>(std::floor(milliseconds + 1e-6));
}

Transfer quickCopyTransfer(const std::string& quickID) {
  Transfer transfer;
  transfer.id = quickID;
  transfer.isIndeterminate = true;
  transfer.primaryLabel = std::string(kQuickCopyLabel);
  transfer.checkedOutcome = TransferOutcome::complete;
  return transfer;
}

}  // namespace

// The constructor is private, which rules out std::make_shared; shared ownership is needed because
// runCheck calls weak_from_this().
std::shared_ptr<FinishPipeline> FinishPipeline::create(Services services, FinishPipelineHost host) {
  return std::shared_ptr<FinishPipeline>(new FinishPipeline(std::move(services), std::move(host)));
}

FinishPipeline::FinishPipeline(Services services, FinishPipelineHost host)
    : services_(std::move(services)), host_(std::move(host)) {
  const DiskChecks real = DiskChecks::onDisk(services_.runtime.clock(), services_.strings);
  if (!services_.disk.finished) services_.disk.finished = real.finished;
  if (!services_.disk.quickCopy) services_.disk.quickCopy = real.quickCopy;
}

void FinishPipeline::reportFinishes(const std::vector<Transfer>& finished,
                                    const std::optional<PendingQuickCopy>& quick,
                                    FinishTiming timing) {
  // Sized before the first hand-over: three transfers and a quick copy make four slots. Pending
  // completions share ownership, so the collector outlives this call.
  auto collector = std::make_shared<FinishCollector>(timing, static_cast<int>(finished.size()),
                                                     quick.has_value());

  const bool checksOff = noticesOff();
  for (const Transfer& transfer : finished) {
    // The disk is asked only where it could add proof: a stopped transfer, or one without a
    // destination, is handed over at once.
    const bool mayHaveCompleted = transfer.outcome(services_.strings) != TransferOutcome::stopped;
    if (mayHaveCompleted && transfer.destination && !checksOff) {
      checkTransfer(transfer, collector);
    } else {
      handOver(transfer, collector);
    }
  }
  if (quick) checkQuickCopy(*quick, collector);
}

void FinishPipeline::runCheck(Probe probe, Completion completion) {
  Runtime& runtime = services_.runtime;
  // The limit is fixed before the probe is queued, so waiting behind other checks uses it up:
  // posted at uptime 100, a probe that starts at 101.5 has half a second left.
  const double deadline = runtime.clock().uptime() + kCheckDeadlineSeconds;
  // Main thread only: whichever of the timer and the answer comes first wins.
  auto answered = std::make_shared<bool>(false);
  auto finish = std::make_shared<Completion>(std::move(completion));

  runtime.postToMainAfter(kCheckDeadlineSeconds,
                          bindWeak(weak_from_this(), [answered, finish, deadline](FinishPipeline&) {
                            if (*answered) return;
                            *answered = true;
                            (*finish)(CheckResult::unproven(CheckMiss::deadline), deadline);
                          }));

  // The probe runs even if the pipeline has gone by then; only its answer is dropped. The runtime
  // is captured by reference and must outlive this work.
  services_.checks.post(
      [&runtime, weak = weak_from_this(), probe = std::move(probe), answered, finish, deadline] {
        const CheckResult result = probe(deadline);
        runtime.postToMain(bindWeak(weak, [answered, finish, deadline, result](FinishPipeline&) {
          if (*answered) return;
          *answered = true;
          (*finish)(result, deadline);
        }));
      });
}

void FinishPipeline::checkTransfer(const Transfer& transfer,
                                   const std::shared_ptr<FinishCollector>& collector) {
  const double start = services_.runtime.clock().uptime();
  const CopyDestination destination = *transfer.destination;
  // Holds copies of what it needs, because it runs on the checks queue, away from the pipeline's
  // main-thread state.
  Probe probe = [disk = services_.disk.finished, transfer, destination](double deadline) {
    return disk(transfer, deadline, destination);
  };
  // Completions run only from work that holds this pipeline alive.
  runCheck(std::move(probe), [this, transfer, collector, start](const CheckResult& result, double) {
    if (tracing()) {
      const long long milliseconds = elapsedMilliseconds(start, services_.runtime.clock().uptime());
      services_.trace.info("%{public}s", transfer_trace::checkLine(transfer.id, result.outcome,
                                                                   result.miss, milliseconds));
    }
    // A miss or a timeout still reports the transfer, just without a checked outcome.
    Transfer checked = transfer;
    checked.checkedOutcome = result.outcome;
    handOver(checked, collector);
  });
}

void FinishPipeline::checkQuickCopy(const PendingQuickCopy& quick,
                                    const std::shared_ptr<FinishCollector>& collector) {
  Probe probe = [disk = services_.disk.quickCopy, &clock = services_.runtime.clock(),
                 destination = quick.check.destination](double deadline) {
    // The wall time is read when the probe runs, not when it is queued, because the recent-change
    // window is measured from it.
    const bool confirmed = disk(clock.wallTime(), deadline, destination);
    return confirmed ? CheckResult::proof(TransferOutcome::complete) : CheckResult{};
  };
  runCheck(std::move(probe), [this, quick, collector](const CheckResult& result, double deadline) {
    verifyQuickCopy(quick, result, deadline, collector);
  });
}

void FinishPipeline::verifyQuickCopy(const PendingQuickCopy& quick, const CheckResult& result,
                                     double deadline,
                                     const std::shared_ptr<FinishCollector>& collector) {
  // The host is asked after the check, so its answers are current. Transfers on show block the
  // confirmation unless the quick copy has joined IDs. The deadline is tested again because an
  // answer can reach the main thread late yet ahead of the timer's callback.
  const bool permission = host_.permissionGranted && host_.permissionGranted();
  const bool nothingElseShown = !host_.transfersEmpty || host_.transfersEmpty();
  const bool confirmed = result.outcome == TransferOutcome::complete && permission &&
                         (nothingElseShown || !quick.check.joinedIDs.empty()) &&
                         services_.runtime.clock().uptime() < deadline;
  services_.log.info("verified quick id=%{public}s confirmed=%{bool}d", quick.quickID, confirmed);
  if (!confirmed) {
    handOver(std::nullopt, collector);
    return;
  }
  // Must come before the hand-over, which may deliver the report at once; announceFinish then
  // reads the quick count.
  collector->noteQuickCopyConfirmed();
  handOver(quickCopyTransfer(quick.quickID), collector);
}

void FinishPipeline::handOver(const std::optional<Transfer>& transfer,
                              const std::shared_ptr<FinishCollector>& collector) {
  FinishCollector& state = *collector;
  state.handOver(
      transfer, [this, &state](const FinishReport& report) { announceFinish(report, state); },
      services_.strings);
}

void FinishPipeline::announceFinish(const FinishReport& report, const FinishCollector& collector) {
  if (tracing() && !noticesOff()) {
    const FinishTiming timing = collector.timing();
    const int rows =
        timing == FinishTiming::all ? collector.rowCount() : 1 - collector.quickCount();
    services_.trace.info("%{public}s", transfer_trace::noticeLine(timing, report.title, rows,
                                                                  collector.quickCount()));
  }
  // Turning notices off silences only the trace line above; the host gets the report either way.
  if (host_.onFinish) host_.onFinish(report);
}

bool FinishPipeline::noticesOff() const {
  return storedFinishNotice(services_.defaults) == FinishNotice::off;
}

bool FinishPipeline::tracing() const { return qaTraceEnabled(services_.defaults); }

}  // namespace drovane
