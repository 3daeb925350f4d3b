// An hour of generated Finder behaviour per seed, replayed through the real
// scanner, activity, store and finish pipeline in virtual time: copies start,
// progress, finish (leaving their files on disk or not) and stop; quick
// copies flip the undo item; Finder hides its rows, cannot be read, hangs,
// quits and relaunches; permission comes and goes; scans and disk probes
// turn slow; the finish timing and the trace switch. The store must keep
// its promises whatever happens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "replay/Replay.h"
#include "support/FinderTestSupport.h"
#include "support/TemporaryFolder.h"
#include "support/Vocabulary.h"
#include "tracking/TransferActivity.h"

namespace drovane::testing {
namespace {

constexpr double kSoakSeconds = 3600;
// A quiet stretch at the end, so every pending check and report settles.
constexpr double kQuietTail = 30;
// How late after its scan a report may come: the check deadline, plus
// rounding.
constexpr double kReportLatency = 2.0 + 1e-6;

// Upper bounds on what the system keeps between scans; a leak shows up as
// steady growth past them over the hour.
constexpr std::size_t kMaxOperations = 64;
constexpr std::size_t kMaxRecent = 32;
constexpr std::size_t kMaxTraceRows = 8;
constexpr std::size_t kMaxPendingWork = 64;

struct SimulatedCopy {
  int serial = 0;
  double fraction = 0;
  double rate = 0;  // fraction per second
  std::optional<double> stoppingUntil;
  bool leavesFile = true;

  std::string name() const { return "file-" + std::to_string(serial) + ".bin"; }
  std::string label() const { return "Copying \u201c" + name() + "\u201d to \u201cDest\u201d"; }
};

// A crude Finder driven by a random source, one tick at a time.
class SimulatedFinder {
 public:
  SimulatedFinder(std::uint32_t seed, const std::filesystem::path& root)
      : random_(seed), root_(root.string()) {}

  // The next step at `t`, after `dt` seconds since the last one.
  ScenarioStep tick(double t, double dt, Replay& replay) {
    ScenarioStep step;
    step.at = t;
    noticePresses(replay, t);
    advanceCopies(t, dt, step);
    const ProcessID pidBefore = pid_;
    mayChangeTheWorld(t, replay, step);
    watchUndo(t, replay, step, pid_ != pidBefore);
    // Building and loading a tree is the costly part of a tick: only when
    // Finder looks different.
    const std::string look = appearance(t);
    if (look != lastAppearance_) {
      lastAppearance_ = look;
      step.finder = state(t);
    }
    return step;
  }

  // Finder at rest, everything allowed and fast again.
  ScenarioStep quiet(double t) {
    if (undo_) closeEpisode(t);
    copies_.clear();
    undo_.reset();
    hiddenUntil_ = unreadableUntil_ = hungUntil_ = goneUntil_ = 0;
    lastAppearance_ = appearance(t);
    ScenarioStep step;
    step.at = t;
    step.trusted = true;
    step.scanCost = 0;
    step.checkCost = 0;
    step.finder = state(t);
    return step;
  }

  // A quick copy the undo item showed long enough, with nothing in the way:
  // Finder readable, answering and showing no rows, no transfer listed
  // during or shortly before it, permission granted, scans quick and disk
  // checks well inside their deadline, one finish timing throughout. Each
  // must be reported.
  struct UndoEpisode {
    double shownAt = 0;
    double hiddenAt = 0;
    bool disturbed = false;
  };
  std::vector<UndoEpisode> cleanQuickCopies() const {
    std::vector<UndoEpisode> clean;
    for (const auto& episode : episodes_) {
      if (!episode.disturbed && episode.hiddenAt - episode.shownAt >= kCleanUndoSeconds) {
        clean.push_back(episode);
      }
    }
    return clean;
  }

