#include "MainAppServiceContract.h"
#include "contract/ContractNames.h"
#include "platform/loginitem/SystemLoginItem.h"

namespace drovane::contract {
namespace {

struct System {
  static constexpr const char* kName = "System";
  // SMAppService registers the running application's own bundle: a test
  // program has none, and registering Drovane.app from a test would change
  // the login items of whoever runs it. The manual checks in docs/macos.md
  // cover it.
  static const char* skipReason() {
    return "registers the running application as a login item: checked by hand "
           "(docs/macos.md)";
  }
  static std::unique_ptr<MainAppService> make() { return makeSystemLoginItem(); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(MacOS, MainAppServiceContract, System, ImplementationName);

TEST(SystemLoginItem, TheStatusIsOneTheSystemDefines) {
  const int status = makeSystemLoginItem()->status();
  EXPECT_GE(status, 0);
  EXPECT_LE(status, 3);
}

}  // namespace
}  // namespace drovane::contract
