/*
 * Runs the workspace contract against InMemoryWorkspace, filled with three applications and a
 * frontmost one so that no contract test is skipped or finds an empty list.
 */
#include "WorkspaceContract.h"
#include "contract/ContractNames.h"
#include "platform/workspace/InMemoryWorkspace.h"

namespace drovane::contract {
namespace {

struct InMemory {
  static constexpr const char* kName = "InMemory";
  static std::unique_ptr<Workspace> make() {
    auto workspace = std::make_unique<InMemoryWorkspace>(100);
    workspace->setRunningApplications({{"com.drovane.Drovane", 100},
                                       {std::string(kFinderBundleIdentifier), 501},
                                       {"com.example.Editor", 640}});
    // This must be an id from the list above, or TheFrontmostApplicationIsARunningOne fails.
    workspace->setFrontmost(640);
    return workspace;
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(StandIn, WorkspaceContract, InMemory, ImplementationName);

}  // namespace
}  // namespace drovane::contract
