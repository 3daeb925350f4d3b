/*
 * Checks the order of delayed items without any clock: takeThrough hands over the items up to a
 * woken ticket, and the fixture runs them and gathers their names in one string.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/runtime/DelayedWork.h"

namespace drovane {
namespace {

class DelayedWorkTest : public ::testing::Test {
 protected:
  DelayedWork::Ticket add(double due, std::string name) {
    return work.add(due, [this, name] { ran += name; });
  }
  void wake(DelayedWork::Ticket ticket) {
    for (auto& item : work.takeThrough(ticket)) item();
  }

  DelayedWork work;
  std::string ran;
};

TEST_F(DelayedWorkTest, AWakeRunsItsItemAndEveryEarlierOneInDueThenPostingOrder) {
  const auto a = add(1.0, "a");
  const auto b = add(1.0, "b");
  const auto c = add(0.5, "c");
  const auto d = add(2.0, "d");
  // Item c is due at 0.5 and a was posted before b for the same 1.0, so both go ahead of b, while
  // d at 2.0 stays.
  wake(b);  // the system woke the second item of the same moment first
  EXPECT_EQ(ran, "cab");
  wake(a);
  wake(c);
  EXPECT_EQ(ran, "cab") << "items already run are not run again";
  EXPECT_EQ(work.pending(), 1u);
  wake(d);
  EXPECT_EQ(ran, "cabd");
  EXPECT_EQ(work.pending(), 0u);
}

TEST_F(DelayedWorkTest, AWakeNeverRunsLaterItemsAndANotANumberDueCountsAsZero) {
  const auto late = add(5.0, "late");
  // Counted as zero, this sorts ahead of the item due at 5.0 although it was added after it.
  const auto now = add(std::nan(""), "now");
  wake(now);
  EXPECT_EQ(ran, "now");
  wake(late);
  EXPECT_EQ(ran, "nowlate");
}

}  // namespace
}  // namespace drovane
