// What every login-item record does: a typed suite, instantiated for the
// stand-ins in MainAppServiceContractTest.cpp and for SMAppService in
// MainAppServiceContractMacOSTest.mm. Traits: `kName`,
// `static std::unique_ptr<MainAppService> make()` and
// `static const char* skipReason()` (null when the cases can run).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/loginitem/MainAppService.h"

namespace drovane::contract {

template <typename Traits>
class MainAppServiceContract : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* reason = Traits::skipReason()) {
      GTEST_SKIP() << reason;
    }
    service = Traits::make();
  }
  std::unique_ptr<MainAppService> service;
};

TYPED_TEST_SUITE_P(MainAppServiceContract);

TYPED_TEST_P(MainAppServiceContract,
             RegisteringEnablesTheItemOrAsksForApprovalAndUnregisteringEndsIt) {
  MainAppService& service = *this->service;
  ASSERT_EQ(service.registerItem(), std::nullopt);
  EXPECT_TRUE(service.status() == kLoginItemEnabled ||
              service.status() == kLoginItemRequiresApproval)
      << service.status();
  ASSERT_EQ(service.unregisterItem(), std::nullopt);
  EXPECT_NE(service.status(), kLoginItemEnabled);
}

TYPED_TEST_P(MainAppServiceContract, RegisteringTwiceKeepsOneItem) {
  MainAppService& service = *this->service;
  ASSERT_EQ(service.registerItem(), std::nullopt);
  ASSERT_EQ(service.registerItem(), std::nullopt);
  ASSERT_EQ(service.unregisterItem(), std::nullopt);
  EXPECT_NE(service.status(), kLoginItemEnabled) << "one unregistration ends it";
}

REGISTER_TYPED_TEST_SUITE_P(MainAppServiceContract,
                            RegisteringEnablesTheItemOrAsksForApprovalAndUnregisteringEndsIt,
                            RegisteringTwiceKeepsOneItem);

}  // namespace drovane::contract
