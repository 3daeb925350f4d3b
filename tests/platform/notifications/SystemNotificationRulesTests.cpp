/*
 * Checks how raw status numbers and error codes from the system become the program's own values.
 */
#include <gtest/gtest.h>

#include "platform/notifications/NotificationCenter.h"

namespace drovane {
namespace {

TEST(SystemNotificationRules, KnownStatusesKeepTheirNumbersAndUnknownOnesCountAsDenied) {
  // 5 and -1 lie just outside the known range 0 to 4 and fall back to denied, so an unfamiliar
  // status never lets a notification through.
  const std::pair<std::int64_t, AuthorizationStatus> cases[] = {
      {0, AuthorizationStatus::notDetermined}, {1, AuthorizationStatus::denied},
      {2, AuthorizationStatus::authorized},    {3, AuthorizationStatus::provisional},
      {4, AuthorizationStatus::ephemeral},     {5, AuthorizationStatus::denied},
      {-1, AuthorizationStatus::denied},
  };
  for (const auto& [raw, status] : cases) {
    EXPECT_EQ(authorizationStatusFromSystem(raw), status) << raw;
  }
  EXPECT_FALSE(isAllowed(authorizationStatusFromSystem(99)));
}

TEST(SystemNotificationRules, OnlyTheNotificationsDomainsNotAllowedCodeMeansNotAllowed) {
  // The flag says whether the error belongs to the notifications domain; code 1 has its special
  // meaning only there.
  EXPECT_EQ(notificationErrorFromSystem(true, 1), NotificationError::notificationsNotAllowed);
  EXPECT_EQ(notificationErrorFromSystem(true, 2), NotificationError::requestFailed);
  EXPECT_EQ(notificationErrorFromSystem(false, 1), NotificationError::requestFailed)
      << "code 1 of another domain";
}

}  // namespace
}  // namespace drovane
