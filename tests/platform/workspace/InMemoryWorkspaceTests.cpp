#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/workspace/InMemoryWorkspace.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;

const RunningApplication kMail{"com.apple.mail", 300};
const RunningApplication kFinder{std::string(kFinderBundleIdentifier), 501};
const RunningApplication kSecondFinder{std::string(kFinderBundleIdentifier), 777};

TEST(FirstApplication, IsTheFirstWithThatBundleIdentifierInTheWorkspacesOrder) {
  // The Finder with process 777 is listed before the one with 501, so list order decides, not the
  // lower number.
  InMemoryWorkspace workspace(100, {kMail, kSecondFinder, kFinder});
  EXPECT_EQ(firstApplication(workspace, kFinderBundleIdentifier), kSecondFinder);
  EXPECT_EQ(firstApplication(workspace, "com.apple.mail"), kMail);
  // Identifiers match as a whole; a prefix such as com.apple finds nothing.
  EXPECT_EQ(firstApplication(workspace, "com.apple"), std::nullopt);
  EXPECT_EQ(firstApplication(InMemoryWorkspace(), kFinderBundleIdentifier), std::nullopt);
}

TEST(InMemoryWorkspace, SetApplicationReplacesInPlaceAppendsOrRemoves) {
  InMemoryWorkspace workspace(100, {kFinder, kMail});
  workspace.setApplication(kFinderBundleIdentifier, 612);
  EXPECT_THAT(workspace.runningApplications(),
              ElementsAre(RunningApplication{kFinder.bundleIdentifier, 612}, kMail));

  workspace.setApplication(kFinderBundleIdentifier, std::nullopt);
  EXPECT_THAT(workspace.runningApplications(), ElementsAre(kMail));

  // Finder was first before its removal; added again, it goes to the end.
  workspace.setApplication(kFinderBundleIdentifier, 501);
  EXPECT_THAT(workspace.runningApplications(), ElementsAre(kMail, kFinder));
}

TEST(InMemoryWorkspace, ActivatingAnotherApplicationMakesThisOneResign) {
  InMemoryWorkspace workspace(100, {RunningApplication{"drovane", 100}, kFinder, kMail});
  int resigned = 0;
  workspace.setOnResign([&] { ++resigned; });
  workspace.activate(100, 100);  // itself
  EXPECT_EQ(resigned, 0);
  workspace.activate(42, 100);  // not running: nothing comes forward
  EXPECT_EQ(resigned, 0);
  workspace.activate(501, 100);
  EXPECT_EQ(resigned, 1);
  EXPECT_EQ(workspace.frontmostApplication(), 501);
}

TEST(InMemoryWorkspace, ActivationBringsARunningApplicationToTheFrontAndIsRecorded) {
  InMemoryWorkspace workspace(100, {kFinder, kMail});
  workspace.setFrontmost(501);
  // 100 from the constructor is this process, even with another application in front.
  EXPECT_EQ(workspace.currentProcess(), 100);

  EXPECT_TRUE(workspace.activate(300, 100));
  EXPECT_EQ(workspace.frontmostApplication(), 300);
  // A process that is not running leaves the front application alone, but the failed attempt is
  // still recorded, with false.
  EXPECT_FALSE(workspace.activate(999, 100));
  EXPECT_EQ(workspace.frontmostApplication(), 300);

  EXPECT_THAT(workspace.activations(),
              ElementsAre(Activation{300, 100, true}, Activation{999, 100, false}));
}

}  // namespace
}  // namespace drovane
