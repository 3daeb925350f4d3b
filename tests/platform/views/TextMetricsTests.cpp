/*
 * Checks that text measuring uses an installed measurer and falls back to the built-in estimates
 * without one.
 */
#include <gtest/gtest.h>

#include "platform/views/TextMetrics.h"

namespace drovane {
namespace {

TEST(TextMetrics, AnInstalledMeasurerReplacesTheEstimateUntilItIsRemoved) {
  EXPECT_EQ(textWidth("Copy", 13), estimatedTextWidth("Copy", 13));
  // Copy has 4 characters, so size 10 gives 4 * 10 = 40 wide and 10 + 3 = 13 high.
  installTextMeasurer({[](std::string_view text, double size) { return text.size() * size; },
                       [](double size) { return size + 3; }});
  EXPECT_EQ(textWidth("Copy", 10), 40);
  EXPECT_EQ(lineHeight(10), 13);
  installTextMeasurer({});
  EXPECT_EQ(textWidth("Copy", 13), estimatedTextWidth("Copy", 13));
  EXPECT_EQ(lineHeight(10), estimatedLineHeight(10));
}

}  // namespace
}  // namespace drovane
