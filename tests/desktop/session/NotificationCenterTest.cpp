// The session's notification centre: banners that end on their own, and a
// re-post that shows again for the whole time.
#include <gtest/gtest.h>

#include "desktop/session/NotificationCenter.h"
#include "platform/runtime/VirtualRuntime.h"

namespace drovane::desktop {
namespace {

constexpr const char* kBundle = "com.example.drovane";
constexpr ProcessID kPid = 4242;

class NotificationCenterTest : public ::testing::Test {
 protected:
  NotificationCenterTest() { centre.setStatus(kBundle, NotificationAuthorization::authorized); }

  bool post(std::string id, std::string title) {
    return centre.post({std::move(id), kBundle, kPid, std::move(title), "", true});
  }
  bool banner(std::string_view id) const {
    for (const DeliveredNotification& each : centre.delivered()) {
      if (each.id == id) return each.banner;
    }
    ADD_FAILURE() << "not delivered: " << id;
    return false;
  }

  VirtualRuntime runtime;
  int changes = 0;
  NotificationCenter centre{runtime, [this] { ++changes; }};
};

TEST_F(NotificationCenterTest, a_banner_ends_after_its_time_and_the_notification_stays_listed) {
  ASSERT_TRUE(post("N1", "Transfer complete"));
  runtime.advanceBy(kBannerSeconds - 0.1);
  EXPECT_TRUE(banner("N1"));
  EXPECT_EQ(changes, 0);
  runtime.advanceBy(0.1);
  EXPECT_FALSE(banner("N1"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(centre.delivered().size(), 1u);
}

TEST_F(NotificationCenterTest,
       a_repost_shows_for_the_whole_time_again_and_a_removed_one_is_left_alone) {
  ASSERT_TRUE(post("N1", "Transfer started"));
  ASSERT_TRUE(post("N2", "Another"));
  runtime.advanceBy(3);
  ASSERT_TRUE(post("N1", "Transfer complete"));
  centre.remove(kPid, {"N2"});
  runtime.advanceBy(kBannerSeconds - 3);
  EXPECT_TRUE(banner("N1")) << "the first posting's timer does not end the second";
  EXPECT_EQ(changes, 0);
  runtime.advanceBy(3);
  EXPECT_FALSE(banner("N1"));
  EXPECT_EQ(changes, 1);
}

TEST_F(NotificationCenterTest, nothing_is_delivered_or_timed_for_an_application_not_allowed) {
  centre.setStatus(kBundle, NotificationAuthorization::denied);
  EXPECT_FALSE(post("N1", "Transfer complete"));
  runtime.advanceBy(kBannerSeconds * 2);
  EXPECT_TRUE(centre.delivered().empty());
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace drovane::desktop
