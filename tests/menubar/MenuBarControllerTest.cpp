// The status item controller over a real store and the toolkit, in virtual
// time: what the button shows, when the item hides, how the popover opens,
// and how notices hang and wait while the popover covers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menubar/MenuBarController.h"
#include "menubar/MenuBarTestSupport.h"
#include "platform/views/ViewElements.h"
#include "platform/views/ViewLayout.h"
#include "preferences/PreferenceKeys.h"

namespace drovane::testing {
namespace {

namespace key = preference_key;

const FinishReport kComplete{TransferOutcome::complete, "Transfer complete",
                             "Your Finder transfer has finished.", "Copying “a” to “b”", false};

std::optional<std::string> symbolOf(const StatusBarButton& button) {
  if (!button.image()) return std::nullopt;
  return button.image()->symbolName();
}

// Finds the first visible element of a type in traversal order, or null. Returning false from the
// callback stops the walk as soon as there is a match. The result points into the tree under
// `root` and is good only while that tree stays unchanged.
const View* firstOfType(const View& root, ViewType type) {
  const View* found = nullptr;
  forEachVisibleElement(root, [&](const View& element) {
    if (element.type == type) found = &element;
    return found == nullptr;
  });
  return found;
}

class MenuBarControllerTest : public ::testing::Test {
 protected:
  MenuBarHarness h;
};

TEST_F(MenuBarControllerTest, ShowsTheOverallPercentageWhileCopiesRunAndThePlainTrayAfter) {
  h.start();
  EXPECT_EQ(symbolOf(h.button()), "tray.and.arrow.down");
  EXPECT_TRUE(h.button().image()->isTemplate());
  EXPECT_EQ(h.button().title(), "");
  EXPECT_EQ(h.button().imagePosition(), ImagePosition::imageOnly);
  EXPECT_TRUE(h.button().hasAction());

  h.showRows({copyRow("r1", 44.5)});
  h.advance(0.5);
  EXPECT_EQ(symbolOf(h.button()), "tray.and.arrow.down.fill");
  // 44.5 rounds up to 45. The leading space keeps the text off the icon, which stands before it.
  EXPECT_EQ(h.button().title(), " 45%");
  EXPECT_EQ(h.button().imagePosition(), ImagePosition::imageLeading);

  h.showRows({copyRow("r1", 30), copyRow("r2", 60, "Movie.mov")});
  h.advance(0.5);
  // With several copies the count comes first and the percentage is their mean: (30 + 60) / 2 =
  // 45.
  EXPECT_EQ(h.button().title(), " 2 \u00b7 45%");

  // An empty Finder window ends the copies only after a delay, which the three seconds of virtual
  // time cover.
  h.showFinder({});
  h.advance(3);
  EXPECT_EQ(symbolOf(h.button()), "tray.and.arrow.down");
  EXPECT_EQ(h.button().title(), "");
}

TEST_F(MenuBarControllerTest, DrawsTheBarOrRingAfterTheCountAndFollowsEveryModeChange) {
  h.defaults.set(key::kDisplayMode, DefaultsValue("bar"));
  h.start();
  h.showRows({copyRow("r1", 30), copyRow("r2", 60, "Movie.mov")});
  h.advance(0.5);
  ASSERT_TRUE(h.button().image());
  EXPECT_EQ(h.button().image()->size(), (Size{28, 16}));
  EXPECT_TRUE(h.button().image()->isTemplate());
  // The space now trails the count, because the drawn bar follows the text.
  EXPECT_EQ(h.button().title(), "2 ");
  EXPECT_EQ(h.button().imagePosition(), ImagePosition::imageTrailing);

  // A preference write refreshes at once.
  h.defaults.set(key::kDisplayMode, DefaultsValue("ring"));
  // No time is advanced between the write and this check, so a refresh left to the next poll would
  // fail here.
  EXPECT_EQ(h.button().image()->size(), (Size{16, 16}));
  EXPECT_EQ(h.button().image()->draw().size(), 2u);  // track and arc
  // A mode the code doesn't know falls back to the percentage display, with the same text as two
  // copies at 30 and 60 give elsewhere.
  h.defaults.set(key::kDisplayMode, DefaultsValue("sparkline"));
  EXPECT_EQ(symbolOf(h.button()), "tray.and.arrow.down.fill");
  EXPECT_EQ(h.button().title(), " 2 \u00b7 45%");
}

TEST_F(MenuBarControllerTest, MissingPermissionShowsTheWarningAndKeepsTheItemVisible) {
  // Hiding is switched on so that the warning has something to override: an idle item would be
  // hidden, and the user would not see why nothing works.
  h.defaults.set(key::kHideWhenIdle, DefaultsValue(true));
  h.finder.setTrusted(false);
  h.start();
  EXPECT_TRUE(h.controller->statusItem()->isVisible());
  EXPECT_EQ(symbolOf(h.button()), "exclamationmark.triangle");
  EXPECT_EQ(h.button().toolTip(), "Drovane needs Accessibility access");

  h.finder.setTrusted(true);
  // The permission is noticed by polling, so time has to pass. With nothing running, the item then
  // hides as the preference asks.
  h.advance(1);
  EXPECT_FALSE(h.controller->statusItem()->isVisible());
  EXPECT_EQ(h.button().toolTip(), std::nullopt);
}

TEST_F(MenuBarControllerTest, HidesWhenIdleButStaysWhileThePopoverIsOpen) {
  h.defaults.set(key::kHideWhenIdle, DefaultsValue(true));
  h.start();
  EXPECT_FALSE(h.controller->statusItem()->isVisible());

  h.showRows({copyRow("r1", 10)});
  h.advance(0.5);
  EXPECT_TRUE(h.controller->statusItem()->isVisible());
  h.showFinder({});
  h.advance(3);
  EXPECT_FALSE(h.controller->statusItem()->isVisible());

  // Opening (as a reopen does) brings the item back for as long as it is open.
  h.controller->openPopover();
  // Checked before the queue runs: the item must be visible first, since the popover hangs from
  // its button.
  EXPECT_TRUE(h.controller->statusItem()->isVisible());
  h.runtime.runUntilIdle();
  EXPECT_TRUE(h.controller->popover()->isShown());
  h.controller->popover()->performClose();
  EXPECT_FALSE(h.controller->presentation().isOpen);
  // Closing has to re-evaluate the visibility. Nothing else happens here that would hide the item
  // again.
  EXPECT_FALSE(h.controller->statusItem()->isVisible());

  h.defaults.set(key::kHideWhenIdle, DefaultsValue(false));
  EXPECT_TRUE(h.controller->statusItem()->isVisible());
}

TEST_F(MenuBarControllerTest, TheButtonTogglesThePopoverAndRemembersWhoWasInFront) {
  h.start();
  EXPECT_EQ(h.input.clickStatusItem(), std::nullopt);
  EXPECT_TRUE(h.controller->presentation().isOpen);
  // The request counts as open straight away, but showing is queued. Tests that need the popover
  // on screen therefore run the queue first.
  EXPECT_FALSE(h.popoverShownNow());  // shown from the main queue
  h.runtime.runUntilIdle();
  ASSERT_TRUE(h.popoverShownNow());
  // Recorded at the click, before the popover makes this application active. Read any later, it
  // would name the application itself and the focus could not go back to the editor.
  EXPECT_EQ(h.store->restorePID, kEditorProcess);
  EXPECT_TRUE(h.toolkit.application().isActive());
  EXPECT_EQ(h.toolkit.keyWindow(), h.controller->popover()->window());
  EXPECT_EQ(h.controller->popover()->behavior(), PopoverBehavior::transient);
  EXPECT_FALSE(h.controller->popover()->animates());
  // Hung below the item, 320 points wide.
  const Rect item = *h.button().windowFrame();
  const Rect shown = h.controller->popover()->window()->frame();
  EXPECT_EQ(shown.width(), 320);
  // The popover's top edge meets the item's bottom edge, in coordinates where y grows upwards.
  EXPECT_EQ(shown.maxY(), item.minY());

  // Asking again while it is open does nothing.
  h.controller->openPopover();
  h.runtime.runUntilIdle();
  EXPECT_TRUE(h.popoverShownNow());

  // The same button closes an open popover, and the open state is cleared together with the
  // window.
  h.input.clickStatusItem();
  EXPECT_FALSE(h.popoverShownNow());
  EXPECT_FALSE(h.controller->presentation().isOpen);
}

TEST_F(MenuBarControllerTest, AnOpenRequestWaitsForTheButtonsWindowAndThenGivesUp) {
  h.start();
  h.toolkit.statusBar().setButtonWindow(ButtonWindow::missing);
  h.controller->openPopover();
  h.controller->openPopover();  // pending: ignored
  // 0.3 seconds is well inside the half second of retries, so the request must still be alive.
  h.advance(0.3);
  EXPECT_TRUE(h.controller->presentation().isOpen);
  h.toolkit.statusBar().setButtonWindow(ButtonWindow::present);
  // One 50 ms retry interval after the window appears is enough for the popover to show.
  h.advance(0.05);
  EXPECT_TRUE(h.popoverShownNow());
  h.controller->popover()->close();

  // Ten retries 50 ms apart, then the request is dropped.
  h.toolkit.statusBar().setButtonWindow(ButtonWindow::emptyBounds);
  // A button window with empty bounds is as useless for anchoring as a missing one, and goes
  // through the same retries.
  h.controller->openPopover();
  h.runtime.runUntilIdle();
  // Ten retries 50 ms apart end at 0.5 seconds. 0.49 falls just before the last one, and the
  // further 0.02 brings the total to 0.51, just past it.
  h.advance(0.49);
  EXPECT_TRUE(h.controller->presentation().isOpen);
  h.advance(0.02);
  EXPECT_FALSE(h.controller->presentation().isOpen);
  EXPECT_FALSE(h.popoverShownNow());
  h.toolkit.statusBar().setButtonWindow(ButtonWindow::present);
  // The window is usable again, yet a dropped request must leave no retry behind that opens the
  // popover unasked.
  h.advance(1);
  EXPECT_FALSE(h.popoverShownNow());
}

TEST_F(MenuBarControllerTest, APopoverThatRefusesToShowResetsTheRequestAndUncoversTheNotice) {
  h.defaults.set(key::kHideWhenIdle, DefaultsValue(true));
  h.start();
  // Without a delay the notice can't time out, so if it is missing at the end, the failed opening
  // is to blame.
  h.controller->showFinishNotice(kComplete, std::nullopt);
  h.controller->popover()->setContent(nullptr);  // nothing to show: show() refuses
  h.controller->openPopover();
  h.runtime.runUntilIdle();
  EXPECT_FALSE(h.popoverShownNow());
  EXPECT_FALSE(h.controller->presentation().isOpen);
  // Opening covers the notice before it is known whether the popover will show. A refusal must
  // undo that, or the notice would stay hidden with no closing popover to uncover it.
  EXPECT_FALSE(h.controller->finishNotice()->coveredByMenu());
  ASSERT_TRUE(h.finishPanel());
  EXPECT_TRUE(h.finishPanel()->isVisible());
  EXPECT_FALSE(h.controller->statusItem()->isVisible());  // idle again, hidden
}

TEST_F(MenuBarControllerTest, WithoutAButtonNothingIsDrawnAndThePopoverNeverOpens) {
  // Set before `start`, so the controller has to cope without a button from its first refresh
  // onwards.
  h.toolkit.statusBar().setButtonWindow(ButtonWindow::noButton);
  h.start();
  EXPECT_EQ(h.controller->statusItem()->button(), nullptr);
  h.controller->openPopover();
  h.advance(1);
  // The second that has passed outlasts all the retries, so the request has been given up and not
  // merely postponed.
  EXPECT_FALSE(h.controller->presentation().isOpen);
  EXPECT_FALSE(h.popoverShownNow());
}

TEST_F(MenuBarControllerTest, AStartedCopyShowsAStartNoticeForTwoSeconds) {
  h.start();
  h.showRows({copyRow("r1", 10)});
  h.advance(0.5);
  ASSERT_TRUE(h.startPanel());
  // Keeps hold of the panel, because `startPanel()` turns empty as soon as the notice is dismissed
  // while the window itself is still fading out.
  const auto panel = h.startPanel();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(h.controller->startNotice()->shownView()->title, "Transfer started");
  EXPECT_EQ(h.controller->startNotice()->shownView()->subtitle,
            "Copying \u201cReport.pdf\u201d to \u201cDocuments\u201d");
  EXPECT_EQ(h.controller->startNotice()->shownView()->style, NoticeStyle::started);
  // Centred 4 points under the status item.
  // 4 points under the status item, kept 8 points inside the screen's edge.
  const Rect item = *h.button().windowFrame();
  EXPECT_DOUBLE_EQ(panel->frame().maxY(), item.minY() - 4);
  // Centring a 300-point panel under an item near the right edge would push it off the screen, so
  // its position is clamped here.
  EXPECT_DOUBLE_EQ(panel->frame().maxX(), h.toolkit.screens().mainScreen()->maxX() - 8);
  EXPECT_EQ(panel->frame().size, (Size{300, 72}));

  h.advance(1.9);
  EXPECT_TRUE(h.startPanel());
  // Together with the 1.9 seconds above this makes 2.1, so the two checks lie on either side of
  // the two-second limit.
  h.advance(0.2);
  EXPECT_FALSE(h.startPanel());
  h.advance(0.3);
  EXPECT_FALSE(panel->isVisible());  // faded out, then ordered out
}

TEST_F(MenuBarControllerTest, NoStartNoticeWhileStartNoticesAreOff) {
  h.defaults.set(key::kShowNotices, DefaultsValue(false));
  h.start();
  h.showRows({copyRow("r1", 10)});
  h.advance(0.5);
  EXPECT_FALSE(h.startPanel());
}

TEST_F(MenuBarControllerTest, AFinishedCopyShowsTheFinishNoticeAndRemovesTheStartNotice) {
  h.start();
  h.showRows({copyRow("r1", 95)});
  h.advance(0.5);
  ASSERT_TRUE(h.startPanel());
  h.showFinder({});
  // Long enough for the vanished row to be taken as finished and announced.
  h.advance(3);
  ASSERT_TRUE(h.finishPanel());
  EXPECT_FALSE(h.startPanel());
  // Gone without a destination to check: it ended unconfirmed.
  EXPECT_EQ(h.controller->finishNotice()->shownView()->title, "Copy ended");
  EXPECT_EQ(h.controller->finishNotice()->shownView()->style, NoticeStyle::ended);
  EXPECT_EQ(h.controller->finishNotice()->shownView()->subtitle,
            "Check the destination in Finder.");
  EXPECT_TRUE(h.controller->finishNotice()->dismissDue());
}

TEST_F(MenuBarControllerTest, ChangingTheFinishStyleAwayFromMenuRemovesTheNoticeAtOnce) {
  h.start();
  h.controller->showFinishNotice(kComplete, 5.0);
  // Held so that the test can check the window itself after the controller has let go of it.
  // Losing the reference alone would not prove that the panel left the screen.
  const auto panel = h.finishPanel();
  ASSERT_TRUE(panel);
  // The style is changed through the announcements, not the controller, which must react without
  // any time passing.
  h.announcements->chooseStyle(FinishNotice::off);
  EXPECT_FALSE(h.finishPanel());
  EXPECT_FALSE(panel->isVisible());
}

TEST_F(MenuBarControllerTest, AStartNoticeHangsUnderAFinishNotice) {
  h.start();
  h.controller->showFinishNotice(kComplete, 5.0);
  Transfer transfer;
  transfer.primaryLabel = "Copying \u201cb\u201d to \u201cc\u201d";
  h.controller->showStartedNotice(transfer);
  ASSERT_TRUE(h.startPanel());
  // Stacked with the same 4-point gap that separates a notice from the status item, and centred on
  // the finish notice.
  EXPECT_DOUBLE_EQ(h.startPanel()->frame().maxY(), h.finishPanel()->frame().minY() - 4);
  EXPECT_DOUBLE_EQ(h.startPanel()->frame().midX(), h.finishPanel()->frame().midX());
}

TEST_F(MenuBarControllerTest, NoStartNoticeWhileThePopoverIsOpen) {
  h.start();
  h.controller->openPopover();
  h.runtime.runUntilIdle();
  ASSERT_TRUE(h.popoverShownNow());
  h.showRows({copyRow("r1", 10)});
  h.advance(0.5);
  EXPECT_FALSE(h.startPanel());
  // The popover lists the row instead, and stays open.
  EXPECT_TRUE(h.popoverShownNow());
  // Closing it does not bring back a notice for a start it already showed.
  h.controller->popover()->performClose();
  // Gives a postponed start notice time to appear. The start was already visible as a row in the
  // popover, so it must not be announced afterwards.
  h.advance(0.5);
  EXPECT_FALSE(h.startPanel());
}

// Whatever the order of a finish notice, a start, the popover opening and
// closing and time passing, no notice on screen covers the other or the
// popover.
TEST(MenuBarControllerNotices, NeverCoverEachOtherOrThePopoverInAnyOrderOfEvents) {
  enum Event { finish, start, open, close, wait };
  std::vector<Event> order = {finish, start, open, close, wait};
  // `next_permutation` visits just the orders after the current one, so starting from the sorted
  // order is what makes it cover all 5! = 120.
  std::sort(order.begin(), order.end());
  do {
    // A new harness for every order, so that no notice or running timer carries over from the
    // previous one.
    MenuBarHarness h;
    h.start();
    // The events so far, printed with a failure to show which order led to the overlap.
    std::string story;
    for (const Event event : order) {
      switch (event) {
        case finish:
          story += "finish ";
          h.controller->showFinishNotice(kComplete, 5.0);
          break;
        case start: {
          story += "start ";
          Transfer transfer;
          transfer.primaryLabel = "Copying \u201cb\u201d to \u201cc\u201d";
          h.controller->showStartedNotice(transfer);
          break;
        }
        case open:
          story += "open ";
          h.controller->openPopover();
          break;
        case close:
          story += "close ";
          h.controller->popover()->performClose();
          break;
        case wait:
          story += "wait ";
          h.advance(1);
          break;
      }
      // Opening is queued, so the popover appears only after this. The overlap check runs after
      // each event and not just at the end, which also catches an overlap that a later event would
      // remove.
      h.runtime.runUntilIdle();
      std::vector<Rect> shown;
      for (const auto& panel : {h.startPanel(), h.finishPanel()}) {
        // A notice may exist while the popover covers it. It is then not visible and takes no part
        // in the comparison.
        if (panel && panel->isVisible()) shown.push_back(panel->frame());
      }
      if (h.popoverShownNow()) shown.push_back(h.controller->popover()->window()->frame());
      for (std::size_t a = 0; a < shown.size(); ++a) {
        // Starting at `a + 1` compares each pair once and no rectangle with itself.
        for (std::size_t b = a + 1; b < shown.size(); ++b) {
          EXPECT_FALSE(shown[a].intersects(shown[b])) << story;
        }
      }
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(MenuBarControllerTest, WithHideWhenIdleNoticesGoToTheScreenThatHoldsTheItem) {
  const Rect main(0, 0, 1512, 982);
  // Directly right of the main screen and raised: x runs from 1512 to 3432 and y from 300 to 1380.
  // The two screens have different top edges, so a position taken from the wrong one gives a
  // different number.
  const Rect secondary(1512, 300, 1920, 1080);
  h.toolkit.setScreens({main, secondary});
  // The index refers to the list just passed to `setScreens`, so 1 is the secondary screen.
  h.toolkit.statusBar().setItemScreen(1);
  h.defaults.set(key::kHideWhenIdle, DefaultsValue(true));
  h.start();
  ASSERT_FALSE(h.controller->statusItem()->isVisible());

  // The start comes before the list that shows the item: it hangs from the
  // item all the same.
  h.showRows({copyRow("r1", 95)});
  h.advance(0.5);
  ASSERT_TRUE(h.startPanel());
  ASSERT_TRUE(h.controller->statusItem()->isVisible());
  // Read after the start, since the item was hidden before and its frame counts only now that it
  // is shown.
  const Rect item = *h.button().windowFrame();
  EXPECT_DOUBLE_EQ(h.startPanel()->frame().maxY(), item.minY() - 4);
  EXPECT_TRUE(h.startPanel()->frame().intersects(secondary));

  // Finished, the item hides again: a notice now takes the corner of its
  // screen, under the menu bar, not the main screen's.
  h.showFinder({});
  // Lets the copy end, its own finish notice run out and the item hide, so that the notice shown
  // next has no item to hang from.
  h.advance(10);
  ASSERT_FALSE(h.controller->statusItem()->isVisible());
  h.controller->showFinishNotice(kComplete, 5.0);
  ASSERT_TRUE(h.finishPanel());
  const Rect panel = h.finishPanel()->frame();
  // The right edge lands at 3432 - 8 = 3424. Using the main screen's edge would give 1504.
  EXPECT_DOUBLE_EQ(panel.maxX(), secondary.maxX() - 8);
  EXPECT_DOUBLE_EQ(panel.maxY(), secondary.maxY() - kStatusBarThickness - 6);
}

TEST_F(MenuBarControllerTest, ManyTransfersScrollInsideAPopoverThatStaysOnScreen) {
  h.start();
  std::vector<ProgressRowDescription> rows;
  // 25 rows from 10 to 34 percent, with distinct ids so that each counts as its own transfer.
  for (int i = 0; i < 25; ++i) rows.push_back(copyRow("r" + std::to_string(i), 10 + i));
  h.showRows(rows);
  h.advance(0.5);
  ASSERT_EQ(h.store->transfers().size(), 25u);
  h.controller->openPopover();
  h.runtime.runUntilIdle();
  ASSERT_TRUE(h.popoverShownNow());
  const Rect screen = *h.toolkit.screens().mainScreen();
  const Rect frame = h.controller->popover()->window()->frame();
  EXPECT_GE(frame.minY(), screen.minY());
  // Limited at both ends: no lower than the screen's bottom edge and no higher than the item. The
  // extra rows have to scroll inside that space.
  EXPECT_LE(frame.maxY(), h.button().windowFrame()->minY());
  EXPECT_EQ(frame.width(), 320);
  // Every row is still there to scroll to, and the footer works.
  const View& content = h.controller->content()->view();
  const View* list = firstOfType(content, ViewType::scroll);
  ASSERT_NE(list, nullptr);
  // The scroll view's first child holds the rows, so counting its children includes those outside
  // the scrolled area.
  EXPECT_EQ(list->children[0].children.size(), 25u);
  EXPECT_EQ(h.input.tap("Quit"), std::nullopt);
  EXPECT_TRUE(h.toolkit.application().terminateRequested());
}

TEST_F(MenuBarControllerTest, AFewTransfersMakeThePopoverNoTallerThanTheyNeed) {
  h.start();
  h.showRows({copyRow("r1", 10), copyRow("r2", 20)});
  h.advance(0.5);
  h.controller->openPopover();
  h.runtime.runUntilIdle();
  const View& content = h.controller->content()->view();
  const View* list = firstOfType(content, ViewType::scroll);
  ASSERT_NE(list, nullptr);
  // Both heights are measured at the same width. Equal values mean that the scroll area neither
  // cuts the two rows off nor leaves empty space below them.
  EXPECT_EQ(fittingSize(*list, 296).height, fittingSize(list->children[0], 296).height);
}

TEST_F(MenuBarControllerTest, OnASecondaryDisplayTheNoticeHangsUnderTheItemThere) {
  const Rect main(0, 0, 1512, 982);
  const Rect secondary(1512, 300, 1920, 1080);
  h.toolkit.setScreens({main, secondary});
  h.toolkit.statusBar().setItemScreen(1);
  h.start();
  h.controller->showFinishNotice(kComplete, 5.0);
  ASSERT_TRUE(h.finishPanel());
  const Rect item = *h.button().windowFrame();
  // Makes sure the item really is on the secondary screen; otherwise the panel checks below would
  // say nothing about it.
  ASSERT_TRUE(item.intersects(secondary));
  const Rect panel = h.finishPanel()->frame();
  EXPECT_DOUBLE_EQ(panel.maxY(), item.minY() - 4);
  EXPECT_DOUBLE_EQ(panel.maxX(), secondary.maxX() - 8);  // the item sits near the right edge
  EXPECT_TRUE(panel.intersects(secondary));
  EXPECT_FALSE(panel.intersects(main));
}

TEST_F(MenuBarControllerTest, AFinishWhileThePopoverIsOpenWaitsAndGetsItsWholeTimeAfter) {
  h.start();
  h.controller->openPopover();
  h.runtime.runUntilIdle();
  h.controller->showFinishNotice(kComplete, 5.0);
  ASSERT_TRUE(h.finishPanel());
  // The panel exists but stays hidden, since it would otherwise overlap the open popover.
  EXPECT_FALSE(h.finishPanel()->isVisible());
  // The timeout is parked, not started. That is why the 20 seconds below don't use it up.
  EXPECT_EQ(h.controller->finishNotice()->pendingTimeout(), 5.0);
  h.advance(20);
  ASSERT_TRUE(h.finishPanel());

  h.controller->popover()->performClose();
  EXPECT_TRUE(h.finishPanel()->isVisible());
  // The full five seconds count from the closing: still there at 4.9, gone at 5.1.
  h.advance(4.9);
  EXPECT_TRUE(h.finishPanel());
  h.advance(0.2);
  EXPECT_FALSE(h.finishPanel());
}

TEST_F(MenuBarControllerTest, ANoticeWhoseTimeRunsOutUnderThePopoverDoesNotComeBack) {
  h.start();
  h.controller->showFinishNotice(kComplete, 5.0);
  h.advance(1);
  h.controller->openPopover();
  h.runtime.runUntilIdle();
  ASSERT_TRUE(h.finishPanel());
  EXPECT_FALSE(h.finishPanel()->isVisible());
  // This notice was on screen before the popover opened, so its clock keeps running underneath: 1
  // + 4.5 = 5.5 seconds, past its limit of five. A notice that arrives under the popover has its
  // clock held back instead.
  h.advance(4.5);
  EXPECT_FALSE(h.finishPanel());
  h.controller->popover()->performClose();
  EXPECT_FALSE(h.finishPanel());
}

TEST_F(MenuBarControllerTest, ANoticeThatStaysSurvivesPopoverOpenings) {
  h.start();
  h.controller->showFinishNotice(kComplete, std::nullopt);
  // Twice, so that a notice which is restored once but lost on the next opening is caught as well.
  for (int i = 0; i < 2; ++i) {
    h.controller->openPopover();
    h.runtime.runUntilIdle();
    h.advance(60);
    h.controller->popover()->performClose();
  }
  ASSERT_TRUE(h.finishPanel());
  EXPECT_TRUE(h.finishPanel()->isVisible());
  // With no timeout, a click on the notice is what removes it.
  EXPECT_EQ(h.input.tap("Transfer complete"), std::nullopt);
  EXPECT_FALSE(h.finishPanel());
}

TEST_F(MenuBarControllerTest, OpeningThePopoverRemovesTheStartNotice) {
  h.start();
  h.showRows({copyRow("r1", 10)});
  h.advance(0.5);
  ASSERT_TRUE(h.startPanel());
  h.controller->openPopover();
  h.runtime.runUntilIdle();
  EXPECT_FALSE(h.startPanel());
}

TEST_F(MenuBarControllerTest, SettingsClosesThePopoverBeforeTheWindowOpens) {
  h.start();
  h.controller->openPopover();
  h.runtime.runUntilIdle();
  EXPECT_EQ(h.input.tap("Settings\u2026"), std::nullopt);
  EXPECT_EQ(h.settingsShown, std::vector<bool>{false});
  // The choice must also clear the open state, or the next click on the status item would be taken
  // as a request to close.
  EXPECT_FALSE(h.controller->presentation().isOpen);
}

TEST_F(MenuBarControllerTest, TwoQuickCancelClicksMakeTwoFullCancelRequests) {
  h.start();
  h.showRows({copyRow("r1", 10)});
  h.advance(0.5);
  h.controller->openPopover();
  h.runtime.runUntilIdle();
  // No time passes between the two clicks, so the second arrives while the first request is still
  // under way. It must be neither dropped nor merged with the first.
  EXPECT_EQ(h.input.tap("Cancel this transfer"), std::nullopt);
  EXPECT_EQ(h.input.tap("Cancel this transfer"), std::nullopt);
  h.advance(0.3);
  const auto presses = h.finder.presses();
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0].element, "r1.stop");
  EXPECT_EQ(presses[1].element, "r1.stop");
  // Each one brought Finder forward and gave the focus back to the editor.
  std::vector<ProcessID> activated;
  for (const auto& activation : h.workspace.activations()) activated.push_back(activation.target);
  // Both requests bring Finder forward before either hands the focus back. The second must still
  // return to the editor, not to the Finder it found in front.
  EXPECT_EQ(activated, (std::vector<ProcessID>{kFinderProcess, kFinderProcess, kEditorProcess,
                                               kEditorProcess}));
}

TEST_F(MenuBarControllerTest, CountsTrackedTransfersOnceEachAndQuickCopiesOnTheirOwn) {
  h.start();
  EXPECT_FALSE(h.tracked.any());
  h.showRows({copyRow("r1", 10)});
  h.advance(0.5);
  // `r1` is listed again with new progress and must not count twice; `r2` is the one addition,
  // giving 2.
  h.showRows({copyRow("r1", 20), copyRow("r2", 20, "b.zip")});
  h.advance(1);
  EXPECT_EQ(h.tracked.count(), 2u);
  h.showFinder({});
  h.advance(4);
  EXPECT_EQ(h.tracked.count(), 2u);  // their finishes were waited for

  // A finish no listed transfer waits for: a copy too quick to be listed.
  h.store->onFinish(kComplete);
  EXPECT_EQ(h.tracked.count(), 3u);
}

TEST_F(MenuBarControllerTest, ControllerGoneLeavesTheStoreCallbacksHarmlessUnderAddressSanitizer) {
  h.start();
  // The store outlives the controller here, and its callbacks fire again for the start and the
  // finish that follow. They must notice that the controller is gone.
  h.controller.reset();
  h.showRows({copyRow("r1", 10)});
  h.advance(0.5);
  h.showFinder({});
  h.advance(4);
  // There is nothing to compare. The test passes by getting here, and a use of freed memory on the
  // way is for AddressSanitizer to report.
  SUCCEED();
}

}  // namespace
}  // namespace drovane::testing
