// The finish announcements' style decisions, driven by a notification centre
// whose answers the test gives when it likes, so late answers can be sent
// after newer decisions.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "menubar/FinishNotifications.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "preferences/PreferenceDefaults.h"
#include "preferences/PreferenceKeys.h"

namespace drovane {
namespace {

using enum FinishNotice;
using namespace preference_key;

// Holds every call's completion until the test answers it.
struct ScriptedCentre {
  // One queue for each kind of call, answered oldest first. Keeping them apart lets a test see
  // which question is still open and answer it after a newer decision.
  std::deque<std::function<void(AuthorizationStatus)>> statusCalls;
  std::deque<std::function<void(PermissionAnswer)>> requestCalls;
  std::deque<std::function<void(PostResult)>> postCalls;
  std::vector<FinishReport> posted;

  // The callbacks capture `this`, so the centre has to stay at the same address for as long as the
  // client is used. Assigning `centre = {}` empties the queues in place and keeps those pointers
  // valid.
  NotificationClient client() {
    return {.status = [this](auto done) { statusCalls.push_back(std::move(done)); },
            .request = [this](auto done) { requestCalls.push_back(std::move(done)); },
            .post =
                [this](const FinishReport& report, auto done) {
                  posted.push_back(report);
                  postCalls.push_back(std::move(done));
                }};
  }
  // The completion is taken off the queue before it runs, so whatever it asks next is queued
  // behind a consistent state and the same call can't be answered twice. The assertion ends just
  // this helper: with nothing waiting, the test is marked failed but its own body carries on.
  void answerStatus(AuthorizationStatus status) {
    ASSERT_FALSE(statusCalls.empty());
    auto done = std::move(statusCalls.front());
    statusCalls.pop_front();
    done(status);
  }
  void answerRequest(PermissionAnswer answer) {
    ASSERT_FALSE(requestCalls.empty());
    auto done = std::move(requestCalls.front());
    requestCalls.pop_front();
    done(answer);
  }
  void answerPost(PostResult result) {
    ASSERT_FALSE(postCalls.empty());
    auto done = std::move(postCalls.front());
    postCalls.pop_front();
    done(result);
  }
};

// What the menu bar was asked to show. A delay of `nullopt` means that no automatic dismissal was
// requested.
struct Shown {
  std::string title;
  std::optional<double> delay;
};

class FinishNotificationsTest : public ::testing::Test {
 protected:
  // Builds the announcements over a fresh store holding just the given values. The registered
  // defaults go in before `create`, because the starting style is read from the store and a key
  // without a stored value has to resolve to its default.
  void make(DefaultsDictionary stored = {}) {
    defaults = std::make_unique<InMemoryUserDefaults>(std::move(stored));
    registerPreferenceDefaults(*defaults);
    announcements = FinishNotifications::create(*defaults, centre.client());
  }
  // Stands in for the menu bar by recording each call in `shown`. It captures the fixture, so it
  // can be called late, from a completion answered long after `deliver` returned.
  MenuBarFinishNotice menuBar() {
    return [this](const FinishReport& report, std::optional<double> delay) {
      shown.push_back({report.title, delay});
    };
  }
  // Reads through to the registered default when nothing is stored: after a bare `make()` the
  // finish style already reads "menu". A test that needs to know whether a key was really written
  // must ask `hasStoredValue` instead.
  std::optional<std::string> stored(std::string_view key) { return defaults->stringValue(key); }