  std::size_t cancelsIssued() const { return cancels_; }
  std::size_t staleCancels() const { return staleCancels_; }
  std::size_t quickCopies() const { return quickCopies_; }
  // Whether "all" was the stored finish timing just before `t`.
  bool allTimingBefore(double t) const {
    bool all = false;
    for (const auto& [at, value] : timings_) {
      if (at < t) all = value;
    }
    return all;
  }

 private:
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }

  void noticePresses(Replay& replay, double t) {
    for (const auto& press : replay.finder().takePresses()) {
      if (press.result != AXError::success || !press.element) continue;
      for (auto& copy : copies_) {
        if (*press.element == "c" + std::to_string(copy.serial) + ".stop" && !copy.stoppingUntil) {
          copy.stoppingUntil = t + uniform(0.3, 1.5);
        }
      }
    }
  }

  void advanceCopies(double t, double dt, ScenarioStep& step) {
    std::vector<SimulatedCopy> running;
    for (auto& copy : copies_) {
      if (copy.stoppingUntil) {
        if (t < *copy.stoppingUntil) running.push_back(copy);
        continue;
      }
      copy.fraction = std::min(1.0, copy.fraction + copy.rate * dt);
      if (copy.fraction < 1.0 || chance(0.3)) {
        running.push_back(copy);  // a finished row may linger a moment
      } else if (copy.leavesFile) {
        step.fs.push_back({FileOperation::Kind::write, "Dest/" + copy.name(), 4096});
      }
    }
    copies_ = std::move(running);
  }

  void mayChangeTheWorld(double t, Replay& replay, ScenarioStep& step) {
    const bool finderUp = t >= goneUntil_;
    if (finderUp && copies_.size() < 3 && chance(0.06)) {
      copies_.push_back({nextSerial_++, 0, uniform(0.02, 0.5), std::nullopt, chance(0.75)});
    }
    if (!copies_.empty() && chance(0.01)) {
      auto& copy =
          copies_[std::uniform_int_distribution<std::size_t>(0, copies_.size() - 1)(random_)];
      if (!copy.stoppingUntil) copy.stoppingUntil = t + uniform(0.3, 1.5);
    }
    const auto& shown = replay.store().transfers();
    if (!shown.empty()) lastShown_ = shown.front();
    if (shown.empty() && lastShown_ && undo_ && chance(0.3)) {
      // A stop pressed in a popover that still shows a row which has gone,
      // while the undo item names a quick copy: its look at Finder must
      // not disturb the quick-copy watch.
      replay.store().cancel(*lastShown_);
      ++cancels_;
      ++staleCancels_;
    }
    if (!shown.empty() && chance(0.02)) {
      step.cancel = std::uniform_int_distribution<std::size_t>(0, shown.size() - 1)(random_);
      if (chance(0.5)) step.frontmost = 300 + static_cast<ProcessID>(uniform(0, 5));
      ++cancels_;
    }
    if (finderUp && copies_.empty() && !undo_ && chance(0.03)) {
      const std::string name = "q-" + std::to_string(nextSerial_++) + ".txt";
      undo_ = Undo{name, t + uniform(2.5, 6)};
      step.fs.push_back({FileOperation::Kind::write, "Src/" + name, 100});
      step.fs.push_back({FileOperation::Kind::write, "Dest/" + name, 100});
      ++quickCopies_;
    }
    if (undo_ && t >= undo_->until) undo_.reset();
    if (chance(0.01)) hiddenUntil_ = t + uniform(1, 5);
    if (chance(0.01)) unreadableUntil_ = t + uniform(0.5, 2);
    if (chance(0.002)) hungUntil_ = t + uniform(0.5, 2);
    if (chance(0.002)) {  // relaunch: a new process, every copy gone
      ++pid_;
      copies_.clear();
    }
    if (chance(0.002)) {
      goneUntil_ = t + uniform(2, 6);
      copies_.clear();
    }
    if (chance(0.004)) {
      step.trusted = false;
      trustedAgainAt_ = t + uniform(2, 8);
    } else if (trustedAgainAt_ && t >= *trustedAgainAt_) {
      step.trusted = true;
      trustedAgainAt_.reset();
    }
    if (chance(0.01)) step.scanCost = chance(0.6) ? 0.0 : uniform(0.1, 2.5);
    if (chance(0.01)) step.checkCost = chance(0.6) ? 0.0 : uniform(0.5, 3);
    if (chance(0.005)) {
      const bool all = chance(0.5);
      step.defaults.push_back({"finishTiming", DefaultsValue(all ? "all" : "each")});
      timings_.emplace_back(t, all);
    }
    if (chance(0.003)) step.defaults.push_back({"qaTrace", DefaultsValue(chance(0.5))});
  }

