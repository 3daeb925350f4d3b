#pragma once

#include <functional>
#include <string>

#include "menubar/NotificationClient.h"
#include "platform/notifications/NotificationCenter.h"

namespace drovane {

// The notification client over the system's notification centre:
// - status: the centre's authorization status;
// - request: asks for alert and sound permission; an error fails;
// - post: one request with the report's title as title, its detail as body
//   and the default sound, under a fresh UUID (so notifications never
//   replace one another), delivered now; an error fails.
// The centre outlives the client. `makeIdentifier` makes request ids
// (default: random UUIDs in their standard text form).
NotificationClient systemNotificationClient(NotificationCenter& center,
                                            std::function<std::string()> makeIdentifier = {});

}  // namespace drovane
