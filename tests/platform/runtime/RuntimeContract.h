// What every Runtime does, whatever runs it: a typed suite, instantiated for
// the stand-ins in RuntimeContractTest.cpp and for the system's in
// RuntimeContractMacOSTest.mm.
//
// Traits: `static std::unique_ptr<Runtime> make()` and
// `static bool runUntil(Runtime&, const std::function<bool()>& done, double
// seconds)`, which runs the main loop until `done` holds (true) or that much
// runtime time has passed (false).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace drovane::contract {

template <typename Traits>
class RuntimeContract : public ::testing::Test {
 protected:
  // The tests assert on the result, so running out of time ends the test before later checks read
  // half-finished state.
  bool runUntil(const std::function<bool()>& done, double seconds = 20) {
    return Traits::runUntil(*runtime, done, seconds);
  }
  // GoogleTest builds a new fixture object for each test, so timers and work left over from one
  // test cannot reach the next.
  std::unique_ptr<Runtime> runtime = Traits::make();
};

TYPED_TEST_SUITE_P(RuntimeContract);

TYPED_TEST_P(RuntimeContract, MainQueueWorkRunsLaterAndInPostingOrder) {
  // The fixture is a dependent base class in a typed test, so its members are found only through
  // this.
  Runtime& runtime = *this->runtime;
  std::vector<int> order;
  runtime.postToMain([&] { order.push_back(1); });
  runtime.postToMain([&] {
    order.push_back(2);
    // Posted while item 2 runs, when item 3 is already waiting, and therefore last.
    runtime.postToMain([&] { order.push_back(4); });
  });
  runtime.postToMain([&] { order.push_back(3); });
  EXPECT_TRUE(order.empty()) << "posted work never runs inline";
  ASSERT_TRUE(this->runUntil([&] { return order.size() == 4; }));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

// The posting order is a, b, c, n. NaN counts as no delay, so n comes first, then c at 0.1, and a
// before b because both wait 0.2.
TYPED_TEST_P(RuntimeContract, DelayedWorkWaitsItsDelayAndWorkDueTogetherKeepsPostingOrder) {
  Runtime& runtime = *this->runtime;
  const double start = runtime.clock().uptime();
  std::vector<char> order;
  double firstRanAfter = -1;
  runtime.postToMainAfter(0.2, [&] {
    firstRanAfter = runtime.clock().uptime() - start;
    order.push_back('a');
  });
  runtime.postToMainAfter(0.2, [&] { order.push_back('b'); });
  runtime.postToMainAfter(0.1, [&] { order.push_back('c'); });
  runtime.postToMainAfter(std::nan(""), [&] { order.push_back('n'); });
  ASSERT_TRUE(this->runUntil([&] { return order.size() == 4; }));
  EXPECT_EQ(order, (std::vector<char>{'n', 'c', 'a', 'b'}));
  // A microsecond of slack, so that rounding in the clock arithmetic does not fail a delay that
  // was kept.
  EXPECT_GE(firstRanAfter, 0.2 - 1e-6);
}

TYPED_TEST_P(RuntimeContract, ATimerFiresRepeatedlyUntilInvalidatedEvenFromItsOwnAction) {
  Runtime& runtime = *this->runtime;
  int firings = 0;
  // Declared ahead of the call so that the action can capture it by reference. The id is assigned
  // before any firing reads it, since the main loop has not run yet.
  TimerId timer;
  timer = runtime.addRepeatingTimer(0.05, [&] {
    if (++firings == 3) runtime.invalidateTimer(timer);
  });
  EXPECT_EQ(runtime.timerInterval(timer), 0.05);
  ASSERT_TRUE(this->runUntil([&] { return firings == 3; }));
  EXPECT_EQ(runtime.timerInterval(timer), std::nullopt);

  // That a timer has stopped can only be seen by letting time pass: 0.3 s is six intervals of
  // 0.05, ample for a surviving timer to raise the count.
  bool later = false;
  runtime.postToMainAfter(0.3, [&] { later = true; });
  ASSERT_TRUE(this->runUntil([&] { return later; }));
  EXPECT_EQ(firings, 3) << "an invalidated timer never fires again";
  runtime.invalidateTimer(timer);  // idempotent
}

TYPED_TEST_P(RuntimeContract, TimerIntervalsAreRaisedToTheMinimumAndCanBeChanged) {
  Runtime& runtime = *this->runtime;
  const TimerId zero = runtime.addRepeatingTimer(0, [] {});
  const TimerId nan = runtime.addRepeatingTimer(std::nan(""), [] {});
  EXPECT_EQ(runtime.timerInterval(zero), kMinimumTimerInterval);
  EXPECT_EQ(runtime.timerInterval(nan), kMinimumTimerInterval);
  runtime.invalidateTimer(zero);
  runtime.invalidateTimer(nan);

  int firings = 0;
  // At 1000 s this could not fire within the 20 s limit, so two firings prove that the new
  // interval changed the schedule and not just the value reported.
  const TimerId slow = runtime.addRepeatingTimer(1000, [&] { ++firings; });
  runtime.setTimerInterval(slow, 0.05);
  EXPECT_EQ(runtime.timerInterval(slow), 0.05);
  ASSERT_TRUE(this->runUntil([&] { return firings >= 2; })) << "the new interval applies";
  runtime.invalidateTimer(slow);
}

TYPED_TEST_P(RuntimeContract, ASerialQueueRunsItsWorkInOrderAndKeepsItsLabel) {
  Runtime& runtime = *this->runtime;
  SerialQueue& queue =
      runtime.makeSerialQueue("com.drovane.Drovane.contract", QueuePriority::utility);
  EXPECT_EQ(queue.label(), "com.drovane.Drovane.contract");
  // Queue work may run on another thread, so order needs the lock here and in the final read.
  std::mutex mutex;
  std::vector<int> order;
  std::atomic<bool> done = false;
  for (int i = 0; i < 20; ++i) {
    queue.post([&, i] {
      std::lock_guard lock(mutex);
      order.push_back(i);
    });
  }
  // Goes through the same serial queue as the 20 items, so its reply to main cannot be posted
  // until all of them have run.
  queue.post([&] { runtime.postToMain([&] { done = true; }); });
  ASSERT_TRUE(this->runUntil([&] { return done.load(); }));
  std::lock_guard lock(mutex);
  std::vector<int> expected(20);
  for (int i = 0; i < 20; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
}

TYPED_TEST_P(RuntimeContract, UptimeNeverGoesBackwards) {
  Runtime& runtime = *this->runtime;
  // Carried from one firing to the next, so each reading is compared with the one before it. Equal
  // readings pass.
  double last = runtime.clock().uptime();
  int checks = 0;
  const TimerId timer = runtime.addRepeatingTimer(0.01, [&] {
    const double now = runtime.clock().uptime();
    EXPECT_GE(now, last);
    last = now;
    ++checks;
  });
  ASSERT_TRUE(this->runUntil([&] { return checks >= 5; }));
  runtime.invalidateTimer(timer);
  // The bound falls in September 2020, so a clock that returned uptime, or seconds since 2001,
  // would stay well below it.
  EXPECT_GT(runtime.clock().wallTime(), 1.6e9) << "the wall clock reads seconds since 1970";
}

// GoogleTest requires the tests of a type-parameterized suite to be registered by name before it
// is instantiated, so a new TYPED_TEST_P must be added to this list as well.
REGISTER_TYPED_TEST_SUITE_P(RuntimeContract, MainQueueWorkRunsLaterAndInPostingOrder,
                            DelayedWorkWaitsItsDelayAndWorkDueTogetherKeepsPostingOrder,
                            ATimerFiresRepeatedlyUntilInvalidatedEvenFromItsOwnAction,
                            TimerIntervalsAreRaisedToTheMinimumAndCanBeChanged,
                            ASerialQueueRunsItsWorkInOrderAndKeepsItsLabel,
                            UptimeNeverGoesBackwards);

}  // namespace drovane::contract
