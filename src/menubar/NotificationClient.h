#pragma once

#include <functional>

#include "model/FinishReport.h"
#include "platform/notifications/NotificationCenter.h"

namespace drovane {

// Authorized and provisional let notifications through.
inline bool allowsNotifications(AuthorizationStatus status) {
  return status == AuthorizationStatus::authorized || status == AuthorizationStatus::provisional;
}

// The answer to a permission request.
enum class PermissionAnswer { granted, refused, failed };

// Whether a notification was handed to the system.
enum class PostResult { posted, failed };

// The three asynchronous operations the finish announcements need of the
// notification centre. A plain value of closures, so tests script the
// answers; `systemNotificationClient` (SystemNotificationClient.h) is the
// real one.
//
// Contract of every operation: called on the main thread; its completion is
// called exactly once, on the main thread, possibly before the operation
// returns (a scripted answer) or later (the system's).
struct NotificationClient {
  // The current authorization status.
  std::function<void(std::function<void(AuthorizationStatus)>)> status;
  // Asks for permission to alert and play sounds; the system may show its
  // prompt.
  std::function<void(std::function<void(PermissionAnswer)>)> request;
  // Posts one notification for the report, delivered now, under a fresh
  // identifier (so several finishes never replace one another).
  std::function<void(const FinishReport&, std::function<void(PostResult)>)> post;
};

}  // namespace drovane
