// The notice panel in virtual time: its panel, fades, merging and the
// display time held while the popover covers it.
#include <gtest/gtest.h>

#include "menubar/CompletionNoticeController.h"
#include "platform/runtime/VirtualRuntime.h"

namespace drovane {
namespace {

using enum TransferOutcome;

// Builds a report for one transfer, not a batch. The "unused" texts must not surface: for such
// reports the controller words the title itself.
FinishReport single(TransferOutcome outcome, std::string subtitle = "Copying “a” to “b”") {
  return {outcome, "unused", "unused", std::move(subtitle), false};
}

class CompletionNoticeControllerTest : public ::testing::Test {
 protected:
  ~CompletionNoticeControllerTest() override { notices.reset(); }

  void advance(double seconds) { runtime.advanceBy(seconds); }
  // Gives an empty string when no notice is up, so a title check then fails instead of
  // dereferencing null.
  std::string title() const { return notices->shownView() ? notices->shownView()->title : ""; }

  // Declaration order matters: the toolkit is built on the runtime and the controller on the
  // toolkit, and members are destroyed in reverse.
  VirtualRuntime runtime{VirtualRuntime::Start{10.0, 0.0}};
  Toolkit toolkit{runtime};
  std::shared_ptr<CompletionNoticeController> notices = CompletionNoticeController::create(toolkit);
};

TEST_F(CompletionNoticeControllerTest, ShowsAFloatingNonActivatingPanelThatFadesInAndOut) {
  // An ordinary window of Drovane's in front, and Drovane inactive.
  const auto window = toolkit.makeWindow(WindowKind::window, Rect(0, 0, 400, 300), 0);
  window->orderFrontRegardless();
  notices->anchor = [] { return std::optional(Rect(700, 958, 40, 24)); };
  notices->showNotice({NoticeStyle::started, "Transfer started", "a", {}}, 2,
                      NoticeDuration::timed);
  const auto panel = notices->panel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->kind(), WindowKind::panel);
  // Centred below the anchor: its middle is 700 + 20 = 720, and 720 - 150 = 570. The top edge is
  // 882 + 72 = 954, which leaves 4 points under the anchor's lower edge at 958.
  EXPECT_EQ(panel->frame(), Rect(570, 882, 300, 72));
  EXPECT_TRUE(panel->isVisible());
  EXPECT_DOUBLE_EQ(panel->alpha(), 1.0);  // animated towards 1 over 0.2 s
  // It takes no focus and does not bring Drovane forward.
  EXPECT_FALSE(panel->isKey());
  EXPECT_FALSE(toolkit.application().isActive());
  // It floats: a window ordered in later stays behind it.
  window->orderFrontRegardless();
  EXPECT_EQ(toolkit.windows().front(), panel);
  // Another application coming forward leaves it on screen.
  toolkit.application().activate();
  toolkit.application().deactivate();
  EXPECT_TRUE(panel->isVisible());