  // The first poll sees a new title within a second, the watch settles two
  // seconds later, and the poll that reports it may come a second after.
  static constexpr double kCleanUndoSeconds = 4.5;
  // A quick copy while other transfers finish may join them (and with the
  // "each" timing is not reported at all): only those with nothing else
  // listed for a while before count here.
  static constexpr double kQuietBefore = 10;
  static constexpr double kHarmlessScanCost = 0.2;

  void watchUndo(double t, Replay& replay, const ScenarioStep& step, bool relaunched) {
    if (step.trusted) trusted_ = *step.trusted;
    if (step.scanCost) scanCost_ = *step.scanCost;
    if (step.checkCost) checkCost_ = *step.checkCost;
    const bool busy = !copies_.empty() || !replay.store().transfers().empty();
    if (busy) lastBusy_ = t;
    if (!undo_) {
      if (episodeOpen_) closeEpisode(t);
      return;
    }
    if (!episodeOpen_) {
      episodes_.push_back({t, t, false});
      episodeOpen_ = true;
      episodeAll_ = allTimingBefore(t + 1e-9);
      if (lastBusy_ && t - *lastBusy_ < kQuietBefore) {
        episodes_.back().disturbed = true;
      }
    }
    UndoEpisode& episode = episodes_.back();
    const bool finderInTheWay =
        !copies_.empty() || t < unreadableUntil_ || t < hungUntil_ || t < goneUntil_ || relaunched;
    // A scan cost beyond this can stretch two polls (and a cancel's read
    // between them) past the watch's gap limit.
    const bool slow = scanCost_ > kHarmlessScanCost || checkCost_ > 1.0;
    const bool timingChanged = allTimingBefore(t + 1e-9) != episodeAll_;
    if (busy || finderInTheWay || !trusted_ || slow || timingChanged) episode.disturbed = true;
  }

  void closeEpisode(double t) {
    episodes_.back().hiddenAt = t;
    episodeOpen_ = false;
  }

  // What Finder shows at `t`, as text: equal texts mean equal trees.
  std::string appearance(double t) const {
    std::string text = std::to_string(pid_) + (t >= goneUntil_ ? "r" : "-") +
                       (t < unreadableUntil_ ? "u" : "-") + (t < hungUntil_ ? "h" : "-") +
                       (t < hiddenUntil_ ? "H" : "-") + (undo_ ? undo_->name : "");
    for (const auto& copy : copies_) {
      text += "|" + std::to_string(copy.serial) + (copy.stoppingUntil ? "s" : "") +
              std::to_string(percent(copy));
    }
    return text;
  }

  // Finder's bars move in whole percents.
  static int percent(const SimulatedCopy& copy) { return static_cast<int>(copy.fraction * 100); }

