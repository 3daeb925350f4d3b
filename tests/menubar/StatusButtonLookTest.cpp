/*
 * Checks how permission, Finder's responsiveness, the transfer count, the progress and the display
 * mode turn into an image, a title, a position and a tooltip. The inputs have a strict order:
 * missing permission wins over a silent Finder, which wins over the count, and the mode matters
 * only while transfers are running. The percentage text is tested on its own at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "menubar/StatusButtonLook.h"

namespace drovane {
namespace {

using Image = StatusButtonLook::Image;
using enum MenuBarDisplayMode;
using enum StatusImagePosition;

OverallProgress at(double fraction) { return {fraction, false}; }
// The indeterminate flag is set, so the 0 must not appear as a percentage.
const OverallProgress kNoFraction{0, true};

struct LookCase {
  const char* description;
  std::size_t count;
  OverallProgress progress;
  MenuBarDisplayMode mode;
  Image image;
  std::string title;
  StatusImagePosition position;
};

// The count appears only from two transfers on. The title carries its own gap, a space before it
// when the image leads and after it when the image trails. An empty title goes with the image
// alone. Percentages are not limited, so 1.3 reads 130%.
TEST(StatusButtonLook, FollowsTheModeTheCountAndTheProgress) {
  const LookCase cases[] = {
      {"one at 44.5 %", 1, at(0.445), percentage, Image::busy, " 45%", imageLeading},
      {"one at 0.4 %", 1, at(0.004), percentage, Image::busy, " 0%", imageLeading},
      {"one at 99.6 %", 1, at(0.996), percentage, Image::busy, " 100%", imageLeading},
      {"one at 130 %", 1, at(1.3), percentage, Image::busy, " 130%", imageLeading},
      {"three at 45 %", 3, at(0.45), percentage, Image::busy, " 3 \u00b7 45%", imageLeading},
      {"two, one without a fraction", 2, at(0.3), percentage, Image::busy, " 2 \u00b7 30%",
       imageLeading},
      {"one without a fraction", 1, kNoFraction, percentage, Image::busy, "", imageOnly},
      {"two without a fraction", 2, kNoFraction, percentage, Image::busy, " 2", imageLeading},
      {"bar, one", 1, at(0.3), bar, Image::bar, "", imageOnly},
      {"bar, two", 2, at(0.3), bar, Image::bar, "2 ", imageTrailing},
      {"bar, two without a fraction", 2, kNoFraction, bar, Image::bar, "2 ", imageTrailing},
      {"ring, one", 1, at(0.5), ring, Image::ring, "", imageOnly},
      {"ring, twelve", 12, at(0.5), ring, Image::ring, "12 ", imageTrailing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    // The first argument is the permission. The last one is omitted here and stands for a Finder
    // that responds.
    const StatusButtonLook look = statusButtonLook(true, c.count, c.progress, c.mode);
    EXPECT_EQ(look.image, c.image);
    EXPECT_EQ(look.title, c.title);
    EXPECT_EQ(look.position, c.position);
    EXPECT_EQ(look.toolTip, std::nullopt);
    EXPECT_EQ(look.progress, c.progress);
  }
}

TEST(StatusButtonLook, MissingPermissionShowsTheWarningWhateverTheRest) {
  for (const auto mode : {percentage, bar, ring}) {
    // Zero is included because the warning must also win over the idle tray.
    for (const std::size_t count : {0u, 1u, 3u}) {
      const StatusButtonLook look = statusButtonLook(false, count, at(0.5), mode);
      EXPECT_EQ(look.image, Image::warning);
      EXPECT_EQ(symbolName(look.image), "exclamationmark.triangle");
      EXPECT_EQ(look.title, "");
      EXPECT_EQ(look.position, imageOnly);
      EXPECT_EQ(look.toolTip, "Drovane needs Accessibility access");
    }
  }
}

// The hourglass appears even with no transfers, and 0.5 must not leak into the title, since it
// comes from an old answer.
TEST(StatusButtonLook, AFinderNotRespondingShowsTheHourglassInsteadOfAStalePercentage) {
  for (const auto mode : {percentage, bar, ring}) {
    for (const std::size_t count : {0u, 1u, 3u}) {
      const StatusButtonLook look = statusButtonLook(true, count, at(0.5), mode, false);
      EXPECT_EQ(symbolName(look.image), "hourglass");
      EXPECT_EQ(look.title, "");
      EXPECT_EQ(look.position, imageOnly);
      EXPECT_EQ(look.toolTip, "Finder isn\u2019t responding");
    }
  }
  // Missing permission still comes first.
  EXPECT_EQ(statusButtonLook(false, 1, at(0.5), percentage, false).image, Image::warning);
}

TEST(StatusButtonLook, NoTransfersShowThePlainTrayInEveryMode) {
  for (const auto mode : {percentage, bar, ring}) {
    const StatusButtonLook look = statusButtonLook(true, 0, kNoFraction, mode);
    EXPECT_EQ(symbolName(look.image), "tray.and.arrow.down");
    EXPECT_EQ(look.title, "");
    EXPECT_EQ(look.position, imageOnly);
    EXPECT_EQ(look.toolTip, std::nullopt);
  }
  // The busy image is the filled version of the idle tray.
  EXPECT_EQ(symbolName(Image::busy), "tray.and.arrow.down.fill");
}

// The flag is false on input, so the function itself must set it for NaN and infinity. The title
// then matches that of two transfers without a fraction.
TEST(StatusButtonLook, ADamagedFractionShowsAsIndeterminate) {
  for (const double damaged :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    const StatusButtonLook look = statusButtonLook(true, 2, at(damaged), percentage);
    EXPECT_EQ(look.title, " 2");
    EXPECT_TRUE(look.progress.indeterminate);
  }
}

// 0.125 gives 12.5 and tells the rounding rules apart: rounding halves to even would give 12.
// -0.004 rounds to a negative zero, which must lose its sign. 1e20 gives 1e22, which doesn't fit a
// 64-bit integer, so the digits can't come from such a conversion.
TEST(PercentageText, RoundsHalvesAwayFromZeroAndNeverShowsMinusZero) {
  EXPECT_EQ(percentageText(0.445), "45");
  EXPECT_EQ(percentageText(0.125), "13");
  EXPECT_EQ(percentageText(0.0), "0");
  EXPECT_EQ(percentageText(-0.004), "0");
  EXPECT_EQ(percentageText(-0.5), "-50");
  EXPECT_EQ(percentageText(1e20), "10000000000000000000000");
}

}  // namespace
}  // namespace drovane
