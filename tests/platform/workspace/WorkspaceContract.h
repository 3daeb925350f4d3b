// What every Workspace answers: a typed suite, instantiated for the
// stand-in in WorkspaceContractTest.cpp and for NSWorkspace in
// WorkspaceContractMacOSTest.mm. Traits: `kName` and
// `static std::unique_ptr<Workspace> make()`, a workspace with some
// applications running.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/workspace/Workspace.h"

namespace drovane::contract {

// No process has this id on any system Drovane runs on.
inline constexpr ProcessID kNoSuchProcess = 999999;

// googletest builds one fixture object per test, so Traits::make() runs for each test and no test
// sees a workspace another has used.
template <typename Traits>
class WorkspaceContract : public ::testing::Test {
 protected:
  // The tests write this->workspace because the base class depends on Traits and a bare name would
  // not be looked up there.
  std::unique_ptr<Workspace> workspace = Traits::make();
};

TYPED_TEST_SUITE_P(WorkspaceContract);

TYPED_TEST_P(WorkspaceContract, RunningApplicationsHaveDistinctPositiveProcessIDs) {
  const auto applications = this->workspace->runningApplications();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(applications.empty());
  std::set<ProcessID> seen;
  for (const auto& application : applications) {
    EXPECT_GT(application.processIdentifier, 0) << application.bundleIdentifier;
    // insert() gives false in second when the id is already in the set.
    EXPECT_TRUE(seen.insert(application.processIdentifier).second)
        << "listed twice: " << application.processIdentifier;
  }
  EXPECT_GT(this->workspace->currentProcess(), 0);
}

TYPED_TEST_P(WorkspaceContract, TheFrontmostApplicationIsARunningOne) {
  const auto front = this->workspace->frontmostApplication();
  // Having no frontmost application is a valid answer, so the test is skipped, not failed.
  if (!front) {
    GTEST_SKIP() << "no application is in front";
  }
  bool listed = false;
  for (const auto& application : this->workspace->runningApplications()) {
    listed = listed || application.processIdentifier == *front;
  }
  EXPECT_TRUE(listed) << *front;
}

TYPED_TEST_P(WorkspaceContract, ActivatingAProcessThatDoesNotRunFails) {
  // The second id is a real one, so the failure can only be about the target.
  EXPECT_FALSE(this->workspace->activate(kNoSuchProcess, this->workspace->currentProcess()));
}

TYPED_TEST_P(WorkspaceContract, TheFirstApplicationWithAnIdentifierIsFoundInTheWorkspacesOrder) {
  const auto applications = this->workspace->runningApplications();
  ASSERT_FALSE(applications.empty());
  // An earlier entry may share this identifier, so the check below compares identifiers and not
  // process ids.
  const auto& any = applications.back();
  const auto found = firstApplication(*this->workspace, any.bundleIdentifier);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->bundleIdentifier, any.bundleIdentifier);
  EXPECT_FALSE(firstApplication(*this->workspace, "com.drovane.no-such-application"));
}

// Each TYPED_TEST_P above must be named here; googletest reports one that is left out.
REGISTER_TYPED_TEST_SUITE_P(WorkspaceContract, RunningApplicationsHaveDistinctPositiveProcessIDs,
                            TheFrontmostApplicationIsARunningOne,
                            ActivatingAProcessThatDoesNotRunFails,
                            TheFirstApplicationWithAnIdentifierIsFoundInTheWorkspacesOrder);

}  // namespace drovane::contract
