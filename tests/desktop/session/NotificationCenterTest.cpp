// The session's notification centre: banners that end on their own, and a
// re-post that shows again for the whole time.
#include <gtest/gtest.h>

#include "desktop/session/NotificationCenter.h"
#include "desktop/session/SessionLimits.h"
#include "platform/runtime/VirtualRuntime.h"

namespace drovane::desktop {
namespace {

constexpr const char* kBundle = "com.example.drovane";
constexpr ProcessID kPid = 4242;

// Drives the centre in virtual time and counts its change callbacks. The bundle is authorised up
// front, because posts are refused otherwise.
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
    // An id that is not listed fails the test by itself, so a false result cannot pass for an
    // ended banner.
    ADD_FAILURE() << "not delivered: " << id;
    return false;
  }

  // The runtime and the counter come before the centre, which uses both.
  VirtualRuntime runtime;
  int changes = 0;
  NotificationCenter centre{runtime, [this] { ++changes; }};
};

TEST_F(NotificationCenterTest, ABannerEndsAfterItsTimeAndTheNotificationStaysListed) {
  ASSERT_TRUE(post("N1", "Transfer complete"));
  runtime.advanceBy(kBannerSeconds - 0.1);
  EXPECT_TRUE(banner("N1"));
  // Posting does not call back; only the banner's end does.
  EXPECT_EQ(changes, 0);
  runtime.advanceBy(0.1);
  EXPECT_FALSE(banner("N1"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(centre.delivered().size(), 1u);
}

TEST_F(NotificationCenterTest, ARepostShowsForTheWholeTimeAgainAndARemovedOneIsLeftAlone) {
  ASSERT_TRUE(post("N1", "Transfer started"));
  ASSERT_TRUE(post("N2", "Another"));
  // The first timer is due at kBannerSeconds. The second posting at 3 moves the end to
  // kBannerSeconds + 3, so at kBannerSeconds the banner must still show.
  runtime.advanceBy(3);
  ASSERT_TRUE(post("N1", "Transfer complete"));
  centre.remove(kPid, {"N2"});
  runtime.advanceBy(kBannerSeconds - 3);
  EXPECT_TRUE(banner("N1")) << "the first posting's timer does not end the second";
  EXPECT_EQ(changes, 0);
  runtime.advanceBy(3);
  EXPECT_FALSE(banner("N1"));
  // One change, not two: neither N1's first timer nor that of the removed N2 reports anything.
  EXPECT_EQ(changes, 1);
}

TEST_F(NotificationCenterTest, NothingIsDeliveredOrTimedForAnApplicationNotAllowed) {
  centre.setStatus(kBundle, NotificationAuthorization::denied);
  EXPECT_FALSE(post("N1", "Transfer complete"));
  runtime.advanceBy(kBannerSeconds * 2);
  EXPECT_TRUE(centre.delivered().empty());
  EXPECT_EQ(changes, 0);
}

TEST_F(NotificationCenterTest, ConnectionsOfOneApplicationKeepTheirOwnRepliesAndNotifications) {
  constexpr const char* kOther = "com.example.other";
  std::vector<std::string> answered;
  centre.requestAuthorization(kOther, 1, [&](bool granted) {
    answered.push_back(granted ? "first granted" : "first denied");
  });
  centre.requestAuthorization(kOther, 2, [&](bool granted) {
    answered.push_back(granted ? "second granted" : "second denied");
  });
  // The first goes away: the second still waits, and the prompt stays.
  centre.dropConnection(1);
  // Both connections share one prompt for the bundle, which stays while either of them waits.
  EXPECT_EQ(centre.toJSON()["prompts"], nlohmann::json::array({kOther}));
  ASSERT_TRUE(centre.answerPrompt(kOther, true));
  // The dropped connection's reply is not called, not even as a denial.
  EXPECT_EQ(answered, std::vector<std::string>{"second granted"});

  // Two processes of one bundle post the same id: two notifications.
  constexpr ProcessID kSecondPid = 4343;
  ASSERT_TRUE(post("N1", "from the first"));
  ASSERT_TRUE(centre.post({"N1", kBundle, kSecondPid, "from the second", "", true}));
  ASSERT_EQ(centre.delivered().size(), 2u);
  // Removal goes by process as well as id, so the other process keeps its N1.
  centre.remove(kPid, {"N1"});
  ASSERT_EQ(centre.delivered().size(), 1u);
  auto response = centre.respond("N1");
  ASSERT_TRUE(response);
  EXPECT_EQ(response->pid, kSecondPid);
}

TEST_F(NotificationCenterTest, ALongListMakesRoomByDroppingTheOldest) {
  // Ten more than fit are posted, so N0 to N9 drop out and N10 becomes the oldest.
  for (std::size_t index = 0; index < kMaxDeliveredNotifications + 10; ++index)
    ASSERT_TRUE(post("N" + std::to_string(index), "title"));
  ASSERT_EQ(centre.delivered().size(), kMaxDeliveredNotifications);
  EXPECT_EQ(centre.delivered().front().id, "N10");
  EXPECT_EQ(centre.delivered().back().id, "N" + std::to_string(kMaxDeliveredNotifications + 9));
}

}  // namespace
}  // namespace drovane::desktop
