#include "app/LaunchKind.h"

namespace drovane {

AppleEvent launchEvent(LaunchKind kind) {
  AppleEvent event;
  event.eventID = kAEOpenApplication;
  switch (kind) {
    case LaunchKind::manual:
      break;
    case LaunchKind::loginItem:
      event.propertyData = keyAELaunchedAsLogInItem;
      break;
    case LaunchKind::service:
      event.propertyData = keyAELaunchedAsServiceItem;
      break;
  }
  return event;
}

std::optional<LaunchKind> launchKindNamed(std::string_view value) {
  if (value == "login-item") return LaunchKind::loginItem;
  if (value == "service") return LaunchKind::service;
  return std::nullopt;
}

}  // namespace drovane