  FinderState state(double t) {
    FinderState state;
    state.pid = pid_;
    state.running = t >= goneUntil_;
    state.windowsFail = t < unreadableUntil_;
    state.hung = t < hungUntil_;

    std::vector<ProgressRowDescription> rows;
    for (const auto& copy : copies_) {
      rows.push_back({"c" + std::to_string(copy.serial),
                      copy.stoppingUntil ? std::string("Stopping\u2026") : copy.label(),
                      std::string("1 MB of 4 MB"), static_cast<double>(percent(copy))});
    }
    const bool hidden = t < hiddenUntil_ && !rows.empty();
    BrowserDescription destination{"dest", "Dest", root_ + "/Dest", {}, std::nullopt};
    BrowserDescription source{"src", "Src", root_ + "/Src", {}, std::nullopt};
    EditMenu edit;
    if (undo_) {
      edit.undoTitle = "Undo Copy of \u201c" + undo_->name + "\u201d";
      edit.undoEnabled = true;
      destination.icons = {undo_->name};
      source.icons = {undo_->name};
      source.selected = undo_->name;
    }
    if (!rows.empty()) {
      ElementDescription window = progressWindow("progress", rows);
      (hidden ? state.unlisted : state.windows).push_back(std::move(window));
    }
    state.windows.push_back(leanBrowser(destination));
    state.windows.push_back(leanBrowser(source));
    state.menuBar = leanMenuBar(edit, !rows.empty());
    return state;
  }

  // Trees as small as the scanner allows, so an hour replays quickly: the
  // icon view right inside the window, and a menu bar whose fourth menu is
  // Edit and whose menu before Help is Window.
  static ElementDescription leanBrowser(const BrowserDescription& description) {
    ElementDescription section("AXGroup", description.id + ".section");
    std::vector<std::string> selected;
    for (const auto& name : description.icons) {
      const std::string item = description.id + ".icon." + name;
      section.child(ElementDescription("AXGroup", item)
                        .child(ElementDescription("AXImage", item + ".image")
                                   .url(fileURL(*description.folderPath + "/" + name))));
      if (description.selected == name) selected.push_back(item);
    }
    ElementDescription icons("AXList", description.id + ".icons");
    icons.identifier(ax::kIconViewIdentifier).child(std::move(section));
    if (description.selected) icons.selected(selected);
    return std::move(ElementDescription("AXWindow", description.id)
                         .identifier(ax::kFinderWindowIdentifier)
                         .title(description.title)
                         .document("file://" + *description.folderPath + "/")
                         .child(std::move(icons)));
  }

  static ElementDescription leanMenuBar(const EditMenu& edit, bool progressEnabled) {
    ElementDescription undo("AXMenuItem", "edit.undo");
    undo.title(*edit.undoTitle).enabled(edit.undoEnabled);
    ElementDescription bar("AXMenuBar", "menubar");
    bar.child(topMenu("apple", "Apple", {}));
    bar.child(topMenu("finder", "Finder", {}));
    bar.child(topMenu("file", "File", {}));
    bar.child(
        topMenu("edit", "Edit", {std::move(undo), menuItem("edit.redo", edit.redoTitle, false)}));
    bar.child(topMenu("window", "Window",
                      {menuItem("window.progress", kProgressItemTitle, progressEnabled)}));
    bar.child(topMenu("help", "Help", {}));
    return bar;
  }

  struct Undo {
    std::string name;
    double until = 0;
  };

  std::mt19937 random_;
  std::string root_;
  std::string lastAppearance_;
  ProcessID pid_ = 501;
  std::vector<SimulatedCopy> copies_;
  int nextSerial_ = 1;
  std::optional<Undo> undo_;
  double hiddenUntil_ = 0, unreadableUntil_ = 0, hungUntil_ = 0, goneUntil_ = 0;
  std::optional<double> trustedAgainAt_;
  std::size_t cancels_ = 0;
  std::size_t staleCancels_ = 0;
  std::optional<Transfer> lastShown_;
  std::size_t quickCopies_ = 0;
  std::vector<std::pair<double, bool>> timings_;
  // The quick-copy watch of the undo item.
  std::vector<UndoEpisode> episodes_;
  bool episodeOpen_ = false;
  bool episodeAll_ = false;
  bool trusted_ = true;
  double scanCost_ = 0;
  double checkCost_ = 0;
  std::optional<double> lastBusy_;
};

// Follows the event stream and checks that every finish report answers
// exactly one finished transfer ("each") or one scan's batch ("all"), no
// later than the check deadline.
class ReportLedger {
 public:
  explicit ReportLedger(const SimulatedFinder& finder) : finder_(finder) {}

