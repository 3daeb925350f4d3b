#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finder/vocabulary/FinderStrings.h"
#include "platform/accessibility/ForwardingAccessibility.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/foundation/ProcessID.h"
#include "platform/log/LogSink.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/workspace/InMemoryWorkspace.h"
#include "replay/ObservedRuntime.h"
#include "replay/ObservedWorkspace.h"
#include "replay/Scenario.h"
#include "tracking/TransferStore.h"

namespace drovane {

// The name a replay's `$ROOT` folder starts with, in the temporary folder.
inline constexpr std::string_view kReplayFolderPrefix = "drovane-replay";

// One line of the event stream.
struct ReplayEvent {
  double t = 0;
  // The whole line, "t" and "event" included.
  nlohmann::ordered_json json;
  // On "published" events: the store's overall progress for that list, what
  // the status item would show.
  std::optional<OverallProgress> progress;
};

using ReplayEventSink = std::function<void(const ReplayEvent&)>;

// Drovane's real scanner, activity, store and finish pipeline, run over a
// scripted Finder (in-memory Accessibility and workspace), in-memory user
// defaults and a folder on the real disk, in virtual time.
//
// The session starts at virtual time 0 with `begin`: the scenario's world is
// set up (stored defaults, then the defaults the application registers at
// launch; permission; frontmost application; file operations), the steps at
// time 0 are applied, and the store starts. Later steps are applied with
// `apply` after `advanceTo` their time; a step applies after everything due
// at its time has run. `run` does all of it for a whole scenario.
//
// Events reach the sink in the order things happened, each stamped with its
// virtual time; work on a background queue is stamped with that queue's own
// time (a slow scan's press comes after what the main thread did meanwhile).
// Events are held back until the clock has passed their time, and the last
// ones come with `finishRun`.
//
// Costs: `scanCost` makes every later scan take that many virtual seconds
// (charged when the scan first asks for Finder), `checkCost` every later
// disk probe.
//
// Single-threaded: everything runs on the calling thread.
class Replay {
 public:
  struct Settings {
    // An existing folder: `$ROOT` and the file operations' base.
    std::filesystem::path root;
    const FinderStrings& strings;
  };

  Replay(Settings settings, ReplayEventSink sink);
  ~Replay();
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;

  // Absent on success; else why the run cannot go on (a file operation
  // failed on disk).
  // `beforeStart`, when given, runs once the world is set up, right before
  // the store starts: where the menu bar is built over the store.
  std::optional<std::string> begin(const Scenario& scenario,
                                   const std::function<void()>& beforeStart = {});
  std::optional<std::string> apply(const ScenarioStep& step);
  // Runs everything due up to `t` (virtual seconds); earlier times are ignored.
  void advanceTo(double t);
  // Hands every event still held back to the sink.
  void finishRun();

  // begin, every step at its time, advanceTo(until), finishRun.
  std::optional<std::string> run(const Scenario& scenario);

  // Notes about steps that could not do anything (a cancel with no transfer
  // at its index), with their time.
  const std::vector<std::string>& warnings() const { return warnings_; }

  // Called after every piece of main-thread work, once the stream has taken
  // note of it: where tests check invariants between two steps of the store.
  void setAfterMainWork(std::function<void()> check) { afterMainWork_ = std::move(check); }

  // Adds a line to the stream at the current time, after whatever the store
  // changed before it: for layers on top (the menu bar's events).
  void emitEvent(nlohmann::ordered_json line);
  // Runs whatever is due now and hands the events up to now to the sink.
  void settle();

  // For the layers on top, the soak test and the benchmarks.
  std::shared_ptr<TransferStore> sharedStore() { return store_; }
  // The runtime the store runs on: main-thread work posted through it is
  // followed by the stream.
  Runtime& observedRuntime() { return runtime_; }
  UserDefaults& defaults() { return defaults_; }
  Workspace& workspace() { return workspace_; }
  // The scripted applications behind workspace().
  InMemoryWorkspace& applications() { return applications_; }
  Accessibility& accessibility() { return accessibility_; }
  double now();
  VirtualRuntime& runtime() { return virtualRuntime_; }
  TransferStore& store() { return *store_; }
  InMemoryAccessibility& finder() { return finder_; }
  // Scans made so far (poll scans and cancel rescans).
  std::size_t scansMade() const { return scansMade_; }

 private:
  void emit(double t, nlohmann::ordered_json line, std::optional<OverallProgress> progress = {});
  void releaseEventsUpTo(double limit);
  void noteStoreChanges();
  void noteInterval(double interval);
  void noteLog(const LogRecord& record);
  void chargeScan();
  void chargeCheck();
  std::optional<std::string> applyFileOperations(const std::vector<FileOperation>& operations);
  void applyDefaults(const std::vector<DefaultsChange>& changes);
  void setFrontmost(std::optional<ProcessID> pid);
  void setFinder(FinderState state);
  void cancelAt(std::size_t index);

  Settings settings_;
  ReplayEventSink sink_;

  VirtualRuntime virtualRuntime_;
  ObservedRuntime runtime_;
  InMemoryAccessibility finder_;
  // The in-memory Finder, with every press reported as it happens (on the
  // thread that presses: the scan queue).
  ForwardingAccessibility accessibility_;
  InMemoryWorkspace applications_;
  ObservedWorkspace workspace_;
  InMemoryUserDefaults defaults_;
  std::shared_ptr<LogSink> logSink_;
  std::shared_ptr<TransferStore> store_;

  std::function<void()> afterMainWork_;
  double scanCost_ = 0;
  double checkCost_ = 0;
  std::size_t scansMade_ = 0;
  std::vector<std::string> warnings_;

  // What the stream last said about the store, and whether the store has
  // changed anything since.
  bool storeChanging_ = false;
  bool shownPermission_ = false;
  bool shownResponding_ = true;
  std::vector<std::string> shownRefusedStops_;
  std::vector<Transfer> shownTransfers_;
  std::optional<double> shownInterval_;

  struct HeldEvent {
    ReplayEvent event;
    std::size_t sequence;
  };
  std::vector<HeldEvent> held_;
  std::size_t nextSequence_ = 0;
};

}  // namespace drovane
