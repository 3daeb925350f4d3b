/*
 * Runs the shared login item suite against the in-memory service and the XDG autostart service.
 * Neither needs anything from the machine that could be absent, so skipReason is null for both and
 * the cases run.
 */
#include "MainAppServiceContract.h"
#include "contract/ContractNames.h"
#include "platform/loginitem/InMemoryMainAppService.h"
#include "platform/loginitem/XdgAutostartService.h"
#include "support/TemporaryFolder.h"

namespace drovane::contract {
namespace {

struct InMemory {
  static constexpr const char* kName = "InMemory";
  static const char* skipReason() { return nullptr; }
  static std::unique_ptr<MainAppService> make() {
    return std::make_unique<InMemoryMainAppService>();
  }
};

struct XdgAutostart {
  static constexpr const char* kName = "XdgAutostart";
  static const char* skipReason() { return nullptr; }
  static std::unique_ptr<MainAppService> make() {
    // The service keeps its folder's path only; the folder outlives it.
    static const testing::TemporaryFolder folder;
    // The counter gives each service a subfolder of its own, "1", "2" and so on, so an entry left
    // behind by one case cannot change the status that the next one reads.
    static int made = 0;
    return std::make_unique<XdgAutostartService>(XdgAutostartService::Settings{
        folder.path() / std::to_string(++made), "com.drovane.Drovane", "/opt/Drovane/drovane", {}});
  }
};

using StandIns = ::testing::Types<InMemory, XdgAutostart>;
INSTANTIATE_TYPED_TEST_SUITE_P(StandIn, MainAppServiceContract, StandIns, ImplementationName);

}  // namespace
}  // namespace drovane::contract
