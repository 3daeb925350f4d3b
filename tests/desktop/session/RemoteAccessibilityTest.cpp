// Accessibility and the workspace across the socket, as Drovane uses them.
#include <gtest/gtest.h>

#include "desktop/SessionTestSupport.h"
#include "platform/accessibility/AXReads.h"
#include "platform/session/RemoteAccessibility.h"
#include "platform/session/RemoteWorkspace.h"
#include "platform/session/SessionConnection.h"

namespace drovane::desktop {
namespace {

using testing::eventually;
using testing::RunningSession;

constexpr const char* kBundle = "com.example.drovane";
// A messaging timeout for reads that must be answered.
constexpr float kAnswered = 20.0f;

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class RemoteAccessibilityTest : public ::testing::Test {
 protected:
  RemoteAccessibilityTest() {
    connection =
        SessionConnection::create(runtime, testing::quickAppOptions(session.socket(), kBundle));
    connection->start();
    EXPECT_TRUE(eventually([&] { return connection->connected(); }));
  }

  std::optional<ProcessID> finderPid() {
    auto finder = firstApplication(connection->workspace(), kFinderBundleIdentifier);
    return finder ? std::optional<ProcessID>(finder->processIdentifier) : std::nullopt;
  }

  std::optional<std::string> role(const AXUIElement& element) {
    return stringAttribute(connection->accessibility(), element, "AXRole");
  }

  RunningSession session;
  ThreadedRuntime runtime;  // the application's; its loop need not run here
  std::shared_ptr<SessionConnection> connection;
};

TEST_F(RemoteAccessibilityTest, ReadsAnswerOnlyOnceTheApplicationIsTrusted) {
  ASSERT_TRUE(finderPid());
  RemoteAccessibility& ax = connection->accessibility();
  const AXUIElement finder = ax.createApplication(*finderPid());
  EXPECT_FALSE(ax.isProcessTrusted());
  EXPECT_FALSE(role(finder));

  session.ask({{"op", "trust"}, {"bundleIdentifier", kBundle}, {"trusted", true}});
  ASSERT_TRUE(eventually([&] { return ax.isProcessTrusted(); }));
  EXPECT_EQ(role(finder), "AXApplication");
  auto windows = elementsAttribute(ax, finder, "AXWindows");
  ASSERT_TRUE(windows);
  EXPECT_TRUE(windows->empty());
  auto menuBar = menuBarElement(ax, finder);
  ASSERT_TRUE(menuBar);
  auto firstThree = firstChildren(ax, *menuBar, 3);
  ASSERT_TRUE(firstThree);
  ASSERT_EQ(firstThree->size(), 3u);
  EXPECT_EQ(stringAttribute(ax, (*firstThree)[1], "AXTitle"), "Finder");
  // A menu is no button: Finder refuses the press.
  EXPECT_EQ(ax.performAction((*firstThree)[1], "AXPress"), AXError::failure);

  session.ask({{"op", "trust"}, {"bundleIdentifier", kBundle}, {"trusted", false}});
  ASSERT_TRUE(eventually([&] { return !ax.isProcessTrusted(); }));
  EXPECT_FALSE(role(finder));
}

TEST_F(RemoteAccessibilityTest,
       AHungOrSlowFinderFailsReadsAtTheElementsTimeoutAndLateRepliesAreDropped) {
  session.ask({{"op", "trust"}, {"bundleIdentifier", kBundle}, {"trusted", true}});
  ASSERT_TRUE(eventually([&] { return connection->accessibility().isProcessTrusted(); }));
  RemoteAccessibility& ax = connection->accessibility();
  const AXUIElement finder = ax.createApplication(*finderPid());
  ASSERT_EQ(ax.setMessagingTimeout(finder, 0.2f), AXError::success);

  session.ask({{"op", "fault"}, {"hung", true}});
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(role(finder));
  EXPECT_GE(secondsSince(start), 0.19);
  // The element's timeout ended the wait, not the default one.
  EXPECT_LT(secondsSince(start), RemoteAccessibility::kDefaultTimeout / 2);
  session.ask({{"op", "fault"}, {"hung", false}});
  // Reads that must be answered get time enough for a loaded machine.
  ASSERT_EQ(ax.setMessagingTimeout(finder, kAnswered), AXError::success);
  EXPECT_EQ(role(finder), "AXApplication");

  // An answer later than the timeout is a failure, and its late reply is
  // never taken for the next read's: the session sends the late reply
  // before the next read's (both come as late), so that read must skip it.
  ASSERT_EQ(ax.setMessagingTimeout(finder, 0.2f), AXError::success);
  session.ask({{"op", "fault"}, {"slow", 0.3}});
  EXPECT_FALSE(role(finder));
  ASSERT_EQ(ax.setMessagingTimeout(finder, kAnswered), AXError::success);
  EXPECT_EQ(stringAttribute(ax, finder, "AXTitle"), std::nullopt);
  EXPECT_EQ(role(finder), "AXApplication");
  session.ask({{"op", "fault"}, {"slow", 0}});
  EXPECT_EQ(role(finder), "AXApplication");
}

TEST_F(RemoteAccessibilityTest, ALostSessionFailsEverythingAtOnceAndARestartedOneIsFoundAgain) {
  session.ask({{"op", "trust"}, {"bundleIdentifier", kBundle}, {"trusted", true}});
  ASSERT_TRUE(eventually([&] { return connection->accessibility().isProcessTrusted(); }));
  const AXUIElement finder = connection->accessibility().createApplication(*finderPid());
  EXPECT_EQ(role(finder), "AXApplication");

  session.stop();
  ASSERT_TRUE(eventually([&] { return !connection->connected(); }));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(role(finder));
  // At once: no wait for the messaging timeout.
  EXPECT_LT(secondsSince(start), RemoteAccessibility::kDefaultTimeout / 2);
  EXPECT_FALSE(connection->accessibility().isProcessTrusted());
  EXPECT_TRUE(connection->workspace().runningApplications().empty());

  session.start();
  ASSERT_TRUE(eventually([&] { return connection->connected(); }));
  session.ask({{"op", "trust"}, {"bundleIdentifier", kBundle}, {"trusted", true}});
  ASSERT_TRUE(eventually([&] { return connection->accessibility().isProcessTrusted(); }));
  EXPECT_EQ(role(connection->accessibility().createApplication(*finderPid())), "AXApplication");
}

TEST_F(RemoteAccessibilityTest, TheWorkspaceListsTheSessionsApplicationsAndActivatesThem) {
  RemoteWorkspace& workspace = connection->workspace();
  ASSERT_TRUE(eventually([&] { return workspace.runningApplications().size() == 2; }));
  EXPECT_EQ(workspace.currentProcess(), ::getpid());
  ASSERT_TRUE(finderPid());
  EXPECT_TRUE(workspace.activate(*finderPid(), workspace.currentProcess()));
  EXPECT_TRUE(eventually([&] { return workspace.frontmostApplication() == finderPid(); }));
  EXPECT_FALSE(workspace.activate(12345678, workspace.currentProcess()));

  // A relaunched Finder is a new process.
  const ProcessID old = *finderPid();
  session.ask({{"op", "finder.relaunch"}});
  EXPECT_TRUE(eventually([&] { return finderPid() && *finderPid() != old; }));
}

}  // namespace
}  // namespace drovane::desktop
