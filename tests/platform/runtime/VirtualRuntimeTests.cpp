/*
 * Drives a runtime whose time moves only when a test moves it, so firings and results can be
 * checked against exact times. advanceBy steps through the due moments and runs the work at each,
 * runUntilIdle runs what is due now without moving time, and advanceClockWithoutRunning leaves
 * work overdue. Work on a serial queue pays for its sleep on a time of its own: what it posts is
 * stamped with that later time, and its queue stays busy until then, while the main queue, timers
 * and other queues carry on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/VirtualRuntime.h"

namespace drovane {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Optional;
using ::testing::Pointwise;

class VirtualRuntimeTest : public ::testing::Test {
 protected:
  double uptime() { return runtime.clock().uptime(); }

  VirtualRuntime runtime;
  std::vector<std::string> events;
  std::vector<double> times;
};

// --- Timers -----------------------------------------------------------------

TEST_F(VirtualRuntimeTest, TimerDoesNotFireBeforeItsIntervalAndFiresOnceAtIt) {
  int firings = 0;
  runtime.addRepeatingTimer(1.0, [&] { ++firings; });

  runtime.advanceBy(0.5);
  EXPECT_EQ(firings, 0);
  // Brings the time to exactly 1.0, and a deadline equal to the new time counts as due. The next
  // 2.0 s then add the firings at 2.0 and 3.0.
  runtime.advanceBy(0.5);
  EXPECT_EQ(firings, 1);
  runtime.advanceBy(2.0);
  EXPECT_EQ(firings, 3);
}

// One advance covers three deadlines, and each action must read its own deadline and not the final
// 0.5. The tolerance is there because multiples of 0.15 are not exact in binary.
TEST_F(VirtualRuntimeTest, TimerFiringsSeeTheirScheduledTime) {
  runtime.addRepeatingTimer(0.15, [&] { times.push_back(uptime()); });
  runtime.advanceBy(0.5);
  EXPECT_THAT(times, Pointwise(DoubleNear(1e-9), std::vector{0.15, 0.30, 0.45}));
  EXPECT_DOUBLE_EQ(uptime(), 0.5);
}

// Delayed work takes its turn among the timers by the order in which it was added. At 1.0 the two
// timers fire again in the same order, so rescheduling must keep it.
TEST_F(VirtualRuntimeTest, EqualDeadlinesFireInRegistrationOrder) {
  runtime.addRepeatingTimer(0.5, [&] { events.push_back("first"); });
  runtime.addRepeatingTimer(0.5, [&] { events.push_back("second"); });
  runtime.postToMainAfter(0.5, [&] { events.push_back("delayed"); });

  runtime.advanceBy(1.0);
  EXPECT_THAT(events, ElementsAre("first", "second", "delayed", "first", "second"));
}

TEST_F(VirtualRuntimeTest, SettingTheSameIntervalKeepsTheTimerAndItsSchedule) {
  int firings = 0;
  const TimerId timer = runtime.addRepeatingTimer(0.5, [&] { ++firings; });
  runtime.advanceBy(0.3);

  runtime.setTimerInterval(timer, 0.5);
  runtime.advanceBy(0.2);
  EXPECT_EQ(firings, 1);
  EXPECT_THAT(runtime.timerInterval(timer), Optional(0.5));
}

// The change comes at 0.3, so the deadlines become 1.3 and 2.3, and the old one at 0.5 no longer
// fires.
TEST_F(VirtualRuntimeTest, SettingAnotherIntervalRestartsTheScheduleFromNow) {
  const TimerId timer = runtime.addRepeatingTimer(0.5, [&] { times.push_back(uptime()); });
  runtime.advanceBy(0.3);

  runtime.setTimerInterval(timer, 1.0);
  runtime.advanceBy(2.0);
  EXPECT_THAT(times, Pointwise(DoubleNear(1e-9), std::vector{1.3, 2.3}));
  EXPECT_THAT(runtime.timerInterval(timer), Optional(1.0));
}

TEST_F(VirtualRuntimeTest, InvalidatedTimerNeverFiresAgain) {
  int firings = 0;
  const TimerId timer = runtime.addRepeatingTimer(0.5, [&] { ++firings; });
  runtime.advanceBy(0.5);
  runtime.invalidateTimer(timer);
  runtime.invalidateTimer(timer);

  runtime.advanceBy(5.0);
  EXPECT_EQ(firings, 1);
  EXPECT_EQ(runtime.timerInterval(timer), std::nullopt);
  EXPECT_EQ(runtime.timerCount(), 0u);
  // With no timer and no delayed work left, there is no next moment to report.
  EXPECT_EQ(runtime.nextDelay(), std::nullopt);
}

// At 0.5 the action removes its own timer and the one due at 1.0, then adds a timer due at 1.5.
// The advance to 1.6 therefore records the replacement once and nothing else.
TEST_F(VirtualRuntimeTest, TimerCanInvalidateItselfOrReplaceAnotherFromItsAction) {
  TimerId replaced;
  TimerId self;
  int selfFirings = 0;
  replaced = runtime.addRepeatingTimer(1.0, [&] { events.push_back("replaced fired"); });
  self = runtime.addRepeatingTimer(0.5, [&] {
    ++selfFirings;
    runtime.invalidateTimer(self);
    runtime.invalidateTimer(replaced);
    runtime.addRepeatingTimer(1.0, [&] { events.push_back("replacement fired"); });
  });

  runtime.advanceBy(1.6);
  EXPECT_EQ(selfFirings, 1);
  EXPECT_THAT(events, ElementsAre("replacement fired"));
}

TEST_F(VirtualRuntimeTest, BadIntervalsAreRaisedToTheMinimumInsteadOfSpinning) {
  int firings = 0;
  const TimerId timer = runtime.addRepeatingTimer(0.0, [&] { ++firings; });
  EXPECT_THAT(runtime.timerInterval(timer), Optional(kMinimumTimerInterval));
  runtime.setTimerInterval(timer, -3.0);
  EXPECT_THAT(runtime.timerInterval(timer), Optional(kMinimumTimerInterval));

  // No time passes, so a timer at the minimum interval is not yet due. With a true zero interval
  // it would be due again after each firing, and the runtime would never become idle.
  runtime.runUntilIdle();
  EXPECT_EQ(firings, 0);
  runtime.advanceBy(0.01);
  // About 100 firings in 0.01 s means a minimum interval near 0.0001 s. The margin of one allows
  // for rounding at the last deadline.
  EXPECT_NEAR(firings, 100, 1);
}

// By 3.5 the deadlines at 1.0, 2.0 and 3.0 have been missed, yet they give a single firing. The
// next comes at 4.0, on the original schedule, and not at 4.5.
TEST_F(VirtualRuntimeTest, OverdueTimerFiresOnceAndKeepsItsPhase) {
  runtime.addRepeatingTimer(1.0, [&] { times.push_back(uptime()); });
  runtime.advanceClockWithoutRunning(3.5);
  EXPECT_TRUE(times.empty());

  runtime.runUntilIdle();
  EXPECT_THAT(times, ElementsAre(3.5));
  runtime.advanceBy(0.5);
  EXPECT_THAT(times, ElementsAre(3.5, 4.0));
}

// --- Main-queue work ----------------------------------------------------------

TEST_F(VirtualRuntimeTest, PostedMainWorkRunsInOrderAndOnlyWhenRun) {
  runtime.postToMain([&] {
    events.push_back("a");
    runtime.postToMain([&] { events.push_back("c"); });
  });
  runtime.postToMain([&] { events.push_back("b"); });
  EXPECT_TRUE(events.empty());
  // Item c does not exist until a runs, so two items are waiting.
  EXPECT_EQ(runtime.pendingCount(), 2u);

  // Work posted during the run is also run by this call, after the items that were already
  // waiting.
  runtime.runUntilIdle();
  EXPECT_THAT(events, ElementsAre("a", "b", "c"));
  EXPECT_EQ(runtime.pendingCount(), 0u);
}

TEST_F(VirtualRuntimeTest, RunUntilIdleNeverMovesTime) {
  int firings = 0;
  runtime.addRepeatingTimer(1.0, [&] { ++firings; });
  runtime.postToMainAfter(0.25, [&] { events.push_back("delayed"); });

  runtime.runUntilIdle();
  EXPECT_EQ(firings, 0);
  EXPECT_TRUE(events.empty());
  EXPECT_DOUBLE_EQ(uptime(), 0.0);
  // The delayed item is counted but the repeating timer is not.
  EXPECT_EQ(runtime.pendingCount(), 1u);
  EXPECT_THAT(runtime.nextDelay(), Optional(0.25));
}

TEST_F(VirtualRuntimeTest, DelayedWorkRunsAtItsTimeInTimeOrder) {
  runtime.postToMainAfter(2.0, [&] { times.push_back(uptime()); });
  runtime.postToMainAfter(1.0, [&] {
    times.push_back(uptime());
    runtime.postToMainAfter(0.5, [&] { times.push_back(uptime()); });
  });

  runtime.advanceBy(1.4);
  EXPECT_THAT(times, ElementsAre(1.0));
  // The inner item was posted at 1.0 for 0.5 s later. At 1.4 it has 0.1 s to go, and it will run
  // ahead of the item due at 2.0 although that one was posted earlier.
  EXPECT_THAT(runtime.nextDelay(), Optional(DoubleNear(0.1, 1e-9)));
  runtime.advanceBy(1.0);
  EXPECT_THAT(times, ElementsAre(1.0, 1.5, 2.0));
}

TEST_F(VirtualRuntimeTest, NegativeOrNaNDelaysCountAsZeroAndTimeNeverRunsBackwards) {
  runtime.advanceBy(1.0);
  runtime.postToMainAfter(-5.0, [&] { times.push_back(uptime()); });
  runtime.postToMainAfter(std::nan(""), [&] { times.push_back(uptime()); });
  // A negative advance leaves the time at 1.0 but still runs what is due, which is how both items
  // come to be recorded there.
  runtime.advanceBy(-2.0);
  runtime.advanceClockWithoutRunning(-2.0);

  EXPECT_THAT(times, ElementsAre(1.0, 1.0));
  EXPECT_DOUBLE_EQ(uptime(), 1.0);
}

// Calls made from inside running work do nothing. Had the nested runUntilIdle taken effect,
// "inner" would have been recorded before "outer", and either advance would have moved uptime off
// zero.
TEST_F(VirtualRuntimeTest, MovingTimeFromInsideWorkIsIgnored) {
  runtime.postToMain([&] {
    runtime.advanceBy(10.0);
    runtime.advanceClockWithoutRunning(10.0);
    runtime.runUntilIdle();
    events.push_back("outer");
  });
  runtime.postToMain([&] { events.push_back("inner"); });

  runtime.runUntilIdle();
  EXPECT_THAT(events, ElementsAre("outer", "inner"));
  EXPECT_DOUBLE_EQ(uptime(), 0.0);
}

TEST_F(VirtualRuntimeTest, StartTimesAreConfigurable) {
  VirtualRuntime started(VirtualRuntime::Start{.uptime = 500.0, .wallTime = 1.7e9});
  started.advanceBy(2.5);
  EXPECT_DOUBLE_EQ(started.clock().uptime(), 502.5);
  EXPECT_DOUBLE_EQ(started.clock().wallTime(), 1.7e9 + 2.5);
}

// --- Serial queues ------------------------------------------------------------

TEST_F(VirtualRuntimeTest, QueueWorkRunsInOrderWhenDueAndNotBefore) {
  SerialQueue& queue =
      runtime.makeSerialQueue("com.drovane.Drovane.scan", QueuePriority::userInitiated);
  EXPECT_EQ(queue.label(), "com.drovane.Drovane.scan");
  for (const char* name : {"one", "two", "three"}) {
    queue.post([&, name] { events.push_back(name); });
  }
  EXPECT_EQ(runtime.pendingCount(), 3u);
  EXPECT_TRUE(events.empty());

  runtime.runUntilIdle();
  EXPECT_THAT(events, ElementsAre("one", "two", "three"));
}

// The poll loop's shape: a 0.5 s timer starts a scan that costs 1.6 s; the
// timer keeps firing meanwhile and the result lands 1.6 s after the start.
TEST_F(VirtualRuntimeTest, CostlyQueueWorkDelaysOnlyItsOwnResults) {
  SerialQueue& scans = runtime.makeSerialQueue("scan", QueuePriority::userInitiated);
  bool scanning = false;
  runtime.addRepeatingTimer(0.5, [&] {
    events.push_back("poll " + std::to_string(uptime()));
    // The polls at 1.0, 1.5 and 2.0 return here because the scan begun at 0.5 is still out. Its
    // result arrives at 0.5 + 1.6 = 2.1, exactly where the advance ends.
    if (scanning) return;
    scanning = true;
    scans.post([&] {
      const double started = uptime();
      // Moves this item's own time only. uptime() reads 2.1 from here on inside the item, while
      // the timer still fires at 1.0.
      runtime.clock().sleepFor(1.6);
      EXPECT_DOUBLE_EQ(uptime(), started + 1.6);
      runtime.postToMain([&] {
        scanning = false;
        events.push_back("result " + std::to_string(uptime()));
      });
    });
  });

  runtime.advanceBy(2.1);
  EXPECT_THAT(events, ElementsAre("poll 0.500000", "poll 1.000000", "poll 1.500000",
                                  "poll 2.000000", "result 2.100000"));
  EXPECT_DOUBLE_EQ(uptime(), 2.1);
}

TEST_F(VirtualRuntimeTest, QueueWorkStartsWhenThePreviousItemsCostIsPaid) {
  SerialQueue& queue = runtime.makeSerialQueue("scan", QueuePriority::userInitiated);
  queue.post([&] {
    times.push_back(uptime());
    runtime.clock().sleepFor(1.0);
  });
  queue.post([&] {
    times.push_back(uptime());
    runtime.clock().sleepFor(0.25);
    runtime.postToMain([&] { times.push_back(uptime()); });
  });

  // The first item runs at once, but its sleep keeps the queue busy until 1.0. The second starts
  // then, and its reply reaches main at 1.0 + 0.25 = 1.25.
  runtime.runUntilIdle();
  EXPECT_THAT(times, ElementsAre(0.0));
  EXPECT_DOUBLE_EQ(uptime(), 0.0);
  EXPECT_THAT(runtime.nextDelay(), Optional(1.0));

  runtime.advanceBy(1.0);
  EXPECT_THAT(times, ElementsAre(0.0, 1.0));
  runtime.advanceBy(0.25);
  EXPECT_THAT(times, ElementsAre(0.0, 1.0, 1.25));
}

// The 5 s belong to one queue and delay only the item behind it; the scan starts at 0 although it
// was posted last.
TEST_F(VirtualRuntimeTest, QueuesPayTheirCostsIndependently) {
  SerialQueue& scans = runtime.makeSerialQueue("scan", QueuePriority::userInitiated);
  SerialQueue& checks = runtime.makeSerialQueue("destination", QueuePriority::utility);
  checks.post([&] { runtime.clock().sleepFor(5.0); });
  checks.post([&] { events.push_back("check at " + std::to_string(uptime())); });
  scans.post([&] { events.push_back("scan at " + std::to_string(uptime())); });

  runtime.advanceBy(6.0);
  EXPECT_THAT(events, ElementsAre("scan at 0.000000", "check at 5.000000"));
}

// The finish pipeline's race: a probe that answers after 2.5 s loses against
// a 2-second deadline posted at the same moment.
TEST_F(VirtualRuntimeTest, DeadlineBeatsAProbeThatTakesLonger) {
  SerialQueue& checks = runtime.makeSerialQueue("destination", QueuePriority::utility);
  runtime.postToMainAfter(2.0, [&] { events.push_back("deadline"); });
  // This item starts at 0, but its reply is stamped 2.5, so nothing from the probe is there yet
  // when the first advance ends at 2.0.
  checks.post([&] {
    runtime.clock().sleepFor(2.5);
    runtime.postToMain([&] { events.push_back("probe"); });
  });

  runtime.advanceBy(2.0);
  EXPECT_THAT(events, ElementsAre("deadline"));
  runtime.advanceBy(0.5);
  EXPECT_THAT(events, ElementsAre("deadline", "probe"));
}

TEST_F(VirtualRuntimeTest, WorkPostedByQueueWorkIsStampedWithItsOwnTime) {
  SerialQueue& first = runtime.makeSerialQueue("first", QueuePriority::userInitiated);
  SerialQueue& second = runtime.makeSerialQueue("second", QueuePriority::utility);
  const double wallBefore = runtime.clock().wallTime();
  std::optional<double> wallInWork;
  first.post([&] {
    // Takes the item from 0 to 1.0, and what it posts afterwards counts from there: the second
    // queue's work runs at 1.0 and the delayed work at 1.0 + 0.5 = 1.5.
    runtime.clock().sleepFor(1.0);
    second.post([&] { times.push_back(uptime()); });
    runtime.postToMainAfter(0.5, [&] { times.push_back(uptime()); });
    wallInWork = runtime.clock().wallTime();
  });

  // Stops short of 1.0 to show that the other queue did not start its item at 0, when the posting
  // item itself ran.
  runtime.advanceBy(0.9);
  EXPECT_TRUE(times.empty());
  runtime.advanceBy(1.0);
  EXPECT_THAT(times, ElementsAre(1.0, 1.5));
  // The wall clock moves with the work's own time, too.
  ASSERT_TRUE(wallInWork.has_value());
  EXPECT_DOUBLE_EQ(*wallInWork, wallBefore + 1.0);
}

// On the main queue a sleep moves the shared clock itself. Work due at 0.5 therefore runs late, at
// 2.0, and the advance that aimed for 1.0 also ends at 2.0.
TEST_F(VirtualRuntimeTest, SleepingOutsideQueueWorkBlocksTheMainThread) {
  runtime.postToMainAfter(0.5, [&] { times.push_back(uptime()); });
  runtime.postToMain([&] { runtime.clock().sleepFor(2.0); });

  runtime.advanceBy(1.0);
  EXPECT_THAT(times, ElementsAre(2.0));
  EXPECT_DOUBLE_EQ(uptime(), 2.0);
}

TEST_F(VirtualRuntimeTest, PendingWorkIsDroppedWithTheRuntime) {
  auto token = std::make_shared<int>(0);
  {
    VirtualRuntime shortLived;
    SerialQueue& queue = shortLived.makeSerialQueue("scan", QueuePriority::userInitiated);
    queue.post([token] {});
    shortLived.postToMainAfter(1.0, [token] {});
    // The local owner and one copy in each of the two waiting items.
    EXPECT_EQ(token.use_count(), 3);
  }
  EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
}  // namespace drovane
