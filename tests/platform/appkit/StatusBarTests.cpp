/*
 * Covers the layout of status items in the menu bar, the states their buttons can be in, and the
 * choice of a screen for a rectangle. Items are placed from the right, beside the room kept for
 * system items, and their frames are read again after each change to the screens, visibility or
 * content. The bar does not keep an item alive, so tests must hold the returned pointer for as
 * long as the item should take up room.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/appkit/Toolkit.h"
#include "platform/runtime/VirtualRuntime.h"

namespace drovane {
namespace {

using ::testing::Optional;

class StatusBarTest : public ::testing::Test {
 protected:
  VirtualRuntime runtime;
  Toolkit toolkit{runtime};
  // Refers into the toolkit, so it must be declared after it.
  StatusBar& bar = toolkit.statusBar();
};

TEST_F(StatusBarTest, ItemsSitRightToLeftUnderTheTopOfTheScreenAndGrowWithTheirContent) {
  toolkit.setScreens({Rect(0, 0, 1512, 982)});
  auto first = bar.statusItem(kVariableStatusItemLength);
  auto second = bar.statusItem(30);
  first->button()->setImage(Image::symbol("tray.and.arrow.down.fill"));
  first->button()->setImagePosition(ImagePosition::imageOnly);
  double imageOnly = first->width();
  // The symbol is 16 points wide and the button adds 8 points around it.
  EXPECT_EQ(imageOnly, 16 + 8);

  first->button()->setTitle(" 3 · 45%");
  EXPECT_EQ(first->width(), imageOnly) << "an image-only button shows no title";
  first->button()->setImagePosition(ImagePosition::imageLeading);
  EXPECT_GT(first->width(), imageOnly + 30);

  Rect frame = *first->frame();
  EXPECT_EQ(frame.maxX(), 1512 - kSystemStatusItemsWidth);
  EXPECT_EQ(frame.minY(), 982 - bar.thickness());
  EXPECT_EQ(frame.height(), kStatusBarThickness);
  // The second item's right edge touches the first one's left edge, with no gap.
  EXPECT_THAT(second->frame(), Optional(Rect(frame.minX() - 30, frame.minY(), 30, 24)));

  first->setVisible(false);
  EXPECT_EQ(first->frame(), std::nullopt);
  EXPECT_EQ(first->button()->windowFrame(), std::nullopt);
  EXPECT_TRUE(first->button()->bounds().isEmpty());
  EXPECT_EQ(second->frame()->maxX(), 1512 - kSystemStatusItemsWidth)
      << "a hidden item takes no room";
}

TEST_F(StatusBarTest, TheItemScreenMayBeASecondaryDisplay) {
  toolkit.setScreens({Rect(0, 0, 1512, 982), Rect(1512, -200, 2560, 1440)});
  auto item = bar.statusItem(40);
  bar.setItemScreen(1);
  // The right edge is 1512 + 2560 - 52 = 4020, so the 40-point item starts at 3980. The screen's
  // top is -200 + 1440 = 1240, and the 24-point bar hangs below it.
  EXPECT_THAT(item->frame(), Optional(Rect(1512 + 2560 - 52 - 40, 1240 - 24, 40, 24)));
  bar.setItemScreen(7);  // past the list: the main screen
  EXPECT_EQ(item->frame()->maxY(), 982);
  toolkit.setScreens({});
  EXPECT_EQ(item->frame(), std::nullopt);
}

TEST_F(StatusBarTest, ButtonWindowsMayBeMissingEmptyOrTheButtonAbsent) {
  auto item = bar.statusItem(40);
  ASSERT_NE(item->button(), nullptr);
  EXPECT_EQ(item->button()->bounds(), Rect(0, 0, 40, 24));
  EXPECT_EQ(item->button()->rectOnScreen(Rect(0, 0, 40, 24)), item->frame());

  // Here the window exists but the bounds are empty, unlike the missing case below, where the
  // window frame is absent too.
  bar.setButtonWindow(ButtonWindow::emptyBounds);
  EXPECT_TRUE(item->button()->windowFrame().has_value());
  EXPECT_TRUE(item->button()->bounds().isEmpty());

  bar.setButtonWindow(ButtonWindow::missing);
  EXPECT_EQ(item->button()->windowFrame(), std::nullopt);
  EXPECT_TRUE(item->button()->bounds().isEmpty());

  bar.setButtonWindow(ButtonWindow::noButton);
  EXPECT_EQ(item->button(), nullptr);
}

TEST_F(StatusBarTest, AReleasedItemLeavesTheBarAndAClickRunsTheAction) {
  auto kept = bar.statusItem(kVariableStatusItemLength);
  int clicks = 0;
  kept->button()->setAction([&] { ++clicks; });
  kept->button()->performClick();
  EXPECT_EQ(clicks, 1);
  // Resetting the returned pointer drops the last owner, so the item leaves the bar and only the
  // kept one is counted.
  bar.statusItem(20).reset();
  EXPECT_EQ(bar.items().size(), 1u);
}

TEST(Screens, TheFirstIntersectingScreenIsChosenInListOrder) {
  ScreenList screens;
  screens.setFrames({Rect(0, 0, 100, 100), Rect(100, 0, 100, 100)});
  EXPECT_EQ(screens.mainScreen(), Rect(0, 0, 100, 100));
  // This rectangle spans x 90 to 110 and meets both screens, so the earlier one in the list wins.
  EXPECT_EQ(screens.firstIntersecting(Rect(90, 10, 20, 20)), Rect(0, 0, 100, 100));
  EXPECT_EQ(screens.firstIntersecting(Rect(150, 10, 20, 20)), Rect(100, 0, 100, 100));
  EXPECT_EQ(screens.firstIntersecting(Rect(300, 10, 20, 20)), std::nullopt);
  // The point lies inside the first screen, so only the zero size can rule it out.
  EXPECT_EQ(screens.firstIntersecting(Rect(50, 50, 0, 0)), std::nullopt)
      << "an empty rectangle meets nothing";
}

}  // namespace
}  // namespace drovane
