/*
 * Exercises windows, animation groups, work items and the application object on a virtual runtime,
 * so that time and queued work advance only when a test says so. Windows are made through the
 * toolkit, which keeps their front-to-back order and the key window. Tests change state directly,
 * then run the runtime where an effect is delivered later, such as a content resize, a completion
 * or an activation notice.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/appkit/AnimationGroup.h"
#include "platform/appkit/Toolkit.h"
#include "platform/appkit/WorkItem.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/views/ObservableObject.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;

class WindowTest : public ::testing::Test {
 protected:
  // Keeps the order of toolkit.windows(), which runs from front to back.
  std::vector<std::string> visibleIds() {
    std::vector<std::string> ids;
    for (const auto& window : toolkit.windows()) {
      if (window->isVisible()) ids.push_back(window->id());
    }
    return ids;
  }

  // Declared before the toolkit, which is constructed with it and must be destroyed first.
  VirtualRuntime runtime;
  Toolkit toolkit{runtime};
};

TEST_F(WindowTest, HigherLevelsStayInFrontAndOrderingInPutsAWindowFrontOfItsLevel) {
  auto a = toolkit.makeWindow(WindowKind::window, Rect(0, 0, 10, 10), kWindowStyleTitled);
  auto b = toolkit.makeWindow(WindowKind::window, Rect(0, 0, 10, 10), kWindowStyleTitled);
  auto notice =
      toolkit.makeWindow(WindowKind::panel, Rect(0, 0, 300, 72), kWindowStyleNonactivatingPanel);
  notice->setLevel(kStatusWindowLevel);
  notice->orderFrontRegardless();
  a->orderFront();
  b->orderFront();
  // The notice was ordered in first but stays in front, because the later calls only reorder
  // windows within their own level.
  EXPECT_THAT(visibleIds(), ElementsAre(notice->id(), b->id(), a->id()));
  a->orderFront();
  EXPECT_THAT(visibleIds(), ElementsAre(notice->id(), a->id(), b->id()));
  b->orderOut();
  EXPECT_THAT(visibleIds(), ElementsAre(notice->id(), a->id()));
  EXPECT_EQ(toolkit.windows().back(), b) << "ordered-out windows are listed after the visible ones";
}

TEST_F(WindowTest, ATitledFrameAddsTheTitleBarAndFollowingContentKeepsTheTopLeftCorner) {
  ObservableValue<int> lines{1};  // outlives the host, as observed objects must
  auto window = toolkit.makeWindow(WindowKind::window, Rect(100, 100, 200, 100),
                                   kWindowStyleTitled | kWindowStyleClosable);
  // The rectangle given is the content's; the title bar is added to the height while the origin
  // stays, so y grows upwards.
  EXPECT_EQ(window->frame(), Rect(100, 100, 200, 100 + kTitleBarHeight));
  EXPECT_EQ(window->contentRect(), Rect(100, 100, 200, 100));

  auto host = ViewHost::create(runtime, [&] {
    std::vector<View> rows(static_cast<std::size_t>(lines.get()), text("line"));
    return vstack(std::move(rows)).frame(Frame::fixed(460));
  });
  // Reading lines inside the builder is not relied on here: the dependency is declared, and the
  // change takes effect once the runtime has run.
  host->dependOn(observationOf(lines));
  window->setContent(host, ContentSizing::followsContent);
  // Taken after setContent, since fitting the content has already changed the 200 by 100 size.
  double top = window->frame().maxY();
  double oneLine = window->contentRect().height();
  EXPECT_EQ(window->frame().width(), 460);

  lines.set(3);
  runtime.runUntilIdle();
  EXPECT_GT(window->contentRect().height(), 2 * oneLine);
  // With y growing upwards, a taller window that keeps maxY must lower its origin; keeping the
  // origin would push the title bar up.
  EXPECT_EQ(window->frame().maxY(), top);
  EXPECT_EQ(window->frame().minX(), 100);
}

TEST_F(WindowTest, FullSizeContentHasNoTitleBarAndCentringUsesTheMainScreen) {
  toolkit.setScreens({Rect(0, 0, 1000, 900)});
  auto window = toolkit.makeWindow(WindowKind::window, Rect(0, 0, 580, 660),
                                   kWindowStyleTitled | kWindowStyleFullSizeContentView);
  EXPECT_EQ(window->frame().height(), 660);
  window->center();
  EXPECT_EQ(window->frame().midX(), 500);
  // The spare height is 900 - 660 = 240, and a third of it, 80, goes above the window, which puts
  // its top at 820. Horizontally it is centred exactly, at 500.
  EXPECT_EQ(window->frame().maxY(), 900 - (900 - 660) / 3.0);
}

TEST_F(WindowTest, CloseTellsTheDelegateFirstEvenWhenItDropsTheWindow) {
  auto window = toolkit.makeWindow(WindowKind::window, Rect(0, 0, 10, 10),
                                   kWindowStyleTitled | kWindowStyleClosable);
  window->setTitle("Drovane Settings");
  window->makeKeyAndOrderFront();
  EXPECT_EQ(toolkit.keyWindow(), window);
  std::weak_ptr<Window> weak = window;
  bool wasVisible = false;
  window->onWillClose = [&] {
    // Visibility is read before the reset, as the captured pointer is null afterwards.
    wasVisible = window->isVisible();
    window.reset();  // the controller forgets its window
  };
  // The temporary from lock() keeps the window alive until performClose returns, even though the
  // callback drops the test's own reference.
  weak.lock()->performClose();
  EXPECT_TRUE(wasVisible);
  // Expiry shows that the toolkit has let go of the closed window as well.
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(toolkit.keyWindow(), nullptr);
  EXPECT_TRUE(toolkit.windows().empty());
}

TEST_F(WindowTest, PerformCloseIgnoresAWindowWithoutACloseButton) {
  auto panel =
      toolkit.makeWindow(WindowKind::panel, Rect(0, 0, 10, 10), kWindowStyleNonactivatingPanel);
  panel->orderFront();
  int closes = 0;
  panel->onWillClose = [&] { ++closes; };
  // The style has no closable flag, so this neither closes nor calls onWillClose; close() below
  // skips that condition and accounts for the one call.
  panel->performClose();
  EXPECT_TRUE(panel->isVisible());
  panel->close();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(closes, 1);
}

TEST_F(WindowTest, WindowIdsAreNeverReused) {
  // The first window is already released at the end of this statement, yet the second still gets a
  // new number.
  std::string first = toolkit.makeWindow(WindowKind::panel, Rect(), 0)->id();
  std::string second = toolkit.makeWindow(WindowKind::panel, Rect(), 0)->id();
  EXPECT_EQ(first, "w1");
  EXPECT_EQ(second, "w2");
}

TEST(AnimationGroup, ChangesApplyAtOnceAndTheCompletionRunsAfterTheDuration) {
  VirtualRuntime runtime;
  Toolkit toolkit(runtime);
  auto panel = toolkit.makeWindow(WindowKind::panel, Rect(0, 0, 300, 72), 0);
  panel->orderFront();
  bool completed = false;
  runAnimationGroup(
      runtime, 0.25,
      [&](AnimationContext& context) {
        EXPECT_EQ(context.duration, 0.25);
        panel->setAlpha(0);
      },
      [&] {
        completed = true;
        panel->orderOut();
      });
  // The new value is readable before any time passes; only the completion waits, here until 0.2 +
  // 0.05 reaches the 0.25 duration.
  EXPECT_EQ(panel->alpha(), 0);
  runtime.advanceBy(0.2);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(panel->isVisible());
  runtime.advanceBy(0.05);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(panel->isVisible());
}

TEST(WorkItem, RunsAfterItsDelayUnlessCancelledEvenWhenAlreadyDue) {
  VirtualRuntime runtime;
  int runs = 0;
  WorkItem item([&] { ++runs; });
  item.scheduleAfter(runtime, 5);
  EXPECT_EQ(item.dueTime(), runtime.clock().uptime() + 5);
  runtime.advanceBy(4.9);
  EXPECT_EQ(runs, 0);
  runtime.advanceBy(0.1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(item.dueTime(), std::nullopt);

  WorkItem cancelled([&] { ++runs; });
  cancelled.scheduleAfter(runtime, 1);
  // Moves the clock past the due time without running anything, so the cancel falls between
  // becoming due and being run.
  runtime.advanceClockWithoutRunning(2);  // due now
  // Copies share one state: cancelling the copy clears the due time of the original and stops it
  // from running.
  WorkItem copy = cancelled;
  copy.cancel();
  EXPECT_EQ(cancelled.dueTime(), std::nullopt);
  runtime.runUntilIdle();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(cancelled.isCancelled());
}

TEST(Application, ActivationNotifiesOnceFromTheMainQueueAndReopenAsksTheDelegate) {
  VirtualRuntime runtime;
  Toolkit toolkit(runtime);
  Application& application = toolkit.application();
  int becameActive = 0;
  application.observeDidBecomeActive([&] { ++becameActive; });
  application.activate();
  application.activate();
  EXPECT_TRUE(application.isActive());
  // Nothing is delivered inside activate() itself; the second call finds the application active
  // and adds no further notice.
  EXPECT_EQ(becameActive, 0);
  runtime.runUntilIdle();
  EXPECT_EQ(becameActive, 1);

  std::vector<bool> asked;
  application.setDelegate({[&](bool hasVisibleWindows) {
    asked.push_back(hasVisibleWindows);
    return false;
  }});
  EXPECT_FALSE(application.reopen());
  auto panel = toolkit.makeWindow(WindowKind::panel, Rect(), 0);
  panel->orderFront();
  application.reopen();
  auto window = toolkit.makeWindow(WindowKind::window, Rect(), kWindowStyleTitled);
  window->orderFront();
  application.reopen();
  // The three answers stand for no window at all, a visible panel, and a visible titled window.
  EXPECT_THAT(asked, ElementsAre(false, false, true)) << "panels are not windows for reopen";

  bool terminated = false;
  application.onTerminate = [&] { terminated = true; };
  application.terminate();
  EXPECT_TRUE(terminated);
  EXPECT_TRUE(application.terminateRequested());
}

TEST(Application, DeactivationHidesWhatHidesOnDeactivateAndDropsTheKeyWindow) {
  VirtualRuntime runtime;
  Toolkit toolkit(runtime);
  auto hides = toolkit.makeWindow(WindowKind::panel, Rect(), 0);
  hides->setHidesOnDeactivate(true);
  auto stays = toolkit.makeWindow(WindowKind::window, Rect(), kWindowStyleTitled);
  toolkit.application().activate();
  hides->orderFront();
  stays->makeKeyAndOrderFront();
  toolkit.application().deactivate();
  EXPECT_FALSE(hides->isVisible());
  EXPECT_TRUE(stays->isVisible());
  // The key window is dropped on deactivation even though that window stays on screen.
  EXPECT_EQ(toolkit.keyWindow(), nullptr);
}

}  // namespace
}  // namespace drovane
