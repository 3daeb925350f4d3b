#include "WorkspaceContract.h"
#include "contract/ContractNames.h"
#include "platform/workspace/SystemWorkspace.h"

namespace drovane::contract {
namespace {

struct System {
  static constexpr const char* kName = "System";
  static std::unique_ptr<Workspace> make() { return makeSystemWorkspace(); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(MacOS, WorkspaceContract, System, ImplementationName);

// Finder always runs in a logged-in session, which every test run on a Mac is.
TEST(SystemWorkspace, FinderIsAmongTheRunningApplications) {
  const auto workspace = makeSystemWorkspace();
  EXPECT_TRUE(firstApplication(*workspace, kFinderBundleIdentifier));
}

}  // namespace
}  // namespace drovane::contract
