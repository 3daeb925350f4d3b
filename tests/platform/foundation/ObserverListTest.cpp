/*
 * Exercises a list of callbacks that are added for a token, removed by that token and called in
 * turn by notify with its arguments. The cases cover plain order first, then changes made from
 * inside a running notification: removing another observer, removing oneself, adding and notifying
 * again. The last case changes the list on one thread while another notifies. Callbacks capture
 * test locals by reference, so what they record is read after notify returns.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/ObserverList.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;

TEST(ObserverList, NotifiesInRegistrationOrderWithTheArguments) {
  ObserverList<int, std::string> list;
  std::vector<std::string> calls;
  list.add([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
  list.add([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
  list.notify(7, "x");
  EXPECT_THAT(calls, ElementsAre("a7x", "b7x"));
}

TEST(ObserverList, TokensAreNeverZeroAndDistinctAcrossLists) {
  ObserverList<> one;
  ObserverList<bool> other;
  int calls = 0;
  const ObserverToken first = one.add([&] { ++calls; });
  const ObserverToken second = other.add([](bool) {});
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);
  // The token came from the other list, so it matches nothing here; the observer in one must still
  // be there for the notify that follows.
  other.remove(first);
  one.notify();
  EXPECT_EQ(calls, 1) << "another list's token removes nothing here";
}

TEST(ObserverList, RemovedObserversAreNotCalledAndUnknownTokensAreIgnored) {
  ObserverList<> list;
  int calls = 0;
  const ObserverToken token = list.add([&] { ++calls; });
  list.remove(0);
  list.remove(token + 100);
  list.notify();
  list.remove(token);
  list.remove(token);
  list.notify();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(list.empty());
}

TEST(ObserverList, AnObserverRemovedDuringANotificationIsSkippedByIt) {
  ObserverList<> list;
  std::vector<std::string> calls;
  // Filled in only after the first observer is added. That closure captures it by reference and so
  // sees the real token once notify runs.
  ObserverToken second = 0;
  list.add([&] {
    calls.push_back("first");
    list.remove(second);
  });
  second = list.add([&] { calls.push_back("second"); });
  list.notify();
  list.notify();
  EXPECT_THAT(calls, ElementsAre("first", "first"));
}

TEST(ObserverList, AnObserverMayRemoveItselfWhileRunning) {
  ObserverList<> list;
  int calls = 0;
  ObserverToken self = 0;
  std::string captured = "kept alive";
  // The string is captured by value so that it belongs to the closure itself. Its 10 characters
  // add 1 to calls; any other size adds 100 and shows up in the final count.
  self = list.add([&, captured] {
    list.remove(self);
    // The closure still runs on after removing itself: its captures live.
    calls += captured.size() == 10 ? 1 : 100;
  });
  list.notify();
  list.notify();
  EXPECT_EQ(calls, 1);
}

TEST(ObserverList, AnObserverAddedDuringANotificationWaitsForTheNext) {
  ObserverList<> list;
  std::vector<std::string> calls;
  bool added = false;
  list.add([&] {
    calls.push_back("outer");
    // Lets only the first round add an observer. Without it the second notify would add another
    // one.
    if (added) return;
    added = true;
    list.add([&] { calls.push_back("inner"); });
  });
  list.notify();
  EXPECT_THAT(calls, ElementsAre("outer"));
  list.notify();
  EXPECT_THAT(calls, ElementsAre("outer", "outer", "inner"));
}

TEST(ObserverList, AnObserverMayNotifyAgainFromInsideTheCall) {
  ObserverList<int> list;
  std::vector<int> depths;
  list.add([&](int depth) {
    depths.push_back(depth);
    // Nests two levels deep: notify(0) calls notify(1), which calls notify(2), where the condition
    // ends the recursion.
    if (depth < 2) list.notify(depth + 1);
  });
  list.notify(0);
  EXPECT_THAT(depths, ElementsAre(0, 1, 2));
}

TEST(ObserverList, AddsRemovesAndNotifiesAcrossThreads) {
  ObserverList<> list;
  std::atomic<int> calls = 0;
  list.add([&] { ++calls; });
  std::thread churn([&] {
    for (int i = 0; i < 2000; ++i) list.remove(list.add([&] { ++calls; }));
  });
  for (int i = 0; i < 2000; ++i) list.notify();
  churn.join();
  // A lower bound only, because a notification may also catch a churned observer between its add
  // and its remove. The lasting observer alone accounts for 2000 calls.
  EXPECT_GE(calls.load(), 2000);
  EXPECT_EQ(list.size(), 1u);
}

}  // namespace
}  // namespace drovane
