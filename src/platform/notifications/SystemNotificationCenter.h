#pragma once

#include <memory>

#include "platform/notifications/NotificationCenter.h"
#include "platform/runtime/Runtime.h"

namespace drovane {

// The system's user-notification centre (macOS only):
// UNUserNotificationCenter currentNotificationCenter with an Objective-C
// delegate that forwards to NotificationCenterDelegate. The system answers on
// its own queues; every answer and delegate call reaches the caller on the
// main queue through `runtime`. The delivered list is the system's, re-read
// after each change Drovane makes or learns of.
std::unique_ptr<NotificationCenter> makeSystemNotificationCenter(Runtime& runtime);

}  // namespace drovane
