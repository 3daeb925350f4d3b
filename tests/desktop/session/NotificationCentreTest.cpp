// The session's notification centre: banners that end on their own, and a
// re-post that shows again for the whole time.
#include <gtest/gtest.h>

#include "desktop/session/NotificationCentre.h"
#include "platform/runtime/VirtualRuntime.h"

namespace drovane::desktop {
namespace {

constexpr const char* kBundle = "com.example.drovane";

class NotificationCentreTest : public ::testing::Test {
 protected:
  // The centre refuses posts for a denied bundle, so each test starts from an authorized one; the
  // last test overrides this.
  NotificationCentreTest() { centre.setStatus(kBundle, NotificationAuthorization::authorized); }

  bool post(std::string id, std::string title) {
    return centre.post({std::move(id), kBundle, std::move(title), "", true});
  }
  // An id that is not listed is recorded as a test failure, so EXPECT_FALSE(banner(id)) cannot
  // pass merely because the notification has gone.
  bool banner(std::string_view id) const {
    for (const DeliveredNotification& each : centre.delivered()) {
      if (each.id == id) return each.banner;
    }
    ADD_FAILURE() << "not delivered: " << id;
    return false;
  }

  // The runtime and the counter come before the centre because it holds on to both through its
  // arguments; they must be built first and destroyed last.
  VirtualRuntime runtime;
  int changes = 0;
  NotificationCentre centre{runtime, [this] { ++changes; }};
};

TEST_F(NotificationCentreTest, ABannerEndsAfterItsTimeAndTheNotificationStaysListed) {
  ASSERT_TRUE(post("N1", "Transfer complete"));
  runtime.advanceBy(kBannerSeconds - 0.1);
  EXPECT_TRUE(banner("N1"));
  EXPECT_EQ(changes, 0);
  runtime.advanceBy(0.1);
  EXPECT_FALSE(banner("N1"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(centre.delivered().size(), 1u);
}

TEST_F(NotificationCentreTest, ARepostShowsForTheWholeTimeAgainAndARemovedOneIsLeftAlone) {
  ASSERT_TRUE(post("N1", "Transfer started"));
  ASSERT_TRUE(post("N2", "Another"));
  runtime.advanceBy(3);
  ASSERT_TRUE(post("N1", "Transfer complete"));
  centre.remove(kBundle, {"N2"});
  // The clock now stands at kBannerSeconds, when the timers of N1's first posting and of the
  // removed N2 would be due. N1's second posting was made at 3, so it ends at kBannerSeconds + 3.
  runtime.advanceBy(kBannerSeconds - 3);
  EXPECT_TRUE(banner("N1")) << "the first posting's timer does not end the second";
  EXPECT_EQ(changes, 0);
  runtime.advanceBy(3);
  EXPECT_FALSE(banner("N1"));
  EXPECT_EQ(changes, 1);
}

TEST_F(NotificationCentreTest, NothingIsDeliveredOrTimedForAnApplicationNotAllowed) {
  centre.setStatus(kBundle, NotificationAuthorization::denied);
  EXPECT_FALSE(post("N1", "Transfer complete"));
  // Twice the banner time would let a timer set for the refused post fire and be counted.
  runtime.advanceBy(kBannerSeconds * 2);
  EXPECT_TRUE(centre.delivered().empty());
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace drovane::desktop
