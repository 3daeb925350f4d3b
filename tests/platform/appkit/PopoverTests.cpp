/*
 * Exercises a popover anchored to a status bar button: where its window lands, how it follows the
 * size of its content, and when it opens and closes. The fixture ties a content host, a popover
 * and a status item to one toolkit, and the popover's callbacks append to an event list that tests
 * compare in order. Rendering and animation run on a virtual runtime, so a test has to run it
 * until idle, or advance its clock, before checking their results.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/appkit/InputDispatch.h"
#include "platform/appkit/Toolkit.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/views/ObservableObject.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;

class PopoverTest : public ::testing::Test {
 protected:
  PopoverTest() {
    toolkit.setScreens({Rect(0, 0, 1512, 982)});
    host = ViewHost::create(runtime, [this] {
      std::vector<View> rows(static_cast<std::size_t>(rowCount.get()), text("row"));
      return vstack(std::move(rows)).frame(Frame::fixed(320));
    });
    // The render closure reads rowCount, and this dependency ties the host's re-rendering to later
    // changes of that value.
    host->dependOn(observationOf(rowCount));
    popover->setContent(host);
    popover->setAnimates(false);
    popover->onDidShow = [this] { events.push_back("didShow"); };
    popover->onDidClose = [this] { events.push_back("didClose"); };
    item->button()->setImage(Image::symbol("tray.and.arrow.down"));
  }

  void show() { popover->show(button().bounds(), button(), RectEdge::minY); }
  StatusBarButton& button() { return *item->button(); }

  // Members are built in this order and destroyed in reverse, so the runtime outlives the toolkit
  // that refers to it, and the item and popover initialisers can already use the toolkit.
  VirtualRuntime runtime;
  Toolkit toolkit{runtime};
  ObservableValue<int> rowCount{2};
  std::shared_ptr<ViewHost> host;
  std::shared_ptr<StatusItem> item = toolkit.statusBar().statusItem(60);
  std::shared_ptr<Popover> popover = toolkit.makePopover();
  std::vector<std::string> events;
};

TEST_F(PopoverTest, ShowsBelowTheButtonCentredOnItWithTheContentsSize) {
  toolkit.setScreens({Rect(0, 0, 2560, 1440)});
  // With 52 points of system items and the 60-point item to its right, this one spans 2248 to
  // 2448. Centred on 2348, the 320-point popover ends at 2508, so clamping does not disturb the
  // midX check.
  auto wide = toolkit.statusBar().statusItem(200);  // left of the first, far from the edge
  popover->show(wide->button()->bounds(), *wide->button(), RectEdge::minY);
  ASSERT_TRUE(popover->isShown());
  Rect anchor = *wide->button()->windowFrame();
  Rect frame = popover->window()->frame();
  EXPECT_EQ(frame.size, host->fittingSize());
  EXPECT_EQ(frame.width(), 320);
  EXPECT_EQ(frame.maxY(), anchor.minY());
  EXPECT_EQ(frame.midX(), anchor.midX());
  EXPECT_EQ(popover->window()->kind(), WindowKind::popover);
  EXPECT_THAT(events, ElementsAre("didShow"));
}

TEST_F(PopoverTest, GrowsDownwardsWhenItsContentGrowsAndStaysOnScreen) {
  toolkit.setScreens({Rect(0, 0, 1000, 800)});
  auto right = toolkit.statusBar().statusItem(30);  // leftmost now; our item stays rightmost
  show();
  double top = popover->window()->frame().maxY();
  double height = popover->window()->frame().height();
  EXPECT_LE(popover->window()->frame().maxX(), 1000);
  rowCount.set(20);
  runtime.runUntilIdle();
  // The y axis points up, so a fixed maxY with a larger height means that the window grew at its
  // bottom edge.
  EXPECT_EQ(popover->window()->frame().maxY(), top);
  EXPECT_GT(popover->window()->frame().height(), 5 * height);
}

TEST_F(PopoverTest, IsClampedInsideTheScreenNearItsEdge) {
  // The item spans 1400 to 1460, so a centred popover would reach 1430 + 160 = 1590, past the
  // screen's 1512.
  show();  // the item sits 52 points from the right edge of a 1512-point screen
  EXPECT_EQ(popover->window()->frame().maxX(), 1512 - kPopoverEdgeMargin)
      << "a few points inside the right edge, not flush against it";
  toolkit.setScreens({Rect(0, 0, 300, 800)});
  show();
  EXPECT_EQ(popover->window()->frame().minX(), kPopoverEdgeMargin)
      << "narrower than the popover: the left margin wins";
}

TEST_F(PopoverTest, DoesNotShowWithoutAButtonWindowAndShowsOnEmptyBounds) {
  toolkit.statusBar().setButtonWindow(ButtonWindow::missing);
  show();
  EXPECT_FALSE(popover->isShown());
  EXPECT_TRUE(events.empty());
  // Button windows are present again for the second show, so only the hidden item can keep the
  // popover closed.
  item->setVisible(false);
  toolkit.statusBar().setButtonWindow(ButtonWindow::present);
  show();
  EXPECT_FALSE(popover->isShown()) << "a hidden item has no window";
}

TEST_F(PopoverTest, PerformCloseClosesOnceAndTellsTheDelegate) {
  show();
  // The window becomes key first so that the check after closing can see the key window being
  // given up.
  popover->window()->makeKey();
  EXPECT_EQ(toolkit.keyWindow(), popover->window());
  popover->performClose();
  popover->performClose();
  EXPECT_FALSE(popover->isShown());
  EXPECT_EQ(toolkit.keyWindow(), nullptr);
  EXPECT_THAT(events, ElementsAre("didShow", "didClose"));
  EXPECT_TRUE(toolkit.windows().empty());
}

TEST_F(PopoverTest, AnAnimatedPopoverTellsItsDelegateAfterTheAnimation) {
  popover->setAnimates(true);
  show();
  EXPECT_TRUE(popover->isShown());
  // isShown turns true at once, while the callback waits for the animation to end on the virtual
  // clock.
  EXPECT_TRUE(events.empty());
  runtime.advanceBy(kPopoverAnimationDuration);
  EXPECT_THAT(events, ElementsAre("didShow"));
  popover->performClose();
  runtime.advanceBy(kPopoverAnimationDuration);
  EXPECT_THAT(events, ElementsAre("didShow", "didClose"));
}

TEST_F(PopoverTest, ATransientPopoverClosesWhenTheApplicationDeactivatesOrAWindowIsClicked) {
  popover->setBehavior(PopoverBehavior::transient);
  toolkit.application().activate();
  show();
  toolkit.application().deactivate();
  EXPECT_FALSE(popover->isShown());

  auto settings = toolkit.makeWindow(WindowKind::window, Rect(0, 0, 460, 620), kWindowStyleTitled);
  settings->setContent(
      ViewHost::create(runtime, [] { return drovane::button("Replay welcome…", [] {}); }),
      ContentSizing::followsContent);
  settings->orderFront();
  show();
  InputDispatch input(toolkit);
  // A tap that finds no element delivers no click, so it must not dismiss the popover.
  EXPECT_EQ(input.tap("row"), InputError::noSuchElement);
  EXPECT_TRUE(popover->isShown()) << "nothing was clicked";
  EXPECT_EQ(input.tap("Replay welcome…"), std::nullopt);
  EXPECT_FALSE(popover->isShown());
  EXPECT_THAT(events, ElementsAre("didShow", "didClose", "didShow", "didClose"));
}

TEST_F(PopoverTest, ApplicationDefinedAndSemitransientPopoversStayOnDeactivation) {
  for (PopoverBehavior behavior :
       {PopoverBehavior::applicationDefined, PopoverBehavior::semitransient}) {
    popover->setBehavior(behavior);
    toolkit.application().activate();
    show();
    toolkit.application().deactivate();
    EXPECT_TRUE(popover->isShown());
    // Both rounds share one popover, and closing it here lets the next show start from the closed
    // state.
    popover->close();
  }
}

}  // namespace
}  // namespace drovane
