/*
 * Runs InMemoryNotificationCenter on a VirtualRuntime, so answers arrive when a test moves the
 * clock or drains the queue, with no real waiting. The fixture owns both objects and keeps the
 * latest authorization answer, which the tests read after driving the runtime. Between them the
 * tests take a notification through permission, adding, presentation and response, and check that
 * answers are not given inline. The last test covers the mapping between statuses and their names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/notifications/InMemoryNotificationCenter.h"
#include "platform/runtime/VirtualRuntime.h"

namespace drovane {
namespace {

// `answered` separates "no answer yet" from a refusal, since `granted` is false in both.
struct RequestAnswer {
  bool answered = false;
  bool granted = false;
  std::optional<NotificationError> error;
};

class NotificationCenterTest : public ::testing::Test {
 protected:
  // `last` changes only when the callback runs and is not cleared here, so after a second request
  // `answered` is still true from the first.
  void request() {
    center.requestAuthorization(kAuthorizationAlert | kAuthorizationSound,
                                [this](bool granted, std::optional<NotificationError> error) {
                                  last = {true, granted, error};
                                });
  }

  // The error `add` answered; fails the test when it did not answer.
  std::optional<NotificationError> add(std::string id, std::string title) {
    // The callback writes to these locals by reference, so it has to run inside `runUntilIdle`,
    // before they go out of scope. Without an answer the function still returns nullopt, which
    // looks like success; the EXPECT is what marks the test as failed.
    bool answered = false;
    std::optional<NotificationError> result;
    center.add({id, {title, "body", true}}, [&](std::optional<NotificationError> error) {
      answered = true;
      result = error;
    });
    runtime.runUntilIdle();
    EXPECT_TRUE(answered);
    return result;
  }

  // Declared before `center`, which is constructed from it; members are destroyed in reverse
  // order, so the runtime also outlives the centre.
  VirtualRuntime runtime;
  InMemoryNotificationCenter center{runtime};
  RequestAnswer last;
};

struct PromptCase {
  PromptAnswer answer;
  bool granted;
  std::optional<NotificationError> error;
  AuthorizationStatus statusAfter;

  // The scripted answer tells the cases apart.
  std::string name() const {
    switch (answer) {
      case PromptAnswer::grant:
        return "grant";
      case PromptAnswer::refuse:
        return "refuse";
      case PromptAnswer::fail:
        return "fail";
    }
    // Reached only for a value outside the enumerators; it gives every path a return value.
    return "unknown";
  }

  // GoogleTest finds this by argument-dependent lookup and prints the case name in failures
  // instead of raw bytes.
  friend void PrintTo(const PromptCase& c, std::ostream* out) { *out << c.name(); }
};

class PromptTest : public NotificationCenterTest,
                   public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptTest, TheScriptedAnswerArrivesAfterItsDelayAndSetsTheStatus) {
  const PromptCase& c = GetParam();
  center.setPromptAnswer(c.answer, 0.5);
  request();
  // 0.4 of the 0.5 seconds leaves the answer pending; the next 0.1 lands exactly on the deadline,
  // so an answer due at that moment must be run.
  runtime.advanceBy(0.4);
  EXPECT_FALSE(last.answered);
  runtime.advanceBy(0.1);
  // Stops here without an answer, because the checks below would otherwise read the defaults of
  // `last`.
  ASSERT_TRUE(last.answered);
  EXPECT_EQ(last.granted, c.granted);
  EXPECT_EQ(last.error, c.error);
  EXPECT_EQ(center.status(), c.statusAfter);
  EXPECT_EQ(center.promptCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, PromptTest,
                         ::testing::Values(PromptCase{PromptAnswer::grant, true, std::nullopt,
                                                      AuthorizationStatus::authorized},
                                           PromptCase{PromptAnswer::refuse, false, std::nullopt,
                                                      AuthorizationStatus::denied},
                                           PromptCase{PromptAnswer::fail, false,
                                                      NotificationError::requestFailed,
                                                      AuthorizationStatus::notDetermined}),
                         [](const auto& info) { return info.param.name(); });

TEST_F(NotificationCenterTest, ADeterminedStatusAnswersWithoutPromptingAndNeverInline) {
  center.setStatus(AuthorizationStatus::provisional);
  request();
  EXPECT_FALSE(last.answered);
  runtime.runUntilIdle();
  EXPECT_TRUE(last.answered);
  EXPECT_TRUE(last.granted);

  center.setStatus(AuthorizationStatus::denied);
  request();
  runtime.runUntilIdle();
  // `granted` was true after the first request, so false proves that the second answer arrived.
  EXPECT_FALSE(last.granted);
  EXPECT_EQ(center.promptCount(), 0);

  std::optional<AuthorizationStatus> status;
  center.getAuthorizationStatus([&](AuthorizationStatus s) { status = s; });
  EXPECT_EQ(status, std::nullopt);
  runtime.runUntilIdle();
  EXPECT_EQ(status, AuthorizationStatus::denied);
}

TEST_F(NotificationCenterTest, AddDeliversOnlyWhenAllowedAndNotMadeToFail) {
  // No status has been set yet, so permission is what stops this one.
  EXPECT_EQ(add("A", "Transfer complete"), NotificationError::notificationsNotAllowed);
  center.setStatus(AuthorizationStatus::authorized);
  // The status is now authorized, so the error for "B" can only come from this switch.
  center.setAddFails(true);
  EXPECT_EQ(add("B", "Transfer complete"), NotificationError::requestFailed);
  EXPECT_TRUE(center.delivered().empty());

  center.setAddFails(false);
  EXPECT_EQ(add("C", "one"), std::nullopt);
  EXPECT_EQ(add("D", "two"), std::nullopt);
  // Only "C" and "D" count: the two failed adds left nothing in either list. The ASSERT also
  // protects the index below.
  ASSERT_EQ(center.delivered().size(), 2u);
  EXPECT_EQ(center.delivered()[1].content.title, "two");
  EXPECT_EQ(center.posted().size(), 2u);
}

TEST_F(NotificationCenterTest, WillPresentAnswersAreRecordedAndResponsesReachTheDelegate) {
  center.setStatus(AuthorizationStatus::authorized);
  std::vector<std::string> responses;
  center.setDelegate({[](const DeliveredNotification&, std::function<void(unsigned)> answer) {
                        answer(kPresentationBanner | kPresentationList | kPresentationSound);
                      },
                      [&](const NotificationResponse& response, std::function<void()> done) {
                        responses.push_back(response.notification.identifier + " " +
                                            response.actionIdentifier);
                        done();
                      }});
  int changes = 0;
  center.observeDelivered([&] { ++changes; });
  add("A", "one");
  add("B", "two");
  // 26 is 16 + 8 + 2, the three options the delegate answered with, or-ed together.
  EXPECT_EQ(center.delivered()[0].presentationOptions, 26u);

  // The later entry goes first, so "A" keeps index 0. Each response removes its notification,
  // which leaves index 0 empty for the third call.
  EXPECT_TRUE(center.respond(1, kDismissActionIdentifier));
  EXPECT_TRUE(center.respond(0, kDefaultActionIdentifier));
  EXPECT_FALSE(center.respond(0, kDefaultActionIdentifier));
  EXPECT_TRUE(center.delivered().empty());
  // Two adds and two successful responses; the response that found nothing reports no change.
  EXPECT_EQ(changes, 4);
  EXPECT_THAT(responses,
              ::testing::ElementsAre("B com.apple.UNNotificationDismissActionIdentifier",
                                     "A com.apple.UNNotificationDefaultActionIdentifier"));
}

TEST_F(NotificationCenterTest, AnAnswerStillArrivesAfterTheCentreIsGone) {
  auto shortLived = std::make_unique<InMemoryNotificationCenter>(runtime);
  shortLived->setPromptAnswer(PromptAnswer::grant, 1.0);
  bool answered = false;
  shortLived->requestAuthorization(
      6, [&](bool, std::optional<NotificationError>) { answered = true; });
  // The prompt still has a second to run. Its pending work now lives in the runtime alone and must
  // not touch the destroyed centre.
  shortLived.reset();
  runtime.advanceBy(1.0);
  EXPECT_TRUE(answered);
}

TEST(AuthorizationStatus, ReadsTheScenarioNamesAndLetsOnlyGrantedAndQuietDeliveriesThrough) {
  const struct {
    std::string_view name;
    AuthorizationStatus status;
    bool deliveries;
  } cases[] = {
      {"notDetermined", AuthorizationStatus::notDetermined, false},
      {"denied", AuthorizationStatus::denied, false},
      {"authorized", AuthorizationStatus::authorized, true},
      {"provisional", AuthorizationStatus::provisional, true},
      {"ephemeral", AuthorizationStatus::ephemeral, false},
  };
  for (const auto& c : cases) {
    // Both directions are checked, so a name changed on one side only would fail.
    EXPECT_EQ(authorizationStatusNamed(c.name), c.status) << c.name;
    EXPECT_EQ(authorizationStatusName(c.status), c.name);
    EXPECT_EQ(isAllowed(c.status), c.deliveries) << c.name;
  }
  // Names must match exactly, including case: "Authorized" is not "authorized".
  for (const char* other : {"granted", "Authorized", ""}) {
    EXPECT_EQ(authorizationStatusNamed(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace drovane
