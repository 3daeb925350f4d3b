/*
 * Checks a wrapper that passes accessibility messages on to another implementation until a budget
 * is spent, and then refuses them itself. The in-memory Finder behind it counts what reaches it,
 * so the tests can compare the walk's own tally with the messages that really arrived. The walk
 * also remembers which elements it has met.
 */
#include <gtest/gtest.h>

#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/AXReads.h"
#include "platform/accessibility/BoundedWalk.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/runtime/ManualClock.h"

namespace drovane {
namespace {

class BoundedWalkTest : public ::testing::Test {
 protected:
  BoundedWalkTest() {
    FinderState state;
    state.windows = {ElementDescription("AXWindow", "w").title("Copy")};
    ax.setState(std::move(state));
  }

  AXUIElement window() { return ax.element("w"); }

  ManualClock clock;
  InMemoryAccessibility ax{clock};
};

TEST_F(BoundedWalkTest, PassesMessagesOnUntilTheBudgetIsSpentThenRefusesThemUnsent) {
  BoundedWalk walk(ax, 3);
  EXPECT_EQ(stringAttribute(walk, window(), ax::kTitle), "Copy");
  // Setting a timeout spends budget like a read does: title, timeout and role make up the three.
  EXPECT_EQ(walk.setMessagingTimeout(window(), 1.5f), AXError::success);
  EXPECT_EQ(stringAttribute(walk, window(), ax::kRole), "AXWindow");
  EXPECT_FALSE(walk.cutShort()) << "spending the whole budget is not running out";

  // To the caller a refused message looks like an ordinary failure; only cutShort() tells the two
  // apart.
  EXPECT_EQ(stringAttribute(walk, window(), ax::kTitle), std::nullopt);
  EXPECT_EQ(firstChildren(walk, window(), 16), std::nullopt);
  EXPECT_EQ(walk.performAction(window(), ax::kPressAction), AXError::failure);
  EXPECT_TRUE(walk.cutShort());
  EXPECT_EQ(walk.sent(), 3u);
  EXPECT_EQ(ax.messageCount(), 3u);
}

TEST_F(BoundedWalkTest, CreatingElementsAndTrustChecksAreNoMessages) {
  // Zero budget leaves no room for a single message, so these calls succeed only if they are free.
  BoundedWalk walk(ax, 0);
  EXPECT_EQ(walk.createApplication(501), ax.createApplication(501));
  EXPECT_EQ(walk.createSystemWide(), ax.createSystemWide());
  EXPECT_TRUE(walk.isProcessTrusted());
  EXPECT_FALSE(walk.cutShort());
  EXPECT_EQ(ax.messageCount(), 0u);
}

TEST_F(BoundedWalkTest, EachElementIsAFirstVisitOnlyOnce) {
  BoundedWalk walk(ax, 10);
  EXPECT_TRUE(walk.firstVisit(window()));
  EXPECT_FALSE(walk.firstVisit(window()));
  EXPECT_TRUE(walk.firstVisit(ax.element("other")));
  // A new walk starts afresh.
  BoundedWalk next(ax, 10);
  EXPECT_TRUE(next.firstVisit(window()));
}

}  // namespace
}  // namespace drovane
