// Where Finder puts a new window, and where a dragged one may go.
#include <gtest/gtest.h>

#include "desktop/finder/WindowPlacement.h"

namespace drovane::desktop {
namespace {

const WindowFrame kScreen{0, 0, 1512, 958};

double overlap(const WindowFrame& a, const WindowFrame& b) {
  const double width = std::min(a.maxX(), b.maxX()) - std::max(a.x, b.x);
  const double height = std::min(a.maxY(), b.maxY()) - std::max(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

TEST(WindowPlacement, TheFirstWindowGoesToTheTopLeftAndEachNextOneBesideOrBelowTheOthers) {
  std::vector<WindowFrame> shown;
  for (int count = 0; count < 4; ++count) {
    const WindowFrame placed = placeWhereItCoversLeast(kScreen, 520, 300, shown);
    for (const WindowFrame& other : shown) EXPECT_EQ(overlap(placed, other), 0) << count;
    EXPECT_GE(placed.x, kScreen.x);
    EXPECT_LE(placed.maxX(), kScreen.maxX());
    EXPECT_GE(placed.y, kScreen.y);
    EXPECT_LE(placed.maxY(), kScreen.maxY());
    shown.push_back(placed);
  }
  EXPECT_EQ(shown[0], (WindowFrame{20, 958 - 20 - 300, 520, 300}));
  EXPECT_EQ(shown[1].maxY(), shown[0].maxY()) << "beside the first, on the same row";
}

TEST(WindowPlacement, AFullScreenTakesThePlaceCoveringLeastAndATooLargeWindowTheTopLeft) {
  // Two windows fill the left and the middle: the one free strip wins.
  const std::vector<WindowFrame> shown{{0, 0, 580, 958}, {580, 0, 580, 958}};
  const WindowFrame placed = placeWhereItCoversLeast(kScreen, 300, 300, shown);
  EXPECT_GE(placed.x, 1160);
  EXPECT_EQ(overlap(placed, shown[0]) + overlap(placed, shown[1]), 0);

  const WindowFrame huge = placeWhereItCoversLeast(kScreen, 2000, 2000, shown);
  EXPECT_EQ(huge.x, 20);
  EXPECT_EQ(huge.maxY(), 958 - 20);
}

TEST(WindowPlacement, ADraggedWindowKeepsItsTitleBarAndAGripOnScreen) {
  struct Case {
    WindowFrame dragged;
    WindowFrame kept;
  };
  const Case cases[] = {
      {{100, 200, 520, 300}, {100, 200, 520, 300}},         // inside: where it was dropped
      {{100, 900, 520, 300}, {100, 958 - 300, 520, 300}},   // title bar under the menu bar
      {{100, -400, 520, 300}, {100, 28 - 300, 520, 300}},   // below the screen: title bar stays
      {{-700, 200, 520, 300}, {60 - 520, 200, 520, 300}},   // off the left: a grip stays
      {{1500, 200, 520, 300}, {1512 - 60, 200, 520, 300}},  // off the right
  };
  for (const Case& each : cases) {
    EXPECT_EQ(keptWithinReach(each.dragged, kScreen, 28, 60), each.kept)
        << each.dragged.x << ", " << each.dragged.y;
  }
}

}  // namespace
}  // namespace drovane::desktop
