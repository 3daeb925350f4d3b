/*
 * Runs the threaded runtime for real: the thread that calls runFor serves the main queue and its
 * timers, while serial queues work on other threads. A typical test has its last piece of work
 * call stop, then checks that the run ended as stopped before reading what was recorded. The
 * shutdown tests show that the item in progress finishes and waiting items are dropped, both in
 * the destructor and in stopQueues. A small table at the end checks how a queue's label becomes
 * its thread name.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/QueueThread.h"
#include "platform/runtime/ThreadedRuntime.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;
using RunResult = ThreadedRuntime::RunResult;

// Generous: a bound that keeps a broken loop from hanging the suite, never a
// measure of speed.
constexpr double kSafetyNet = 20.0;

TEST(ThreadedRuntime, WorkPostedFromAQueueReachesTheMainLoopWhichThenStops) {
  ThreadedRuntime runtime;
  SerialQueue& queue =
      runtime.makeSerialQueue("com.drovane.Drovane.scan", QueuePriority::userInitiated);
  const std::thread::id mainThread = std::this_thread::get_id();
  std::thread::id workerThread;
  std::thread::id replyThread;

  queue.post([&] {
    // Written before the post that leads to stop, so the value is in place once runFor has
    // returned stopped.
    workerThread = std::this_thread::get_id();
    runtime.postToMain([&] {
      replyThread = std::this_thread::get_id();
      runtime.stop();
    });
  });

  ASSERT_EQ(runtime.runFor(kSafetyNet), RunResult::stopped);
  EXPECT_NE(workerThread, mainThread);
  EXPECT_EQ(replyThread, mainThread);
}

TEST(ThreadedRuntime, QueueWorkRunsInPostingOrder) {
  ThreadedRuntime runtime;
  SerialQueue& queue = runtime.makeSerialQueue("checks", QueuePriority::utility);
  std::vector<int> order;  // touched only by the queue's worker, then read on main
  for (int i = 0; i < 50; ++i) queue.post([&order, i] { order.push_back(i); });
  // Last in the serial queue, so the loop stops only after all 50 pushes are done.
  queue.post([&] { runtime.postToMain([&] { runtime.stop(); }); });

  ASSERT_EQ(runtime.runFor(kSafetyNet), RunResult::stopped);
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
}

TEST(ThreadedRuntime, MainWorkRunsInOrderAndDelayedWorkAfterItsDelay) {
  ThreadedRuntime runtime;
  std::vector<std::string> events;
  const double start = runtime.clock().uptime();
  double delayedAt = 0.0;
  // Posted first but due last, so the expected order cannot come from posting order alone.
  runtime.postToMainAfter(0.05, [&] {
    delayedAt = runtime.clock().uptime();
    events.push_back("delayed");
    runtime.stop();
  });
  runtime.postToMain([&] { events.push_back("first"); });
  runtime.postToMain([&] { events.push_back("second"); });

  ASSERT_EQ(runtime.runFor(kSafetyNet), RunResult::stopped);
  EXPECT_THAT(events, ElementsAre("first", "second", "delayed"));
  EXPECT_GE(delayedAt - start, 0.05);
}

TEST(ThreadedRuntime, RepeatingTimerFiresUntilInvalidated) {
  ThreadedRuntime runtime;
  int firings = 0;
  TimerId timer;
  timer = runtime.addRepeatingTimer(0.01, [&] {
    if (++firings == 3) {
      // Invalidated from within its own third firing. The 0.05 s that follow are five intervals,
      // enough for a timer still alive to push the count past 3.
      runtime.invalidateTimer(timer);
      // Anything the timer still fired would run before this.
      runtime.postToMainAfter(0.05, [&] { runtime.stop(); });
    }
  });

  ASSERT_EQ(runtime.runFor(kSafetyNet), RunResult::stopped);
  EXPECT_EQ(firings, 3);
  EXPECT_EQ(runtime.timerInterval(timer), std::nullopt);
}

// The loop never runs here, so this checks the reported interval and not the firings.
TEST(ThreadedRuntime, SameIntervalKeepsTheTimerAndAnotherRestartsIt) {
  ThreadedRuntime runtime;
  const TimerId timer = runtime.addRepeatingTimer(60.0, [] {});
  runtime.setTimerInterval(timer, 60.0);
  EXPECT_EQ(runtime.timerInterval(timer), 60.0);
  runtime.setTimerInterval(timer, 0.01);
  EXPECT_EQ(runtime.timerInterval(timer), 0.01);
}

// An early stop is remembered and used up by one run: the first runFor ends at once, and the
// second, with no new stop, lasts its whole 0.01 s.
TEST(ThreadedRuntime, StopBeforeRunMakesRunReturnAtOnceAndOnlyOnce) {
  ThreadedRuntime runtime;
  runtime.stop();
  EXPECT_EQ(runtime.runFor(kSafetyNet), RunResult::stopped);
  EXPECT_EQ(runtime.runFor(0.01), RunResult::timedOut);
}

TEST(ThreadedRuntime, StopFromAnotherThreadEndsABlockedLoop) {
  ThreadedRuntime runtime;
  // The stop may come before the loop starts or while it is blocked. Both must end the run as
  // stopped, so the outcome does not depend on thread timing.
  std::thread stopper([&] { runtime.stop(); });
  EXPECT_EQ(runtime.runFor(kSafetyNet), RunResult::stopped);
  // Destroying a std::thread that is still joinable terminates the program.
  stopper.join();
}

TEST(ThreadedRuntime, SleepOnAQueueWaitsAtLeastThatLong) {
  ThreadedRuntime runtime;
  SerialQueue& queue = runtime.makeSerialQueue("scan", QueuePriority::userInitiated);
  double slept = 0.0;
  queue.post([&] {
    const double before = runtime.clock().uptime();
    runtime.clock().sleepFor(0.02);
    const double after = runtime.clock().uptime();
    // Copies before and after, since they are locals of a queue item that may have returned by the
    // time main runs this. The result is then written on the main thread.
    runtime.postToMain([&, before, after] {
      slept = after - before;
      runtime.stop();
    });
  });

  ASSERT_EQ(runtime.runFor(kSafetyNet), RunResult::stopped);
  EXPECT_GE(slept, 0.02);
  EXPECT_GT(runtime.clock().wallTime(), 1.5e9);
}

TEST(ThreadedRuntime, DestroyingTheRuntimeFinishesTheRunningItemAndDropsTheRest) {
  std::atomic<int> ran = 0;
  {
    ThreadedRuntime runtime;
    SerialQueue& queue = runtime.makeSerialQueue("scan", QueuePriority::userInitiated);
    // Stands for the queued items through its owners: each of the ten holds a copy, so once the
    // local one is reset, the token expires only when all ten items have been destroyed.
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> queuedWork = token;
    std::atomic<bool> started = false;
    // The running item waits until the queued items' captures are gone,
    // which only the destructor's dropping them can cause.
    queue.post([&, queuedWork] {
      started = true;
      while (!queuedWork.expired()) std::this_thread::yield();
      ++ran;
    });
    // An item that ran in spite of the shutdown would add 100, so a final count of 1 can only come
    // from the running item.
    for (int i = 0; i < 10; ++i) queue.post([&, token] { ran += 100; });
    // The wait for started that follows ensures that the first item is already running when the
    // runtime is destroyed; if it were still queued, it could be dropped with the others and the
    // count would stay 0.
    token.reset();
    while (!started) std::this_thread::yield();
  }
  EXPECT_EQ(ran, 1);
}

// What queued work uses may go once stopQueues returns, before the runtime:
// the running item has finished by then and nothing else will run.
TEST(ThreadedRuntime, StoppingTheQueuesWaitsForTheRunningItemAndDropsTheRestAndLaterWork) {
  ThreadedRuntime runtime;
  SerialQueue& queue = runtime.makeSerialQueue("scan", QueuePriority::userInitiated);
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> queuedWork = token;
  std::atomic<bool> started = false;
  std::atomic<bool> finished = false;
  std::atomic<int> ran = 0;
  queue.post([&, queuedWork] {
    started = true;
    while (!queuedWork.expired()) std::this_thread::yield();
    // Still running after the rest was dropped: stopQueues must wait for this.
    runtime.postToMain([] {});
    finished = true;
  });
  for (int i = 0; i < 10; ++i) queue.post([&, token] { ++ran; });
  // Needed before stopQueues: while this owner lived, the running item would go on waiting for the
  // token to expire, and stopQueues would never return.
  token.reset();
  while (!started) std::this_thread::yield();

  runtime.stopQueues();
  EXPECT_TRUE(finished);
  EXPECT_EQ(ran, 0);

  // A second token, owned by the late item alone after the reset, tells whether post kept that
  // item or discarded it.
  auto later = std::make_shared<int>(0);
  std::weak_ptr<int> laterWork = later;
  queue.post([&, later] { ++ran; });
  later.reset();
  EXPECT_TRUE(laterWork.expired());  // dropped at once, never queued
  runtime.stopQueues();              // again: nothing left to stop
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace drovane

namespace drovane {
namespace {

// The name is whatever follows the last dot, or the whole label if it has none. When nothing
// follows, as in the label that ends with a dot, the name falls back to "queue".
TEST(QueueThreadName, IsTheLabelsLastComponent) {
  const std::pair<const char*, const char*> cases[] = {
      {"com.drovane.Drovane.scan", "scan"},
      {"com.drovane.Drovane.destination", "destination"},
      {"checks", "checks"},
      {"com.drovane.", "queue"},
      {"", "queue"},
  };
  for (const auto& [label, name] : cases) EXPECT_EQ(queueThreadName(label), name) << label;
}

}  // namespace
}  // namespace drovane
