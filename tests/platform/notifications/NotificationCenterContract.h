// What every notification centre does: a typed suite, instantiated for the
// in-memory centre in NotificationCenterContractTest.cpp and for
// UNUserNotificationCenter in NotificationCenterContractMacOSTest.mm.
//
// Traits: `kName`; `static const char* skipReason()` (null when the cases
// can run); `static std::unique_ptr<Runtime> makeRuntime()`;
// `static bool runUntil(Runtime&, const std::function<bool()>&, double)`.
// The centre is made over the runtime with `makeCentre(Runtime&)`.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/notifications/NotificationCenter.h"
#include "platform/runtime/Runtime.h"

namespace drovane::contract {

template <typename Traits>
class NotificationCenterContract : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* reason = Traits::skipReason()) {
      GTEST_SKIP() << reason;
    }
    runtime = Traits::makeRuntime();
    centre = Traits::makeCentre(*runtime);
  }
  bool runUntil(const std::function<bool()>& done, double seconds = 20) {
    return Traits::runUntil(*runtime, done, seconds);
  }
  // Runs a little longer, to catch a second, late answer.
  void settle() {
    bool later = false;
    runtime->postToMainAfter(0.3, [&] { later = true; });
    runUntil([&] { return later; });
  }
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<NotificationCenter> centre;
};

TYPED_TEST_SUITE_P(NotificationCenterContract);

TYPED_TEST_P(NotificationCenterContract, TheStatusIsAnsweredLaterAndExactlyOnce) {
  int answers = 0;
  this->centre->getAuthorizationStatus([&](AuthorizationStatus) { ++answers; });
  EXPECT_EQ(answers, 0) << "never inline";
  ASSERT_TRUE(this->runUntil([&] { return answers > 0; }));
  this->settle();
  EXPECT_EQ(answers, 1);
}

TYPED_TEST_P(NotificationCenterContract, ARequestIsAnsweredOnceAndRefusedWhileNotAllowed) {
  std::optional<AuthorizationStatus> status;
  this->centre->getAuthorizationStatus([&](AuthorizationStatus answer) { status = answer; });
  ASSERT_TRUE(this->runUntil([&] { return status.has_value(); }));
  if (isAllowed(*status)) {
    GTEST_SKIP() << "notifications are allowed: posting one would show it";
  }

  int answers = 0;
  std::optional<NotificationError> error;
  this->centre->add({"contract-test", {"Transfer complete", "Movies", true}},
                    [&](std::optional<NotificationError> failed) {
                      ++answers;
                      error = failed;
                    });
  EXPECT_EQ(answers, 0) << "never inline";
  ASSERT_TRUE(this->runUntil([&] { return answers > 0; }));
  this->settle();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(error, NotificationError::notificationsNotAllowed);
}

REGISTER_TYPED_TEST_SUITE_P(NotificationCenterContract, TheStatusIsAnsweredLaterAndExactlyOnce,
                            ARequestIsAnsweredOnceAndRefusedWhileNotAllowed);

}  // namespace drovane::contract
