/*
 * Runs noticeOrigin() over a table of screens and anchors for one panel size and compares the
 * origin it returns. The coordinates grow upwards and the origin is the panel's lower left corner,
 * so hanging under an item means a smaller y.
 */
#include <gtest/gtest.h>

#include "menubar/NoticePlacement.h"

namespace drovane {
namespace {

const Size kPanel{300, 72};

ScreenList screensOf(std::vector<Rect> frames) {
  ScreenList screens;
  screens.setFrames(std::move(frames));
  return screens;
}

struct PlacementCase {
  const char* description;
  std::vector<Rect> screens;
  std::optional<Rect> anchor;
  std::optional<Point> origin;
  std::optional<Rect> homeScreen = std::nullopt;
};

TEST(NoticeOrigin, HangsUnderTheAnchorInsideItsScreen) {
  const Rect main(0, 0, 1512, 982);
  const Rect right(1512, 200, 1920, 1080);
  // In the first case the item's centre is 1020, so x is 1020 - 150 = 870, and y is 958 - 4 - 72 =
  // 882. The right limit is 1512 - 300 - 8 = 1204. On the 310 point screen that limit is 2, which
  // beats the left margin of 8. Only x is limited: the anchor at y 5000 gives 4924, above every
  // screen.
  const PlacementCase cases[] = {
      {"centred 4 points under the item", {main}, Rect(1000, 958, 40, 24), Point{870, 882}},
      {"kept 8 points from the right edge", {main}, Rect(1480, 958, 24, 24), Point{1204, 882}},
      {"kept 8 points from the left edge", {main}, Rect(10, 958, 24, 24), Point{8, 882}},
      {"on the secondary screen that holds the item",
       {main, right},
       Rect(3390, 1256, 24, 24),
       Point{3124, 1180}},
      {"the right-edge rule wins on a narrow screen",
       {Rect(0, 0, 310, 600)},
       Rect(100, 576, 24, 24),
       Point{2, 500}},
      {"an anchor off every screen uses the main screen",
       {main, right},
       Rect(5000, 5000, 24, 24),
       Point{1204, 4924}},
      {"no screen at all: the anchor itself bounds it (its right edge wins)",
       {},
       Rect(500, 500, 40, 24),
       Point{232, 424}},
      {"no anchor: the main screen's top-right corner",
       {main, right},
       std::nullopt,
       Point{1204, 880}},
      {"no anchor: the corner of the screen that holds the item",
       {main, right},
       std::nullopt,
       Point{3124, 1178},
       right},
      {"no anchor and no screen: left where it is", {}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(noticeOrigin(kPanel, c.anchor, c.homeScreen, screensOf(c.screens)), c.origin);
  }
}

}  // namespace
}  // namespace drovane
