/*
 * Tests how a ViewHost turns data changes into renders. It renders once when created; after that,
 * a change in something passed to dependOn marks it as needing a render and queues one on the
 * runtime, so tests drain the runtime before looking at the view. Toggles write back through
 * bindings into user defaults. ChangeAnnouncer and Stored are also tested on their own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/views/ObservableObject.h"
#include "platform/views/Stored.h"
#include "platform/views/ViewHost.h"

namespace drovane {
namespace {

class ViewHostTest : public ::testing::Test {
 protected:
  // The builder reads counter and hide afresh on each render, through this, so the fixture must
  // outlive the host's last render. Child 0 is the counter text and child 1 the toggle, which the
  // tests index directly.
  std::shared_ptr<ViewHost> makeHost() {
    return ViewHost::create(runtime, [this] {
      return vstack(
          {text(std::to_string(counter.get())), toggle("Hide icon when idle", hide.binding())});
    });
  }

  VirtualRuntime runtime;
  InMemoryUserDefaults defaults;
  ObservableValue<int> counter{0};
  Stored<bool> hide{defaults, "hideWhenIdle", false};
};

TEST_F(ViewHostTest, RendersOnceAtCreationAndAfterAnAnnouncedChangeOnTheMainQueue) {
  auto host = makeHost();
  host->dependOn(observationOf(counter));
  EXPECT_EQ(host->renderCount(), 1u);
  EXPECT_EQ(host->view().children[0].text, "0");

  counter.set(1);
  EXPECT_EQ(host->renderCount(), 1u) << "the announcement comes before the change";
  EXPECT_TRUE(host->needsRender());
  runtime.runUntilIdle();
  EXPECT_EQ(host->renderCount(), 2u);
  EXPECT_EQ(host->view().children[0].text, "1");
}

TEST_F(ViewHostTest, CoalescesChangesBeforeTheRenderRuns) {
  auto host = makeHost();
  host->dependOn(observationOf(counter));
  counter.set(1);
  counter.set(2);
  counter.set(3);
  runtime.runUntilIdle();
  // One render at creation and one for all three changes; it runs after them and so shows 3.
  EXPECT_EQ(host->renderCount(), 2u);
  EXPECT_EQ(host->view().children[0].text, "3");
}

TEST_F(ViewHostTest, RendersForAStoredPreferenceOnlyWhenItsValueChanges) {
  auto host = makeHost();
  host->dependOn(hide);
  int renders = 0;
  host->observeRenders([&] { ++renders; });

  defaults.set("hideWhenIdle", false);  // absent -> stored false: the value changed
  runtime.runUntilIdle();
  EXPECT_EQ(renders, 1);

  defaults.set("hideWhenIdle", false);  // same value again
  defaults.set("displayMode", "bar");   // a key the view does not read
  runtime.runUntilIdle();
  EXPECT_EQ(renders, 1);

  defaults.set("hideWhenIdle", true);
  runtime.runUntilIdle();
  EXPECT_EQ(renders, 2);
  EXPECT_TRUE(host->view().children[1].on);
}

TEST_F(ViewHostTest, AToggleWritesThroughItsStoredBinding) {
  auto host = makeHost();
  host->view().children[1].onToggle(true);
  EXPECT_EQ(defaults.boolValue("hideWhenIdle"), true);
}

TEST_F(ViewHostTest, ADestroyedHostEndsItsSubscriptionsAndItsPendingRender) {
  auto host = makeHost();
  host->dependOn(observationOf(counter));
  host->dependOn(hide);
  counter.set(5);  // a render is now pending
  // The host goes away with its render still queued; the drain below must not reach the destroyed
  // host.
  host.reset();
  EXPECT_EQ(counter.get(), 5);
  counter.set(6);
  defaults.set("hideWhenIdle", true);
  runtime.runUntilIdle();  // nothing to run, nothing to crash
  SUCCEED();
}

TEST(ChangeAnnouncer, AnObserverMayRemoveAnotherDuringAnAnnouncement) {
  ChangeAnnouncer announcer;
  std::vector<int> calls;
  // The first observer captures this by reference because the token exists only after the second
  // observe() call. The second observer is removed before its turn, so it never runs, and removing
  // it again on the next announcement does nothing.
  ChangeAnnouncer::ObserverToken second = 0;
  announcer.observe([&] {
    calls.push_back(1);
    announcer.removeObserver(second);
  });
  second = announcer.observe([&] { calls.push_back(2); });
  announcer.announceChange();
  announcer.announceChange();
  EXPECT_THAT(calls, ::testing::ElementsAre(1, 1));
}

TEST(Stored, ReadsTheFallbackForMissingKeysAndValuesOfAnotherKind) {
  InMemoryUserDefaults defaults({{"finishSeconds", "ten"}, {"displayMode", "ring"}});
  // The stored ten is a string, so reading it as an integer gives the fallback 5.
  EXPECT_EQ(Stored<std::int64_t>(defaults, "finishSeconds", 5).get(), 5);
  EXPECT_EQ(Stored<std::string>(defaults, "displayMode", "percentage").get(), "ring");
  EXPECT_EQ(Stored<bool>(defaults, "showNotices", true).get(), true);

  // The Stored is a temporary that ends with this statement, so the binding has to work without
  // it. Text 30 is converted back and stored as an integer.
  Binding<std::string> seconds = convertedBinding<std::string>(
      Stored<std::int64_t>(defaults, "finishSeconds", 5).binding(),
      [](std::int64_t value) { return std::to_string(value); },
      [](const std::string& value) { return std::int64_t{std::stoll(value)}; });
  EXPECT_EQ(seconds.get(), "5");
  seconds.set("30");
  EXPECT_EQ(defaults.integerValue("finishSeconds"), 30);
}

}  // namespace
}  // namespace drovane
