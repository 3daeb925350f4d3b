// The store on real threads: the scan queue and the checks queue are worker
// threads, the test thread runs the main loop. Run under ThreadSanitizer by
// `./dev test` as well.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/accessibility/ForwardingAccessibility.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/foundation/BundleIdentifier.h"
#include "platform/log/MemoryLogSink.h"
#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ThreadedRuntime.h"
#include "platform/workspace/InMemoryWorkspace.h"
#include "support/FinderTestSupport.h"
#include "tracking/TransferStore.h"

namespace drovane {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::finderWith;
using testing::progressWindow;

// A bound that keeps a broken store from hanging the suite, never a measure
// of speed.
constexpr double kSafetyNet = 20.0;

// Holds every read at the door while closed: a Finder that does not answer
// for as long as the test wants, without waiting out real timeouts.
class Door {
 public:
  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  // On the reading thread.
  void pass() {
    std::unique_lock lock(mutex_);
    if (!open_) {
      ++waiting_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return open_; });
      --waiting_;
    }
  }
  // On the test thread: until a read waits at the closed door.
  bool awaitReader() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(static_cast<int>(kSafetyNet)),
                             [this] { return waiting_ > 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  int waiting_ = 0;
};

class TransferStoreThreadedTest : public ::testing::Test {
 protected:
  TransferStoreThreadedTest() {
    ForwardingAccessibility::Hooks hooks;
    hooks.beforeRead = [this](const AXUIElement&, std::string_view,
                              ForwardingAccessibility::ReadKind) { door.pass(); };
    ax.setHooks(std::move(hooks));
    workspace.setRunningApplications({{"com.example.editor", 777}});
    show(finderWith({}));
    DiskChecks disk;
    disk.finished = [this](const Transfer&, double, const CopyDestination&) {
      ++probes;
      return CheckResult::proof(TransferOutcome::complete);
    };
    disk.quickCopy = [](double, double, const CopyDestination&) { return true; };
    const Logger log(std::string(kBundleIdentifier), "Finish", {sink});
    store = TransferStore::create(TransferStore::Services{
        runtime, ax, workspace, defaults, log, log.withCategory("Trace"), strings, disk});
    store->onTransferStarted = [this](const Transfer&) { events.push_back("started"); };
    store->onFinish = [this](const FinishReport& report) {
      events.push_back("finish " + report.title);
    };
  }

  void show(FinderState state) {
    workspace.setApplication(kFinderBundleIdentifier, state.finderProcess());
    finder.setState(std::move(state));
  }

  // Runs the main loop on this thread until `done` holds (checked between
  // pieces of main-thread work, so it may read the store).
  bool runUntil(const std::function<bool()>& done) {
    const double deadline = runtime.clock().uptime() + kSafetyNet;
    while (!done()) {
      if (runtime.clock().uptime() > deadline) return false;
      runtime.runFor(0.01);
    }
    return true;
  }

  // Declared before the runtime: its workers finish before these go.
  const FinderStrings strings = testing::englishStrings();
  ManualClock treeClock;  // only a hung Finder would use it
  InMemoryAccessibility finder{treeClock};
  Door door;
  ForwardingAccessibility ax{finder};
  InMemoryWorkspace workspace{100};
  InMemoryUserDefaults defaults;
  std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
  std::atomic<int> probes = 0;
  std::vector<std::string> events;  // main thread only
  ThreadedRuntime runtime;
  std::shared_ptr<TransferStore> store;
};

TEST_F(TransferStoreThreadedTest, StartsScansStopsAndReportsAcrossItsQueues) {
  store->start();
  ASSERT_TRUE(runUntil([&] { return store->emptyPolls() > 0; }));

  show(finderWith({progressWindow("p", {{"r1"}})}));
  ASSERT_TRUE(runUntil([&] { return store->transfers().size() == 1; }));
  EXPECT_THAT(events, ElementsAre("started"));

  store->cancel(store->transfers()[0]);
  ASSERT_TRUE(runUntil([&] { return !finder.presses().empty(); }));
  EXPECT_THAT(finder.presses(), ElementsAre(PressRecord{"r1.stop", AXError::success}));
  ASSERT_TRUE(runUntil([&] { return store->stopsInFlight() == 0; }));

  show(finderWith({}));
  ASSERT_TRUE(runUntil([&] { return events.size() == 2; }));
  EXPECT_THAT(events, Contains("finish Copy stopped"));
  EXPECT_TRUE(runUntil([&] { return store->transfers().empty(); }));
}

TEST_F(TransferStoreThreadedTest, ACopyThatFinishesIsCheckedOnTheChecksQueueAndReported) {
  store->start();
  ASSERT_TRUE(runUntil([&] { return store->emptyPolls() > 0; }));
  show(finderWith({progressWindow(
      "p",
      {{"r1", "Copying \u201cReport.pdf\u201d to \u201cDocuments\u201d", "1 MB of 4 MB", 95}})}));
  ASSERT_TRUE(runUntil([&] { return store->transfers().size() == 1; }));
  EXPECT_EQ(store->currentPollInterval(), kBusyPollInterval);
  show(finderWith({}));
  ASSERT_TRUE(runUntil([&] { return events.size() == 2; }));
  EXPECT_EQ(events[1].rfind("finish ", 0), 0u);
}

TEST_F(TransferStoreThreadedTest, DroppedDuringAHungScanTheStoreGoesAtOnceOnTheMainThread) {
  door.close();
  store->start();  // the first scan now waits at the door on the scan queue
  ASSERT_TRUE(door.awaitReader());

  const std::weak_ptr<TransferStore> weak = store;
  store.reset();
  // Nothing on the scan queue holds the store: it is gone right here, on
  // the main thread, with its callbacks and finish pipeline.
  EXPECT_TRUE(weak.expired());

  door.open();
  runtime.runFor(0.3);  // the scan ends; its result finds no store
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(probes, 0);
}

}  // namespace
}  // namespace drovane