  // The two seconds count from the call, fade-in included. At 2.00 the controller lets go of the
  // panel at once, while the window itself stays visible for the fade; the local pointer is what
  // still reaches it.
  advance(1.99);
  EXPECT_EQ(notices->panel(), panel);
  advance(0.01);
  EXPECT_FALSE(notices->panel());
  EXPECT_DOUBLE_EQ(panel->alpha(), 0.0);
  EXPECT_TRUE(panel->isVisible());  // fading out for 0.25 s
  advance(0.25);
  EXPECT_FALSE(panel->isVisible());
}

TEST_F(CompletionNoticeControllerTest, WithoutAnAnchorSitsInTheTopRightCornerUnderTheMenuBar) {
  notices->showNotice({NoticeStyle::started, "t", "s", {}}, 2, NoticeDuration::timed);
  const Rect screen = *toolkit.screens().mainScreen();
  // The origin is the lower left corner with y growing upwards, so the height, a 24-point menu bar
  // and a 6-point gap come off the top, and the width and 8 points off the right.
  EXPECT_EQ(notices->panel()->frame().origin,
            (Point{screen.maxX() - 300 - 8, screen.maxY() - 72 - 24 - 6}));
}

TEST_F(CompletionNoticeControllerTest, MergesFinishesIntoOneNoticeThatLeavesAfterTheLastOne) {
  for (int i = 0; i < 3; ++i) {
    // The finishes arrive at 0, 2 and 4 seconds and each restarts the five-second display, so the
    // merged notice leaves at 9 rather than at 5.
    if (i > 0) advance(2);
    notices->showFinish(single(complete), "Copying “a” to “b”", 5, NoticeDuration::timed);
  }
  EXPECT_EQ(title(), "3 transfers complete");
  EXPECT_EQ(notices->finishes().size(), 3u);
  advance(4.99);
  EXPECT_TRUE(notices->panel());
  advance(0.01);
  EXPECT_FALSE(notices->panel());
  EXPECT_TRUE(notices->finishes().empty());

  // Afresh once dismissed.
  notices->showFinish(single(stopped, "ignored"), "ignored", 5, NoticeDuration::timed);
  // Neither the title nor the subtitle comes from the report: a stopped copy gets fixed wording,
  // and "ignored" must not appear.
  EXPECT_EQ(title(), "Copy stopped");
  EXPECT_EQ(notices->shownView()->subtitle, "The copy didn\u2019t finish.");
}

TEST_F(CompletionNoticeControllerTest, MixedFinishesGiveABlueInformationNotice) {
  notices->showFinish(single(complete), "x", 5, NoticeDuration::timed);
  notices->showFinish(single(stopped), "x", 5, NoticeDuration::timed);
  EXPECT_EQ(title(), "1 complete, 1 stopped");
  EXPECT_EQ(notices->shownView()->style, NoticeStyle::ended);
  EXPECT_EQ(noticeColor(notices->shownView()->style), Color::systemBlue);
  EXPECT_EQ(notices->shownView()->subtitle, "Check the destination in Finder.");
}

TEST_F(CompletionNoticeControllerTest, ABatchReportStandsAloneAndTheNextFinishStartsAfresh) {
  notices->showFinish(single(complete), "x", 5, NoticeDuration::timed);
  // The final true marks a batch report. It shows its own title and empties the collected
  // finishes, so the next finish reads "Transfer complete" and not "2 transfers complete".
  notices->showFinish({complete, "All 3 copies finished", "d", "d", true}, "d", 5,
                      NoticeDuration::timed);
  EXPECT_EQ(title(), "All 3 copies finished");
  EXPECT_TRUE(notices->finishes().empty());
  notices->showFinish(single(complete), "x", 5, NoticeDuration::timed);
  EXPECT_EQ(title(), "Transfer complete");
}

TEST_F(CompletionNoticeControllerTest, ATapDismissesWithAnimationAndAStayingNoticeWaitsForIt) {
  // The seconds, 0 here, have no effect on a staying notice: an hour later it is still up, with no
  // timer scheduled.
  notices->showFinish(single(complete), "x", 0, NoticeDuration::staysUntilClicked);
  advance(3600);
  ASSERT_TRUE(notices->panel());
  EXPECT_FALSE(notices->hasScheduledDismissal());
  const auto panel = notices->panel();
  notices->shownView()->onTap();
  EXPECT_FALSE(notices->panel());
  advance(0.25);
  EXPECT_FALSE(panel->isVisible());
}

TEST_F(CompletionNoticeControllerTest, CoveringHoldsTheDisplayTimeOfANoticeThatArrivesMeanwhile) {
  notices->setCoveredByMenu(true);
  notices->showFinish(single(complete), "x", 5, NoticeDuration::timed);
  const auto panel = notices->panel();
  EXPECT_FALSE(panel->isVisible());
  // While covered, the full five seconds are held and no timer is started, so the 30 seconds that
  // follow use up none of them. The countdown begins on uncovering and ends after 4.9 + 0.1
  // seconds.
  EXPECT_EQ(notices->pendingTimeout(), 5.0);
  EXPECT_FALSE(notices->hasScheduledDismissal());
  advance(30);
  notices->setCoveredByMenu(false);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(notices->pendingTimeout(), std::nullopt);
  advance(4.9);
  EXPECT_TRUE(notices->panel());
  advance(0.1);
  EXPECT_FALSE(notices->panel());
}

TEST_F(CompletionNoticeControllerTest, ATimerThatComesDueWhileCoveredRemovesTheNoticeForGood) {
  notices->showFinish(single(complete), "x", 5, NoticeDuration::timed);
  advance(2);
  // Unlike a notice that arrives while covered, this one already has a timer, and covering does
  // not pause it: 2 + 3 = 5 seconds, and it expires out of sight. Uncovering must not bring it
  // back.
  notices->setCoveredByMenu(true);
  EXPECT_FALSE(notices->panel()->isVisible());
  advance(3);
  EXPECT_FALSE(notices->panel());
  notices->setCoveredByMenu(false);
  EXPECT_FALSE(notices->panel());
  EXPECT_TRUE(toolkit.windows().empty() || !toolkit.windows().front()->isVisible());
}

TEST_F(CompletionNoticeControllerTest, AReplacedNoticesTimerNeverDismissesItsSuccessor) {
  // This timer would fire at 3 seconds, but its notice is dismissed at 2. The successor runs until
  // 12, so at 7 seconds it must still be up, well past the first deadline.
  notices->showFinish(single(complete), "x", 3, NoticeDuration::timed);
  advance(2);
  notices->dismiss(NoticeDismissal::immediate);
  notices->showNotice({NoticeStyle::started, "next", "s", {}}, 10, NoticeDuration::timed);
  advance(5);
  EXPECT_EQ(title(), "next");
}

TEST_F(CompletionNoticeControllerTest, WorkLeftBehindByAGoneControllerDoesNothingUnderAddressSanitizer) {
  notices->showFinish(single(complete), "x", 1, NoticeDuration::timed);
  // Copies the callback, so it can still be called after the controller and its view are released.
  // The one-second timer is then left to come due as well. There is nothing to compare: the test
  // passes by finishing, and a sanitizer build would report any access to freed memory.
  const auto tap = notices->shownView()->onTap;
  notices.reset();
  tap();
  advance(2);
  SUCCEED();
}

}  // namespace
}  // namespace drovane
