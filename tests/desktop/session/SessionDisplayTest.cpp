// An application's screen and notifications in the session: the toolkit's
// changes reach the window server, the session's input reaches the toolkit,
// and notifications go through the session's centre.
#include <gtest/gtest.h>

#include "desktop/SessionTestSupport.h"
#include "platform/appkit/StatusBar.h"
#include "platform/appkit/StatusBarButton.h"
#include "platform/appkit/StatusItem.h"
#include "platform/session/SessionDisplay.h"
#include "platform/session/SessionNotificationCenter.h"

namespace drovane::desktop {
namespace {

using nlohmann::json;
using testing::RunningSession;

constexpr const char* kBundle = "com.example.drovane";

// Two displays of different heights, so that the second one's position has to be worked out and is
// not zero in both directions.
SessionOptions twoDisplays() {
  SessionOptions options;
  std::string error;
  options.displays = *Displays::parse("1512x982,1280x800", error);
  return options;
}

class SessionDisplayTest : public ::testing::Test {
 protected:
  SessionDisplayTest() {
    connection =
        SessionConnection::create(runtime, testing::quickAppOptions(session.socket(), kBundle));
    connection->start();
    EXPECT_TRUE(runUntil([&] { return connection->connected(); }));
  }

  // Runs the application's main loop in short turns on the test's thread until the condition
  // holds. Callbacks meant for that loop arrive only while it runs, so plain waiting would never
  // see them. The condition is tried before the deadline, so one that already holds returns at
  // once.
  template <typename Condition>
  bool runUntil(Condition done, double seconds = testing::kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      runtime.runFor(0.01);
    }
    return true;
  }

  // Gives the first application's screen, or null while the session has none; callers check
  // is_object() before they rely on its fields.
  json screen() {
    json screens = session.state()["screens"];
    return screens.empty() ? json() : screens[0]["screen"];
  }

  // The session comes first because the connection needs its socket, and the runtime precedes the
  // connection that uses it. Destruction runs the other way round.
  RunningSession session{twoDisplays()};
  ThreadedRuntime runtime;
  std::shared_ptr<SessionConnection> connection;
};

TEST_F(SessionDisplayTest, TheStatusItemReachesTheWindowServerAndAClickComesBack) {
  Toolkit toolkit(runtime);
  SessionDisplay display(toolkit, *connection);
  auto item = toolkit.statusBar().statusItem(kVariableStatusItemLength);
  int clicks = 0;
  item->button()->setTitle(" 3 \u00b7 45%");
  item->button()->setAction([&] { ++clicks; });

  ASSERT_TRUE(runUntil([&] {
    json shown = screen();
    return shown.is_object() && !shown["statusItems"].empty() &&
           shown["statusItems"][0]["title"] == " 3 \u00b7 45%";
  }));
  // Later changes travel as patches and land the same way.
  item->button()->setTitle(" 3 \u00b7 46%");
  // No check for a missing screen or item is needed here, since the wait above has already seen
  // both.
  ASSERT_TRUE(runUntil([&] { return screen()["statusItems"][0]["title"] == " 3 \u00b7 46%"; }));

  session.ask({{"op", "statusItem.click"}, {"bundleIdentifier", kBundle}});
  EXPECT_TRUE(runUntil([&] { return clicks == 1; }));
}

TEST_F(SessionDisplayTest, TheSessionsDisplaysBecomeTheToolkitsScreens) {
  Toolkit toolkit(runtime);
  SessionDisplay display(toolkit, *connection);
  // The welcome reaches the main thread after the connection counts as up.
  const std::vector<Rect> expected = {{{0, 0}, {1512, 982}}, {{1512, 182}, {1280, 800}}};
  // The second display starts at x 1512, the width of the first, and at y 982 - 800 = 182, so both
  // end at 982.
  EXPECT_TRUE(runUntil([&] { return toolkit.screens().frames() == expected; }));
  EXPECT_EQ(session.state()["displays"],
            json::parse("[[0, 0, 1512, 982], [1512, 182, 1280, 800]]"));
}

TEST_F(SessionDisplayTest, TheScreenIsSentAgainAfterTheSessionRestarts) {
  Toolkit toolkit(runtime);
  SessionDisplay display(toolkit, *connection);
  auto item = toolkit.statusBar().statusItem(kVariableStatusItemLength);
  item->button()->setTitle("before");
  ASSERT_TRUE(runUntil([&] { return screen().is_object(); }));

  session.stop();
  ASSERT_TRUE(runUntil([&] { return !connection->connected(); }));
  item->button()->setTitle("meanwhile");
  // Lets the loop handle the new title while there is no session. No change follows the restart,
  // so reconnecting must itself cause the current screen to be sent.
  runtime.runFor(0.05);
  session.start();
  EXPECT_TRUE(runUntil(
      [&] { return screen().is_object() && screen()["statusItems"][0]["title"] == "meanwhile"; }));
}

TEST_F(SessionDisplayTest, NotificationsAskTheUserAreDeliveredAndReportClicks) {
  SessionNotificationCenter centre(runtime, *connection);
  std::vector<std::string> received;
  centre.setDelegate(
      {nullptr, [&](const NotificationResponse& response, std::function<void()> done) {
         received.push_back(response.notification.identifier + " " + response.actionIdentifier);
         done();
       }});
  // Empty until the callback runs, which keeps "not answered yet" apart from a refusal.
  std::optional<bool> granted;
  centre.requestAuthorization(
      kAuthorizationAlert,
      [&](bool answer, std::optional<NotificationError>) { granted = answer; });
  // Only the session's state is awaited here, so the application's loop need not run. The prompt
  // has to be there before it can be answered.
  ASSERT_TRUE(
      testing::eventually([&] { return !session.state()["notifications"]["prompts"].empty(); }));
  session.ask({{"op", "prompt.answer"},
               {"kind", "notifications"},
               {"bundleIdentifier", kBundle},
               {"grant", true}});
  ASSERT_TRUE(runUntil([&] { return granted.has_value(); }));
  EXPECT_TRUE(*granted);

  // The outer optional tells whether the callback has run, the inner one whether it brought an
  // error. EXPECT_FALSE(*added) below therefore means added without an error.
  std::optional<std::optional<NotificationError>> added;
  centre.add({"n1", {"Transfer complete", "Report.pdf", false}},
             [&](std::optional<NotificationError> error) { added = error; });
  ASSERT_TRUE(runUntil([&] { return added.has_value(); }));
  EXPECT_FALSE(*added);
  EXPECT_EQ(centre.delivered().size(), 1u);
  EXPECT_EQ(session.state()["notifications"]["delivered"][0]["title"], "Transfer complete");

  session.ask({{"op", "notification.respond"}, {"id", "n1"}, {"action", "default"}});
  ASSERT_TRUE(runUntil([&] { return !received.empty(); }));
  EXPECT_EQ(received[0], "n1 " + std::string(kDefaultActionIdentifier));
  // Answering a notification also takes it off the delivered list.
  EXPECT_TRUE(centre.delivered().empty());

  // Denied: the session refuses, and the centre says so.
  session.ask({{"op", "notifications.set"}, {"bundleIdentifier", kBundle}, {"status", "denied"}});
  // Without this the wait below would end at once on the result left from n1.
  added.reset();
  centre.add({"n2", {"Transfer complete", "b", false}},
             [&](std::optional<NotificationError> error) { added = error; });
  ASSERT_TRUE(runUntil([&] { return added.has_value(); }));
  EXPECT_EQ(*added, NotificationError::notificationsNotAllowed);
}

}  // namespace
}  // namespace drovane::desktop