  // Members are destroyed in reverse order, so `announcements` goes before the store it was
  // created with and before the centre its client points into. Keep that order when adding fields.
  ScriptedCentre centre;
  std::unique_ptr<InMemoryUserDefaults> defaults;
  std::shared_ptr<FinishNotifications> announcements;
  std::vector<Shown> shown;
};

const FinishReport kReport{TransferOutcome::complete, "Transfer complete",
                           "Your Finder transfer has finished.", "Copying “a” to “b”", false};

TEST_F(FinishNotificationsTest, StartsFromTheStoredStyleAndFallback) {
  make({{"finishNotice", DefaultsValue("macOS")}, {"finishFallback", DefaultsValue("denied")}});
  EXPECT_EQ(announcements->style(), macOS);
  EXPECT_EQ(announcements->fallback(), Fallback::denied);
  EXPECT_FALSE(announcements->requesting());
  // Loading the stored values doesn't count as a decision, so the revision is still zero.
  EXPECT_EQ(announcements->revision(), 0u);

  // "later" names no known fallback and is read as none, without disturbing the style stored
  // beside it.
  make({{"finishNotice", DefaultsValue("off")}, {"finishFallback", DefaultsValue("later")}});
  EXPECT_EQ(announcements->style(), off);
  EXPECT_EQ(announcements->fallback(), std::nullopt);
}

TEST_F(FinishNotificationsTest, SetStyleStoresBothKeysAndPublishesOnce) {
  make();
  int published = 0;
  announcements->observe([&] { ++published; });
  int changes = 0;
  defaults->addObserver([&] { ++changes; });

  announcements->setStyle(menu, Fallback::unavailable);
  EXPECT_EQ(stored(kFinishNotice), "menu");
  EXPECT_EQ(stored(kFinishFallback), "unavailable");
  announcements->setStyle(off, std::nullopt);
  EXPECT_EQ(stored(kFinishNotice), "off");
  // Clearing the fallback has to remove the key, not store an empty value, which is why this asks
  // about presence and doesn't compare strings.
  EXPECT_FALSE(defaults->hasStoredValue(kFinishFallback));
  EXPECT_EQ(announcements->revision(), 2u);
  // One publication per decision even though each decision writes two keys. Observers therefore
  // don't see the new style paired with the old fallback.
  EXPECT_EQ(published, 2);
  // Two calls with two key changes each make four. Removing the fallback key counts as a change
  // too.
  EXPECT_EQ(changes, 4);  // every write posts the change the status item hears
}

// Choosing macOS notifications: every answer the system can give.
struct ChoiceCase {
  const char* description;
  AuthorizationStatus status;
  std::optional<PermissionAnswer> answer;  // asked only when not determined
  FinishNotice style;
  std::optional<Fallback> fallback;
};

TEST_F(FinishNotificationsTest, ChoosingMacOSFollowsThePermission) {
  using enum AuthorizationStatus;
  const ChoiceCase cases[] = {
      {"authorized", authorized, {}, macOS, {}},
      {"provisional", provisional, {}, macOS, {}},
      {"denied", denied, {}, menu, Fallback::denied},
      {"ephemeral", ephemeral, {}, menu, Fallback::denied},
      {"asked and granted", notDetermined, PermissionAnswer::granted, macOS, {}},
      {"asked and refused", notDetermined, PermissionAnswer::refused, menu, Fallback::denied},
      {"asking failed", notDetermined, PermissionAnswer::failed, menu, Fallback::unavailable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    // Drops callbacks left by the previous row before a new object is made, so each row starts
    // with empty queues.
    centre = {};
    make();
    bool done = false;
    announcements->chooseStyle(macOS, [&] { done = true; });
    // The object counts as requesting from the moment of the choice, before even the status is
    // known. That flag is what turns away a second choice in the meantime.
    EXPECT_TRUE(announcements->requesting());
    EXPECT_EQ(stored(kFinishNotice), "menu");  // unchanged until the system allows it
    centre.answerStatus(c.status);
    if (c.answer) {
      // A `notDetermined` status doesn't finish the choice: it leads on to the permission request,
      // and the caller's completion has to wait for that answer.
      EXPECT_TRUE(announcements->requesting());
      EXPECT_FALSE(done);
      centre.answerRequest(*c.answer);
    }
    // For the rows without an answer this proves that no permission request was made. For the
    // others it shows that a single request was enough.
    EXPECT_TRUE(centre.requestCalls.empty());
    EXPECT_TRUE(done);
    EXPECT_FALSE(announcements->requesting());
    EXPECT_EQ(announcements->style(), c.style);
    EXPECT_EQ(announcements->fallback(), c.fallback);
    // The outcome must reach the store as well as the object, also when it falls back to the menu
    // style.
    EXPECT_EQ(stored(kFinishNotice), std::string(storedString(c.style)));
  }
}

TEST_F(FinishNotificationsTest, ASecondMacOSChoiceWhileAskingDoesNothing) {
  make();
  announcements->chooseStyle(macOS);
  announcements->chooseStyle(macOS);
  EXPECT_EQ(centre.statusCalls.size(), 1u);
  centre.answerStatus(AuthorizationStatus::notDetermined);
  // The guard has to hold in both phases: the second choice came while the status was open, this
  // third one while the permission request is.
  announcements->chooseStyle(macOS);
  EXPECT_EQ(centre.requestCalls.size(), 1u);
  EXPECT_TRUE(centre.statusCalls.empty());
}

TEST_F(FinishNotificationsTest, PickingMenuWhileAskingWinsOverTheLateAnswer) {
  make();
  announcements->chooseStyle(macOS);
  centre.answerStatus(AuthorizationStatus::notDetermined);
  announcements->chooseStyle(menu);
  EXPECT_EQ(announcements->style(), menu);
  EXPECT_FALSE(announcements->requesting());
  // Taken after the menu choice, so the comparison below detects a late answer that publishes
  // again without changing the style.
  const auto revision = announcements->revision();

  // Even a granted permission must lose here. The user has picked something newer, and applying
  // the grant would silently undo that choice.
  centre.answerRequest(PermissionAnswer::granted);
  EXPECT_EQ(announcements->style(), menu);
  EXPECT_EQ(announcements->fallback(), std::nullopt);
  EXPECT_EQ(announcements->revision(), revision);
  EXPECT_EQ(stored(kFinishNotice), "menu");
}

TEST_F(FinishNotificationsTest, ALateStatusAnswerUnderANewerChoiceIsDropped) {
  make();
  announcements->chooseStyle(macOS);
  announcements->chooseStyle(off);
  // `authorized` is the answer that would have switched to macOS, so a missing check for a newer
  // choice would show up as a changed style.
  centre.answerStatus(AuthorizationStatus::authorized);
  EXPECT_EQ(announcements->style(), off);
  EXPECT_TRUE(centre.requestCalls.empty());
}

// The state before a refresh, the system's answer, and the state expected afterwards.
struct RefreshCase {
  const char* description;
  FinishNotice style;
  std::optional<Fallback> fallback;
  AuthorizationStatus status;
  FinishNotice newStyle;
  std::optional<Fallback> newFallback;
};

// A refresh never asks for permission, so `notDetermined` counts as unavailable here, whereas
// choosing macOS would go on to ask. `ephemeral` also differs: it gives `unavailable` on a refresh
// but `denied` on a choice. A lifted denial clears the note and leaves the style at menu, without
// switching back to macOS.
TEST_F(FinishNotificationsTest, RefreshFallsBackWhenPermissionIsGoneAndClearsALiftedDenial) {
  using enum AuthorizationStatus;
  const RefreshCase cases[] = {
      {"macOS still allowed", macOS, {}, authorized, macOS, {}},
      {"macOS provisional", macOS, {}, provisional, macOS, {}},
      {"macOS revoked", macOS, {}, denied, menu, Fallback::denied},
      {"macOS not determined", macOS, {}, notDetermined, menu, Fallback::unavailable},
      {"macOS ephemeral", macOS, {}, ephemeral, menu, Fallback::unavailable},
      {"denial lifted", menu, Fallback::denied, authorized, menu, {}},
      {"still denied", menu, Fallback::denied, denied, menu, Fallback::denied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    centre = {};
    make();
    // Sets the starting state directly, without the permission steps that `chooseStyle(macOS)`
    // would go through.
    announcements->setStyle(c.style, c.fallback);
    bool done = false;
    announcements->refreshAuthorization([&] { done = true; });
    centre.answerStatus(c.status);
    EXPECT_TRUE(done);
    EXPECT_EQ(announcements->style(), c.newStyle);
    EXPECT_EQ(announcements->fallback(), c.newFallback);
  }
}

TEST_F(FinishNotificationsTest, RefreshAsksNothingWhenThereIsNothingToCheck) {
  make();
  // The completion must run at once in these three states, since no status answer will ever arrive
  // to trigger it. An `unavailable` fallback is among them: only a recorded denial is worth
  // checking again under the menu style.
  for (const auto& [style, fallback] :
       {std::pair{menu, std::optional<Fallback>{}}, std::pair{off, std::optional<Fallback>{}},
        std::pair{menu, std::optional(Fallback::unavailable)}}) {
    announcements->setStyle(style, fallback);
    bool done = false;
    announcements->refreshAuthorization([&] { done = true; });
    EXPECT_TRUE(done);
  }
  // Nor while a request is pending.
  announcements->chooseStyle(macOS);
  // Uses up the status call made by the choice itself, so the empty queue below can be blamed on
  // nothing but the refresh.
  centre.answerStatus(AuthorizationStatus::notDetermined);
  announcements->refreshAuthorization();
  EXPECT_TRUE(centre.statusCalls.empty());
}

TEST_F(FinishNotificationsTest, ARefreshNeverChangesTheUsersOff) {
  // As an earlier version could leave it: "off" beside a stored denial.
  make({{"finishNotice", DefaultsValue("off")}, {"finishFallback", DefaultsValue("denied")}});
  // Off is settled by the user, so the stored denial beside it must not trigger a status check,
  // which could otherwise rewrite the style or clear the note.
  for (int i = 0; i < 2; ++i) announcements->refreshAuthorization();
  EXPECT_TRUE(centre.statusCalls.empty());
  EXPECT_EQ(announcements->style(), off);
  EXPECT_EQ(stored("finishNotice"), "off");
  EXPECT_EQ(stored("finishFallback"), "denied");  // left as stored
  announcements->deliver(kReport, menuBar());
  EXPECT_TRUE(shown.empty());
}

TEST_F(FinishNotificationsTest, ARefreshAnsweredAfterANewerDecisionChangesNothing) {
  make();
  announcements->setStyle(macOS, std::nullopt);
  announcements->refreshAuthorization();
  announcements->setStyle(off, std::nullopt);
  // Had the refresh still applied, the denial would have moved the style from off to menu and
  // started showing notices the user had turned off.
  centre.answerStatus(AuthorizationStatus::denied);
  EXPECT_EQ(announcements->style(), off);
  EXPECT_EQ(announcements->fallback(), std::nullopt);
}

TEST_F(FinishNotificationsTest, MenuStyleShowsTheNoticeWithTheStoredDelay) {
  make({{"finishSeconds", DefaultsValue(10)}});
  announcements->deliver(kReport, menuBar());
  // Changed between two deliveries on the same object: the delay is worked out from the store at
  // each delivery, not kept from creation. The first finish gets 10 seconds, the second none.
  defaults->set(kFinishAutoDismiss, DefaultsValue(false));
  announcements->deliver(kReport, menuBar());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].delay, 10.0);
  EXPECT_EQ(shown[1].delay, std::nullopt);
  EXPECT_TRUE(centre.posted.empty());
}

TEST_F(FinishNotificationsTest, OffStyleAnnouncesNothing) {
  make({{"finishNotice", DefaultsValue("off")}});
  announcements->deliver(kReport, menuBar());
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(centre.posted.empty());
  EXPECT_TRUE(centre.statusCalls.empty());
}

TEST_F(FinishNotificationsTest, MacOSStyleRechecksThenPosts) {
  make({{"finishNotice", DefaultsValue("macOS")}});
  announcements->deliver(kReport, menuBar());
  EXPECT_TRUE(centre.posted.empty());  // waits for the re-check
  centre.answerStatus(AuthorizationStatus::authorized);
  ASSERT_EQ(centre.posted.size(), 1u);
  EXPECT_EQ(centre.posted[0], kReport);
  // A successful post ends the matter. The menu bar must stay empty, or the same finish would be
  // announced twice.
  centre.answerPost(PostResult::posted);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(announcements->style(), macOS);
}

TEST_F(FinishNotificationsTest, RevokedPermissionShowsThatSameFinishInTheMenuBar) {
  make({{"finishNotice", DefaultsValue("macOS")}});
  announcements->deliver(kReport, menuBar());
  // The report is kept while the status is being checked, so a denial redirects this very finish
  // to the menu bar and doesn't lose it.
  centre.answerStatus(AuthorizationStatus::denied);
  EXPECT_TRUE(centre.posted.empty());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Transfer complete");
  EXPECT_EQ(announcements->style(), menu);
  EXPECT_EQ(announcements->fallback(), Fallback::denied);

  // Allowing it again clears the note but keeps the menu-bar notice.
  announcements->refreshAuthorization();
  centre.answerStatus(AuthorizationStatus::authorized);
  EXPECT_EQ(announcements->style(), menu);
  EXPECT_EQ(announcements->fallback(), std::nullopt);
}

TEST_F(FinishNotificationsTest, AFailedPostFallsBackAndShowsTheReportInstead) {
  make({{"finishNotice", DefaultsValue("macOS")}});
  announcements->deliver(kReport, menuBar());
  centre.answerStatus(AuthorizationStatus::authorized);
  centre.answerPost(PostResult::failed);
  EXPECT_EQ(announcements->style(), menu);
  EXPECT_EQ(announcements->fallback(), Fallback::unavailable);
  ASSERT_EQ(shown.size(), 1u);
  // Not retried: the next finish goes to the menu bar directly.
  announcements->deliver(kReport, menuBar());
  // Still one post after two finishes: the failure switched the style to menu, so the second
  // report skipped the notification centre.
  EXPECT_EQ(centre.posted.size(), 1u);
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(FinishNotificationsTest, AFailedPostAfterTheUserTurnedAnnouncementsOffIsDropped) {
  make({{"finishNotice", DefaultsValue("macOS")}});
  announcements->deliver(kReport, menuBar());
  centre.answerStatus(AuthorizationStatus::authorized);
  // The choice comes after the post was handed over, so the failure finds a newer decision. It may
  // neither bring the menu style back nor show the report.
  announcements->chooseStyle(off);
  centre.answerPost(PostResult::failed);
  EXPECT_EQ(announcements->style(), off);
  EXPECT_TRUE(shown.empty());
}

TEST_F(FinishNotificationsTest, EachFinishIsPostedOnItsOwnWhileEarlierOnesWait) {
  make({{"finishNotice", DefaultsValue("macOS")}});
  announcements->deliver(kReport, menuBar());
  announcements->deliver(kReport, menuBar());
  // Each delivery makes its own status check, so two answers are needed. Sharing one check between
  // waiting reports would leave the second answer with an empty queue and fail here.
  centre.answerStatus(AuthorizationStatus::authorized);
  centre.answerStatus(AuthorizationStatus::authorized);
  EXPECT_EQ(centre.posted.size(), 2u);
}

TEST_F(FinishNotificationsTest, AnswersAfterTheAnnouncementsAreGoneDoNothing) {
  make({{"finishNotice", DefaultsValue("macOS")}});
  announcements->deliver(kReport, menuBar());
  // Gives up the test's reference while the status call is open. The waiting completion must not
  // keep the object alive or use it after it is gone; if it still worked, the denial would put the
  // report in the menu bar.
  announcements.reset();
  centre.answerStatus(AuthorizationStatus::denied);
  EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace drovane
