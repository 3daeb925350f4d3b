#include "replay/Replay.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "platform/foundation/BundleIdentifier.h"
#include "platform/log/LogCategory.h"
#include "preferences/PreferenceDefaults.h"
#include "replay/ReplayEvents.h"

namespace drovane {

namespace {

// Drovane's own process in the scripted workspace.
constexpr ProcessID kOwnProcess = 100;

// Hands every record to the replay as it is written; keeps nothing, so an
// hour-long run does not pile up its log.
class ForwardingLogSink final : public LogSink {
 public:
  explicit ForwardingLogSink(std::function<void(const LogRecord&)> forward)
      : forward_(std::move(forward)) {}
  void write(const LogRecord& record) override { forward_(record); }

 private:
  std::function<void(const LogRecord&)> forward_;
};

double realWallTime() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The bundle identifier under which a scripted frontmost application runs.
std::string applicationBundle(ProcessID pid) { return "replay.application." + std::to_string(pid); }

}  // namespace

Replay::Replay(Settings settings, ReplayEventSink sink)
    : settings_(std::move(settings)),
      sink_(std::move(sink)),
      virtualRuntime_(VirtualRuntime::Start{0.0, std::nullopt}),
      runtime_(virtualRuntime_),
      finder_(virtualRuntime_.clock()),
      accessibility_(finder_),
      applications_(kOwnProcess),
      workspace_(applications_) {
  runtime_.setHooks({.afterMainWork =
                         [this] {
                           noteStoreChanges();
                           if (afterMainWork_) afterMainWork_();
                         },
                     .onTimerInterval = [this](double interval) { noteInterval(interval); }});
  ForwardingAccessibility::Hooks accessibilityHooks;
  accessibilityHooks.onPress = [this](const AXUIElement& element, AXError result) {
    emit(now(), replay_event::press(now(), finder_.idOf(element), result == AXError::success));
  };
  accessibility_.setHooks(std::move(accessibilityHooks));
  workspace_.setHooks({.beforeListing = [this] { chargeScan(); },
                       .onActivate =
                           [this](ProcessID target, bool) {
                             noteStoreChanges();
                             emit(now(), replay_event::activate(now(), target));
                           }});
  logSink_ =
      std::make_shared<ForwardingLogSink>([this](const LogRecord& record) { noteLog(record); });

  const Logger finishLog(std::string(kBundleIdentifier), std::string(kFinishLogCategory),
                         {logSink_});
  DiskChecks real = DiskChecks::onDisk(virtualRuntime_.clock(), settings_.strings);
  DiskChecks charged;
  charged.finished = [this, real](const Transfer& transfer, double deadline,
                                  const CopyDestination& destination) {
    chargeCheck();
    return real.finished(transfer, deadline, destination);
  };
  charged.quickCopy = [this, real](double wallNow, double deadline,
                                   const CopyDestination& destination) {
    chargeCheck();
    return real.quickCopy(wallNow, deadline, destination);
  };
  store_ = TransferStore::create({.runtime = runtime_,
                                  .accessibility = accessibility_,
                                  .workspace = workspace_,
                                  .defaults = defaults_,
                                  .log = finishLog,
                                  .trace = finishLog.withCategory(std::string(kTraceLogCategory)),
                                  .strings = settings_.strings,
                                  .disk = std::move(charged)});
  store_->observe([this] {
    // Called just before a change: write out the one before it, then note
    // that the store's values are worth comparing again.
    noteStoreChanges();
    storeChanging_ = true;
  });
  store_->onTransferStarted = [this](const Transfer& transfer) {
    noteStoreChanges();
    emit(now(), replay_event::started(
                    now(), transfer, [this](const AXUIElement& e) { return finder_.idOf(e); },
                    settings_.strings));
  };
  store_->onFinish = [this](const FinishReport& report) {
    noteStoreChanges();
    emit(now(), replay_event::finish(now(), report));
  };
}

Replay::~Replay() {
  // The store's destructor posts its timer's end; drop the store while the
  // runtimes it refers to still exist.
  store_.reset();
}

std::optional<std::string> Replay::begin(const Scenario& scenario,
                                         const std::function<void()>& beforeStart) {
  setFinder(FinderState{});
  applyDefaults(scenario.defaults);
  // As the application does at launch, before anything reads a preference.
  registerPreferenceDefaults(defaults_);
  finder_.setTrusted(scenario.trusted);
  if (scenario.frontmost) setFrontmost(scenario.frontmost);
  if (auto error = applyFileOperations(scenario.fs)) return error;
  for (const auto& step : scenario.steps) {
    if (step.at > 0) break;
    if (auto error = apply(step)) return error;
  }
  if (beforeStart) beforeStart();
  store_->start();
  virtualRuntime_.runUntilIdle();
  noteStoreChanges();
  releaseEventsUpTo(now());
  return std::nullopt;
}

std::optional<std::string> Replay::apply(const ScenarioStep& step) {
  applyDefaults(step.defaults);
  if (auto error = applyFileOperations(step.fs)) return error;
  if (step.frontmost) setFrontmost(*step.frontmost);
  if (step.finder) setFinder(*step.finder);
  if (step.trusted) finder_.setTrusted(*step.trusted);
  if (step.scanCost) scanCost_ = *step.scanCost;
  if (step.checkCost) checkCost_ = *step.checkCost;
  if (step.cancel) cancelAt(*step.cancel);
  virtualRuntime_.runUntilIdle();
  noteStoreChanges();
  releaseEventsUpTo(now());
  return std::nullopt;
}

void Replay::advanceTo(double t) {
  if (t > now()) virtualRuntime_.advanceBy(t - now());
  noteStoreChanges();
  releaseEventsUpTo(now());
}

void Replay::finishRun() {
  noteStoreChanges();
  releaseEventsUpTo(std::numeric_limits<double>::infinity());
}

std::optional<std::string> Replay::run(const Scenario& scenario) {
  if (auto error = begin(scenario)) return error;
  for (const auto& step : scenario.steps) {
    if (step.at <= 0) continue;  // applied by begin
    advanceTo(step.at);
    if (auto error = apply(step)) return error;
  }
  advanceTo(scenario.until);
  finishRun();
  return std::nullopt;
}

void Replay::emitEvent(nlohmann::ordered_json line) {
  noteStoreChanges();
  emit(now(), std::move(line));
}

void Replay::settle() {
  virtualRuntime_.runUntilIdle();
  noteStoreChanges();
  releaseEventsUpTo(now());
}

// Inside background work the clock reads that work's own time.
double Replay::now() { return virtualRuntime_.clock().uptime(); }

void Replay::emit(double t, nlohmann::ordered_json line, std::optional<OverallProgress> progress) {
  held_.push_back({ReplayEvent{t, std::move(line), progress}, nextSequence_++});
}

void Replay::releaseEventsUpTo(double limit) {
  // Background work runs ahead of the main thread's clock and stamps its
  // events later; hold them until the clock gets there, so the stream stays
  // in time order.
  const auto due = std::stable_partition(
      held_.begin(), held_.end(), [limit](const HeldEvent& e) { return e.event.t <= limit; });
  std::vector<HeldEvent> ready(std::make_move_iterator(held_.begin()),
                               std::make_move_iterator(due));
  held_.erase(held_.begin(), due);
  std::stable_sort(ready.begin(), ready.end(),
                   [](const HeldEvent& a, const HeldEvent& b) { return a.event.t < b.event.t; });
  for (const auto& held : ready) {
    if (sink_) sink_(held.event);
  }
}

void Replay::noteStoreChanges() {
  // Comparing lists derives every transfer's outcome; only do it after the
  // store announced a change.
  if (!store_ || !storeChanging_) return;
  storeChanging_ = false;
  // Called before every event the stream writes and whenever the store is
  // about to change, so each change is written in its place among the rest.
  if (store_->permissionGranted() != shownPermission_) {
    shownPermission_ = store_->permissionGranted();
    emit(now(), replay_event::permission(now(), shownPermission_));
  }
  if (store_->finderResponding() != shownResponding_) {
    shownResponding_ = store_->finderResponding();
    emit(now(), replay_event::finderResponding(now(), shownResponding_));
  }
  if (store_->refusedStops() != shownRefusedStops_) {
    shownRefusedStops_ = store_->refusedStops();
    emit(now(), replay_event::stopsRefused(now(), shownRefusedStops_));
  }
  if (store_->transfers() != shownTransfers_) {
    shownTransfers_ = store_->transfers();
    emit(now(),
         replay_event::published(
             now(), shownTransfers_, [this](const AXUIElement& e) { return finder_.idOf(e); },
             settings_.strings),
         store_->overallProgress());
  }
}

void Replay::noteInterval(double interval) {
  noteStoreChanges();
  if (shownInterval_ == interval) return;
  shownInterval_ = interval;
  emit(now(), replay_event::interval(now(), interval));
}

void Replay::noteLog(const LogRecord& record) {
  if (!runtime_.runningQueue()) noteStoreChanges();
  emit(now(), replay_event::logged(now(), record));
}

void Replay::chargeScan() {
  if (runtime_.runningQueue() != QueuePriority::userInitiated) return;
  ++scansMade_;
  if (scanCost_ > 0) virtualRuntime_.clock().sleepFor(scanCost_);
}

void Replay::chargeCheck() {
  if (checkCost_ > 0) virtualRuntime_.clock().sleepFor(checkCost_);
}

std::optional<std::string> Replay::applyFileOperations(
    const std::vector<FileOperation>& operations) {
  if (operations.empty()) return std::nullopt;
  for (const auto& operation : operations) {
    if (auto error = applyFileOperation(settings_.root, operation)) return error;
  }
  // The files just written carry the real time of this moment as their
  // status-change time, which nothing can set; move the virtual wall clock
  // there instead, so the disk checks see them as written now.
  virtualRuntime_.setWallTime(realWallTime());
  return std::nullopt;
}

void Replay::applyDefaults(const std::vector<DefaultsChange>& changes) {
  for (const auto& change : changes) {
    if (change.value) {
      defaults_.set(change.key, *change.value);
    } else {
      defaults_.remove(change.key);
    }
  }
}

void Replay::setFrontmost(std::optional<ProcessID> pid) {
  if (pid) applications_.setApplication(applicationBundle(*pid), pid);
  applications_.setFrontmost(pid);
}

void Replay::setFinder(FinderState state) {
  applications_.setApplication(kFinderBundleIdentifier, state.finderProcess());
  finder_.setState(std::move(state));
}

void Replay::cancelAt(std::size_t index) {
  // As opening the popover does: remember who was in front.
  store_->restorePID = applications_.frontmostApplication();
  const auto& shown = store_->transfers();
  if (index >= shown.size()) {
    warnings_.push_back("cancel at " + std::to_string(now()) + " s: no transfer at index " +
                        std::to_string(index));
    return;
  }
  store_->cancel(shown[index]);
}

}  // namespace drovane