  void take(const ReplayEvent& event) {
    const std::string kind = event.json["event"];
    if (kind == "log") takeLog(event.t, event.json["message"]);
    if (kind == "finish") takeReport(event.t);
    if (kind == "started") {
      const std::string label = event.json["transfer"]["primary"];
      if (label != kHiddenProgressLabel && ++starts_[label] > 1) {
        ADD_FAILURE() << "started twice at " << event.t << ": " << label;
      }
    }
  }

  void finish(double end) {
    settleUpTo(end);
    EXPECT_TRUE(owed_.empty()) << owed_.size() << " reports never came";
    // Reported quick copies owe their report (above); every quick copy the
    // undo item showed cleanly must have been reported in the first place.
    for (const auto& episode : finder_.cleanQuickCopies()) {
      const bool reported = std::any_of(
          confirmedQuickScans_.begin(), confirmedQuickScans_.end(),
          [&](double scan) { return scan >= episode.shownAt && scan <= episode.hiddenAt; });
      EXPECT_TRUE(reported) << "the quick copy shown from " << episode.shownAt << " to "
                            << episode.hiddenAt << " was never reported";
    }
  }

  std::size_t reports() const { return reports_; }
  std::size_t releases() const { return releases_; }
  std::size_t confirmedQuickCopies() const { return confirmedQuick_; }
  std::size_t starts() const { return starts_.size(); }

 private:
  struct Group {
    bool all = false;
    bool owesReport = false;
  };

  static std::string field(const std::string& message, const std::string& key) {
    const auto start = message.find(key + "=");
    if (start == std::string::npos) return {};
    const auto from = start + key.size() + 1;
    return message.substr(from, message.find(' ', from) - from);
  }

  void owe(double deadline) { owed_.insert(deadline); }

  void takeLog(double t, const std::string& message) {
    if (message.rfind("release id=", 0) == 0) {
      ++releases_;
      Group& group = groupAt(t);
      if (!group.all) {
        owe(t + kReportLatency);
      } else if (!group.owesReport) {
        group.owesReport = true;
        owe(t + kReportLatency);
      }
    } else if (message.rfind("quick id=", 0) == 0) {
      if (field(message, "duplicate") == "false") quickScans_[field(message, "quick id")] = t;
    } else if (message.rfind("verified quick id=", 0) == 0) {
      const auto scan = quickScans_.find(field(message, "verified quick id"));
      if (scan == quickScans_.end()) {
        ADD_FAILURE() << "verified an unknown quick copy at " << t << ": " << message;
        return;
      }
      if (field(message, "confirmed") == "true") {
        ++confirmedQuick_;
        confirmedQuickScans_.push_back(scan->second);
        Group& group = groupAt(scan->second);
        if (!group.all || !group.owesReport) {
          group.owesReport = true;
          owe(scan->second + kReportLatency);
        }
      }
      quickScans_.erase(scan);
    }
  }

  Group& groupAt(double t) {
    auto [found, inserted] = groups_.try_emplace(t);
    if (inserted) found->second.all = finder_.allTimingBefore(t);
    return found->second;
  }

  void settleUpTo(double t) {
    while (!owed_.empty() && *owed_.begin() < t) {
      ADD_FAILURE() << "a report due by " << *owed_.begin() << " never came";
      owed_.erase(owed_.begin());
    }
  }

  void takeReport(double t) {
    ++reports_;
    settleUpTo(t);
    if (owed_.empty()) {
      ADD_FAILURE() << "a report at " << t << " answers no finished transfer";
      return;
    }
    owed_.erase(owed_.begin());
  }

