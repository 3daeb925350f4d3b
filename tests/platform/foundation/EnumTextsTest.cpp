/*
 * Checks that an EnumTexts table turns values into texts and texts back into values, matching case
 * and spaces exactly.
 */
#include <gtest/gtest.h>

#include "platform/foundation/EnumTexts.h"

namespace drovane {
namespace {

// The last value is kept out of kShadeTexts so that the test can look up one the table lacks.
enum class Shade { light, dark, unlisted };

constexpr EnumTexts<Shade, 2> kShadeTexts{{{{Shade::light, "light"}, {Shade::dark, "dark"}}}};

TEST(EnumTexts, ReadsBothWaysExactly) {
  // As a static_assert this also proves that the lookup works at compile time.
  static_assert(kShadeTexts.text(Shade::dark) == "dark");
  EXPECT_EQ(kShadeTexts.text(Shade::light), "light");
  EXPECT_EQ(kShadeTexts.parse("dark"), Shade::dark);
  for (const char* text : {"Dark", "dark ", "", "unlisted"}) {
    EXPECT_EQ(kShadeTexts.parse(text), std::nullopt) << text;
  }
  EXPECT_EQ(kShadeTexts.text(Shade::unlisted), "light") << "outside the table: the first text";
}

}  // namespace
}  // namespace drovane
