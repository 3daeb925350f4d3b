// The session's displays: what --screens accepts, and how they stand.
#include <gtest/gtest.h>

#include "desktop/session/Displays.h"

namespace drovane::desktop {
namespace {

using nlohmann::json;

TEST(Displays, StandSideBySideWithTheirTopsLevelAndTheFirstAsTheMainScreen) {
  std::string error;
  auto displays = Displays::parse("1512x982,1280x800,800x1280", error);
  ASSERT_TRUE(displays) << error;
  // Heights count upwards, so level tops need y = 982 - height: 982 - 800 = 182 and 982 - 1280 =
  // -298. Each x is the sum of the widths before it, as in 1512 + 1280 = 2792.
  EXPECT_EQ(displays->framesJSON(), json::parse(R"([[0, 0, 1512, 982], [1512, 182, 1280, 800],
                                                    [2792, -298, 800, 1280]])"));
  EXPECT_EQ(Displays().framesJSON(), json::parse("[[0, 0, 1512, 982]]"));
}

TEST(Displays, RefuseWhatIsNotAListOfSizes) {
  // 319 and 8193 are well formed but out of range, and five valid sizes are one list too long.
  for (const char* text :
       {"", "1512", "1512x", "x982", "1512x982,", ",1512x982", "1512X982", "1512x982x3",
        "-1512x982", "319x982", "1512x8193", "1e3x982", "1512 x 982", "99999999999x982",
        "800x600,800x600,800x600,800x600,800x600"}) {
    std::string error;
    EXPECT_FALSE(Displays::parse(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace drovane::desktop