  const SimulatedFinder& finder_;
  std::multiset<double> owed_;
  std::map<double, Group> groups_;
  std::map<std::string, double> quickScans_;
  std::vector<double> confirmedQuickScans_;
  std::map<std::string, int> starts_;
  std::size_t reports_ = 0;
  std::size_t releases_ = 0;
  std::size_t confirmedQuick_ = 0;
};

class Soak : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(Soak, AnHourOfRandomFinderKeepsEveryPromise) {
  TemporaryFolder root;
  std::filesystem::create_directories(root.path() / "Dest");
  std::filesystem::create_directories(root.path() / "Src");
  SimulatedFinder finder(GetParam(), root.path());
  ReportLedger ledger(finder);
  Replay replay({root.path(), englishVocabulary()},
                [&](const ReplayEvent& event) { ledger.take(event); });

  // Every read of Finder is a poll's scan job or a cancel's look before its
  // press; each counts as in flight until its answer reaches the main
  // thread, and no read may happen that the store does not count so. The
  // poll keeps its scan jobs to one at a time. start() sends the first scan
  // itself, outside main-queue work, with permission granted.
  bool wasScanning = true;
  int stopsBefore = 0;
  std::size_t answered = 0;
  std::size_t peakPending = 0;
  replay.setAfterMainWork([&] {
    const TransferStore& store = replay.store();
    if (wasScanning && !store.scanning()) ++answered;
    wasScanning = store.scanning();
    if (store.stopsInFlight() < stopsBefore) {
      answered += static_cast<std::size_t>(stopsBefore - store.stopsInFlight());
    }
    stopsBefore = store.stopsInFlight();
    const std::size_t inFlight =
        (store.scanning() ? 1u : 0u) + static_cast<std::size_t>(store.stopsInFlight());
    if (replay.scansMade() > answered + inFlight) {
      ADD_FAILURE() << replay.scansMade() - answered << " reads of Finder in flight at "
                    << replay.runtime().now() << ", " << inFlight << " counted";
    }
    peakPending = std::max(peakPending, replay.runtime().pendingCount());
  });

  ASSERT_EQ(replay.begin(Scenario{}), std::nullopt);
  std::mt19937 clock(GetParam() ^ 0x5eedu);
  double t = 0;
  while (t < kSoakSeconds) {
    const double dt = std::uniform_real_distribution<double>(0.5, 3.5)(clock);
    t += dt;
    replay.advanceTo(t);
    ASSERT_EQ(replay.apply(finder.tick(t, dt, replay)), std::nullopt);
    stopsBefore = replay.store().stopsInFlight();  // a cancel in the step adds one

    const TransferStore& store = replay.store();
    ASSERT_LE(store.activity().operations().size(), kMaxOperations) << "at " << t;
    ASSERT_LE(store.activity().confirmed().size(), kMaxOperations) << "at " << t;
    ASSERT_LE(store.activity().recent().size(), kMaxRecent) << "at " << t;
    ASSERT_LE(store.lastRows().size(), kMaxTraceRows) << "at " << t;
    ASSERT_LE(store.transfers().size(), kMaxOperations) << "at " << t;
  }
  ASSERT_EQ(replay.apply(finder.quiet(t)), std::nullopt);
  replay.advanceTo(t + kQuietTail);
  replay.finishRun();
  ledger.finish(t + kQuietTail);

  EXPECT_LE(peakPending, kMaxPendingWork);
  EXPECT_TRUE(replay.store().transfers().empty());
  // The hour really exercised the paths it is meant to.
  EXPECT_GT(ledger.starts(), 50u);
  EXPECT_GT(ledger.releases(), 50u);
  EXPECT_GT(ledger.reports(), 50u);
  EXPECT_GT(ledger.confirmedQuickCopies(), 0u);
  EXPECT_GT(finder.cleanQuickCopies().size(), 0u);
  EXPECT_GT(finder.cancelsIssued(), 0u);
  EXPECT_GT(finder.staleCancels(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Values(1u, 2u, 3u));

}  // namespace
}  // namespace drovane::testing
