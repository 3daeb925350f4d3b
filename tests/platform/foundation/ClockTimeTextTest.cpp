/*
 * Checks the text clockTimeText() gives for separate hours, minutes and seconds and for a single
 * number of seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/ClockTimeText.h"

namespace drovane {
namespace {

TEST(ClockTimeText, ShowsTwoDigitsForEachPartAndDashesForWhatCannotBeATime) {
  EXPECT_EQ(clockTimeText(9, 5, 7), "09:05:07");
  EXPECT_EQ(clockTimeText(23, 59, 60), "23:59:60");  // a leap second
  EXPECT_EQ(clockTimeText(24, 0, 0), "--:--:--");
  EXPECT_EQ(clockTimeText(-1, 0, 0), "--:--:--");
  EXPECT_EQ(clockTimeText(std::numeric_limits<double>::quiet_NaN()), "--:--:--");
  // This is finite but far beyond any 64-bit integer, so it has to be caught before a conversion.
  EXPECT_EQ(clockTimeText(1e300), "--:--:--");
  EXPECT_EQ(clockTimeText(1'700'000'000.5).size(), 8u);
}

}  // namespace
}  // namespace drovane
